/*
 * Reads DIMACS text character by character: clauses go into the reader's storage, the cubes of an
 * incremental input into the solver's cube list, and a solution file into an External's value
 * vector. parse_dimacs and parse_solution load the text, run the matching non-profiled parser and
 * log the outcome. The parsing helpers all draw on next(), which moves one shared position, so
 * they hand the character they stopped at back through ch. Refusals travel up as false, with the
 * text given to fail() kept in the reader's err_desc for the log.
 */
#include "sat/cdst/cdst_parser.hpp"

#include <algorithm>
#include <string_view>

#include "core/base_time.hpp"
#include "core/input_text.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "model/cnf_parser.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_util.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/profile.hpp"

namespace cdst {
namespace {

constexpr int c_nul = 0;
bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }
bool is_space(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }
// A NUL shown through "%c" would end the message; show it as an escape instead.
std::string shown(int ch) {
  if (ch == 0) return "\\0";
  if (ch == '\n') return "\\n";
  if (ch == '\r') return "\\r";
  return std::string(1, static_cast<char>(ch));
}

}  // namespace

// Incremental mode needs a solver to receive the cubes; without one the request is dropped, so
// code guarded by incremental_mode may use solver unchecked. A null reader is allowed: the init
// functions then refuse before next() could touch text.
Parser::Parser(std::shared_ptr<zr::sat::cnf_parser> r, profile_system* prof, cd_solver* s, bool incremental)
    : reader(std::move(r)), profile(prof), solver(s), incremental_mode(incremental && s != nullptr) {
  if (reader) {
    text = &reader->cnf_data;
    reader->line_number = 1;
    reader->line_start_pos = 0;
  }
}

// The reader is shared and may outlive the parser, hence the explicit release. Swapping with an
// empty temporary gives the memory back, where clear() may keep the capacity.
Parser::~Parser() {
  if (!reader) return;
  // Every read through a new parser loads its file afresh.
  std::string().swap(reader->cnf_data);
  std::string().swap(reader->solution_data);
  std::string().swap(reader->pcs_data);
}

int Parser::next() {
  // At the end pos stays put, so further calls keep returning c_nul. A zero byte inside the data
  // looks the same to callers.
  if (pos >= text->size()) return c_nul;
  const int ch = static_cast<unsigned char>((*text)[pos++]);
  if (ch == '\n') {
    ++reader->line_number;
    reader->line_start_pos = pos;
  }
  reader->pos_in_line = pos - reader->line_start_pos;
  return ch;
}

bool Parser::fail(std::string message) {
  reader->err_desc = std::move(message);
  return false;
}

std::string Parser::position_text() const {
  if (!reader) return {};
  return zr::ssb("{Line number <%zd>; pos in line <%zd>; file global pos <%zd>; line data \"%s\"; err desc <%s> }",
                 reader->line_number, pos - reader->line_start_pos, pos, zr::printable_text(reader->line_data).c_str(),
                 reader->err_desc.c_str())
      .c_str();
}

// Keeps a pointer to the string object, not to its characters, so the init functions can reset the
// position first and let the reader fill the string afterwards.
void Parser::start_text(const std::string& data) {
  text = &data;
  pos = 0;
  reader->line_start_pos = 0;
  reader->pos_in_line = 0;
  reader->line_data.clear();
  reader->err_desc.clear();
  reader->line_number = 1;
}

bool Parser::init_cnf() {
  if (!reader) return false;
  start_text(reader->cnf_data);
  if (!reader->load_cnf_data()) {
    ZR_LOGF(warning, cdst, "init_cnf", "Unable to read all data from file: <%s>", reader->cnf_file_name.c_str());
    return false;
  }
  return true;
}

bool Parser::init_slt() {
  if (!reader) return false;
  start_text(reader->solution_data);
  if (!reader->load_slt_data()) {
    ZR_LOGF(warning, cdst, "init_slt", "Unable to read all data from Solution (witness) file: <%s>",
            reader->solution_file_name.c_str());
    return false;
  }
  return true;
}

// Expects ch on the first digit and leaves it on the first character after the number, which the
// caller must still judge. Zero is accepted.
bool Parser::parse_positive_int(int& ch, unsigned& value, const char* name) {
  if (!is_digit(ch)) return fail(zr::ssb("{%s} - is not digit", shown(ch).c_str()).c_str());
  int64_t v = ch - '0';
  while (is_digit(ch = next())) {
    const int d = ch - '0';
    // Tests the bound before v grows. With v = 214748364 the digit 7 passes and gives 2147483647,
    // while 8 is refused because 2147483640 > 2147483639.
    if (v > 214748364 || v * 10 > 2147483647 - d)
      return fail(zr::ssb("{%s} - too large <%s> in header", shown(ch).c_str(), name).c_str());
    v = v * 10 + d;
  }
  value = static_cast<unsigned>(v);
  return true;
}

// Reads one signed number, a closing 0 included, and leaves ch on the character behind it, already
// consumed from the text. max_var goes in and out: strictness 0 raises it to a larger variable,
// other levels refuse that literal. For "-12 0" lit becomes -12 and ch the space.
bool Parser::parse_lit(int& ch, int& lit, unsigned& max_var, uint8_t strictness) {
  if (ch == 'a') return fail("expected not 'a'");
  int sign = 1;
  if (ch == '-') {
    ch = next();
    if (!is_digit(ch)) return fail(zr::ssb("{%s} - expected digit after '-'", shown(ch).c_str()).c_str());
    sign = -1;
  } else if (!is_digit(ch)) {
    return fail(zr::ssb("{%s} - expected digit or '-'", shown(ch).c_str()).c_str());
  }
  int64_t v = ch - '0';
  while (is_digit(ch = next())) {
    const int d = ch - '0';
    if (v > 214748364 || v * 10 > 2147483647 - d)
      return fail(zr::ssb("{%s} - literal too large (%d)", shown(ch).c_str(), static_cast<int>(v)).c_str());
    v = v * 10 + d;
  }
  if (ch == '\r') ch = next();
  // A 'c' directly behind the number is let through because callers treat it differently: clauses
  // and cubes skip the comment, a solution refuses it.
  if (ch != '\t' && ch != '\n' && ch != ' ' && ch != c_nul && ch != 'c')
    return fail(zr::ssb("expected white space after <%d>. Symbol: <%s>", static_cast<int>(sign * v), shown(ch).c_str())
                    .c_str());
  if (v > static_cast<int64_t>(max_var)) {
    if (strictness == 0)
      max_var = static_cast<unsigned>(v);
    else
      return fail(zr::ssb("literal <%d> exceeds maximum variable <%d>", static_cast<int>(sign * v),
                          static_cast<int>(max_var))
                      .c_str());
  }
  lit = static_cast<int>(sign * v);
  return true;
}

// Strictness 3 wants single spaces and an immediate newline in the header; other levels take runs
// of white space. An inccnf header declares no sizes, so clauses stays 0 and vars grows from 0
// with the literals.
bool Parser::parse_dimacs_non_profiled(unsigned& vars, unsigned& clauses) {
  vars = clauses = 0;
  if (!reader || !reader->storage) return false;
  const double start = zr::get_system_time_sec();
  const uint8_t strictness = reader->strictness;
  const bool strict = strictness == 3;
  zr::sat::cnf_storage& storage = *reader->storage;
  int ch;
  // Before the header.
  for (;;) {
    ch = next();
    if (ch == 'c') {
      while ((ch = next()) != '\n')
        if (ch == c_nul) return fail("unexpected end-of-file in header comment");
      continue;
    }
    if (ch == 'p') break;
    if (!strict && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')) continue;
    return fail("expected <c> or <p>");
  }
  ch = next();
  if (strict) {
    if (ch != ' ') return fail("expected space after 'p'");
    ch = next();
  } else {
    if (ch != ' ' && ch != '\t') return fail("expected white space after 'p'");
    while ((ch = next()) == ' ' || ch == '\t') {}
  }
  inccnf = false;
  if (ch == 'i' && incremental_mode) {
    const char expect[5] = {'n', 'c', 'c', 'n', 'f'};
    int prev = 'i';
    for (char e : expect) {
      ch = next();
      if (ch != e) return fail(zr::ssb("{%s} - expected <%c> after <%c>", shown(ch).c_str(), e, prev).c_str());
      prev = e;
    }
    ch = next();
    if (!strict)
      while (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f') ch = next();
    if (ch != '\n') return fail("expected new-line after 'p inccnf'");
    inccnf = true;
  } else if (ch != 'c') {
    return fail(incremental_mode ? "expected 'c' or 'i' after 'p '" : "expected 'c' after 'p '");
  } else if (strict) {
    const char expect[3] = {'n', 'f', ' '};
    int prev = 'c';
    for (char e : expect) {
      ch = next();
      if (ch != e) {
        if (e == ' ') return fail(zr::ssb("{%s} - expected space after <%c>", shown(ch).c_str(), 'f').c_str());
        return fail(zr::ssb("{%s} - expected <%c> after <%c>", shown(ch).c_str(), e, prev).c_str());
      }
      prev = e;
    }
    ch = next();
    if (!parse_positive_int(ch, vars, "<max-var>")) return false;
    if (ch != ' ') return fail(zr::ssb("expected ' ' after 'p cnf %d'", static_cast<int>(vars)).c_str());
    ch = next();
    if (!is_digit(ch)) return fail(zr::ssb("expected digit after 'p cnf <%d> '", static_cast<int>(vars)).c_str());
    if (!parse_positive_int(ch, clauses, "<num-clauses>")) return false;
    if (ch != '\n')
      return fail(zr::ssb("expected new-line after 'p cnf %d %d'", static_cast<int>(vars), static_cast<int>(clauses))
                      .c_str());
  } else {
    if (next() != 'n') return fail("expected 'n' after 'p c'");
    if (next() != 'f') return fail("expected 'f' after 'p cn'");
    if (!is_space(next())) return fail("expected space after 'p cnf'");
    // Newlines count as space here, so outside strict mode the numbers may stand on later lines:
    // "p cnf 3" followed by "2" on the next line reads as 3 variables and 2 clauses.
    while (is_space(ch = next())) {}
    if (!is_digit(ch)) return fail("expected digit after 'p cnf '");
    if (!parse_positive_int(ch, vars, "<max-var>")) return false;
    if (!is_space(ch)) return fail(zr::ssb("expected space after 'p cnf %d'", static_cast<int>(vars)).c_str());
    while (is_space(ch = next())) {}
    if (!is_digit(ch)) return fail(zr::ssb("expected digit after 'p cnf %d '", static_cast<int>(vars)).c_str());
    if (!parse_positive_int(ch, clauses, "<num-clauses>")) return false;
    while (ch != '\n') {
      if (ch == c_nul || !is_space(ch))
        return fail(zr::ssb("expected new-line after 'p cnf %d %d'", static_cast<int>(vars), static_cast<int>(clauses))
                        .c_str());
      ch = next();
    }
  }
  // Clause part; an incremental input declares no counts and is read as forced.
  const uint8_t clause_strictness = inccnf ? 0 : strictness;
  if (solver && incremental_mode) solver->incremental = false;
  // Holds the last number read. Starting at 0 makes an empty clause part count as terminated; any
  // other value left after the loop means an open clause.
  int lit = 0;
  unsigned parsed = 0;
  bool cubes_follow = false;
  for (;;) {
    ch = next();
    if (ch == c_nul) break;
    if (ch == '\n' || ch == ' ' || ch == '\t' || ch == '\r') continue;
    if (ch == 'c') {
      while ((ch = next()) != '\n' && ch != c_nul) {}
      if (ch == c_nul) break;
      continue;
    }
    // Leaves lit untouched, so a clause still open before the first cube is refused below.
    if (ch == 'a' && inccnf) {
      cubes_follow = true;
      break;
    }
    if (!parse_lit(ch, lit, vars, clause_strictness)) return false;
    if (ch == 'c') {
      while ((ch = next()) != '\n')
        if (ch == c_nul) return fail("unexpected end-of-file in comment");
    }
    storage.add_int(lit);
    if (lit == 0 && !inccnf) {
      ++parsed;
      if (parsed > clauses && strictness != 0)
        return fail(zr::ssb("too many clauses (parsed = %d)", static_cast<int>(parsed)).c_str());
    }
  }
  if (lit != 0) return fail("last clause without terminating '0'");
  // Too many clauses stop the loop at once, too few show only here. Strictness 0 skips both tests,
  // but parse_dimacs still compares the storage's received clause count with the header.
  if (!inccnf && strictness != 0 && parsed < clauses) return fail("clause missing");
  ZR_LOGF(info, cdst, "parse_dimacs", "parsed <%d> clauses in <%s> process time", static_cast<int>(parsed),
          zr::elapsed_text((zr::get_system_time_sec() - start) * 1e6).c_str());
  if (!cubes_follow) return true;
  return parse_cubes(vars);
}

// Cubes of an incremental input: "a <lit> ... 0" lines after the clauses; the 'a' of the
// first cube has been read.
bool Parser::parse_cubes(unsigned& vars) {
  // Cubes are appended to one flat list with 0 as the end mark: "a 1 -2 0" and "a 3 0" give 1, -2,
  // 0, 3, 0. The solver is present because an inccnf header is accepted in incremental mode only.
  std::vector<int>& cubes = solver->cubes;
  solver->incremental = true;
  constexpr int c_open_cube = 1;  // any non-zero value: the cube begun by 'a' is still open
  int lit = c_open_cube;
  int ch;
  for (;;) {
    ch = next();
    if (ch == '\n' || ch == '\t' || ch == '\r' || ch == ' ') continue;
    if (ch == 'c') {
      while ((ch = next()) != '\n')
        if (ch == c_nul) return lit == 0 ? true : fail("last cube without terminating '0'");
      continue;
    }
    // Strictness 0 lets cube literals raise vars, so the variable count set later covers them.
    // c_nul also arrives here and is refused as a non-digit, which catches a cube cut off by the
    // end of the text.
    if (!parse_lit(ch, lit, vars, 0)) return false;
    if (ch == 'c') {
      while ((ch = next()) != '\n')
        if (ch == c_nul) return fail("unexpected end-of-file in comment");
    }
    cubes.push_back(lit);
    if (lit != 0) continue;
    // After a cube only another cube, white space or a closing comment may follow.
    if (ch == c_nul) return true;
    for (;;) {
      ch = next();
      if (ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ') continue;
      if (ch == c_nul) return true;
      if (ch == 'a') {
        lit = c_open_cube;
        break;
      }
      if (ch == 'c') {
        while ((ch = next()) != c_nul)
          if (ch == '\n') return fail("expected 'a' or end-of-file after zero");
        return true;
      }
      return fail("expected 'a' or end-of-file after zero");
    }
  }
}

// Loading comes before the profile starts, so its time is not counted as parsing, and a failed
// load returns with no module left running.
bool Parser::parse_dimacs() {
  if (!init_cnf()) return false;
  if (profile) profile->start_profiling_module(profile_module::parse);
  unsigned vars = 0, clauses = 0;
  bool ok = parse_dimacs_non_profiled(vars, clauses);
  if (ok && reader->storage) {
    zr::sat::cnf_storage& s = *reader->storage;
    if (inccnf) {
      // No counts to check: the declared sizes are what was read.
      s.set_variable_count(std::max<uint64_t>(vars, s.get_received_variable_max_value()));
      s.set_clause_count(s.get_received_clause_count());
    } else {
      // vars may exceed the header's number: with strictness 0, the header "p cnf 3 1" and the
      // clause "5 0" give 5 here.
      s.set_variable_count(vars);
      s.set_clause_count(clauses);
    }
    // A header may declare more variables than the clauses use; only fewer is wrong (possible
    // with strictness 0, where literals raise the count).
    if (!inccnf && vars < s.get_received_variable_max_value()) {
      reader->err_desc = zr::ssb("wrong number of variables: vars from header(%d) != received variable count(%d).",
                                 int(vars), int(s.get_received_variable_max_value()))
                             .c_str();
      ok = false;
    } else if (!inccnf && s.get_received_clause_count() != clauses) {
      reader->err_desc = zr::ssb("wrong number of clauses: clauses from header(%d) != received clause count(%zd).",
                                 int(s.get_clause_count()), ssize_t(s.get_received_clause_count()))
                             .c_str();
      ok = false;
    }
    if (!ok) ZR_LOGF(warning, cdst, "parse_dimacs", "DIMACS format parsing warning: %s", reader->err_desc.c_str());
  } else if (!ok) {
    ZR_LOGF(error, cdst, "parse_dimacs", "Parsing error in file: <%s> __ Info: %s", reader->cnf_file_name.c_str(),
            position_text().c_str());
  }
  if (profile) profile->stop_profiling_module(profile_module::parse);
  return ok;
}

bool Parser::parse_solution_non_profiled(External& ext) {
  value_count = 0;
  // One slot per variable plus the unused index 0, so values are addressed by variable number; a
  // negative max_var is taken as 0.
  ext.create_solution_vector(uint64_t(ext.max_var < 0 ? 0 : ext.max_var) + 1);
  int ch;
  for (;;) {
    ch = next();
    if (ch == 'c') {
      while ((ch = next()) != '\n')
        if (ch == c_nul) return fail("unexpected end-of-file in comment");
      continue;
    }
    if (ch == 's') break;
    if (ch == c_nul) return fail("missing 's' line");
    return fail("expected 'c' or 's'");
  }
  next();  // the character after 's'
  std::string word;
  for (;;) {
    ch = next();
    if (ch == c_nul) break;
    word.push_back(static_cast<char>(ch));
    if (ch == ' ' || ch == '\r' || ch == '\n') break;
  }
  if (word.find("SATISFIABLE") == std::string::npos && word.find("OPTIMUM_FOUND") == std::string::npos) return false;
  if (ch == c_nul) return fail("expected new line after 's SATISFIABLE'");
  while (ch != '\n') {
    ch = next();
    if (ch != ' ' && ch != '\r' && ch != '\n') return fail("expected new line after 's SATISFIABLE'");
  }
  // Value lines.
  unsigned no_limit = 0x7fffffffu;
  // Each pass reads one value line, and a line that ends without a 0 must be followed by another
  // 'v' line. "v 1 -2" and then "v 3 0" store 1, -1, 1 for variables 1 to 3 and count 3 values.
  for (;;) {
    if (next() != 'v') return fail("expected 'v' at start-of-line");
    if (next() != ' ') return fail("expected ' ' after 'v'");
    bool after_lit = false;
    bool blanks = false;  // the space right after 'v' does not count; one ending a literal does
    for (;;) {
      ch = next();
      while (ch == ' ' || ch == '\t') {
        blanks = true;
        ch = next();
      }
      if (blanks && ch == '\n') {
        if (!after_lit) return true;
        break;  // next value line
      }
      if (ch == c_nul || ch == '0') return true;
      int lit = 0;
      // no_limit equals the largest number parse_lit accepts, so its variable check cannot trigger
      // here.
      if (!parse_lit(ch, lit, no_limit, 0)) return false;
      if (ch == 'c') return fail("unexpected comment");
      if (lit == 0) return true;
      // The negation cannot overflow, since parse_lit keeps the magnitude within 2147483647.
      const int var = lit < 0 ? -lit : lit;
      // a value beyond the vector is refused by the setter, which logs it, and dropped
      if (size_t(var) < ext.solution_vector.size() && ext.get_solution_value(uint64_t(var)) != 0)
        return fail(zr::ssb("variable <%d> occurs twice", var).c_str());
      // 1 stands for true and -1 for false; 0 means no value yet, which the duplicate test above
      // relies on.
      ext.set_solution_value(uint64_t(var), lit > 0 ? 1 : -1);
      ++value_count;
      after_lit = true;
      // parse_lit has already consumed this character, so a blank must be noted here; otherwise
      // the newline after "v 1 " would go to parse_lit and be refused.
      blanks = ch == ' ' || ch == '\t';
      if (ch == '\n') break;
      if (ch == c_nul) return true;
    }
  }
}

bool Parser::parse_solution(External& ext) {
  const int max_var = ext.max_var;
  if (!init_slt()) return false;
  if (profile) profile->start_profiling_module(profile_module::parse);
  const bool ok = parse_solution_non_profiled(ext);
  if (!ok) {
    ZR_LOGF(error, cdst, "parse_solution", "Parsing solution error in file: <%s> __ Info: %s",
            reader->solution_file_name.c_str(), position_text().c_str());
  } else {
    // The share is taken of max_var: 3 values for 4 variables are logged as 75.00%. The test
    // avoids a division by zero.
    ZR_LOGF(info, cdst, "parse_solution", "Parsed <%zd> solution values %.2f%%", value_count,
            max_var > 0 ? static_cast<double>(value_count) * 100.0 / max_var : 0.0);
  }
  if (profile) profile->stop_profiling_module(profile_module::parse);
  return ok;
}

}  // namespace cdst
