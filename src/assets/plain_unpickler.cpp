/*
 * Turns the bytes of a pickle into Python objects by running its instructions one at a time, and
 * refuses each one that is not in `Op`. `run` reads an instruction and hands it to `execute`,
 * which takes its operands off the front of `rest_` and moves values between the stack, the marks
 * and the memo. Containers are filled in place: the items are popped first, and the container left
 * on top receives them. Bytes are consumed only through `take`, so running out of them ends in one
 * place, and nesting in the data costs stack entries rather than C++ recursion.
 */
#include "assets/plain_unpickler.hpp"

#include <bit>
#include <charconv>
#include <map>
#include <vector>

#include "python/bytes.hpp"

namespace plovix {
namespace {

constinit const py::Global UnpicklingError{py::pickle_module, "UnpicklingError"};
constinit const py::Global escape_decode{"codecs", "escape_decode"};

// Bounds the announced number alone. The instructions that protocol 5 adds are not in `Op`, so a
// stream that uses one is still refused by `execute`.
constexpr u64 highest_protocol = 5;

/// The instructions that build plain data, by the names that Python's `pickletools` gives them.
enum class Op : u8 {
    // clang-format off
    proto = 0x80, frame = 0x95, stop = '.', mark = '(', pop = '0', pop_mark = '1',
    none = 'N', newtrue = 0x88, newfalse = 0x89,
    int_ = 'I', long_ = 'L', binint = 'J', binint1 = 'K', binint2 = 'M', long1 = 0x8a, float_ = 'F', binfloat = 'G',
    string = 'S', binstring = 'T', short_binstring = 'U', binbytes = 'B', short_binbytes = 'C',
    unicode = 'V', binunicode = 'X', short_binunicode = 0x8c,
    tuple = 't', empty_tuple = ')', tuple1 = 0x85, tuple2 = 0x86, tuple3 = 0x87,
    list = 'l', empty_list = ']', append = 'a', appends = 'e',
    dict = 'd', empty_dict = '}', setitem = 's', setitems = 'u',
    put = 'p', binput = 'q', long_binput = 'r', memoize = 0x94, get = 'g', binget = 'h', long_binget = 'j',
    // clang-format on
};

[[noreturn]] void refuse(const char* reason) { py::raise(UnpicklingError, reason); }

// Handles the text forms: `12L` loses its suffix and gives 12. `from_chars` must stop exactly at
// the end of the text, so `12x`, an empty line and a number beyond a `long` are all refused.
long parse_integer(std::string_view text) {
    if (text.ends_with('L')) {
        text.remove_suffix(1);
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        refuse("the file holds a malformed or oversized integer");
    }
    return value;
}

// The length test keeps a lone quote from passing as both its opening and its closing one.
// `escape_decode` answers with a pair, the decoded bytes and the length it consumed, hence
// `item(0)`.
py::Object parse_quoted(std::string_view text) {
    if (text.size() < 2 || text.front() != text.back() || (text.front() != '\'' && text.front() != '"')) {
        refuse("the file holds a string without its quotes");
    }
    return escape_decode(py::Bytes(text.substr(1, text.size() - 2))).item(0).as<py::Bytes>().view();
}

py::Object parse_unicode(std::string_view text) {
    return py::Str::from_any_string(py::Bytes(text).call("decode"_name, "raw_unicode_escape")).value();
}

/// Pickle's stack machine, without the instructions that call anything.
class Unpickler {
public:
    explicit Unpickler(std::string_view stream) : rest_(stream) {}

    py::Object run() {
        // `Op` has a fixed underlying type, so any byte may be cast to it, and an unknown one
        // reaches the `default` of `execute`. A stream without a stop instruction ends in the
        // EOFError of `take`.
        for (Op op; (op = static_cast<Op>(little_endian(1))) != Op::stop;) {
            execute(op);
        }
        return top();
    }

private:
    void execute(Op op) {
        switch (op) {
            case Op::proto: return require(little_endian(1) <= highest_protocol, "unsupported pickle protocol");
            // Skips only the frame's length. What the frame holds is read as ordinary
            // instructions.
            case Op::frame: return void(take(8));
            case Op::mark: return marks_.push_back(stack_.size());
            // With nothing above the latest mark, the pop removes the mark itself. With no mark
            // either, `pop_marked` refuses.
            case Op::pop: return void(above_mark() == 0 ? pop_marked() : pop(1));
            case Op::pop_mark: return void(pop_marked());

            case Op::none: return push(py::none());
            case Op::newtrue: return push(true);
            case Op::newfalse: return push(false);
            case Op::int_: return push_int_or_bool(line());
            case Op::long_: return push(parse_integer(line()));
            case Op::binint: return push(twos_complement(4));
            case Op::binint1: return push(static_cast<long>(little_endian(1)));
            case Op::binint2: return push(static_cast<long>(little_endian(2)));
            case Op::long1: return push(twos_complement(little_endian(1)));
            case Op::float_: return push(py::builtin("float"_name)(line()));
            // The file stores the high byte first, while `little_endian` takes the first byte as
            // the lowest. For 1.0 the bytes 3F F0 and six zeros read as 0xF03F, and the swap
            // restores 0x3FF0000000000000.
            case Op::binfloat: return push(std::bit_cast<double>(__builtin_bswap64(little_endian(8))));

            case Op::string: return push(parse_quoted(line()));
            case Op::unicode: return push(parse_unicode(line()));
            case Op::short_binstring:
            case Op::short_binbytes:
            case Op::short_binunicode: return push(take(little_endian(1)));
            case Op::binstring:
            case Op::binbytes:
            case Op::binunicode: return push(take(little_endian(4)));

            case Op::tuple: return push(py::Tuple::from(pop_marked()));
            case Op::empty_tuple: return push(py::Tuple());
            case Op::tuple1: return push(py::Tuple::from(pop(1)));
            case Op::tuple2: return push(py::Tuple::from(pop(2)));
            case Op::tuple3: return push(py::Tuple::from(pop(3)));
            case Op::list: return push(pop_marked());
            case Op::empty_list: return push(py::List());
            case Op::append: return extend(pop(1));
            case Op::appends: return extend(pop_marked());
            case Op::dict: return push_dict(pop_marked());
            case Op::empty_dict: return push(py::Dict());
            case Op::setitem: return set_items(pop(2));
            case Op::setitems: return set_items(pop_marked());

            case Op::put: return remember(parse_integer(line()));
            case Op::binput: return remember(little_endian(1));
            case Op::long_binput: return remember(little_endian(4));
            // Numbers the entry by the memo's present size: with entries 0 and 1 held, the next is
            // 2.
            case Op::memoize: return remember(memo_.size());
            case Op::get: return recall(parse_integer(line()));
            case Op::binget: return recall(little_endian(1));
            case Op::long_binget: return recall(little_endian(4));

            default: refuse("the file is no pickle, or holds more than plain data");
        }
    }

    static void require(bool condition, const char* reason) {
        if (!condition) {
            refuse(reason);
        }
    }

    // The length is checked before anything is built from it, so a huge one claimed by a short
    // stream allocates nothing. The view returned points into the caller's stream, which must
    // outlive the `Unpickler`.
    std::string_view take(std::size_t count) {
        if (count > rest_.size()) {
            py::raise(py::EOFError, "the file ends before its data does");
        }
        return std::exchange(rest_, rest_.substr(count)).substr(0, count);
    }

    // Without a newline `find` gives `npos`, which is more than `take` can supply, so an
    // unfinished line is an EOFError. The newline is consumed but not returned.
    std::string_view line() {
        const std::string_view text = take(rest_.find('\n'));
        take(1);
        return text;
    }

    // The bytes 34 12 give 0x1234. The width must not exceed 8, or the shift would pass the end of
    // a `u64`; `twos_complement` checks the width that comes from the stream.
    u64 little_endian(std::size_t width) {
        u64 value = 0;
        for (int shift = 0; const char byte : take(width)) {
            value |= u64{static_cast<u8>(byte)} << std::exchange(shift, shift + 8);
        }
        return value;
    }

    long twos_complement(std::size_t width) {
        require(width <= sizeof(long), "the file holds an oversized integer");
        const std::size_t unused_bits = (sizeof(long) - width) * 8;
        // Moves the value's sign bit to the top of the `long`, then shifts back, which copies it
        // downwards: the single byte FE becomes -2. Width 0 means zero and is handled apart, since
        // a shift by all 64 bits is undefined.
        return width == 0 ? 0 : static_cast<long>(little_endian(width) << unused_bits) >> unused_bits;
    }

    // A mark is the stack's size when it was set, so two values, a mark and one more value give 3
    // - 2 = 1. `pop` never goes below the latest mark, which keeps this from wrapping under zero.
    std::size_t above_mark() const { return stack_.size() - (marks_.empty() ? 0 : marks_.back()); }

    const py::Object& top() const {
        require(above_mark() > 0, "unpickling stack underflow");
        return stack_.back();
    }

    void push(py::Object value) { stack_.push_back(std::move(value)); }

    // The items keep the order in which they were pushed, so `pop(2)` before a `setitem` gives the
    // key and then the value.
    py::List pop(std::size_t count) {
        require(count <= above_mark(), "unpickling stack underflow");
        py::List items = py::list_of(std::span(stack_).last(count));
        stack_.resize(stack_.size() - count);
        return items;
    }

    py::List pop_marked() {
        require(!marks_.empty(), "could not find MARK");
        // The mark must still be there while `above_mark` counts. Once it is gone, the container
        // beneath it is within reach of `top`.
        py::List items = pop(above_mark());
        marks_.pop_back();
        return items;
    }

    void push_int_or_bool(std::string_view text) {
        // Protocols 0 and 1 write booleans as the integers `00` and `01`. A plain `0` or `1` stays
        // an integer.
        push(text == "00" || text == "01" ? py::Object(text == "01") : py::Object(parse_integer(text)));
    }

    void push_dict(const py::List& items) {
        push(py::Dict());
        set_items(items);
    }

    // `append` comes here with a list of one item, so one call serves both instructions. The exact
    // type is required so that no other object's `extend` is run.
    void extend(const py::List& items) {
        require(py::List::is_exactly(top()), "the file appends to what is no list");
        top().call("extend"_name, items);
    }

    void set_items(const py::List& items) {
        require(py::Dict::is_exactly(top()) && items.size() % 2 == 0, "the file holds a malformed dict");
        for (std::size_t i = 0; i < items.size(); i += 2) {
            // Hashing a tuple recurses without a limit, and visits a shared item as often as it is named.
            const py::Object key = items.item(i);
            require(key.is_none() || py::is_number(key) || py::Str::is_exactly(key), "the file holds a compound key");
            top().set_item(key, items.item(i + 1));
        }
    }

    // Leaves the value on the stack. A text index below zero wraps to a large `u64`, and `recall`
    // wraps it alike, so the two still meet.
    void remember(u64 index) { memo_[index] = top(); }

    void recall(u64 index) {
        require(memo_.contains(index), "the file refers to a value that it does not hold");
        push(memo_[index]);
    }

    std::string_view rest_;
    std::vector<py::Object> stack_;
    std::vector<std::size_t> marks_;
    // A map rather than an array, because the stream picks the indexes: one of four billion costs
    // a single entry.
    std::map<u64, py::Object> memo_;
};

}  // namespace

py::Object unpickle_plain_data(std::string_view stream) { return Unpickler(stream).run(); }

}  // namespace plovix
