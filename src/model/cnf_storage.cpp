#include "model/cnf_storage.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "core/var_mapping.hpp"
#include "model/detail/services.hpp"
#include "runtime/core_param_ids.hpp"

namespace zr::sat {

namespace {
// Room for every digit of a whole double: the largest has 309, and a sign.
constexpr size_t c_weight_text_size = 320;

// Whole-number text of a weight; weights beyond the signed 64-bit range keep every digit (cut at 42
// characters, a soft weight of 1e60 was saved as 999999999999999949387135297074018866963645).
void weight_text(double w, char (&buf)[c_weight_text_size]) {
  if (w != std::trunc(w)) std::snprintf(buf, sizeof buf, "%f", w);
  else if (w >= -9223372036854775808.0 && w < 9223372036854775808.0)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(w));
  else std::snprintf(buf, sizeof buf, "%.0f", w);
}

// A weight as the writer writes it: a fractional one with the fewest digits that read back as its double
// ("%f" kept 6 decimals: 1.0000001 and 1.0000004 were both written 1.000000 and tied in the file, 3e-07
// was written 0.000000).
void file_weight_text(double w, char (&buf)[c_weight_text_size]) {
  if (w == std::trunc(w)) return weight_text(w, buf);
  *std::to_chars(buf, buf + sizeof buf - 1, w).ptr = 0;
}

// Drops the leading and trailing zeros of digits, counting the trailing ones into the exponent.
void trim_decimal(std::string& digits, long& exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    digits.clear();
    exponent = 0;
    return;
  }
  digits.erase(0, first);
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
}

// The exponent of a number's text after its 'e' or 'p' (at p): false without digits. Capped, far
// beyond every double, so that no text overflows it.
bool read_exponent(std::string_view t, size_t& p, long& e) {
  const bool neg = p < t.size() && t[p] == '-';
  if (p < t.size() && (t[p] == '-' || t[p] == '+')) ++p;
  if (p == t.size() || t[p] < '0' || t[p] > '9') return false;
  e = 0;
  for (; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p)
    if (e < 1000000) e = e * 10 + (t[p] - '0');
  if (neg) e = -e;
  return true;
}

// A hexadecimal float after its "0x" ("1.0000000000002p53"; strtod reads it, and so the reader) in the
// form below: hex digits times a power of two, that is those digits times 5^-k as decimal digits
// times 10^k for a negative power k.
bool hex_decimal_form(std::string_view t, std::string& digits, long& exponent) {
  std::vector<int> hex;
  long e2 = 0;
  bool any = false, point = false;
  size_t p = 0;
  for (; p < t.size(); ++p) {
    const char ch = t[p];
    int d = 0;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else if (ch == '.' && !point) {
      point = true;
      continue;
    } else break;
    any = true;
    if (point) e2 -= 4;
    if (!hex.empty() || d != 0) hex.push_back(d);
  }
  if (!any) return false;
  if (p < t.size() && (t[p] == 'p' || t[p] == 'P')) {
    long e = 0;
    if (!read_exponent(t, ++p, e)) return false;
    e2 += e;
  }
  if (p != t.size()) return false;
  digits.clear();
  exponent = 0;
  if (hex.empty()) return true;
  // past these the value is no finite non-zero double: strtod refuses it, so no weight has it
  if (e2 > 2200 || e2 < -2200 - 4 * static_cast<long>(hex.size())) return false;
  std::vector<uint64_t> limbs{0};  // base 10^9, lowest first
  auto mul_add = [&](uint64_t m, uint64_t a) {
    for (auto& l : limbs) {
      const uint64_t v = l * m + a;
      l = v % 1000000000u;
      a = v / 1000000000u;
    }
    for (; a != 0; a /= 1000000000u) limbs.push_back(a % 1000000000u);
  };
  for (int d : hex) mul_add(16, static_cast<uint64_t>(d));
  for (long k = std::labs(e2); k > 0;) {
    const long step = std::min<long>(k, e2 > 0 ? 29 : 12);
    uint64_t m = 1;
    for (long i = 0; i < step; ++i) m *= e2 > 0 ? 2 : 5;
    mul_add(m, 0);
    k -= step;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(limbs.back()));
  digits = buf;
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    std::snprintf(buf, sizeof buf, "%09llu", static_cast<unsigned long long>(limbs[i]));
    digits += buf;
  }
  exponent = e2 < 0 ? e2 : 0;
  trim_decimal(digits, exponent);
  return true;
}

// The digits of a non-negative number without leading or trailing zeros, and the power of ten of
// its last digit: "12.50" gives "125" and -1, "0" gives "" and 0.
bool decimal_form(std::string_view t, std::string& digits, long& exponent) {
  size_t p = 0;
  if (p < t.size() && t[p] == '+') ++p;
  if (t.size() - p > 2 && t[p] == '0' && (t[p + 1] == 'x' || t[p + 1] == 'X'))
    return hex_decimal_form(t.substr(p + 2), digits, exponent);
  digits.clear();
  exponent = 0;
  bool any = false;
  for (; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p, any = true) digits += t[p];
  if (p < t.size() && t[p] == '.') {
    for (++p; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p, any = true) {
      digits += t[p];
      --exponent;
    }
  }
  if (!any) return false;
  if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    long e = 0;
    if (!read_exponent(t, ++p, e)) return false;
    exponent += e;
  }
  if (p != t.size()) return false;
  trim_decimal(digits, exponent);
  return true;
}

// Every digit of a double (1074 places reach the smallest one); empty for no finite number.
std::string exact_text(double w) {
  if (!std::isfinite(w)) return std::string();
  char buf[1500];
  std::snprintf(buf, sizeof buf, "%.1074f", w);
  std::string t(buf);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}
}  // namespace

int compare_written_numbers(std::string_view a, std::string_view b) {
  std::string da, db;
  long ea = 0, eb = 0;
  if (!decimal_form(a, da, ea) || !decimal_form(b, db, eb)) return 0;
  if (da.empty() || db.empty()) return da.empty() == db.empty() ? 0 : (da.empty() ? -1 : 1);
  // the place of the leading digit first, then the digits
  const long la = static_cast<long>(da.size()) + ea, lb = static_cast<long>(db.size()) + eb;
  if (la != lb) return la < lb ? -1 : 1;
  const int c = da.compare(db);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool written_above_exact_weights(std::string_view text) {
  return compare_written_numbers(text, "9007199254740992") > 0;
}

bool written_weight_below_top(double weight, std::string_view weight_text, double top, std::string_view top_text) {
  if (weight != top) return weight < top;
  return compare_written_numbers(weight_text, top_text) < 0;
}

double weight_limit_of_top(double top, std::string_view top_text) {
  if (!(top > 0) || !std::isfinite(top)) return top;
  // every digit of the double, so a top it rounded down shows
  return compare_written_numbers(exact_text(top), top_text) < 0 ? std::nextafter(top, HUGE_VAL) : top;
}

// ---------------- cnf_storage ----------------

cnf_storage::cnf_storage() { init(); }

void cnf_storage::init() {
  cleaning_clauses = model_detail::core_param_bool(core_ids::cnf_storage_clean_clauses, false);
  show_mapping = model_detail::core_param_bool(core_ids::show_var_mapping, false);
  prop_data = std::make_shared<propagator_data>();
  if (!prop_data) ZR_LOG(error, core, "Memory allocation error for propagator_data in CNF storage.");
}

void cnf_storage::reset_data() {
  variable_count = clause_count = received_variable_max = received_clause_count = 0;
  clear_clauses();
  clauses_cleared = false;
  prefatory.clear();
}

void cnf_storage::clear_clauses() {
  if (cleaning_clauses && !input_lits.empty()) clauses_cleared = true;
  zr::zr_vector<int>().swap(input_lits);
}

// The largest variable received does not count: a stream of empty clauses has none, and is a formula
// (an unsatisfiable one) all the same.
bool cnf_storage::is_empty() const {
  return variable_count == 0 || clause_count == 0 || get_received_clause_count() == 0 || input_lits.empty();
}

const char* cnf_storage::plain_text(uint64_t received_clauses) const {
  return zr::ssb("<%s>{vars=%llu; cls=%llu; max_var=%llu; receiv_cls=%llu; input_lits=%zd; prefatory=%zd}",
                 model_name.c_str(), static_cast<unsigned long long>(variable_count),
                 static_cast<unsigned long long>(clause_count), static_cast<unsigned long long>(received_variable_max),
                 static_cast<unsigned long long>(received_clauses), input_lits.size(), prefatory.size())
      .c_str();
}

const char* cnf_storage::to_string() const { return plain_text(get_received_clause_count()); }

zr::zr_vector<int> cnf_storage::get_prefatory_values() const {
  zr::zr_vector<int> v;
  v.reserve(prefatory.size());
  for (int x : prefatory) v.push_back(x);
  return v;
}

bool cnf_storage::merge_ptr(const std::shared_ptr<cnf_storage>& other) {
  if (!other) return false;
  const auto src = other->input_lits;  // a copy, so merging a storage into itself is safe
  input_lits.reserve(input_lits.size() + src.size());
  for (int v : src) add_int(v);
  return true;
}

void cnf_storage::take_plain_data(const cnf_storage& other) {
  variable_count = other.variable_count;
  clause_count = other.clause_count;
  received_variable_max = other.received_variable_max;
  received_clause_count = other.received_clause_count;
  model_name = other.model_name;
  input_lits = other.input_lits;
  prefatory = other.prefatory;
}

// ---------------- wcnf_storage ----------------

wcnf_storage::wcnf_storage() {
  model_name = "wcnf";
  format = input_sat_format::wcnf;
}

wcnf_storage::wcnf_storage(const cnf_storage& source) {
  take_plain_data(source);
  format = input_sat_format::wcnf;
}

void wcnf_storage::set_weight_limit(double w) {
  weight_limit = given_weight_limit = w;
  given_weight_limit_text = exact_text(w);
  top_given = true;
}

void wcnf_storage::set_weight_limit(double w, std::string_view written) {
  given_weight_limit = w;
  given_weight_limit_text.assign(written);
  weight_limit = weight_limit_of_top(w, written);
  top_given = true;
}

void wcnf_storage::clear_weight_limit() {
  weight_limit = given_weight_limit = c_no_weight;
  given_weight_limit_text = c_no_weight_text;
  top_given = false;
}

void wcnf_storage::note_weight_made_hard(std::string_view written) {
  if (received_clause_count == 0) return;
  weights_made_hard.push_back(
      {received_clause_count - 1, soft_clauses.size() + weights_made_hard.size(), std::string(written)});
}

bool wcnf_storage::is_hard_by_top(uint64_t index) const {
  // the largest weight judged in the input's units: check_weights_scale's factor does not make it round to 1
  if (index >= soft_clauses.size() || std::round(max_weight / weight_scale_factor) == 1.0) return false;
  const auto t = std::lower_bound(written_weights.begin(), written_weights.end(), index,
                                  [](const written_weight& a, uint64_t i) { return a.index < i; });
  if (t != written_weights.end() && t->index == index) {
    // in the input's units, whatever check_weights_scale did; an infinite top has no digits, and
    // every weight lies below it
    if (given_weight_limit_text.empty()) return given_weight_limit != HUGE_VAL;
    return compare_written_numbers(t->text, given_weight_limit_text) >= 0;
  }
  return !(weight_limit > soft_clauses[index].weight);
}

void wcnf_storage::reset_weights() {
  clear_weight_limit();
  weight_scale_level = 6;
  fractional_mode = false;
  min_weight = c_no_weight;
  max_weight = 0.0;
  weight_scale_factor = 1.0;
  weight_scale_clamped = false;
}

void wcnf_storage::reset_data() {
  cnf_storage::reset_data();
  reset_weights();
  clear_soft_clauses();
}

void wcnf_storage::clear_clauses() {
  if (is_cleaning_clauses() && !soft_clauses.empty()) clauses_cleared = true;
  cnf_storage::clear_clauses();
  clear_soft_clauses();
  std::vector<weight_made_hard>().swap(weights_made_hard);
}

bool wcnf_storage::is_empty() const {
  if (variable_count != 0 && clause_count != 0 && get_received_clause_count() != 0 && !input_lits.empty()) return false;
  return soft_clauses.empty();
}

const char* wcnf_storage::to_string() const {
  char mn[c_weight_text_size], mx[c_weight_text_size], lim[c_weight_text_size];
  auto text = [](double w, char (&b)[c_weight_text_size]) {
    if (w == c_hard_weight) std::snprintf(b, sizeof b, "hard_weight");
    else if (w == c_no_weight) std::snprintf(b, sizeof b, "weight_max");
    else weight_text(w, b);
  };
  text(min_weight, mn);
  text(max_weight, mx);
  text(weight_limit, lim);
  const std::string plain = plain_text(get_received_clause_count());
  return zr::ssb("%s,{soft_cls=%zd; min_w=%s; max_w=%s; w_limit=%s}", plain.c_str(), soft_clauses.size(), mn, mx, lim)
      .c_str();
}

const soft_clause& wcnf_storage::get_soft_clause(uint64_t index) const {
  static const soft_clause empty;
  return index < soft_clauses.size() ? soft_clauses[index] : empty;
}

bool wcnf_storage::insert_soft_clause(const soft_clause& c) {
  if (c.weight == 0.0) return false;  // costs nothing
  // A negative or NaN weight is no cost the MaxSAT solvers can take: they would answer an optimum
  // that the model's own clauses contradict. The clause is refused.
  if (!(c.weight > 0.0)) return false;
  soft_clauses.push_back(c);
  for (int l : c.lits) {
    const uint64_t a = l < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
    if (a > received_variable_max) received_variable_max = a;
  }
  if (c.weight < min_weight) min_weight = c.weight;
  if (c.weight > max_weight) max_weight = c.weight;
  if (c.weight - std::trunc(c.weight) != 0.0) fractional_mode = true;
  return true;
}

bool wcnf_storage::insert_soft_clause(const soft_clause& c, std::string_view written) {
  if (!insert_soft_clause(c)) return false;
  written_weights.push_back({soft_clauses.size() - 1, std::string(written)});
  return true;
}

bool wcnf_storage::merge_ptr(const std::shared_ptr<wcnf_storage>& other) {
  if (!other) return false;
  // its clauses follow this storage's hard and weighted ones
  auto made_hard = other->weights_made_hard;
  for (auto& m : made_hard) {
    m.hard_index += received_clause_count;
    m.weighted_index += soft_clauses.size() + weights_made_hard.size();
  }
  cnf_storage::merge_ptr(other);
  weights_made_hard.insert(weights_made_hard.end(), made_hard.begin(), made_hard.end());
  const auto src = other->soft_clauses;
  const auto texts = other->written_weights;
  size_t t = 0;
  for (uint64_t i = 0; i < src.size(); ++i) {
    if (t < texts.size() && texts[t].index == i) insert_soft_clause(src[i], texts[t++].text);
    else insert_soft_clause(src[i]);
  }
  return true;
}

bool wcnf_storage::check_weights_scale() {
  if (!fractional_mode) return true;
  if (min_weight <= 0 || max_weight <= 0 || min_weight >= max_weight) return false;
  const int level = weight_scale_level;
  const double a = std::ceil(std::log10(min_weight)), b = std::ceil(std::log10(max_weight));
  double e;
  if (b <= 0 || b < level) e = level - b;
  else if (a > 0 && level >= b - a) e = -a;
  else if (b >= 15) e = level - b;
  else return true;
  const double f = std::pow(10.0, e);
  // a scaling that takes the largest weight to 2^53 or past it (a power of ten past the doubles, as for
  // weights below 1e-303 at level 6, or a level set far above MSAT's) makes no exact whole weights, and
  // made them infinite or hard: 0.5 beside 2 at level 300 answered 20; they stay as given, for MSAT to
  // scale exactly or refuse
  if (f == 1.0 || !(max_weight * f < 9007199254740992.0)) return true;
  // The range counts every soft clause, also one the top makes hard: 2^50 beside 0.5 and 2 under a
  // top of 8 scaled by 10^-12 (level 4) raised both to 1 past the top's 8e-12, turning them hard. A scaling that
  // brings a weight below the top to the scaled top is not done; MSAT scales such weights exactly itself.
  // (A weight kept with its digits is judged by them against the top as it was set, not the scaled one.)
  if (weight_limit < c_hard_weight) {
    const double top = weight_limit * f;
    size_t t = 0;
    for (uint64_t i = 0; i < soft_clauses.size(); ++i) {
      if (t < written_weights.size() && written_weights[t].index == i) {
        ++t;
        continue;
      }
      const double w = soft_clauses[i].weight;
      if (w < weight_limit && std::max(1.0, w * f) >= top) return false;
    }
  }
  min_weight *= f;
  max_weight *= f;
  if (weight_limit < c_hard_weight) weight_limit *= f;
  weight_scale_factor *= f;
  for (auto& c : soft_clauses) {
    c.weight *= f;
    if (c.weight < 1.0) {
      c.weight = 1.0;
      weight_scale_clamped = true;
    }
  }
  return true;
}

// ---------------- DIMACS writer ----------------

bool cnf_storage::save_to_file(const std::string& name, input_sat_format fmt,
                               const std::shared_ptr<zr::var_mapping>& mapping) const {
  if (name.empty()) {
    ZR_LOG(warning, core, "File name for CNF saving is empty.");
    return false;
  }
  if (is_empty()) {
    ZR_LOG(warning, core, "CNF storage is empty {vars(%d) or clauses(%d), or input_lits(%zd) is zero}.",
           static_cast<int>(variable_count), static_cast<int>(clause_count), input_lits.size());
    return false;
  }
  const bool weighted = format == input_sat_format::wcnf && fmt == input_sat_format::wcnf;
  if (format == input_sat_format::cnf && fmt == input_sat_format::wcnf)
    ZR_LOG(warning, core, "This CNF storage does not have weight format (WCNF). File: <%s>", name.c_str());
  const std::string full = name + (weighted ? ".wcnf" : ".cnf");
  // A weighted storage in CNF form keeps only its hard clauses: soft lines under "p cnf" would
  // be read back as hard clauses.
  const bool drop_soft = !weighted && format == input_sat_format::wcnf;
  const uint64_t soft_count = drop_soft ? get_received_clause_count() - received_clause_count : 0;
  const uint64_t expected = drop_soft ? received_clause_count : clause_count;
  if (drop_soft && soft_count > 0)
    ZR_LOG(warning, core, "Soft clauses (%llu) of WCNF storage are not written in CNF form. File: <%s>",
           static_cast<unsigned long long>(soft_count), full.c_str());
  auto file = model_detail::open_write_file(full);
  if (!file) {
    ZR_LOG(warning, core, "Failed to open CNF file <%s> for writing", full.c_str());
    return false;
  }
  const uint64_t start = model_detail::system_time_us();
  char buf[128];
  std::string header = "c name " + model_name + "\n";
  std::snprintf(buf, sizeof buf, "%s %llu %llu\n", weighted ? "p wcnf" : "p cnf",
                static_cast<unsigned long long>(variable_count), static_cast<unsigned long long>(expected));
  header += buf;
  if (file->write_buf(header.data(), header.size()) != header.size()) {
    ZR_LOG(error, core, "Cannot write header in CNF file: <%s>", full.c_str());
    return false;
  }
  save_prefatory_values(file);
  uint64_t lines = save_hard_clauses(file, weighted, mapping);
  if (!drop_soft) lines += save_soft_clauses(file);
  if (lines != expected)
    ZR_LOG(warning, core, "Number of saved in file clauses(%zd) != number of initial clauses(%d)",
           static_cast<size_t>(lines), static_cast<int>(expected));
  const uint64_t elapsed = model_detail::system_time_us() - start;
  ZR_LOG(info, core, " CNF file saved : <%s> (clauses = %zd; time = %s)", full.c_str(), static_cast<size_t>(lines),
         zr::elapsed_text(elapsed).c_str());
  return lines == expected;
}

bool cnf_storage::save_prefatory_values(const std::shared_ptr<zr::fs::i_file>& file) const {
  if (prefatory.empty()) return true;
  std::string line = "c pf ";
  char buf[16];
  for (int v : prefatory) {
    std::snprintf(buf, sizeof buf, "%d ", v);
    line += buf;
  }
  line += "\n";
  return file->write_buf(line.data(), line.size()) == line.size();
}

uint64_t cnf_storage::save_hard_clauses(const std::shared_ptr<zr::fs::i_file>& file, bool hard_prefix,
                                        const std::shared_ptr<zr::var_mapping>& mapping) const {
  if (input_lits.empty()) return 0;
  const bool names = mapping != nullptr && show_mapping;
  std::vector<std::string> inverse;
  if (names) inverse = mapping->get_inverse_map();
  std::string line, comment;
  line.reserve(256);
  if (hard_prefix) line = "h ";
  uint64_t count = 0;
  char buf[16];
  for (size_t k = 0; k < input_lits.size(); ++k) {
    const int l = input_lits[k];
    if (l != 0) {
      std::snprintf(buf, sizeof buf, "%d ", l);
      line += buf;
      if (names) {
        const uint64_t a = l < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
        if (a < inverse.size()) {
          if (l < 0) comment += "~";
          comment += inverse[a];
          comment += " ";
        }
      }
      continue;
    }
    line += "0";
    if (names) {
      line += " \t# ";
      line += comment;
    }
    line += "\n";
    if (file->write_buf(line.data(), line.size()) != line.size()) {
      ZR_LOG(error, core, "Cannot write line of clauses indexes [%zd] into CNF file: <%s>", k,
             file->get_file_name().c_str());
      return 0;
    }
    ++count;
    line.clear();
    comment.clear();
    if (hard_prefix) line = "h ";
  }
  if (input_lits.back() != 0) ZR_LOG(warning, core, "Last input variable(%d) must be zero.", input_lits.back());
  return count;
}

uint64_t wcnf_storage::save_soft_clauses(const std::shared_ptr<zr::fs::i_file>& file) const {
  uint64_t count = 0;
  std::string line;
  char buf[c_weight_text_size];
  size_t t = 0;
  for (uint64_t i = 0; i < soft_clauses.size(); ++i) {
    const soft_clause& c = soft_clauses[i];
    const std::string* text = nullptr;
    if (t < written_weights.size() && written_weights[t].index == i) text = &written_weights[t++].text;
    // The file carries no top: a clause the storage's top makes hard is written hard, or it would be
    // read back soft (a top of 10 over a weight of 10 answered 12 from the storage, 10 from its file).
    // Only those: a weight of 2^64 (or 2^63) below the top is soft there, and MSAT refuses it; written
    // "h", its file answered.
    if (is_hard_by_top(i)) line = "h";
    else if (text != nullptr) line = *text;  // the weight as it was given, not its rounded double
    else {
      file_weight_text(c.weight, buf);
      line = buf;
    }
    line += " ";
    for (int l : c.lits) {
      std::snprintf(buf, sizeof buf, "%d ", l);
      line += buf;
    }
    line += "0\n";
    if (file->write_buf(line.data(), line.size()) != line.size()) break;
    ++count;
  }
  return count;
}

}  // namespace zr::sat
