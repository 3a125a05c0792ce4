#pragma once
// The declared Boolean variable arrays of one encoding run and their numbering:
// number 0 is "dummy_var", the arrays follow in declaration order, row-major.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/var_mapping.hpp"

namespace zr::enc {

// Most declared items of one encoding run.
constexpr uint64_t c_max_declared_items = 100'000'000;

struct var_specification {
  static constexpr size_t max_dims = 9;
  std::string name;                        // at most 194 characters
  std::array<uint64_t, max_dims> dims{};   // 1 for dimensions the array does not have
  std::array<uint64_t, max_dims> strides{};
  uint32_t key_dims = 1;                   // indexes written in a mapping key
  uint64_t item_count = 1;
  uint64_t first_index = 0;

  // Position of the element with these indexes, or false when one is out of range.
  bool serial_of(const int64_t* idx, size_t count, uint64_t& serial) const;
};

class var_dictionary {
 public:
  var_dictionary() : mapping(std::make_shared<zr::var_mapping>()) {}

  // Declares an array; false (nothing changes) for an empty name, an empty list or a 0
  // dimension, and with `error` saying why for a duplicate name or more items than one run may
  // declare.
  bool add(const std::string& name, const std::vector<int>& dims, std::string& error);
  void fill_var_mapping(const var_specification& spec);
  const var_specification* find(const std::string& name) const;
  int find_index(const std::string& name) const;
  uint64_t business_var_count() const { return next_index; }

  std::vector<var_specification> specifications;
  std::shared_ptr<zr::var_mapping> mapping;

 private:
  uint64_t next_index = 0;
};

}  // namespace zr::enc
