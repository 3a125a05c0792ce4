#pragma once
// CPLEX LP text reader and writer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/cells.hpp"
#include "lp/formats/lp_parser_base.hpp"
#include "lp/formats/name_map.hpp"

namespace zr::ulmo {

enum class lp_data_section : uint8_t {
  none = 0, objective = 1, subject_to = 2, bounds = 3, integers = 4, generals = 5, binaries = 6,
  semi_continuous = 7, semi_integer = 8, sos = 9, end = 10
};

inline constexpr const char* c_sense_max2 = "maximize";
inline constexpr const char* c_sense_min2 = "minimize";

// One item of a parsed expression: a constant (first_var empty, second_var "_obj_c0"),
// a variable, a squared variable or a product.
struct lp_expr_unit {
  double coef = 0;
  name_t first_var;
  name_t second_var;
};

class ibm_lp_parser : public lp_parser_base {
 public:
  ibm_lp_parser();
  ~ibm_lp_parser() override;

  bool parse_file_data(const std::string& file_name) override;
  bool save_data_to_file(const std::string& file_name) override;

  const char* get_section_name(lp_data_section section) const;
  static zr::lp::ineq_type get_inequality_sign_type(std::string_view sign);
  static const char* get_inequality_str(zr::lp::ineq_type t);

 private:
  enum class item_target : uint8_t { objective, quad_objective, row };

  bool get_word(std::string_view& word, std::string_view line, size_t& pos) const;
  void set_new_data_section(std::string_view keyword, lp_data_section section);
  bool parse_row(std::string_view line, size_t& pos);
  bool complete_row(std::string_view line, size_t pos, zr::lp::ineq_type sign);
  void flush_row_cells(uint64_t row);
  bool parse_full_expression(std::string& text, std::string_view name, bool is_objective);
  bool parsing_expression(std::string_view text, item_target target, std::string_view row_name, double factor);
  bool handle_item(item_target target, std::string_view row_name, lp_expr_unit& item, double factor);
  bool add_new_objective_item(const lp_expr_unit& item);
  bool add_new_quad_objective_item(const lp_expr_unit& item);
  bool add_new_cell(std::string_view row_name, const lp_expr_unit& item);
  uint64_t get_new_var(std::string_view name, bool& existed);
  void check_var_name(std::string_view name);
  bool parse_bound(std::string_view line, size_t& pos);
  bool set_bound(zr::lp::ineq_type sign, std::string_view left, std::string_view right);
  bool add_bound_info(zr::lp::ineq_type kind, std::string_view name, double value);
  static bool string_to_value(std::string_view text, double& value);
  void parse_var_type(lp_data_section section, std::string_view line, size_t& pos);

  lp_data_section current_section = lp_data_section::none;
  std::string pending_text;
  std::string pending_row_name;
  zr::lp::ineq_type pending_row_sign = zr::lp::ineq_type::unknown;
  name_index_map row_index_map;
  name_index_map column_index_map;
  std::vector<zr::math::sparse_cell_t<double>> row_cells;  // sorted by column, one entry per column
  std::string objective_text_;
  uint64_t current_row_ = UINT64_MAX;  // row being completed, so its items need no name lookup  // the objective text while it is parsed (shown as the line in messages)
};

}  // namespace zr::ulmo
