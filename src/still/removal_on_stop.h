#pragma once

// While a temporary file exists, every signal whose default action would end
// the process removes that file first, then ends the process as the signal
// would have: the previous action is put back and the signal raised again, so
// the exit status still names it. Signals the process was started with
// ignored (nohup) stay ignored.

#include <signal.h>

#include <vector>

namespace still {

// Every signal whose default action ends the process, that a handler can catch.
const std::vector<int>& StoppingSignals();

// Blocks the stopping signals for its lifetime, so that no signal falls
// between making a file and noting it, or removing it and forgetting it.
class StoppingSignalsBlocked {
 public:
  StoppingSignalsBlocked();
  ~StoppingSignalsBlocked();
  StoppingSignalsBlocked(const StoppingSignalsBlocked&) = delete;
  StoppingSignalsBlocked& operator=(const StoppingSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// Notes `name` inside the directory `directory_fd` as the file a stopping
// signal removes, and takes over the stopping signals. One file at a time;
// false when the name does not fit the handler's buffer. Call with the
// signals blocked.
bool RemoveOnStop(int directory_fd, const char* name);

// Forgets the file and gives the signals their previous actions back. Call
// with the signals blocked.
void KeepOnStop();

}  // namespace still
