#include "common/textoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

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

bool TextOutput::create_new(const std::string& name, TextOutput& out) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    fail_run_time("cannot create file " + name + ": " + std::strerror(errno));
  }
  TextOutput made;
  made.name_ = name;
  made.fd_ = fd;
  made.buf_.reserve(kLimit + 4096);
  out = std::move(made);
  return true;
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
    fd_ = std::exchange(o.fd_, -1);
    stream_ = std::exchange(o.stream_, nullptr);
    buf_ = std::move(o.buf_);
  }
  return *this;
}

TextOutput::~TextOutput() {
  try {
    drain();
  } catch (...) {
    // A failed write while a run unwinds has nowhere to be reported.
  }
  if (fd_ >= 0) ::close(fd_);
}

void TextOutput::drain() {
  if (buf_.empty()) return;
  if (stream_ != nullptr) {
    stream_->write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
    return;
  }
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
      buf_.clear();
      fail_run_time("cannot write file " + name_ + ": " + std::strerror(errno));
    }
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  buf_.clear();
}

void TextOutput::flush() {
  drain();
  if (stream_ != nullptr) stream_->flush();
}

void TextOutput::close() {
  drain();
  if (fd_ >= 0) {
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) fail_run_time("cannot close file " + name_ + ": " + std::strerror(errno));
  }
}

}  // namespace gs
