#pragma once

#include <cmath>

#include "python/python.hpp"

namespace plovix {

/// A position or a size, as Kivy's properties and touches hold them.
struct Point {
    /// From the first two items of a sequence.
    static Point from_items(const py::Object& items) {
        return {items.item(0).as<double>(), items.item(1).as<double>()};
    }
    /// From an iterable of exactly two numbers.
    static Point from_pair(const py::Object& pair) {
        const auto [x, y] = py::unpack<2>(pair);
        return {x.as<double>(), y.as<double>()};
    }
    /// From an object's attributes `x` and `y`.
    static Point from_attributes(const py::Object& object) {
        return {object.attr("x"_name).as<double>(), object.attr("y"_name).as<double>()};
    }

    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(double factor) const { return {x * factor, y * factor}; }
    bool operator==(const Point&) const = default;
    double length() const { return std::sqrt(x * x + y * y); }

    double x = 0;
    double y = 0;
};

template <>
struct py::Converter<Point> {
    static Object to_python(const Point& point) { return tuple(point.x, point.y); }
};

}  // namespace plovix
