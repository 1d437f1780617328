#include "python/convert.hpp"

#include "python/error.hpp"

namespace plovix::py {
namespace {

bool is_integer(const Object& value) {
#if PLOVIX_PYTHON3
    return PyLong_Check(value.ptr());
#else
    return PyInt_Check(value.ptr()) || PyLong_Check(value.ptr());
#endif
}

Object coerce_to_integer(const Object& value) {
    const PyNumberMethods* number = Py_TYPE(value.ptr())->tp_as_number;
    const unaryfunc coerce = !number ? nullptr : number->nb_int ? number->nb_int : number->nb_index;
    if (!coerce) {
        raise(TypeError, "an integer is required");
    }
    Object result = Object::steal(coerce(value.ptr()));
    if (!is_integer(result)) {
        raise(TypeError, "__int__ returned non-int (type {})", result.type_name());
    }
    return result;
}

}  // namespace

long long detail::to_integer(const Object& value, long long min, long long max, const char* type_name) {
    if (!is_integer(value)) {
        return to_integer(coerce_to_integer(value), min, max, type_name);
    }
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0 && min <= number && number <= max) [[likely]] {
        return number;
    }
    if (min == 0 && overflow <= 0 && number < 0) {
        raise(OverflowError, "can't convert negative value to {}", type_name);
    }
    raise(OverflowError, "value too large to convert to {}", type_name);
}

void detail::raise_wrong_type(const Object& value, const char* expected, const char* argument_name) {
    if (argument_name) {
        raise(TypeError, "Argument '{}' has incorrect type (expected {}, got {})", argument_name, expected,
              value.type_name());
    }
    raise(TypeError, "Expected {}, got {}", expected, value.type_name());
}

}  // namespace plovix::py
