#pragma once
// Result record of a SAT-type run: status, assignment and where it is printed.
#include <cstdint>
#include <functional>
#include <string>

#include "core/zr_vector.hpp"
#include "framework/result_status.hpp"

namespace zr::wit {

class witness_data {
 public:
  using printer_type = std::function<void(const char*)>;

  void reset_data() { *this = witness_data(); }
  bool get_log_output() const { return log_output; }
  void set_log_output(bool b) { log_output = b; }
  bool get_file_output() const { return file_output; }
  void set_file_output(bool b) { file_output = b; }
  bool get_binary_format() const { return binary_format; }
  void set_binary_format(bool b) { binary_format = b; }
  zr::result_status get_res_status() const { return status; }
  void set_res_status(zr::result_status s) { status = s; }
  uint64_t get_variable_count() const { return variable_count; }
  int64_t get_optimum_value() const { return optimum_value; }
  const zr::zr_vector<int>& get_witness() const { return literals; }
  const std::string& get_input_file_name() const { return input_file_name; }
  const std::string& get_algorithm_name() const { return algorithm_name; }
  bool is_empty() const { return variable_count == 0 || literals.empty(); }
  void add_witness_item(int v) { literals.push_back(v); }
  bool check_witness() const;
  bool witness_to_string(std::string& text, const printer_type& printer, const char* prefix, bool line_breaks) const;
  // True when a witness file was opened; short writes are only logged.
  bool print(const printer_type& printer) const;

  // The optimum as decimal text: optimum_value with optimum_decimals digits after the point.
  std::string optimum_text() const { return decimal_text(optimum_value, optimum_decimals); }
  // `value` times 10^-decimals, written without trailing zeros after the point.
  static std::string decimal_text(int64_t value, int decimals);

  // Written directly by the front ends.
  uint64_t variable_count = 0;
  int64_t optimum_value = -1;
  // Digits of optimum_value after the decimal point: a MaxSAT optimum of fractional weights.
  int optimum_decimals = 0;
  zr::zr_vector<int> literals;
  std::string input_file_name;
  std::string algorithm_name;

 private:
  bool log_output = false;
  bool file_output = false;
  bool binary_format = false;
  zr::result_status status = zr::result_status::unknown;
};

}  // namespace zr::wit
