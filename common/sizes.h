// Sizes formed from parameters, the memory that a run's arrays take, and the refusals of a
// parameter below its minimum or outside its range.
//
// A size computed from parameters (the node count nx*ny*nz of a grid, a number of patterns
// ncat^nmp, the extent of an array times the bytes of its element) can leave every integer
// type: three grid dimensions of a few million nodes each already overflow 64 bits. Every step
// of a CheckedSize is checked; once a step has no exact result, or a factor is negative, the
// size is unbounded and fits no limit, so a check against the program's own limit refuses it
// instead of letting a wrapped value through.
//
// A MemoryPlan adds up the bytes of the arrays that a run is about to allocate and holds the
// total against the machine's physical memory, so that a run that cannot have its memory stops
// with its own message before it allocates anything, rather than being killed by the system
// halfway through filling its arrays.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace gs {

class CheckedSize {
 public:
  constexpr CheckedSize() = default;
  // A count; a negative count has no size (unbounded).
  template <std::integral I>
  constexpr CheckedSize(I count) {  // NOLINT: sizes are formed from plain counts
    if constexpr (std::is_signed_v<I>) {
      if (count < 0) {
        bounded_ = false;
        return;
      }
    }
    value_ = static_cast<std::uint64_t>(count);
  }

  static constexpr CheckedSize unbounded() {
    CheckedSize s;
    s.bounded_ = false;
    return s;
  }

  // False once a step overflowed 64 bits or a factor was negative.
  constexpr bool bounded() const { return bounded_; }
  // The size; only meaningful when bounded.
  constexpr std::uint64_t value() const { return value_; }
  // True when the size is bounded and at most `limit`.
  constexpr bool at_most(std::uint64_t limit) const { return bounded_ && value_ <= limit; }

  friend constexpr CheckedSize operator*(CheckedSize a, CheckedSize b) {
    std::uint64_t product = 0;
    if (!a.bounded_ || !b.bounded_ || __builtin_mul_overflow(a.value_, b.value_, &product)) return unbounded();
    return CheckedSize(product);
  }
  friend constexpr CheckedSize operator+(CheckedSize a, CheckedSize b) {
    std::uint64_t sum = 0;
    if (!a.bounded_ || !b.bounded_ || __builtin_add_overflow(a.value_, b.value_, &sum)) return unbounded();
    return CheckedSize(sum);
  }
  constexpr CheckedSize& operator*=(CheckedSize b) { return *this = *this * b; }
  constexpr CheckedSize& operator+=(CheckedSize b) { return *this = *this + b; }
  friend constexpr bool operator==(CheckedSize a, CheckedSize b) = default;

 private:
  std::uint64_t value_ = 0;
  bool bounded_ = true;
};

// base^exponent, checked at every step; an exponent below 0 gives an unbounded size.
constexpr CheckedSize checked_power(CheckedSize base, int exponent) {
  if (exponent < 0 || !base.bounded()) return CheckedSize::unbounded();
  if (exponent == 0) return 1;
  if (base.value() <= 1) return base;
  // A base of 2 or more leaves 64 bits within 64 steps.
  CheckedSize result = 1;
  for (int k = 0; k < exponent && result.bounded(); ++k) result *= base;
  return result;
}

// The bytes of `count` elements of T.
template <class T>
constexpr CheckedSize bytes_of(CheckedSize count) {
  return count * CheckedSize(sizeof(T));
}

// The memory a run may plan for, in bytes: the machine's physical memory (its number of
// physical pages times the page size), or the limit that a ScopedMemoryLimit has set. Where
// the system does not tell its physical memory, no limit (the largest value).
std::uint64_t memory_limit();

// Sets the limit that memory_limit() gives while it lives (for tests, which cannot depend on
// the memory of the machine they run on).
class ScopedMemoryLimit {
 public:
  explicit ScopedMemoryLimit(std::uint64_t bytes);
  ~ScopedMemoryLimit();
  ScopedMemoryLimit(const ScopedMemoryLimit&) = delete;
  ScopedMemoryLimit& operator=(const ScopedMemoryLimit&) = delete;

 private:
  std::uint64_t previous_;
  bool previous_set_;
};

// The arrays that a run is about to allocate: their bytes added up, held against the memory
// limit.
class MemoryPlan {
 public:
  // `count` elements of T.
  template <class T>
  MemoryPlan& add(CheckedSize count) {
    bytes_ += bytes_of<T>(count);
    return *this;
  }
  CheckedSize bytes() const { return bytes_; }
  // True when the arrays together fit in the memory limit.
  bool fits() const { return bytes_.at_most(memory_limit()); }

 private:
  CheckedSize bytes_;
};

// Refuses a count below its minimum: stops the run (exit status 1) with the free-form record
// " ERROR: <name> <value> is below <minimum>". Called right after the count's echo. `name` is
// the parameter as the program names it ("Number of Nodes", "nx =").
void require_at_least(std::string_view name, std::int64_t value, std::int64_t minimum);

// Refuses a count outside lowest..highest: stops the run (exit status 1) with the free-form
// record " ERROR: <name> <value> is outside <lowest>..<highest>", followed by `where` when the
// count is judged against a file (" in file samples.dat"). `name` is the parameter as the
// program names it ("number of classes", "the number of Hermite polynomials np =").
void require_within(std::string_view name, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                    std::string_view where = {});

// Refuses a real outside lowest..highest, or one that is not a number, with the record
// " ERROR: <name> <value> is outside <lowest>..<highest>": the value in free form, as its echo
// shows it (" 0.9"), the bounds as a range is written by hand ("0..0.8", "0..1": a whole bound
// without a decimal point).
void require_real_within(std::string_view name, float value, float lowest, float highest);

}  // namespace gs
