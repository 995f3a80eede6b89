// A fixed-size array for the big per-row arrays of a run.
//
// Arrays of 2 MB or more are taken in blocks aligned to 2 MB and advised to the system as
// candidates for huge pages: the first touch of a large array then costs one page fault per
// 2 MB instead of one per 4 KB, which on some systems is most of the time of a large run. The
// elements start at zero.
#pragma once

#include <cstddef>
#include <memory>

namespace gs::brixtol {

namespace detail {
// Zeroed storage of `bytes` bytes (std::bad_alloc when the system refuses it).
void* allocate_zeroed(std::size_t bytes);
void release(void* block) noexcept;
struct Release {
  void operator()(void* block) const noexcept { release(block); }
};
}  // namespace detail

template <class T>
class LargeArray {
 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t n)
      : block_(n == 0 ? nullptr : detail::allocate_zeroed(n * sizeof(T))), size_(n) {}

  T* data() { return static_cast<T*>(block_.get()); }
  const T* data() const { return static_cast<const T*>(block_.get()); }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t k) { return data()[k]; }
  const T& operator[](std::size_t k) const { return data()[k]; }

 private:
  std::unique_ptr<void, detail::Release> block_;
  std::size_t size_ = 0;
};

}  // namespace gs::brixtol
