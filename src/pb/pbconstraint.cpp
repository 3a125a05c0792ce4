/*
 * Builds and prints constraints over weighted literals, and turns later bound changes into
 * clauses. A change enters through IncPBConstraint, which drops requests that are no tighter and
 * picks the simplified form to use, flipping the sign where that form stores the negated sum.
 * IncSimplePBConstraint then shifts the bound by its offset, settles trivial and impossible cases
 * itself and hands the rest to the attached IncrementalData. The printing half builds its whole
 * text first and logs it in one call.
 */
#include "pb/pbconstraint.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "pb/clausedatabase.hpp"
#include "pb/pbconfig.hpp"

namespace {

// Appends one printf piece, cut to the capacity of the fixed-size text the library formats into.
template <size_t N, class... A>
void append_piece(std::string& out, const char* fmt, A... args) {
  // N counts the visible characters and the extra byte holds the terminating zero; snprintf cuts
  // longer text instead of running past buf.
  char buf[N + 1];
  std::snprintf(buf, sizeof buf, fmt, args...);
  out += buf;
}

}  // namespace

namespace PBL {

void WeightedLit::to_string(std::string& out) const {
  // The "~" follows the sign of the weight, not of the literal: weight -3 on literal 5 gives "-3
  // ~5", weight 3 on literal -5 gives "3 -5".
  append_piece<42>(out, "%" PRId64 "%s%d", weight, weight < 0 ? " ~" : " ", lit);
}

std::string WeightedLit::to_string_bind() const {
  std::string s;
  to_string(s);
  return s;
}

PBConstraint::PBConstraint(const std::vector<WeightedLit>& literals, Comparator comparator, int64_t leq, int64_t geq)
    : leq(leq), geq(geq), weighted_literals(literals), comparator(comparator) {}

// With a single bound the unused side keeps its default 0 and the comparator tells readers to
// ignore it; BOTH stores the bound on both sides, which makes an equality.
PBConstraint::PBConstraint(const std::vector<WeightedLit>& literals, Comparator comparator, int64_t bound)
    : weighted_literals(literals), comparator(comparator) {
  if (comparator == Comparator::LEQ) {
    leq = bound;
  } else if (comparator == Comparator::GEQ) {
    geq = bound;
  } else {
    leq = bound;
    geq = bound;
  }
}

// Counts each term on its own, so weights 3, -2 and 4 give 7 here and -2 in getMinSum. If x and -x
// both occur, the result is a limit that no assignment may reach.
int64_t PBConstraint::getMaxSum() const {
  int64_t s = 0;
  for (const auto& wl : weighted_literals)
    if (wl.weight >= 0) s += wl.weight;
  return s;
}

int64_t PBConstraint::getMinSum() const {
  int64_t s = 0;
  for (const auto& wl : weighted_literals)
    if (wl.weight < 0) s += wl.weight;
  return s;
}

// The constructor takes no conditionals, so they are copied separately; without that the half
// would hold unconditionally.
PBConstraint PBConstraint::getLeqConstraint() const {
  PBConstraint c(weighted_literals, Comparator::LEQ, leq);
  c.addConditionals(conditionals);
  return c;
}

PBConstraint PBConstraint::getGeqConstraint() const {
  PBConstraint c(weighted_literals, Comparator::GEQ, geq);
  c.addConditionals(conditionals);
  return c;
}

// The literal comes before the weight, and comparator and bounds are left out: 2 on x1 and 3 on
// -x2 become "[1, 2]  [-2, 3]  ".
void terms_to_string(const std::vector<WeightedLit>& lits, std::string& out) {
  for (const auto& wl : lits) append_piece<194>(out, "[%d, %" PRId64 "]  ", wl.lit, wl.weight);
}

void PBConstraint::to_string(std::string& out) const { terms_to_string(weighted_literals, out); }

// A weight of 1 is reduced to its sign: weights 1, 3 and -2 on literals 1, 2 and 3 with an upper
// bound of 4 give "+x1+3x2-2x3 <= 4".
void PBConstraint::to_string2(std::string& out) const {
  if (comparator == Comparator::BOTH) append_piece<194>(out, "%" PRId64 " <= ", geq);
  for (const auto& wl : weighted_literals) {
    if (wl.weight > 0) {
      out += "+";
      if (wl.weight != 1) append_piece<194>(out, "%" PRId64, wl.weight);
    } else {
      // The number brings its own minus sign. Weight 0 lands here too and prints as "0x7" for
      // literal 7.
      append_piece<194>(out, "%" PRId64, wl.weight);
    }
    append_piece<194>(out, "x%d", wl.lit);
  }
  if (comparator == Comparator::GEQ) {
    append_piece<194>(out, " >= %" PRId64, geq);
  } else {
    append_piece<194>(out, " <= %" PRId64, leq);
  }
}

std::string PBConstraint::to_string_bind() const {
  std::string s;
  to_string(s);
  return s;
}

std::string PBConstraint::to_string2_bind() const {
  std::string s;
  to_string2(s);
  return s;
}

std::string terms_print_text(const std::vector<WeightedLit>& lits, Comparator c, int64_t leq, int64_t geq) {
  std::string s;
  for (size_t i = 0; i < lits.size(); ++i) {
    const auto& wl = lits[i];
    s += std::to_string(wl.weight);
    if (wl.lit >= 0) {
      s += " x" + std::to_string(wl.lit);
    } else {
      // Widened before negating, because -2^31 has no 32-bit negation.
      s += " -x" + std::to_string(-static_cast<int64_t>(wl.lit));
    }
    if (i + 1 < lits.size()) s += " +";
  }
  if (c == Comparator::LEQ) {
    s += " =< " + std::to_string(leq);
  } else if (c == Comparator::GEQ) {
    s += " >= " + std::to_string(geq);
  } else {
    s += " >= " + std::to_string(geq) + " =< " + std::to_string(leq);
  }
  return s;
}

// Conditionals 5 and 6 in front of 2 x1 =< 4 give "[5,6,] => 2 x1 =< 4", with a comma after the
// last one as well. An empty sum returns before conditionals and bounds are read.
std::string PBConstraint::print_text(bool with_conditionals) const {
  if (weighted_literals.empty()) return "TRUE";
  std::string s;
  if (with_conditionals && !conditionals.empty()) {
    s += "[";
    for (int32_t c : conditionals) s += std::to_string(c) + ",";
    s += "] => ";
  }
  s += terms_print_text(weighted_literals, comparator, leq, geq);
  return s;
}

void PBConstraint::print(bool error) const { vlog(print_text(true), error); }

// Leaves the conditionals out and ends in a space, yet the text still reaches the log as a record
// of its own.
void PBConstraint::printNoNL(bool error) const { vlog(print_text(false) + " ", error); }

// Rewrites an at-most constraint as at-least by negating both sides: 2 x1 +3 -x2 =< 4 comes out as
// "-2 x1 -3 ~x2 >= -4 ;".
void PBConstraint::printGeq(bool error) const {
  if (comparator != Comparator::LEQ) {
    print(false);
    return;
  }
  if (weighted_literals.empty()) {
    vlog("TRUE", error);
    return;
  }
  std::string s = "-";
  for (size_t i = 0; i < weighted_literals.size(); ++i) {
    const auto& wl = weighted_literals[i];
    s += std::to_string(wl.weight);
    if (wl.lit >= 0) {
      s += " x" + std::to_string(wl.lit);
    } else {
      s += " ~x" + std::to_string(-static_cast<int64_t>(wl.lit));
    }
    if (i + 1 < weighted_literals.size()) s += " -";
  }
  s += " >= " + std::to_string(-leq) + " ;";
  vlog(s, error);
}

}  // namespace PBL

void SimplePBConstraint::print(bool error) const {
  if (type == PBTYPE::DONTCARE) {
    PBL::vlog("DONTCARE", error);
  } else {
    PBConstraint::print(error);
  }
}

void SimplePBConstraint::printNoNL(bool error) const {
  if (type == PBTYPE::DONTCARE) {
    PBL::vlog("DONTCARE ", error);
  } else {
    PBConstraint::printNoNL(error);
  }
}

// The marker is put in front of the terms here, whereas print shows the marker in their place.
void SimplePBConstraint::to_string(std::string& out) const {
  if (type == PBTYPE::DONTCARE) out += "DONTCARE\n";
  PBConstraint::to_string(out);
}

// Repeats the base method because to_string is not virtual: the inherited one would call
// PBConstraint::to_string and lose the marker.
std::string SimplePBConstraint::to_string_bind() const {
  std::string s;
  to_string(s);
  return s;
}

// Takes off exactly as many conditionals as it put on, so the two calls have to stay paired around
// addUnsat.
void IncSimplePBConstraint::add_guarded_unsat(ClauseDatabase& formula) {
  formula.addConditionals(conditionals);
  formula.addUnsat();
  formula.popConditionals(conditionals.size());
}

namespace {
// New bounds arrive from callers unchecked; saturating keeps their order without overflow.
int64_t sat_add(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  // An addition overflows only when both operands have the same sign, so the sign of b tells which
  // end was passed.
  return b > 0 ? INT64_MAX : INT64_MIN;
}
int64_t sat_neg(int64_t a) { return a == INT64_MIN ? INT64_MAX : -a; }
}  // namespace

// With offset 2, init_geq 0 and leq 6, a newGeq of -2 becomes 0 and writes nothing, 3 becomes 5
// and goes to inc_data, and 5 becomes 7, which exceeds leq and makes the formula unsatisfiable
// under the conditionals.
bool IncSimplePBConstraint::encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager& auxVars) {
  int64_t g = sat_add(newGeq, normalized_offset);
  geq = g;
  if (g <= init_geq) {
    // Only the stored bound goes back to its initial value; clauses written by an earlier, tighter
    // call are not withdrawn here.
    geq = init_geq;
  } else if (g > leq) {
    // The comparison uses the current leq, which an earlier encodeNewLeq may have lowered. It
    // comes before the inc_data test, so a contradiction is encoded even when no state is
    // attached.
    add_guarded_unsat(formula);
  } else if (g > 0) {
    if (!inc_data) return false;
    inc_data->encodeNewGeq(geq, formula, auxVars, conditionals);
  }
  return true;
}

// With offset 2, init_leq 6 and geq 0, a newLeq of 4 becomes 6 and changes nothing, 1 becomes 3
// and goes to inc_data, -2 becomes 0 and switches the literals off, and -3 becomes -1, which is
// impossible.
bool IncSimplePBConstraint::encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager& auxVars) {
  int64_t l = sat_add(newLeq, normalized_offset);
  leq = l;
  if (l >= init_leq) {
    leq = init_leq;
  } else if (l < 0 || l < geq) {
    add_guarded_unsat(formula);
  } else if (l != 0) {
    if (!inc_data) return false;
    inc_data->encodeNewLeq(leq, formula, auxVars, conditionals);
  } else {
    // A sum of positive weights is 0 only when each literal is false, so one negated unit per
    // literal is enough and inc_data is not needed.
    for (const auto& wl : weighted_literals) {
      formula.addConditionals(conditionals);
      formula.add_clause({-wl.lit});
      formula.popConditionals(conditionals.size());
    }
  }
  return true;
}

IncPBConstraint::IncPBConstraint(const std::vector<PBL::WeightedLit>& literals, PBL::Comparator comparator,
                                 int64_t bound)
    : weighted_literals(literals), comparator(comparator) {
  if (comparator == PBL::Comparator::LEQ) {
    leq = init_leq = bound;
  } else if (comparator == PBL::Comparator::GEQ) {
    geq = init_geq = bound;
  } else {
    leq = init_leq = geq = init_geq = bound;
  }
}

// Uses the current bounds, which encodeNewLeq and encodeNewGeq may have moved, and not the initial
// ones.
PBL::PBConstraint IncPBConstraint::getNonIncConstraint() const {
  if (comparator == PBL::Comparator::BOTH) return PBL::PBConstraint(weighted_literals, comparator, leq, geq);
  if (comparator == PBL::Comparator::GEQ) return PBL::PBConstraint(weighted_literals, comparator, geq);
  return PBL::PBConstraint(weighted_literals, comparator, leq);
}

// A one-sided constraint keeps only its own side in its initial bounds; a bound on the other side is
// handed on as a bound of the normalised sum, whose own checks settle trivial requests.
bool IncPBConstraint::encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager& auxVars) {
  // A request no tighter than the initial bound needs no encoding state.
  const bool other_side = !is_dual_encoded && comparator == PBL::Comparator::GEQ;
  if (!other_side && newLeq >= init_leq) return true;
  const auto& target = is_dual_encoded ? leq_inc_simple : inc_simple;
  if (!target) {
    PBL::log_e("c [PBL] error: incremental bound on a constraint that was never encoded");
    return false;
  }
  leq = newLeq;
  // The simplified form of an at-least constraint holds the negated sum, so sum <= 5 is asked of
  // it as negated sum >= -5.
  if (other_side) return inc_simple->encodeNewGeq(sat_neg(newLeq), formula, auxVars);
  return target->encodeNewLeq(newLeq, formula, auxVars);
}

bool IncPBConstraint::encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager& auxVars) {
  // An at-most constraint built from one bound has init_geq 0 merely by default. Comparing with it
  // would drop a request such as >= -2, which does restrict a sum with negative weights.
  const bool other_side = !is_dual_encoded && comparator == PBL::Comparator::LEQ;
  if (!other_side && newGeq <= init_geq) return true;
  const auto& target = is_dual_encoded ? geq_inc_simple : inc_simple;
  if (!target) {
    PBL::log_e("c [PBL] error: incremental bound on a constraint that was never encoded");
    return false;
  }
  geq = newGeq;
  // The lower half of a dual encoding is an at-most over the negated sum: sum >= 3 is requested as
  // negated sum <= -3.
  if (is_dual_encoded) return target->encodeNewLeq(sat_neg(newGeq), formula, auxVars);
  if (comparator == PBL::Comparator::GEQ) return target->encodeNewLeq(sat_neg(newGeq), formula, auxVars);
  // BOTH, and a lower bound on an at-most constraint: the simplified form keeps the caller's sum.
  return target->encodeNewGeq(newGeq, formula, auxVars);
}

void IncPBConstraint::print() const {
  if (weighted_literals.empty()) {
    PBL::log_i("TRUE");
    return;
  }
  std::string s;
  if (!conditionals.empty()) {
    s += "[";
    for (int32_t c : conditionals) s += std::to_string(c) + ",";
    s += "] => ";
  }
  s += PBL::terms_print_text(weighted_literals, comparator, leq, geq);
  PBL::log_i(s);
}

void IncPBConstraint::to_string(std::string& out) const { PBL::terms_to_string(weighted_literals, out); }

// Each term and the bound end in a comma, so 2 on x1 and 3 on -x2 with leq 4 give "2 x1, +3 -x2,
// =< 4,".
void IncPBConstraint::to_string2(std::string& out) const {
  if (weighted_literals.empty()) {
    out += "TRUE";
    return;
  }
  if (!conditionals.empty()) {
    out += "[";
    for (int32_t c : conditionals) append_piece<194>(out, "%d,", c);
    out += "] => ";
  }
  for (size_t i = 0; i < weighted_literals.size(); ++i) {
    const auto& wl = weighted_literals[i];
    if (wl.lit >= 0) {
      append_piece<194>(out, "%" PRId64 " x%d,", wl.weight, wl.lit);
    } else {
      append_piece<194>(out, "%" PRId64 " -x%lld,", wl.weight, -static_cast<long long>(wl.lit));
    }
    if (i + 1 < weighted_literals.size()) out += " +";
  }
  if (comparator == PBL::Comparator::LEQ) {
    append_piece<194>(out, " =< %" PRId64 ",", leq);
  } else if (comparator == PBL::Comparator::GEQ) {
    append_piece<194>(out, " >= %" PRId64 ",", geq);
  } else {
    append_piece<194>(out, " >= %" PRId64 "  =< %" PRId64 ",", geq, leq);
  }
}

std::string IncPBConstraint::to_string_bind() const {
  std::string s;
  to_string(s);
  return s;
}

std::string IncPBConstraint::to_string2_bind() const {
  std::string s;
  to_string2(s);
  return s;
}
