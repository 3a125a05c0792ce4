// The MSAT family's own WCNF/CNF reader: the whole file in memory with a moving read position,
// the "p cnf" and "p wcnf n m [top]" headers, "c" comments, "h" hard clauses (new format) and
// weighted clauses. Every reading error fails the read; a weight of 0 only drops its clause.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.hpp"
#include "maxsat/msat_algorithm.hpp"
#include "maxsat/msat_param.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "runtime/timer.hpp"
#include "sat/glcs/ParseUtils.hpp"

namespace omsat {
namespace {

using glcs::StringBuffer;

// A non-negative decimal number with an optional fraction and exponent; false without a digit.
// `digits` keeps it as written.
bool read_top(StringBuffer& in, double& value, std::string& digits) {
  in.skip_blanks();
  digits.clear();
  auto digit = [&]() { return in.current() >= '0' && in.current() <= '9'; };
  if (!digit()) return false;
  while (digit()) {
    digits += static_cast<char>(in.current());
    in.advance();
  }
  if (in.current() == '.') {
    digits += '.';
    in.advance();
    while (digit()) {
      digits += static_cast<char>(in.current());
      in.advance();
    }
  }
  if (in.current() == 'e' || in.current() == 'E') {
    digits += 'e';
    in.advance();
    if (in.current() == '+' || in.current() == '-') {
      digits += static_cast<char>(in.current());
      in.advance();
    }
    while (digit()) {
      digits += static_cast<char>(in.current());
      in.advance();
    }
  }
  value = std::strtod(digits.c_str(), nullptr);
  return true;
}

// The top ends at a blank or at the line's end: a top of "8,5" read up to its comma would be 8,
// which makes a clause of weight 8 hard.
bool token_ends(StringBuffer& in) {
  return in.at_end() || in.current() == StringBuffer::end_char || StringBuffer::is_blank(in.current()) ||
         StringBuffer::is_line_break(in.current());
}

// The counts of the last header line. A negative count matches no clauses: the storage keeps 0 and
// the check against the clauses read names the count as written.
struct header_counts {
  int vars = 0;
  int clauses = 0;
  bool negative = false;
};

// The header's variable and clause counts: two integers on the header line. What follows the
// clause count on a "p cnf" line is skipped: a miscount is found against the clauses.
bool read_counts(StringBuffer& in, zr::sat::wcnf_storage& st, header_counts& counts) {
  const uint64_t line = in.line();
  const int vars = in.parseInt();
  const int clauses = in.failed() ? 0 : in.parseInt();
  if (in.failed()) return false;
  if (in.line() != line) {
    ZR_LOG(error, msat, "Parse error (MaxSAT)! Header counts must be two non-negative numbers on the header line. Line: %zd",
           static_cast<int64_t>(line));
    return false;
  }
  counts = {vars, clauses, vars < 0 || clauses < 0};
  st.set_variable_count(static_cast<uint64_t>(std::max(vars, 0)));
  st.set_clause_count(static_cast<uint64_t>(std::max(clauses, 0)));
  return true;
}

void skip_line(StringBuffer& in) {
  while (!in.at_end() && in.current() != '\n') in.advance();
  if (!in.at_end()) in.consume_line_break();
}

}  // namespace

uint64_t parseWeight(StringBuffer& in, bool& error) {
  if (in.current() == 'h') {
    in.advance();
    // the literals may follow at once ("h1 0"); "hh 1 0" or "hx" is no hard clause
    const int n = in.at_end() ? 0 : in.current();
    if (!in.at_end() && !StringBuffer::is_blank(n) && !StringBuffer::is_line_break(n) && n != '-' && n != '+' &&
        !(n >= '0' && n <= '9')) {
      ZR_LOG(error, msat, "Parse error (weight): h must be followed by a blank. Line: %zd", static_cast<int64_t>(in.line()));
      error = true;
      return 0;
    }
    return 1;
  }
  while (!in.at_end() && ((in.current() >= 9 && in.current() <= 13) || in.current() == ' ')) in.advance();
  if (!in.at_end() && in.current() >= '0' && in.current() <= '9') {
    uint64_t w = 0;
    while (!in.at_end() && in.current() >= '0' && in.current() <= '9') {
      const uint64_t d = static_cast<uint64_t>(in.current() - '0');
      if (w > (UINT64_MAX - d) / 10) {
        ZR_LOG(error, msat, "Parse error (weight): weight does not fit 64 bits. Line: %zd; file pos: %zd",
               static_cast<int64_t>(in.line()), static_cast<int64_t>(in.parser().line_start_pos));
        error = true;
        return 0;
      }
      w = w * 10 + d;
      in.advance();
    }
    if (!in.at_end() && (in.current() == '.' || in.current() == 'e' || in.current() == 'E')) {
      ZR_LOG(error, msat,
             "Parse error (weight): this reader takes whole-number weights only (the universal reader, "
             "msat.univ_wcnf_parser_use, reads fractional ones). Line: %zd; file pos: %zd",
             static_cast<int64_t>(in.line()), static_cast<int64_t>(in.parser().line_start_pos));
      error = true;
      return 0;
    }
    return w;
  }
  const int c = in.at_end() ? 255 : in.current();
  ZR_LOG(error, msat, "Parse error (weight): {1..9} Unexpected char: %c. Line: %zd; file pos: %zd", static_cast<char>(c),
         static_cast<int64_t>(in.line()), static_cast<int64_t>(in.parser().line_start_pos));
  if (!in.at_end()) in.advance();
  error = true;
  return 0;
}

uint64_t msat_algorithm_impl::read_clause(StringBuffer& in, zr::zr_vector<int>& clause, bool no_weight, bool& error) {
  clause.clear();
  uint64_t w = 0;
  if (!no_weight) {
    w = parseWeight(in, error);
    if (error) return 0;
    if (w == 0)
      ZR_LOG(warning, msat, "Warning when reading value of weight (%s) <= 0. Line: %zd; file pos: %zd", "0",
             static_cast<int64_t>(in.line()), static_cast<int64_t>(in.parser().line_start_pos));
  }
  for (;;) {
    const int v = in.parseInt();
    if (in.failed()) {
      error = true;
      return 0;
    }
    if (v == 0) break;
    clause.push_back(v);
  }
  return w;
}

bool msat_algorithm_impl::parseMaxSAT_old() {
  zr::events::timer t;
  t.start();
  zr::sat::cnf_parser& p = *cnf_parser;
  p.line_start_pos = 0;
  p.line_number = 1;
  p.err_desc.clear();
  if (!p.load_cnf_data()) return false;
  const size_t size = p.cnf_data.size();
  bool result = true;
  {
    // the cursor empties the parser's texts when it goes, also when reading stops early
    StringBuffer in(cnf_parser);
    const int level = get_int(opt::weight_scale_level);
    p.weight_scale_level = level;
    if (p.storage) p.storage->set_weight_scale_level(level);
    std::shared_ptr<zr::sat::wcnf_storage> st = p.create_wcnf_storage();
    if (!st) return false;
    p.wcnf_mode = true;
    st->clear_weight_limit();
    double top = zr::sat::c_no_weight;
    std::string top_text;  // as written: above 2^53 its double may have rounded it
    bool cnf_mode = false;
    header_counts counts;
    zr::zr_vector<int> clause;
    // An empty hard clause is kept: it makes the formula unsatisfiable ("h 0" or a line "0").
    auto store_hard = [&]() {
      for (int l : clause) st->add_int(l);
      st->add_int(0);
    };
    // A weighted clause ends with its 0 on its own line: read on over line breaks, "h 1" and
    // "3 -1 0" on the next line would make one clause. After the 0 the line may go on (another
    // clause, a comment).
    auto one_clause_line = [&](uint64_t line) {
      if (in.line() == line) return true;
      ZR_LOG(error, msat, "Parse error (MaxSAT)! A weighted line holds one clause ended by 0. Line: %zd",
             static_cast<int64_t>(line));
      return false;
    };
    // every 4,096th line looks at the run's clock, as the universal reader does
    uint64_t lines = 0;
    while (result && !in.at_end() && in.current() != StringBuffer::end_char) {
      if (input_out_of_time(lines++)) return false;
      in.skip_blanks();
      while (!in.at_end() && StringBuffer::is_line_break(in.current())) {
        if (in.current() == '\n') in.consume_line_break();
        else in.advance();
      }
      // blanks and line breaks up to the text's end hold no clause: read as a weighted line they
      // would log a weight error there, and a read that logged an error gives no answer
      if (StringBuffer::is_blank(in.current())) {
        size_t at = p.line_start_pos;
        while (at < size && (StringBuffer::is_blank(static_cast<unsigned char>(p.cnf_data[at])) ||
                             StringBuffer::is_line_break(static_cast<unsigned char>(p.cnf_data[at]))))
          ++at;
        if (at >= size || static_cast<unsigned char>(p.cnf_data[at]) == StringBuffer::end_char) break;
      }
      if (in.at_end() || in.current() == StringBuffer::end_char) break;
      const int c = in.current();
      bool error = false;
      if (c == 'c') {
        skip_line(in);
      } else if (c == 'p') {
        const uint64_t start = p.line_start_pos;
        if (in.eager_match("p cnf")) {
          result = read_counts(in, *st, counts);
          cnf_mode = true;
          skip_line(in);
        } else if (p.line_start_pos == start + 2 && in.eager_match("wcnf")) {
          // the lines after it carry weights, also after an earlier "p cnf"
          cnf_mode = false;
          result = read_counts(in, *st, counts);
          in.skip_blanks();
          if (result && !in.at_end() && !StringBuffer::is_line_break(in.current())) {
            double value = 0;
            if (!read_top(in, value, top_text) || !token_ends(in)) {
              ZR_LOGF(error, glcs, "parseDouble", "Parse error (parseDouble)! {1..9} Unexpected char: <%c>",
                      static_cast<char>(in.current()));
              result = false;
            } else if (!(value > 0) || !std::isfinite(value)) {
              // which clauses are hard is unknown
              ZR_LOG(error, msat, "Parse error (MaxSAT)! The top weight of the header must be a positive number.");
              result = false;
            } else {
              top = value;
              st->set_weight_limit(value, top_text);
            }
          }
          skip_line(in);
        } else {
          ZR_LOG(error, msat, "Parse error (MaxSAT)! {p cnf} Unexpected char: <%c>",
                 static_cast<char>(in.at_end() ? 255 : in.current()));
          ZR_LOG(warning, msat, "s UNKNOWN");
          result = false;
        }
      } else if (c == 'h') {
        const uint64_t line = in.line();
        read_clause(in, clause, false, error);
        if (!error && !one_clause_line(line)) error = true;
        if (!error) store_hard();
      } else if (cnf_mode) {
        read_clause(in, clause, true, error);
        // A 0 with more of its line after it ends nothing but a stray empty clause ("0 1 2 0" is
        // the clause 1 2); an empty clause that ends its line is meant and kept.
        if (!error && clause.empty()) {
          in.skip_blanks();
          if (!in.at_end() && in.current() != StringBuffer::end_char && !StringBuffer::is_line_break(in.current()))
            continue;
        }
        if (!error) store_hard();
      } else {
        const uint64_t line = in.line();
        const uint64_t w = read_clause(in, clause, false, error);
        if (!error && !one_clause_line(line)) error = true;
        if (!error && w != 0) {
          const double weight = static_cast<double>(w);
          // its text only matters from 2^53 on, or where it ties the top's double
          const std::string written =
              weight >= zr::sat::c_max_exact_weight || weight == top ? std::to_string(w) : std::string();
          // hard or soft as written: a weight and a top may round to one double (2^53 + 1 and 2^53;
          // 8 and a top of 8.0000000000000001; without a top 2^64 - 1 reads as the double 2^64, yet it is soft)
          if (zr::sat::written_weight_below_top(weight, written, top,
                                                top_text.empty() ? zr::sat::c_no_weight_text : top_text)) {
            // a soft clause without literals is always falsified: its weight is always paid
            zr::sat::soft_clause sc;
            sc.weight = weight;
            sc.lits = clause;
            if (weight >= zr::sat::c_max_exact_weight && zr::sat::written_above_exact_weights(written))
              st->insert_soft_clause(sc, written);
            else
              st->insert_soft_clause(sc);
          } else {
            store_hard();
          }
        }
      }
      if (error) result = false;
    }
    if (!counts.negative && st->get_variable_count() == 0 && st->get_clause_count() == 0) {
      st->set_variable_count(st->get_received_variable_max_value());
      st->set_clause_count(st->get_received_clause_count());
    }
    t.stop();
    if (result) {
      // A header may declare more variables than the clauses use, never fewer: a storage with
      // unused variables writes such a header, and its file must read back (the unused ones
      // stay free).
      const int64_t vars = counts.negative ? counts.vars : static_cast<int64_t>(st->get_variable_count());
      const int64_t clauses = counts.negative ? counts.clauses : static_cast<int64_t>(st->get_clause_count());
      if (vars < static_cast<int64_t>(st->get_received_variable_max_value())) {
        p.err_desc = zr::ssb("wrong number of variables: vars from header(%d) != received variable count(%d).",
                             static_cast<int>(vars), static_cast<int>(st->get_received_variable_max_value()))
                         .c_str();
      } else if (clauses != static_cast<int64_t>(st->get_received_clause_count())) {
        p.err_desc = zr::ssb("wrong number of clauses: clauses from header(%d) != received clause count(%zd).",
                             static_cast<int>(clauses),
                             static_cast<int64_t>(st->get_received_clause_count()))
                         .c_str();
      }
      if (!p.err_desc.empty()) {
        ZR_LOG(warning, msat, "DIMACS format MaxSAT parsing warning: %s", p.err_desc);
        result = false;
      }
    }
    ZR_LOG(notice, msat, "MaxSAT %s parser: parsed <%zd> clauses (data size = %zd bytes). Parsing duration = %s",
           "WCNF", static_cast<int64_t>(st->get_received_clause_count()), static_cast<int64_t>(size),
           zr::events::timer::get_flex(t.elapsed()));
  }
  return result;
}

}  // namespace omsat
