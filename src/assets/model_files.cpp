// The ".pxm" format: {"vertices": {index: {attribute name: value}}, "indices": [...], "format_name": name}.

#include "assets/model_manager.hpp"
#include "assets/paths.hpp"
#include "assets/saved_file.hpp"

namespace plovix {
namespace {

// Turns a model into nested dicts by reading each attribute of each vertex through the model. The
// result holds the values by attribute name and not the raw vertex bytes, so loading goes through
// the layout called format_name again.
py::Dict saved_form(const VertexModel& model) {
    const py::Dict format_dict = model.format_config().format_dict();
    const py::Dict vertices;
    for (i32 i = 0; std::cmp_less(i, model.vertex_count()); ++i) {
        const py::Dict record;
        for (const py::Object& name : format_dict) {
            record.set_item(name, model.read(i, model.attribute(name)));
        }
        vertices.set_item(i, record);
    }
    const py::Dict saved;
    saved.set_item("vertices"_name, vertices);
    saved.set_item("indices"_name, model.index_list());
    saved.set_item("format_name"_name, model.format_config().name());
    return saved;
}

bool leaves_its_directory(const py::Object& file_name) {
    // os.path.join drops the directory in front of an absolute path, hence the first test. The
    // second compares whole components, so a name such as "a..b" is accepted.
    return os_path.call("isabs"_name, file_name).truthy() ||
           file_name.call("split"_name, os_path.get().attr("sep"_name)).contains("..");
}

}  // namespace

void ModelManager::pickle_model(const py::Name& model_name, const py::Name& directory_name) const {
    // The lookup comes first, so an unknown name ends in a KeyError before any path is built.
    // Nothing is written until the data is complete and the name has passed the check.
    const py::Dict saved = saved_form(*model(model_name));
    const py::Object file_name = model_name + ".pxm";
    if (leaves_its_directory(file_name)) {
        py::raise(py::ValueError, "the model {!r} would be saved outside {!r}", model_name, directory_name);
    }
    write_saved_file(os_path.call("join"_name, directory_name, file_name), saved);
}

py::Object ModelManager::load_model_from_pickle(const py::Name& file_to_load, const py::Name& model_name) {
    const py::Object name = model_name.is_none() ? file_stem(file_to_load) : py::Object(model_name);
    const py::Object saved = read_saved_file(file_to_load);
    const py::Object format_name = saved["format_name"_name];
    const py::Object indices = saved["indices"_name];
    const std::size_t index_count = indices.size();
    const py::Dict vertices = saved["vertices"_name].as<py::Dict>();
    // Vertices are keyed by index, so the largest key plus one is the count: keys 0 to 3 give 4
    // vertices.
    const py::Object vertex_count = py::builtin("max"_name)(vertices) + 1;
    // Called through Python so that a subclass's load_model is used. do_copy is left at its
    // default, so in the base class a name that already has a model is returned as it is and the
    // data read here is not applied.
    return call_method("load_model"_name, format_name, vertex_count, index_count, name, "indices"_kw = indices,
                       "vertices"_kw = vertices);
}

}  // namespace plovix
