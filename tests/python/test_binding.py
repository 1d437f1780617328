import gc
import sys
import traceback
import weakref

import pytest
from kivy.clock import Clock
from kivy.event import EventDispatcher
from kivy.factory import Factory

from native_tests import Counter, Leaf, Node, Twig, calls, echo, ignore, live_nodes, traced
from plovix_core.memory_handlers.bytestore import Buffer
from plovix_core.memory_handlers.tests import test_block as carve_from
from support import native_entries, other_string, raises


class Hooked(Leaf):
    def hook(self, value, loud=False):
        return value, loud


def test_arguments_by_position_keyword_and_default():
    assert echo(1.9, "a") == (1, "a", 0.5, (), {})
    assert echo(name="a", index=0xFFFFFFFF, scale=2, other=3) == (0xFFFFFFFF, "a", 2.0, (), {"other": 3})
    assert echo(1, "a", 1e39, 4, 5) == (1, "a", float("inf"), (4, 5), {})


@pytest.mark.parametrize(
    "call, kind, message",
    [
        (lambda: echo(-1, "a"), OverflowError, "can't convert negative value to unsigned int"),
        (lambda: echo(-(2**70), "a"), OverflowError, "can't convert negative value to unsigned int"),
        (lambda: echo(2**32, "a"), OverflowError, "value too large to convert to unsigned int"),
        (lambda: echo(2**70, "a"), OverflowError, "value too large to convert to unsigned int"),
        (lambda: echo("1", "a"), TypeError, "an integer is required"),
        (lambda: echo(1, 2), TypeError, "Argument 'name' has incorrect type (expected str, got int)"),
        (lambda: echo(1), TypeError, "echo() takes at least 2 positional arguments (1 given)"),
        (lambda: echo(1, "a", index=2), TypeError, "echo() got multiple values for keyword argument 'index'"),
        (lambda: Node().fire(1), TypeError, "fire() takes exactly 0 positional arguments (1 given)"),
        (lambda: Node().fire(loud=1), TypeError, "fire() got an unexpected keyword argument 'loud'"),
        (lambda: setattr(Node(), "level", 256), OverflowError, "value too large to convert to unsigned char"),
        (lambda: delattr(Node(), "level"), NotImplementedError, "__del__"),
    ],
)
def test_bad_arguments(call, kind, message):
    with raises(kind, message):
        call()


def test_numbers_are_converted_before_types_are_checked():
    with pytest.raises(OverflowError):
        echo(1, None, 10**400)


def test_the_other_string_type_is_not_a_str():
    with pytest.raises(TypeError):
        echo(1, other_string("a"))


def test_a_class_on_event_dispatcher_subclassed_natively_and_in_python():
    node = Hooked(speed=5)
    seen = []
    node.bind(speed=lambda _, value: seen.append(value))
    node.speed += 1
    assert isinstance(node, EventDispatcher)
    assert (seen, Leaf().speed, node.fire()) == ([6], 3, (7, True))
    assert Node.fire.__doc__ == "fire()\n\nCalls the hook."


def test_a_weak_proxy_stands_for_its_object():
    node, other = Node(), Leaf()
    node.next = weakref.proxy(other)
    assert node.next is other


def test_cycles_through_native_references_and_kivy_bindings_are_collected():
    gc.collect()
    before = live_nodes(), sys.getrefcount(Leaf), sys.getrefcount(Hooked)
    first, second = Leaf(), Hooked()
    first.next, second.payload, second.attribute = second, [first], second
    first.bind(speed=lambda instance, value, second=second: None)
    first.payload = calls(lambda first=first: first)
    watcher = weakref.ref(first)
    del first, second
    gc.collect()
    assert watcher() is None
    assert (live_nodes(), sys.getrefcount(Leaf), sys.getrefcount(Hooked)) == before


@pytest.mark.parametrize("kinds", [[Node], [Node, Hooked]])
def test_a_long_chain_is_released_without_overflowing_the_stack(kinds):
    gc.collect()
    before, head = live_nodes(), None
    for kind in kinds * (100000 // len(kinds)):
        tail, head = head, kind.__new__(kind)
        head.next = tail
    del head, tail
    assert live_nodes() == before


def test_one_native_class_cannot_pass_for_another():
    with pytest.raises(TypeError):
        type("Both", (Leaf, Twig), {})
    with pytest.raises(TypeError):
        Leaf().__class__ = Twig
    with pytest.raises(TypeError):
        Node.__new__(Leaf)
    with pytest.raises(TypeError):
        Node.__dict__["fire"](object())
    with pytest.raises(TypeError):
        EventDispatcher.__new__(Leaf).level  # noqa: B018
    with pytest.raises(TypeError):
        carve_from(object.__new__(Buffer), 0)


def test_native_recursion_without_end_is_an_error():
    node = Node()
    node.next = node
    with pytest.raises(RuntimeError):
        node.last()


def test_a_python_class_with_native_methods_can_be_scheduled(window):
    counter = Factory.Counter()
    counter.bump(step=2)
    Clock.schedule_once(counter.bump, -1)
    Clock.tick()
    assert type(counter) is Counter and counter.count >= 2
    assert counter.bump.__self__ is counter and counter.bump.__name__ == "bump"


def test_errors_name_the_operation(ignored):
    with pytest.raises(AttributeError) as caught:
        Node().fire()
    assert traceback.extract_tb(caught.tb)[-1][2] == "native_tests.Node.fire"

    ignore(lambda: 1 // 0)
    report = ignored()
    assert "sample.work" in report and "ZeroDivisionError" in report

    # A native operation inside another adds its own entry; one that is also Python's boundary, only one.
    with pytest.raises(ZeroDivisionError) as caught:
        traced(lambda: 1 // 0)
    assert native_entries(caught) == ["native_tests.traced", "sample.inner"]
    assert traceback.extract_tb(caught.tb)[-1][2] == "<lambda>"


def test_generator_protocol():
    items = [None, 3, 2, 1]
    generator = calls(items.pop)
    assert (generator.__name__, generator.__qualname__, len(items)) == ("calls", "Sample.calls", 4)
    with raises(TypeError, "can't send non-None value to a just-started generator"):
        generator.send(1)
    assert [next(generator), generator.send("x")] + list(generator) == [1, 2, 3]
    assert list(generator) == []

    generator = calls(lambda: next(generator))
    with raises(ValueError, "generator already executing"):
        next(generator)
    assert list(generator) == []

    generator = calls(lambda: 1)
    with raises(ValueError, "why"):
        generator.throw(ValueError, "why")
    assert list(generator) == []
