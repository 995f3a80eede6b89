#include "runlength/runs/debug_blocks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/format.h"

namespace gs::runs {

namespace {

// Lines gathered before they go to the file's writer.
constexpr std::size_t kChunkLines = 1024;

}  // namespace

ScoreLine score_line(double score) {
  char text[3 + fmt::kNumberChars + 1] = {' ', '0', ' '};
  char* end = fmt::real_chars(text + 3, score);
  *end++ = '\n';
  ScoreLine line{};
  line.length = static_cast<unsigned char>(end - text);
  std::memcpy(line.text, text, line.length);
  return line;
}

DebugBlocks::DebugBlocks(int nnodes) : n_(nnodes), line_(1, score_line(0.0)) {
  const auto size = static_cast<std::size_t>(nnodes) + 1;
  for (Block& b : blocks_) {
    b.slot_of.resize(size);
    b.z.resize(size);
  }
  chunk_.resize(kChunkLines * sizeof(ScoreLine) + sizeof(ScoreLine));
  try {
    writer_ = std::thread([this] { write_blocks(); });
  } catch (const std::system_error&) {
    // No thread to be had: the main thread writes every block itself.
    alone_ = true;
  }
}

DebugBlocks::~DebugBlocks() {
  closing_.store(true, std::memory_order_seq_cst);
  handed_.wake();
  if (writer_.joinable()) writer_.join();
}

void DebugBlocks::hand_over(TextOutput& out, std::span<const int> slots, const ScoreLine* lines, const int* slot_of,
                            const int* z) {
  const std::uint64_t handed = handed_.get();
  if (!alone_) {
    const auto since = std::chrono::steady_clock::now();
    done_.wait([&] { return handed - done_.get() < kInFlight; });
    if (failed_.load(std::memory_order_acquire)) std::rethrow_exception(failure_);
    // After a few stalls on a writer that the system keeps pausing, the main thread writes the
    // blocks itself, once the writer has written those on their way.
    if (stalls_.stalled_since(since)) {
      wait();
      alone_ = true;
    }
  }
  // The writer does not touch a block before it is handed over (nor any once the main thread
  // writes them).
  Block& b = blocks_[handed % kInFlight];
  b.out = &out;
  b.slots.assign(slots.begin(), slots.end());
  b.lines.assign(lines, lines + slots.size());
  const auto size = static_cast<std::size_t>(n_) + 1;
  std::memcpy(b.slot_of.data(), slot_of, size * sizeof(int));
  std::memcpy(b.z.data(), z, size * sizeof(int));
  if (alone_) {
    write(b);
  } else {
    handed_.raise();
  }
}

void DebugBlocks::wait() {
  const std::uint64_t handed = handed_.get();
  done_.wait([&] { return done_.get() == handed; });
  if (failed_.load(std::memory_order_acquire)) std::rethrow_exception(failure_);
}

void DebugBlocks::write_blocks() {
  for (std::uint64_t next = 0;; ++next) {
    handed_.wait([&] { return handed_.get() > next || closing_.load(std::memory_order_seq_cst); });
    if (handed_.get() == next) return;  // closing, with every block written
    // After a failure the remaining blocks are dropped: the file is not written past it.
    if (!failed_.load(std::memory_order_relaxed)) {
      try {
        write(blocks_[next % kInFlight]);
      } catch (...) {
        failure_ = std::current_exception();
        failed_.store(true, std::memory_order_release);
      }
    }
    done_.raise();
  }
}

void DebugBlocks::write(const Block& block) {

  for (std::size_t k = 0; k < block.slots.size(); ++k) {
    const auto slot = static_cast<std::size_t>(block.slots[k]);
    if (slot >= line_.size()) line_.resize(slot + 1);
    line_[slot] = block.lines[k];
  }
  // Each node's line is its key's line with its indicator in place of the 0: the node just
  // switched shows 1 and its score, the other class-B nodes 1 and 0.0.
  const int* slot_of = block.slot_of.data();
  const int* z = block.z.data();
  const ScoreLine* line = line_.data();
  char* const start = chunk_.data();
  for (int i = 1; i <= n_;) {
    char* p = start;
    const int end = static_cast<int>(std::min<std::int64_t>(n_, std::int64_t{i} + kChunkLines - 1));
    for (; i <= end; ++i) {
      const ScoreLine& l = line[slot_of[i]];
      std::memcpy(p, l.text, sizeof(l.text));
      p[1] = static_cast<char>('0' + z[i]);
      p += l.length;
    }
    // The writer ends the last line itself.
    block.out->line(std::string_view(start, static_cast<std::size_t>(p - start) - 1));
  }
}

}  // namespace gs::runs
