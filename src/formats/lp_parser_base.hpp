#pragma once
// Common base of the LP model file readers and writers: the whole file in memory,
// the parse position shown in reader messages, and the steps every reader or writer shares.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/static_string.hpp"
#include "core/word_scan.hpp"
#include "formats/name_map.hpp"
#include "model/lp_storage.hpp"

namespace zr {
// The text that holds the current line of every parser of one kind (all objects of the kind share
// it, so two readers of one kind do not parse at the same time).
template <class Kind>
inline std::string s_dummy_line;
}  // namespace zr

namespace zr::ulmo {

// A binary type record (BV, a name under Binary) makes the column 0/1 whatever came before it: a bound
// that is neither 0 nor 1 gives way to 0 (lower) or 1 (upper); a fixing at 0 or 1 stays. Kept, LO 2
// then BV was [2, 1], called infeasible, and UP 5e-10 then BV fixed the column at 0.
inline void make_binary(zr::lp::column_info& c) {
  c.set_binary();
  if (!zr::lp::is_near_zero(c.get_lower_var_bound()) && !zr::lp::is_near_one(c.get_lower_var_bound()))
    c.set_lower_var_bound(0);
  if (!zr::lp::is_near_zero(c.get_upper_var_bound()) && !zr::lp::is_near_one(c.get_upper_var_bound()))
    c.set_upper_var_bound(1);
}

using name_t = zr::static_string_t<250>;

class lp_parser_base {
 public:
  lp_parser_base() = default;
  virtual ~lp_parser_base();
  lp_parser_base(const lp_parser_base&) = delete;
  lp_parser_base& operator=(const lp_parser_base&) = delete;

  // Reads the named file into a new storage; true on success.
  virtual bool parse_file_data(const std::string& file_name) = 0;
  // Writes `storage` to the named file; an empty name lets basic_saving_to_file choose one.
  virtual bool save_data_to_file(const std::string& file_name) = 0;

  // Reads one real token from `pos` (rules shared by the MPS and MTX readers).
  // true: a number; false with err false: no token; false with err true: a bad token.
  bool parse_double(double& value, std::string_view line, size_t& pos, bool& err);
  // Reads one integer token (MTX counts and indexes); false with err false when no token.
  bool parse_integer(int64_t& value, std::string_view line, size_t& pos, bool& err);

  bool load_data(const std::string& file_name);
  bool final_check() const;
  bool check_for_empty_rows();
  bool basic_saving_to_file(std::string& file_name, const std::string& extension) const;

  // False, with an error logged, for a name longer than the storage keeps (cut names could merge).
  bool name_fits(std::string_view name) const { return name.size() <= c_name_limit || name_too_long(name); }

  // "{Line number <..>; pos in line <..>; ...}" of the current parse position.
  const char* position_text() const;

  std::shared_ptr<zr::lp::lp_storage> storage;

  std::string format_tag = "_";
  std::string file_data;
  char comment_char = '#';
  bool verbose_mode = false;
  bool show_load_info = false;
  bool parse_status = false;
  uint64_t line_offset = 0;
  uint64_t line_pos = 0;
  uint64_t line_number = 0;
  std::string* current_line = &zr::s_dummy_line<lp_parser_base>;  // never null; set by each kind's constructor
  bool line_feeds_only = false;   // file_data as loaded ends its lines by LF alone (no CR, no NUL)
  std::string error_text;

 protected:
  void reset_position();
  // Logs the error for a name over the limit; always false.
  bool name_too_long(std::string_view name) const;
  // Next line of file_data from `offset`: ends at LF, CR or NUL (any run of them ends one line).
  // Returns the offset after the line ends; `breaks` gets the line feeds passed.
  size_t next_line(size_t offset, std::string_view& line, uint64_t& breaks) const;
  // Next line from `offset` that holds more than blanks; keeps line_start, line_number,
  // current_line and pos_in_line (its first non-blank) up to date. False at the end of the data.
  bool next_content_line(size_t& offset, std::string_view& line);
};

int64_t now_microseconds();

// Services the parsers take from the framework.
namespace services {
bool linear_parser_verbose_mode();
bool show_file_load_info();
bool mps_int_vars_as_binary();
bool saving_statistics();
bool mpsc_out_mps_file_saving();
std::string log_file_name();
bool write_str_to_file(const std::string& file_name, const std::string& text);
// Opens the file through the file system and reads it whole into text (sized to the file);
// false when it cannot be opened or holds nothing. `got` is the number of bytes read.
bool read_whole_file(const std::string& file_name, std::string& text, size_t& got);
}  // namespace services

// Name from a file turned into a safe file-name part: no separators, no leading dot,
// no control characters.
std::string safe_file_part(std::string_view name);

inline constexpr double c_eps = 4.440892098500626e-16;  // 2^-51
inline constexpr double c_max_finite = 1.7976931348623157e308;
inline bool near_zero(double v) { return v + c_eps >= 0 && v - c_eps <= 0; }
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Position of the first non-blank at or after `pos` (line.size() when none). Runs of spaces, as
// fixed-layout files have between their fields, are passed eight at a time.
inline size_t skip_blanks(std::string_view line, size_t pos) {
  const char* d = line.data();
  const size_t n = line.size();
  pos = zr::pass_space_words(d, pos, n);
  while (pos < n && is_blank(d[pos])) ++pos;
  return pos;
}

// Position of the first blank at or after `pos` (line.size() when none). Words are passed eight
// bytes at a time up to the first byte below '!' (blanks are among those).
inline size_t word_end(std::string_view line, size_t pos) {
  const char* d = line.data();
  const size_t n = line.size();
  pos = zr::pass_printable_words(d, pos, n);
  while (pos < n && !is_blank(d[pos])) ++pos;
  return pos;
}

}  // namespace zr::ulmo
