#pragma once

#include <utility>

namespace plovix {

/// Gives a variable a value for a scope, and then the one that it had.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : variable_(variable), before_(std::exchange(variable, std::move(value))) {}
    ScopedValue(const ScopedValue&) = delete;
    ~ScopedValue() { variable_ = std::move(before_); }

private:
    T& variable_;
    T before_;
};

/// Holds a flag up for a scope: how an operation that calls into Python notices that it is entered again.
class ScopedFlag : public ScopedValue<bool> {
public:
    explicit ScopedFlag(bool& flag) : ScopedValue(flag, true) {}
};

}  // namespace plovix
