#include "python/module.hpp"

#include <vector>

#include "python/loader.hpp"

extern "C" const char plovix_core_header_digest[];

namespace plovix::py {
namespace {

Object create_module(const char* dotted_name) {
#if PLOVIX_PYTHON3
    auto* definition = new PyModuleDef{PyModuleDef_HEAD_INIT, dotted_name, nullptr, -1, {}, {}, {}, {}, {}};
    return Object::steal(PyModule_Create(definition));
#else
    return Object::borrow(Py_InitModule(dotted_name, nullptr));
#endif
}

void forget_module(const char* dotted_name) {
    detail::own_modules().del_item(dotted_name);
    // Python 2 lists a module as soon as it is created, and would hand out the half-filled one.
    Object::borrow(PyImport_GetModuleDict()).call("pop"_name, dotted_name, none());
}

void require_same_headers(const char* dotted_name, const char* digest) {
    if (std::string_view(digest) != plovix_core_header_digest) {
        raise(ImportError,
              "{} was built from other Plovix headers ({}) than the core library that it found ({}); "
              "build and install them together",
              dotted_name, digest, static_cast<const char*>(plovix_core_header_digest));
    }
}

/// One module's load. Loads nest when a module needs another's class while it is filled; what they ask for with
/// `Module::loads` waits until the outermost is filled, since none of the others has all of its classes until then.
class Loading {
public:
    Loading() : outermost_(depth_++ == 0) {}
    Loading(const Loading&) = delete;
    ~Loading() {
        --depth_;
        if (outermost_) {
            needed_.clear();
        }
    }

    static void add(std::initializer_list<const char*> dotted_names) { needed_.insert(needed_.end(), dotted_names); }

    /// Imports what the modules filled so far need, and what those need in turn.
    void finish() const {
        for (std::size_t i = 0; outermost_ && i < needed_.size(); ++i) {
            import(needed_[i]);
        }
    }

private:
    static inline int depth_ = 0;
    static inline std::vector<const char*> needed_;
    bool outermost_;
};

}  // namespace

Module& Module::loads(std::initializer_list<const char*> dotted_names) {
    Loading::add(dotted_names);
    return *this;
}

Module& Module::imports_from(const char* source, std::initializer_list<const char*> names) {
    const Object from = import(source);
    for (const char* name : names) {
        attribute(name, from.attr(detail::intern(name)));
    }
    return *this;
}

Module& Module::exception(const Global& name, const char* doc) {
    std::string full_name = dotted_name() + "." + name.name();
    return attribute(name.name(), Object::steal(PyErr_NewExceptionWithDoc(full_name.data(), const_cast<char*>(doc),
                                                                          PyExc_Exception, nullptr)));
}

}  // namespace plovix::py

PyObject* plovix_load_module(const char* dotted_name, void (*fill)(plovix::py::Module&), const char* stub_digest,
                             const char* library_digest) noexcept {
    using namespace plovix::py;
    return at_boundary(dotted_name, [&] {
        require_same_headers(dotted_name, stub_digest);
        require_same_headers(dotted_name, library_digest);
        Module module(dotted_name, create_module(dotted_name));
        detail::own_modules().set_item(dotted_name, module.object());
        const Loading loading;
        try {
            fill(module);
            loading.finish();
        } catch (...) {
            forget_module(dotted_name);
            throw;
        }
        return module.object();
    });
}
