// mxpr::ProblemInstance: loading, clause and literal edits that keep the occurrence lists,
// signatures and change records consistent, weights and label queries.
#include "maxsat/mxpr_problem_instance.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace mxpr {

// Loads clauses, turns them into sorted literal codes and keeps the clause store in step with its
// per-literal occurrence lists. The init functions store raw clauses with their weights and then
// hand over to base_init, which encodes the literals and builds the lists, so edits and queries
// may only start after it has finished. The edit methods change a clause and the lists of the
// literals involved together, and most of them also tell touchedList what changed. Label masks sit
// beside this as a per-variable summary, and label weights are read back through the first clause
// in a literal's list.
void ProblemInstance::init1(const zr::zr_vector<zr::zr_vector<int>>& input, const zr::zr_vector<uint64_t>& weights,
                            uint64_t top) {
  objectiveCount = 1;
  clauses.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    if (runEnd.reached(i)) return;
    // A clause without a weight of its own counts as top and so becomes hard, which is stored as
    // an empty weight vector.
    const uint64_t w = i < weights.size() ? weights[i] : top;
    clauses.push_back(ClauseMP(input[i], w < top ? zr::zr_vector<uint64_t>{w} : zr::zr_vector<uint64_t>{}));
  }
  base_init(top);
}

void ProblemInstance::init2(const zr::zr_vector<zr::zr_vector<int>>& input,
                            const zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, uint64_t top) {
  objectiveCount = 2;
  clauses.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    if (runEnd.reached(i)) return;
    const auto w = i < weights.size() ? weights[i] : std::pair<uint64_t, uint64_t>{top, top};
    // Both weights must lie below top for the clause to stay soft; one entry at top makes it hard
    // in both objectives.
    const bool soft = w.first < top && w.second < top;
    clauses.push_back(
        ClauseMP(input[i], soft ? zr::zr_vector<uint64_t>{w.first, w.second} : zr::zr_vector<uint64_t>{}));
  }
  base_init(top);
}

void ProblemInstance::init3(const zr::zr_vector<zr::zr_vector<int>>& input,
                            const zr::zr_vector<zr::zr_vector<uint64_t>>& weights, uint64_t top) {
  objectiveCount = 0;
  clauses.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    if (runEnd.reached(i)) return;
    const zr::zr_vector<uint64_t> w = i < weights.size() ? weights[i] : zr::zr_vector<uint64_t>{};
    // The longest weight vector seen sets the number of objectives; shorter ones are read
    // elsewhere as if filled up with zeros.
    objectiveCount = std::max(objectiveCount, static_cast<int>(w.size()));
    clauses.push_back(ClauseMP(input[i], w));
  }
  base_init(top);
}

// Expects signed literals numbered from 1 and must run once per load, since a second run would
// encode the codes again. If the run's end passes on the way it returns early, leaving the lists
// incomplete.
void ProblemInstance::base_init(uint64_t top) {
  excessVar = 0;
  int maxVar = 0;
  for (const ClauseMP& c : clauses)
    for (int x : c.lits) maxVar = std::max(maxVar, std::abs(x) - 1);
  // This is at least 1 even without clauses, so a variable added later cannot get index 0.
  varCount = maxVar + 1;
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (runEnd.reached(i)) return;
    ClauseMP& c = clauses[i];
    // Variable v has code 2v for its positive literal and 2v + 1 for its negative one: 3 becomes 4
    // and -3 becomes 5. Hence lit >> 1 gives the variable and lit & 1 the sign.
    for (int& x : c.lits) x = x > 0 ? 2 * (x - 1) : 2 * (-x) - 1;
    for (uint64_t w : c.weights)
      if (w >= top) {
        c.makeHard();
        break;
      }
    // Sorting lets unique drop repeats and lets addLiteralToClause use a binary search. Without
    // repeats a clause stands once in each of its literals' lists, which matters because
    // eraseIndex takes out a single entry. The hash is computed last, from the final literals.
    std::sort(c.lits.begin(), c.lits.end());
    c.lits.erase(std::unique(c.lits.begin(), c.lits.end()), c.lits.end());
    c.updateHash();
  }
  labelMask.resize(varCount, 0);
  litClauses.resize(2 * static_cast<size_t>(varCount));
  clauseRemoved.resize(clauses.size(), 0);
  touchedList.init(varCount);
  for (size_t c = 0; c < clauses.size(); ++c) {
    if (runEnd.reached(c)) return;
    for (int l : clauses[c].lits) litClauses[l].push_back(static_cast<int>(c));
  }
}

int ProblemInstance::addVar() {
  const int v = varCount;
  // Two lists, one per literal code, keep litClauses at 2 * varCount.
  litClauses.emplace_back();
  litClauses.emplace_back();
  labelMask.push_back(0);
  touchedList.addVar();
  ++varCount;
  return v;
}

int ProblemInstance::getExcessVar() {
  // Created on first use; 0 can mean "none yet" because addVar returns at least 1 after loading.
  if (excessVar == 0) excessVar = addVar();
  return excessVar;
}

int ProblemInstance::addClause(const zr::zr_vector<int>& lits, const zr::zr_vector<uint64_t>& weights) {
  const int c = static_cast<int>(clauses.size());
  clauses.push_back(ClauseMP(lits, weights));
  // A repeated literal would enter c twice in one list, and a later removal would leave one entry
  // behind.
  for (int l : lits) litClauses[l].push_back(c);
  clauseRemoved.push_back(0);
  touchedList.modClause(c);
  return c;
}

// Overwrites the first match with the last entry, so list order is not kept: taking 7 out of [4,
// 7, 9, 12] gives [4, 12, 9]. Code that walks an occurrence list must not remove from it on the
// way without allowing for this. An absent index changes nothing.
void ProblemInstance::eraseIndex(zr::zr_vector<int>& list, int c) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == c) {
      list[i] = list.back();
      list.pop_back();
      return;
    }
}

void ProblemInstance::removeClause(int c) {
  touchedList.touchClause(c);
  // The literals and weights stay in the clause, so its index remains usable and loops over all
  // clauses have to test this flag.
  clauseRemoved[c] = 1;
  for (int l : clauses[c].lits) eraseIndex(litClauses[l], c);
}

void ProblemInstance::removeClauseFromLitClause(int c, int lit) { eraseIndex(litClauses[lit], c); }

// Detaches the clause without flagging it removed; populateLitClauses puts it back. That one does
// not look for existing entries, so calling it on a clause still listed would double them.
void ProblemInstance::removeClauseFromLitClauses(int c) {
  for (int l : clauses[c].lits) eraseIndex(litClauses[l], c);
}

void ProblemInstance::populateLitClauses(int c) {
  for (int l : clauses[c].lits) litClauses[l].push_back(c);
}

void ProblemInstance::removeLiteralFromClause(int lit, int c, bool record) {
  if (record) {
    touchedList.modClause(c);
    touchedList.touchLiteral(lit);
  }
  // Taking out the last literal leaves a live, empty clause that no occurrence list leads to.
  clauses[c].removeLiteral(lit);
  eraseIndex(litClauses[lit], c);
}

void ProblemInstance::addLiteralToClause(int lit, int c, bool record) {
  const zr::zr_vector<int>& ls = clauses[c].lits;
  // Leaving before the record is made means a literal already present causes neither a change
  // record nor a second list entry.
  if (std::binary_search(ls.begin(), ls.end(), lit)) return;
  if (record) touchedList.modClause(c);
  clauses[c].addLiteral(lit);
  litClauses[lit].push_back(c);
}

// Needs a in the clause and b not yet in it: b's list gets c without a check.
void ProblemInstance::replaceLiteralInClause(int a, int b, int c, bool record) {
  if (record) {
    touchedList.modClause(c);
    touchedList.touchLiteral(a);
  }
  clauses[c].replaceLiteral(a, b);
  eraseIndex(litClauses[a], c);
  litClauses[b].push_back(c);
}

// Takes the common part out of both clauses, objective by objective, and returns it: {5, 2} and
// {3, 4} become {2, 0} and {0, 2}, with {3, 2} returned. The two clauses must be different, as the
// same weights would otherwise be reduced twice. An empty result means one of them had no weights.
zr::zr_vector<uint64_t> ProblemInstance::substractWeights(int c1, int c2) {
  zr::zr_vector<uint64_t> out;
  zr::zr_vector<uint64_t>& a = clauses[c1].weights;
  zr::zr_vector<uint64_t>& b = clauses[c2].weights;
  if (a.empty() || b.empty()) return out;
  const size_t n = std::min(a.size(), b.size());
  out.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const uint64_t m = std::min(a[k], b[k]);
    a[k] -= m;
    b[k] -= m;
    out[k] = m;
  }
  return out;
}

void ProblemInstance::pourAllWeight(int source, int target) {
  zr::zr_vector<uint64_t>& s = clauses[source].weights;
  zr::zr_vector<uint64_t>& t = clauses[target].weights;
  // The target is widened with zeros first, so objectives known only to the source are not lost;
  // the sum per objective stays the same.
  if (t.size() < s.size()) t.resize(s.size(), 0);
  for (size_t k = 0; k < s.size(); ++k) {
    t[k] += s[k];
    s[k] = 0;
  }
}

uint64_t ProblemInstance::getWeightSum(int objective) const {
  uint64_t sum = 0;
  for (size_t c = 0; c < clauses.size(); ++c)
    if (!clauseRemoved[c] && !clauses[c].isHard()) sum += clauses[c].weight(objective);
  return sum;
}

zr::zr_vector<uint64_t> ProblemInstance::getWeightSums() const {
  zr::zr_vector<uint64_t> sums(objectiveCount, 0);
  for (size_t c = 0; c < clauses.size(); ++c) {
    if (clauseRemoved[c] || clauses[c].isHard()) continue;
    const auto& w = clauses[c].weights;
    for (size_t k = 0; k < w.size() && k < sums.size(); ++k) sums[k] += w[k];
  }
  return sums;
}

// Missing entries count as 0, so {3} dominates {3, 0} but not {3, 1}; equal vectors dominate each
// other.
bool ProblemInstance::wDominates(const zr::zr_vector<uint64_t>& a, const zr::zr_vector<uint64_t>& b) const {
  for (size_t k = 0; k < b.size(); ++k)
    if ((k < a.size() ? a[k] : 0) < b[k]) return false;
  return true;
}

bool ProblemInstance::wEqual(const zr::zr_vector<uint64_t>& a, const zr::zr_vector<uint64_t>& b) const {
  const size_t n = std::max(a.size(), b.size());
  for (size_t k = 0; k < n; ++k)
    if ((k < a.size() ? a[k] : 0) != (k < b.size() ? b[k] : 0)) return false;
  return true;
}

void ProblemInstance::mkLabel(int v, int objective, int polarity) {
  uint32_t& m = labelMask[v];
  // Both polarity bits of the objective are cleared before one is set, so mkLabel leaves a single
  // polarity per objective. Objective 2 with polarity 2 clears bits 2 and 18 and sets bit 18.
  m &= ~((1u << objective) | (1u << (16 + objective)));
  m |= polarity == 1 ? (1u << objective) : (1u << (16 + objective));
}

void ProblemInstance::unLabelPolarity(int v, int polarity) {
  labelMask[v] &= polarity == 1 ? 0xFFFF0000u : 0x0000FFFFu;
}

// Rebuilds the mask from the first clause in each literal's list, so a label's soft clause has to
// stand at the front. Weights {0, 7} there on the negative literal set bit 17. Unlike mkLabel,
// this can mark both polarities for one objective.
void ProblemInstance::updateLabelMask(int v) {
  uint32_t m = 0;
  for (int side = 1; side >= 0; --side) {
    const zr::zr_vector<int>& list = litClauses[2 * v + side];
    if (list.empty()) continue;
    const ClauseMP& c = clauses[list[0]];
    if (c.isHard()) continue;
    for (size_t k = 0; k < c.weights.size() && k < 16; ++k)
      if (c.weights[k] != 0) m |= 1u << (side ? 16 + k : k);
  }
  labelMask[v] = m;
}

// Uses mkLabel's polarity codes; 0 covers both an unlabelled variable and one labelled on both
// sides.
int ProblemInstance::slabelPolarity(int v) const {
  const uint32_t m = labelMask[v];
  const bool lo = (m & 0xFFFFu) != 0, hi = (m >> 16) != 0;
  if (lo && !hi) return 1;
  if (hi && !lo) return 2;
  return 0;
}

int ProblemInstance::labelObjectives(int v) const { return std::popcount(labelMask[v]); }

int ProblemInstance::labelObjective(int v) const {
  // Folding the halves together ignores polarity: mask 0x00040000 becomes 4 and gives objective 2.
  // No objective, or several, gives -1.
  const uint32_t m = (labelMask[v] & 0xFFFFu) | (labelMask[v] >> 16);
  if (m == 1) return 0;
  if (m == 2) return 1;
  if (objectiveCount <= 2) return -1;
  for (int k = 2; k < objectiveCount; ++k)
    if (m == (1u << k)) return k;
  return -1;
}

uint64_t ProblemInstance::labelWeight(int v, int objective) const {
  const uint32_t m = labelMask[v];
  int lit;
  // With both polarities marked for this objective, the positive literal's weight is returned.
  if ((m >> objective) & 1u)
    lit = 2 * v;
  else if ((m >> (16 + objective)) & 1u)
    lit = 2 * v + 1;
  else
    return 0;
  if (static_cast<size_t>(lit) >= litClauses.size() || litClauses[lit].empty()) return 0;
  const int c = litClauses[lit][0];
  if (static_cast<size_t>(c) >= clauses.size()) return 0;
  const auto& w = clauses[c].weights;
  return static_cast<size_t>(objective) < w.size() ? w[objective] : 0;
}

bool ProblemInstance::isLabelClause(int c) const {
  const ClauseMP& cl = clauses[c];
  return !cl.isHard() && cl.lits.size() == 1 && isLitLabel(cl.lits[0]);
}

// Holds for a hard clause with exactly one literal on a labelled variable, where that literal
// occurs in no other clause. The test takes a mark of either polarity, so the label may be the
// literal's negation.
bool ProblemInstance::isSimpleSoftClause(unsigned c) const {
  const ClauseMP& cl = clauses[c];
  if (!cl.isHard()) return false;
  int found = 0, lit = -1;
  for (int l : cl.lits)
    if (labelMask[l >> 1] != 0) {
      ++found;
      lit = l;
    }
  return found == 1 && litClauses[lit].size() == 1;
}

}  // namespace mxpr
