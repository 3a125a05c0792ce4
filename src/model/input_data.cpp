/*
 * Loads CNF, solution and PCS files whole into memory and parses the last two from there: PCS
 * lines become parameter units of the region, and solution lines become one sign per variable. A
 * text has to be in place before its parse method runs, because the parsers work on the stored
 * text and open no file. The three readers share one loader that logs each failure and returns
 * false. Both parsers skip lines and tokens they cannot use instead of failing on them.
 */
#include "model/input_data.hpp"

#include "core/input_text.hpp"
#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "model/detail/services.hpp"

namespace zr {

namespace {

// Messages that differ between the three readers. The last three are themselves format strings and
// must hold exactly one %s for the file name; empty_path is printed as an argument.
struct loader_words {
  const char* empty_path;
  const char* open_failed;
  const char* opened;
  const char* short_read;
};

bool load_text(const std::string& name, std::string& text, const loader_words& w) {
  if (name.empty()) {
    ZR_LOG(error, core, "%s", w.empty_path);
    return false;
  }
  // A directory or a device opens like a file but has no size to read by (a directory reports a
  // huge one): such a path is refused before it is opened.
  const input_path_state state = check_input_path(name);
  if (state == input_path_state::directory || state == input_path_state::not_regular) {
    ZR_LOG(error, core, "Input file <%s> %s.", name.c_str(), input_path_problem(state));
    return false;
  }
  auto file = model_detail::open_read_file(name);
  const uint64_t size = file ? file->get_file_size() : 0;
  // An empty file counts as one that could not be opened, with the same warning. Up to here the
  // text is untouched, so a failure leaves the earlier content in place.
  if (!file || size == 0) {
    ZR_LOG(warning, core, w.open_failed, name.c_str());
    return false;
  }
  ZR_LOG(info, core, w.opened, name.c_str());
  text.clear();
  // The string must have its full size before the read, which writes straight into its storage.
  text.resize(size);
  const uint64_t got = file->read_buf(text.data(), size);
  if (got != size) {
    ZR_LOG(warning, core, w.short_read, name.c_str());
    return false;
  }
  return true;
}

// Optional "+", optional "-", decimal digits; the rest is ignored. 0 without digits or on overflow.
int64_t read_integer(const std::string& raw) {
  // Both signs may appear together, so "+-5" reads as -5.
  const std::string s = model_detail::trim_ws(raw);
  size_t p = 0;
  bool neg = false;
  if (p < s.size() && s[p] == '+') ++p;
  if (p < s.size() && s[p] == '-') {
    neg = true;
    ++p;
  }
  // The magnitude may reach 2^63 for a negative value: -9223372036854775808 is a signed 64-bit value.
  const uint64_t limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
  uint64_t v = 0;
  bool any = false;
  for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
    any = true;
    const uint64_t d = static_cast<uint64_t>(s[p] - '0');
    // Tests before multiplying, so v never passes the limit. For a positive value with v =
    // 922337203685477580, a next digit 7 gives (limit - 7) / 10 = v and is accepted, reaching 2^63
    // - 1; an 8 gives one less than v and returns 0.
    if (v > (limit - d) / 10) return 0;
    v = v * 10 + d;
  }
  if (!any) return 0;
  // Negating in unsigned arithmetic lets the magnitude 2^63 become the smallest signed value
  // without signed overflow.
  return neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

}  // namespace

bool input_data::read_cnf_data_from_file() {
  static const loader_words w{"Input CNF path is empty.", "Unable to open and read CNF file: <%s>",
                              "CNF file opened successfully: <%s>", "Unable to read all data from CNF file: <%s>"};
  return load_text(cnf_file_name, cnf_data, w);
}

bool input_data::read_solution_from_file() {
  static const loader_words w{"Input Solution path is empty.", "Unable to open and read solution file: <%s>",
                              "Solution file opened successfully: <%s>",
                              "Unable to read all data from solution file: <%s>"};
  return load_text(solution_file_name, solution_data, w);
}

bool input_data::read_region_from_file(const std::string& path) {
  static const loader_words w{"Input PCS path is empty.", "Unable to open and read PCS file: <%s>",
                              "PCS file opened successfully: <%s>", "Unable to read all data from PCS file: <%s>"};
  pcs_file_name.clear();
  // An empty path leaves the name empty, which load_text then refuses with its own message.
  if (!path.empty()) pcs_file_name = path;
  if (!load_text(pcs_file_name, pcs_data, w)) return false;
  return !pcs_data.empty();
}

bool input_data::parse_pcs_data(const std::string& prefix) {
  if (pcs_data.empty()) {
    ZR_LOG(warning, core, "PCS data is empty.");
    return false;
  }
  // Earlier units are dropped only once there is text to parse. The region object must already
  // exist.
  region->units.clear();
  std::string line;
  size_t pos = 0, lf = 0;
  while (pos < pcs_data.size()) {
    pos = model_detail::get_next_line(pcs_data, pos, line, lf);
    if (line.size() <= 2 || line[0] == '#' || line.compare(0, 2, "//") == 0) continue;
    const size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos) continue;
    // The name ends at a blank, so "size{1}[1]" without one is skipped.
    const size_t q = line.find_first_of(" \t", p + 1);
    if (q == std::string::npos) continue;
    const std::string word = line.substr(p, q - p);
    if (word.empty()) continue;
    const uint32_t id = model_detail::param_id_by_name(prefix + word);
    // Id 0 means an unknown name; such a line is passed over and the rest of the text still
    // counts.
    if (id == 0) continue;
    // The brackets are searched from left to right, each after the one before. If the prefixed
    // name is known as an integer, "size {1, 5,10}[5]" gives values 1, 5, 10 and default 5. Empty
    // "{}" or "[]" drops the line.
    const size_t ob = line.find('{', q + 1);
    if (ob == std::string::npos) continue;
    const size_t cb = line.find('}', ob + 1);
    if (cb == std::string::npos || cb == ob + 1) continue;
    const size_t os = line.find('[', cb + 1);
    if (os == std::string::npos) continue;
    const size_t cs = line.find(']', os + 1);
    if (cs == std::string::npos || cs == os + 1) continue;
    std::string values_text = line.substr(ob + 1, cb - ob - 1);
    std::string default_text = line.substr(os + 1, cs - os - 1);
    region_unit unit;
    unit.param_id = id;
    // Type 1 is a bool: its braces must be present, but their content is ignored and the values
    // are 0 and 1. "[ Yes ]" gives default 1, and a word not listed below gives 0.
    if (model_detail::param_value_type(id) == 1) {
      for (char& c : default_text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      const std::string d = model_detail::trim_ws(default_text);
      unit.default_value = (d == "true" || d == "1" || d == "yes" || d == "y" || d == "on") ? 1 : 0;
      unit.values = {0, 1};
    } else {
      std::string v;
      for (char c : values_text)
        if (c != ' ') v += c;
      unit.default_value = read_integer(default_text);
      // Braces holding only spaces leave v empty; the unit is then kept with its default and no
      // values.
      if (!v.empty()) {
        std::vector<std::string> pieces;
        zr::stru::split_string(v, ',', pieces);
        for (const auto& piece : pieces) unit.values.push_back(read_integer(piece));
      }
    }
    region->units.push_back(std::move(unit));
  }
  return !region->units.empty();
}

bool input_data::parse_solution_data(size_t var_count, zr::zr_vector<signed char>& values) const {
  if (solution_data.empty()) {
    ZR_LOG(warning, core, "Solution data is empty.");
    return false;
  }
  if (var_count == 0) {
    ZR_LOG(warning, core, "Var count is zero.");
    return false;
  }
  // Entries are indexed by variable number: 1 is true, -1 false, 0 not set, and entry 0 is not
  // written. Variable n needs n + 1 entries, so with var_count 3 the literal 3 makes the vector
  // grow to 4.
  values.resize(var_count, 0);
  std::string line;
  size_t pos = 0, lf = 0;
  while (pos < solution_data.size()) {
    pos = model_detail::get_next_line(solution_data, pos, line, lf);
    if (line.size() <= 1 || line[0] == '#' || line[0] == 'c' || line.compare(0, 2, "//") == 0) continue;
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos) continue;
    size_t q = line.find_first_of(" \t", p);
    if (q == std::string::npos) continue;
    // The first letter alone selects value lines. From "v 1 -2 0" entry 1 becomes 1 and entry 2
    // becomes -1; the closing 0 names no variable.
    const char kind = line[p];
    if (kind != 'v' && kind != 'V') continue;
    size_t t = q;
    while (true) {
      t = line.find_first_not_of(" \t", t);
      if (t == std::string::npos) break;
      const size_t e = line.find_first_of(" \t\n", t);
      if (e == std::string::npos) break;  // the last token counts only when a separator follows it
      const std::string tok = model_detail::trim_ws(line.substr(t, e - t));
      // The position moves on before the checks below, so each of their continues goes to the next
      // token rather than repeating this one.
      t = e;
      size_t k = 0;
      bool neg = false;
      if (k < tok.size() && tok[k] == '+') ++k;
      if (k < tok.size() && tok[k] == '-') {
        neg = true;
        ++k;
      }
      int64_t v = 0;
      bool any = false, too_big = false;
      for (; k < tok.size() && tok[k] >= '0' && tok[k] <= '9'; ++k) {
        any = true;
        v = v * 10 + (tok[k] - '0');
        // Stopping here keeps v from overflowing on long digit runs. The sign is not applied yet,
        // so 2^31 still passes; the range check below drops it when positive.
        if (v > 2147483648LL) {
          too_big = true;
          break;
        }
      }
      if (!any || too_big) continue;
      if (neg) v = -v;
      if (v > 2147483647LL || v < -2147483648LL || v == 0) continue;
      const size_t a = static_cast<size_t>(v < 0 ? -v : v);
      if (a >= values.size()) {
        ZR_LOG(warning, core, "Solution vector will increase from <%zd> to <%zd>", values.size(), a);
        values.resize(a + 1, 0);
      }
      // A variable given twice keeps its last sign.
      values[a] = v > 0 ? 1 : -1;
    }
  }
  // True means the text was scanned, even if no value line was found in it.
  return true;
}

}  // namespace zr
