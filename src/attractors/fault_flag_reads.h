#pragma once

// Reading and clearing the processor's fault flags, for the fault guard
// (fault_guard.h) alone: on x86-64 inline, in assembly, so that the orbit
// stays in registers around a read; elsewhere through <cfenv>, out of line.

namespace attractors {

namespace detail {
// Reads the fault flags through <cfenv> and clears them when set; true when
// any was set. Out of line and a compiler barrier.
bool ConsumeFaultFlagsOutOfLine();

#if defined(__x86_64__)
// The invalid, divide-by-zero and overflow bits, at the same places in MXCSR
// and in the x87 status word.
inline constexpr unsigned kFaultBits = 0x01 | 0x04 | 0x08;

// Clears the x87 unit's fault flags and leaves the others, as feclearexcept
// does: its environment stored, the flags taken out, and loaded again (the
// store masks every x87 exception; the load puts the masks back).
inline void ClearX87FaultFlags() {
  struct {
    unsigned short control;
    unsigned short unused_control;
    unsigned short status;
    unsigned short unused_status;
    unsigned int rest[5];
  } environment;
  asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
  environment.status = static_cast<unsigned short>(environment.status & ~kFaultBits);
  asm volatile("fldenv %0" : : "m"(environment) : "memory");
}

// Reads the fault flags and clears them when set; true when any was set.
// Inline, with no call even on its rare paths: a call would make the
// compiler keep the orbit in memory around it instead of in registers (no
// vector register survives a call). The reads and the clears are volatile
// and clobber memory, so neither the statement's arithmetic nor the library
// calls before them are moved past them. Double arithmetic runs on SSE and
// raises its flags in MXCSR; the x87 status word is read as well, for library
// code that may use the x87 unit.
inline bool ConsumeFaultFlags() {
  unsigned csr = 0;
  asm volatile("stmxcsr %0" : "=m"(csr) : : "memory");
  unsigned short x87 = 0;
  asm volatile("fnstsw %0" : "=am"(x87) : : "memory");
  bool raised = false;
  if ((x87 & kFaultBits) != 0) [[unlikely]] {
    ClearX87FaultFlags();
    raised = true;
  }
  if ((csr & kFaultBits) != 0) {
    csr &= ~kFaultBits;
    asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
    raised = true;
  }
  return raised;
}
#else
inline bool ConsumeFaultFlags() { return ConsumeFaultFlagsOutOfLine(); }
#endif
}  // namespace detail

}  // namespace attractors
