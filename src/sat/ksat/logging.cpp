// Log texts of literals, clauses, watches and literal lists: one vocabulary for every trace line
// and the debug dump. Each text lives in a slot of the message ring and is used at once.
#include <string>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "core/static_string.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

namespace {

// The shared empty text of the functions that have nothing to show.
const char s_empty_text[] = "";

// Copies the text into a ring slot, so the returned pointer outlives the caller's local buffer. It
// holds only until that slot is reused.
const char* ring(const char* text) { return zr::sss.store(text).c_str(); }

}  // namespace

// At log level 1 or below, or while renumbering, prints just the internal number and consults
// neither the external mapping nor the values. Otherwise "12(7)=-1@3" stands for internal literal
// 12, external 7, value -1, assigned at level 3. An unassigned literal has value 0 and gets no
// suffix.
const char* ksat_solver::lit_to_string(unsigned lit) const {
  if (log_level <= 1 || renumbering) return zr::ssb("%d", static_cast<int>(lit)).c_str();
  log_text s;
  s.append(zr::ssb("%d(%d)", static_cast<int>(lit), export_literal(lit)).c_str());
  if (lit < values.size() && values[lit]) {
    s.append(zr::ssb("=%d", static_cast<int>(values[lit])).c_str());
    if (IDX(lit) < assigned.size()) s.append(zr::ssb("@%u", assigned[IDX(lit)].level).c_str());
  }
  return ring(s.c_str());
}

const char* ksat_solver::var_to_string(unsigned var) const {
  // The std::string takes a copy out of the ring before the next formatting call claims a slot.
  const std::string lit = lit_to_string(LIT(var));
  return zr::ssb("{ var<%u> = lit<%s> }", var, lit).c_str();
}

// Appends the literals separated by commas, each with a leading blank. 'counts' is indexed by
// literal, not by position, so it must cover every literal of the list: with counts[4] = 3 and
// counts[7] = 1, the literals 4 and 7 give " 3 * 4, 1 * 7".
void ksat_solver::lits_to_string(log_text& out, size_t n, const unsigned* lits, const unsigned* counts) const {
  if (n == 0 || lits == nullptr) {
    out.append("(lits=empty)");
    return;
  }
  for (size_t i = 0; i < n; i++) {
    out.append(" ");
    if (counts != nullptr) out.append(zr::ssb("%u * ", counts[lits[i]]).c_str());
    out.append(lit_to_string(lits[i]));
    if (i + 1 < n) out.append(",");
  }
}

// Recognizes the solver's static binary conflict by content, not by address, so an equal copy
// matches too. Sizes are compared before the literals, which keeps the loop within both clauses.
bool ksat_solver::is_conflict_record(const clause& c) const {
  const clause& k = *reinterpret_cast<const clause*>(conflict_words);
  if (c.glue != k.glue || c.flags != k.flags || c.used != k.used || c.searched != k.searched || c.size != k.size)
    return false;
  for (unsigned i = 0; i < k.size; i++)
    if (c.lits[i] != k.lits[i]) return false;
  return true;
}

// Describes the clause without its literals, for example "redundant glue <3> <size=5> reason
// clause[index=120]"; an irredundant one starts with "irr". Callers append the literals
// themselves.
std::string ksat_solver::clause_to_string(const clause& c) const {
  if (is_conflict_record(c))
    return std::string("static ") + (c.redundant() ? "redundant" : "irredundant") + " binary conflict clause";
  log_text s;
  if (c.redundant()) s.append(zr::ssb("redundant glue <%u>", c.glue).c_str());
  else s.append("irr");
  s.append(zr::ssb(" <size=%u>", c.size).c_str());
  if (c.reason()) s.append(" reason");
  if (c.garbage()) s.append(" garbage");
  s.append(" clause");
  const dsize_t* p = reinterpret_cast<const dsize_t*>(&c);
  // The index counts arena words from the start and is printed only if the clause lies inside the
  // arena; a clause stored elsewhere has no such position.
  if (!arena.empty() && p >= arena.data() && p < arena.data() + arena.size())
    s.append(zr::ssb("[index=%d]", static_cast<int>(p - arena.data())).c_str());
  return s.c_str();
}

// Common frame of the trace lines: decision level in braces, the caller's text, then the body.
const char* ksat_solver::log_line(const char* text, const log_text& body) const {
  return zr::ssb("{%d} %s: %s", static_cast<int>(level), text, body).c_str();
}

// A null clause is reported as an error and yields the empty text, so the result can always be
// printed.
const char* ksat_solver::clause_to_log_string(const clause* c, const char* text) const {
  if (c == nullptr) {
    ZR_LOGF(error, ksat, "clause_to_log_string", "{%d} Invalid clause! Message: %s", static_cast<int>(level), text);
    return s_empty_text;
  }
  log_text body(clause_to_string(*c).c_str());
  body.append(":");
  lits_to_string(body, c->size, c->lits, nullptr);
  return log_line(text, body);
}

const clause* ksat_solver::doveru_unchecked_dereference_clause_const(unsigned ref) const {
  // Requires room for a whole header behind 'ref'. The cast to size_t comes before the addition,
  // so with a 64-bit size_t a reference near the 32-bit maximum cannot wrap to a small sum and
  // pass.
  if (static_cast<size_t>(ref) + c_clause_header_words > arena.size()) {
    KSAT_LOG_AT(error, "doveru_unchecked_dereference_clause_const", 294,
            "Clause const reference (%d) >= arena size [%zu]. (returned null)", static_cast<int>(ref), arena.size());
    return nullptr;
  }
  return ref_clause(ref);
}

// Tests in a fixed order: the INVALID_REF marker, then the arena bound, then whether the address
// is accepted as a clause of the arena. Each failure logs its own error and gives null, which
// callers have to expect.
const clause* ksat_solver::doveru_dereference_clause(unsigned ref) const {
  if (ref == INVALID_REF) {
    KSAT_LOG_AT(error, "doveru_dereference_clause", 322, "Invalid reference in dereference clause - const ref = <%d>",
            static_cast<int>(ref));
    return nullptr;
  }
  const clause* c = doveru_unchecked_dereference_clause_const(ref);
  if (c != nullptr && !doveru_clause_in_arena(c)) {
    KSAT_LOG_AT(error, "doveru_dereference_clause", 329,
            "Error: clause is not in arena - const ref = <%d> (returned null)", static_cast<int>(ref));
    return nullptr;
  }
  return c;
}

const char* ksat_solver::ref_to_log_string(unsigned ref, const char* text) const {
  // A bad reference produces two error lines, one from the lookup and one for the null clause,
  // followed by the empty text.
  return clause_to_log_string(doveru_dereference_clause(ref), text);
}

const char* ksat_solver::counted_clause_to_log_string(const clause* c, const unsigned* counts,
                                                      const char* text) const {
  // Returns before the null test, so with logging off even a null clause goes unreported here.
  if (log_level <= 0) return s_empty_text;
  if (c == nullptr) return clause_to_log_string(c, text);
  log_text body(clause_to_string(*c).c_str());
  lits_to_string(body, c->size, c->lits, counts);
  return log_line(text, body);
}

const char* ksat_solver::binary_to_log_string(unsigned a, unsigned b, const char* text) const {
  // Both literals are copied into strings first, because formatting the second and then the line
  // takes further ring slots.
  const std::string sa = lit_to_string(a), sb = lit_to_string(b);
  return zr::ssb("{%d} %s: binary clause { %s, %s }", static_cast<int>(level), text, sa, sb).c_str();
}

const char* ksat_solver::unary_to_log_string(unsigned a, const char* text) const {
  const std::string sa = lit_to_string(a);
  return zr::ssb("{%d} %s: unary clause {%s }", static_cast<int>(level), text, sa).c_str();
}

// The size is printed from 'n' itself, so an empty list still shows size 0 followed by
// "(lits=empty)".
const char* ksat_solver::lits_to_log_string(size_t n, const unsigned* lits, const char* text) const {
  log_text body(zr::ssb(" <size=%zu> clause:", n).c_str());
  lits_to_string(body, n, lits, nullptr);
  return log_line(text, body);
}

const char* ksat_solver::counted_lits_to_log_string(size_t n, const unsigned* lits, const unsigned* counts,
                                                    const char* text) const {
  if (log_level <= 0) return s_empty_text;
  log_text body(zr::ssb(" <size=%zu> clause: ", n).c_str());
  lits_to_string(body, n, lits, counts);
  return log_line(text, body);
}

// Shows 'clause_stack', the clause being learned. Until deduction finds the UIP, slot 0 holds the
// INVALID_LIT placeholder.
const char* ksat_solver::clause_to_log_tmp(const char* text) const {
  return lits_to_log_string(clause_stack.size(), clause_stack.data(), text);
}

// For the literals 4 and 7 at log level 1 the body reads " <size=2> literal set { 4, 7 }".
const char* ksat_solver::litset_to_log_string(size_t n, const unsigned* lits, const char* text) const {
  if (log_level <= 0) return s_empty_text;
  log_text body(zr::ssb(" <size=%zu> literal set {", n).c_str());
  lits_to_string(body, n, lits, nullptr);
  body.append(" }");
  return log_line(text, body);
}

// Deduction fills 'resolvent' only in debug mode.
const char* ksat_solver::resolvent_to_log_string(const char* text) const {
  log_text body(zr::ssb(" <size=%zu> resolvent", resolvent.size()).c_str());
  lits_to_string(body, resolvent.size(), resolvent.data(), nullptr);
  return log_line(text, body);
}

// Joins the inputs with " ^ " in place of the commas of lits_to_string; with n = 0 nothing follows
// the equals sign.
const char* ksat_solver::xor_to_log_string(unsigned gate, unsigned n, const unsigned* lits, const char* text) const {
  if (log_level <= 0) return s_empty_text;
  const std::string g = lit_to_string(gate);
  log_text body(zr::ssb(" <size=%u> XOR gate: %s = ", n, g).c_str());
  for (unsigned i = 0; i < n; i++) {
    body.append(i == 0 ? " " : " ^ ");
    body.append(lit_to_string(lits[i]));
  }
  return log_line(text, body);
}

// A binary watch is one unit that carries the other literal, so 'lit' has to supply the first one.
// For a large watch the caller must pass a pointer to both units, as the second is read too. A
// reference that cannot be resolved prints "(clause=empty)".
const char* ksat_solver::watch_to_log_string(unsigned lit, const watch_unit* watch, const char* text) const {
  if (log_level <= 0) return s_empty_text;
  log_text body;
  if (is_binary(watch[0])) {
    const std::string a = lit_to_string(lit), b = lit_to_string(watch_lit(watch[0]));
    body.append(zr::ssb("binary clause { %s, %s }", a, b).c_str());
  } else if (const clause* c = doveru_dereference_clause(watch_ref(watch[1]))) {
    // A large watch is two units: the blocking literal, then the reference.
    body.append(clause_to_string(*c).c_str());
    lits_to_string(body, c->size, c->lits, nullptr);
  } else {
    body.append("(clause=empty)");
  }
  return log_line(text, body);
}

// Takes signed external literals and prints them as they are, without the value and level that
// lit_to_string adds.
const char* ksat_solver::ints_to_log_string(size_t n, const int* ints, const char* text) const {
  log_text body;
  for (size_t i = 0; i < n; i++) body.append(zr::ssb(" %d", ints[i]).c_str());
  return zr::ssb("{%d} %s: <size=%zu> external literals clause: {%s }", static_cast<int>(level), text, n, body)
      .c_str();
}

// Prints plain numbers and looks nothing up in the solver's tables, so the values need not be
// valid internal literals. With n = 0 the pointer is not read and may be null.
const char* ksat_solver::unsigneds_to_log_string(size_t n, const unsigned* values, const char* text) const {
  log_text body;
  for (size_t i = 0; i < n; i++) body.append(zr::ssb(" %u", values[i]).c_str());
  return zr::ssb("{%d} %s: <size=%zu> clause: {%s }", static_cast<int>(level), text, n, body).c_str();
}

const char* ksat_solver::checker_unsigneds_to_log_string(const char* text) const {
  // Without a checker the line is still produced, as an empty clause.
  if (!checker) return unsigneds_to_log_string(0, nullptr, text);
  return unsigneds_to_log_string(checker->imported.size(), checker->imported.data(), text);
}

// The first entry is set apart from the others: literals 5, -3 and 7 at stack position 12 give "
// extend[12] 5 : -3 7". An empty range is only warned about, since entries[0] could not be read.
const char* ksat_solver::extensions_to_log_string(size_t n, const extension_t* entries, const char* text) const {
  if (n == 0) {
    ZR_LOGF(warning, ksat, "extensions_to_log_string", "{%d} %s: <extensions> is empty.", static_cast<int>(level),
            text);
    return s_empty_text;
  }
  const extension_t* first = extension_stack.data();
  // Entries that do not lie inside 'extension_stack' are shown at position 0, as a distance from
  // its start would mean nothing.
  const size_t position = entries >= first && entries < first + extension_stack.size() ? entries - first : 0;
  log_text body(zr::ssb(" extend[%zu] %d", position, entries[0].lit()).c_str());
  if (n > 1) body.append(" :");
  for (size_t i = 1; i < n; i++) body.append(zr::ssb(" %d", entries[i].lit()).c_str());
  return zr::ssb("{%d} %s: {%s }", static_cast<int>(level), text, body).c_str();
}

// Each INVALID_LIT closes a class, and the last one prints no bar. The partition 2, 4,
// INVALID_LIT, 6, 8, INVALID_LIT counts 4 literals and 2 classes and shows " 2 4 | 6 8" at log
// level 1.
const char* ksat_solver::litpart_to_log_string(size_t n, const unsigned* lits, const char* text) const {
  if (log_level <= 0) return s_empty_text;
  log_text body;
  size_t literals = 0, classes = 0;
  for (size_t i = 0; i < n; i++) {
    if (lits[i] == INVALID_LIT) {
      ++classes;
      if (i + 1 < n) body.append(" |");
      continue;
    }
    ++literals;
    body.append(" ");
    body.append(lit_to_string(lits[i]));
  }
  return zr::ssb("{%d} %s: <%zu> literals <%zu> classes literal partition [ %s ]", static_cast<int>(level), text,
                 literals, classes, body)
      .c_str();
}

}  // namespace kis
