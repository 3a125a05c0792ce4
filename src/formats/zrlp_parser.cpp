/*
 * Reads and writes a model as lines that start with a one-letter tag. Reading loads the text into
 * file_data and hands it line by line to process_line, which fills the shared storage. Lines
 * tagged "p" size the rows and columns, so they have to come before the "r" and "c" lines, whose
 * indexes are checked against those sizes. A line that fails clears parse_status while reading
 * goes on, and the declared counts are compared with the storage at the end. Saving builds the
 * whole text in file_data, with counts taken from the same storage functions, and writes it in one
 * call.
 */
#include "formats/zrlp_parser.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "core/math/value_text.hpp"
#include "formats/detail/storage_ops.hpp"
#include "formats/name_map.hpp"

namespace zr::ulmo {

namespace {

using zr::lp::ineq_type;
using zr::lp::var_type;
constexpr double c_inf = std::numeric_limits<double>::infinity();

// Folds A to Z only, so the result does not depend on the locale and the bytes of UTF-8 text stay
// as they are.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Gives s.size() when neither a blank nor `stop` follows. Callers that need the terminator test
// for that value.
size_t word_end_or(std::string_view s, size_t p, char stop) {
  while (p < s.size() && !is_blank(s[p]) && s[p] != stop) ++p;
  return p;
}

// Decimal index: optional "+" or "-", 1..19 digits, below 2^63; read from the back.
bool index_rule(std::string_view f, int64_t& out) {
  while (!f.empty() && is_blank(f.back())) f.remove_suffix(1);
  if (f.empty()) return false;
  uint64_t v = 0, w = 1;
  int digits = 0;
  bool neg = false;
  // Going from the back, `w` is the weight of the current digit. For "-12" the 2 gives v = 2, the
  // 1 gives v = 12 and the sign at k = 0 sets neg, so out is -12. A sign at any other place, as in
  // "1-2", is refused.
  for (size_t k = f.size(); k-- > 0;) {
    char c = f[k];
    if (c >= '0' && c <= '9') {
      // Leading zeros count as digits too. With 19 digits the weight ends at 10^18, so `add` is at
      // most 9 * 10^18 and cannot wrap.
      if (digits == 19) return false;
      uint64_t add = static_cast<uint64_t>(c - '0') * w;
      // Compares with the room left below INT64_MAX instead of adding first, so the sum never goes
      // past it and the cast at the end keeps the value.
      if (add > static_cast<uint64_t>(INT64_MAX) - v) return false;
      v += add;
      ++digits;
      if (digits < 19) w *= 10;
    } else if (c == '-' && k == 0) {
      neg = true;
    } else if (c == '+' && k == 0) {
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// Name: the first run after `p` without blank, tab or double quote.
std::string_view read_name(std::string_view s, size_t p) {
  while (p < s.size() && (is_blank(s[p]) || s[p] == '"')) ++p;
  size_t e = p;
  while (e < s.size() && !is_blank(s[e]) && s[e] != '"') ++e;
  return s.substr(p, e - p);
}

// Gives 0 for text that is no number or does not fit, so a caller that asks for at least 1 refuses
// these as well. Text after the digits is ignored: "12x" gives 12.
int64_t parse_count(std::string_view v) {
  while (!v.empty() && (is_blank(v.front()) || v.front() == '\r' || v.front() == '\n')) v.remove_prefix(1);
  while (!v.empty() && (is_blank(v.back()) || v.back() == '\r' || v.back() == '\n')) v.remove_suffix(1);
  size_t p = 0;
  if (p < v.size() && v[p] == '+') ++p;
  bool neg = false;
  if (p < v.size() && v[p] == '-') {
    neg = true;
    ++p;
  }
  int64_t r = 0;
  auto res = std::from_chars(v.data() + p, v.data() + v.size(), r);
  if (res.ec != std::errc() || res.ptr == v.data() + p) return 0;
  return neg ? -r : r;
}

}  // namespace

// Tags are case-sensitive: "R" is unknown, and process_line fails the parse on it.
tag_type get_tag(char c) {
  switch (c) {
    case 'p': return tag_type::param;
    case 't': return tag_type::objective;
    case 'r': return tag_type::row;
    case 'c': return tag_type::column;
    case 'a': return tag_type::cell;
    default: return tag_type::unknown;
  }
}

char get_tag_symbol(tag_type t) {
  // The order follows the values of tag_type, which index this table. A new tag needs its letter
  // at the same place, and the bound in the return below has to grow with it.
  static const char symbols[] = {0, 'p', 't', 'r', 'c', 'a'};
  auto v = static_cast<uint32_t>(t);
  return v <= 5 ? symbols[v] : 0;
}

zrlp_parser::zrlp_parser() {
  current_line = &zr::s_dummy_line<zrlp_parser>;
  format_tag = "ZRLP";
  // The same character stands in value_delimiters and in the name check of save_data_to_file, so
  // the three have to change together.
  comment_char = '#';
}

zrlp_parser::~zrlp_parser() = default;

// Needed before each parse: a count that the file does not declare is then compared as 0 and not
// as the value left by the file read before.
void zrlp_parser::reset_counters() {
  param_row_count = param_column_count = param_lhs_count = param_rhs_count = 0;
  param_bound_count = param_objective_count = param_cell_count = 0;
}

// Converts one field. On failure it sets error_text, logs and clears parse_status, so callers only
// have to return, and `value` keeps what it held.
bool zrlp_parser::read_number(std::string_view f, double& value) {
  // At most the first 42 characters of a field take part in the conversion.
  f = f.substr(0, 42);
  while (!f.empty() && is_blank(f.back())) f.remove_suffix(1);
  // An empty field is the number 0, not an error.
  if (f.empty()) {
    value = 0;
    return true;
  }
  // Infinity words start with a letter after an optional sign; numbers never do.
  const size_t lead = (f[0] == '+' || f[0] == '-') ? 1 : 0;
  if (lead < f.size() && (f[lead] == 'i' || f[lead] == 'I')) {
    std::string l = lower(f);
    if (l == "inf" || l == "+inf" || l == "infinity" || l == "+infinity") {
      value = c_inf;
      return true;
    }
    if (l == "-inf" || l == "-infinity") {
      value = -c_inf;
      return true;
    }
  }
  std::string_view t = f;
  // std::from_chars takes no leading plus sign, so "+5" would be refused without this. A lone "+"
  // is kept and fails below.
  if (t.size() > 1 && t[0] == '+') t.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // "nan" converts whole but is no number: a border of NaN made the row contradictory (answered
  // infeasible), a cell or cost of NaN no model.
  if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !std::isnan(v)) {
    value = v;
    return true;
  }
  // Reached by text left after a number, as in "1.5x", and by values outside the range of double,
  // as in "1e999", for which from_chars reports an error.
  error_text = "Number parsing error in '";
  error_text.append(f);
  error_text += "' ";
  ZR_FORMAT_LOG(error, "%s format parsing error: incorrect number. \t__ Info: %s", format_tag, position_text());
  parse_status = false;
  return false;
}

// Takes the next key=value pair from `pos` on and moves `pos` behind it, so repeated calls walk
// the line. In "p rows=3 columns=2 " with pos = 2 the '=' is at 6, the key is "rows", the value is
// "3" and pos becomes 8. On false `pos` is unchanged.
bool zrlp_parser::get_key_and_value(std::string& key, std::string& value, std::string_view line, size_t& pos) const {
  size_t eq = line.find('=', pos);
  if (eq == std::string_view::npos) return false;
  size_t kb = skip_blanks(line, pos);
  if (kb >= line.size() || line[kb] == comment_char) return false;
  // The key is the first word after `pos`, but the value follows the next '='. Words between them
  // are dropped: "a b=3" gives key "a" and value "3".
  size_t ke = word_end_or(line, kb, '=');
  if (ke >= line.size()) return false;
  size_t vb = skip_blanks(line, eq + 1);
  if (vb >= line.size() || line[vb] == comment_char) return false;
  size_t ve = line.find_first_of(value_delimiters, vb);
  // A value counts only when a delimiter follows it. The blank that save_data_to_file puts before
  // the line break of its "p" lines meets this for the last pair.
  if (ve == std::string_view::npos) return false;
  key.assign(line.substr(kb, ke - kb));
  value.assign(line.substr(vb, ve - vb));
  if (key.empty() || value.empty()) return false;
  pos = ve;
  return true;
}

// Applies one pair, with the key in any letter case. False means the pair was refused; whether
// that fails the whole parse is decided by process_line.
bool zrlp_parser::parse_param(const std::string& key, const std::string& value) {
  if (!storage || key.empty() || value.empty()) return false;
  std::string k = lower(key);
  int64_t n = parse_count(value);
  // Declared sizes are bounded by what the file can describe: one line per row, column or cell.
  const int64_t size_limit = static_cast<int64_t>(file_data.size());
  if (k == "name") {
    storage->set_model_name(value);
    ZR_FORMAT_LOG(info, "Model %s from %s file = %s", "name", format_tag, value);
  } else if (k == "objective_name") {
    storage->set_objective_name(value);
    ZR_FORMAT_LOG(info, "<%s> from %s file = %s", "objective_name", format_tag, value);
  } else if (k == "rows") {
    if (n < 1 || n > size_limit) return false;
    // The rows have to exist before their "r" lines arrive, since an index at or above the row
    // count is refused there.
    storage->resize_row_infos_memory(static_cast<size_t>(n));
    param_row_count = static_cast<uint64_t>(n);
  } else if (k == "columns") {
    if (n < 1 || n > size_limit) return false;
    // Columns are created here and only filled in by "c" lines. The objective gets the same size,
    // so it has a place for each column.
    storage->resize_col_infos_memory(static_cast<size_t>(n));
    storage->update_objective_size(static_cast<size_t>(n));
    param_column_count = static_cast<uint64_t>(n);
  } else if (k == "cells") {
    if (n < 1 || n > size_limit) return false;
    detail::reserve_cells(*storage, static_cast<size_t>(n));
    // Unlike rows and columns, cells are added one at a time by the "a" lines. The declared number
    // is kept for the comparison at the end.
    param_cell_count = static_cast<uint64_t>(n);
  } else if (k == "objectives") {
    if (n < 1 || n > size_limit) return false;
    storage->update_objective_size(static_cast<size_t>(n));
    param_objective_count = static_cast<uint64_t>(n);
  } else if (k == "lhs" || k == "rhs" || k == "bounds") {
    if (n < 0) return false;
    (k == "lhs" ? param_lhs_count : k == "rhs" ? param_rhs_count : param_bound_count) = static_cast<uint64_t>(n);
  } else if (k == "c0") {
    // The decimal conversion of the C library: exponents, hexadecimal numbers, a leading sign.
    const std::string t(value);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    if (errno == ERANGE) return false;  // out of range, as the key table refuses it (1e-400, 1e999)
    const bool read = end != t.c_str();
    const bool whole = read && end == t.c_str() + t.size();
    // An infinite or NaN constant makes no model: read, it was answered optimal at a point that fails
    // its check (+inf) or with a NaN objective.
    if (read && !std::isfinite(v)) return false;
    // The offset is stored even when text follows the number: "5x" stores 5 and returns false, and
    // as c0 is a known key, process_line then fails the parse.
    storage->set_objective_offset(read ? v : 0.0);
    return whole;
  } else if (k == "sense") {
    std::string l = lower(value);
    if (l == "min") storage->set_maximization(false);
    else if (l == "max") storage->set_maximization(true);
    else return false;
  } else {
    return false;
  }
  return true;
}

// Returns true only if no line cleared parse_status, the counts agree, the column infos pass their
// check and the storage is not empty. A false result can still leave a partly filled storage
// behind.
bool zrlp_parser::parse_file_data(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  if (!load_data(file_name)) return false;
  reset_position();
  reset_counters();
  // Counts the non-zero values that the storage accepted from "t" and "a" lines.
  uint64_t items = 0;
  size_t offset = 0;
  while (offset < file_data.size()) {
    line_offset = offset;
    std::string_view line;
    uint64_t breaks = 0;
    offset = next_line(offset, line, breaks);
    line_number += breaks;
    process_line(line, items);
  }
  line_offset = offset;
  const int64_t t1 = now_microseconds();
  bool result = parse_status;
  const size_t objs = storage->calc_non_zero_objective_cell_count();
  const size_t expected = storage->get_cell_count() + objs;
  // Catches values that fell on one place. Two "t" lines for column 0 make two items but at most
  // one non-zero objective cell, so the model is refused.
  if (items != expected) {
    error_text = zr::ssb("wrong number of non-zero cells: read cells from lines(%d) != common cell count{ all(%zd) = "
                         "mat(%zd) + objs(%zd) } _ Difference = %d.",
                         static_cast<int>(items), expected, storage->get_cell_count(), objs,
                         static_cast<int>(items - expected))
                     .c_str();
    ZR_FORMAT_LOG(warning, "%s format parsing warning: %s", format_tag, error_text);
    result = false;
  }
  if (!storage->check_column_infos()) {
    ZR_FORMAT_LOG(warning, "%s format: invalid column infos (column names are empty)", format_tag);
    result = false;
  }
  // Runs even when the result is already false, so the log also shows the counts that differ.
  if (!check_counters()) result = false;
  const size_t data_size = file_data.size();
  // Swapping with an empty string gives the memory back, which clear() need not do. The size for
  // the log line is therefore taken before.
  std::string().swap(file_data);
  current_line->clear();
  ZR_FORMAT_LOG(notice, "%s parser: parsed <%zd> cells (data size = %zd bytes). Parsing duration = %s", format_tag,
         storage->get_cell_count(), data_size, elapsed_text(t1 - t0));
  return result && !storage->is_empty();
}

// Handles one line and raises `items` for each non-zero value stored. Blank lines and comment
// lines, which begin with "//" or the comment character, return early.
void zrlp_parser::process_line(std::string_view line, uint64_t& items) {
  if (line.empty()) return;
  current_line->assign(line);
  size_t p = skip_blanks(line, 0);
  if (p >= line.size()) return;
  line_pos = p;
  if ((line[p] == '/' && p + 1 < line.size() && line[p + 1] == '/') || line[p] == comment_char) return;
  // From here on a comment at the end of the line is gone, so a comment character inside a name
  // ends that name as well. "//" starts a comment only at the beginning of a line.
  size_t cut = line.find(comment_char, p + 1);
  if (cut != std::string_view::npos) line = line.substr(0, cut);
  const char tag_char = line[p];
  const tag_type kind = get_tag(tag_char);
  if (kind == tag_type::unknown) {
    ZR_FORMAT_LOG(warning, "Unknown tag <%c> in %s file. \t__ Info: %s", tag_char, format_tag, position_text());
    // Skipped, the line would leave what it describes at its defaults ("R 0 [-inf L 0] ..." a free
    // row) while every count still agrees: another model.
    parse_status = false;
    return;
  }
  if (kind == tag_type::param) {
    // Steps over the tag letter and the character after it. The minimum keeps the position inside
    // the line when it holds the tag alone.
    line_pos = std::min(p + 2, line.size());
    std::string key, value;
    size_t pos = line_pos;
    // Each call resumes behind the pair before it, so a refused pair does not keep the later ones
    // on the line from being applied.
    while (get_key_and_value(key, value, line, pos)) {
      line_pos = pos;
      if (!parse_param(key, value)) {
        // objectives=0 (a model without objective terms, as the writer declares it) leaves the
        // counter at 0, which the counter check then compares; any other refused pair of a key of
        // the format would leave the model other than written. A key the format does not have is
        // passed by with its warning: it describes nothing of the model.
        const std::string k = lower(key);
        const bool known = k == "name" || k == "objective_name" || k == "rows" || k == "columns" || k == "cells" ||
                           k == "objectives" || k == "lhs" || k == "rhs" || k == "bounds" || k == "c0" || k == "sense";
        if (known && !(k == "objectives" && parse_count(value) == 0)) parse_status = false;
        ZR_FORMAT_LOG(warning, "Unable to set %s input parameter at parsing: key <%s>, value <%s> \t__ Info: %s", format_tag,
               key, value, position_text());
      }
    }
    return;
  }
  // Index field.
  size_t ib = skip_blanks(line, std::min(p + 2, line.size()));
  if (ib >= line.size()) return;
  size_t ie = word_end(line, ib);
  line_pos = ie;
  int64_t index = 0;
  // A negative index has to be turned away before the cast, which would make 2^64 - 1 out of -1.
  if (ie <= ib || !index_rule(line.substr(ib, ie - ib), index) || index < 0) return;
  const auto idx = static_cast<uint64_t>(index);

  switch (kind) {
    case tag_type::objective: {
      size_t fb = skip_blanks(line, ie);
      if (fb >= line.size()) return;
      size_t fe = word_end(line, fb);
      line_pos = fe;
      double v = 0;
      // Zero coefficients are neither stored nor counted, in line with the non-zero count that the
      // items are compared with.
      if (!read_number(line.substr(fb, fe - fb), v) || v == 0.0) return;
      if (!storage->add_objective_item(idx, v)) {
        ZR_FORMAT_LOG(warning, "Unable to set objective item: index = %zd, coef = %f __ Info: %s", idx, v,
               position_text());
        parse_status = false;
        return;
      }
      ++items;
      return;
    }
    // For "r 0 [-inf L 10] x" the three words of the group are the left border "-inf", the type
    // "L" and the right border "10". The name "x" follows the closing bracket.
    case tag_type::row: {
      size_t ob = line.find('[', ie);
      if (ob == std::string_view::npos) return;
      size_t lb = skip_blanks(line, ob + 1);
      size_t le = word_end(line, lb);
      // The left border and the type each need a blank behind them. Only the right border may
      // touch the closing bracket.
      if (le >= line.size() || le == lb) return;
      size_t tb = skip_blanks(line, le);
      size_t te = word_end(line, tb);
      if (tb >= line.size() || te == tb) return;
      size_t rb = skip_blanks(line, te);
      size_t re = word_end_or(line, rb, ']');
      if (rb >= line.size() || re == rb) return;
      std::string_view type_word = line.substr(tb, te - tb);
      ineq_type t = ineq_type::equality;
      if (type_word.size() == 1) {
        switch (type_word[0]) {
          case 'E': case 'e': t = ineq_type::equality; break;
          case 'L': case 'l': t = ineq_type::less_equal; break;
          case 'G': case 'g': t = ineq_type::greater_equal; break;
          case 'N': case 'n': t = ineq_type::objective; break;
          // This is also how the "U" written for a row of unknown type comes back as unknown.
          default: t = ineq_type::unknown; break;
        }
      }
      double left = 0, right = 0;
      // Both borders are converted before anything is stored, so a malformed one leaves the row
      // untouched.
      if (!read_number(line.substr(lb, le - lb), left) || !read_number(line.substr(rb, re - rb), right)) return;
      size_t close = line.find(']', re);
      // Without a closing bracket the name is empty. That brings a warning only, and the row is
      // still stored with its type and borders.
      std::string_view name = close == std::string_view::npos ? std::string_view() : read_name(line, close + 1);
      if (name.empty()) ZR_FORMAT_LOG(warning, "Unable to get name: index = %zd __ Info: %s", idx, position_text());
      name = cut_name(name);
      if (idx >= storage->get_row_count()) {
        std::string n(name);
        ZR_FORMAT_LOG(warning, "Unable to set row info: index = %zd, name <%s> __ Info: %s", idx, n, position_text());
        parse_status = false;
        return;
      }
      zr::lp::row_info& r = storage->row_info_ref(idx);
      zr::lp::name_string ns;
      ns.setn(name.data(), static_cast<uint32_t>(name.size()));
      r.set_name(ns);
      r.set_ineq_type(t);
      storage->set_row_borders(idx, left, right);
      return;
    }
    // The group in brackets is optional. "c 2 [0 5]i x" is an integer column with bounds 0 and 5,
    // while "c 2 x" takes the defaults of the else branch.
    case tag_type::column: {
      if (idx >= storage->get_col_count()) {
        ZR_FORMAT_LOG(warning, "Invalid index column = %zd __ Info: %s", idx, position_text());
        parse_status = false;
        return;
      }
      size_t gb = skip_blanks(line, ie);
      std::string_view name;
      if (gb < line.size() && line[gb] == '[') {
        size_t close = line.find(']', gb + 2);
        // Two one-digit bounds and the blank between them, as in "0 1", are the shortest group,
        // hence at least three characters.
        if (close == std::string_view::npos || close - gb - 1 < 3) return;
        std::string_view group = line.substr(gb + 1, close - gb - 1);
        size_t lb = skip_blanks(group, 0);
        size_t le = word_end(group, lb);
        if (le >= group.size() || le == lb) return;
        size_t ub = le + 1;
        size_t ue = word_end(group, ub);
        double lower_b = 0, upper_b = 0;
        if (!read_number(group.substr(lb, le - lb), lower_b) || !read_number(group.substr(ub, ue - ub), upper_b))
          return;
        var_type t = var_type::floating;
        // The type letter has to follow the bracket directly. Any other character there, such as a
        // blank, means a continuous column, and it is stepped over before the name is read.
        size_t after = close + 1;
        if (after < line.size()) {
          switch (line[after]) {
            case 'i': t = var_type::integer; break;
            case 'b': t = var_type::binary; break;
            case 'm': t = var_type::semi; break;
            case 't': t = var_type::semi_int; break;
            default: t = var_type::floating; break;
          }
          ++after;
        }
        storage->set_spec_var_type(idx, t);
        storage->set_var_bound_info(idx, lower_b, upper_b);
        name = read_name(line, after);
      } else {
        // No bracket group: a continuous column with the default bounds [0, +inf).
        storage->set_spec_var_type(idx, var_type::floating);
        storage->set_var_bound_info(idx, 0.0, c_inf);
        name = read_name(line, gb);
      }
      if (name.empty())
        ZR_FORMAT_LOG(warning, "Unable to get column(variable) name: index = %zd __ Info: %s", idx, position_text());
      name = cut_name(name);
      zr::lp::name_string ns;
      ns.setn(name.data(), static_cast<uint32_t>(name.size()));
      storage->col_info(idx).set_name(ns);
      return;
    }
    case tag_type::cell: {
      size_t cb = skip_blanks(line, ie);
      if (cb >= line.size()) return;
      size_t ce = word_end(line, cb);
      line_pos = ce;
      int64_t col = 0;
      if (ce <= cb || !index_rule(line.substr(cb, ce - cb), col) || col < 0) return;
      size_t vb = skip_blanks(line, ce);
      if (vb >= line.size()) return;
      size_t ve = word_end(line, vb);
      line_pos = ve;
      double v = 0;
      // An explicit zero is passed by without being stored or counted, as with objective values.
      if (!read_number(line.substr(vb, ve - vb), v) || v == 0.0) return;
      if (!storage->add_cell(idx, static_cast<uint64_t>(col), v)) {
        ZR_FORMAT_LOG(warning, "Unable to add cell (%zd; %zd), value = %f __ Info: %s", idx, static_cast<size_t>(col),
               v, position_text());
        return;
      }
      // Reached only for a stored cell. The total of items is later compared with the cells and
      // objective values in the storage.
      ++items;
      return;
    }
    default:
      return;
  }
}

// Compares each declared count with the storage and logs every difference instead of stopping at
// the first. A key missing from the file counts as 0.
bool zrlp_parser::check_counters() const {
  bool ok = true;
  // Each text has to hold two %zd, the declared count first and the actual one second. The cast
  // gives the declared count the type that the format expects.
  auto check = [&](uint64_t declared, size_t actual, const char* text) {
    if (declared != actual) {
      ZR_FORMAT_LOG(warning, text, static_cast<size_t>(declared), actual);
      ok = false;
    }
  };
  check(param_row_count, storage->get_row_count(), "Checking counters: param <row count> (%zd) != storage row count (%zd)");
  check(param_column_count, storage->get_col_count(),
        "Checking counters: param <column count> (%zd) != storage column count (%zd)");
  check(param_objective_count, storage->calc_non_zero_objective_cell_count(),
        "Checking counters: param <non-zero objective count> (%zd) != storage non-zero objective count (%zd)");
  check(param_lhs_count, storage->calc_non_zero_inf_left_border_count(),
        "Checking counters: param <LHS count> (%zd) != storage non-zero LHS count (%zd)");
  check(param_rhs_count, storage->calc_non_zero_inf_right_border_count(),
        "Checking counters: param <RHS count> (%zd) != storage non-zero RHS count (%zd)");
  check(param_bound_count, storage->calc_var_bound_count(),
        "Checking counters: param <bound count> (%zd) != storage bound count (%zd)");
  check(param_cell_count, storage->get_cell_count(),
        "Checking counters: param cell count (%zd) != storage cell count (%zd)");
  return ok;
}

// An empty result stands for a continuous column with the bounds [0, +inf), which is what the
// reader assumes when no group is given. It is also returned for an empty storage and for a column
// that is out of range or not valid.
zr::static_string_t<194> zrlp_parser::build_bound_str(size_t column) const {
  zr::static_string_t<194> out;
  if (!storage || storage->is_empty()) {
    ZR_FORMAT_LOG(error, "LP storage for <%s> file is empty!", format_tag);
    return out;
  }
  if (column >= storage->get_col_count()) return out;
  const auto& c = storage->get_col_info(column);
  if (!c.is_valid()) return out;
  std::string lo = math::value_to_exact_string(c.get_lower_var_bound()).c_str(), up = math::value_to_exact_string(c.get_upper_var_bound()).c_str();
  char letter;
  switch (c.get_var_type()) {
    case var_type::floating:
      // Only a continuous column can go without its group. Other types need it even with these
      // bounds, because their type letter stands behind the bracket.
      if (near_zero(c.get_lower_var_bound()) && c.get_upper_var_bound() == c_inf) return out;
      letter = 'f';
      break;
    case var_type::integer: letter = 'i'; break;
    case var_type::binary:
      // Within [0, 1], but a binary column fixed at 0 or 1 keeps its fixing: written [0 1] it would
      // read back free to take the other value.
      lo = c.get_lower_var_bound() >= 1 ? "1" : "0";
      up = c.get_upper_var_bound() <= 0 ? "0" : "1";
      letter = 'b';
      break;
    case var_type::semi: letter = 'm'; break;
    case var_type::semi_int: letter = 't'; break;
    default: letter = 'f'; break;
  }
  out.set(zr::ssb("[%s %s]%c", lo, up, letter).c_str());
  return out;
}

bool zrlp_parser::save_data_to_file(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  std::string target = file_name;
  if (!basic_saving_to_file(target, "zrlp")) return false;
  zr::lp::lp_storage& s = *storage;
  // The format has no line for a quadratic term: a file without them would be another model.
  if (s.is_objective_quadratic() && s.get_objective_quad_count() > 0) {
    ZR_FORMAT_LOG(error,
                  "%s format holds no quadratic objective terms: model <%s> has %zd of them, so it is not saved to "
                  "file <%s> (the MPS and CPLEX LP formats hold them)",
                  format_tag, s.get_model_name(), s.get_objective_quad_count(), target);
    return false;
  }
  s.set_file_name(target);
  file_data.clear();
  // An estimate of 48 bytes a line that spares repeated growth of the text. Longer lines still
  // fit, as the string grows when needed.
  file_data.reserve(48 * (s.get_row_count() + s.get_col_count() + s.get_cell_count()) + 256);
  // The names are written whole; the reader takes each up to its first blank, and a pair that
  // follows on the line is settled by the counts line after them.
  file_data += "p name=" + s.get_model_name() + " \n";
  file_data += "p objective_name=" + s.get_objective_name() + " \n";
  file_data += zr::ssb("p rows=%zd  columns=%zd  cells=%zd  objectives=%zd  lhs=%zd  rhs=%zd  bounds=%zd  c0=%s  sense=%s \n",
                       s.get_row_count(), s.get_col_count(), s.get_cell_count(), s.calc_non_zero_objective_cell_count(),
                       s.calc_non_zero_inf_left_border_count(), s.calc_non_zero_inf_right_border_count(),
                       s.calc_var_bound_count(), math::value_to_exact_string(s.get_objective_offset()), s.get_objective_sense_str())
                   .c_str();
  const auto& obj = s.get_objective();
  for (size_t j = 0; j < obj.size(); ++j) {
    // Left-out coefficients need no placeholder, since each line carries its column index: an
    // objective of 0 and 5 gives the single line "t 1 5".
    if (obj[j] == 0.0 || near_zero(obj[j])) continue;
    file_data += "t ";
    file_data += std::to_string(j);
    file_data += ' ';
    file_data += math::value_to_exact_string(obj[j]).c_str();
    file_data += '\n';
  }
  // A name ends at a blank, a tab, a double quote or a comment mark: a name holding one would read
  // back cut there (two columns could become one name), so it is written under a new one. Empty and
  // repeated names are written as they are: rows and columns are numbered, not named.
  size_t renamed = 0;
  // Returns the name or, if it cannot be read back whole, the stem with the index: the name "a b"
  // of row 3 becomes "R3". `renamed` counts these for the warning after the loops.
  auto name_out = [&renamed](const std::string& name, char stem, size_t index) {
    for (const char c : name) {
      // Where char is signed, bytes of UTF-8 text are negative and would pass the test u <= 32.
      // The cast keeps such names from being replaced.
      const auto u = static_cast<unsigned char>(c);
      if (u <= 32 || u == 127 || c == '"' || c == '#') {
        ++renamed;
        return std::string(1, stem) + std::to_string(index);
      }
    }
    return name;
  };
  for (size_t i = 0; i < s.get_row_count(); ++i) {
    const auto& r = s.get_row_info(i);
    const char* letter = r.get_ineq_char();
    // An unknown type gets a letter of its own, so that the group keeps its three words.
    if (letter[0] == 0) letter = "U";
    file_data += "r ";
    file_data += std::to_string(i);
    file_data += " [";
    file_data += math::value_to_exact_string(r.get_left_border()).c_str();
    file_data += ' ';
    file_data += letter;
    file_data += ' ';
    file_data += math::value_to_exact_string(r.get_right_border()).c_str();
    file_data += "] \t\"";
    file_data += name_out(r.get_name().c_str(), 'R', i);
    file_data += "\"\n";
  }
  for (size_t j = 0; j < s.get_col_count(); ++j) {
    const auto& c = s.get_col_info(j);
    if (c.get_name().empty()) ZR_FORMAT_LOG(warning, "Variable name is empty - in column <%zd>", j);
    file_data += "c ";
    file_data += std::to_string(j);
    file_data += ' ';
    file_data += build_bound_str(j).c_str();
    // The quote also keeps a name that starts with '[' from being taken for a bound group when the
    // column has none, since the reader looks for the bracket at the first character that is not
    // blank.
    file_data += " \t\"";
    file_data += name_out(c.get_name().c_str(), 'C', j);
    file_data += "\"\n";
  }
  for (size_t k = 0; k < s.get_cell_count(); ++k) {
    const auto& c = s.get_cell(k);
    if (c.value == 0.0) continue;
    file_data += "a ";
    file_data += std::to_string(c.row);
    file_data += ' ';
    file_data += std::to_string(c.col);
    file_data += ' ';
    file_data += math::value_to_exact_string(c.value).c_str();
    file_data += '\n';
  }
  if (renamed != 0)
    ZR_FORMAT_LOG(warning, "%s file <%s>: %zd column and row names are written under new names (not valid in the format)",
                  format_tag, target, renamed);
  if (!services::write_str_to_file(target, file_data)) return false;
  // Taken before the swap below empties the text, as the log line reports it.
  const size_t size = file_data.size();
  std::string().swap(file_data);
  ZR_FORMAT_LOG(info, "%s data [size = %zd] successfully saved to file <%s>. Saving duration = %s", format_tag, size, target,
         elapsed_text(now_microseconds() - t0));
  return true;
}

}  // namespace zr::ulmo
