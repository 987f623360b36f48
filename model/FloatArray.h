#pragma once
// An owned float buffer that may be absent. Discarding keeps the memory, so
// the next allocation of the same size or smaller reuses it: the GL arrays
// of a design are rebuilt on every preview step.

#include <cstddef>
#include <memory>

class FloatArray {
 public:
  FloatArray() = default;
  FloatArray(const FloatArray&) = delete;
  FloatArray& operator=(const FloatArray&) = delete;

  // Makes the array present with n floats (contents not initialised).
  void Allocate(size_t n) {
    if (n > capacity_ || !data_) {
      data_ = std::make_unique_for_overwrite<float[]>(n > 0 ? n : 1);
      capacity_ = n;
    }
    size_ = n;
    present_ = true;
  }
  // Absent until the next Allocate.
  void Discard() {
    present_ = false;
    size_ = 0;
  }
  void Free() {
    data_.reset();
    capacity_ = size_ = 0;
    present_ = false;
  }

  bool IsPresent() const { return present_; }
  size_t Size() const { return size_; }
  float* Data() { return present_ ? data_.get() : nullptr; }
  const float* Data() const { return present_ ? data_.get() : nullptr; }
  float& operator[](size_t i) { return data_[i]; }
  float operator[](size_t i) const { return data_[i]; }

 private:
  std::unique_ptr<float[]> data_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  bool present_ = false;
};
