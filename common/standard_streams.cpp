#include "common/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace gs {

namespace {

// Holds descriptor `fd` on /dev/null when it is closed; true when it was closed.
bool hold(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  // The lowest free descriptor is taken: with the lower ones open or held already, that is fd.
  const int held = ::open("/dev/null", O_RDWR);
  if (held >= 0 && held != fd) {
    ::dup2(held, fd);
    ::close(held);
  }
  return true;
}

}  // namespace

StandardStreams hold_standard_streams() {
  StandardStreams streams;
  streams.input_closed = hold(STDIN_FILENO);
  streams.output_closed = hold(STDOUT_FILENO);
  streams.error_closed = hold(STDERR_FILENO);
  std::signal(SIGPIPE, SIG_IGN);
  return streams;
}

}  // namespace gs
