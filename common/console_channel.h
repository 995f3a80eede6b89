// The console's lines on their way from the program to standard output.
//
// The console is a progress report: a finished line reaches standard output within a quarter of
// a second of being written, whatever the program does next (a long silent computation, say),
// and before every console read, without a system call per line on a busy console.
//
// On the process's standard output (file descriptor 1) the first kDirectLines hand-overs are
// written at once, one write each: a run that says little, or that ends within a fraction of a
// second, needs nothing more and starts no thread. From the next hand-over on, the lines are
// copied into a ring of bytes (one copy and one atomic store, no lock and no system call) and a
// background thread, which sleeps between flushes, writes what the ring holds every tenth of a
// second. The program's thread writes the ring out itself when it is full, before a console read
// and at the end of the run. Where no thread can be had, every hand-over is written at once.
// Measured: tavimoranthel's benchmark run (1,250,000 console lines) takes as long as with the
// whole console written at the end of the run (0.997, median of 30 paired runs), and tralvine's
// example run 100 times in a row as long as before the channel (min 0.80, median 1.00 of 21
// paired runs; bench/README.md).
//
// On a stream (a run in-process, as the tests run it) there is no thread: the lines reach the
// stream when the ring is written out (full, before a console read, at the end).
//
// A write that fails (a full disk, a reader that went away) is a run-time failure,
// "cannot write standard output: <reason>", raised on the program's thread by the next
// hand-over or write-out; from then on nothing more is written to the destination, by any
// thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <semaphore>
#include <string>
#include <thread>

namespace gs {

class ConsoleChannel {
 public:
  // Hand-overs written at once on standard output before the background writer takes over.
  static constexpr int kDirectLines = 64;

  // A channel to a stream.
  explicit ConsoleChannel(std::ostream& stream);
  // A channel to the process's standard output.
  ConsoleChannel();
  ~ConsoleChannel();
  ConsoleChannel(const ConsoleChannel&) = delete;
  ConsoleChannel& operator=(const ConsoleChannel&) = delete;

  // The program's thread: n bytes of finished lines.
  void put(const char* p, std::size_t n);
  // The program's thread: writes out everything handed over so far.
  void write_out();

  // Whether the background writer runs (for the tests).
  bool background_writer() const { return flusher_.joinable(); }

 private:
  // Large enough that a busy console is written in few system calls.
  static constexpr std::size_t kCapacity = 1 << 18;

  // How the lines handed over reach the destination.
  enum class Delivery {
    when_written_out,  // a stream: at write_out() and when the ring is full
    at_once,           // standard output: every hand-over written in the call
    background,        // standard output: the background writer, every tenth of a second
  };

  void copy_into_ring(const char* p, std::size_t n);
  void start_background_writer();
  void write_pending();
  bool send(const char* p, std::size_t n);
  void fail(std::string what);
  void report_failure();
  void flush_periodically();

  std::ostream* const stream_;  // null: file descriptor 1
  Delivery delivery_;
  // Hand-overs still to be written at once before the background writer starts; kAlwaysAtOnce
  // where no thread could be had.
  static constexpr int kAlwaysAtOnce = -1;
  int direct_left_ = kDirectLines;

  std::unique_ptr<char[]> ring_;        // allocated when first needed
  std::atomic<std::uint64_t> head_{0};  // bytes handed over into the ring, in all
  std::atomic<std::uint64_t> tail_{0};  // bytes of the ring written out (or dropped), in all
  std::uint64_t tail_seen_ = 0;         // the program's last look at tail_

  std::mutex write_mutex_;  // one writer at a time; guards failure_
  std::string failure_;
  std::atomic<bool> failed_{false};
  bool reported_ = false;  // the program's thread only

  std::binary_semaphore stop_{0};  // released when the background writer is to end
  std::thread flusher_;
};

}  // namespace gs
