#pragma once

#include "assets/texture_manager.hpp"

namespace plovix {

/// What the engine asks of a module's `texture_manager`. Whatever a game has put there is called by name; the
/// engine's own class directly, since this is on the road of every sprite.
class TextureLookup {
public:
    explicit TextureLookup(const py::Global& variable)
        : manager_(variable.get()),
          own_(manager_.type().is(py::class_of<TextureManager>()) ? manager_.as<TextureManager>().get() : nullptr) {}

    u32 get_texkey_from_name(const py::Object& name) const {
        return own_ ? own_->get_texkey_from_name(name) : manager_.call("get_texkey_from_name"_name, name).as<u32>();
    }
    py::Object get_texname_from_texkey(u32 key) const {
        return own_ ? own_->get_texname_from_texkey(key) : manager_.call("get_texname_from_texkey"_name, key);
    }
    py::Object get_size(u32 key) const { return own_ ? own_->get_size(key) : manager_.call("get_size"_name, key); }
    py::List get_uvs(u32 key) const {
        return own_ ? own_->get_uvs(key) : manager_.call("get_uvs"_name, key).as<py::List>();
    }
    u32 get_groupkey_from_texkey(u32 key) const {
        return own_ ? own_->get_groupkey_from_texkey(key)
                    : manager_.call("get_groupkey_from_texkey"_name, key).as<u32>();
    }
    bool get_texkey_in_group(u32 key, u32 group_key) const {
        return own_ ? own_->get_texkey_in_group(key, group_key)
                    : manager_.call("get_texkey_in_group"_name, key, group_key).truthy();
    }

private:
    py::Object manager_;
    const TextureManager* own_;
};

}  // namespace plovix
