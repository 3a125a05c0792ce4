/*
 * Reads a compressed MPS model into the LP storage and, when saving is switched on, rebuilds the
 * plain MPS text beside it. parse_file_data runs the stages in file order: name line, two
 * statistics lines, number table, rows, columns, right-hand sides, ranges, bounds. That order
 * matters, because later fields are indexes into the name list and number table filled by earlier
 * stages. Lines arrive through read_line, which also gathers one check character per line and
 * compares the collected characters with the check lines. The decoders consume characters from the
 * front of a view and report a malformed field through scream.
 */
#include "formats/mpsc_parser.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "formats/detail/storage_ops.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::ulmo {

namespace {

// One past the largest digit, so a single test for >= 92 catches every character outside the
// alphabet.
constexpr int c_no_value = 92;
// Doubles as the error result of expand_index, which therefore refuses a field that really decodes
// to this number.
constexpr uint32_t c_bad_index = UINT32_MAX;
constexpr uint32_t c_check_every = 71;

// The 92 digits: codes 33..126 without ':' and the backslash.
const char* alphabet() {
  // The static string lives until the program ends, which keeps the returned pointer valid. A
  // character's position is its digit: '!' is 0, '9' is 24, ';' is 25 because ':' is left out, and
  // '~' is 91.
  static const std::string a = [] {
    std::string s;
    for (int c = 33; c <= 126; ++c)
      if (c != ':' && c != '\\') s.push_back(static_cast<char>(c));
    return s;
  }();
  return a.c_str();
}

// Blanks separate the fields of MPS text, so those inside a name become '_'. Row and column names
// both pass through here and are cut to 250 characters, so later lookups compare names in the same
// form.
std::string blank_fix(std::string_view name) {
  std::string s(name.substr(0, 250));
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// The order of the words matters: parse_column reads a number after codes 1 to 3 (UP, LO, FX) and
// none after 4 to 6. Other codes give an empty word.
const char* bound_word(int code) {
  static const char* const words[] = {"", "UP", "LO", "FX", "FR", "MI", "PL"};
  return code >= 1 && code <= 6 ? words[code] : "";
}

// Text of a decimal form from its digit string and exponent.
std::string decimal_text(const std::string& d, int e, bool negative) {
  // The value is d times ten to the power e, so D + e tells where the point goes. For d = "1234",
  // e = -2 gives "12.34", e = -4 gives ".1234" and e = -6 gives ".001234".
  const int D = static_cast<int>(d.size());
  // The limit is one lower for a negative number to leave room for the sign: "12345678901." and
  // "-1234567890." both take 12 characters.
  const int L = negative ? 11 : 12;
  auto sci = [&]() {
    // S is the power of ten of the first digit: "1234" with e = -12 has S = -9 and becomes
    // "1.234E-9".
    int S = D + e - 1;
    // Moving the point one place left keeps the exponent at one digit: 1.234E-10 is written as
    // .1234E-9.
    if (S == -10) return "." + d + "E-9";
    // Also keeps a one-digit exponent. "1234" with e = 8 has S = 11, so S - 8 = 3 digits go before
    // the point and the text is "123.4E9". The upper limit on S keeps the split inside the D
    // digits.
    if (S > 9 && S <= D + 8) return d.substr(0, static_cast<size_t>(S - 8)) + "." + d.substr(static_cast<size_t>(S - 8)) + "E9";
    return d.substr(0, 1) + "." + d.substr(1) + "E" + std::to_string(S);
  };
  std::string t;
  if (e > 0) {
    t = (D + e < L || e <= 2) ? d + std::string(static_cast<size_t>(e), '0') + "." : sci();
  } else if (D + e > 0) {
    t = d.substr(0, static_cast<size_t>(D + e)) + "." + d.substr(static_cast<size_t>(D + e));
  } else if (D + e == 0) {
    t = "." + d;
  } else {
    t = e <= -L ? sci() : "." + std::string(static_cast<size_t>(-(D + e)), '0') + d;
  }
  return negative ? "-" + t : t;
}

}  // namespace

mpsc_parser::mpsc_parser() {
  current_line = &zr::s_dummy_line<mpsc_parser>;
  format_tag = "MPSC";
  comment_char = ':';
  // Every byte starts as a non-digit, then the 92 alphabet characters receive their positions. The
  // decoders and the check sum all read this table through value_of.
  std::memset(decode_table, c_no_value, sizeof decode_table);
  const char* a = alphabet();
  for (int i = 0; i < 92; ++i) decode_table[static_cast<unsigned char>(a[i])] = static_cast<uint8_t>(i);
  // Must match the limit of 80 in record_check_char, which writes to this vector by index.
  check_line_numbers.resize(80);
}

mpsc_parser::~mpsc_parser() = default;

// Compressed output is not supported. The plain MPS copy of a model that was read goes through
// save_result_mps_file instead.
bool mpsc_parser::save_data_to_file(const std::string& file_name) {
  ZR_FORMAT_LOG(error, "Unable to save data to %s file : %s", format_tag, file_name);
  return false;
}

// Control comes back to the caller after the report, so the caller has to drop the field or leave
// the section itself.
void mpsc_parser::scream(const std::string& message) {
  read_error();
  ZR_FORMAT_LOG(error, "%s %s", message, position_text());
  parse_status = false;
}

char mpsc_parser::line_check_char(std::string_view line) const {
  uint32_t x = 0;
  // Rotates the sum right by one bit, the low bit coming back as 16384, before adding the next
  // digit, so swapped characters change the result. Digits 1, 2 give 16386, and 16386 % 92 = 10 is
  // '+'; digits 2, 1 give 2, which is '#'. A character outside the alphabet adds 92.
  for (char c : line) x = (x >> 1) + ((x & 1) ? 16384u : 0u) + static_cast<uint32_t>(value_of(c));
  return alphabet()[x % 92];
}

void mpsc_parser::record_check_char(std::string_view line) {
  // Slot 0 holds the blank that starts a check line, so the first data line goes to slot 1. The
  // test keeps both the string and the line number vector within their 80 entries.
  if (check_count >= 80) return;
  check_chars[check_count] = line_check_char(line);
  check_line_numbers[check_count] = line_number;
  ++check_count;
}

// Returns the next data line, or an empty view at the end of the data; callers take an empty
// result as the end. A returned line has at least two characters.
std::string_view mpsc_parser::read_line() {
  while (read_offset < file_data.size()) {
    line_offset = read_offset;
    std::string_view line;
    uint64_t breaks = 0;
    read_offset = next_line(read_offset, line, breaks);
    line_number += breaks;
    // Lines starting with ':' are comments. They are skipped before the check character is
    // recorded, so they do not count towards the 71 lines.
    if (line.size() < 2 || line[0] == ':') continue;
    current_line->assign(line);
    line_pos = 0;
    record_check_char(line);
    // The count starts at 1, so 72 means that 71 lines have been recorded. The check line is
    // consumed here, before the data line is returned, and so does not reach the decoders.
    if (check_count >= c_check_every + 1 && !check_line())
      ZR_FORMAT_LOG(warning, "Checking line (%d) failed", static_cast<int>(line_number));
    // check_line has put the check line into current_line; this restores the data line for
    // messages about its fields.
    current_line->assign(line);
    return line;
  }
  return {};
}

// Compares the next line of the file with the collected characters and starts a new group. At the
// end of the data there is nothing to compare and the result is true.
bool mpsc_parser::check_line() {
  bool ok = true;
  if (read_offset < file_data.size()) {
    std::string expected = check_chars.substr(0, check_count);
    line_offset = read_offset;
    std::string_view line;
    uint64_t breaks = 0;
    read_offset = next_line(read_offset, line, breaks);
    line_number += breaks;
    current_line->assign(line);
    if (line != expected) {
      // bad_check compares by position and takes its length from check_chars, so the unused slots
      // up to 80 must be cut off first.
      check_chars = expected;
      bad_check(line);
      ok = false;
    }
  }
  // Runs after a match and a mismatch alike, so one damaged group does not spoil the comparison of
  // the next.
  check_count = 1;
  check_chars.assign(80, '\0');
  check_chars[0] = ' ';
  return ok;
}

void mpsc_parser::bad_check(std::string_view line) {
  std::string got(line);
  read_error();  // a damaged line would be read as another model
  ZR_FORMAT_LOG(error, "MPCS Check sum error: expected <%s>,   but got <%s>", check_chars, got);
  current_line->assign(line);
  // Only a line that starts with the blank has the shape of a check line. Then position i belongs
  // to the i-th data line of the group, and a difference there names the damaged line through
  // check_line_numbers.
  if (!line.empty() && line[0] == ' ') {
    size_t n = std::min(line.size(), check_chars.size());
    for (size_t i = 1; i + 1 < n + 1 && i < n; ++i)
      if (line[i] != check_chars[i])
        ZR_FORMAT_LOG(warning, "Bad check sum for line <%d>", static_cast<int>(check_line_numbers[i]));
  }
}

// Decodes one index in base 46. A first digit of 23 to 45 is a whole index, 0 to 22; a smaller one
// opens a longer index whose last digit has 46 added. Digits 1, 50 give 1 * 46 + 4 = 50. On
// failure the view is emptied, which drops the rest of the line.
uint32_t mpsc_parser::expand_index(std::string_view& f) {
  if (f.size() < 2) {
    scream("String too short in expand_form = " + std::to_string(f.size()));
    f = {};
    return c_bad_index;
  }
  int v = value_of(f[0]);
  if (v >= 23 && v <= 45) {
    f.remove_prefix(1);
    return static_cast<uint32_t>(v - 23);
  }
  if (v >= 46) {
    scream("Bad index in <" + std::string(f) + ">");
    f = {};
    return c_bad_index;
  }
  uint64_t x = static_cast<uint64_t>(v);
  for (size_t i = 1; i < f.size(); ++i) {
    int d = value_of(f[i]);
    // Testing before the multiplication bounds x: the next step can pass the 32-bit range by a
    // little but cannot wrap the 64-bit x.
    if (d >= c_no_value || x > (UINT32_MAX / 46)) break;
    if (d < 46) {
      x = x * 46 + static_cast<uint64_t>(d);
      continue;
    }
    x = x * 46 + static_cast<uint64_t>(d - 46);
    f.remove_prefix(i + 1);
    // Catches both a result just above the 32-bit range and the one value reserved for errors.
    if (x >= c_bad_index) break;
    return static_cast<uint32_t>(x);
  }
  // Digits running past the line or out of range: the field is malformed.
  scream("Bad index in <" + std::string(f) + ">");
  f = {};
  return c_bad_index;
}

// Decodes one number and returns its text, with the double in value. The first digit picks the
// form: up to 45 is an index into the number table, 46 to 68 a positive number, 69 to 91 a
// negative one. On failure the text is empty and value stays 0.
std::string mpsc_parser::expand_form(std::string_view& f, double& value) {
  value = 0;
  if (f.empty()) {
    scream("String too short in expand_form = 0");
    return {};
  }
  const int v = value_of(f[0]);
  if (v <= 45) {
    uint32_t idx = expand_index(f);
    if (idx == c_bad_index) return {};
    // While the table is being filled kmax is -1, so an entry that refers to the table is refused.
    // Afterwards kmax is the last valid slot.
    if (static_cast<int64_t>(idx) > kmax) {
      std::string rest(f);
      scream(zr::ssb("index [%d] > kmax [%d] in <%s>", static_cast<int>(idx), kmax, rest).c_str());
      return {};
    }
    value = number_values[idx];
    return number_texts[idx];
  }
  if (v >= c_no_value) {
    scream("Bad number in <" + std::string(f) + ">");
    f = {};
    return {};
  }
  const bool negative = v >= 69;
  // With the sign removed, t runs from 0 to 22: up to 10 is the decimal form, 11 to 16 opens a
  // longer integer, and 17 to 22 is a whole integer from 0 to 5. First digit 64 gives "1." and 87
  // gives "-1.".
  const int t = negative ? v - 69 : v - 46;
  std::string text;
  if (t <= 10) {
    // Decimal form: exponent character, then t + 1 base-92 mantissa digits.
    if (f.size() < static_cast<size_t>(t + 3)) {
      scream("String too short in expand_form = " + std::to_string(f.size()));
      f = {};
      return {};
    }
    // The exponent is stored with 50 added. Digits 46, 49, 25 mean t = 0, e = -1 and mantissa 25,
    // which gives "2.5".
    const int e = value_of(f[1]) - 50;
    uint64_t x = static_cast<uint64_t>(value_of(f[2]));
    bool held = false;
    uint64_t chunk = 0;
    bool bad = value_of(f[1]) >= c_no_value || x >= c_no_value;
    for (int k = 1; k <= t && !bad; ++k) {
      uint64_t c = static_cast<uint64_t>(value_of(f[static_cast<size_t>(2 + k)]));
      if (c >= c_no_value) bad = true;
      // Past eight decimal digits the value is set aside and a new one begins with this digit; the
      // two are joined as text below.
      if (x > 99999999) {
        chunk = x;
        held = true;
        x = c;
      } else {
        x = x * 92 + c;
      }
    }
    f.remove_prefix(static_cast<size_t>(t + 3));
    if (bad) {
      scream("Bad number in expand_form");
      return {};
    }
    std::string d;
    if (!held) {
      d = std::to_string(x);
    } else {
      d = std::to_string(chunk);
      std::string tail = std::to_string(x);
      // A leading 1 in the second part is a marker that protects zeros behind it: 123456789
      // followed by 1005 gives "123456789005".
      if (x > 1) d += tail[0] == '1' ? tail.substr(1) : tail;
    }
    text = decimal_text(d, e, negative);
  } else {
    // Integer form.
    unsigned __int128 x = 0;
    size_t used = 1;
    if (t == 17) {
      x = 0;
    } else if (t >= 18) {
      x = static_cast<unsigned>(t - 17);
    } else {
      // The opening digit already holds the top part of the number. Digits 58, 50 start with x = 1
      // and end with 1 * 46 + 4 = 50.
      x = static_cast<unsigned>(t - 11);
      bool closed = false;
      for (; used < f.size(); ++used) {
        int d = value_of(f[used]);
        if (d >= c_no_value) break;
        // Below this limit another step stays under 2^126, so the 128-bit value cannot overflow.
        if (x > (static_cast<unsigned __int128>(1) << 120)) {
          scream("Number too large in expand_form");
          f = {};
          return {};
        }
        if (d < 46) {
          x = x * 46 + static_cast<unsigned>(d);
        } else {
          x = x * 46 + static_cast<unsigned>(d - 46);
          closed = true;
          ++used;
          break;
        }
      }
      if (!closed) {
        scream("Bad number in <" + std::string(f) + ">");
        f = {};
        return {};
      }
    }
    f.remove_prefix(used);
    std::string digits;
    do {
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
      x /= 10;
    } while (x != 0);
    if (digits.size() > 29) {
      scream("Number too large in expand_form");
      return {};
    }
    text = (negative ? "-" : "") + digits + ".";
  }
  // The double is taken from the text, so the storage and the plain MPS copy are given the same
  // number.
  value = std::strtod(text.c_str(), nullptr);
  return text;
}

void mpsc_parser::parse_rows() {
  for (uint32_t i = 1; i <= row_count; ++i) {
    std::string_view line = read_line();
    if (line.empty()) {
      scream("Unexpected end of data in <ROWS>");
      return;
    }
    if (i == 1) out("ROWS\n");
    std::string name = blank_fix(line.substr(1));
    out(zr::ssb(" %c  %s\n", line[0], name).c_str());
    // Recorded for every row type, the objective and unknown letters included, because later
    // sections count rows by their position in this list.
    names[i] = name;
    switch (line[0]) {
      case 'N': case 'n':
        if (name.empty()) {
          ZR_FORMAT_LOG(warning, "Objective function name <%s> is empty in %s file! \t__ Info: %s", name, format_tag,
                 position_text());
        } else if (!objective_name.empty()) {
          // Another N row is a free row: it bounds nothing, so leaving it out changes no answer.
          ZR_FORMAT_LOG(warning, "Objective function name <%s> is duplicated in %s file! \t__ Info: %s", objective_name,
                        format_tag, position_text());
          add_row(name, zr::lp::ineq_type::objective);
        } else {
          objective_name = name;
          storage->set_objective_name(name);
        }
        break;
      case 'E': case 'e': add_row(name, zr::lp::ineq_type::equality); break;
      case 'L': case 'l': add_row(name, zr::lp::ineq_type::less_equal); break;
      case 'G': case 'g': add_row(name, zr::lp::ineq_type::greater_equal); break;
      default: break;
    }
  }
}

// Decodes one section of count entries. Index 0 opens a new column or group and the rest of that
// line is its name; any other index starts an entry for the current one. With a count of zero no
// line is read.
void mpsc_parser::parse_column(const char* word, uint32_t count, mps_data_section section) {
  if (count == 0) {
    if (section == mps_data_section::columns || section == mps_data_section::rhs) out(std::string(word) + "\n");
    return;
  }
  std::string_view line = read_line();
  out(std::string(word) + "\n");
  line_copy.assign(line);
  // f points into line_copy, so it must be set again after each assignment, as next does.
  std::string_view f = line_copy;
  std::string x_name;
  auto next = [&]() -> bool {
    std::string_view l = read_line();
    if (l.empty()) {
      scream(std::string("Unexpected end of data in <") + word + ">");
      return false;
    }
    line_copy.assign(l);
    f = line_copy;
    return true;
  };
  // An index outside the list gives an empty name, which the section code below then reports.
  auto name_of = [&](uint64_t pos) -> std::string {
    if (pos >= names.size()) {
      ZR_FORMAT_LOG(error, "Bad index (%zd) into get_row_col_name", static_cast<size_t>(pos));
      return {};
    }
    return names[pos];
  };
  uint32_t remaining = count;
  while (remaining > 0) {
    if (f.empty() && !next()) return;
    uint32_t idx = expand_index(f);
    // The failed decode has emptied f, so the loop moves to the next line and ends at the end of
    // the data at the latest. The entry is not counted.
    if (idx == c_bad_index) continue;
    bool eof = false;
    while (idx == 0) {
      std::string name = f.empty() ? std::string(word) : blank_fix(f);
      x_name = name;  // names are used whole, also beyond 8 characters
      if (section == mps_data_section::columns) {
        // The counter starts at row_count, so columns follow the rows in names: with 3 rows the
        // first column is names[4].
        ++column_counter;
        if (column_counter < names.size()) names[column_counter] = name;
        else ZR_FORMAT_LOG(error, "Bad index (%zd) into set_row_col_name", static_cast<size_t>(column_counter));
      }
      if (!next()) {
        eof = true;
        break;
      }
      idx = expand_index(f);
    }
    if (eof) return;
    if (idx == c_bad_index && section != mps_data_section::bounds) continue;
    std::string y_name;
    int code = 0;
    if (section == mps_data_section::bounds) {
      code = static_cast<int32_t>(idx);  // the error result reads as -1
      if (code > 6) {
        scream("Bad bound type index [" + std::to_string(code) + "]");
        return;
      }
      if (f.empty() && !next()) return;
      uint32_t col = expand_index(f);
      if (code < 1) {
        scream("Bad bound type index after decrement [" + std::to_string(code - 1) + "]");
        return;
      }
      if (col == c_bad_index) continue;
      // Bounds number the columns from 1, so with 3 rows column 1 is again names[4]. The 64-bit
      // sum cannot wrap.
      y_name = name_of(static_cast<uint64_t>(col) + row_count);
    } else {
      y_name = name_of(idx);
    }
    double value = 0;
    std::string text;
    const bool has_number = !(section == mps_data_section::bounds && code >= 4);
    if (has_number) {
      // The number of an entry may start on the line after its index.
      if (f.empty() && !next()) return;
      text = expand_form(f, value);
    }
    if (section == mps_data_section::bounds) {
      out(has_number ? zr::ssb(" %s %-8.8s  %-8.8s  %15s\n", bound_word(code), x_name, y_name, text).c_str()
                     : zr::ssb(" %s %-8.8s  %8s\n", bound_word(code), x_name, y_name).c_str());
    } else {
      out(zr::ssb("    %-8.8s  %-8.8s  %15s\n", x_name, y_name, text).c_str());
    }
    switch (section) {
      case mps_data_section::columns:
        // A cell without its column or row cannot be placed: the read fails.
        if (x_name.empty()) {
          read_error();
          ZR_FORMAT_LOG(warning, "Var name <%s> (column) for new variable is empty in %s file! \t__ Info: %s", x_name, format_tag,
                        position_text());
          break;
        }
        if (y_name.empty()) {
          read_error();
          ZR_FORMAT_LOG(warning, "Equation name <%s> (row) for new variable <%s> is empty in %s file! \t__ Info: %s",
                        y_name, x_name, format_tag, position_text());
          break;
        }
        // add_new_cell logs and marks the read failed where it must
        if (!add_new_cell(y_name, x_name, value, false) && value != 0)
          ZR_FORMAT_LOG(warning, "Unable to add variable  (%s, %s) = <%.3f> in %s file! \t__ Info: %s", y_name, x_name,
                        value, format_tag, position_text());
        break;
      case mps_data_section::rhs:
      case mps_data_section::ranges: {
        const bool rhs = section == mps_data_section::rhs;
        if (x_name.empty())
          ZR_FORMAT_LOG(warning, rhs ? "RHS name <%s> is empty in %s file! \t__ Info: %s"
                                     : "RANGE name <%s> is empty in %s file! \t__ Info: %s",
                        x_name, format_tag, position_text());
        // A value for no row of the model bounds nothing: reported, the read goes on.
        if (y_name.empty()) {
          ZR_FORMAT_LOG(warning, rhs ? "Equation name <%s> (row) for RHS <%s> is empty in %s file! \t__ Info: %s"
                                     : "Equation name <%s> (row) for RANGE <%s> is empty in %s file! \t__ Info: %s",
                        y_name, x_name, format_tag, position_text());
        } else if (const uint64_t* r = find_name(row_index_map, cut_name(y_name))) {
          if (rhs) storage->set_row_rhs(*r, value);
          else storage->set_row_range(*r, value);
        } else if (rhs && !y_name.empty() && y_name == objective_name) {
          set_objective_offset_from_rhs(y_name, value);
        } else if (!is_ignored_row(cut_name(y_name))) {
          ZR_FORMAT_LOG(warning, "Equation name <%s> (row) for %s is invalid in %s file! \t__ Info: %s", y_name,
                 rhs ? "RHS" : "RANGES", format_tag, position_text());
        }
        break;
      }
      case mps_data_section::bounds:
        if (x_name.empty()) {
          read_error();
          ZR_FORMAT_LOG(warning, "Bound group <%s> for %s is empty or invalid in %s file! \t__ Info: %s", x_name,
                        "BOUNDS", format_tag, position_text());
        } else if (y_name.empty()) {
          read_error();
          ZR_FORMAT_LOG(warning, "Variable name <%s> (column) for %s is empty or invalid in %s file! \t__ Info: %s", y_name,
                 "BOUNDS", format_tag, position_text());
        } else if (!add_bound_info(bound_word(code), y_name, value, true)) {
          read_error();
          ZR_FORMAT_LOG(warning, "Unable to add bound <%s> with value = <%.3f> in %s file! \t__ Info: %s", y_name, value,
                        format_tag, position_text());
        }
        break;
      default:
        break;
    }
    --remaining;
  }
}

bool mpsc_parser::save_result_mps_file() const {
  if (!save_mps_output) return false;
  if (mps_output.empty()) {
    ZR_FORMAT_LOG(warning, "%s result_data (from %s file) is empty!", "MPS", format_tag);
    return false;
  }
  // A copy that cannot be written is an error line and nothing else: the read stands.
  logs::i_log_manager* manager = host::log_manager();
  // Taken before anything can fail here, so the difference counts the error lines logged from this
  // point on, which side_errors reports as side file errors.
  const uint64_t before = manager != nullptr ? manager->get_error_line_count() : 0;
  const auto side_errors = [&] {
    if (manager != nullptr) logs::count_side_file_error_lines(manager->get_error_line_count() - before);
  };
  std::string name;
  if (!basic_saving_to_file(name, "mps")) {
    side_errors();
    return false;
  }
  if (!services::write_str_to_file(name, mps_output)) {
    ZR_FORMAT_LOG(error, "Cannot write %s data in file: <%s>", "MPS", name);
    side_errors();
    return false;
  }
  ZR_FORMAT_LOG(info, "%s data [size = %zd] from %s file <%s> successfully saved to file <%s>", "MPS",
         mps_output.size(), format_tag, storage->get_file_name(), name);
  return true;
}

bool mpsc_parser::parse_file_data(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  if (!load_data(file_name)) return false;
  reset_reader();
  line_number = 1;
  read_offset = 0;
  save_mps_output = services::mpsc_out_mps_file_saving();
  mps_output.clear();
  // Slot 0 must hold the blank before the first read_line call, which already records a check
  // character.
  check_count = 1;
  check_chars.assign(80, '\0');
  check_chars[0] = ' ';
  kmax = -1;

  std::string_view name_line = read_line();
  if (name_line.size() >= 4) {
    std::string head(name_line.substr(0, 4));
    for (char& c : head)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (head == "NAME") {
      std::string_view rest = name_line.substr(4);
      while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && (is_blank(rest.back()) || rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
      if (!rest.empty()) {
        storage->set_model_name(std::string(rest));
        if (show_load_info) ZR_FORMAT_LOG(info, "<%s> from %s file = <%s>", "NAME", format_tag, storage->get_model_name());
      }
      out(std::string(name_line) + "\n");
    }
  }
  check_count = 1;
  unsigned s1[8] = {}, s2[3] = {};
  {
    std::string l(read_line());
    if (std::sscanf(l.c_str(), "%u %u %u %u %u %u %u %u", &s1[0], &s1[1], &s1[2], &s1[3], &s1[4], &s1[5], &s1[6],
                    &s1[7]) != 8) {
      scream("Bad statistics first line: <" + l + ">");
      return false;
    }
  }
  {
    std::string l(read_line());
    if (std::sscanf(l.c_str(), "%u %u %u", &s2[0], &s2[1], &s2[2]) != 3) {
      scream("Bad statistics second line: <" + l + ">");
      return false;
    }
  }
  // From the first line come rows, columns, cells (index 3), right-hand sides (5) and ranges (7);
  // from the second, bounds (1) and number table entries (2).
  row_count = s1[0];
  column_count = s1[1];
  // Every declared row, column and table entry needs at least one byte of the file.
  const uint64_t limit = file_data.size();
  // Must come before the assignments below, which allocate by these counts. The sum is made in 64
  // bits so that it cannot wrap. Right-hand side, range and bound counts allocate nothing here,
  // and their loops stop at the end of the data.
  if (uint64_t{row_count} + column_count > limit || s2[2] > limit || s1[3] > limit) {
    scream("Declared counts exceed what the file can hold");
    return false;
  }
  // The name and statistics lines are not covered by check lines; the first group starts with the
  // number table.
  check_count = 1;
  column_counter = row_count;
  // Indexes start at 1, so each list has one more slot; slot 0 stays empty.
  number_texts.assign(s2[2] + 1, std::string());
  number_values.assign(s2[2] + 1, 0.0);
  names.assign(uint64_t{row_count} + column_count + 1, std::string());
  row_index_map.reserve(row_count);
  column_index_map.reserve(column_count);
  out(zr::ssb("* rows %d; columns %d; cells %d; rhs %d; ranges %d; bounds %d; \n", s1[0], s1[1], s1[3], s1[5], s1[7],
              s2[1])
          .c_str());

  std::string_view f;
  for (uint32_t i = 1; i <= s2[2]; ++i) {
    if (f.empty()) {
      std::string_view l = read_line();
      if (l.empty()) {
        scream("Unexpected end of data in the number table");
        break;
      }
      line_copy.assign(l);
      f = line_copy;
    }
    double v = 0;
    number_texts[i] = expand_form(f, v);
    number_values[i] = v;
  }
  // Opens the table to expand_form, which the columns and later sections depend on.
  kmax = static_cast<int32_t>(s2[2]);

  parse_rows();
  parse_column("COLUMNS", s1[3], mps_data_section::columns);
  parse_column("RHS", s1[5], mps_data_section::rhs);
  parse_column("RANGES", s1[7], mps_data_section::ranges);
  parse_column("BOUNDS", s2[1], mps_data_section::bounds);
  // The last group is usually shorter than 71 lines. A count of 1 means that its check line has
  // just been read.
  if (check_count >= 2) check_line();
  out("ENDATA\n");
  if (show_load_info) ZR_FORMAT_LOG(info, "Finding <ENDATA> in line: %d", static_cast<int>(line_number));
  check_count = 1;
  std::string_view after = read_line();
  if (!after.empty()) {
    std::string a(after);
    ZR_FORMAT_LOG(warning, "Data after <END DATA>: %s", a);
  }
  storage->update_objective_size(storage->get_col_count());
  bool result = true;
  if (!storage->check_column_infos()) {
    ZR_FORMAT_LOG(warning, "%s format: invalid column infos (column names are empty)", format_tag);
    result = false;
  }
  if (failed) result = false;
  // As the MPS and LP readers do: a model whose rows hold no entry (or that has none) gets the
  // free row, else its storage counts as empty and the model is refused with no cause named.
  check_for_empty_rows();
  // Taken before the buffer is released, for the log line below. Views into file_data must not be
  // used after the swap.
  const size_t data_size = file_data.size();
  std::string().swap(file_data);
  current_line->clear();
  ZR_FORMAT_LOG(notice, "%s parser: <%zd> cells (data size = %zd bytes). Parsing duration = %s", format_tag,
         static_cast<size_t>(s1[3]), data_size, elapsed_text(now_microseconds() - t0));
  ZR_FORMAT_LOG(info, "     LP storage : %s", storage->to_string_ex());
  // The result is dropped on purpose: failing to write the copy does not change the outcome of the
  // read.
  save_result_mps_file();
  return result;
}

}  // namespace zr::ulmo
