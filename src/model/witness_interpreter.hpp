/*
 * Declares a store that links a variable number to a name number, an index list and a value, and
 * that returns the values of one name as an array. Setting a mapping clears the tables-built flag;
 * a second flag records whether values were applied, and callers can query both. Names and name
 * numbers sit in two maps that mirror each other, so a change to one has to be made to the other.
 */
#pragma once
// Maps SAT witnesses and LP solutions back to named, indexed variables.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/mdn_array.hpp"
#include "core/var_mapping.hpp"
#include "core/zr_vector.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "model/witness_data.hpp"

namespace zr::wit {

class index_node {
 public:
  index_node() = default;
  index_node(const zr::zr_vector<int>& idx, int32_t name_num) : indexes(idx), name_number(name_num) {}
  // Name number 0 stands for no name, and a node without indexes counts as empty too: name_number
  // 3 with an empty list gives true. The value is not looked at.
  bool is_empty() const { return indexes.empty() || name_number == 0; }
  const char* to_string() const;

  zr::zr_vector<int> indexes;
  int32_t name_number = 0;
  // Starts at -1, which differs from both truth values 0 and 1.
  int8_t value = -1;
};

// "i, j, k" of an index list (cut at 194 characters).
const char* indexes_to_string(const zr::zr_vector<int>& indexes);

struct var_name_desc {
  std::vector<int32_t> variable_numbers;
  std::vector<int32_t> extents;
};

class witness_interpreter {
 public:
  // Swaps the pointer and clears tables_built, nothing else: the maps and values_applied keep what
  // the previous mapping left in them.
  void set_var_mapping(const std::shared_ptr<zr::var_mapping>& mapping) {
    var_mapping = mapping;
    tables_built = false;
  }
  std::shared_ptr<zr::var_mapping> get_var_mapping() const { return var_mapping; }
  void set_auxiliary_vars(const std::vector<std::string>& names) { auxiliary_names = names; }
  bool check_auxiliary_var_name(const std::string& name) const;
  bool build_mapping_tables(bool only_main_vars = true);
  bool parse_indexes(const std::string& full_name, std::string& base_name, zr::zr_vector<int>& indexes,
                     bool only_main_vars) const;
  int32_t add_to_name_map(const std::string& base_name);
  bool add_to_node_map(int32_t variable_number, const zr::zr_vector<int>& indexes, int32_t name_number,
                       const std::string& base_name);
  int32_t get_name_number(const std::string& base_name) const;
  const std::string& get_name(int32_t name_number) const;
  const index_node& get_node(int32_t variable_number) const;
  // The reference points into the node, so it must not outlive that node.
  const zr::zr_vector<int>& get_node_indexes(int32_t variable_number) const { return get_node(variable_number).indexes; }
  bool check_index_node_map() const;
  void clear_maps();
  void reset_data();

  bool apply_sat_witness(const std::shared_ptr<witness_data>& witness);
  bool apply_lp_solution(const std::shared_ptr<zr::lp::lp_storage>& storage,
                         const std::shared_ptr<zr::lp::lp_solution>& solution);
  std::shared_ptr<zr::math::mdn_array_t<signed char>> get_sat_var_values(const std::string& name) const;
  std::shared_ptr<zr::math::mdn_array_t<double>> get_lp_var_values(const std::string& name) const;

  bool is_tables_built() const { return tables_built; }
  bool is_values_applied() const { return values_applied; }
  const std::map<std::string, var_name_desc>& get_name_desc_map() const { return name_desc_map; }

 private:
  std::shared_ptr<zr::var_mapping> var_mapping;
  std::map<int32_t, std::string> name_map;
  // Reverse of name_map, so name look-ups do not scan.
  std::unordered_map<std::string, int32_t> name_numbers;
  // Rehashing keeps references to the nodes valid; erasing a node or clearing the map ends them.
  std::unordered_map<int32_t, index_node> index_node_map;
  std::map<std::string, var_name_desc> name_desc_map;
  std::vector<std::string> auxiliary_names;
  bool tables_built = false;
  bool values_applied = false;
  std::shared_ptr<zr::lp::lp_storage> lp_storage;
  std::shared_ptr<zr::lp::lp_solution> lp_solution;
};

}  // namespace zr::wit
