#pragma once
// Byte stack of trivially copyable records and vectors. Pushes append at the end; pops read
// backwards from a cursor and never shrink the bytes, so the content can be replayed after a rewind.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace vavo {

class HgDataStack {
 public:
  void resetPosition() { position = bytes.size(); }
  std::size_t size() const { return bytes.size(); }
  std::size_t getCurrentDataSize() const { return bytes.size(); }
  bool empty() const { return bytes.empty(); }
  void clear() {
    bytes.clear();
    position = 0;
  }

  template <typename T>
  void push(const T& record) {
    static_assert(std::is_trivially_copyable<T>::value, "records are stored as raw bytes");
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &record, sizeof(T));
  }

  template <typename T>
  void push(const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable<T>::value, "elements are stored as raw bytes");
    const std::size_t at = bytes.size();
    const uint64_t n = values.size();
    bytes.resize(at + n * sizeof(T) + sizeof(uint64_t));
    if (n > 0) std::memcpy(bytes.data() + at, values.data(), n * sizeof(T));
    std::memcpy(bytes.data() + at + n * sizeof(T), &n, sizeof(uint64_t));
  }

  template <typename T>
  void pop(T& record) {
    position -= sizeof(T);
    std::memcpy(&record, bytes.data() + position, sizeof(T));
  }

  template <typename T>
  void pop(std::vector<T>& values) {
    uint64_t n = 0;
    position -= sizeof(uint64_t);
    std::memcpy(&n, bytes.data() + position, sizeof(uint64_t));
    values.resize(n);
    if (n > 0) {
      position -= n * sizeof(T);
      std::memcpy(values.data(), bytes.data() + position, n * sizeof(T));
    }
  }

  // Reads the record whose bytes end at `end` without moving the cursor.
  template <typename T>
  void peekEndingAt(std::size_t end, T& record) const {
    std::memcpy(&record, bytes.data() + end - sizeof(T), sizeof(T));
  }

  std::vector<char> bytes;
  std::size_t position = 0;
};

}  // namespace vavo
