#include "common/textoutput.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/failure.h"

namespace gs {

// The console's lines between the program and their destination.
//
// The program's thread (the only producer) copies each finished line into a ring of bytes and
// publishes it by advancing `head_` (a release store: no lock, no system call). Whoever writes
// the ring out (the program itself when the ring is full, before a console read and at the end;
// the background flusher on the process's standard output) holds `write_mutex_`, writes the
// bytes from `tail_` to `head_` and advances `tail_`, which gives their room back to the
// producer. The bytes in the ring are ordered by these two indices alone: the producer writes
// only outside tail..head, the writers read only inside it.
class ConsoleChannel {
 public:
  // A channel to a stream, or (stream == nullptr) to file descriptor 1 with the background
  // flusher.
  explicit ConsoleChannel(std::ostream* stream) : stream_(stream), ring_(new char[kCapacity]) {
    if (stream_ == nullptr) {
      try {
        flusher_ = std::thread([this] { flush_periodically(); });
      } catch (const std::system_error&) {
        // No thread to be had (a limit on the user's processes): the lines still go out when
        // the ring is full, before a console read and at the end of the run.
      }
    }
  }

  ~ConsoleChannel() {
    if (flusher_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        stopping_ = true;
      }
      wake_.notify_one();
      flusher_.join();
    }
  }

  ConsoleChannel(const ConsoleChannel&) = delete;
  ConsoleChannel& operator=(const ConsoleChannel&) = delete;

  // The program's thread: n bytes of finished lines.
  void put(const char* p, std::size_t n) {
    if (failed_.load(std::memory_order_relaxed)) {
      report_failure();
      return;  // reported before: the console is gone, its lines are dropped
    }
    std::uint64_t head = head_.load(std::memory_order_relaxed);
    while (n > 0) {
      std::size_t room = kCapacity - static_cast<std::size_t>(head - tail_seen_);
      if (room < n) {
        tail_seen_ = tail_.load(std::memory_order_acquire);
        room = kCapacity - static_cast<std::size_t>(head - tail_seen_);
      }
      if (room == 0) {
        write_out();
        if (failed_.load(std::memory_order_relaxed)) return;
        continue;
      }
      const std::size_t chunk = n < room ? n : room;
      const std::size_t at = static_cast<std::size_t>(head % kCapacity);
      const std::size_t first = chunk < kCapacity - at ? chunk : kCapacity - at;
      std::memcpy(ring_.get() + at, p, first);
      std::memcpy(ring_.get(), p + first, chunk - first);
      head += chunk;
      head_.store(head, std::memory_order_release);
      p += chunk;
      n -= chunk;
    }
  }

  // The program's thread: writes out everything published; a failed write (here or in the
  // flusher) is a run-time failure, raised once.
  void write_out() {
    {
      std::lock_guard<std::mutex> lock(write_mutex_);
      write_pending();
    }
    if (failed_.load(std::memory_order_relaxed)) report_failure();
  }

 private:
  // Large enough that a busy console is written in few system calls.
  static constexpr std::size_t kCapacity = 1 << 18;
  // The flusher's period: a finished line waits at most this long (plus the write itself).
  static constexpr std::chrono::milliseconds kPeriod{100};

  // With write_mutex_ held: writes the bytes tail..head. After a failure the bytes are dropped.
  void write_pending() {
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (head == tail) return;
    if (!failed_.load(std::memory_order_relaxed)) {
      const std::size_t at = static_cast<std::size_t>(tail % kCapacity);
      const std::size_t length = static_cast<std::size_t>(head - tail);
      const std::size_t first = length < kCapacity - at ? length : kCapacity - at;
      if (send(ring_.get() + at, first) && send(ring_.get(), length - first) && stream_ != nullptr) {
        stream_->flush();
        if (!*stream_) fail("cannot write standard output");
      }
    }
    tail_.store(head, std::memory_order_release);
  }

  // With write_mutex_ held: n bytes to the destination; false (the failure recorded) when they
  // cannot be written.
  bool send(const char* p, std::size_t n) {
    if (n == 0) return true;
    if (stream_ != nullptr) {
      stream_->write(p, static_cast<std::streamsize>(n));
      if (*stream_) return true;
      fail("cannot write standard output");
      return false;
    }
    while (n > 0) {
      const ssize_t put = ::write(STDOUT_FILENO, p, n);
      if (put < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          // Standard output left in non-blocking mode by whoever opened it: wait for room.
          pollfd ready{STDOUT_FILENO, POLLOUT, 0};
          ::poll(&ready, 1, -1);
          continue;
        }
        fail(std::string("cannot write standard output: ") + std::strerror(errno));
        return false;
      }
      p += put;
      n -= static_cast<std::size_t>(put);
    }
    return true;
  }

  // With write_mutex_ held.
  void fail(std::string what) {
    failure_ = std::move(what);
    failed_.store(true, std::memory_order_relaxed);
  }

  // The program's thread, after a failed write: the first call raises the run-time failure.
  void report_failure() {
    if (reported_) return;
    reported_ = true;
    std::string what;
    {
      std::lock_guard<std::mutex> lock(write_mutex_);
      what = failure_;
    }
    fail_run_time(what);
  }

  void flush_periodically() {
    std::unique_lock<std::mutex> wake(wake_mutex_);
    while (!wake_.wait_for(wake, kPeriod, [this] { return stopping_; })) {
      wake.unlock();
      {
        std::lock_guard<std::mutex> lock(write_mutex_);
        write_pending();
      }
      wake.lock();
    }
  }

  std::ostream* const stream_;
  const std::unique_ptr<char[]> ring_;
  std::atomic<std::uint64_t> head_{0};  // bytes published by the program, in all
  std::atomic<std::uint64_t> tail_{0};  // bytes written out (or dropped), in all
  std::uint64_t tail_seen_ = 0;         // the producer's last look at tail_

  std::mutex write_mutex_;              // one writer at a time; guards failure_
  std::string failure_;
  std::atomic<bool> failed_{false};
  bool reported_ = false;               // the program's thread only

  std::mutex wake_mutex_;               // guards stopping_
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread flusher_;
};

TextOutput TextOutput::create(const std::string& name) {
  TextOutput out;
  out.name_ = name;
  out.fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out.fd_ < 0) fail_run_time("cannot create file " + name + ": " + std::strerror(errno));
  out.buf_.reserve(kLimit + 4096);
  return out;
}

std::optional<TextOutput> TextOutput::create_new(const std::string& name) {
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
    : name_("standard output"), console_(std::make_unique<ConsoleChannel>(&stream)) {}

TextOutput TextOutput::standard_output() {
  TextOutput out;
  out.name_ = "standard output";
  out.console_ = std::make_unique<ConsoleChannel>(nullptr);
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
