/*
 * Runs a GeneratorBody state machine behind Python's generator protocol. Each step moves the body
 * out of the object and puts it back only if it gave an item, so an empty body_ means finished or,
 * while running_ is set, in the middle of a step. Sent values and thrown exceptions never reach
 * the body: `send` just steps, and `throw` ends it. The Python class is bound at the first call of
 * `generator`.
 */
#include "python/generator.hpp"

#include "python/bind.hpp"
#include "python/scoped_flag.hpp"

namespace plovix::py {
namespace {

class Generator final : public Native {
public:
    static constexpr const char* python_module = "plovix_core";

    Generator(const char* qualified_name, std::unique_ptr<GeneratorBody> body)
        : qualified_name_(qualified_name), body_(std::move(body)) {}

    Object next() {
        // body_ is empty during a step just as it is after the end, so without this check a nested
        // call would report StopIteration instead of ValueError.
        require_suspended();
        // The step owns the body, so that the body is released if the step ends it, by returning or by throwing.
        std::unique_ptr<GeneratorBody> body = std::move(body_);
        std::optional<Object> item = body ? step(*body) : std::nullopt;
        if (!item) {
            raise(StopIteration);
        }
        body_ = std::move(body);
        return std::move(*item);
    }

    Object send(const Object& value) {
        if (body_ && !started_ && !value.is_none()) {
            raise(TypeError, "can't send non-None value to a just-started generator");
        }
        return next();
    }

    void throw_into(const Object& exception, const Object& value, const Object& /*traceback*/) {
        close();
        if (value.is_none()) {
            raise(exception);
        }
        // An instance is raised as it is, a tuple gives the constructor its arguments, and
        // anything else is its one argument: KeyError with (1, 2) becomes KeyError(1, 2).
        raise(value.is_instance(exception) ? value : Tuple::is_kind(value) ? exception.apply(value) : exception(value));
    }

    void close() {
        require_suspended();
        body_.reset();
    }

    std::string_view qualified_name() const { return qualified_name_; }
    // "PanelNode.walk" has its last dot at 9 and gives "walk". Without a dot, npos + 1 wraps to 0
    // and the whole name stays.
    std::string_view name() const { return qualified_name_.substr(qualified_name_.rfind('.') + 1); }

    void references(Visitor& visit) override {
        // During a step the body's references go unreported, so the collector takes them as held
        // from outside and keeps their targets.
        if (body_) {
            body_->references(visit);
        }
    }

private:
    void require_suspended() const {
        if (running_) {
            raise(ValueError, "generator already executing");
        }
    }

    std::optional<Object> step(GeneratorBody& body) {
        started_ = true;
        const ScopedFlag running(running_);
        return body.advance();
    }

    std::string_view qualified_name_;
    std::unique_ptr<GeneratorBody> body_;
    bool started_ = false;
    bool running_ = false;
};

/// The class belongs to no importable module, so it is bound into one of its own.
bool bind_generator() {
    Module module(Generator::python_module, Object::steal(PyModule_New(Generator::python_module)));
    Class<Generator> generator(module, "generator", "A lazy sequence that is computed in C++.");
    generator.def("__iter__", [](Generator& self) { return self.self(); })
        .def("__next__", &Generator::next)
        .def("send", &Generator::send, {"value"})
        .def("throw", &Generator::throw_into, {"type", {"value", none()}, {"traceback", none()}})
        .def("close", &Generator::close);
    // These two would rename the class if they were assigned to it, so they go in behind its back.
    generator.readonly("_name", &Generator::name).readonly("_qualified_name", &Generator::qualified_name);
    auto* type = reinterpret_cast<PyTypeObject*>(generator.object().ptr());
    const Object body = Object::borrow(type->tp_dict);
    body.set_item("__name__", body.call("pop"_name, "_name"));
    body.set_item("__qualname__", body.call("pop"_name, "_qualified_name"));
    // The dictionary was changed directly, so the type's cached lookups must be dropped by hand.
    PyType_Modified(type);
    return true;
}

}  // namespace

Object generator(const char* qualified_name, std::unique_ptr<GeneratorBody> body) {
    [[maybe_unused]] static const bool bound = bind_generator();
    return make<Generator>(qualified_name, std::move(body));
}

}  // namespace plovix::py
