/*
 * Numbers the items of declared variable arrays in one row-major sequence and names each item in
 * the mapping. add checks a declaration, computes its strides, reserves the next block of numbers
 * and lets fill_var_mapping write the names. serial_of uses the same strides to get from indexes
 * to a position within the block.
 */
#include "encoder/var_dictionary.hpp"

#include <limits>

#include "encoder/expression.hpp"

namespace zr::enc {

// Omitted trailing indexes count as 0. For dimensions 3 and 4 the strides are 4 and 1, so [2,1]
// gives 2 * 4 + 1 = 9, while [2,4] is refused.
bool var_specification::serial_of(const int64_t* idx, size_t count, uint64_t& serial) const {
  if (count == 0 || count > max_dims || count < key_dims) return false;
  uint64_t s = 0;
  for (size_t k = 0; k < max_dims; ++k) {
    const int64_t v = k < count ? idx[k] : 0;
    if (v < 0 || static_cast<uint64_t>(v) >= dims[k]) return false;
    s += static_cast<uint64_t>(v) * strides[k];
  }
  serial = s;
  return true;
}

bool var_dictionary::add(const std::string& raw_name, const std::vector<int>& list, std::string& error) {
  // An empty name, no dimension or a dimension 0 declare nothing and say nothing.
  error.clear();
  const std::string name = cut_name(raw_name);
  if (name.empty() || list.empty()) return false;
  for (int d : list)
    if (d == 0) return false;
  if (find(name) != nullptr) {
    error = "Variable name <" + name + "> already exists! No new variable will be added.";
    return false;
  }
  var_specification spec;
  spec.name = name;
  spec.dims.fill(1);
  // More than nine dimensions leave all nine at 1: one item.
  if (list.size() <= var_specification::max_dims)
    for (size_t k = 0; k < list.size(); ++k) spec.dims[k] = list[k] > 0 ? static_cast<uint64_t>(list[k]) : 1;
  uint64_t count = 1;
  for (size_t k = 0; k < var_specification::max_dims; ++k) {
    // An overflowing product sticks at the maximum, so the limit check below refuses it.
    if (__builtin_mul_overflow(count, spec.dims[k], &count)) count = std::numeric_limits<uint64_t>::max();
    // Trailing dimensions of 1 are not written in keys: {4,1} gives x[0] to x[3], but {1,4} gives
    // x[0,0] to x[0,3].
    if (spec.dims[k] > 1) spec.key_dims = static_cast<uint32_t>(k + 1);
  }
  // Every item gets a named mapping entry: the items of a run are bounded well below the
  // 32-bit literal range of the storage.
  if (count > c_max_declared_items - next_index) {
    error = "Variable <" + name + "> has too many items: at most " + std::to_string(c_max_declared_items) +
            " items can be declared in one encoding run.";
    return false;
  }
  spec.item_count = count;
  uint64_t stride = 1;
  for (size_t k = var_specification::max_dims; k-- > 0;) {
    spec.strides[k] = stride;
    stride *= spec.dims[k];
  }
  spec.first_index = next_index;
  next_index += count;
  specifications.push_back(spec);
  fill_var_mapping(specifications.back());
  return true;
}

void var_dictionary::fill_var_mapping(const var_specification& spec) {
  std::string key;
  for (uint64_t p = 0; p < spec.item_count; ++p) {
    key = spec.name;
    key += '[';
    uint64_t rest = p;
    // The inverse of serial_of: with strides 4 and 1, p = 9 gives 9 / 4 = 2, rest 1, hence [2,1].
    for (uint32_t k = 0; k < spec.key_dims; ++k) {
      const uint64_t i = rest / spec.strides[k];
      rest -= i * spec.strides[k];
      if (k) key += ',';
      key += std::to_string(i);
    }
    key += ']';
    mapping->add_var(cut_name(key), spec.first_index + p);
  }
}

// The pointer leads into `specifications`, so a later add can invalidate it when the vector grows.
const var_specification* var_dictionary::find(const std::string& name) const {
  const int i = find_index(name);
  return i < 0 ? nullptr : &specifications[i];
}

int var_dictionary::find_index(const std::string& name) const {
  const std::string n = cut_name(name);
  for (size_t i = 0; i < specifications.size(); ++i)
    if (specifications[i].name == n) return static_cast<int>(i);
  return -1;
}

}  // namespace zr::enc
