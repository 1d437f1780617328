#include "python/function.hpp"

namespace plovix::py::detail {
namespace {

/// Keeps C++ that calls itself through Python, as a cycle of parents would, from overflowing the stack.
class RecursionGuard {
public:
    RecursionGuard() {
        if (Py_EnterRecursiveCall(const_cast<char*>(""))) {
            throw_pending_error();
        }
    }
    ~RecursionGuard() { Py_LeaveRecursiveCall(); }
};

struct FunctionObject {
    PyObject base;
#if PLOVIX_PYTHON3
    vectorcallfunc vectorcall;
#endif
    Function* function;
};

const Function& function_in(PyObject* object) { return *reinterpret_cast<FunctionObject*>(object)->function; }

PyObject* call_with_tuple(PyObject* self, PyObject* arguments, PyObject* keywords) {
    const auto count = static_cast<std::size_t>(PyTuple_GET_SIZE(arguments));
    return function_in(self).call({PySequence_Fast_ITEMS(arguments), count}, keywords);
}

#if PLOVIX_PYTHON3
PyObject* call_with_vector(PyObject* self, PyObject* const* arguments, std::size_t flagged_count, PyObject* names) {
    const Function& function = function_in(self);
    const auto count = static_cast<std::size_t>(PyVectorcall_NARGS(flagged_count));
    if (!names) {
        return function.call({arguments, count}, nullptr);
    }
    PyObject* keywords = at_boundary(function.dotted_name().c_str(), [&] {
        Dict dict;
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(names); ++i) {
            checked(PyDict_SetItem(dict.ptr(), PyTuple_GET_ITEM(names, i), arguments[count + i]));
        }
        return dict;
    });
    return keywords ? function.call({arguments, count}, Object::steal(keywords).ptr()) : nullptr;
}
#endif

// Real bound methods, because Kivy's clock and bindings take them apart to hold their object weakly.
PyObject* bind_to(PyObject* self, PyObject* object, [[maybe_unused]] PyObject* cls) {
#if PLOVIX_PYTHON3
    return object && object != Py_None ? PyMethod_New(self, object) : Object::borrow(self).release();
#else
    return PyMethod_New(self, object == Py_None ? nullptr : object, cls);
#endif
}

template <auto describe>
PyObject* get_text(PyObject* self, void*) {
    return at_boundary("function", [&] { return (function_in(self).*describe)(); });
}

PyObject* represent(PyObject* self) {
    return at_boundary("function", [&] { return format("<native function {}>", function_in(self).dotted_name()); });
}

void deallocate(PyObject* self) {
    delete reinterpret_cast<FunctionObject*>(self)->function;
    PyObject_Free(self);
}

PyTypeObject* make_function_type() {
    static PyGetSetDef attributes[] = {
        {const_cast<char*>("__name__"), get_text<&Function::name>, nullptr, nullptr, nullptr},
        {const_cast<char*>("__doc__"), get_text<&Function::doc>, nullptr, nullptr, nullptr},
        {},
    };
    static PyTypeObject type{};
    reinterpret_cast<PyObject&>(type).ob_refcnt = 1;
    type.tp_name = "plovix_core.function";
    type.tp_basicsize = sizeof(FunctionObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_dealloc = deallocate;
    type.tp_repr = represent;
    type.tp_call = call_with_tuple;
    type.tp_descr_get = bind_to;
    type.tp_getset = attributes;
#if PLOVIX_PYTHON3
    type.tp_flags |= Py_TPFLAGS_HAVE_VECTORCALL | Py_TPFLAGS_METHOD_DESCRIPTOR;
    type.tp_vectorcall_offset = offsetof(FunctionObject, vectorcall);
#endif
    checked(PyType_Ready(&type));
    return &type;
}

}  // namespace

Object function_object(FunctionPtr function) {
    static PyTypeObject* const type = make_function_type();
    Object object = Object::steal(PyType_GenericAlloc(type, 0));
    auto& fields = *reinterpret_cast<FunctionObject*>(object.ptr());
    fields.function = function.release();
#if PLOVIX_PYTHON3
    fields.vectorcall = call_with_vector;
#endif
    return object;
}

void Function::describe(std::string dotted_name, const char* own_object, Parameters parameters, const char* doc) {
    dotted_name_ = std::move(dotted_name);
    doc_ = doc;
    is_method_ = own_object;
    if (own_object) {
        parameters_.emplace_back(own_object);
    }
    for (const Parameter& parameter : parameters) {
        if (std::string_view(parameter.name) == "/") {
            for (Parameter& earlier : parameters_) {
                earlier.by_keyword = false;
            }
        } else {
            parameters_.push_back(parameter);
        }
    }
    if (parameters_.size() != named_count_ || named_count_ > max_arguments) {
        throw std::logic_error(dotted_name_ + " does not name each of its parameters once");
    }
}

const char* Function::name() const { return dotted_name_.c_str() + dotted_name_.rfind('.') + 1; }

std::string Function::doc() const {
    const List shown;
    for (std::size_t i = is_method_; i < parameters_.size(); ++i) {
        const Parameter& parameter = parameters_[i];
        shown.append(parameter.fallback ? format("{}={!r}", parameter.name, *parameter.fallback) : Str(parameter.name));
        if (!parameter.by_keyword && (i + 1 == parameters_.size() || parameters_[i + 1].by_keyword)) {
            shown.append("/");
        }
    }
    if (takes_args_) {
        shown.append("*args");
    }
    if (takes_kwargs_) {
        shown.append("**kwargs");
    }
    const Object signature = Str(", ").call("join"_name, shown);
    return std::string(format("{}({}){}{}", name(), signature, doc_ ? "\n\n" : "", doc_ ? doc_ : "").view());
}

PyObject* Function::call(std::span<PyObject* const> positional, PyObject* keywords) const noexcept {
    return at_boundary(dotted_name_.c_str(), [&] {
        const RecursionGuard guard;
        const bool is_exact = !keywords && positional.size() == named_count_ && !takes_args_ && !takes_kwargs_;
        return is_exact ? invoke(positional.data()) : match_and_invoke(positional, keywords);
    });
}

Object Function::match_and_invoke(std::span<PyObject* const> positional, PyObject* keywords) const {
    if (positional.size() > named_count_ && !takes_args_) {
        raise_wrong_count(positional.size());
    }
    PyObject* arguments[max_arguments + 2] = {};
    const std::size_t matched = std::min(positional.size(), named_count_);
    std::copy_n(positional.begin(), matched, arguments);

    std::optional<Dict> other_keywords;
    if (takes_kwargs_) {
        other_keywords.emplace();
    }
    // Our own copy, so that the values outlive whatever the call does to the caller's dict.
    const Object given = keywords ? Object::steal(PyDict_Copy(keywords)) : none();
    PyObject *key, *value;
    for (Py_ssize_t position = 0; keywords && PyDict_Next(given.ptr(), &position, &key, &value);) {
        const std::optional<Str> keyword = Str::from_any_string(Object::borrow(key));
        if (!keyword) {
            raise(TypeError, "{}() keywords must be strings", name());
        }
        const auto parameter =
            std::find_if(parameters_.begin() + is_method_, parameters_.end(),
                         [&](const Parameter& candidate) { return keyword->view() == candidate.name; });
        if (parameter != parameters_.end() && !parameter->by_keyword) {
            raise(TypeError, "{}() got some positional-only arguments passed as keyword arguments: '{}'", name(),
                  *keyword);
        }
        if (parameter != parameters_.end()) {
            if (std::exchange(arguments[parameter - parameters_.begin()], value)) {
                raise(TypeError, "{}() got multiple values for keyword argument '{}'", name(), *keyword);
            }
        } else if (other_keywords) {
            other_keywords->set_item(*keyword, Object::borrow(value));
        } else {
            raise(TypeError, "{}() got an unexpected keyword argument '{}'", name(), *keyword);
        }
    }

    for (std::size_t i = matched; i < named_count_; ++i) {
        if (!arguments[i]) {
            if (!parameters_[i].fallback) {
                raise_wrong_count(i);
            }
            arguments[i] = parameters_[i].fallback->ptr();
        }
    }
    std::size_t count = named_count_;
    std::optional<Tuple> other_positional;
    if (takes_args_) {
        arguments[count++] = other_positional.emplace(positional.subspan(matched)).ptr();
    }
    if (takes_kwargs_) {
        arguments[count++] = other_keywords->ptr();
    }
    return invoke(arguments);
}

void Function::raise_wrong_count(std::size_t given) const {
    if (is_method_ && given == 0) {
        raise(TypeError, "{}() needs the object that it belongs to", name());
    }
    const std::size_t required = std::count_if(parameters_.begin(), parameters_.end(),
                                               [](const Parameter& parameter) { return !parameter.fallback; });
    const bool too_few = given < required;
    const char* bound = required == named_count_ && !takes_args_ ? "exactly" : too_few ? "at least" : "at most";
    const std::size_t expected = (too_few ? required : named_count_) - is_method_;
    raise(TypeError, "{}() takes {} {} positional argument{} ({} given)", name(), bound, expected,
          expected == 1 ? "" : "s", given - is_method_);
}

}  // namespace plovix::py::detail
