// A fixed-size array for the big per-row arrays of a run.
//
// Arrays of 2 MB or more get a mapping of their own with all their pages mapped at allocation,
// on huge pages where the system offers them (common/populated.h): touching fresh memory page by
// page costs one fault per 4 KB, which on virtualised systems is most of the time of a large
// run. The elements start at zero.
#pragma once

#include <cstddef>
#include <utility>

namespace gs::brixtol {

namespace detail {
// Zeroed storage of n elements of `size` bytes (std::bad_alloc when the system refuses it).
void* allocate_zeroed(std::size_t n, std::size_t size);
// Returns storage of allocate_zeroed with its size.
void release(void* block, std::size_t bytes) noexcept;
}  // namespace detail

template <class T>
class LargeArray {
 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t n)
      : block_(n == 0 ? nullptr : static_cast<T*>(detail::allocate_zeroed(n, sizeof(T)))), size_(n) {}
  LargeArray(LargeArray&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  LargeArray& operator=(LargeArray&& other) noexcept {
    if (this != &other) {
      detail::release(block_, size_ * sizeof(T));
      block_ = std::exchange(other.block_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;
  ~LargeArray() { detail::release(block_, size_ * sizeof(T)); }

  T* data() { return block_; }
  const T* data() const { return block_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t k) { return block_[k]; }
  const T& operator[](std::size_t k) const { return block_[k]; }

 private:
  T* block_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace gs::brixtol
