// The two ways a run ends early.
//
// A ProgramStop is the program's own stop: its message (or "Stop - Program terminated." when it
// has none) goes to standard output and the process ends with the given exit status.
// A RunTimeFailure is a read, write or open that failed where the program has no branch for it:
// one line on standard error and exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace gs {

struct ProgramStop {
  std::string message;   // printed as it stands; empty with has_message == false
  bool has_message = false;
  int status = 0;
};

class RunTimeFailure : public std::runtime_error {
 public:
  explicit RunTimeFailure(const std::string& what) : std::runtime_error(what) {}
};

// Stop with a message that reports a failure (exit status 1).
[[noreturn]] inline void stop_with(std::string message, int status = 1) {
  throw ProgramStop{std::move(message), true, status};
}

// Stop without a message: "Stop - Program terminated.". Status 0 after a normal end, 1 after a
// stop that reports a failure (the missing parameter file).
[[noreturn]] inline void stop_plain(int status) { throw ProgramStop{std::string(), false, status}; }

[[noreturn]] inline void fail_run_time(const std::string& what) { throw RunTimeFailure(what); }

}  // namespace gs
