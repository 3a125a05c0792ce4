/*
 * Maps index tuples of up to nine dimensions to positions in one flat block, and stores numbers in
 * such a block. mdn_shape derives the dimension count, item count and strides from the sizes once,
 * and its own methods do not change them afterwards. An array access by indexes goes through
 * get_pos() of the shape and then through a position test against the data, so a bad index ends as
 * 0 on reading and false on writing. Operations on two arrays, apart from swap(), require equal
 * shapes.
 */
#pragma once
// Index spaces of one to nine dimensions (row-major) and arrays over them.
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/ssb.hpp"
#include "core/static_string.hpp"
#include "core/zr_vector.hpp"

namespace zr::math {

using shape_t = std::array<unsigned int, 9>;

// Result of get_pos() for indexes outside the shape. As the largest unsigned long it fails the
// range test in get_by_pos() and set_by_pos(), so they can take it without a separate check.
inline constexpr unsigned long no_position = static_cast<unsigned long>(-1);

// values[0], values[1], ... while they are greater than 1.
inline zr_vector<int> create_uinfo(const shape_t& values) {
  zr_vector<int> list;
  for (unsigned int v : values) {
    // The list ends at the first value of 0 or 1, even if larger ones follow: sizes (3, 1, 4) give
    // only 3. Strides 12, 4, 1 give 12, 4, as the innermost stride is 1.
    if (v <= 1) break;
    list.push_back(static_cast<int>(v));
  }
  return list;
}

class mdn_shape {
 public:
  static constexpr unsigned long max_dimension = 9;

  explicit mdn_shape(const shape_t& sizes) { build(sizes); }
  explicit mdn_shape(unsigned int a, unsigned int b = 1, unsigned int c = 1, unsigned int d = 1, unsigned int e = 1,
            unsigned int f = 1) {
    build(shape_t{a, b, c, d, e, f, 1, 1, 1});
  }

  unsigned long get_dimension() const { return dimension; }
  unsigned long get_max_dimension() const { return max_dimension; }
  unsigned long get_item_count() const { return item_count; }
  unsigned long get_dim(unsigned long k) const { return k < max_dimension ? ushape[k] : 0; }
  bool check_dim(unsigned long k, unsigned int i) const { return k < max_dimension && i < ushape[k]; }
  // Tests all nine indexes, not just the used dimensions. An unused dimension of size 1 accepts
  // only index 0, and a dimension of size 0 accepts none.
  bool check_indexes(const shape_t& idx) const {
    for (size_t k = 0; k < max_dimension; ++k)
      if (idx[k] >= ushape[k]) return false;
    return true;
  }
  // Row-major position of an index tuple. For sizes (2, 3, 4) the strides are 12, 4, 1, so (1, 2,
  // 3) gives 12 + 8 + 3 = 23, the last of 24 positions.
  unsigned long get_pos(const shape_t& idx) const {
    if (!check_indexes(idx)) return no_position;
    uint64_t pos = 0;
    for (size_t k = 0; k < max_dimension; ++k) pos += static_cast<uint32_t>(idx[k] * strides[k]);
    return pos < item_count ? pos : no_position;
  }
  // Indexes of a position; false when it has none.
  bool get_indexes(unsigned long pos, shape_t& idx) const {
    // Done before any test, so callers may pass an uninitialised tuple, and unused dimensions read
    // as 0.
    idx.fill(0);
    if (pos >= item_count) return false;
    uint64_t r = pos;
    for (size_t k = 0; k < dimension; ++k) {
      // Keeps the division below from dividing by zero. Strides are 32-bit products and can wrap:
      // sizes (2, 65536, 65536) make the outermost stride 2^32, which is stored as 0.
      if (strides[k] == 0) return false;
      // Takes the largest stride first and passes on the remainder. With strides 12, 4, 1,
      // position 23 gives 1 rest 11, then 2 rest 3, then 3 rest 0.
      idx[k] = static_cast<uint32_t>(r / strides[k]);
      r -= static_cast<uint32_t>(strides[k] * idx[k]);
    }
    return r == 0;
  }
  const shape_t& get_ushape() const { return ushape; }
  const shape_t& get_strides() const { return strides; }
  // Strides need no comparison, because build() derives them from the sizes alone.
  bool is_equal(const mdn_shape& other) const {
    return dimension == other.dimension && item_count == other.item_count && ushape == other.ushape;
  }

  // "[v0, v1, ...]" of the first dimension values, in a message-ring slot.
  const char* shape_t_to_str(const shape_t& values, const char* sep) const {
    static_string_t<194> text;
    char buf[16];
    for (size_t k = 0; k < dimension; ++k) {
      // A null sep is allowed and makes the numbers follow each other directly.
      if (k > 0 && sep != nullptr) text.append(sep);
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(values[k]));
      text.append(buf);
    }
    return ssb("[%s]", text).c_str();
  }
  const char* get_shape_info_str(const char* sep) const { return shape_t_to_str(ushape, sep); }
  const char* get_strides_info_str(const char* sep) const { return shape_t_to_str(strides, sep); }
  const char* get_indexes_str(unsigned long pos, const char* sep) const {
    shape_t idx;
    // An invalid position gives an empty text and not a null pointer, so the result can be printed
    // directly.
    if (!get_indexes(pos, idx)) return "";
    return shape_t_to_str(idx, sep);
  }
  zr_vector<int> get_shape_info() const { return create_uinfo(ushape); }
  zr_vector<int> get_strides_info() const { return create_uinfo(strides); }
  // All used indexes of the position (index 0 and 1 included); empty when there is none.
  zr_vector<int> get_indexes_info(unsigned long pos) const {
    zr_vector<int> list;
    shape_t idx;
    if (!get_indexes(pos, idx)) return list;
    for (size_t k = 0; k < dimension; ++k) list.push_back(static_cast<int>(idx[k]));
    return list;
  }

 private:
  uint64_t dimension = 1;
  uint64_t item_count = 0;
  shape_t ushape{};
  shape_t strides{};

  // Sets all derived fields from the sizes; the other methods rely on them matching ushape.
  void build(const shape_t& s) {
    ushape = s;
    // The used dimensions end at the last size above 1, so inner sizes of 1 such as
    // (3, 1, 4) still get proper row-major strides.
    size_t last = 0;
    for (size_t k = 1; k < max_dimension; ++k)
      if (s[k] > 1) last = k;
    dimension = last + 1;
    item_count = 1;
    // Multiplies all nine sizes in 64 bits. One size of 0 makes the count 0, and then no position
    // is valid.
    for (unsigned int v : s) item_count *= v;
    strides.fill(0);
    uint32_t stride = 1;
    // Runs from the innermost used dimension outwards; the decrement inside the condition lets the
    // unsigned k reach 0 and still stop. Sizes (3, 1, 4) give strides 4, 4, 1 and 12 items.
    for (size_t k = last + 1; k-- > 0;) {
      strides[k] = stride;
      stride *= s[k];
    }
  }
};

// Item types an array may hold. wrap_mul() depends on this list: its branch for integers other
// than int is correct only for types whose product fits in an int, so a wider type needs a branch
// of its own.
template <class T>
inline constexpr bool mdn_item_type_v = std::is_same_v<T, signed char> || std::is_same_v<T, int> ||
                                        std::is_same_v<T, float> || std::is_same_v<T, double>;

// Array whose item count is fixed by its shape at construction; of its methods, only swap() gives
// it another one. Items start at 0.
template <class T, class = std::enable_if_t<mdn_item_type_v<T>>>
class mdn_array_t {
 public:
  explicit mdn_array_t(const mdn_shape& s) : shape(s) { allocate(); }
  explicit mdn_array_t(const shape_t& sizes) : shape(sizes) { allocate(); }

  unsigned long get_item_count() const { return shape.get_item_count(); }
  unsigned long get_dimension() const { return shape.get_dimension(); }
  const mdn_shape& get_shape() const { return shape; }
  const std::vector<T>& get_data() const { return data; }
  static constexpr unsigned long get_item_size() { return sizeof(T); }
  unsigned long get_full_size() const { return full_size; }

  // A tuple outside the shape reads as 0, which cannot be told from a stored 0; test with
  // check_indexes() of the shape if the difference matters.
  T get(const shape_t& idx) const { return get_by_pos(shape.get_pos(idx)); }
  T get_by_index(unsigned int i0, unsigned int i1 = 0, unsigned int i2 = 0, unsigned int i3 = 0,
                 unsigned int i4 = 0, unsigned int i5 = 0, unsigned int i6 = 0, unsigned int i7 = 0,
                 unsigned int i8 = 0) const {
    return get(shape_t{i0, i1, i2, i3, i4, i5, i6, i7, i8});
  }
  T get_by_pos(unsigned long pos) const { return pos < data.size() ? data[pos] : T(0); }
  bool set(const T& value, const shape_t& idx) { return set_by_pos(value, shape.get_pos(idx)); }
  bool set_by_index(const T& value, unsigned int i0, unsigned int i1 = 0, unsigned int i2 = 0,
                    unsigned int i3 = 0, unsigned int i4 = 0, unsigned int i5 = 0, unsigned int i6 = 0,
                    unsigned int i7 = 0, unsigned int i8 = 0) {
    return set(value, shape_t{i0, i1, i2, i3, i4, i5, i6, i7, i8});
  }
  bool set_by_pos(const T& value, unsigned long pos) {
    if (pos >= data.size()) return false;
    data[pos] = value;
    return true;
  }
  void set_all(const T& value) {
    const T v = value;
    for (T& x : data) x = v;
  }
  // Zeroes the items but keeps shape and storage.
  void clear() { set_all(T(0)); }
  void mul(const T& value) {
    // value may refer to an item of this array. Multiplying (2, 3) by its own first item gives (4,
    // 6) thanks to the copy; without it the second item would become 3 * 4 = 12.
    const T v = value;
    for (T& x : data) x = wrap_mul(x, v);
  }
  bool add(const mdn_array_t& other) {
    if (!same_shape(other)) return false;
    for (size_t k = 0; k < data.size(); ++k) data[k] = wrap_add(data[k], other.data[k], false);
    return true;
  }
  bool sub(const mdn_array_t& other) {
    if (!same_shape(other)) return false;
    for (size_t k = 0; k < data.size(); ++k) data[k] = wrap_add(data[k], other.data[k], true);
    return true;
  }
  // Copies items only between arrays of equal shape and does not adapt the target. Copying an
  // array onto itself counts as success.
  bool copy_from(const mdn_array_t& other) {
    if (&other == this) return true;
    if (!same_shape(other)) return false;
    data = other.data;
    return true;
  }
  // Exchanges shape and size together with the items, so the shapes may differ. swap_data() moves
  // only the items and therefore insists on equal shapes. Both return false for the array itself.
  bool swap(mdn_array_t& other) {
    if (&other == this) return false;
    std::swap(data, other.data);
    std::swap(shape, other.shape);
    std::swap(full_size, other.full_size);
    return true;
  }
  bool swap_data(mdn_array_t& other) {
    if (&other == this || !same_shape(other)) return false;
    data.swap(other.data);
    return true;
  }
  bool is_equal(const mdn_array_t& other) const {
    if (!same_shape(other) || data.size() != other.data.size()) return false;
    if constexpr (std::is_integral_v<T>) {
      // Equal integers have equal bytes, so one block comparison is enough. The empty test comes
      // first because data() may be null then, which memcmp does not allow.
      return data.empty() || std::memcmp(data.data(), other.data.data(), data.size() * sizeof(T)) == 0;
    } else {
      // Floating items need ==, not a byte comparison: 0.0 and -0.0 are equal with different
      // bytes, and a NaN equals nothing, so an array that holds one is not even equal to itself.
      for (size_t k = 0; k < data.size(); ++k)
        if (!(data[k] == other.data[k])) return false;
      return true;
    }
  }
  const char* to_string() const {
    const char* strides_text = shape.get_strides_info_str(", ");
    const char* sizes_text = shape.get_shape_info_str(", ");
    return ssb("{dimension = %d, item_size = %d, item_count = %d, full_size = %zd, data_size = %zd}; shape = %s; "
               "strides = %s",
               static_cast<int>(shape.get_dimension()), static_cast<int>(sizeof(T)),
               static_cast<int>(shape.get_item_count()), static_cast<size_t>(full_size), data.size(), sizes_text,
               strides_text)
        .c_str();
  }

 private:
  std::vector<T> data;
  mdn_shape shape;
  uint64_t full_size = 0;  // item_count * item size, in bytes

  // Called from the constructor bodies, when shape is already built; it reads the item count from
  // there. Keeps data.size() equal to that count.
  void allocate() {
    data.assign(shape.get_item_count(), T(0));
    full_size = shape.get_item_count() * sizeof(T);
  }
  bool same_shape(const mdn_array_t& other) const { return shape.is_equal(other.shape) && full_size == other.full_size; }

  // Integer items wrap around (two's complement); floating items use IEEE arithmetic.
  static T wrap_add(T a, T b, bool subtract) {
    if constexpr (std::is_integral_v<T>) {
      using U = std::make_unsigned_t<T>;
      // Works in the unsigned type because signed overflow is undefined for int. For signed char,
      // 100 + 100 is 200, which comes back as -56.
      return static_cast<T>(subtract ? static_cast<U>(static_cast<U>(a) - static_cast<U>(b))
                                     : static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
    } else {
      return subtract ? a - b : a + b;
    }
  }
  static T wrap_mul(T a, T b) {
    if constexpr (std::is_same_v<T, int>) {
      return static_cast<T>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b));
    } else if constexpr (std::is_integral_v<T>) {
      // For signed char the product fits in an int, at most 128 * 128 = 16384, and the cast keeps
      // the low 8 bits: 100 * 3 = 300 becomes 44.
      return static_cast<T>(static_cast<int>(a) * static_cast<int>(b));
    } else {
      return a * b;
    }
  }
};

}  // namespace zr::math
