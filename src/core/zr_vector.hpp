#pragma once
// The growable array of the whole system: std::vector plus a few mass members.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "core/zr_vector_fwd.hpp"

namespace zr {

template <class T>
class zr_vector : public std::vector<T> {
  using base = std::vector<T>;

 public:
  zr_vector() = default;
  zr_vector(size_t count, const T& value) : base(count, value) {}
  explicit zr_vector(size_t count) : base(count) {}
  zr_vector(const base& other) : base(other) {}  // NOLINT: implicit on purpose
  zr_vector(base&& other) noexcept : base(std::move(other)) {}
  zr_vector(std::initializer_list<T> items) : base(items) {}

  void fill(const T& value) { std::fill(this->begin(), this->end(), value); }

  // Size n, element i = first + i formed in T (integer types wrap).
  void fill_range(uint64_t n, const T& first) {
    this->resize(n);
    T v = first;
    for (uint64_t i = 0; i < n; ++i) {
      (*this)[i] = v;
      v = static_cast<T>(v + 1);
    }
  }

  // The caller keeps the vector non-empty; an empty one gives T() and stays as it is rather than
  // reading before its storage.
  T back_pop() {
    if (this->empty()) [[unlikely]]
      return T();
    T v = std::move(this->back());
    this->pop_back();
    return v;
  }

  // A count above the size is the caller's fault; it empties the vector rather than reaching outside it.
  void shrink_back(uint64_t n) {
    this->erase(this->end() - static_cast<std::ptrdiff_t>(std::min<uint64_t>(n, this->size())), this->end());
  }

  bool is_present(const T& value) const { return std::find(this->begin(), this->end(), value) != this->end(); }

  void sort() {
    if constexpr (std::is_floating_point_v<T>) {
      // NaN breaks the strict weak order; a total order keeps the sort inside the vector.
      std::sort(this->begin(), this->end(), [](const T& a, const T& b) {
        if (a != a) return false;
        if (b != b) return true;
        return a < b;
      });
    } else {
      std::sort(this->begin(), this->end());
    }
  }

  void release() {
    base empty;
    this->swap(empty);
  }

  void assign_from(const base& other) {
    if (static_cast<const base*>(this) != &other) this->assign(other.begin(), other.end());
  }

  void insert_to_end(const base& other) {
    if (static_cast<const base*>(this) == &other) {
      size_t n = this->size();
      this->reserve(2 * n);
      for (size_t i = 0; i < n; ++i) this->push_back((*this)[i]);
      return;
    }
    this->insert(this->end(), other.begin(), other.end());
  }

  std::string to_string(const char* delimiter) const {
    std::string result;
    if (this->empty()) return result;
    const std::string delim(delimiter);  // a null delimiter throws std::logic_error
    const size_t n = this->size();
    for (size_t i = 0; i < n; ++i) {
      append_text(result, (*this)[i]);
      if (i + 1 < n) result += delim;
    }
    return result;
  }

 private:
  static void append_text(std::string& out, const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
      char buf[400];  // "%f" of the largest double needs 316 characters
      int n = std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
      if (n > 0) out.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    } else if constexpr (std::is_signed_v<T>) {
      out += std::to_string(static_cast<long long>(v));
    } else {
      out += std::to_string(static_cast<unsigned long long>(v));
    }
  }
};

}  // namespace zr
