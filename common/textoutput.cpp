/*
 * Collects text in buf_ and sends it one of three ways: to a file descriptor with write, to a
 * ConsoleChannel, or nowhere when neither is set, as for withheld. drain empties the buffer by one
 * of these routes. flush and close also call the console's write_out, and close also closes the
 * file. The destructor flushes and swallows any failure.
 */
#include "common/textoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/console_channel.h"
#include "common/failure.h"

namespace gs {

TextOutput TextOutput::create(const std::string& name) {
  TextOutput out;
  out.name_ = name;
  out.fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out.fd_ < 0) fail_run_time("cannot create file " + name + ": " + std::strerror(errno));
  out.buf_.reserve(kLimit + 4096);
  return out;
}

std::optional<TextOutput> TextOutput::create_new(const std::string& name) {
  // O_EXCL makes the open fail when the name already exists, and that case returns nullopt instead
  // of a run-time failure.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    fail_run_time("cannot create file " + name + ": " + std::strerror(errno));
  }
  TextOutput made;
  made.name_ = name;
  made.fd_ = fd;
  made.buf_.reserve(kLimit + 4096);
  return made;
}

TextOutput::TextOutput(std::ostream& stream)
    : name_("standard output"), console_(std::make_unique<ConsoleChannel>(stream)) {}

TextOutput TextOutput::standard_output() {
  TextOutput out;
  out.name_ = "standard output";
  out.console_ = std::make_unique<ConsoleChannel>();
  return out;
}

TextOutput TextOutput::withheld(const std::string& name) {
  TextOutput out;
  out.name_ = name;
  return out;
}

TextOutput::TextOutput(TextOutput&& o) noexcept { *this = std::move(o); }

TextOutput& TextOutput::operator=(TextOutput&& o) noexcept {
  if (this != &o) {
    name_ = std::move(o.name_);
    // exchange leaves the source's fd_ at -1, so the source's destructor neither closes nor writes
    // to the descriptor now owned here.
    fd_ = std::exchange(o.fd_, -1);
    console_ = std::move(o.console_);
    buf_ = std::move(o.buf_);
  }
  return *this;
}

TextOutput::~TextOutput() {
  try {
    flush();
  } catch (...) {
    // A failed write while a run unwinds has nowhere to be reported.
  }
  if (fd_ >= 0) ::close(fd_);
}

void TextOutput::hand_over() {
  // The guard clears buf_ even when put throws, so the destructor's flush does not send the same
  // text again.
  struct Cleared {
    std::string& buf;
    ~Cleared() { buf.clear(); }
  } cleared{buf_};
  console_->put(buf_.data(), buf_.size());
}

void TextOutput::drain() {
  if (buf_.empty()) return;
  if (console_ != nullptr) {
    hand_over();
    return;
  }
  // With neither a file nor a console, the text is dropped.
  if (fd_ < 0) {
    buf_.clear();
    return;
  }
  const char* p = buf_.data();
  std::size_t left = buf_.size();
  while (left > 0) {
    ssize_t put = ::write(fd_, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Clearing before failing keeps the destructor's flush from writing the same bytes again.
      buf_.clear();
      fail_run_time("cannot write file " + name_ + ": " + std::strerror(errno));
    }
    // write may take fewer bytes than asked, so the loop resumes where it stopped.
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  buf_.clear();
}

void TextOutput::flush() {
  drain();
  if (console_ != nullptr) console_->write_out();
}

void TextOutput::close() {
  drain();
  if (console_ != nullptr) console_->write_out();
  if (fd_ >= 0) {
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) fail_run_time("cannot close file " + name_ + ": " + std::strerror(errno));
  }
}

}  // namespace gs
