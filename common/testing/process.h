// Programs of the suite started as real processes, for the tests that need a process's own
// standard streams: the program with its arguments and the file actions that set up its
// descriptors, and the way it ended. Free of any test framework.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace gs::testing {

// Starts `path` with `args` (and the caller's environment), its descriptors set up by
// `actions`. Throws when it cannot be started.
inline pid_t start_process(const std::string& path, const std::vector<std::string>& args,
                           const posix_spawn_file_actions_t& actions) {
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  if (rc != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
  return pid;
}

// Waits for the process: its exit status, or 128 + the signal that ended it (141 for SIGPIPE).
inline int exit_status(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace gs::testing
