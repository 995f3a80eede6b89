// Large arrays whose memory pages are all mapped when the array is allocated.
//
// Memory that a program obtains for a large array is normally mapped page by page on first
// touch, one page fault per 4 KiB. On some machines (virtualised ones in particular) a fault
// costs far more than filling the page, so a grid of millions of nodes can spend more time in
// faults than in its work. PopulatedAllocator gives an array of 2 MiB or more a mapping of its
// own, aligned for huge pages and asked for them, with all its pages mapped in one call (Linux
// MADV_HUGEPAGE and MADV_POPULATE_WRITE; where the system lacks them the pages come on first
// touch as usual); smaller arrays come from operator new. Memory that cannot be had throws
// std::bad_alloc, as operator new does.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace gs {

// Arrays of at least this many bytes are mapped with their pages.
inline constexpr std::size_t kPopulateThreshold = std::size_t{2} << 20;

// Raw storage of `bytes` bytes, aligned for any object type; throws std::bad_alloc.
void* populated_allocate(std::size_t bytes);
// Returns storage obtained from populated_allocate with the same size.
void populated_deallocate(void* p, std::size_t bytes) noexcept;

template <class T>
struct PopulatedAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types are not supported");

  PopulatedAllocator() = default;
  template <class U>
  PopulatedAllocator(const PopulatedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(populated_allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { populated_deallocate(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PopulatedAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using PopulatedVector = std::vector<T, PopulatedAllocator<T>>;

}  // namespace gs
