// Buffered writing of text files and of the console.
//
// Lines are gathered in a buffer and written in large blocks; nothing flushes per line. A file
// writer that is destroyed without close() (a stop or a run-time failure unwinding the run)
// still writes what it holds, so the files written so far are complete up to their last line.
//
// The console is a progress report as well: each finished console line is handed at once to
// the console channel (common/console_channel.h), which sees to it that the line shows within a
// fraction of a second without a system call per line on a busy console.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace gs {

class ConsoleChannel;

class TextOutput {
 public:
  // Creates (or replaces) a file for writing; failure to create it is a run-time failure.
  static TextOutput create(const std::string& name);
  // Creates a file that must not exist yet (an existing file or link is never replaced);
  // returns nothing, creating nothing, when the name exists.
  static std::optional<TextOutput> create_new(const std::string& name);
  // The writer of an output that must not be created (see common/runfiles.h): it creates
  // nothing and drops what it is given.
  static TextOutput withheld(const std::string& name);
  // The console on a stream (in-process runs): the lines reach the stream when the console is
  // flushed (before every console read and at the end of the run) and whenever its buffer is
  // full.
  explicit TextOutput(std::ostream& stream);
  // The console on the process's standard output (file descriptor 1): every finished line
  // shows within a fraction of a second (common/console_channel.h). A write that fails is a
  // run-time failure ("cannot write standard output: <reason>"), raised by the next console
  // line, flush or close.
  static TextOutput standard_output();

  TextOutput(TextOutput&& other) noexcept;
  TextOutput& operator=(TextOutput&& other) noexcept;
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput();

  // The buffer: callers may append a line piecewise, then call end_line().
  std::string& buf() { return buf_; }
  void end_line() {
    buf_.push_back('\n');
    if (console_ != nullptr) {
      hand_over();
    } else if (buf_.size() >= kLimit) {
      drain();
    }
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
  // The console: the finished lines in buf_ go to the channel.
  void hand_over();

  std::string name_;
  int fd_ = -1;
  std::unique_ptr<ConsoleChannel> console_;
  std::string buf_;
};

}  // namespace gs
