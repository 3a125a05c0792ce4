#pragma once
// Input file names and raw texts of a SAT-type run, and the parameter region read from a PCS file.
#include <cstdint>
#include <memory>
#include <string>

#include "core/zr_vector.hpp"

namespace zr {

struct region_unit {
  uint32_t param_id = 0;
  int64_t default_value = 0;
  zr::zr_vector<int64_t> values;
};

struct region_data {
  zr::zr_vector<region_unit> units;
};

class input_data {
 public:
  input_data() : region(std::make_shared<region_data>()) {}

  bool read_cnf_data_from_file();
  bool read_solution_from_file();
  bool read_region_from_file(const std::string& path);
  bool parse_pcs_data(const std::string& prefix);
  bool parse_solution_data(size_t var_count, zr::zr_vector<signed char>& values) const;

  std::string cnf_file_name;
  std::string solution_file_name;
  std::string pcs_file_name;
  std::string cnf_data;
  std::string solution_data;
  std::string pcs_data;
  std::shared_ptr<region_data> region;
};

}  // namespace zr
