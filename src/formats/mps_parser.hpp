#pragma once
// Free-form MPS (and QPS) reader and writer; fixed-column files that need their columns are read by column.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/lp_parser_base.hpp"
#include "formats/name_map.hpp"
#include "formats/quad_matrix_check.hpp"

namespace zr::ulmo {

enum class mps_data_section : uint8_t {
  none = 0, objname = 1, objsense = 2, rows = 3, columns = 4, rhs = 5, ranges = 6, bounds = 7, quadobj = 8,
  sos = 9, endata = 10
};

enum class mps_bound_type : uint8_t {
  unknown = 0, LO = 1, UP = 2, FX = 3, FR = 4, MI = 5, PL = 6, BV = 7, LI = 8, UI = 9, SC = 10, SI = 11
};

struct expr_unit {
  double value = 0;
  name_t name1;
  name_t name2;
};

struct column_item {
  zr::lp::var_type type;
  uint64_t column;
  uint64_t row;  // UINT64_MAX: the objective row
  name_t column_name;
  name_t row_name;
  zr::static_string_t<42> value;
};

class mps_parser : public lp_parser_base {
 public:
  struct data_set_filter {
    name_t first_name;
    name_t skipped_name;
    bool is_set = false;
    void clear() {
      first_name.clear();
      skipped_name.clear();
      is_set = false;
    }
  };

  mps_parser();
  ~mps_parser() override;

  bool parse_file_data(const std::string& file_name) override;
  bool save_data_to_file(const std::string& file_name) override;

  static mps_bound_type get_mps_bound_type(std::string_view text);
  static const char* get_bound_str(mps_bound_type t);

 protected:
  // Reads `file_data` (already loaded) into `storage`.
  bool parse_loaded_data();
  void reset_reader();

  bool get_word(std::string_view& word, std::string_view line, size_t& cursor);
  // True when every data line keeps to the fixed column layout and some record needs it
  // (a name with a blank inside, or a blank set name).
  bool detect_fixed_columns() const;
  bool use_data_set(data_set_filter& filter, std::string_view name, const char* section);
  bool add_row(std::string_view name, zr::lp::ineq_type type);
  uint64_t get_new_var(std::string_view name, bool integer_mode, bool& existed);
  bool add_new_cell(std::string_view row_name, std::string_view column_name, double value, bool integer_mode);
  void set_row_rhs_value(uint64_t row, double value);
  void set_objective_offset_from_rhs(std::string_view row_name, double value);
  void apply_row_range(uint64_t row, double value);
  bool add_bound_info(std::string_view type_word, std::string_view column_name, double value, bool given);
  bool add_quad_obj(const expr_unit& unit);
  void apply_default_integer_bounds();
  void check_var_bounds() const;
  bool is_ignored_row(std::string_view name) const;
  // One reader per section; `cur` is the read position after the record's first word.
  // `next_offset`: where the line after the header begins.
  void read_header_line(std::string_view line, bool& as_record, size_t next_offset);
  // Line feeds from `from` to the first occurrence of `word` (or the end); `distance` gets the bytes.
  size_t line_feeds_until(const char* word, size_t from, size_t& distance) const;
  void read_objsense_record(std::string_view word);
  void read_rows_record(std::string_view word, std::string_view line, size_t& cur);
  void read_columns_record(std::string_view column, std::string_view line, size_t& cur);
  void read_rhs_ranges_record(std::string_view set_name, std::string_view line, size_t& cur);
  void read_bounds_record(std::string_view type_word, std::string_view line, size_t& cur);
  void read_quadobj_record(std::string_view word, std::string_view line, size_t& cur);
  bool finish_reading(int64_t t0);
  // A comment line: "*" (the comment character) or "//" in the first column.
  bool is_comment_start(std::string_view line) const;
  // The row a QSECTION or QCMATRIX header names (the word after the keyword ending at `from`).
  enum class quad_row { objective, other };
  std::string_view quad_row_name(std::string_view line, size_t from) const;
  quad_row quad_row_of(std::string_view line, size_t from) const;
  static size_t count_words(std::string_view line, size_t from);
  // Marks the read as failed; the caller logs the reason as an error.
  void read_error() { failed = true; }
  // Warns, naming the line, when a word follows the last value of a record; the word is not read.
  void warn_extra_text(std::string_view line, size_t& cur, const char* section_name);
  // Marker record: returns true for a COLUMNS record whose second word starts with an apostrophe.
  // False for a marker record that is neither MARKER INTORG nor MARKER INTEND.
  bool apply_marker(std::string_view second, std::string_view third, bool& integer_mode, uint64_t& int_markers);

  name_index_map row_index_map;
  name_index_map column_index_map;
  std::vector<name_t> ignored_rows;
  std::unordered_map<uint64_t, double> row_ranges;
  data_set_filter rhs_filter;
  data_set_filter ranges_filter;
  data_set_filter bounds_filter;
  bool objective_offset_set = false;
  bool int_vars_as_binary = true;
  std::unordered_set<uint64_t> lower_bound_columns;
  std::unordered_set<uint64_t> bound_record_columns;
  uint64_t last_column = UINT64_MAX;
  std::string last_column_name;  // name of last_column as the file wrote it
  mps_data_section section = mps_data_section::none;
  uint64_t zero_value_count = 0;
  bool fixed_columns = false;  // the file's data fields are taken from their fixed columns, not split at blanks
  bool fixed_line = false;     // the line being read is such a data line
  mutable bool blank_names_warned = false;  // the renaming of names with blanks was logged for this file
  // Names of the fields of a fixed-layout line with inner blanks turned into '_' (the writers split at blanks).
  mutable char fixed_names[6][16] = {};
  std::string objective_name;  // copy of the storage's objective name, compared per record
  bool failed = false;         // some record could not be read as written
  bool endata_seen = false;    // the ENDATA header was read: the next record ends the read
  uint64_t cells_read = 0;
  uint64_t int_markers = 0;
  bool integer_mode = false;  // between the INTORG and INTEND markers
  bool objective_name_given = false;
  bool ranges_seen = false;
  size_t size_hint = 0;
  // Last column that gave a value to each row (index row count: the objective), to find repeated entries.
  std::vector<uint64_t> row_last_column;
  std::unordered_set<uint64_t> resumed_rows;  // rows the current column had before other columns split it
  bool quad_matrix_full = false;              // the quadratic section gives the whole matrix (QMATRIX)
  std::vector<quad_matrix_entry> full_quad_entries;  // its off-diagonal entries, checked for symmetry
};

}  // namespace zr::ulmo
