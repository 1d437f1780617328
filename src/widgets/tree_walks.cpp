#include "widgets/tree_walks.hpp"

#include "framework/kivy.hpp"
#include "python/generator.hpp"

namespace plovix::tree_walks {
namespace {

constinit const py::Global islice{"itertools", "islice"};

/// A node's index among its parent's children; empty for the top of a walk.
std::optional<py::Object> index_under(const py::Object& parent, const py::Object& node) {
    try {
        if (parent.is_instance(kivy::Widget)) {
            return parent.attr("children"_name).call("index"_name, node);
        }
    } catch (const py::Error& error) {
        if (!error.matches(py::ValueError)) {
            throw;
        }
    }
    return std::nullopt;
}

/// A generator that mostly passes on the items of other nodes' generators, one of them at a time.
class Walk : public py::GeneratorBody {
public:
    Walk(py::Object node, py::Object loopback) : node_(std::move(node)), loopback_(std::move(loopback)) {}

    void references(py::Visitor& visit) override { visit(node_, loopback_, inner_); }

protected:
    void follow(const py::Object& iterable) { inner_ = py::iter(iterable); }
    std::optional<py::Object> next_inner() const { return inner_.is_none() ? std::nullopt : py::next(inner_); }

    py::Object node_;
    py::Object loopback_;

private:
    py::Object inner_;
};

class ForwardShare : public Walk {
public:
    ForwardShare(py::Object node, py::Object restrict, py::Object loopback, py::Object index)
        : Walk(std::move(node), std::move(loopback)), restrict_(std::move(restrict)), index_(std::move(index)) {}

    std::optional<py::Object> advance() override {
        if (index_.is_none()) {
            index_ = node_.attr("children"_name).size();
            return node_;
        }
        if (children_.is_none()) {
            children_ = py::builtin("reversed"_name)(node_.attr("children"_name).slice(py::none(), index_));
        }
        while (true) {
            if (std::optional<py::Object> item = next_inner(); item || left_subtree_) {
                return item;
            }
            if (const std::optional<py::Object> child = py::next(children_)) {
                follow(child->call("_walk"_name, "restrict"_kw = true));
            } else {
                leave_subtree();
            }
        }
    }

    void references(py::Visitor& visit) override {
        Walk::references(visit);
        visit(restrict_, index_, children_);
    }

private:
    void leave_subtree() {
        left_subtree_ = true;
        if (restrict_.truthy()) {
            return;
        }
        const py::Object parent = node_.attr("parent"_name);
        if (const std::optional<py::Object> index = index_under(parent, node_)) {
            follow(parent.call("_walk"_name, "loopback"_kw = loopback_, "index"_kw = *index));
        } else if (loopback_.truthy()) {
            follow(node_.call("_walk"_name, "loopback"_kw = loopback_, "index"_kw = py::none()));
        }
    }

    py::Object restrict_;
    py::Object index_;
    py::Object children_;
    bool left_subtree_ = false;
};

class BackwardShare : public Walk {
public:
    BackwardShare(py::Object node, py::Object loopback, bool go_up)
        : Walk(std::move(node), std::move(loopback)), go_up_(go_up) {}

    std::optional<py::Object> advance() override {
        if (children_.is_none() && !choose_root()) {
            return std::nullopt;
        }
        while (true) {
            if (std::optional<py::Object> item = next_inner()) {
                return item;
            }
            if (gave_root_) {
                if (!std::exchange(go_up_, false)) {
                    return std::nullopt;
                }
                follow(node_.call("_walk_reverse"_name, "loopback"_kw = loopback_, "go_up"_kw = true));
            } else if (const std::optional<py::Object> child = py::next(children_)) {
                follow(child->call("_walk_reverse"_name, "loopback"_kw = loopback_));
            } else {
                gave_root_ = true;
                return node_;
            }
        }
    }

    void references(py::Visitor& visit) override {
        Walk::references(visit);
        visit(children_);
    }

private:
    /// Moves to the node whose children are walked; false when the walk is over.
    bool choose_root() {
        py::Object start = 0;
        if (go_up_) {
            const py::Object parent = node_.attr("parent"_name);
            if (const std::optional<py::Object> index = index_under(parent, node_)) {
                start = *index + 1;
                node_ = parent;
            } else if (loopback_.truthy()) {
                go_up_ = false;
            } else {
                return false;
            }
        }
        children_ = islice(node_.attr("children"_name), start, py::none());
        return true;
    }

    py::Object children_;
    bool go_up_;
    bool gave_root_ = false;
};

/// Ends just before it would come to its node a second time.
class ForwardWalk : public Walk {
public:
    ForwardWalk(py::Object node, py::Object restrict, py::Object loopback)
        : Walk(std::move(node), std::move(loopback)), restrict_(std::move(restrict)) {}

    std::optional<py::Object> advance() override {
        if (!std::exchange(started_, true)) {
            follow(node_.call("_walk"_name, restrict_, loopback_));
            return next_inner();
        }
        std::optional<py::Object> item = next_inner();
        return item && item->is(node_) ? std::nullopt : item;
    }

    void references(py::Visitor& visit) override {
        Walk::references(visit);
        visit(restrict_);
    }

private:
    py::Object restrict_;
    bool started_ = false;
};

/// Ends just after it has come to its node.
class BackwardWalk : public Walk {
public:
    using Walk::Walk;

    std::optional<py::Object> advance() override {
        if (!std::exchange(started_, true)) {
            follow(node_.call("_walk_reverse"_name, "loopback"_kw = loopback_, "go_up"_kw = true));
        }
        std::optional<py::Object> item = came_back_ ? std::nullopt : next_inner();
        came_back_ = item && item->is(node_);
        return item;
    }

private:
    bool started_ = false;
    bool came_back_ = false;
};

}  // namespace

py::Object walk(const py::Object& node, const py::Object& restrict, const py::Object& loopback) {
    return py::generator("PanelNode.walk", std::make_unique<ForwardWalk>(node, restrict, loopback));
}

py::Object walk_reverse(const py::Object& node, const py::Object& loopback) {
    return py::generator("PanelNode.walk_reverse", std::make_unique<BackwardWalk>(node, loopback));
}

py::Object forward_from(const py::Object& node, const py::Object& restrict, const py::Object& loopback,
                        const py::Object& index) {
    return py::generator("PanelNode._walk", std::make_unique<ForwardShare>(node, restrict, loopback, index));
}

py::Object backward_from(const py::Object& node, const py::Object& loopback, const py::Object& go_up) {
    return py::generator("PanelNode._walk_reverse", std::make_unique<BackwardShare>(node, loopback, go_up.truthy()));
}

}  // namespace plovix::tree_walks
