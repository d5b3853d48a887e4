// ByteBuffer: the growable byte buffer the settings-stream writer appends to.
//
// Every append checks the room left itself (one well-predicted branch) and grows when needed, so no
// caller has to reserve ahead and a miscounted size can never write past the end. It grows with realloc
// (large blocks move by remapping, not copying) and is never zero-filled; Take() copies the bytes once
// into the vector callers get.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace game::nrbf {

class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t initial = 4096)
      : bytes_(Allocate(nullptr, std::max<std::size_t>(initial, 1))), capacity_(std::max<std::size_t>(initial, 1)) {}
  ~ByteBuffer() { std::free(bytes_); }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  void U8(uint8_t v) {
    Room(1);
    bytes_[size_++] = v;
  }
  void I32(int32_t v) { Raw(&v, 4); }
  void Raw(const void* p, std::size_t n) {
    Room(n);
    std::memcpy(bytes_ + size_, p, n);
    size_ += n;
  }
  // Several fixed-size values (a record kind and its ids, ...) back to back, with one room check.
  template <class... T>
  void Pack(T... values) {
    constexpr std::size_t kTotal = (sizeof(T) + ...);
    Room(kTotal);
    uint8_t* at = bytes_ + size_;
    ((std::memcpy(at, &values, sizeof(T)), at += sizeof(T)), ...);
    size_ += kTotal;
  }
  // A LengthPrefixedString: the length in 7-bit groups, low first, then the UTF-8 bytes.
  void String(std::string_view s) {
    uint8_t prefix[5];
    std::size_t used = 0;
    auto n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
      prefix[used++] = static_cast<uint8_t>(n | 0x80);
      n >>= 7;
    }
    prefix[used++] = static_cast<uint8_t>(n);
    Room(used + s.size());
    std::memcpy(bytes_ + size_, prefix, used);
    std::memcpy(bytes_ + size_ + used, s.data(), s.size());
    size_ += used + s.size();
  }

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }
  const uint8_t* Data() const { return bytes_; }
  std::vector<uint8_t> Take() const { return {bytes_, bytes_ + size_}; }

 private:
  void Room(std::size_t n) {
    if (capacity_ - size_ < n) [[unlikely]]
      Grow(n);
  }
  static uint8_t* Allocate(uint8_t* old, std::size_t size) {
    auto* p = static_cast<uint8_t*>(std::realloc(old, size));
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  [[gnu::noinline, gnu::cold]] void Grow(std::size_t n) {
    const std::size_t capacity = std::max(capacity_ * 2, size_ + n);
    bytes_ = Allocate(bytes_, capacity);
    capacity_ = capacity;
  }

  uint8_t* bytes_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace game::nrbf
