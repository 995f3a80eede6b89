#include "mpstats/placedlines.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <semaphore>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "common/threads.h"

namespace gs::mpstats {

namespace {

// Records whose lines go to the console as one piece: about 250 KB of text, no more than the
// console holds between two writes, so no buffer grows far (a whole report is megabytes).
constexpr std::size_t kBlock = std::size_t{1} << 13;

// The records of a report and the text that every line shares (" first").
struct Report {
  std::span<const std::int32_t> nodes;
  std::span<const float> values;
  std::size_t first;
  std::string_view first_text;

  std::size_t blocks() const { return (nodes.size() - first + kBlock - 1) / kBlock; }

  // Appends the lines "i first node value" of block b to `text`, each built in a local buffer and
  // appended in one piece. Built through fmt::Free instead, tavimoranthel's benchmark run
  // (1,250,000 such lines) took 1.17 times as long (min 0.98, median 1.17 of 15 paired runs;
  // bench/README.md).
  void append_block(std::string& text, std::size_t b) const {
    const std::size_t begin = first + b * kBlock;
    const std::size_t end = std::min(begin + kBlock, nodes.size());
    text.reserve(text.size() + (end - begin) * 32);
    for (std::size_t k = begin; k < end; ++k) {
      char line[4 * fmt::kNumberChars];
      char* p = line;
      *p++ = ' ';
      p = fmt::int_chars(p, static_cast<std::int64_t>(k + 1));
      std::memcpy(p, first_text.data(), first_text.size());
      p += first_text.size();
      *p++ = ' ';
      p = fmt::int_chars(p, nodes[k]);
      *p++ = ' ';
      p = fmt::real_chars(p, values[k]);
      *p++ = '\n';
      text.append(line, static_cast<std::size_t>(p - line));
    }
  }
};

// Hands the lines at the end of the console's buffer over as one piece: all but the last line
// end are in the buffer.
void hand_over(TextOutput& out) {
  out.buf().pop_back();
  out.end_line();
}

// One builder of the blocks built on several threads: its own text, reused from block to block,
// and the two signals that pass the text between the builder and the thread that hands it over.
struct Builder {
  std::string text;
  std::counting_semaphore<> free{0};  // the text may be (re)built; at the end: leave
  std::binary_semaphore built{0};     // the text holds the builder's next block
  std::exception_ptr failure;         // set by the builder before `built`
};

// The blocks built by threads - 1 builders while this thread, the last of the budget, hands
// them to the console in order (and writes the console out when its buffer is full). Builder w
// builds blocks w, w + n, w + 2n, ... (n builders); this thread takes block b from builder
// b mod n. Where fewer builders can be had than asked for (a limit on the user's processes),
// those started share the blocks, and without any this thread builds them itself.
void report_on_threads(TextOutput& out, const Report& report, int threads) {
  const std::size_t blocks = report.blocks();
  std::vector<Builder> builders(std::min(static_cast<std::size_t>(threads - 1), blocks));
  std::size_t started = 0;  // builders started; read by a builder after its first `free` only
  std::atomic<bool> leaving{false};
  std::vector<std::jthread> team;
  // However this thread leaves (at the end, or failing: the console cannot be written), every
  // builder is let go before the team is joined: it ends the block it is building and leaves.
  struct LetGo {
    std::vector<Builder>& builders;
    std::atomic<bool>& leaving;
    ~LetGo() {
      leaving.store(true);
      for (Builder& builder : builders) builder.free.release();
    }
  } const let_go{builders, leaving};

  try {
    team.reserve(builders.size());
    for (std::size_t w = 0; w < builders.size(); ++w) {
      team.emplace_back([&report, &builders, &started, &leaving, blocks, w] {
        Builder& me = builders[w];
        for (std::size_t b = w;; b += started) {
          me.free.acquire();
          if (leaving.load() || b >= blocks) return;
          try {
            me.text.clear();
            report.append_block(me.text, b);
          } catch (...) {
            me.failure = std::current_exception();
            me.built.release();
            return;
          }
          me.built.release();
        }
      });
      ++started;
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those started share the blocks.
  }
  for (std::size_t w = 0; w < started; ++w) builders[w].free.release();

  for (std::size_t b = 0; b < blocks; ++b) {
    if (started == 0) {
      report.append_block(out.buf(), b);
    } else {
      Builder& builder = builders[b % started];
      builder.built.acquire();
      if (builder.failure) std::rethrow_exception(builder.failure);
      out.buf().append(builder.text);
      builder.free.release();
    }
    hand_over(out);
  }
}

}  // namespace

void report_placed_records(Console& console, std::span<const std::int32_t> nodes, std::span<const float> values,
                           std::size_t first, int threads) {
  char first_chars[fmt::kNumberChars + 1] = {' '};
  const Report report{nodes, values, first,
                      std::string_view(first_chars, static_cast<std::size_t>(fmt::int_chars(first_chars + 1, static_cast<std::int64_t>(first + 1)) - first_chars))};
  TextOutput& out = console.out();
  if (threads > 1 && report.blocks() > 1) {
    // Measured gain: tavimoranthel's benchmark run (1,250,000 lines) with OMP_NUM_THREADS=8
    // takes 1.17 times as long with its lines built on this thread alone (min 1.02, median 1.17
    // of 21 paired runs; bench/README.md).
    report_on_threads(out, report, threads);
    return;
  }
  for (std::size_t b = 0; b < report.blocks(); ++b) {
    report.append_block(out.buf(), b);
    hand_over(out);
  }
}

}  // namespace gs::mpstats
