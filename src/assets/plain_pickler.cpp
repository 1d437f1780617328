/*
 * Writes plain Python data as text pickle, protocol 0, and raises PicklingError for other types.
 * Pickler works through a stack of steps instead of recursing, so deep nesting costs heap memory
 * and not call stack. Each step either saves an object or writes the opcode that closes an item.
 * Saving a container pushes the steps for its contents, and the memo, keyed by object identity,
 * turns a repeated object into a reference. A Pickler serves for one run, since its output is
 * moved out at the end.
 */
#include "assets/plain_pickler.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "python/bytes.hpp"

namespace plovix {
namespace {

constinit const py::Global PicklingError{py::pickle_module, "PicklingError"};

void append_hex(std::string& out, const char* prefix, u32 value, int digits) {
    char text[16];
    // The longest use, "\U" with eight digits, takes 10 characters and the terminator, so 16 are
    // enough and snprintf's result is the length written.
    out.append(text, std::snprintf(text, sizeof text, "%s%0*x", prefix, digits, value));
}

/// Python 2's `repr` of a byte string.
void append_quoted(std::string& out, std::string_view bytes) {
    // Double quotes are used only if they save escaping: it's becomes "it's", while text with both
    // kinds stays in single quotes and has its single quotes escaped.
    const bool double_quotes = bytes.find('\'') != bytes.npos && bytes.find('"') == bytes.npos;
    const char quote = double_quotes ? '"' : '\'';
    out += quote;
    for (const char c : bytes) {
        if (c == quote || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        } else if (static_cast<u8>(c) < ' ' || static_cast<u8>(c) >= 0x7f) {
            // The cast keeps a negative char from being sign-extended: byte 0xe9 gives \xe9, not
            // \xffffffe9.
            append_hex(out, "\\x", static_cast<u8>(c), 2);
        } else {
            out += c;
        }
    }
    out += quote;
}

/// Raw-unicode-escape, which the serialiser extends to backslashes and line ends so that a line holds one string.
void append_raw_unicode(std::string& out, const py::Object& text) {
    // UTF-32 yields whole code points, even on Python 2 builds that store characters beyond 0xffff
    // as surrogate pairs.
    const py::Bytes utf32 = text.call("encode"_name, "utf-32-le").as<py::Bytes>();
    const std::string_view units = utf32.view();
    for (std::size_t i = 0; i + 4 <= units.size(); i += 4) {
        u32 c = 0;
        for (std::size_t byte = 4; byte-- > 0;) {
            c = c << 8 | static_cast<u8>(units[i + byte]);
        }
        if (c >= 0x10000) {
            append_hex(out, "\\U", c, 8);
        } else if (c >= 0x100 || c == '\\' || c == '\n') {
            append_hex(out, "\\u", c, 4);
        } else {
            // Code points up to 0xff go out as one raw byte, so the output isn't limited to ASCII.
            out += static_cast<char>(c);
        }
    }
}

/// "%.17g", in every locale; a NaN has no sign.
void append_float(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    char text[32];
    // Seventeen significant digits are enough for any double to be read back exactly; 0.1 becomes
    // 0.10000000000000001. The longest result, with sign, point and exponent, stays well below 32
    // characters.
    out.append(text, std::to_chars(text, std::end(text), value, std::chars_format::general, 17).ptr);
}

class Pickler {
public:
    std::string run(const py::Object& data) {
        std::vector<Step> steps{{data, Step::save}};
        while (!steps.empty()) {
            // Moved out before save runs, because save pushes onto the same vector and may
            // reallocate it.
            const Step step = std::move(steps.back());
            steps.pop_back();
            if (step.kind == Step::save) {
                save(step.object, steps);
            } else if (step.kind == Step::end_tuple) {
                end_tuple(step.object);
            } else {
                // The remaining kinds have their opcode as their value. The list [1] comes out as
                // "(lp1\nI1\na.", where the a is such a step.
                out_ += step.kind;
            }
        }
        out_ += '.';
        return std::move(out_);
    }

private:
    /// What remains to be written: an object, or what ends an item of the container around it.
    struct Step {
        // The values of append and set_item are written to the output as they stand, so they can't
        // be renumbered.
        enum Kind : char { save = 0, append = 'a', set_item = 's', end_tuple = 't' };
        py::Object object;
        Kind kind;
    };

    void save(const py::Object& value, std::vector<Step>& steps) {
        if (value.is_none()) {
            out_ += 'N';
            return;
        }
        // Bools need their own branch, as the exact integer checks further down don't accept them.
        // Readers turn I01 and I00 back into True and False.
        if (value.is(py::Object(true)) || value.is(py::Object(false))) {
            out_ += value.truthy() ? "I01\n" : "I00\n";
            return;
        }
        if (py::Float::is_exactly(value)) {
            out_ += 'F';
            append_float(out_, value.as<double>());
            out_ += '\n';
            return;
        }
        if (py::Int::is_exactly(value) || py::Long::is_exactly(value)) {
            return save_integer(value);
        }

        // Strings shorter than two bytes, or than two characters of `unicode`, are not worth a memo entry.
        const bool is_str = py::Str::is_exactly(value);
        const bool is_unicode = !is_str && py::Unicode::is_exactly(value);
        const std::optional<py::Str> text = is_str ? std::optional(value.as<py::Str>()) : std::nullopt;
        const bool is_short = text ? text->view().size() < 2 : is_unicode && value.size() < 2;
        const bool is_empty_tuple = py::Tuple::is_exactly(value) && value.size() == 0;
        // recall has a side effect: when it finds the object it has already written the reference,
        // and nothing more is to be done.
        if (is_short || is_empty_tuple || !recall(value)) {
            if (text) {
                out_ += 'S';
                append_quoted(out_, text->view());
                out_ += '\n';
            } else if (is_unicode) {
                out_ += 'V';
                append_raw_unicode(out_, value);
                out_ += '\n';
            } else if (py::Tuple::is_exactly(value)) {
                return save_tuple(value, steps);
            } else if (py::List::is_exactly(value)) {
                out_ += "(l";
                return save_items(value, Step::append, steps);
            } else if (py::Dict::is_exactly(value)) {
                out_ += "(d";
                return save_items(value, Step::set_item, steps);
            } else {
                // The type checks are exact, so an instance of a subclass of dict or list ends up
                // here too.
                py::raise(PicklingError, "can't pickle {} objects: a saved file holds only plain data",
                          value.type_name());
            }
            if (!is_short) {
                remember(value);
            }
        }
    }

    void save_integer(const py::Object& value) {
        const py::Str digits = value.str();
        const std::string_view text = digits.view();
        long number = 0;
        // Parsing only tests the range. With a 64-bit long, 5 is written as I5, while
        // 9223372036854775808 overflows and is written with L at both ends.
        const bool fits = std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc();
        const bool is_long = !py::Int::is_exactly(value) || !fits;
        out_ += is_long ? 'L' : 'I';
        out_ += text;
        out_ += is_long ? "L\n" : "\n";
    }

    void save_tuple(const py::Object& tuple, std::vector<Step>& steps) {
        if (tuple.size() == 0) {
            out_ += "(t";
            return;
        }
        out_ += '(';
        // The closing step goes in first and the items last to first, so they come off the stack
        // in order. (1, 2) gives "(I1\nI2\ntp1\n" before the final stop.
        steps.push_back({tuple, Step::end_tuple});
        for (std::size_t i = tuple.size(); i-- > 0;) {
            steps.push_back({tuple.item(i), Step::save});
        }
    }

    /// A tuple that holds itself, through a list or a dict, was remembered while its items were written.
    void end_tuple(const py::Object& tuple) {
        if (memo_.contains(tuple.id())) {
            // The inner visit has already built the tuple, so the outer one drops its own items
            // and the mark, hence size + 1 pops, and refers to the finished tuple. For a tuple of
            // one list that contains the tuple, this writes "00" and then the reference.
            out_.append(tuple.size() + 1, '0');
            recall(tuple);
            return;
        }
        out_ += 't';
        remember(tuple);
    }

    /// Remembered before its items, so that a container may hold itself.
    void save_items(const py::Object& container, Step::Kind end_of_item, std::vector<Step>& steps) {
        remember(container);
        const bool is_dict = end_of_item == Step::set_item;
        const py::Object items = is_dict ? py::List::from(container.call("items"_name)) : container;
        for (std::size_t i = items.size(); i-- > 0;) {
            // Pushed in reverse of the output: the closing opcode, then the value, then the key.
            // {'ab': 1} therefore gives key, value and s after the "(dp1\n" of the dict.
            steps.push_back({{}, end_of_item});
            const py::Object item = items.item(i);
            steps.push_back({is_dict ? item.item(1) : item, Step::save});
            if (is_dict) {
                steps.push_back({item.item(0), Step::save});
            }
        }
    }

    void remember(const py::Object& value) {
        const std::size_t index = memo_.size() + 1;
        memo_.emplace(value.id(), index);
        remembered_.push_back(value);
        out_ += 'p';
        out_ += std::to_string(index);
        out_ += '\n';
    }

    bool recall(const py::Object& value) {
        const auto found = memo_.find(value.id());
        if (found == memo_.end()) {
            return false;
        }
        out_ += 'g';
        out_ += std::to_string(found->second);
        out_ += '\n';
        return true;
    }

    std::string out_;
    std::unordered_map<std::uintptr_t, std::size_t> memo_;
    std::vector<py::Object> remembered_;  // so that no id in the memo is reused while the data is written
};

}  // namespace

std::string pickle_plain_data(const py::Object& data) { return Pickler().run(data); }

}  // namespace plovix
