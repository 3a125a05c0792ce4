#include "formats/lp_parser_base.hpp"

#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "core/input_text.hpp"
#include "core/math/decimal_text.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "formats/detail/storage_ops.hpp"

namespace zr::ulmo {

lp_parser_base::~lp_parser_base() = default;

void lp_parser_base::reset_position() {
  parse_status = false;
  line_offset = 0;
  line_pos = 0;
  line_number = 0;
  current_line->clear();
  error_text.clear();
  parse_status = true;
}

const char* lp_parser_base::position_text() const {
  std::string line = printable_text(std::string_view(*current_line).substr(0, 1500));
  return zr::ssb("{Line number <%zd>; pos in line <%zd>; file global pos <%zd>; line data \"%s\"; err desc <%s> }",
                 line_number, line_pos, line_offset + line_pos, line, error_text)
      .c_str();
}

bool lp_parser_base::name_too_long(std::string_view name) const {
  std::string head(name.substr(0, 40));
  ZR_FORMAT_LOG(error, "Name <%s...> of %s file is %zd bytes long; names are limited to %zd bytes. \t__ Info: %s",
         head, format_tag, name.size(), c_name_limit, position_text());
  return false;
}

bool lp_parser_base::next_content_line(size_t& offset, std::string_view& line) {
  while (offset < file_data.size()) {
    line_offset = offset;
    uint64_t breaks = 0;
    offset = next_line(offset, line, breaks);
    line_number += breaks;
    if (line.empty()) continue;
    current_line->assign(line);
    const size_t p = skip_blanks(line, 0);
    if (p >= line.size()) continue;
    line_pos = p;
    return true;
  }
  return false;
}

namespace {

// Nonzero when a byte of v is LF, CR or NUL (eight bytes at a time).
inline uint64_t has_line_end(uint64_t v) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const uint64_t lf = v ^ (ones * '\n'), cr = v ^ (ones * '\r');
  return ((v - ones) & ~v & highs) | ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
}

}  // namespace

size_t lp_parser_base::next_line(size_t offset, std::string_view& line, uint64_t& breaks) const {
  const size_t n = file_data.size();
  const char* d = file_data.data();
  size_t end = offset;
  if (line_feeds_only) {
    const void* lf = offset < n ? std::memchr(d + offset, '\n', n - offset) : nullptr;
    end = lf == nullptr ? n : static_cast<size_t>(static_cast<const char*>(lf) - d);
  } else {
    while (end + 8 <= n) {
      uint64_t v;
      std::memcpy(&v, d + end, 8);
      if (has_line_end(v) != 0) break;
      end += 8;
    }
    while (end < n && d[end] != '\n' && d[end] != '\r' && d[end] != 0) ++end;
  }
  line = std::string_view(d + offset, end - offset);
  breaks = 0;
  while (end < n && (d[end] == '\n' || d[end] == '\r' || d[end] == 0)) {
    if (d[end] == '\n') ++breaks;
    ++end;
  }
  return end;
}

namespace {

// Optional sign and 1..19 digits, at most INT64_MAX, read from the back as the readers require.
// Returns false on any other text; `partial` gets what was summed before the failure.
bool scan_int_back(std::string_view t, int64_t& out, int64_t& partial) {
  uint64_t v = 0, w = 1;
  int digits = 0;
  partial = 0;
  for (size_t k = t.size(); k-- > 0;) {
    char c = t[k];
    if (c >= '0' && c <= '9') {
      if (digits == 19) return false;
      uint64_t add = static_cast<uint64_t>(c - '0') * w;
      if (add > static_cast<uint64_t>(INT64_MAX) - v) return false;
      v += add;
      partial = static_cast<int64_t>(v);
      ++digits;
      w = digits < 19 ? w * 10 : w;
    } else if ((c == '-' || c == '+') && k == 0) {
      if (digits == 0) return false;
      out = c == '-' ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
      return true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  out = static_cast<int64_t>(v);
  return true;
}

bool find_token(std::string_view line, size_t pos, char comment, size_t& b, size_t& e) {
  b = skip_blanks(line, pos);
  if (b >= line.size() || line[b] == comment) return false;
  e = word_end(line, b);
  return true;
}

}  // namespace

bool lp_parser_base::parse_double(double& value, std::string_view line, size_t& pos, bool& err) {
  value = 0;
  err = false;
  size_t b, e;
  if (!find_token(line, pos, comment_char, b, e)) return false;
  pos = e;
  std::string_view t = line.substr(b, e - b);
  // "+-1" is refused: read as -1 it may be another number than the file meant.
  bool ok = !(t.size() > 1 && t[0] == '+' && t[1] == '-');
  if (ok && t.size() > 1 && t[0] == '+') t.remove_prefix(1);
  bool decimal = false;
  // A plain integer past 2^53, or of more than 19 digits with its leading zeros, goes the integer way
  // below, which refuses what int64 cannot hold and counts every digit.
  const size_t int_digits = t.size() - (!t.empty() && t[0] == '-' ? 1 : 0);
  if (ok && math::read_decimal_quick(t, value, decimal) &&
      (decimal || (std::abs(value) <= 9007199254740992.0 && int_digits <= 19))) {
    if (!decimal && value == 0) value = 0;  // an integer has no negative zero
    return true;
  }
  if (!ok) {
  } else if (t.find_first_of(".,eE") != std::string_view::npos) {
    // The decimal rules allow one sign before the digits, so "++.5" reads 0.5 once a "+" is dropped.
    std::string_view n = t;
    if (n.size() > 1 && n[0] == '+' && (n[1] == '.' || (n[1] >= '0' && n[1] <= '9'))) n.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(n.data(), n.data() + n.size(), v, std::chars_format::general);
    // A subnormal result is an underflow as well: it keeps only part of its digits.
    // "nan(e)" holds an "e" and converts to NaN: no number, as "nan" is none.
    ok = r.ec == std::errc() && r.ptr == n.data() + n.size() && !n.empty() && !(v != 0 && std::fabs(v) < DBL_MIN) &&
         !std::isnan(v);
    if (ok) value = v;
  } else {
    int64_t iv = 0, partial = 0;
    ok = scan_int_back(t, iv, partial);
    if (ok) value = static_cast<double>(iv);
  }
  if (ok) return true;
  err = true;
  error_text = "Double parsing error in '";
  error_text.append(t);
  error_text += "' ";
  line_pos = b;
  parse_status = false;
  return false;
}

bool lp_parser_base::parse_integer(int64_t& value, std::string_view line, size_t& pos, bool& err) {
  value = 0;
  err = false;
  size_t b, e;
  if (!find_token(line, pos, comment_char, b, e)) return false;
  line_pos = e;
  pos = e;
  int64_t v = 0, partial = 0;
  if (scan_int_back(line.substr(b, e - b), v, partial)) {
    value = v;
    return true;
  }
  value = partial;
  err = true;
  error_text = "Integer parsing error";
  line_pos = b;
  parse_status = false;
  return false;
}

bool lp_parser_base::load_data(const std::string& file_name) {
  if (file_name.empty()) {
    ZR_FORMAT_LOG(warning, "File name is empty");
    return false;
  }
  verbose_mode = services::linear_parser_verbose_mode();
  show_load_info = services::show_file_load_info();
  try {
    storage = std::make_shared<zr::lp::lp_storage>();
  } catch (const std::bad_alloc&) {
    storage.reset();
    ZR_FORMAT_LOG(error, "Unable to create LP storage from file <%s>", file_name);
    return false;
  }
  storage->set_file_name(file_name);
  {
    size_t slash = file_name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    if (!base.empty()) storage->set_model_name(base);
  }
  if (verbose_mode) ZR_FORMAT_LOG(info, "LP storage name = <%s>", storage->get_model_name());

  // A missing path, a directory or an empty file is named as such (opening a directory would read
  // as an empty file, and an empty one is no file that cannot be opened).
  const input_path_state state = check_input_path(file_name);
  if (state != input_path_state::regular) {
    ZR_FORMAT_LOG(error, "Input file <%s> %s.", file_name, input_path_problem(state));
    return false;
  }
  line_feeds_only = false;
  file_data.clear();
  size_t got = 0;
  if (!services::read_whole_file(file_name, file_data, got)) {
    file_data.clear();
    ZR_FORMAT_LOG(warning, "Unable to open and read file: <%s>", file_name);
    return false;
  }
  if (got != file_data.size()) {
    ZR_FORMAT_LOG(warning, "Unable to read all data from file: <%s>", file_name);
    parse_status = false;
    error_text = "Unable to read all data from file";
    file_data.clear();
    return false;
  }
  {
    size_t slash = file_name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    std::string head = printable_text(std::string_view(file_data).substr(0, 256));
    ZR_FORMAT_LOG(info, " data from file : <%s>. File size = %zd bytes. Begin data:\n%s", base, file_data.size(), head);
  }
  line_feeds_only = std::memchr(file_data.data(), '\r', file_data.size()) == nullptr &&
                    std::memchr(file_data.data(), 0, file_data.size()) == nullptr;
  detail::set_file_size(*storage, file_data.size());
  return true;
}

bool lp_parser_base::final_check() const {
  if (!storage) {
    ZR_FORMAT_LOG(error, "Matrix storage is null when final check.");
    return false;
  }
  ZR_FORMAT_LOG(info, "After reading, checking and cleaning Matrix storage: %s", storage->to_string());
  ZR_FORMAT_LOG(info, "Number of bytes that were read from file <%s> = %zd", storage->get_file_name(), line_offset);
  return true;
}

bool lp_parser_base::check_for_empty_rows() {
  // Rows without one cell ("G r0" with no entry, "r0: 0 x >= 0") get the free row too: a storage
  // without cells counts as empty, and the model would be refused with no reason given.
  if (!storage || storage->get_col_count() == 0 ||
      (storage->get_row_count() > 0 && storage->get_cell_count() > 0))
    return true;
  const uint64_t row = detail::append_row(*storage, "dummy_row", zr::lp::ineq_type::less_equal);
  storage->set_row_rhs(row, std::numeric_limits<double>::infinity());
  storage->add_cell(row, 0, 1.0);
  return true;
}

bool lp_parser_base::basic_saving_to_file(std::string& file_name, const std::string& extension) const {
  if (!storage || storage->is_empty()) {
    ZR_FORMAT_LOG(error, "LP storage for <%s> file is empty! (saving to file: <%s>)", extension, file_name);
    return false;
  }
  if (!file_name.empty()) {
    if (verbose_mode) ZR_FORMAT_LOG(info, "Parser: full path to save file: <%s>", file_name);
    return true;
  }
  std::string log_name = services::log_file_name();
  if (log_name.empty()) {
    ZR_FORMAT_LOG(warning, "Log file name is empty! Unable to create file name for <%s>.", extension);
    return false;
  }
  std::string model(storage->get_model_name().c_str());
  if (model.empty()) ZR_FORMAT_LOG(warning, "Model name from <%s> saving is empty!", extension);
  file_name = log_name + "_(" + safe_file_part(model) + ")_out." + extension;
  if (verbose_mode) ZR_FORMAT_LOG(info, "Parser: generated full path to save file: <%s>", file_name);
  return true;
}

std::string safe_file_part(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '/' || c == '\\' || c == ':') {
      out.push_back('_');
    } else {
      out.push_back(c);
    }
  }
  size_t k = 0;
  while (k < out.size() && out[k] == '.') out[k++] = '_';
  return out;
}

int64_t now_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace zr::ulmo
