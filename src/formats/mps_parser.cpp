#include "formats/mps_parser.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "core/math/value_text.hpp"
#include "formats/detail/storage_ops.hpp"

namespace zr::ulmo {

namespace {

constexpr double c_inf = std::numeric_limits<double>::infinity();

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string upper_word(std::string_view w) {
  std::string s(w);
  for (char& c : s) c = upper(c);
  return s;
}

// Removes the outer characters of a marker word: {(["' in front, '")]} behind.
std::string_view crop_braces(std::string_view w) {
  while (!w.empty() && std::string_view("{([\"'").find(w.front()) != std::string_view::npos) w.remove_prefix(1);
  while (!w.empty() && std::string_view("'\")]}").find(w.back()) != std::string_view::npos) w.remove_suffix(1);
  return w;
}

}  // namespace

mps_parser::mps_parser() {
  current_line = &zr::s_dummy_line<mps_parser>;
  format_tag = "MPS";
  comment_char = '*';
}

mps_parser::~mps_parser() = default;

mps_bound_type mps_parser::get_mps_bound_type(std::string_view text) {
  static const char* const words[] = {"LO", "UP", "FX", "FR", "MI", "PL", "BV", "LI", "UI", "SC", "SI"};
  for (int i = 0; i < 11; ++i)
    if (iequals(text, words[i])) return static_cast<mps_bound_type>(i + 1);
  return mps_bound_type::unknown;
}

const char* mps_parser::get_bound_str(mps_bound_type t) {
  static const char* const words[] = {"", "LO", "UP", "FX", "FR", "MI", "PL", "BV", "LI", "UI", "SC", "SI"};
  auto v = static_cast<uint32_t>(t);
  return v <= 11 ? words[v] : "";
}

namespace {
// Fixed layout fields (0-based [begin, end)): type, name, name, value, name, value.
constexpr size_t c_field_begin[6] = {1, 4, 14, 24, 39, 49};
constexpr size_t c_field_end[6] = {3, 12, 22, 36, 47, 61};

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view fixed_field(std::string_view line, size_t k) {
  if (c_field_begin[k] >= line.size()) return {};
  return trim_blanks(line.substr(c_field_begin[k], c_field_end[k] - c_field_begin[k]));
}
}  // namespace

bool mps_parser::detect_fixed_columns() const {
  bool needed = false;
  mps_data_section sec = mps_data_section::none;
  size_t offset = 0;
  while (offset < file_data.size()) {
    std::string_view line;
    uint64_t breaks = 0;
    offset = next_line(offset, line, breaks);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    const size_t p = skip_blanks(line, 0);
    if (p >= line.size()) continue;
    if (p == 0 && is_comment_start(line)) continue;
    if (p == 0) {
      size_t we = 0;
      while (we < line.size() && !is_blank(line[we])) ++we;
      const std::string key = upper_word(line.substr(0, we));
      if (key == "RHS") sec = mps_data_section::rhs;
      else if (key == "RANGES") sec = mps_data_section::ranges;
      else if (key == "BOUNDS") sec = mps_data_section::bounds;
      else if (key == "OBJSENSE" || key == "OBJNAME") sec = mps_data_section::objsense;
      else sec = mps_data_section::none;
      continue;
    }
    // The sense or objective name is one word wherever it stands ("  MAX" in columns 3-5 is a fixed
    // file's too): no fields to look at.
    if (sec == mps_data_section::objsense) continue;
    if (line.size() > c_field_end[5]) return false;
    // No tab anywhere, and only spaces between the fields (the line ends within the last one).
    if (line.find('\t') != std::string_view::npos) return false;
    size_t gap = 0;
    for (size_t k = 0; k < 6 && gap < line.size(); ++k) {
      const size_t end = std::min(c_field_begin[k], line.size());
      for (size_t i = gap; i < end; ++i)
        if (line[i] != ' ') return false;
      gap = c_field_end[k];
    }
    for (size_t f : {size_t{1}, size_t{2}, size_t{4}})
      if (fixed_field(line, f).find(' ') != std::string_view::npos) needed = true;
    if (sec != mps_data_section::none && fixed_field(line, 1).empty() && !fixed_field(line, 2).empty())
      needed = true;
  }
  return needed;
}

bool mps_parser::is_comment_start(std::string_view line) const {
  return !line.empty() && (line[0] == comment_char || (line[0] == '/' && line.size() > 1 && line[1] == '/'));
}

bool mps_parser::get_word(std::string_view& word, std::string_view line, size_t& cursor) {
  word = {};
  if (fixed_line) {
    // The next field that starts at or after the cursor; an empty field before a filled one is an empty word.
    for (size_t k = 0; k < 6; ++k) {
      if (c_field_begin[k] < cursor) continue;
      for (size_t m = k; m < 6; ++m) {
        if (fixed_field(line, m).empty()) continue;
        word = fixed_field(line, k);
        if (word.find(' ') != std::string_view::npos) {
          char* buf = fixed_names[k];
          for (size_t i = 0; i < word.size(); ++i) buf[i] = word[i] == ' ' ? '_' : word[i];
          const std::string_view as_read(buf, word.size());
          // Said once per file: the names the model hands back differ from the file's.
          if (!blank_names_warned) {
            blank_names_warned = true;
            ZR_FORMAT_LOG(warning,
                          "Fixed-layout %s file: a blank in a name is read as '_' (<%s> is <%s>). \t__ Info: %s",
                          format_tag, std::string(word), std::string(as_read), position_text());
          }
          word = as_read;
        }
        cursor = std::min(line.size(), c_field_end[k]);
        return true;
      }
      break;
    }
    cursor = line.size();
    return false;
  }
  const size_t b = skip_blanks(line, cursor);
  if (b >= line.size()) {
    cursor = line.size();
    return false;
  }
  const size_t e = word_end(line, b);
  cursor = e;
  word = line.substr(b, e - b);
  if (!name_fits(word)) failed = true;
  word = cut_name(word);
  return true;
}

bool mps_parser::use_data_set(data_set_filter& filter, std::string_view name, const char* section_name) {
  name = cut_name(name);
  if (!filter.is_set) {
    filter.first_name.setn(name.data(), static_cast<uint32_t>(name.size()));
    filter.is_set = true;
    return true;
  }
  if (name == std::string_view(filter.first_name.c_str(), filter.first_name.size())) return true;
  if (name != std::string_view(filter.skipped_name.c_str(), filter.skipped_name.size())) {
    filter.skipped_name.setn(name.data(), static_cast<uint32_t>(name.size()));
    ZR_FORMAT_LOG(warning,
           "%s file has more than one <%s> vector. Only the first vector <%s> is used, vector <%s> is skipped. "
           "\t__ Info: %s",
           format_tag, section_name, filter.first_name, filter.skipped_name, position_text());
  }
  return false;
}

bool mps_parser::is_ignored_row(std::string_view name) const {
  for (const auto& n : ignored_rows)
    if (name == std::string_view(n.c_str(), n.size())) return true;
  return false;
}

bool mps_parser::add_row(std::string_view name, zr::lp::ineq_type type) {
  name = cut_name(name);
  if (const uint64_t* idx = find_name(row_index_map, name)) {
    read_error();
    std::string n(name);
    ZR_FORMAT_LOG(warning, "Equation (row) name <%s> (index = %zd) is duplicated in %s file! \t__ Info: %s", n, *idx,
           format_tag, position_text());
    return false;
  }
  if (is_ignored_row(name)) {
    std::string n(name);
    ZR_FORMAT_LOG(warning, "Equation (row) name <%s> is duplicated in set of <ignored row names> in %s file! \t__ Info: %s",
                  n, format_tag, position_text());
    // A free row named twice bounds nothing either way; a constraint named like a free row would take
    // the free row's values as its own.
    if (type == zr::lp::ineq_type::objective) return true;
    read_error();
    return false;
  }
  if (type != zr::lp::ineq_type::objective && name == objective_name) {
    read_error();
    std::string n(name);
    ZR_FORMAT_LOG(warning, "Equation (row) name <%s> is duplicated in %s file! \t__ Info: %s", n, format_tag, position_text());
    return false;
  }
  if (type == zr::lp::ineq_type::objective) {
    name_t n;
    n.setn(name.data(), static_cast<uint32_t>(name.size()));
    ignored_rows.push_back(n);
    return true;
  }
  uint64_t index = detail::append_row(*storage, name, type);
  storage->set_row_rhs(index, 0.0);
  row_index_map.try_emplace(name, index);
  return true;
}

uint64_t mps_parser::get_new_var(std::string_view name, bool integer_mode, bool& existed) {
  name = cut_name(name);
  uint64_t index;
  // Records of one column come together: its name repeats line after line.
  if (last_column != UINT64_MAX && name == last_column_name) {
    existed = true;
    index = last_column;
  } else if (const uint64_t* idx = find_name(column_index_map, name)) {
    existed = true;
    index = *idx;
    if (index != last_column) {
      resumed_rows.clear();
      for (const auto& c : storage->get_cells())
        if (c.col == index) resumed_rows.insert(c.row);
      if (index < storage->get_objective_count() && storage->get_objective_coef(index) != 0.0)
        resumed_rows.insert(storage->get_row_count());
      std::string n(name);
      ZR_FORMAT_LOG(warning,
             "Column <%s> (index = %zd) of %s file is repeated: records of one column must not be split by other "
             "columns. \t__ Info: %s",
             n, index, format_tag, position_text());
    }
  } else {
    existed = false;
    resumed_rows.clear();
    name_t n;
    n.setn(name.data(), static_cast<uint32_t>(name.size()));
    index = storage->add_var(n);
    column_index_map.try_emplace(name, index);
  }
  if (last_column != index) last_column_name.assign(name);
  last_column = index;
  if (!integer_mode || storage->get_col_info(index).get_var_type() == zr::lp::var_type::integer) return index;
  if (existed) {
    std::string n(name);
    ZR_FORMAT_LOG(warning,
           "Column <%s> of %s file has records outside and inside the <%s> pair: column is integer. \t__ Info: %s", n,
           format_tag, "MARKER", position_text());
  }
  storage->set_var_as_integer(index);
  return index;
}

bool mps_parser::add_new_cell(std::string_view row_name, std::string_view column_name, double value,
                              bool integer_mode) {
  bool existed = false;
  const uint64_t col = get_new_var(column_name, integer_mode, existed);
  row_name = cut_name(row_name);
  if (!std::isfinite(value)) {
    read_error();
    std::string r(row_name), c(column_name);
    ZR_FORMAT_LOG(error, "Coefficient (%s, %s) of %s file is not finite. \t__ Info: %s", r, c, format_tag, position_text());
    return false;
  }
  const bool objective = !objective_name.empty() && row_name == objective_name;
  const uint64_t* row = objective ? nullptr : find_name(row_index_map, row_name);
  if (!objective && row == nullptr) {
    if (is_ignored_row(row_name)) return true;  // taken: a free row's values are dropped
    read_error();
    std::string r(row_name);
    ZR_FORMAT_LOG(error, "There is no row (equation) with this name <%s> in %s file! \t__ Info: %s", r, format_tag,
                  position_text());
    return false;
  }
  // One value per (column, row): a second one would silently replace or add to the first.
  const uint64_t slot = objective ? storage->get_row_count() : *row;
  if (row_last_column.size() <= slot) row_last_column.resize(storage->get_row_count() + 1, UINT64_MAX);
  if (row_last_column[slot] == col || (!resumed_rows.empty() && resumed_rows.count(slot) != 0)) {
    read_error();
    std::string r(row_name), c(column_name);
    ZR_FORMAT_LOG(error, "Column <%s> has more than one value for row <%s> in %s file! \t__ Info: %s", c, r, format_tag,
           position_text());
    return false;
  }
  row_last_column[slot] = col;
  if (near_zero(value)) {
    ++zero_value_count;
    if (verbose_mode) {
      std::string r(row_name), c(column_name);
      ZR_FORMAT_LOG(warning,
                    "Value of cell with {row name <%s>; column name <%s> } in %s file is zero! (Total zero cells = %zd) "
                    "\t__ Info: %s",
                    r, c, format_tag, zero_value_count, position_text());
    }
    return false;
  }
  if (objective) {
    storage->update_objective_size(col + 1);
    storage->add_objective_item(col, value);
    return true;
  }
  return storage->add_cell(*row, col, value);
}

void mps_parser::set_row_rhs_value(uint64_t row, double value) {
  const auto& ri = storage->get_row_info(row);
  double cur = ri.get_ineq_type() == zr::lp::ineq_type::greater_equal ? ri.get_left_border() : ri.get_right_border();
  // a second value replaces the first, as the warning says
  if (std::isfinite(cur) && cur != 0) {
    ZR_FORMAT_LOG(warning,
           "Row <%s> (index = %zd) has more than one %s record in %s file. Value <%s> is replaced by <%s>. \t__ Info: "
           "%s",
           ri.get_name(), row, "RHS", format_tag, math::value_to_string(cur, "%g"), math::value_to_string(value, "%g"), position_text());
  }
  storage->set_row_rhs(row, value);
  auto it = row_ranges.find(row);
  if (it != row_ranges.end()) storage->set_row_range(row, it->second);
}

void mps_parser::set_objective_offset_from_rhs(std::string_view row_name, double value) {
  double offset = -value;
  if (objective_offset_set) {
    std::string r(row_name);
    ZR_FORMAT_LOG(warning,
           "%s file has more than one <%s> record for the objective row <%s>. Constant <%s> is replaced by <%s>. \t__ "
           "Info: %s",
           format_tag, "RHS", r, math::value_to_string(storage->get_objective_offset(), "%g"), math::value_to_string(offset, "%g"), position_text());
  }
  storage->set_objective_offset(offset);
  objective_offset_set = true;
  if (show_load_info)
    ZR_FORMAT_LOG(info, "  %4s file tag : <%s>; objective offset = <%s>", format_tag, "RHS", math::value_to_string(offset, "%g"));
}

void mps_parser::apply_row_range(uint64_t row, double value) {
  auto it = row_ranges.find(row);
  if (it != row_ranges.end()) {
    ZR_FORMAT_LOG(warning,
           "Row <%s> (index = %zd) has a duplicated %s record in %s file. First value <%s> is used, value <%s> is "
           "skipped. \t__ Info: %s",
           storage->get_row_info(row).get_name(), row, "RANGES", format_tag, math::value_to_string(it->second, "%g"), math::value_to_string(value, "%g"),
           position_text());
    return;
  }
  row_ranges.emplace(row, value);
  storage->set_row_range(row, value);
}

bool mps_parser::add_bound_info(std::string_view type_word, std::string_view column_name, double value, bool given) {
  const uint64_t* idx = find_name(column_index_map, cut_name(column_name));
  if (idx == nullptr) {
    std::string c(column_name);
    ZR_FORMAT_LOG(error, "Column <%s> of section <%s> is not declared in section <%s> of %s file! \t__ Info: %s", c,
           "BOUNDS", "COLUMNS", format_tag, position_text());
    return false;
  }
  uint64_t col = *idx;
  mps_bound_type t = get_mps_bound_type(type_word);
  if (t == mps_bound_type::unknown) {
    std::string w(type_word), c(column_name);
    ZR_FORMAT_LOG(warning, "Unknown bound type <%s> for variable <%s> in %s file! \t__ Info: %s", w, c, format_tag,
           position_text());
    return false;
  }
  bool needs = !(t == mps_bound_type::FR || t == mps_bound_type::MI || t == mps_bound_type::PL ||
                 t == mps_bound_type::BV);
  if (!given && needs) {
    std::string w(type_word), c(column_name);
    ZR_FORMAT_LOG(warning, "Bound type <%s> for variable <%s> requires a value in %s file! \t__ Info: %s", w, c, format_tag,
           position_text());
    return false;
  }
  if (given && needs && std::isnan(value)) {
    std::string c(column_name);
    ZR_FORMAT_LOG(error, "Bound of variable <%s> is not a number in %s file! \t__ Info: %s", c, format_tag, position_text());
    return false;
  }
  if (value >= 1e20) value = c_inf;
  if (value <= -1e20) value = -c_inf;
  switch (t) {
    case mps_bound_type::LO:
    case mps_bound_type::FX:
    case mps_bound_type::FR:
    case mps_bound_type::MI:
    case mps_bound_type::BV:
    case mps_bound_type::LI:
      lower_bound_columns.insert(col);
      break;
    default:
      break;
  }
  bound_record_columns.insert(col);
  zr::lp::column_info& ci = storage->col_info(col);
  // SC on an integer column keeps the integrality too: the column is semi-integer, as the LP format's
  // Semi-Integer section gives it; made continuous, it would be answered at a fractional value.
  const bool integral = ci.is_integer();
  switch (t) {
    case mps_bound_type::LO: ci.set_lower_var_bound(value); break;
    case mps_bound_type::UP:
      ci.set_upper_var_bound(value);
      if (value < 0 && lower_bound_columns.count(col) == 0) {
        ci.set_lower_var_bound(-c_inf);
        std::string c(column_name);
        ZR_FORMAT_LOG(warning,
               "Negative upper bound <%s> of variable <%s> has no lower bound in %s file: lower bound is set to -inf. "
               "\t__ Info: %s",
               math::value_to_string(value, "%g"), c, format_tag, position_text());
      }
      break;
    case mps_bound_type::FX: ci.set_var_bound(value, value); break;
    case mps_bound_type::FR: ci.set_var_bound(-c_inf, c_inf); break;
    case mps_bound_type::MI: ci.set_lower_var_bound(-c_inf); break;
    case mps_bound_type::PL: ci.set_upper_var_bound(c_inf); break;
    // Records after it narrow the 0/1 column.
    case mps_bound_type::BV: make_binary(ci); break;
    case mps_bound_type::LI: ci.set_integer(); ci.set_lower_var_bound(value); break;
    case mps_bound_type::UI: ci.set_integer(); ci.set_upper_var_bound(value); break;
    case mps_bound_type::SC:
      if (integral) ci.set_semi_int(); else ci.set_semi();
      ci.set_upper_var_bound(value);
      break;
    case mps_bound_type::SI: ci.set_semi_int(); ci.set_upper_var_bound(value); break;
    default: break;
  }
  return true;
}

bool mps_parser::add_quad_obj(const expr_unit& unit) {
  const uint64_t* i = find_name(column_index_map, std::string_view(unit.name1.c_str(), unit.name1.size()));
  const uint64_t* j = find_name(column_index_map, std::string_view(unit.name2.c_str(), unit.name2.size()));
  if (i == nullptr || j == nullptr) {
    ZR_FORMAT_LOG(warning,
           "Variable <%s> of section <%s> is not declared in section <%s> of %s file: record is skipped. \t__ Info: %s",
           i == nullptr ? unit.name1 : unit.name2, "QUADOBJ", "COLUMNS", format_tag, position_text());
    return false;
  }
  if (!std::isfinite(unit.value)) {
    ZR_FORMAT_LOG(error, "Quadratic objective coefficient of <%s> and <%s> is not finite in %s file! \t__ Info: %s",
           unit.name1, unit.name2, format_tag, position_text());
    return false;
  }
  if (near_zero(unit.value)) {
    ++zero_value_count;
    if (verbose_mode)
      ZR_FORMAT_LOG(warning,
                    "Coefficient of quadric function {var1 name <%s>; var2 name <%s> } in %s file is zero! (Total zero "
                    "cells = %zd) \t__ Info: %s",
                    unit.name1, unit.name2, format_tag, zero_value_count, position_text());
    return false;
  }
  if (quad_matrix_full && *i != *j) full_quad_entries.push_back({*i, *j, unit.value});
  double v = *i == *j ? unit.value / 2 : unit.value;
  return storage->set_objective_quad_item(*i, *j, v);
}

void mps_parser::apply_default_integer_bounds() {
  if (!int_vars_as_binary || storage->get_col_count() == 0) return;
  size_t count = 0;
  for (uint64_t j = 0; j < storage->get_col_count(); ++j) {
    if (storage->get_col_info(j).get_var_type() == zr::lp::var_type::integer && bound_record_columns.count(j) == 0) {
      storage->col_info(j).set_var_bound(0, 1);
      ++count;
    }
  }
  if (show_load_info && count != 0)
    ZR_FORMAT_LOG(info, "%3s file parser : integer columns without a <BOUNDS> record = %zd : bounds [0, 1] are used",
           format_tag, count);
}

void mps_parser::check_var_bounds() const {
  size_t count = 0;
  for (uint64_t j = 0; j < storage->get_col_count(); ++j) {
    const auto& c = storage->get_col_info(j);
    if (!(c.get_upper_var_bound() >= c.get_lower_var_bound())) {
      if (++count <= 10)
        ZR_FORMAT_LOG(warning, "%s format: variable <%s> has an empty box [%s, %s]", format_tag, c.get_name(),
               math::value_to_string(c.get_lower_var_bound(), "%g"), math::value_to_string(c.get_upper_var_bound(), "%g"));
    }
  }
  if (count > 10)
    ZR_FORMAT_LOG(warning, "%s format: variables with an empty box = %zd (only the first %zd are shown)", format_tag, count,
           size_t{10});
}

void mps_parser::reset_reader() {
  reset_position();
  int_vars_as_binary = services::mps_int_vars_as_binary();
  section = mps_data_section::none;
  row_index_map.clear();
  column_index_map.clear();
  ignored_rows.clear();
  row_ranges.clear();
  rhs_filter.clear();
  ranges_filter.clear();
  bounds_filter.clear();
  objective_offset_set = false;
  lower_bound_columns.clear();
  bound_record_columns.clear();
  last_column = UINT64_MAX;
  last_column_name.clear();
  zero_value_count = 0;
  objective_name.clear();
  storage->set_maximization(false);
  fixed_columns = false;
  fixed_line = false;
  blank_names_warned = false;
  failed = false;
  endata_seen = false;
  cells_read = int_markers = 0;
  integer_mode = objective_name_given = ranges_seen = false;
  row_last_column.clear();
  resumed_rows.clear();
  quad_matrix_full = false;
  full_quad_entries.clear();
}

bool mps_parser::parse_file_data(const std::string& file_name) {
  if (!load_data(file_name)) return false;
  return parse_loaded_data();
}

bool mps_parser::apply_marker(std::string_view second, std::string_view third, bool& integer_mode,
                              uint64_t& int_markers) {
  // A marker record that is neither of the two is no integer block edge: skipped, the columns after
  // it would change their type unseen (" MARKER 'INTEND'" left them integer).
  if (upper_word(crop_braces(second)) != "MARKER") return false;
  std::string w = upper_word(crop_braces(third));
  if (w != "INTORG" && w != "INTEND") return false;
  if (w == "INTORG") {
    integer_mode = true;
    if (verbose_mode) {
      ++int_markers;
      ZR_FORMAT_LOG(info, "%s file: marker '%s' in line %d   (Total <INT-start> markers = %zd)", format_tag, "INTORG",
             static_cast<int>(line_number), int_markers);
    }
  } else {
    integer_mode = false;
  }
  return true;
}

size_t mps_parser::line_feeds_until(const char* word, size_t from, size_t& distance) const {
  size_t stop = from < file_data.size() ? file_data.find(word, from) : std::string::npos;
  if (stop == std::string::npos) stop = file_data.size();
  from = std::min(from, stop);
  distance = stop - from;
  size_t n = 0;
  for (const char* p = file_data.data() + from, *const e = file_data.data() + stop;
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p)))) != nullptr; ++p)
    ++n;
  return n;
}

void mps_parser::read_header_line(std::string_view line, bool& as_record, size_t next_offset) {
  as_record = false;
  size_t we = 0;
  while (we < line.size() && !is_blank(line[we])) ++we;
  const std::string key = upper_word(line.substr(0, we));
  // A section word takes no value: what follows it is not read, and dropped without a word it would
  // change the model unseen ("rhs r1 -2" written without its leading blank loses the side).
  if (key == "ROWS" || key == "COLUMNS" || key == "RHS" || key == "RANGES" || key == "BOUNDS" || key == "QUADOBJ" ||
      key == "QMATRIX" || key == "ENDATA") {
    size_t b = we;
    while (b < line.size() && (is_blank(line[b]) || line[b] == '\r')) ++b;
    if (b < line.size()) {
      size_t e = b;
      while (e < line.size() && !is_blank(line[e])) ++e;
      std::string extra(line.substr(b, e - b));
      line_pos = b;
      ZR_FORMAT_LOG(warning, "Text <%s> after the section word <%s> in %s file is ignored. \t__ Info: %s", extra, key,
                    format_tag, position_text());
    }
  }
  if (show_load_info) ZR_FORMAT_LOG(info, "  %4s file tag : <%s> in line %d", format_tag, key, static_cast<int>(line_number));
  if (key == "NAME") {
    size_t b = 4;
    while (b < line.size() && is_blank(line[b])) ++b;
    size_t e = line.size();
    while (e > b && (is_blank(line[e - 1]) || line[e - 1] == '\n' || line[e - 1] == '\r')) --e;
    if (e > b) {
      std::string name(line.substr(b, e - b));
      storage->set_model_name(name);
      if (show_load_info) ZR_FORMAT_LOG(info, "  %4s file tag : <%s>; value = <%s>", format_tag, "NAME", name);
    }
  } else if (key == "OBJNAME" || key == "OBJSENSE") {
    section = key == "OBJNAME" ? mps_data_section::objname : mps_data_section::objsense;
    // A value on the header line is read as a record; blanks alone give "First word not found!" (the
    // value then comes on the next line).
    if (we < line.size() && is_blank(line[we])) {
      line_pos = we;
      as_record = true;
    }
  } else if (key == "ROWS") {
    section = mps_data_section::rows;
    // Pre-sizing from the line feeds up to the next section word (an estimate: the word may stand in a name).
    size_t distance = 0;
    const size_t n = line_feeds_until("COLUMNS", next_offset, distance);
    row_index_map.reserve(std::min(n, size_hint));
    if (show_load_info)
      ZR_FORMAT_LOG(info, "     LP storage : reserve memory for row infos; rows = %zd (%zd)", n, distance / 16);
  } else if (key == "COLUMNS") {
    section = mps_data_section::columns;
    size_t distance = 0;
    const size_t n = line_feeds_until("RHS", next_offset, distance);
    const size_t v = n / 8;
    column_index_map.reserve(std::min(v, size_hint));
    if (show_load_info)
      ZR_FORMAT_LOG(info, "     LP storage : reserve memory for cells; cells = %zd (%zd); vars = %zd", n, distance / 50, v);
  } else if (key == "RHS") {
    if (ranges_seen)
      ZR_FORMAT_LOG(warning,
             "Section <%s> is placed after section <%s> in %s file, but it must be before it. Applied ranges are "
             "restored. \t__ Info: %s",
             "RHS", "RANGES", format_tag, position_text());
    section = mps_data_section::rhs;
  } else if (key == "RANGES") {
    section = mps_data_section::ranges;
    ranges_seen = true;
  } else if (key == "BOUNDS") {
    section = mps_data_section::bounds;
  } else if (key == "QUADOBJ" || key == "QMATRIX") {
    section = mps_data_section::quadobj;
    quad_matrix_full = key == "QMATRIX";
    if (show_load_info)
      ZR_FORMAT_LOG(info, "     LP storage : section <%s> - quadratic coefficients of objective function", key);
  } else if ((key == "QSECTION" || key == "QCMATRIX") && quad_row_of(line, we) == quad_row::objective) {
    // The quadratic part of the objective row under its own section: QSECTION gives one
    // triangle like QUADOBJ, QCMATRIX the whole matrix like QMATRIX. Read as records of another
    // section, its entries would be lost.
    section = mps_data_section::quadobj;
    quad_matrix_full = key == "QCMATRIX";
    if (show_load_info)
      ZR_FORMAT_LOG(info, "     LP storage : section <%s> - quadratic coefficients of objective function", key);
  } else if (key == "QSECTION" || key == "QCMATRIX") {
    // Quadratic terms of a constraint: the model cannot hold them.
    section = mps_data_section::sos;
    read_error();
    std::string row(quad_row_name(line, we));
    ZR_FORMAT_LOG(error, "%s section <%s> of row <%s> is not supported: quadratic constraints cannot be read. \t__ Info: %s",
                  format_tag, key, row, position_text());
  } else if (key == "SOS") {
    // Dropping the constraints would answer another problem.
    section = mps_data_section::sos;
    read_error();
    ZR_FORMAT_LOG(warning, "%s section <%s> is not supported - SOS constraints are ignored! \t__ Info: %s", format_tag, "SOS",
           position_text());
    ZR_FORMAT_LOG(error, "%s file holds SOS constraints, which cannot be read: the file is refused. \t__ Info: %s",
                  format_tag, position_text());
  } else if (key == "ENDATA") {
    section = mps_data_section::endata;
    endata_seen = true;
  } else {
    ZR_FORMAT_LOG(warning, "Unknown tag <%s> in %s file. \t__ Info: %s", key, format_tag, position_text());
    line_pos = 0;
    as_record = true;
  }
}

std::string_view mps_parser::quad_row_name(std::string_view line, size_t from) const {
  size_t b = from;
  while (b < line.size() && is_blank(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !is_blank(line[e])) ++e;
  return cut_name(line.substr(b, e - b));
}

mps_parser::quad_row mps_parser::quad_row_of(std::string_view line, size_t from) const {
  const std::string_view row = quad_row_name(line, from);
  return !row.empty() && !objective_name.empty() && row == objective_name ? quad_row::objective : quad_row::other;
}

void mps_parser::read_objsense_record(std::string_view word) {
  std::string w(word);
  if (iequals(word, "MAX") || iequals(word, "MAXIMIZE") || iequals(word, "MIN") || iequals(word, "MINIMIZE")) {
    storage->set_maximization(iequals(word, "MAX") || iequals(word, "MAXIMIZE"));
    if (show_load_info) ZR_FORMAT_LOG(info, "  %4s file tag : <%s>; value = <%s>", format_tag, "OBJSENSE", w);
    return;
  }
  read_error();
  ZR_FORMAT_LOG(warning, "Unknown %s value <%s> in %s file! \t__ Info: %s", "OBJSENSE", w, format_tag, position_text());
}

void mps_parser::read_rows_record(std::string_view word, std::string_view line, size_t& cur) {
  using zr::lp::ineq_type;
  const char c0 = word.empty() ? ' ' : word[0];
  const char c = upper(c0);
  ineq_type t;
  // The type is the word's first character (EQ is E, LE is L, GE is G); a type of two letters with
  // another second letter says another type than that character ("LG", "NL": a row read as L, or
  // as a free row that drops it).
  const char c1 = word.size() == 2 ? upper(word[1]) : ' ';
  if (word.size() == 2 && !((c == 'E' && c1 == 'Q') || ((c == 'L' || c == 'G') && c1 == 'E'))) {
    read_error();
    const std::string w(word);
    ZR_FORMAT_LOG(warning,
                  "Wrong inequality type <%s>: a row type is one of N, E, L, G (or EQ, LE, GE) in %s file. \t__ Info: %s",
                  w, format_tag, position_text());
    return;
  }
  if (c == 'E') t = ineq_type::equality;
  else if (c == 'L') t = ineq_type::less_equal;
  else if (c == 'G') t = ineq_type::greater_equal;
  else if (c == 'N') t = ineq_type::objective;
  else {
    read_error();
    ZR_FORMAT_LOG(warning, "Wrong inequality type (%c) \t__ Info: %s", c0, position_text());
    return;
  }
  std::string_view name;
  const bool has = get_word(name, line, cur) && !name.empty();  // a fixed-layout name field may be blank
  if (!has) {
    std::string n(name);
    // A row without a name is left out: no record can name it, so it holds no entry, side or range.
    if (t == ineq_type::objective) {
      if (!objective_name_given)
        ZR_FORMAT_LOG(warning, "Objective function name <%s> is empty in %s file! \t__ Info: %s", n, format_tag, position_text());
      return;
    }
    ZR_FORMAT_LOG(warning, "Equation name <%s> is wrong or empty in %s file! \t__ Info: %s", n, format_tag, position_text());
    return;
  }
  warn_extra_text(line, cur, "ROWS");
  if (t != ineq_type::objective) {
    add_row(name, t);
    return;
  }
  if (objective_name.empty()) {
    objective_name.assign(name);
    storage->set_objective_name(objective_name);
  } else if (name != objective_name) {
    // Another N row is a free row: it bounds nothing, so leaving it out changes no answer.
    std::string n(name);
    if (!objective_name_given)
      ZR_FORMAT_LOG(warning,
                    "Objective function already has name in %s file. First name <%s>; second name <%s>. \t__ Info: %s",
                    format_tag, objective_name, n, position_text());
    add_row(name, ineq_type::objective);
  }
  // The objective row named again changes nothing.
}

void mps_parser::read_columns_record(std::string_view column, std::string_view line, size_t& cur) {
  if (column.empty()) {  // a blank name field of a fixed-layout line
    read_error();
    ZR_FORMAT_LOG(error, "Variable name (column) for %s is empty in %s file! \t__ Info: %s", "COLUMNS", format_tag,
           position_text());
    return;
  }
  std::string_view row;
  if (!get_word(row, line, cur)) {
    read_error();
    std::string r(row), c(column);
    ZR_FORMAT_LOG(warning, "Equation name <%s> (row) for new variable <%s> is empty in %s file! \t__ Info: %s", r, c, format_tag,
                  position_text());
    return;
  }
  if (!row.empty() && row[0] == '\'') {
    // The marker's word stands in the fifth field of a fixed-layout line ('INTORG' from column 40),
    // after an empty value field: it is the next word, whatever field it stands in.
    std::string_view third;
    const bool by_fields = fixed_line;
    fixed_line = false;
    get_word(third, line, cur);
    fixed_line = by_fields;
    if (!apply_marker(row, third, integer_mode, int_markers)) {
      read_error();
      ZR_FORMAT_LOG(error, "Marker record of %s file is neither <'MARKER' 'INTORG'> nor <'MARKER' 'INTEND'>. \t__ Info: %s",
                    format_tag, position_text());
    }
    return;
  }
  bool bad_value = false;
  for (int pair = 0; pair < 2; ++pair) {
    if (pair == 1 && !get_word(row, line, cur)) return;
    double v = 0;
    bool err = false;
    if (!parse_double(v, line, cur, err)) {
      read_error();
      ZR_FORMAT_LOG(warning, "%s format parsing error: incorrect double value (%.3f) in <%s>. \t__ Info: %s", format_tag, v,
                    "COLUMNS", position_text());
      // The next pair starts at the bad token (it is read as the second row name).
      if (fixed_line) return;
      if (err) cur = line_pos;
      bad_value = true;
      continue;
    }
    if (add_new_cell(row, column, v, integer_mode)) {
      ++cells_read;
    } else if (v != 0) {
      std::string r(row), c(column);
      if (pair == 0)
        ZR_FORMAT_LOG(warning, "Unable to add variable  (%s, %s) = <%.3f> in %s file! \t__ Info: %s", r, c, v, format_tag,
                      position_text());
      else
        ZR_FORMAT_LOG(warning, "Unable to add second var(%s, %s) = <%.3f> in %s file! \t__ Info: %s", r, c, v, format_tag,
                      position_text());
    }
  }
  if (!bad_value) warn_extra_text(line, cur, "COLUMNS");
}

size_t mps_parser::count_words(std::string_view line, size_t from) {
  size_t n = 0;
  for (size_t i = from; i < line.size();) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    ++n;
    while (i < line.size() && !is_blank(line[i])) ++i;
  }
  return n;
}

void mps_parser::read_rhs_ranges_record(std::string_view set_name, std::string_view line, size_t& cur) {
  const bool is_rhs = section == mps_data_section::rhs;
  const char* sec = is_rhs ? "RHS" : "RANGES";
  std::string_view row;
  // Free layout: an even number of words after the first ("row value [row value]") means the set name is left out.
  if (!fixed_line && count_words(line, cur) % 2 == 1) {
    row = set_name;
  } else {
    if (!get_word(row, line, cur) || row.empty()) {
      read_error();
      std::string r(row);
      ZR_FORMAT_LOG(warning, "Equation name <%s> (row) for %s is empty in %s file! \t__ Info: %s", r, sec, format_tag,
                    position_text());
      return;
    }
    if (!use_data_set(is_rhs ? rhs_filter : ranges_filter, set_name, sec)) return;
  }
  for (int pair = 0; pair < 2; ++pair) {
    if (pair == 1 && !get_word(row, line, cur)) return;
    double v = 0;
    bool err = false;
    if (!parse_double(v, line, cur, err)) {
      read_error();
      ZR_FORMAT_LOG(warning, "%s format parsing error: incorrect double value (%.3f) in <%s>. \t__ Info: %s", format_tag, v, sec,
                    position_text());
      // The first RHS value is read through a copy of the cursor, which then stands past the token;
      // everywhere else the next pair starts at the bad token.
      if (fixed_line) return;
      if (err && !(is_rhs && pair == 0)) cur = line_pos;
      continue;
    }
    std::string_view rn = cut_name(row);
    if (const uint64_t* idx = find_name(row_index_map, rn)) {
      if (is_rhs) set_row_rhs_value(*idx, v);
      else apply_row_range(*idx, v);
    } else if (is_ignored_row(rn)) {
      std::string r(rn);
      if (is_rhs)
        ZR_FORMAT_LOG(warning, "RHS <%f> of ignored row <%s> was not added. Invalid value in %s file! \t__ Info: %s", v,
                      r, format_tag, position_text());
      else
        ZR_FORMAT_LOG(warning, "Range <%f> of ignored row <%s> was not added. Invalid value in %s file! \t__ Info: %s",
                      v, r, format_tag, position_text());
    } else if (is_rhs && !objective_name.empty() && rn == objective_name) {
      set_objective_offset_from_rhs(rn, v);
    } else {
      std::string r(rn);
      ZR_FORMAT_LOG(warning, "Equation name <%s> (row) for %s is invalid in %s file! \t__ Info: %s", r, sec, format_tag,
                    position_text());
      return;
    }
  }
  warn_extra_text(line, cur, sec);
}

void mps_parser::warn_extra_text(std::string_view line, size_t& cur, const char* section_name) {
  // A record holds two pairs at most, a bound one value: what follows is not read, and dropped without
  // a word it would change the model unseen (" x obj -1 c1 1 c2 3" loses its third pair, "UP bnd y 4
  // e1" reads 4).
  std::string_view extra;
  if (!get_word(extra, line, cur)) return;
  std::string e(extra);
  ZR_FORMAT_LOG(warning, "Text <%s> after the last value of a <%s> record in %s file is ignored. \t__ Info: %s", e,
                section_name, format_tag, position_text());
}

void mps_parser::read_bounds_record(std::string_view type_word, std::string_view line, size_t& cur) {
  std::string_view set_name, column;
  const mps_bound_type t = get_mps_bound_type(type_word);
  if (t == mps_bound_type::unknown) {
    read_error();
    // The column is the third word ("type set column value"), the second when the set name is left out.
    const bool has_set = fixed_line || count_words(line, cur) >= 3;
    std::string_view word1, word2;
    size_t c2 = cur;
    get_word(word1, line, c2);
    get_word(word2, line, c2);
    std::string w(type_word), c(has_set ? word2 : word1);
    ZR_FORMAT_LOG(warning, "Unknown bound type <%s> for variable <%s> in %s file! \t__ Info: %s", w, c, format_tag,
                  position_text());
    return;
  }
  const bool valueless = t == mps_bound_type::FR || t == mps_bound_type::MI || t == mps_bound_type::PL ||
                         t == mps_bound_type::BV;
  // Free layout: "type column [value]" leaves the set name out.
  const size_t words = fixed_line ? 0 : count_words(line, cur);
  bool has_set = fixed_line || words >= (valueless ? 2u : 3u);
  if (!has_set && !valueless && words == 2) {
    // "UP BND x": the second word is no number, so it is the column and the value is missing (read
    // as column BND with the value "x", the message would name a column the file does not have).
    const size_t b1 = skip_blanks(line, cur), e1 = word_end(line, b1);
    const size_t b2 = skip_blanks(line, e1), e2 = word_end(line, b2);
    const std::string_view last = line.substr(b2, e2 - b2);
    const std::string_view t = last.size() > 1 && last[0] == '+' ? last.substr(1) : last;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (t.empty() || r.ptr != t.data() + t.size()) has_set = true;
  }
  if (has_set && !get_word(set_name, line, cur)) set_name = {};
  if (!get_word(column, line, cur) || column.empty()) {
    read_error();
    std::string c(column);
    ZR_FORMAT_LOG(warning, "Variable name <%s> (column) for %s is empty or invalid in %s file! \t__ Info: %s", c, "BOUNDS",
                  format_tag, position_text());
    return;
  }
  if (!set_name.empty() && !use_data_set(bounds_filter, set_name, "BOUNDS")) return;
  double v = 0;
  bool err = false;
  // A value that does not parse is no value: a type that needs one is refused by add_bound_info, for
  // one without it the token is text the record does not use.
  const size_t value_pos = cur;
  const bool given = parse_double(v, line, cur, err);
  if (!add_bound_info(type_word, column, v, given)) {
    read_error();
    std::string c(column);
    ZR_FORMAT_LOG(warning, "Unable to add bound <%s> with value = <%.3f> in %s file! \t__ Info: %s", c, v, format_tag,
                  position_text());
    return;
  }
  if (err) cur = value_pos;
  warn_extra_text(line, cur, "BOUNDS");
}

void mps_parser::read_quadobj_record(std::string_view word, std::string_view line, size_t& cur) {
  std::string_view second;
  if (word.empty() || !get_word(second, line, cur) || second.empty()) {
    read_error();
    std::string n(second);
    ZR_FORMAT_LOG(warning,
                  "Variable <%s> for quadratic coefficients of objective function from <%s> section is empty or invalid "
                  "in %s file! \t__ Info: %s",
                  n, "QUADOBJ", format_tag, position_text());
    return;
  }
  expr_unit unit;
  unit.name1.setn(word.data(), static_cast<uint32_t>(word.size()));
  unit.name2.setn(second.data(), static_cast<uint32_t>(second.size()));
  bool err = false;
  if (!parse_double(unit.value, line, cur, err)) {
    read_error();
    ZR_FORMAT_LOG(warning, "%s format parsing error: incorrect double value (%.3f) in <%s>. \t__ Info: %s", format_tag,
                  unit.value, "QUADOBJ", position_text());
    return;
  }
  if (!add_quad_obj(unit)) {
    ZR_FORMAT_LOG(warning, "Unable to add variable <%s> or <%s> with value = <%.3f> in %s file! \t__ Info: %s",
                  unit.name1, unit.name2, unit.value, format_tag, position_text());
    if (!near_zero(unit.value)) read_error();
  }
}

bool mps_parser::parse_loaded_data() {
  reset_reader();
  fixed_columns = detect_fixed_columns();
  const int64_t t0 = now_microseconds();
  size_t offset = 0;
  // Sizing hints are bounded by what the file can hold (a record needs at least a few bytes).
  size_hint = file_data.size() / 16 + 1;

  std::string_view line;
  while (next_content_line(offset, line)) {
    const size_t p = line_pos;
    // A comment starts in the first column; after blanks, "*x" is the name a record begins with
    // (taken for a comment, its column would be dropped without a word).
    if (p == 0 && is_comment_start(line)) continue;
    // What follows ENDATA is not model data: its header lines are still taken (a NAME there names the
    // model), its first record ends the read.
    if (endata_seen && p > 0) break;
    if (p == 0) {
      bool as_record = false;
      read_header_line(line, as_record, offset);
      if (!as_record) continue;
      if (endata_seen) break;
    }
    // Data line (or the rest of a header line read as a record).
    size_t cur = line_pos;
    // Fixed layout: data records start at the type field (ROWS, BOUNDS) or at the first name field.
    // (the sense and the objective name are one word wherever they stand)
    fixed_line = fixed_columns && p > 0 && section != mps_data_section::objsense && section != mps_data_section::objname;
    if (fixed_line)
      cur = (section == mps_data_section::rows || section == mps_data_section::bounds) ? 0 : c_field_begin[1];
    std::string_view word;
    if (!get_word(word, line, cur)) {
      // Blanks after OBJSENSE or OBJNAME lose nothing: the value follows on the next line.
      const bool header_value = p == 0 && (section == mps_data_section::objsense || section == mps_data_section::objname);
      if (!header_value) read_error();
      ZR_FORMAT_LOG(warning, "First word not found! \t__ Info: %s", position_text());
      continue;
    }
    switch (section) {
      case mps_data_section::none:
        read_error();
        ZR_FORMAT_LOG(error, "%s file has a record before any section. \t__ Info: %s", format_tag, position_text());
        break;
      case mps_data_section::sos:
      case mps_data_section::endata:
        break;
      case mps_data_section::objname:
        objective_name.assign(word);
        storage->set_objective_name(objective_name);
        objective_name_given = true;
        if (show_load_info)
          ZR_FORMAT_LOG(info, "  %4s file tag : <%s>; value = <%s>", format_tag, "OBJNAME", objective_name);
        break;
      case mps_data_section::objsense: {
        // The sense is one word: "MAX MIN" read as its first word would be a guess.
        std::string_view more;
        size_t after = cur;
        if (get_word(more, line, after)) {
          read_error();
          const std::string w(trim_blanks(line.substr(line_pos)));
          ZR_FORMAT_LOG(warning, "Unknown %s value <%s> in %s file! \t__ Info: %s", "OBJSENSE", w, format_tag,
                        position_text());
          break;
        }
        read_objsense_record(word);
        break;
      }
      case mps_data_section::rows: read_rows_record(word, line, cur); break;
      case mps_data_section::columns: read_columns_record(word, line, cur); break;
      case mps_data_section::rhs:
      case mps_data_section::ranges: read_rhs_ranges_record(word, line, cur); break;
      case mps_data_section::bounds: read_bounds_record(word, line, cur); break;
      case mps_data_section::quadobj: read_quadobj_record(word, line, cur); break;
    }
  }
  line_offset = offset;
  fixed_line = false;
  return finish_reading(t0);
}

bool mps_parser::finish_reading(int64_t t0) {
  const int64_t t1 = now_microseconds();
  storage->update_objective_size(storage->get_col_count());
  storage->validate_data();
  // A matrix given in full must be symmetric: one value per pair of columns would drop one of the two
  // entries that differ, and the objective would not be x'Qx as written.
  quad_matrix_asymmetry asymmetry;
  if (find_quad_matrix_asymmetry(full_quad_entries, asymmetry)) {
    read_error();
    const quad_matrix_entry& e = full_quad_entries[asymmetry.given];
    const auto& first = storage->get_col_info(e.first).get_name();
    const auto& second = storage->get_col_info(e.second).get_name();
    ZR_LOG(error, ulmo,
           "%s file: <%s> is not symmetric: it gives %s for columns <%s> and <%s> but %s for <%s> and <%s>.",
           format_tag, "QMATRIX", math::value_to_exact_string(asymmetry.value), first, second,
           math::value_to_exact_string(asymmetry.mirror), second, first);
  }
  if (!endata_seen) {
    // A file cut short reads as another, smaller problem.
    read_error();
    ZR_FORMAT_LOG(error, "%s file ends without <%s> after line %zd: it is incomplete.", format_tag, "ENDATA",
                  line_number);
  }
  if (verbose_mode && zero_value_count != 0)
    ZR_FORMAT_LOG(warning, "  After reading : total zero cells = %zd  (total non-zero cells = %zd)", zero_value_count,
           cells_read);
  if (show_load_info && int_markers != 0)
    ZR_FORMAT_LOG(info, "%3s file parser : total <INT-start> markers = %zd", format_tag, int_markers);
  const size_t objs = storage->calc_non_zero_objective_cell_count();
  const size_t expected = storage->get_cell_count() + objs;
  if (cells_read != expected) {
    error_text = zr::ssb("wrong number of non-zero cells: read cells from lines(%d) != common cell count{ all(%zd) = "
                         "mat(%zd) + objs(%zd) } _ Difference = %d.",
                         static_cast<int>(cells_read), expected, storage->get_cell_count(), objs,
                         static_cast<int>(cells_read - expected))
                     .c_str();
    ZR_FORMAT_LOG(warning, "%s format parsing warning: %s", format_tag, error_text);
  }
  if (storage->get_col_count() > 0 && !storage->check_column_infos()) {
    read_error();
    ZR_FORMAT_LOG(warning, "%s format: invalid column infos (column names are empty)", format_tag);
  }
  apply_default_integer_bounds();
  check_var_bounds();
  check_for_empty_rows();
  const size_t data_size = file_data.size();
  std::string().swap(file_data);
  current_line->clear();
  ZR_FORMAT_LOG(notice, "   %3s parser : {%s} parsed <%zd> cells (data size = %zd bytes). Parsing duration = %s", format_tag,
         endata_seen ? "OK" : "no <END>", storage->get_cell_count(), data_size,
         elapsed_text(t1 - t0));
  // Otherwise the refusal would name the file alone ("Failed parse data ..."): an ENDATA-only file.
  if (!failed && storage->get_col_count() == 0)
    ZR_FORMAT_LOG(error, "%s file holds no column: there is no model in it.", format_tag);
  return !failed && !storage->is_empty();
}

}  // namespace zr::ulmo
