#pragma once

#include "python/name.hpp"
#include "python/python.hpp"

namespace plovix {

/// One named vertex layout. It never changes, and checks nothing: an attribute is judged when it is used.
class FormatConfig : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.attrib_layouts";

    /// `format` is a list of (name, count, type name, offset, normalize), and is kept, not copied.
    FormatConfig(const py::Object& format_name, const py::Object& format, u32 size);

    /// The bytes of one vertex record.
    u32 size() const { return size_; }
    const py::List& format() const { return format_; }
    const py::Name& name() const { return name_; }
    /// Each attribute's name, and the rest of its entry.
    const py::Dict& format_dict() const { return format_dict_; }
    /// Whether a record begins with an `AttribLayout4F`, as those of the engine's own layouts do.
    bool begins_with_pos_and_uvs() const { return begins_with_pos_and_uvs_; }

    void references(py::Visitor& visit) override { visit(format_, format_dict_); }

private:
    u32 size_;
    py::Name name_;
    py::List format_;
    py::Dict format_dict_;
    bool begins_with_pos_and_uvs_;
};

/// The layouts that models can be made in, by name.
class AttribLayoutRegister : public py::Native {
public:
    static constexpr const char* python_module = FormatConfig::python_module;

    /// Replaces a layout of the same name; models that were made in that one keep it.
    void register_attrib_layout(const py::Object& format_name, const py::Object& format, u32 size);

    /// A `FormatConfig` by each name.
    const py::Dict& attrib_layouts() const { return attrib_layouts_; }
    /// A KeyError for a name that is not registered.
    py::Ref<FormatConfig> layout(const py::Object& name) const { return attrib_layouts_[name].as<FormatConfig>(); }

    void references(py::Visitor& visit) override { visit(attrib_layouts_); }

private:
    py::Dict attrib_layouts_;
};

/// The one registry of the process, with the built-in layouts in it.
AttribLayoutRegister& format_registrar();

/// The lists of the built-in layouts.
inline constinit const py::Global attrib_layout_4f{FormatConfig::python_module, "attrib_layout_4f"};
inline constinit const py::Global attrib_layout_7f{FormatConfig::python_module, "attrib_layout_7f"};
inline constinit const py::Global attrib_layout_4f4ub{FormatConfig::python_module, "attrib_layout_4f4ub"};

}  // namespace plovix
