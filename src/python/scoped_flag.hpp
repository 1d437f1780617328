#pragma once

#include <utility>

namespace plovix {

/// Holds a flag up for a scope: how an operation that calls into Python notices that it is entered again.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ScopedFlag(const ScopedFlag&) = delete;
    ~ScopedFlag() { flag_ = before_; }

private:
    bool& flag_;
    bool before_;
};

}  // namespace plovix
