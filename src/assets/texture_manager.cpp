/*
 * Issues integer keys for textures and atlas regions and answers look-ups by key or by name. Two
 * tables work together: `keys_by_name_` leads from a name to its current key, and `entries_` from
 * a key to its data. Loading ends in `add`, which fills both, and `unload_texture` takes a texture
 * out together with its regions. `init` has to run first, since it creates the dict of names.
 */
#include "assets/texture_manager.hpp"

#include "assets/paths.hpp"

namespace plovix {
namespace {

constinit const py::Global CoreImage{TextureManager::python_module, "CoreImage"};
constinit const py::Global parse_json{"json", "load"};

py::Object read_texture(const py::Object& path) { return CoreImage(path, "nocache"_kw = true).attr("texture"_name); }

/// Never of a subclass, whose `__hash__` could change the tables in the middle of an operation.
py::Str plain_string(const py::Object& name) {
    const std::optional<py::Str> any_string = py::Str::from_any_string(name);
    // A name that is no string is filed under its `str()`, so 7 becomes "7".
    const py::Str text = any_string ? any_string->str() : name.str();
    return py::Str::is_exactly(text) ? text : py::Str(text.view());
}

}  // namespace

std::optional<TextureKey> TextureKey::from(const py::Object& object) {
    // The order matters: the type and the range are tested before the conversion to `u32`. The
    // final comparison lets 2.0 pass as key 2 but not a number with a fraction. `no_index` itself
    // is accepted, and each look-up decides what it means.
    const bool is_key = py::is_number(object) && object >= 0 && object <= no_index && object.equals(object.as<u32>());
    return is_key ? std::optional<TextureKey>(object.as<u32>()) : std::nullopt;
}

void TextureManager::init() {
    const py::Dict no_names;
    // Keeps the old entries alive until the function returns. Code that runs when a texture is
    // released then finds the tables already empty and consistent.
    const auto released_last = std::exchange(entries_, {});
    next_key_ = 0;
    keys_by_name_ = no_names;
}

int TextureManager::load_image(const py::Object& source) {
    const py::Object texture = read_texture(source);
    return load_texture(file_stem(source), texture);
}

int TextureManager::load_texture(const py::Object& name, const py::Object& texture) {
    const py::Str plain_name = plain_string(name);
    if (keys_by_name_.contains(plain_name)) {
        py::raise(py::KeyError);
    }
    // `no_index` makes `add` start a new group, and the coordinates cover the whole texture.
    return add({no_index, plain_name, texture.attr("size"_name), py::list(0.0, 0.0, 1.0, 1.0), texture});
}

void TextureManager::load_atlas(const py::Object& source) {
    const py::Object folder = os_path.call("dirname"_name, source);
    const py::Object pages = with_file(source, "r", [](const py::Object& file) { return parse_json(file); });
    // Pages are loaded one after another, so when one fails, those before it stay loaded.
    for (const py::Object& file_name : pages) {
        load_page(folder, file_name, pages[file_name]);
    }
}

void TextureManager::load_page(const py::Object& folder, const py::Object& file_name, const py::Object& regions) {
    const py::Object texture = read_texture(os_path.call("join"_name, folder, plain_string(file_name)));
    const py::Object size = texture.attr("size"_name);
    // As floats, so that the divisions below are not between two integers, which Python 2 rounds
    // down: 64 / 256 would be 0.
    const py::Object width = size.item(0).as<float>();
    const py::Object height = size.item(1).as<float>();
    const py::Str page_name = plain_string(os_path.call("basename"_name, file_name));
    const TextureKey page = call_method("load_texture"_name, page_name, texture).as<TextureKey>();
    for (const py::Object& name : regions) {
        // In a page of 256 by 256, x 64, y 0, w 32 and h 64 give u from 0.25 to 0.375 and v from
        // 1.0 to 0.75.
        const auto [x, y, w, h] = py::unpack<4>(regions[name]);
        // The file counts y from the bottom of the image, and the texture holds the top row first.
        const py::List uvs = py::list(x / width, 1.0 - y / height, (x + w) / width, 1.0 - (y + h) / height);
        add({page.value, plain_string(name), py::tuple(w, h), uvs});
    }
}

void TextureManager::unload_texture(const py::Object& name) {
    if (!keys_by_name_.contains(name)) {
        py::raise(py::KeyError);
    }
    const u32 group_key = get_texkey_from_name(name);
    // A copy, because the loop takes out the entry that owns the list. `group` raises KeyError for
    // a region's key before anything has changed.
    std::vector<u32> members = group(group_key).regions;
    members.push_back(group_key);
    // A texture's release may run a game's code, which must find the tables whole.
    std::vector<decltype(entries_)::node_type> released_last;
    for (const u32 key : members) {
        const py::Object& member_name = released_last.emplace_back(entries_.extract(key)).mapped().name;
        const std::optional<py::Object> meant = keys_by_name_.as<py::Dict>().find(member_name);
        // The name may belong to a later key by now. If a region with key 3 lost its name to key
        // 7, unloading key 3 must leave the name to 7.
        if (meant && meant->equals(key)) {
            keys_by_name_.del_item(member_name);
        }
    }
}

py::Object TextureManager::get_texture(TextureKey tex_key) const {
    return tex_key.value == no_index ? py::none() : group(tex_key).texture;
}

u32 TextureManager::get_groupkey_from_texkey(TextureKey tex_key) const {
    return tex_key.value == no_index ? no_index : entry(tex_key).group_key;
}

bool TextureManager::get_texkey_in_group(TextureKey tex_key, TextureKey group_key) const {
    // Called only for its KeyError when `group_key` is no group. An unknown `tex_key` is simply
    // not in the group.
    group(group_key);
    const auto found = entries_.find(tex_key.value);
    return found != entries_.end() && found->second.group_key == group_key.value;
}

void TextureManager::references(py::Visitor& visit) {
    for (auto& [key, entry] : entries_) {
        // The names and their dict are left out: they hold just plain strings and integers, which
        // refer to no other object.
        visit(entry.size, entry.uvs, entry.texture);
    }
}

const TextureManager::Entry& TextureManager::entry(TextureKey key) const {
    const auto found = entries_.find(key.value);
    if (found == entries_.end()) [[unlikely]] {
        // Asked only after a miss, so a successful look-up does not pay for it. Before `init`
        // there are no entries, so every key gets here.
        if (keys_by_name_.is_none()) {
            py::raise(py::TypeError, "TextureManager.__init__ has not run");
        }
        py::raise_key_error(key.value);
    }
    return found->second;
}

const TextureManager::Entry& TextureManager::group(TextureKey key) const {
    const Entry& found = entry(key);
    // An entry leads its group exactly when its group key is its own key. A region with key 5 on
    // page 4 is refused here.
    if (found.group_key != key.value) {
        py::raise_key_error(key.value);
    }
    return found;
}

// An entry without a group key starts a group of its own.
int TextureManager::add(Entry entry) {
    const int key = next_key_;
    if (entry.group_key == no_index) {
        entry.group_key = key;
    } else {
        // Raises if the page is not loaded, before the region is listed in it. With page 4 loaded,
        // a region that gets key 5 is added to the page's `regions`, where `unload_texture` will
        // find it.
        group(entry.group_key);
        entries_.at(entry.group_key).regions.push_back(key);
    }
    // Takes the name over from any earlier holder, whose entry stays reachable by key. It comes
    // before the next line because that one moves `entry` away.
    keys_by_name_.set_item(entry.name, key);
    entries_.emplace(key, std::move(entry));
    return next_key_++;
}

TextureManager& texture_manager() {
    // Finding the class may import its module, which comes back here to fill its variable.
    py::class_of<TextureManager>();
    // Made at the first call and shared by later ones. Entering this initializer again while it
    // runs would be undefined, so the import has to be finished by the line above.
    static const auto& manager = py::forever(py::class_of<TextureManager>()().as<TextureManager>());
    return *manager;
}

}  // namespace plovix
