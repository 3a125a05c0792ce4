#include "model/cnf_parser.hpp"

#include <cmath>
#include <cstdlib>

#include "core/base_time.hpp"
#include "core/input_text.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "model/detail/services.hpp"

namespace zr::sat {

namespace {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// "p", blanks or tabs, then "cnf" or "wcnf" and a blank, a tab or the line end: a header written with
// other separators than the one blank the header rule takes.
bool looks_like_header(std::string_view line) {
  if (line.empty() || line[0] != 'p') return false;
  size_t k = 1;
  while (k < line.size() && is_blank(line[k])) ++k;
  if (k == 1) return false;
  for (std::string_view word : {std::string_view("cnf"), std::string_view("wcnf")}) {
    if (line.substr(k, word.size()) == word && (k + word.size() == line.size() || is_blank(line[k + word.size()])))
      return true;
  }
  return false;
}

// Next token from pos: skips blanks and tabs; none at the line end or at a token that begins
// with "#". On success [start, end) is the token.
inline bool next_token(std::string_view line, size_t& pos, size_t& start, size_t& end) {
  size_t p = pos;
  while (p < line.size() && is_blank(line[p])) ++p;
  if (p >= line.size() || line[p] == '#') {
    pos = p;
    return false;
  }
  start = p;
  while (p < line.size() && !is_blank(line[p])) ++p;
  end = p;
  pos = p;
  return true;
}

// Optional sign first, then 1 to 19 digits with a value of at most 2^63 - 1.
inline bool parse_int_token(std::string_view tok, int64_t& out) {
  size_t p = 0;
  bool neg = false;
  if (p < tok.size() && (tok[p] == '+' || tok[p] == '-')) {
    neg = tok[p] == '-';
    ++p;
  }
  const size_t digits = tok.size() - p;
  if (digits == 0 || digits > 19) return false;
  uint64_t v = 0;
  for (; p < tok.size(); ++p) {
    const char c = tok[p];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 9223372036854775807ULL) return false;
  out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// A literal must also fit a signed 32-bit variable number (never narrowed).
inline bool parse_lit_token(std::string_view tok, int& out) {
  int64_t v = 0;
  if (!parse_int_token(tok, v) || v > 2147483647LL || v < -2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

bool parse_number_token(std::string_view tok, double& out) {
  bool real = false;
  for (size_t i = 1; i < tok.size(); ++i)
    if (tok[i] == '.' || tok[i] == ',' || tok[i] == 'e' || tok[i] == 'E') real = true;
  if (!real) {
    int64_t v = 0;
    if (!parse_int_token(tok, v)) return false;
    out = static_cast<double>(v);
    return true;
  }
  std::string s = model_detail::trim_ws(std::string(tok));
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Only an overflow is refused (strtod gives an infinity). An underflow is still a number, subnormal
  // or 0: refusing it made a top of 1e-320 no top, where MSAT's own reader makes the weights at or above
  // it hard.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::string cnf_parser::position_info(std::string_view line) const {
  return zr::ssb("{Line number <%zd>; pos in line <%zd>; file global pos <%zd>; line data \"%s\"; err desc <%s> }",
                 line_number, pos_in_line, line_start_pos + pos_in_line, printable_text(line).c_str(),
                 err_desc.c_str())
      .c_str();
}

void cnf_parser::set_int_error(size_t token_start) {
  err_desc = "Integer parsing error";
  pos_in_line = token_start;
  finished = false;
}

bool cnf_parser::parse_separated_integers(std::string_view line, size_t pos) {
  // Hot loop of the reader: tokens are converted in place, one pass over the characters.
  const char* const t = line.data();
  const size_t n = line.size();
  cnf_storage& st = *storage;
  size_t p = pos;
  bool prev_zero = false;
  while (true) {
    while (p < n && (t[p] == ' ' || t[p] == '\t')) ++p;
    if (p >= n || t[p] == '#') return true;
    const size_t start = p;
    bool neg = false;
    if (t[p] == '-' || t[p] == '+') {
      neg = t[p] == '-';
      ++p;
    }
    const size_t digits_start = p;
    uint64_t v = 0;
    while (p < n && t[p] >= '0' && t[p] <= '9' && p - digits_start < 20) {
      v = v * 10 + static_cast<uint64_t>(t[p] - '0');
      ++p;
    }
    const size_t digits = p - digits_start;
    if (digits == 0 || digits > 19 || (p < n && t[p] != ' ' && t[p] != '\t') || v > 2147483647ULL) {
      set_int_error(start);
      return false;
    }
    const int lit = neg ? -static_cast<int>(v) : static_cast<int>(v);
    // A 0 with no literal before it is the empty clause: the formula is unsatisfiable. A 0 that
    // follows another 0 is one too ("0 0 3 0" holds two empty clauses): dropped, the formula would be
    // another, and the header count would refuse the file.
    if (lit == 0 && prev_zero) {
      pos_in_line = pos;
      ZR_LOG(warning, core, "Empty clause (two zeros in row: 0 0). __ Info: %s", position_info(line).c_str());
    }
    st.add_int(lit);
    clause_open_ = lit != 0;
    prev_zero = lit == 0;
  }
}

bool cnf_parser::parse_separated_integers_soft(zr::zr_vector<int>& literals, std::string_view line, size_t pos) {
  const size_t clause_start = pos;
  bool prev_zero = false;
  soft_zero_seen_ = false;
  size_t s = 0, e = 0;
  while (next_token(line, pos, s, e)) {
    int v = 0;
    if (!parse_lit_token(line.substr(s, e - s), v)) {
      set_int_error(s);
      return false;
    }
    // Zeros are dropped: the whole line is one clause.
    if (v == 0) {
      if (prev_zero) {
        pos_in_line = clause_start;
        ZR_LOG(warning, core, "Empty soft clause (two zeros in row: 0 0). __ Info: %s", position_info(line).c_str());
      }
      prev_zero = soft_zero_seen_ = true;
      continue;
    }
    prev_zero = false;
    literals.push_back(v);
  }
  return true;
}

bool cnf_parser::parse_prefatory_integers(std::string_view line, size_t pos) {
  const size_t start = pos;
  size_t s = 0, e = 0;
  while (next_token(line, pos, s, e)) {
    int v = 0;
    if (!parse_lit_token(line.substr(s, e - s), v)) {
      set_int_error(s);
      return false;
    }
    pos_in_line = start;
    if (v == 0) {
      ZR_LOG(warning, core, "Prefatory value is zero. __ Info: %s", position_info(line).c_str());
    } else if (!storage->insert_prefatory_value(v)) {
      ZR_LOG(warning, core, "Prefatory value (%zd) is duplicated. __ Info: %s", static_cast<size_t>(v),
             position_info(line).c_str());
    }
  }
  return true;
}

bool cnf_parser::parse_double(double& value, std::string_view line, size_t& pos, bool& bad) {
  value = 0;
  bad = false;
  size_t p = pos, s = 0, e = 0;
  if (!next_token(line, p, s, e)) return false;
  pos = e;
  if (!parse_number_token(line.substr(s, e - s), value)) {
    bad = true;
    value = 0;
  }
  return true;
}

bool cnf_parser::parse_cnf_data() {
  const uint64_t start_time = model_detail::system_time_us();
  finished = false;
  line_number = line_start_pos = pos_in_line = 0;
  line_data.clear();
  err_desc.clear();
  wcnf_mode = false;
  strictness = 2;
  clause_open_ = false;
  cut_short = false;
  if (!load_cnf_data()) return false;
  storage->reset_data();
  const bool wcnf_ext = model_detail::file_extension(cnf_file_name) == "wcnf";
  enum class header_state { none, cnf, wcnf, headerless } header = header_state::none;
  std::shared_ptr<wcnf_storage> wst;
  zr::zr_vector<int> soft_lits;
  uint64_t unreadable_weights = 0;  // weighted lines skipped for a weight that is no number or negative
  // The header's top as written: above 2^53 its double may have rounded it (and the weights).
  double top_value = c_no_weight;
  std::string top_text;
  auto token_at = [](std::string_view l, size_t from) {
    size_t s = 0, e = 0;
    return next_token(l, from, s, e) ? l.substr(s, e - s) : std::string_view();
  };

  const std::string& text = cnf_data;
  const char* const base = text.data();
  const size_t n = text.size();
  size_t pos = 0;
  std::string_view line;

  // A stopping error leaves line_start_pos at the offset of the failing item.
  auto stop = [&]() {
    line_data.assign(line);
    line_start_pos += pos_in_line;
    return false;
  };

  uint64_t lines_read = 0;
  while (pos < n) {
    if (stop_reading && (++lines_read & 4095u) == 0 && stop_reading()) {
      cut_short = true;
      return false;
    }
    // Cut the next line: leading blanks, tabs, CR and LF are skipped, LFs counted.
    line_start_pos = pos;
    while (pos < n) {
      const char c = base[pos];
      if (c == ' ' || c == '\t' || c == '\r') ++pos;
      else if (c == '\n') {
        ++pos;
        ++line_number;
      } else break;
    }
    const size_t ls = pos;
    while (pos < n && base[pos] != '\r' && base[pos] != '\n') ++pos;
    line = std::string_view(base + ls, pos - ls);
    while (pos < n && (base[pos] == '\r' || base[pos] == '\n')) {
      if (base[pos] == '\n') ++line_number;
      ++pos;
    }
    if (line.empty()) continue;
    const size_t p = 0;  // the line begins at its first non-blank character
    pos_in_line = p;
    const char first = line[p];
    // "%" ends the clause data (old benchmark files put "%" and "0" after their last clause).
    if (first == '%' && header != header_state::none) {
      ZR_LOG(notice, core, "DIMACS data ends at <%%> in line %zd; the rest of the file is not read.", line_number);
      break;
    }
    if (first == '#' || (first == '/' && line.size() > 1 && line[1] == '/')) continue;
    if (first == 'c') {
      if (line.size() > 4 && line[1] == ' ' && line[2] == 'p' && line[3] == 'f') {
        pos_in_line = p + 4;
        if (parse_prefatory_integers(line, p + 4))
          ZR_LOG(info, core, "Added prefatory values (count = %zd) to W/CNF storage",
                 static_cast<size_t>(storage->get_prefatory_size()));
      }
      continue;
    }
    if (header == header_state::none) {
      const size_t f = line.find("p cnf");
      size_t rp = 0;
      const char* word = "p cnf";
      if (f != std::string_view::npos) {
        wcnf_mode = false;
        header = header_state::cnf;
        rp = f + 5;
      } else if (const size_t g = line.find("p wcnf"); g != std::string_view::npos) {
        wcnf_mode = true;
        header = header_state::wcnf;
        rp = g + 6;
        word = "p wcnf";
        wst = create_wcnf_storage();
      } else if (wcnf_ext) {
        wcnf_mode = true;
        header = header_state::headerless;
        wst = create_wcnf_storage();
      } else {
        pos_in_line = p;
        // A header whose words are apart by more than one blank, or by a tab, is no header: say so.
        if (looks_like_header(line))
          err_desc = "the header is \"p cnf\" or \"p wcnf\" with one blank between p and the format word";
        ZR_LOG(error, core, "DIMACS format parsing error: header <p cnf> or <p wcnf> not found! __ Info: %s",
               position_info(line).c_str());
        return stop();
      }
      if (header != header_state::headerless) {
        int64_t counts[2] = {0, 0};
        const char* what[2] = {
            "DIMACS format parsing error: after header <%s> number of variables is incorrect! __ Info: %s",
            "DIMACS format parsing error: after header <%s> number of clauses is incorrect! __ Info: %s"};
        for (int k = 0; k < 2; ++k) {
          size_t s = 0, e = 0;
          pos_in_line = rp;
          if (!next_token(line, rp, s, e)) {
            ZR_LOG(error, core, what[k], word, position_info(line).c_str());
            return stop();
          }
          pos_in_line = e;
          // A negative count would pass the variable check below as a huge count.
          if (!parse_int_token(line.substr(s, e - s), counts[k]) || counts[k] < 0) {
            set_int_error(s);
            ZR_LOG(error, core, what[k], word, position_info(line).c_str());
            return stop();
          }
        }
        storage->set_variable_count(static_cast<uint64_t>(counts[0]));
        storage->set_clause_count(static_cast<uint64_t>(counts[1]));
        if (header == header_state::wcnf) {
          double top = 0;
          bool bad = false;
          size_t tp = rp;
          const std::string_view written = token_at(line, tp);
          const bool got = parse_double(top, line, tp, bad);
          pos_in_line = tp;
          // A missing, invalid or non-positive top: no weight reaches it, every weighted clause is soft.
          if (got && !bad && top > 0) {
            top_value = top;
            top_text.assign(written);
            wst->set_weight_limit(top, written);
          } else {
            wst->clear_weight_limit();
          }
        }
        // Room for 4 literals per announced clause, but never more than the text can hold: a header
        // may announce any count, and memory for it would end the process before a clause is read.
        const uint64_t want = 4 * static_cast<uint64_t>(counts[1]);
        storage->reserve_lits(std::min<uint64_t>(want, n / 2 + 16));
        continue;
      }
    }
    // Clause lines.
    if (first == 'h') {
      // "h", a blank, the literals: "hh 1 0" or "h1 0" is no hard clause.
      if (line.size() > 1 && !is_blank(line[1])) {
        pos_in_line = p;
        err_desc = "h must be followed by a blank";
        ZR_LOG(error, core, "DIMACS format parsing error: a hard clause line begins with h and a blank. __ Info: %s",
               position_info(line).c_str());
        return stop();
      }
      pos_in_line = p + 2;
      const uint64_t before = storage->get_received_clause_count();
      if (!parse_separated_integers(line, std::min(line.size(), p + 2))) return stop();
      if (wcnf_mode && (clause_open_ || storage->get_received_clause_count() == before)) {
        // A weighted file holds one clause per line, ended by its 0: an open one may be cut short.
        pos_in_line = line.size();
        err_desc = "clause is not terminated by 0";
        ZR_LOG(error, core, "WCNF format parsing error: a hard clause line does not end with 0. __ Info: %s",
               position_info(line).c_str());
        return stop();
      }
      continue;
    }
    if (!wcnf_mode) {
      if (!parse_separated_integers(line, p)) return stop();
      continue;
    }
    double weight = 0;
    bool bad = false;
    size_t wp = p;
    const std::string_view weight_token = token_at(line, wp);
    const bool got = parse_double(weight, line, wp, bad);
    pos_in_line = wp;
    if (!got || bad || !(weight > 0)) {
      // A token that is no number is named as written: 2^63 and up is no integer token, and the 0
      // shown for it hid the weight that was refused.
      const std::string shown = bad ? std::string(weight_token) : zr::ssb_text("%f", weight);
      ZR_LOG(warning, core, "Parsing WCNF warning: weight(%s) is incorrect! __ Info: %s", shown,
             position_info(line).c_str());
      // A header's clause count tells that the line is missing; without a header nothing would.
      if (weight != 0 || bad || !got) ++unreadable_weights;
      continue;
    }
    soft_lits.clear();
    if (!parse_separated_integers_soft(soft_lits, line, wp)) return stop();
    // A weight with neither literals nor a 0 adds nothing; "w 0" is the empty clause, whose weight
    // is always paid.
    if (soft_lits.empty() && !soft_zero_seen_) continue;
    // Hard or soft as written: 2^53 + 1 against a top of 2^53 + 1 ties as doubles and as text.
    if (written_weight_below_top(weight, weight_token, top_value, top_text.empty() ? c_no_weight_text : top_text)) {
      soft_clause c;
      c.weight = weight;
      c.lits = soft_lits;
      // its text decides above 2^53, and below a top whose double it ties and the limit holds
      // (7.99999999999999999 under 8: both read as 8)
      if ((weight >= c_max_exact_weight && written_above_exact_weights(weight_token)) ||
          weight >= wst->get_weight_limit())
        wst->insert_soft_clause(c, weight_token);
      else
        wst->insert_soft_clause(c);
    } else {
      for (int l : soft_lits) storage->add_int(l);
      storage->add_int(0);
      // without a top only a weight from 2^64 up gets here: hard by the no-top limit, weighted as written
      if (top_text.empty()) wst->note_weight_made_hard(weight_token);
    }
  }
  line_data.assign(line);
  line_start_pos = n;
  cnf_storage& st = *storage;
  if (header == header_state::headerless && st.get_variable_count() == 0 && st.get_clause_count() == 0) {
    st.set_variable_count(st.get_received_variable_max_value());
    st.set_clause_count(st.get_received_clause_count());
  }
  const uint64_t elapsed = model_detail::system_time_us() - start_time;
  bool result = true;
  // Header counts are shown as the 64-bit numbers they are (never cut to 32 bits).
  if (st.get_variable_count() < st.get_received_variable_max_value()) {
    // A header may announce more variables than the clauses use, never fewer: the storages of the
    // encoders count variables that no clause holds, and their files must read back.
    err_desc = zr::ssb("wrong number of variables: vars from header(%lld) != received variable count(%lld).",
                       static_cast<long long>(st.get_variable_count()),
                       static_cast<long long>(st.get_received_variable_max_value()))
                   .c_str();
    ZR_LOG(warning, core, "DIMACS format parsing warning: %s", err_desc.c_str());
    result = false;
  } else if (st.get_clause_count() != st.get_received_clause_count()) {
    err_desc = zr::ssb("wrong number of clauses: clauses from header(%lld) != received clause count(%zd).",
                       static_cast<long long>(st.get_clause_count()),
                       static_cast<size_t>(st.get_received_clause_count()))
                   .c_str();
    ZR_LOG(warning, core, "DIMACS format parsing warning: %s", err_desc.c_str());
    result = false;
  } else if (header == header_state::headerless && unreadable_weights != 0) {
    err_desc = zr::ssb("%llu weighted lines without a readable weight were skipped.",
                       static_cast<unsigned long long>(unreadable_weights))
                   .c_str();
    ZR_LOG(error, core, "DIMACS format parsing error: %s", err_desc.c_str());
    result = false;
  } else if (clause_open_) {
    err_desc = "last clause is not terminated by 0";
    ZR_LOG(error, core, "DIMACS format parsing error: %s", err_desc.c_str());
    result = false;
  }
  const size_t size = cnf_data.size();
  std::string().swap(cnf_data);
  std::string().swap(solution_data);
  std::string().swap(pcs_data);
  if (scale_fractional_weights) st.check_weights_scale();
  ZR_LOG(notice, core, "Universal %s parser: parsed <%zd> clauses (data size = %zd bytes). Parsing duration = %s",
         wcnf_mode ? "WCNF" : "CNF", static_cast<size_t>(st.get_received_clause_count()), size,
         zr::elapsed_text(elapsed).c_str());
  if (result) finished = true;
  // No variables or no clauses: nothing to solve; the caller reports the refusal, this line its reason.
  // A file without a header has its counts from its lines (weight-0 lines are skipped): say so.
  if (result && st.is_empty() && header == header_state::headerless)
    ZR_LOG(error, core,
           "DIMACS data holds no formula to solve: the file has no header, and its lines give %llu variables and "
           "%llu clauses (a line of weight 0 gives none).",
           static_cast<unsigned long long>(st.get_variable_count()), static_cast<unsigned long long>(st.get_clause_count()));
  else if (result && st.is_empty())
    ZR_LOG(error, core,
           "DIMACS data holds no formula to solve: header counts %llu variables and %llu clauses, %llu clauses "
           "with %zd literals were read.",
           static_cast<unsigned long long>(st.get_variable_count()), static_cast<unsigned long long>(st.get_clause_count()),
           static_cast<unsigned long long>(st.get_received_clause_count()), st.get_input_lits().size());
  return result && !st.is_empty();
}

bool cnf_parser::load_cnf_data() {
  if (cnf_file_name.empty()) return false;
  if (cnf_data.empty()) {
    if (!read_cnf_data_from_file() || cnf_data.empty()) {
      ZR_LOG(error, core, "Unable to read (W)CNF data from file: <%s>", cnf_file_name.c_str());
      finished = false;
      return false;
    }
  }
  ZR_LOG(info, core, "Reading DIMACS data from (W)CNF file: <%s>. File size = %zd bytes. Begin data:\n%s",
         cnf_file_name.c_str(), cnf_data.size(), printable_text(std::string_view(cnf_data).substr(0, 128)).c_str());
  return create_cnf_storage() != nullptr;
}

std::shared_ptr<cnf_storage> cnf_parser::create_cnf_storage() {
  auto s = std::make_shared<cnf_storage>();
  storage = s;
  const std::string name = model_detail::file_name_without_ext(cnf_file_name);
  if (!name.empty()) s->set_model_name(name);
  return s;
}

std::shared_ptr<wcnf_storage> cnf_parser::create_wcnf_storage() {
  std::shared_ptr<wcnf_storage> w;
  if (storage) {
    w = std::make_shared<wcnf_storage>(*storage);
  } else {
    w = std::make_shared<wcnf_storage>();
    const std::string name = model_detail::file_name_without_ext(cnf_file_name);
    if (!name.empty()) w->set_model_name(name);
  }
  storage = w;
  w->set_weight_scale_level(weight_scale_level);
  return w;
}

bool cnf_parser::check_input_data_format(input_sat_format format, const std::string& solver_name) const {
  if (wcnf_mode) {
    if (format == input_sat_format::cnf) {
      ZR_LOG(warning, core, "%s solver only solves CNF files! But input WCNF file: <%s>", solver_name.c_str(),
             cnf_file_name.c_str());
      return false;
    }
    return format == input_sat_format::wcnf;
  }
  if (format == input_sat_format::cnf) return true;
  if (format == input_sat_format::wcnf) {
    ZR_LOG(warning, core, "WCNF storage will be created (it will fill from CNF storage) {vars=%d; cls=%d}.",
           storage ? static_cast<int>(storage->get_variable_count()) : 0,
           storage ? static_cast<int>(storage->get_clause_count()) : 0);
  }
  return false;
}

bool cnf_parser::final_check() const {
  if (!storage) {
    ZR_LOG(error, core, "CNF storage is null when final check.");
    return false;
  }
  ZR_LOG(info, core, "After reading, checking and cleaning %s storage: %s", wcnf_mode ? "WCNF" : "CNF",
         storage->to_string());
  ZR_LOG(info, core, "Number of bytes that were read from file <%s> = %zd", cnf_file_name.c_str(), line_start_pos);
  return true;
}

bool cnf_parser::load_slt_data() {
  if (solution_file_name.empty()) return false;
  if (solution_data.empty()) {
    if (!read_solution_from_file() || solution_data.empty()) {
      ZR_LOG(error, core, "Unable to read Solution (witness) data from file: <%s>", solution_file_name.c_str());
      finished = false;
      return false;
    }
  }
  ZR_LOG(info, core, "Reading Witness data from file: <%s>. File size = %zd bytes. Begin data:\n%s",
         solution_file_name.c_str(), solution_data.size(),
         printable_text(std::string_view(solution_data).substr(0, 64)).c_str());
  return true;
}

}  // namespace zr::sat
