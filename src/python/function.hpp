#pragma once

// C++ functions as Python callables. Argument conversion, with its messages, follows from the C++ signature.

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "python/python.hpp"

namespace plovix::py {

/// A parameter's name and, in braces with it, its default: `{"widget", {"index", 0}}`.
struct Parameter {
    Parameter(const char* name) : name(name) {}
    Parameter(const char* name, Object fallback) : name(name), fallback(std::move(fallback)) {}

    const char* name;
    std::optional<Object> fallback;
    bool by_keyword = true;
};

/// One entry for each C++ parameter, except a method's own object, `Args` and `Kwargs`. As in Python, a "/"
/// after some of them makes those positional only: `{"size", "/"}`.
using Parameters = std::initializer_list<Parameter>;

namespace detail {

class Function {
public:
    virtual ~Function() = default;

    /// Names the function and its parameters. `own_object` is "self" or "cls" for a method, else null.
    void describe(std::string dotted_name, const char* own_object, Parameters parameters, const char* doc);

    /// Where the interpreter enters: a new reference, or null with the error set.
    PyObject* call(std::span<PyObject* const> positional, PyObject* keywords) const noexcept;

    const std::string& dotted_name() const { return dotted_name_; }
    const char* name() const;
    /// The signature and the description, as `help` shows them.
    std::string doc() const;

protected:
    Function(std::size_t arity, bool takes_args, bool takes_kwargs)
        : named_count_(arity - takes_args - takes_kwargs), takes_args_(takes_args), takes_kwargs_(takes_kwargs) {}

    const char* parameter_name(std::size_t i) const { return i < named_count_ ? parameters_[i].name : nullptr; }

private:
    /// Takes one object for each C++ parameter.
    virtual Object invoke(PyObject* const* arguments) const = 0;
    Object match_and_invoke(std::span<PyObject* const> positional, PyObject* keywords) const;
    [[noreturn]] void raise_wrong_count(std::size_t given) const;

    std::size_t named_count_;
    bool takes_args_;
    bool takes_kwargs_;
    bool is_method_ = false;
    std::vector<Parameter> parameters_;
    std::string dotted_name_;
    const char* doc_ = nullptr;
};

template <class Parameter>
using Converted = decltype(Object().as<std::remove_cvref_t<Parameter>>());

template <class Parameter, class Value>
decltype(auto) pass(Value& value) {
    if constexpr (NativeClass<std::remove_cvref_t<Parameter>>) {
        return *value.get();
    } else if constexpr (std::is_lvalue_reference_v<Parameter>) {
        return (value);
    } else {
        return std::move(value);
    }
}

/// An argument between the two passes over a call's arguments: numbers are converted before any type is checked.
template <class T>
struct Staged {
    explicit Staged(PyObject* argument) : argument(argument) {}
    auto finish(const char* name) const { return Converter<T>::from_python(Object::borrow(argument), name); }

    PyObject* argument;
};

template <class T>
requires std::is_arithmetic_v<T>
struct Staged<T> {
    explicit Staged(PyObject* argument) : number(Object::borrow(argument).as<T>()) {}
    T finish(const char*) const { return number; }

    T number;
};

template <class Callable, class... P>
class TypedFunction final : public Function {
public:
    explicit TypedFunction(Callable callable)
        : Function(sizeof...(P), takes<Args>, takes<Kwargs>), callable_(callable) {}

private:
    template <class T>
    static constexpr bool takes = (std::is_same_v<std::remove_cvref_t<P>, T> || ...);

    // Braces convert the arguments from left to right, which the parentheses of a call would not promise.
    struct Call {
        Call(const Callable& callable, Converted<P>... values) : result(run(callable, values...)) {}
        Object result;
    };

    static Object run(const Callable& callable, Converted<P>&... values) {
        if constexpr (std::is_void_v<std::invoke_result_t<Callable, P...>>) {
            std::invoke(callable, pass<P>(values)...);
            return none();
        } else {
            return std::invoke(callable, pass<P>(values)...);
        }
    }

    Object invoke([[maybe_unused]] PyObject* const* arguments) const override {
        return [&]<std::size_t... i>(std::index_sequence<i...>) {
            [[maybe_unused]] const std::tuple<Staged<std::remove_cvref_t<P>>...> staged{
                Staged<std::remove_cvref_t<P>>(arguments[i])...};
            return Call{callable_, std::get<i>(staged).finish(parameter_name(i))...}.result;
        }
        (std::index_sequence_for<P...>());
    }

    Callable callable_;
};

using FunctionPtr = std::unique_ptr<Function>;

/// A member function is called on a `Self`, if one is given: it may be inherited from a class that is not bound.
template <class Self, class Declaring>
using OwnObject = std::conditional_t<std::is_void_v<Self>, Declaring, Self>;

template <class Self = void, class R, class... P>
FunctionPtr wrap(R (*function)(P...)) {
    return FunctionPtr(new TypedFunction<decltype(function), P...>(function));
}
template <class Self = void, class R, class C, class... P>
FunctionPtr wrap(R (C::*method)(P...)) {
    return FunctionPtr(new TypedFunction<decltype(method), OwnObject<Self, C>&, P...>(method));
}
template <class Self = void, class R, class C, class... P>
FunctionPtr wrap(R (C::*method)(P...) const) {
    return FunctionPtr(new TypedFunction<decltype(method), const OwnObject<Self, C>&, P...>(method));
}
/// A lambda; it must capture nothing, since the collector could not see it.
template <class Self = void, class Lambda, class = decltype(&Lambda::operator())>
FunctionPtr wrap(Lambda lambda) {
    return wrap(+lambda);
}

/// A Python callable that binds like a function written in Python.
Object function_object(FunctionPtr function);

}  // namespace detail

/// A free-standing callable, for a static: to schedule it with state, wrap it in `py::partial`.
template <class Callable>
const Object& function(const char* dotted_name, Callable callable, Parameters parameters = {}) {
    detail::FunctionPtr function = detail::wrap(callable);
    function->describe(dotted_name, nullptr, parameters, nullptr);
    return forever(detail::function_object(std::move(function)));
}

}  // namespace plovix::py
