// Storage of a large array visited in no order, on large (2 MiB) pages where the system offers
// them on request (Linux MADV_HUGEPAGE): one translation entry covers 512 times the memory of an
// ordinary page, so the visits miss the processor's address translation cache far less often,
// and an array filled once takes a few page faults instead of thousands. Only about speed: the
// memory, its contents and what the program does are unchanged. It is used where a run
// measurably gains by it, nowhere else (gavrinto2's node grid, the gridding's records and
// tavimoranthel's node states: their gains are stated at their uses and in bench/README.md).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace gs {

// Arrays of at least this many bytes are placed on large pages.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Raw storage of `bytes` bytes, aligned for any object type, on large pages when it is at least
// kLargePage long; throws std::bad_alloc.
void* large_page_allocate(std::size_t bytes);
// Returns storage obtained from large_page_allocate with the same size.
void large_page_deallocate(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargePageAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types are not supported");

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(large_page_allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { large_page_deallocate(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using LargePageVector = std::vector<T, LargePageAllocator<T>>;

}  // namespace gs
