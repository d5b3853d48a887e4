// ByteBuffer: the growable byte buffer the settings-stream writer appends to.
//
// Every append checks the room left itself (one well-predicted branch) and grows when needed, so no
// caller has to reserve ahead and a miscounted size can never write past the end. The bytes are written
// straight into the vector callers get (Take() hands it over without copying), so a stream of a large
// pack costs one buffer, not a buffer and a copy of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace game::nrbf {

class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t initial = 4096) : bytes_(std::max<std::size_t>(initial, 1)), data_(bytes_.data()) {}
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  void U8(uint8_t v) {
    Room(1);
    data_[size_++] = v;
  }
  void I32(int32_t v) { Raw(&v, 4); }
  void Raw(const void* p, std::size_t n) {
    Room(n);
    std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  // Several fixed-size values (a record kind and its ids, ...) back to back, with one room check.
  template <class... T>
  void Pack(T... values) {
    constexpr std::size_t kTotal = (sizeof(T) + ...);
    Room(kTotal);
    uint8_t* at = data_ + size_;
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
    std::memcpy(data_ + size_, prefix, used);
    std::memcpy(data_ + size_ + used, s.data(), s.size());
    size_ += used + s.size();
  }

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return bytes_.size(); }
  const uint8_t* Data() const { return data_; }
  // The bytes written, handed over; the buffer is left empty. Room for far more than was written (a
  // first size that guessed too high) is given back rather than handed over.
  std::vector<uint8_t> Take() {
    std::vector<uint8_t> bytes;
    if (bytes_.size() > 2 * size_ + 4096) {
      bytes.assign(data_, data_ + size_);
    } else {
      bytes_.resize(size_);
      bytes = std::move(bytes_);
    }
    bytes_.clear();
    data_ = bytes_.data();
    size_ = 0;
    return bytes;
  }

 private:
  void Room(std::size_t n) {
    if (bytes_.size() - size_ < n) [[unlikely]]
      Grow(n);
  }
  [[gnu::noinline, gnu::cold]] void Grow(std::size_t n) {
    bytes_.resize(std::max(bytes_.size() * 2, size_ + n));
    data_ = bytes_.data();
  }

  std::vector<uint8_t> bytes_;  // its size is the capacity; the bytes past size_ are not written yet
  uint8_t* data_;               // bytes_.data()
  std::size_t size_ = 0;
};

}  // namespace game::nrbf
