#pragma once

// The IEEE flags that make a fault, and a guard for code that runs in the
// middle of a statement without being part of it (an event pump, a trace
// line): whatever it does to the flags is undone, so the statement's own fault
// tests see only its own arithmetic.

#include <cfenv>

namespace attractors {

inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

class KeptFaultFlags {
 public:
  KeptFaultFlags() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
  ~KeptFaultFlags() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  KeptFaultFlags(const KeptFaultFlags&) = delete;
  KeptFaultFlags& operator=(const KeptFaultFlags&) = delete;

 private:
  std::fexcept_t saved_;
};

}  // namespace attractors
