/*
 * Exposes TextureManager and ModelManager to Python and fills the module that holds them. Most
 * entries point straight at a member function, while two texture lookups pass through small
 * adapters that change how a key is given back or read. asset_depots is the entry point: it loads
 * the rendering module, binds the two classes and then sets the module's remaining names. The last
 * of these is the shared texture manager, under the name by which the sprite loading in
 * ModelManager looks it up.
 */
#include "assets/model_manager.hpp"
#include "assets/paths.hpp"
#include "framework/kivy.hpp"
#include "python/bind.hpp"
#include "python/bytes.hpp"

namespace plovix::modules {
namespace {

// Being constinit, this is set up without running any code at start-up, so merely linking the file
// imports nothing from Kivy. The module function publishes it as CoreImage.
constinit const py::Global Image{"kivy.core.image", "Image"};

// Keys are plain integers on Python 2 too, where a `u32` would become a `long`.
long group_key(const TextureManager& textures, TextureKey tex_key) {
    return textures.get_groupkey_from_texkey(tex_key);
}

// A key from which TextureKey::from gets no value is asked about as no_index, so the conversion
// ends in an ordinary lookup and not in an empty optional. Only tex_key is read this way:
// group_key arrives as a TextureKey, already converted by the binding.
bool is_in_group(const TextureManager& textures, const py::Object& tex_key, TextureKey group_key) {
    return textures.get_texkey_in_group(TextureKey::from(tex_key).value_or(no_index), group_key);
}

void bind_texture_manager(py::Module& module) {
    // The quoted parameter names are part of the Python interface, so renaming one breaks callers
    // that pass it by keyword. They have to stay in the order of the C++ parameters.
    py::Class<TextureManager>(module, "TextureManager",
                              "Textures and atlas regions by name and by key. Renderers use `texture_manager`.")
        .def("__init__", &TextureManager::init)
        .readonly("loaded_textures", &TextureManager::loaded_textures, "The names of all that is loaded.")
        .def("load_image", &TextureManager::load_image, {"source", "/"},
             "Loads an image under its file's name without the extension, and gives its key.")
        .def("load_texture", &TextureManager::load_texture, {"name", "texture"},
             "Registers a texture that the game holds already, and gives its key.")
        .def("load_atlas", &TextureManager::load_atlas, {"source", "/"},
             "Loads the pages of a Kivy atlas under their file names, and their regions under their own.")
        .def("unload_texture", &TextureManager::unload_texture, {"name", "/"},
             "Forgets a texture, or an atlas page with its regions.")
        .def("get_texkey_from_name", &TextureManager::get_texkey_from_name, {"name", "/"})
        .def("get_texname_from_texkey", &TextureManager::get_texname_from_texkey, {"tex_key", "/"})
        .def("get_size", &TextureManager::get_size, {"tex_key", "/"}, "The width and height in pixels.")
        .def("get_size_by_name", &TextureManager::get_size_by_name, {"name", "/"})
        .def("get_uvs", &TextureManager::get_uvs, {"tex_key", "/"}, "[u, v, u, v] of two opposite corners.")
        .def("get_texture", &TextureManager::get_texture, {"tex_key", "/"},
             "The Kivy texture. For an atlas region, ask with its group key.")
        .def("get_texture_by_name", &TextureManager::get_texture_by_name, {"name", "/"})
        .def("get_groupkey_from_texkey", group_key, {"tex_key", "/"},
             "The key of the texture that this key draws from.")
        .def("get_texkey_in_group", is_in_group, {"tex_key", "group_key"}, "Whether a key draws from that texture.");
}

void bind_model_manager(py::Module& module) {
    // The names and order given for load_model are relied on from C++ as well.
    // load_model_from_pickle calls it through Python with indices and vertices as keywords, and
    // load_and_fill does the same with do_copy when the manager is of a subclass. An override in
    // Python therefore has to accept four positional arguments and these keywords. Renaming one
    // here means changing those calls too.
    py::Class<ModelManager>(module, "ModelManager", "A world's models by name, and the entities that draw them.")
        .def("__init__", &ModelManager::init, {{"allocation_size", ModelManager::default_allocation_size}})
        .readonly("models", &ModelManager::models, "{name: VertexModel}")
        .readonly("key_counts", &ModelManager::key_counts, "{name: the number of its next copy}")
        .readonly("model_register", &ModelManager::model_register, "{name: {entity id: system id}}")
        .def("allocate", &ModelManager::allocate, {"master_buffer", "formats_to_allocate"},
             "Reserves {layout name: (vertex bytes, index bytes)}, or if that is empty allocation_size bytes for "
             "every layout. Gives the total.")
        .def("load_model", &ModelManager::load_model,
             {"format_name",
              "vertex_count",
              "index_count",
              "name",
              {"do_copy", false},
              {"indices", py::none()},
              {"vertices", py::none()}},
             "Makes a model and gives its name. A name with a model makes nothing, or with do_copy a numbered one.")
        .def("load_textured_rectangle", &ModelManager::load_textured_rectangle,
             {"format_name", "width", "height", "texture_key", "name", {"do_copy", false}},
             "As load_model, and shapes the model, new or not, as a sprite of the named texture.")
        .def("copy_model", &ModelManager::copy_model, {"model_to_copy", {"model_name", py::none()}},
             "Copies a model and gives the copy's name, which is numbered if it was taken.")
        .def("unload_model", &ModelManager::unload_model, {"model_name", "/"},
             "Forgets a model. Its memory is free once no entity draws it.")
        .def("register_entity_with_model", &ModelManager::register_entity_with_model,
             {"entity_id", "system_id", "model_name"}, "Notes that a renderer draws an entity with a model.")
        .def("unregister_entity_with_model", &ModelManager::unregister_entity_with_model, {"entity_id", "model_name"},
             "Takes one such note back.")
        .def("pickle_model", &ModelManager::pickle_model, {"model_name", "directory_name"},
             "Saves a model in a directory, as its name and '.pxm'.")
        .def("load_model_from_pickle", &ModelManager::load_model_from_pickle,
             {"file_to_load", {"model_name", py::none()}},
             "Loads a saved model, by default under its file's name, and gives that name.");
}

}  // namespace

// Fills the module in a fixed order: the module it depends on, then the classes, then plain
// attributes, and the texture manager last.
void asset_depots(py::Module& module) {
    module.loads({"plovix_core.rendering.model"});
    bind_texture_manager(module);
    bind_model_manager(module);
    // Logger is more than a convenience for scripts, since ModelManager::reserve finds its logger
    // under that name in ModelManager::python_module. The texture manager's attribute takes its
    // name from texture_manager_variable, the same global that load_textured_rectangle hands to
    // its TextureLookup, so the published name and the one looked up can't drift apart.
    module.attribute("json", py::import("json"))
        .attribute("pickle", py::import(py::pickle_module))
        .attribute("CoreImage", Image)
        .imports(os_path)
        .imports(kivy::Logger)
        .attribute(texture_manager_variable.name(), texture_manager());
}

}  // namespace plovix::modules
