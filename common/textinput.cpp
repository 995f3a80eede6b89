/*
 * Reads text lines one at a time, from a file descriptor through a growing byte buffer or from an
 * istream through getline, and hands each one out as a view without its line end. open and
 * from_stream choose the mode, and next_line counts lines in either mode. A file that does not
 * exist reads as empty; close and rewind reset the buffer state.
 */
#include "common/textinput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/failure.h"

namespace gs {
namespace {
// Starting buffer size of 1 MiB; fill doubles it whenever a single unfinished line fills it.
constexpr std::size_t kChunk = 1 << 20;
}

TextInput TextInput::open(const std::string& name) {
  TextInput in;
  in.name_ = name;
  struct stat st {};
  // Only ENOENT makes the input missing; other stat errors fall through to open, which reports
  // them.
  if (::stat(name.c_str(), &st) != 0 && errno == ENOENT) {
    in.mode_ = Mode::missing;
    return in;
  }
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_run_time("cannot open file " + name + ": " + std::strerror(errno));
  // A directory can be opened read-only, so it is rejected here instead of failing later at the
  // first read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail_run_time("cannot open file " + name + ": it is a directory");
  }
  in.fd_ = fd;
  in.mode_ = Mode::file;
  in.buf_.resize(kChunk);
  return in;
}

TextInput TextInput::from_stream(std::istream& stream, std::string name) {
  TextInput in;
  in.mode_ = Mode::stream;
  in.stream_ = &stream;
  in.name_ = std::move(name);
  return in;
}

TextInput::TextInput(TextInput&& o) noexcept { *this = std::move(o); }

TextInput& TextInput::operator=(TextInput&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    mode_ = o.mode_;
    name_ = std::move(o.name_);
    fd_ = std::exchange(o.fd_, -1);
    stream_ = o.stream_;
    buf_ = std::move(o.buf_);
    pos_ = o.pos_;
    end_ = o.end_;
    eof_ = o.eof_;
    line_number_ = o.line_number_;
    stream_line_ = std::move(o.stream_line_);
    // The source is left missing so that it reads as empty; its fd_ is already -1, so its
    // destructor closes nothing.
    o.mode_ = Mode::missing;
  }
  return *this;
}

TextInput::~TextInput() {
  if (fd_ >= 0) ::close(fd_);
}

// Moves the unread bytes to the front and reads more; grows the buffer for long lines.
bool TextInput::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  // Growth happens only when pos_ was 0 and the buffer is full of one line with no line end. For
  // example, a 1 MiB chunk without a newline doubles the buffer to 2 MiB.
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
  for (;;) {
    ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_run_time("cannot read file " + name_ + ": " + std::strerror(errno));
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
  }
}

bool TextInput::next_line(std::string_view& line) {
  if (mode_ == Mode::missing) return false;
  if (mode_ == Mode::stream) {
    if (!std::getline(*stream_, stream_line_)) return false;
    ++line_number_;
    if (!stream_line_.empty() && stream_line_.back() == '\r') stream_line_.pop_back();
    line = stream_line_;
    return true;
  }
  for (;;) {
    // Searches only the unread part; take_line then steps over the one newline byte.
    const char* p = pos_ < end_ ? static_cast<const char*>(std::memchr(buf_.data() + pos_, '\n', end_ - pos_)) : nullptr;
    if (p != nullptr) {
      take_line(static_cast<std::size_t>(p - buf_.data()), 1, line);
      return true;
    }
    if (!fill()) {
      // The last line of a file need not end with a line end.
      if (pos_ < end_) {
        take_line(end_, 0, line);
        return true;
      }
      return false;
    }
  }
}

void TextInput::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mode_ = Mode::missing;
  buf_.clear();
  buf_.shrink_to_fit();
  pos_ = end_ = 0;
}

void TextInput::rewind() {
  line_number_ = 0;
  // A stream only has its count reset; it keeps its read position.
  if (mode_ != Mode::file) return;
  if (::lseek(fd_, 0, SEEK_SET) < 0) fail_run_time("cannot rewind file " + name_ + ": " + std::strerror(errno));
  pos_ = end_ = 0;
  eof_ = false;
}

}  // namespace gs
