#include "common/console_channel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

#include "common/failure.h"

namespace gs {

// The ring's bytes are ordered by its two indices alone: the program's thread (the only one that
// hands lines over) writes only outside tail..head and publishes them by advancing `head_` (a
// release store); whoever writes the ring out (the program's thread, or the background writer)
// holds `write_mutex_`, writes the bytes from `tail_` to `head_` and advances `tail_`, which
// gives their room back.

namespace {
// The background writer's period: a finished line waits at most this long (plus the write).
constexpr std::chrono::milliseconds kPeriod{100};
}  // namespace

ConsoleChannel::ConsoleChannel(std::ostream& stream)
    : stream_(&stream), delivery_(Delivery::when_written_out), ring_(new char[kCapacity]) {}

ConsoleChannel::ConsoleChannel() : stream_(nullptr), delivery_(Delivery::at_once) {}

ConsoleChannel::~ConsoleChannel() {
  if (flusher_.joinable()) {
    stop_.release();
    flusher_.join();
  }
}

void ConsoleChannel::put(const char* p, std::size_t n) {
  if (failed_.load(std::memory_order_relaxed)) {
    report_failure();
    return;  // reported before: the console is gone, its lines are dropped
  }
  if (delivery_ == Delivery::at_once) {
    if (direct_left_ == 0) {
      start_background_writer();
    } else if (direct_left_ > 0) {
      --direct_left_;
    }
  }
  if (delivery_ != Delivery::at_once) {
    copy_into_ring(p, n);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(write_mutex_);
    send(p, n);
  }
  if (failed_.load(std::memory_order_relaxed)) report_failure();
}

void ConsoleChannel::copy_into_ring(const char* p, std::size_t n) {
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

void ConsoleChannel::start_background_writer() {
  ring_.reset(new char[kCapacity]);
  try {
    flusher_ = std::thread([this] { flush_periodically(); });
    delivery_ = Delivery::background;
  } catch (const std::system_error&) {
    // No thread to be had (a limit on the user's processes): every hand-over is written at once.
    ring_.reset();
    direct_left_ = kAlwaysAtOnce;
  }
}

void ConsoleChannel::write_out() {
  if (delivery_ != Delivery::at_once) {
    std::lock_guard<std::mutex> lock(write_mutex_);
    write_pending();
  }
  if (failed_.load(std::memory_order_relaxed)) report_failure();
}

// With write_mutex_ held: writes the ring's bytes tail..head. After a failure they are dropped.
void ConsoleChannel::write_pending() {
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
bool ConsoleChannel::send(const char* p, std::size_t n) {
  if (failed_.load(std::memory_order_relaxed)) return false;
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
void ConsoleChannel::fail(std::string what) {
  failure_ = std::move(what);
  failed_.store(true, std::memory_order_relaxed);
}

// The program's thread, after a failed write: the first call raises the run-time failure.
void ConsoleChannel::report_failure() {
  if (reported_) return;
  reported_ = true;
  std::string what;
  {
    std::lock_guard<std::mutex> lock(write_mutex_);
    what = failure_;
  }
  fail_run_time(what);
}

void ConsoleChannel::flush_periodically() {
  while (!stop_.try_acquire_for(kPeriod)) {
    std::lock_guard<std::mutex> lock(write_mutex_);
    write_pending();
  }
}

}  // namespace gs
