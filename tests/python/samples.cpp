// Classes that try the binding layer on its hard cases; test_binding.py drives them.

#include "framework/kivy.hpp"
#include "python/bind.hpp"
#include "python/generator.hpp"

namespace plovix {
namespace {

// Raised and lowered by Node's constructor and destructor, so Python can see whether nodes were
// really freed.
int live_nodes = 0;

class Node : public py::Native {
public:
    static constexpr const char* python_module = "native_tests";

    Node() { ++live_nodes; }
    ~Node() override { --live_nodes; }

    py::Object fire() const { return call_method("hook"_name, 7, "loud"_kw = true); }
    // Both members can lead back to this node, so both are shown to the visitor; a cycle through a
    // member left out could not be found.
    void references(py::Visitor& visit) override { visit(payload, next); }

    py::Object payload;
    py::Ref<Node> next;
    u8 level = 0;
};

// Leaf and Twig add nothing; they are two types that share a base and are not each other.
class Leaf : public Node {};
class Twig : public Node {};

class Counter : public py::Facade {
public:
    using Facade::Facade;

    // The count lives in the Python property, not in C++, so this reads and writes it there.
    void bump(i32 step) const { set_attr("count"_name, attr("count"_name) + step); }
};

struct Calls : py::GeneratorBody {
    explicit Calls(py::Object function) : function(std::move(function)) {}

    // A None from the function ends the generator: results 1, 2, None yield two items.
    std::optional<py::Object> advance() override {
        py::Object item = function();
        return item.is_none() ? std::nullopt : std::optional(item);
    }
    void references(py::Visitor& visit) override { visit(function); }

    py::Object function;
};

// The scale passes through a float, so 0.1 comes back slightly changed while the default 0.5 is
// exact.
py::Tuple echo(u32 index, const py::Str& name, float scale, const py::Args& args, const py::Kwargs& kwargs) {
    return py::tuple(index, name, scale, args, kwargs);
}

}  // namespace

void bind_samples(py::Module& module) {
    // `last` asks each next node through its Python method, so an override in a subclass takes
    // part; a node without a next returns itself.
    py::Class<Node>(module, "Node", "A native event dispatcher.", kivy::EventDispatcher)
        .attribute("speed", kivy::NumericProperty(3))
        .field("payload", &Node::payload)
        .field("next", &Node::next)
        .field("level", &Node::level)
        .def("fire", &Node::fire, "Calls the hook.")
        .def("last", [](Node& node) { return node.next ? node.next->call_method("last"_name) : node.self(); });
    py::Class<Leaf, Node>(module, "Leaf", "A native subclass.");
    py::Class<Twig, Node>(module, "Twig", "Its sibling.");

    py::PythonClass(module, "Counter", "A widget with a C++ method.", kivy::Widget)
        .attribute("count", kivy::NumericProperty(0))
        .def("bump", &Counter::bump, {{"step", 1}})
        .create();

    module.def("live_nodes", [] { return live_nodes; })
        .def("echo", echo, {"index", "name", {"scale", 0.5}})
        .def("ignore", [](const py::Object& function) { py::ignoring_errors("sample.work", function); }, {"function"})
        .def("traced",
             [](const py::Object& function) {
                 // An error from the function passes the inner operation first and then the outer
                 // one.
                 return py::traced("native_tests.traced", [&] { return py::traced("sample.inner", function); });
             },
             {"function"})
        .def(
            "calls",
            [](const py::Object& function) { return py::generator("Sample.calls", std::make_unique<Calls>(function)); },
            {"function"});
}

}  // namespace plovix
