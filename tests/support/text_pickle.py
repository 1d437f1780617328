"""Text pickles compared for what they write and share, whatever the order of their dict entries."""

import pickle

from support import PY2

LINES = "IFLSVpg"  # the instructions that end with a line of text


class Node(object):
    def __init__(self, kind, items):
        self.kind, self.items, self.remembered = kind, items, False


def shape(stream):
    """The object of a protocol 0 stream, as nested tuples in which each instruction keeps its exact text, a memo
    entry reads the same where it is made and where it is used, and dict entries are sorted. Also the memo's size."""
    stack, marks, memo, at = [], [], [], 0
    while stream[at : at + 1] != b".":
        op = stream[at : at + 1].decode("latin-1")
        if op in LINES:
            end = stream.index(b"\n", at)
            text, at = stream[at:end], end + 1
        else:
            text, at = op, at + 1
        if op == "p":
            assert int(text[1:]) == len(memo) + 1, "memo entries are numbered from 1, in order"
            stack[-1].remembered = True
            memo.append(stack[-1])
        elif op == "g":
            stack.append(memo[int(text[1:]) - 1])
        elif op == "(":
            marks.append(len(stack))
        elif op in "ldt":
            start = marks.pop()
            stack[start:] = [Node(op, stack[start:])]
        elif op in "as":
            count = 1 if op == "a" else 2
            stack[-count - 1].items += stack[-count:]
            del stack[-count:]
        elif op == "0" and marks and marks[-1] == len(stack):
            marks.pop()
        elif op == "0":
            stack.pop()
        else:
            stack.append(Node(text, []))
    return render(stack[-1], set()), len(memo)


def render(node, open_nodes):
    if id(node) in open_nodes:
        return "itself"
    open_nodes.add(id(node))
    items = [render(item, open_nodes) for item in node.items]
    open_nodes.discard(id(node))
    if node.kind == "d":
        items = sorted(zip(items[::2], items[1::2]), key=repr)
    return (node.kind, node.remembered, tuple(items))


def loads(stream):
    """What this host makes of a saved file, with Python 2's byte strings read as UTF-8 text."""
    return pickle.loads(stream) if PY2 else pickle.loads(stream, encoding="utf-8")
