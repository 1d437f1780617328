#pragma once

#include <unordered_map>
#include <vector>

#include "python/python.hpp"

namespace plovix {

/// A texture key as a parameter. A game may pass any object: what is no key is a KeyError, like one not loaded.
struct TextureKey {
    TextureKey(u32 value) : value(value) {}
    /// Empty for an object that equals no key.
    static std::optional<TextureKey> from(const py::Object& object);

    u32 value;
};

template <>
struct py::Converter<TextureKey> {
    static TextureKey from_python(const Object& value, const char*) {
        if (const std::optional<TextureKey> key = TextureKey::from(value)) {
            return *key;
        }
        raise_key_error(value);
    }
};

/// Gives each texture, and each region of an atlas page, a key that is never issued again. The keys that draw
/// from one texture are a group, known by that texture's own key. Every look-up raises KeyError for what it lacks.
class TextureManager : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.managers.asset_depots";

    /// Empties the manager. Until it has run, every other operation is a TypeError.
    void init();

    /// The image is named after its file, without the extension.
    int load_image(const py::Object& source);
    /// `texture` is any object with a `size`. A name that is taken is a bare KeyError.
    int load_texture(const py::Object& name, const py::Object& texture);
    /// Pages keep their extension in their names; a region takes its name over from whatever had it.
    void load_atlas(const py::Object& source);
    /// A page takes its regions with it; a region cannot go alone.
    void unload_texture(const py::Object& name);

    int get_texkey_from_name(const py::Object& name) const { return keys_by_name_[name].as<int>(); }
    py::Object get_texname_from_texkey(TextureKey tex_key) const { return entry(tex_key).name; }
    /// A pair of numbers.
    py::Object get_size(TextureKey tex_key) const { return entry(tex_key).size; }
    py::Object get_size_by_name(const py::Object& name) const { return get_size(get_texkey_from_name(name)); }
    /// The stored list itself: u and v of the first corner, then of the opposite one.
    py::List get_uvs(TextureKey tex_key) const { return entry(tex_key).uvs; }
    /// None for `no_index`. A region has no texture of its own: ask for its group's.
    py::Object get_texture(TextureKey tex_key) const;
    py::Object get_texture_by_name(const py::Object& name) const { return get_texture(get_texkey_from_name(name)); }
    /// `no_index` is its own group.
    u32 get_groupkey_from_texkey(TextureKey tex_key) const;
    bool get_texkey_in_group(TextureKey tex_key, TextureKey group_key) const;
    py::List loaded_textures() const { return py::List::from(keys_by_name_); }

    void references(py::Visitor& visit) override;

private:
    struct Entry {
        u32 group_key;
        py::Object name;
        py::Object size;
        py::List uvs;
        // Of a group's own key alone.
        py::Object texture = {};
        std::vector<u32> regions = {};
    };

    /// Valid until the next call into Python.
    const Entry& entry(TextureKey key) const;
    const Entry& group(TextureKey key) const;
    int add(Entry entry);
    void load_page(const py::Object& folder, const py::Object& file_name, const py::Object& regions);

    py::Object keys_by_name_;  // a dict; None until `init`
    std::unordered_map<u32, Entry> entries_;
    int next_key_ = 0;
};

/// The manager that the asset module made at its import.
TextureManager& texture_manager();

/// The asset module's variable for it, which a game may assign: see `TextureLookup`.
inline constinit const py::Global texture_manager_variable{TextureManager::python_module, "texture_manager"};

}  // namespace plovix
