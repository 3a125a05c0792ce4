/*
 * Declares the reader and writer of this text format on top of lp_parser_base. Parsing first
 * gathers the counts a file declares and check_counters then compares them with the storage, so
 * that check has a meaning only after the lines have been processed.
 */
#pragma once
// The system's own line-oriented LP/MIP model text (extension "zrlp").
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/lp_parser_base.hpp"

namespace zr::ulmo {

// The numbers index the letter table in get_tag_symbol, so the two have to stay in step.
enum class tag_type : uint8_t { unknown = 0, param = 1, objective = 2, row = 3, column = 4, cell = 5 };

tag_type get_tag(char c);
char get_tag_symbol(tag_type t);

class zrlp_parser : public lp_parser_base {
 public:
  zrlp_parser();
  ~zrlp_parser() override;

  bool parse_file_data(const std::string& file_name) override;
  bool save_data_to_file(const std::string& file_name) override;

  void reset_counters();
  bool check_counters() const;
  bool get_key_and_value(std::string& key, std::string& value, std::string_view line, size_t& pos) const;
  bool parse_param(const std::string& key, const std::string& value);
  zr::static_string_t<194> build_bound_str(size_t column) const;

 private:
  void process_line(std::string_view line, uint64_t& items);
  // A number field; false (and a warning) for a malformed token.
  bool read_number(std::string_view field, double& value);

  uint64_t param_row_count = 0;
  uint64_t param_column_count = 0;
  uint64_t param_lhs_count = 0;
  uint64_t param_rhs_count = 0;
  uint64_t param_bound_count = 0;
  uint64_t param_objective_count = 0;
  uint64_t param_cell_count = 0;
  // Characters that end a value in a key=value pair; no value can contain one of them.
  std::string value_delimiters = " \t#";
};

}  // namespace zr::ulmo
