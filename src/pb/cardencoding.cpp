#include "pb/cardencoding.hpp"

#include <cmath>

#include "pb/sorting_merging.hpp"

using PBL::Sorting::Impl_Dir;

int64_t CardEncoding::estimate(int64_t n) {
  double l = std::log2(static_cast<double>(n));
  if (std::fabs(l) < 4503599627370496.0) l = std::ceil(l);
  return n * static_cast<int64_t>(l * l);
}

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

void CardEncoding::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  logUse("c encode with card");
  const int64_t n = c.getN();
  const int64_t k = c.getLeq();
  std::vector<int32_t> lits, out;
  for (const auto& wl : c.getWeightedLiterals()) lits.push_back(wl.lit);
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
  if (config->max_clauses_per_constraint < e) return e;
  CountingClauseDatabase counter(config);
  AuxVarManager aux(1000000);
  encode(c, counter, aux);
  return valueFunction(static_cast<int64_t>(counter.getNumberOfClauses()), aux.getBiggestReturnedAuxVar() - 1000000);
}

void CardEncoding::CardIncData::encodeNewLeq(int64_t k, ClauseDatabase& formula, AuxVarManager&,
                                             std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  if (k >= 0 && k < static_cast<int64_t>(outputs.size())) formula.add1(-outputs[static_cast<size_t>(k)]);
  formula.popConditionals(conditionals.size());
}

void CardEncoding::CardIncData::encodeNewGeq(int64_t g, ClauseDatabase& formula, AuxVarManager&,
                                             std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  if (g > static_cast<int64_t>(outputs.size())) {
    formula.addUnsat();
  } else if (g > 0) {
    formula.add1(outputs[static_cast<size_t>(g - 1)]);
  }
  formula.popConditionals(conditionals.size());
}
