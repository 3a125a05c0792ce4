#pragma once
// Parse context of SAT-type input for one algorithm object, and the universal DIMACS CNF/WCNF reader.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/cnf_storage.hpp"
#include "model/input_data.hpp"

namespace zr::sat {

class cnf_parser : public zr::input_data {
 public:
  bool load_cnf_data();
  std::shared_ptr<cnf_storage> create_cnf_storage();
  std::shared_ptr<wcnf_storage> create_wcnf_storage();
  bool check_input_data_format(input_sat_format format, const std::string& solver_name) const;
  bool final_check() const;
  bool parse_cnf_data();
  bool load_slt_data();

  // Token readers over one line; pos is a position in the line.
  bool parse_separated_integers(std::string_view line, size_t pos);
  bool parse_separated_integers_soft(zr::zr_vector<int>& literals, std::string_view line, size_t pos);
  bool parse_prefatory_integers(std::string_view line, size_t pos);
  bool parse_double(double& value, std::string_view line, size_t& pos, bool& bad);

  std::shared_ptr<cnf_storage> get_storage() const { return storage; }

  bool finished = false;
  size_t line_start_pos = 0;
  size_t pos_in_line = 0;
  size_t line_number = 0;
  std::string line_data;
  std::string err_desc;
  bool wcnf_mode = false;
  int weight_scale_level = 0;
  // Off: fractional weights stay as read (a reader of the weights that scales them exactly itself).
  bool scale_fractional_weights = true;
  uint8_t strictness = 2;
  std::shared_ptr<cnf_storage> storage;
  // When set, looked at every 4,096th line: true ends the reading there (cut_short), the storage
  // half-filled and no error logged; the caller's run has run out of time.
  std::function<bool()> stop_reading;
  bool cut_short = false;

 private:
  // "{Line number <..>; pos in line <..>; ...}" for the current line and position.
  std::string position_info(std::string_view line) const;
  void set_int_error(size_t token_start);
  // Clause literals end with a 0; a clause left open continues on the next line.
  bool clause_open_ = false;
  bool soft_zero_seen_ = false;  // the last weighted line held a 0
};

}  // namespace zr::sat
