/*
 * Rewrites a weighted constraint into an equivalent one with positive weights and decides which
 * encoding it needs. prepare loads the constraint into the members, turns >= into <=, then joins
 * literals, fixes signs, removes impossible literals and tests for trivial cases, each step
 * relying on the one before. The two entry points classify what is left, and simple cases go to
 * the formula as clauses at once. DONTCARE marks a constraint that needs no further encoding, a
 * contradictory one included. The conditionals prepare pushes are popped once per pass, before any
 * recursive call.
 */
#include "pb/preencoder.hpp"

#include <algorithm>
#include <cstdint>

using PBL::Comparator;
using PBL::WeightedLit;

PreEncoder::PreEncoder(const std::shared_ptr<PBConfigClass>& config, statistic* stats)
    : config(config), stats(stats) {
  if (!this->stats) {
    this->stats = new statistic();
    owns_stats = true;
  }
}

PreEncoder::~PreEncoder() {
  if (owns_stats) delete stats;
}

// Equal neighbours add their weights; opposite ones use a*x + b*~x = a + (b - a)*~x. If x1 sorts
// first, 3 x1 + 5 ~x1 <= 6 becomes 2 ~x1 with offset -3, that is 2 ~x1 <= 3. The result goes to
// the later entry, so longer runs collapse into their last one.
void PreEncoder::join_duplicat_literals() {
  std::stable_sort(lits.begin(), lits.end(), WeightedLit::compVariable_des_var);
  if (lits.size() < 2) return;
  std::vector<char> marked(lits.size(), 0);
  for (size_t i = 0; i + 1 < lits.size(); ++i) {
    if (lits[i].lit == lits[i + 1].lit) {
      lits[i + 1].weight += lits[i].weight;
      marked[i] = 1;
    } else if (static_cast<int64_t>(lits[i].lit) + lits[i + 1].lit == 0) {
      int64_t w = lits[i].weight;
      offset -= w;
      lits[i + 1].weight -= w;
      marked[i] = 1;
    }
  }
  // Going backwards, lits.back() is an entry already checked and kept, and marked still matches
  // the lower indices.
  for (size_t i = lits.size(); i-- > 0;) {
    if (!marked[i]) continue;
    lits[i] = lits.back();
    lits.pop_back();
    --literal_count;
  }
}

// A negative weight is turned with w*x = w - w*~x: -2 x1 <= -1 becomes 2 ~x1 <= 1 with offset 2.
// Joining has to come first, since it can produce zero and negative weights.
void PreEncoder::normalize_variables() {
  size_t i = 0;
  while (i < lits.size()) {
    int64_t w = lits[i].weight;
    if (w == 0) {
      // i stays put, because the entry moved in from the back has not been tested yet.
      lits[i] = lits.back();
      lits.pop_back();
      --literal_count;
    } else {
      if (w < 0) {
        offset += -w;
        lits[i].lit = -lits[i].lit;
        lits[i].weight = -w;
      }
      ++i;
    }
  }
}

// A literal whose weight alone exceeds leq cannot be true, so it becomes a unit clause and drops
// out. In 5 x1 + 2 x2 + x3 <= 4, x1 is forced false, which leaves max_sum 3 and max_weight 2.
void PreEncoder::remove_lits_with_w_greater_leq_and_check_isamk(ClauseDatabase& formula) {
  is_cardinality = !lits.empty();
  size_t i = 0;
  while (i < lits.size()) {
    int64_t w = lits[i].weight;
    if (w > leq) {
      formula.add1(-lits[i].lit);
      lits[i] = lits.back();
      lits.pop_back();
      --literal_count;
    } else {
      max_sum += w;
      max_weight = std::max(max_weight, w);
      if (w != 1) is_cardinality = false;
      ++i;
    }
  }
}

void PreEncoder::check_for_trivial_constraints(ClauseDatabase& formula) {
  if (leq < 0 || (comparator == Comparator::BOTH && (leq < geq || geq > max_sum))) {
    formula.addUnsat();
    type = PBTYPE::DONTCARE;
    stats->trivial++;
  } else if (lits.empty()) {
    type = PBTYPE::DONTCARE;
    stats->trivial++;
    max_weight = max_sum = 0;
  } else if (leq == 0) {
    for (const auto& wl : lits) formula.add1(-wl.lit);
    lits.clear();
    literal_count = 0;
    max_weight = max_sum = 0;
    type = PBTYPE::DONTCARE;
    stats->trivial++;
  }
}

void PreEncoder::sort_literals() { std::stable_sort(lits.begin(), lits.end(), WeightedLit::compVariable_des); }

void PreEncoder::add_negated_clause(ClauseDatabase& formula) {
  clause_buffer.clear();
  for (const auto& wl : lits) clause_buffer.push_back(-wl.lit);
  formula.add_clause(clause_buffer);
}

void PreEncoder::prepare(const std::vector<WeightedLit>& in, Comparator comp, int64_t l, int64_t g,
                         const std::vector<int32_t>& conds, ClauseDatabase& formula) {
  formula.addConditionals(conds);
  lits = in;
  comparator = comp;
  leq = l;
  geq = g;
  literal_count = static_cast<int32_t>(lits.size());
  // The sum lies within [-S, S], S the total of the weights' magnitudes: a bound beyond
  // S + 1 says no more than S + 1 does, and clamping keeps the arithmetic below from
  // overflowing (the front end refuses S past 2^61).
  int64_t span = 0;
  for (const auto& wl : lits) {
    const int64_t m = wl.weight == INT64_MIN ? INT64_MAX : (wl.weight < 0 ? -wl.weight : wl.weight);
    span = m > INT64_MAX / 2 - span ? INT64_MAX / 2 : span + m;
  }
  // Weights 3 and -5 give a span of 8, so a bound of 100 becomes 9.
  leq = std::clamp(leq, -span - 1, span + 1);
  geq = std::clamp(geq, -span - 1, span + 1);
  offset = max_weight = max_sum = 0;
  is_cardinality = false;
  type = PBTYPE::PB;
  if (comparator == Comparator::GEQ) {
    // 2 x1 + 3 x2 >= 2 becomes -2 x1 - 3 x2 <= -2 here, and the sign step then makes it 2 ~x1 + 3
    // ~x2 <= 3. The leq passed in is overwritten.
    leq = -geq;
    for (auto& wl : lits) wl.weight = -wl.weight;
    comparator = Comparator::LEQ;
  }
  join_duplicat_literals();
  normalize_variables();
  // The bounds must be shifted before the steps below, which compare weights and max_sum with
  // them.
  leq += offset;
  geq += offset;
  remove_lits_with_w_greater_leq_and_check_isamk(formula);
  check_for_trivial_constraints(formula);
}

// LEQ rules 3 to 5.
void PreEncoder::classify_leq_from_rule3(ClauseDatabase& formula) {
  // At most n - 1 of n literals means that one is false: x1 + x2 + x3 <= 2 is the single clause
  // ~x1 | ~x2 | ~x3.
  if (is_cardinality && static_cast<int64_t>(lits.size()) == leq + 1) {
    add_negated_clause(formula);
    stats->clause++;
    type = PBTYPE::DONTCARE;
    sort_literals();
  } else if (is_cardinality) {
    if (leq == 1) {
      type = PBTYPE::AMO;
      stats->amo++;
    } else {
      type = PBTYPE::AMK;
      stats->amk++;
    }
    sort_literals();
  } else {
    type = PBTYPE::PB;
    stats->pb++;
    sort_literals();
  }
}

SimplePBConstraint PreEncoder::preEncodePBConstraint(const PBL::PBConstraint& c, ClauseDatabase& formula) {
  const auto& conds = c.getConditionals();
  prepare(c.getWeightedLiterals(), c.getComparator(), c.getLeq(), c.getGeq(), conds, formula);
  if (type != PBTYPE::DONTCARE) {
    if (comparator == Comparator::LEQ) {
      if (leq >= max_sum) {
        stats->trivial++;
        type = PBTYPE::DONTCARE;
      } else if (lits.size() == 2) {
        // Each weight fits under leq but their sum does not, so just the case of both being true
        // is excluded.
        add_negated_clause(formula);
        stats->clause++;
        type = PBTYPE::DONTCARE;
      } else {
        classify_leq_from_rule3(formula);
      }
    } else {
      if (geq == max_sum) {
        for (const auto& wl : lits) formula.add1(wl.lit);
        stats->trivial++;
        type = PBTYPE::DONTCARE;
      } else if (leq >= max_sum) {
        // The upper bound restricts nothing, so a plain >= is left. prepare pushes the
        // conditionals again, which is why they are popped first.
        PBL::PBConstraint next(lits, Comparator::GEQ, geq);
        next.addConditionals(conds);
        formula.popConditionals(conds.size());
        return preEncodePBConstraint(next, formula);
      } else if (max_sum - leq >= geq) {
        if (geq <= 0) {
          comparator = Comparator::LEQ;
          classify_leq_from_rule3(formula);
        } else if (geq == 1) {
          // Weights are integers of at least 1, so one true literal reaches geq = 1. The clause is
          // written before the conditionals are popped; the upper bound is then encoded on its
          // own.
          clause_buffer.clear();
          for (const auto& wl : lits) clause_buffer.push_back(wl.lit);
          formula.add_clause(clause_buffer);
          stats->clause++;
          PBL::PBConstraint next(lits, Comparator::LEQ, leq);
          next.addConditionals(conds);
          formula.popConditionals(conds.size());
          return preEncodePBConstraint(next, formula);
        } else {
          if (is_cardinality) {
            type = PBTYPE::AMK;
            stats->amk++;
          } else {
            type = PBTYPE::PB;
            stats->pb++;
          }
          sort_literals();
        }
      } else {
        // Counting the false literals gives a smaller upper bound. Five unit weights with 3 <= sum
        // <= 4 become 1 <= sum <= 2 over the negated literals, which the next pass splits into a
        // clause and a <= 2.
        std::vector<WeightedLit> negated = lits;
        for (auto& wl : negated) wl.lit = -wl.lit;
        int64_t ms = max_sum;
        PBL::PBConstraint next(negated, Comparator::BOTH, ms - geq, ms - leq);
        next.addConditionals(conds);
        formula.popConditionals(conds.size());
        return preEncodePBConstraint(next, formula);
      }
    }
  }
  formula.popConditionals(conds.size());
  SimplePBConstraint result = comparator == Comparator::BOTH
                                  ? SimplePBConstraint(max_sum, max_weight, type, lits, comparator, leq, geq)
                                  : SimplePBConstraint(max_sum, max_weight, type, lits, comparator, leq);
  result.addConditionals(conds);
  return result;
}

// Unlike the one-shot variant, this one has no clause shortcut for two literals or for leq = n -
// 1, and it hands the offset on, since the stored bounds are shifted by it.
std::shared_ptr<IncSimplePBConstraint> PreEncoder::preEncodeIncPBConstraint(IncPBConstraint& c,
                                                                            ClauseDatabase& formula) {
  const auto& conds = c.getConditionals();
  prepare(c.getWeightedLiterals(), c.getComparator(), c.getLeq(), c.getGeq(), conds, formula);
  if (type != PBTYPE::DONTCARE) {
    if (!is_cardinality) {
      type = PBTYPE::PB;
      stats->pb++;
    } else if (leq == 1) {
      type = PBTYPE::AMO;
      stats->amo++;
    } else {
      type = PBTYPE::AMK;
      stats->amk++;
    }
    sort_literals();
  }
  formula.popConditionals(conds.size());
  if (leq > max_sum) leq = max_sum;
  if (comparator == Comparator::BOTH && geq < 0) geq = 0;
  std::shared_ptr<IncSimplePBConstraint> result =
      comparator == Comparator::BOTH
          ? std::make_shared<IncSimplePBConstraint>(max_sum, max_weight, offset, type, lits, comparator, leq, geq)
          : std::make_shared<IncSimplePBConstraint>(max_sum, max_weight, offset, type, lits, comparator, leq);
  result->addConditionals(conds);
  c.setIncSimplePBConstraint(result);
  return result;
}
