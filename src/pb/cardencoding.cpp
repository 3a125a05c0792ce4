/*
 * Limits how many literals of a constraint are true by sorting them through a network and fixing
 * single outputs; the weights are ignored, so bounds count literals. For a plain constraint,
 * encodingValue can build the network into a recording database and keep the clauses, which encode
 * then copies with new variables if the constraint matches; otherwise encode builds the network
 * itself. The incremental form passes its outputs to CardIncData, which turns later bounds into
 * further unit clauses.
 */
#include "pb/cardencoding.hpp"

#include <cmath>
#include <cstdlib>

#include "pb/sorting_merging.hpp"

using PBL::Sorting::Impl_Dir;

// Rough clause count n * ceil(log2 n)^2, found without building anything: for n = 10 the logarithm
// 3.32 rounds up to 4, giving 10 * 16 = 160.
int64_t CardEncoding::estimate(int64_t n) {
  double l = std::log2(static_cast<double>(n));
  if (std::fabs(l) < 4503599627370496.0) l = std::ceil(l);
  return n * static_cast<int64_t>(l * l);
}

// Output i stands for "at least i + 1 inputs are true", so k = 3 and g = 2 yield -out[3], out[0]
// and out[1]. With k or fewer outputs there is nothing to forbid. The conditionals are pushed only
// here, after the network has been emitted, so they guard the bounds and not the sorting clauses.
// k must not be negative, as it is used as an index.
void CardEncoding::bound_units(const SimplePBConstraint& c, const std::vector<int32_t>& out, ClauseDatabase& formula) {
  const int64_t k = c.getLeq();
  pushConditionals(c, formula);
  if (static_cast<int64_t>(out.size()) > k) formula.add1(-out[static_cast<size_t>(k)]);
  if (c.getComparator() == PBL::Comparator::BOTH) {
    int64_t g = c.getGeq();
    if (g > static_cast<int64_t>(out.size())) {
      formula.addUnsat();
    } else {
      for (int64_t i = 0; i < g; ++i) formula.add1(out[static_cast<size_t>(i)]);
    }
  }
  popConditionals(c, formula);
}

namespace {

// Dry-run variables are numbered from here; constraint literals below it cannot collide.
constexpr int32_t count_base = 1000000;

// Counts like the counting database and keeps every clause as it arrives.
class RecordingClauseDatabase : public CountingClauseDatabase {
 public:
  RecordingClauseDatabase(std::shared_ptr<PBConfigClass> config, std::vector<int32_t>& lits,
                          std::vector<uint32_t>& ends)
      : CountingClauseDatabase(std::move(config)), lits(lits), ends(ends) {}
  void addClauseIntern(const std::vector<int32_t>& clause) override {
    CountingClauseDatabase::addClauseIntern(clause);
    lits.insert(lits.end(), clause.begin(), clause.end());
    // Each entry is the end offset of its clause in lits: {1,-2}, {} and {3} give lits 1,-2,3 and
    // ends 2,2,3. A repeated offset is therefore an empty clause.
    ends.push_back(static_cast<uint32_t>(lits.size()));
  }

 private:
  std::vector<int32_t>& lits;
  std::vector<uint32_t>& ends;
};

// Compares position by position, so the same terms in another order do not match and the network
// is built anew.
bool same_terms(const std::vector<PBL::WeightedLit>& a, const std::vector<PBL::WeightedLit>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].lit != b[i].lit || a[i].weight != b[i].weight) return false;
  return true;
}

}  // namespace

void CardEncoding::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  logUse("c encode with card");
  if (replay(c, formula, auxvars)) return;
  encode_network(c, formula, auxvars);
}

// Touches neither formula nor auxvars when it returns false, so the caller can still build the
// network. The trace stays valid after a copy; a second matching encode gets its own fresh
// variables.
bool CardEncoding::replay(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  if (!traceValid || config->check_for_dup_literals || !c.getConditionals().empty() ||
      c.getComparator() != traceCmp || c.getLeq() != traceLeq ||
      (c.getComparator() == PBL::Comparator::BOTH && c.getGeq() != traceGeq) ||
      !same_terms(c.getWeightedLiterals(), traceInput))
    return false;
  std::vector<int32_t> ids(static_cast<size_t>(traceVars));
  for (auto& id : ids) id = auxvars.getVariable();
  formula.reserveClauses(traceEnds.size());
  uint32_t begin = 0;
  for (uint32_t end : traceEnds) {
    // An empty clause goes through addUnsat because add_buffer would store it without raising the
    // unsat flag.
    if (end == begin) {
      formula.addUnsat();
      continue;
    }
    formula.clause_buffer.clear();
    for (uint32_t i = begin; i < end; ++i) {
      const int32_t l = traceLits[i];
      const int32_t a = std::abs(l);
      if (a < count_base) {
        formula.clause_buffer.push_back(l);
      } else {
        const int32_t r = ids[static_cast<size_t>(a - count_base)];
        formula.clause_buffer.push_back(l < 0 ? -r : r);
      }
    }
    formula.add_buffer();
    begin = end;
  }
  return true;
}

void CardEncoding::encode_network(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  const int64_t n = c.getN();
  const int64_t k = c.getLeq();
  std::vector<int32_t> lits, out;
  for (const auto& wl : c.getWeightedLiterals()) lits.push_back(wl.lit);
  // At most k of n literals true means at least n - k of their negations true. For n = 10 and k =
  // 8 this sorts for 2 outputs instead of 9 and asserts both. Only asserted outputs occur here, so
  // the network needs just the direction from outputs back to inputs.
  if (c.getComparator() == PBL::Comparator::LEQ && k > n / 2) {
    const int64_t r = n - k;
    for (auto& l : lits) l = -l;
    PBL::Sorting::sort(r, lits, formula, auxvars, out, Impl_Dir::OUTPUT_TO_INPUT);
    pushConditionals(c, formula);
    for (int64_t i = 0; i < r && i < static_cast<int64_t>(out.size()); ++i) formula.add1(out[static_cast<size_t>(i)]);
    popConditionals(c, formula);
    return;
  }
  Impl_Dir dir = c.getComparator() == PBL::Comparator::BOTH ? Impl_Dir::BOTH : Impl_Dir::INPUT_TO_OUTPUT;
  // One output more than k, because bound_units forbids out[k].
  PBL::Sorting::sort(k + 1, lits, formula, auxvars, out, dir);
  bound_units(c, out, formula);
}

void CardEncoding::encode(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                          AuxVarManager& auxvars) {
  logUse("c encode incremental with card");
  std::vector<int32_t> lits, out;
  for (const auto& wl : c->getWeightedLiterals()) lits.push_back(wl.lit);
  // Both directions: a later bound may tighten either side (a one-sided network would silently
  // ignore a new lower bound).
  PBL::Sorting::sort(c->getLeq() + 1, lits, formula, auxvars, out, Impl_Dir::BOTH);
  bound_units(*c, out, formula);
  c->setIncrementalData(std::make_shared<CardIncData>(out));
}

int64_t CardEncoding::encodingValue(const std::shared_ptr<IncSimplePBConstraint>& c) {
  return valueFunction(estimate(c->getN()), 0);
}

int64_t CardEncoding::encodingValue(const SimplePBConstraint& c) {
  int64_t e = estimate(c.getN());
  // Too costly by the estimate alone, so the dry run is skipped. An earlier trace is left intact
  // and still matches its own constraint.
  if (config->max_clauses_per_constraint < e) return e;
  traceValid = false;
  traceLits.clear();
  traceEnds.clear();
  RecordingClauseDatabase counter(config, traceLits, traceEnds);
  AuxVarManager aux(count_base);
  logUse("c encode with card");
  encode_network(c, counter, aux);
  // Only a trace whose dry-run numbers cannot alias the constraint's literals can be copied.
  bool fresh = c.getConditionals().empty();
  for (const auto& wl : c.getWeightedLiterals()) fresh = fresh && std::abs(wl.lit) < count_base;
  if (fresh) {
    traceValid = true;
    // Replay indexes its new variables by number minus count_base, so a biggest number of 1000004
    // needs 5 of them, for indexes 0 to 4.
    traceVars = aux.getBiggestReturnedAuxVar() - count_base + 1;
    traceInput = c.getWeightedLiterals();
    traceCmp = c.getComparator();
    traceLeq = c.getLeq();
    traceGeq = c.getComparator() == PBL::Comparator::BOTH ? c.getGeq() : 0;
  } else {
    traceLits.clear();
    traceEnds.clear();
  }
  return valueFunction(static_cast<int64_t>(counter.getNumberOfClauses()), aux.getBiggestReturnedAuxVar() - count_base);
}

void CardEncoding::CardIncData::encodeNewLeq(int64_t k, ClauseDatabase& formula, AuxVarManager&,
                                             std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  // Units already added stay in force, so a new bound can only tighten; one at or beyond the
  // output count adds nothing.
  if (k >= 0 && k < static_cast<int64_t>(outputs.size())) formula.add1(-outputs[static_cast<size_t>(k)]);
  formula.popConditionals(conditionals.size());
}

void CardEncoding::CardIncData::encodeNewGeq(int64_t g, ClauseDatabase& formula, AuxVarManager&,
                                             std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  if (g > static_cast<int64_t>(outputs.size())) {
    formula.addUnsat();
  } else if (g > 0) {
    // Asserting the g-th output alone is enough with a network built in both directions: g = 3
    // sets outputs[2], which requires three true inputs.
    formula.add1(outputs[static_cast<size_t>(g - 1)]);
  }
  formula.popConditionals(conditionals.size());
}
