#include "runlength/runs/debug_blocks.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/format.h"

namespace gs::runs {

namespace {

// Lines gathered before they go to the file's writer.
constexpr std::size_t kChunkLines = 1024;

}  // namespace

int DebugBlocks::in_flight(int nnodes) {
  const std::int64_t block_bytes = 2 * static_cast<std::int64_t>(sizeof(int)) * (std::int64_t{nnodes} + 1);
  return kMostInFlight * block_bytes <= (std::int64_t{8} << 20) ? kMostInFlight : 2;
}

DebugBlocks::DebugBlocks(int nnodes, bool own_thread)
    : n_(nnodes), line_(1), in_flight_(in_flight(nnodes)), batch_(in_flight_ / 2), free_(in_flight_) {
  // Key 0: the class-B nodes, score 0.
  const int none = 0;
  const double zero = 0.0;
  make_lines(BlockScores{std::span(&none, 1), &zero, nullptr}, line_);
  chunk_.resize(kChunkLines * kLineCopy + kLineCopy);
  if (!own_thread) return;
  const auto size = static_cast<std::size_t>(nnodes) + 1;
  blocks_.resize(static_cast<std::size_t>(in_flight_));
  for (Block& b : blocks_) {
    b.key_of.resize(size);
    b.z.resize(size);
  }
  try {
    writer_ = std::jthread([this] { write_handed_over(); });
  } catch (const std::system_error&) {
    // No thread to be had: the main thread writes every block itself.
  }
}

DebugBlocks::~DebugBlocks() {
  if (!writer_.joinable()) return;
  // The last block ends the writer once it has written the blocks before it.
  release_filled();
  free_.acquire();
  blocks_[filled_count_ % static_cast<unsigned>(in_flight_)].out = nullptr;
  filled_.release();
  writer_.join();
}

void DebugBlocks::make_lines(const BlockScores& scores, std::vector<Line>& lines) {
  lines.resize(scores.keys.size());
  for (std::size_t k = 0; k < scores.keys.size(); ++k) {
    // Made in place: a copy of a text just written costs more than its formatting.
    Line& line = lines[k];
    char* const text = line.text;
    text[0] = ' ';
    text[1] = '0';
    text[2] = ' ';
    char* end = fmt::real_chars(text + 3, scores.score[scores.keys[k]]);
    *end++ = '\n';
    line.length = static_cast<unsigned char>(end - text);
  }
}

void DebugBlocks::hand_over(TextOutput& out, const BlockScores& scores, const int* z) {
  if (!own_thread()) {
    make_lines(scores, lines_);
    write(out, scores.keys, lines_.data(), scores.key_of, z);
    return;
  }
  // The lines of the keys are made here and the nodes' lines from them by the writer: made by
  // the writer as well, they left it the slower of the two (runs at 10,000 nodes with "debug.out"
  // on disk took 2.1-2.7 s against 1.5-1.7 s; bench/README.md).
  if (!free_.try_acquire()) {
    // Every block is on its way: the writer gets those it has not yet been given, and the main
    // thread sleeps until it has written some.
    release_filled();
    free_.acquire();
  }
  if (failed_.load(std::memory_order_acquire)) {
    free_.release();
    raise_failure();
  }
  // The writer is done with this block: it wrote it in_flight_ blocks ago.
  Block& b = blocks_[filled_count_ % static_cast<unsigned>(in_flight_)];
  b.out = &out;
  b.keys.assign(scores.keys.begin(), scores.keys.end());
  // Made where the main thread alone writes, then copied in one piece: formatted straight into
  // the block, whose memory the writer has just read, the lines took five times as long
  // (bench/README.md).
  make_lines(scores, lines_);
  b.lines.assign(lines_.begin(), lines_.end());
  const auto size = static_cast<std::size_t>(n_) + 1;
  std::memcpy(b.key_of.data(), scores.key_of, size * sizeof(int));
  std::memcpy(b.z.data(), z, size * sizeof(int));
  ++filled_count_;
  if (++unreleased_ == batch_) release_filled();
}

void DebugBlocks::release_filled() {
  if (unreleased_ == 0) return;
  filled_.release(unreleased_);
  unreleased_ = 0;
}

void DebugBlocks::wait() {
  if (!own_thread()) return;
  release_filled();
  for (int k = 0; k < in_flight_; ++k) free_.acquire();
  free_.release(in_flight_);
  if (failed_.load(std::memory_order_acquire)) raise_failure();
}

void DebugBlocks::raise_failure() const { std::rethrow_exception(failure_); }

void DebugBlocks::write_handed_over() {
  int written = 0;  // blocks written and not yet given back to the main thread
  for (std::uint64_t next = 0;; ++next) {
    if (!filled_.try_acquire()) {
      // Nothing to write: the main thread gets back the blocks written before the writer sleeps.
      if (written > 0) free_.release(written);
      written = 0;
      filled_.acquire();
    }
    const Block& b = blocks_[next % static_cast<unsigned>(in_flight_)];
    if (b.out == nullptr) return;
    // After a failure the blocks are dropped: the file is not written past it.
    if (!failed_.load(std::memory_order_relaxed)) {
      try {
        write(*b.out, b.keys, b.lines.data(), b.key_of.data(), b.z.data());
      } catch (...) {
        failure_ = std::current_exception();
        failed_.store(true, std::memory_order_release);
      }
    }
    if (++written == batch_) {
      free_.release(written);
      written = 0;
    }
  }
}

void DebugBlocks::write(TextOutput& out, std::span<const int> keys, const Line* lines, const int* key_of,
                        const int* z) {
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const auto key = static_cast<std::size_t>(keys[k]);
    if (key >= line_.size()) line_.resize(key + 1);
    line_[key] = lines[k];
  }
  // The node just switched shows 1 and its score, the other class-B nodes 1 and 0.0.
  const Line* line = line_.data();
  char* const start = chunk_.data();
  for (int i = 1; i <= n_;) {
    char* p = start;
    const int end = static_cast<int>(std::min<std::int64_t>(n_, std::int64_t{i} + kChunkLines - 1));
    for (; i <= end; ++i) {
      const Line& l = line[key_of[i]];
      std::memcpy(p, l.text, kLineCopy);
      p[1] = static_cast<char>('0' + z[i]);
      p += l.length;
    }
    // The writer ends the last line itself.
    out.line(std::string_view(start, static_cast<std::size_t>(p - start) - 1));
  }
}

}  // namespace gs::runs
