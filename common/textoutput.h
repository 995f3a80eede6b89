// Buffered writing of text files and of the console.
//
// Lines are gathered in a buffer and written in large blocks; nothing flushes per line. A file
// writer that is destroyed without close() (a stop or a run-time failure unwinding the run)
// still writes what it holds, so the files written so far are complete up to their last line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace gs {

class TextOutput {
 public:
  // Creates (or replaces) a file for writing; failure to create it is a run-time failure.
  static TextOutput create(const std::string& name);
  // Creates a file that must not exist yet (an existing file or link is never replaced);
  // returns false, creating nothing, when the name exists.
  static bool create_new(const std::string& name, TextOutput& out);
  // The writer of an output that must not be created (see common/runfiles.h): it creates
  // nothing and drops what it is given.
  static TextOutput withheld(const std::string& name);
  // Writes to a stream (the console).
  explicit TextOutput(std::ostream& stream) : stream_(&stream) { buf_.reserve(kLimit + 4096); }

  TextOutput(TextOutput&& other) noexcept;
  TextOutput& operator=(TextOutput&& other) noexcept;
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput();

  // The buffer: callers may append a line piecewise, then call end_line().
  std::string& buf() { return buf_; }
  void end_line() {
    buf_.push_back('\n');
    if (buf_.size() >= kLimit) drain();
  }
  void line(std::string_view text) {
    buf_.append(text);
    end_line();
  }

  // Writes the buffer out (the console before waiting for an answer, a file before closing).
  void flush();
  // Flushes and closes a file; a failed write is a run-time failure.
  void close();

  const std::string& name() const { return name_; }

 private:
  // Bytes gathered before a write: large enough that writing files of hundreds of megabytes
  // takes few system calls, small enough to stay in the processor's cache.
  static constexpr std::size_t kLimit = 1 << 18;
  TextOutput() = default;
  void drain();

  std::string name_;
  int fd_ = -1;
  std::ostream* stream_ = nullptr;
  std::string buf_;
};

}  // namespace gs
