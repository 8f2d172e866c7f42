#pragma once

// The IEEE flags that make a fault, and a guard for code that runs in the
// middle of a statement without being part of it (an event pump, a trace
// line): whatever it does to the flags is undone, so the statement's own fault
// tests see only its own arithmetic.

#include <cfenv>

namespace attractors {

inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Reading the flags is cheap; setting them all back is not (it reloads the
// whole floating-point environment), so they are put back only when the code
// in between changed them.
class KeptFaultFlags {
 public:
  KeptFaultFlags() : saved_(std::fetestexcept(FE_ALL_EXCEPT)) {}
  ~KeptFaultFlags() {
    const int now = std::fetestexcept(FE_ALL_EXCEPT);
    if (now == saved_) return;
    std::feclearexcept(now & ~saved_);
    std::feraiseexcept(saved_ & ~now);
  }
  KeptFaultFlags(const KeptFaultFlags&) = delete;
  KeptFaultFlags& operator=(const KeptFaultFlags&) = delete;

 private:
  int saved_;
};

}  // namespace attractors
