// Redundancy techniques on the positive reduct: a clause C may be added to the hard clauses when
// the reduct of the hard clauses under the assignment falsifying C is satisfiable; label literals
// that assignment makes true must stay true, so no objective grows. Letters L (literals),
// d (labels), D (long clauses, removed only when implied by the other hard clauses) and M (short
// clauses that cut off a good model).
#include <algorithm>
#include <random>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"
#include "maxsat/red_check.hpp"

namespace mxpr {

using namespace tech;

namespace {

// One group of the clauses holding ~d: the entries (weight, literal) common to all of them.
struct RedPart {
  // Weight 0 marks a literal whose variable is no label. The literal ~d shared by the whole group
  // is left out, and so are labels weighing more than d's own weight.
  zr::zr_vector<std::pair<uint64_t, int>> entries;
};

// The sum of the two smallest entry weights; parts with fewer entries cannot be paid.
bool partCost(const RedPart& part, uint64_t& cost) {
  // Traced on weights 0, 5, 3: a becomes 0, b becomes 5 and then 3, so the cost is 3. Two equal
  // weights count twice: 4 and 4 give 8. On false, cost is left unset, so a caller must test the
  // result before reading it.
  if (part.entries.size() < 2) return false;
  uint64_t a = UINT64_MAX, b = UINT64_MAX;
  for (const auto& e : part.entries) {
    if (e.first < a) {
      b = a;
      a = e.first;
    } else if (e.first < b) {
      b = e.first;
    }
  }
  cost = a + b;  // each at most the label's weight (< 2^63)
  return true;
}

// 0: no partition into k parts fits within W; 1: one with a positive total; 2: total 0.
int findREDPartitionForLit(Preprocessor& p, int d, uint64_t k, zr::zr_vector<RedPart>& partition, uint64_t W) {
  const ProblemInstance& in = p.instance;
  // A copy, because seeds are chosen by swapping entries to the front. The lambda lits reads O at
  // the time of the call, so after a swap index q < k means the seed of part q.
  zr::zr_vector<int> O = in.litClauses[d ^ 1];
  const uint64_t m = O.size();
  if (k > m || k == 0) return 0;
  partition.assign(k, RedPart());
  auto lits = [&](int idx) -> const zr::zr_vector<int>& { return in.clauses[O[idx]].lits; };
  uint64_t total = 0;
  uint64_t previousScore = 0;
  for (uint64_t slot = 0; slot < k; ++slot) {
    RedPart& part = partition[slot];
    for (int x : lits(static_cast<int>(slot))) {
      if (x == (d ^ 1)) continue;
      const int v = x >> 1;
      if (in.labelMask[v] != 0) {
        const uint64_t w = in.labelWeight(v, 0);
        // A label heavier than W could never be paid within the budget, so it is no use as an
        // entry.
        if (w <= W) part.entries.push_back({w, x});
      } else {
        part.entries.push_back({0, x});
      }
    }
    uint64_t cost;
    if (!partCost(part, cost)) return 0;
    total += cost;
    if (total > W) return 0;
    // With k == m every clause is a seed of its own and the order does not matter, so the search
    // is skipped.
    if (slot + 1 < k && k < m) {
      // The next seed overlaps the seeds so far least.
      uint64_t best = 1000000000;
      uint64_t winner = slot + 1;
      for (uint64_t j = slot + 1; j < m; ++j) {
        uint64_t score = 0;
        bool abandoned = false;
        for (uint64_t q = 0; q <= slot; ++q) {
          // The score of j is its largest overlap with a seed chosen so far. hasMoreInCommon
          // returns 0 when it cannot beat the score, which is why max keeps the old value. A
          // candidate is given up once it reaches the best one's score.
          score = std::max(score, hasMoreInCommon(lits(static_cast<int>(q)), lits(static_cast<int>(j)), score));
          if (score >= best) {
            abandoned = true;
            break;
          }
        }
        if (abandoned) continue;
        best = score;
        winner = j;
        // No later candidate can do better: an added seed can only raise a clause's largest
        // overlap, so the minimum of this round is never below that of the round before.
        if (score == previousScore) break;
      }
      std::swap(O[slot + 1], O[winner]);
      previousScore = best;
    }
  }
  // Each clause that is no seed joins the part whose seed shares the most literals with it, and
  // the part keeps just the entries this clause also holds. Afterwards a part's entries occur in
  // every clause assigned to it, which is what lets one clause stand for the whole group.
  for (uint64_t j = k; j < m; ++j) {
    uint64_t best = 0;
    uint64_t target = 0;
    for (uint64_t q = 0; q < k; ++q) {
      const uint64_t h = hasMoreInCommon(lits(static_cast<int>(j)), lits(static_cast<int>(q)), best);
      if (h > best) {
        best = h;
        target = q;
      }
    }
    RedPart& part = partition[target];
    uint64_t oldCost = 0;
    partCost(part, oldCost);
    const zr::zr_vector<int>& cl = lits(static_cast<int>(j));
    zr::zr_vector<std::pair<uint64_t, int>> keptEntries;
    for (const auto& e : part.entries)
      if (hasLit(cl, e.second)) keptEntries.push_back(e);
    part.entries = keptEntries;
    uint64_t newCost;
    if (!partCost(part, newCost)) return 0;
    // Entries only get fewer, so the new cost is at least the old one and the total never falls.
    // That is why exceeding W can end the search at once.
    total = total - oldCost + newCost;
    if (total > W) return 0;
  }
  // Parts with few entries come first, as their clauses are the shortest and so the hardest to
  // prove; a failure then shows before much work is spent.
  std::stable_sort(partition.begin(), partition.end(),
                   [](const RedPart& a, const RedPart& b) { return a.entries.size() < b.entries.size(); });
  // A total of 0 means that every part has at least two entries of weight 0, so clauses without
  // any label can be tried first.
  return total == 0 ? 2 : 1;
}

// d true with every clause of ~d taken over: fixes the label and counts it.
void fixRedundantLabel(Preprocessor& p, int d) {
  // The solver gets d as a unit clause so that its later propagation agrees with the instance. The
  // sign follows the literal code 2v or 2v+1: d = 7 sets variable 3 to false.
  p.satSolver->addClause1(d);
  p.log.removeClause(p.setVariable(d >> 1, (d & 1) == 0));
  p.log.removeLabel(1);
}

// 0: unchanged; k > 0: fixed after every part became a new hard clause; -k: fixed after every
// part passed its check.
int tryREDOnLit(Preprocessor& p, int d) {
  ProblemInstance& in = p.instance;
  uint64_t W = 0;
  if (in.isLitLabel(d)) W = in.labelWeight(d >> 1, 0);
  else if (in.isLitLabel(d ^ 1)) return 0;
  const uint64_t m = in.litClauses[d ^ 1].size();
  if (m == 0 || p.opt.LRED_maxUNSATReductChecksPerLabel <= 0) return 0;
  // The budget counts failed checks and is shared by all values of k tried for this label; it is
  // not refilled when k grows.
  int budget = p.opt.LRED_maxUNSATReductChecksPerLabel;
  uint64_t k = std::min<uint64_t>(static_cast<uint64_t>(std::max(1, p.opt.LRED_minPartitions)), m);
  const zr::zr_vector<int> none;
  zr::zr_vector<RedPart> partition;
  for (;;) {
    const int r = findREDPartitionForLit(p, d, k, partition, W);
    bool failed = r == 0;
    uint64_t charged = 0;
    zr::zr_vector<int> paid;
    if (!failed && r == 2) {
      // Try to replace parts by new hard clauses of their free literals.
      zr::zr_vector<char> marked(partition.size(), 0);
      for (size_t j = 0; j < partition.size(); ++j) {
        // Running out of time returns 0 although some parts may already have become hard clauses.
        // Those stay, as each was added after its own check; the label itself is untouched.
        if (!p.log.requestTime(tv(kLRED))) return 0;
        RedPart& part = partition[j];
        zr::zr_vector<int> Cj;
        int xj = -1;
        uint64_t wj = 0;
        // The free literals form the clause to test, and the first label literal is remembered as
        // the one to pay for should that clause fail.
        for (const auto& e : part.entries) {
          if (e.first == 0) Cj.push_back(e.second);
          else if (xj < 0) {
            xj = e.second;
            wj = e.first;
          }
        }
        // A failed part will need a label literal, so the weight of its first one is charged now
        // and the literal noted in paid, which keeps the second stage from charging it again.
        if (!checkExtendedPositiveReduct(p, Cj, none)) {
          if (--budget <= 0) return 0;
          charged += wj;
          if (xj >= 0) paid.push_back(xj);
          continue;
        }
        const size_t before = Cj.size();
        const int n = trimReductClause(p, Cj);
        if (n != 0) p.log.removeClause(n);
        p.stats["redundant_clauses"] += 1;
        // Trimming empties the clause when one of its literals was found to hold in every model
        // and got fixed. Adding an empty clause would make the formula unsatisfiable, so nothing
        // is added and the part goes on to the second stage.
        if (Cj.empty()) {
          p.stats["trim_reduct_clause_conflicts"] += 1;
          continue;
        }
        p.stats["added_reduct_clauses"] += 1;
        if (Cj.size() < before) {
          p.stats["trimmed_reduct_clauses"] += 1;
          p.stats["reduct_clause_size_before_trimming"] += static_cast<double>(before);
          p.stats["reduct_clause_size_after_trimming"] += static_cast<double>(Cj.size());
        }
        in.addClause(Cj, {});
        // A negative count records a clause that was added.
        p.log.removeClause(-1);
        p.satSolver->addClause(Cj);
        marked[j] = 1;
      }
      zr::zr_vector<RedPart> rest;
      for (size_t j = 0; j < partition.size(); ++j)
        if (!marked[j]) rest.push_back(partition[j]);
      partition = rest;
      if (!failed && partition.empty()) {
        // A copy of the list, since the clauses in it are being removed. They go before d is set:
        // with d true their literal ~d is false, and what is left of them would stay behind as
        // shorter clauses.
        const zr::zr_vector<int> occ = in.litClauses[d ^ 1];
        for (int c : occ) in.removeClause(c);
        p.log.removeClause(static_cast<int>(occ.size()));
        fixRedundantLabel(p, d);
        return static_cast<int>(k);
      }
      // With W = 5 and two failed parts whose first labels weigh 3 and 4, the charge is 7, so this
      // k is given up before the second stage and a finer partition is tried.
      if (charged > W) failed = true;
      std::sort(paid.begin(), paid.end());
    }
    if (!failed) {
      // Every part needs a literal that can be made true within the weight left.
      for (const RedPart& part : partition) {
        zr::zr_vector<int> Cj;
        bool done = false;
        for (const auto& [w, x] : part.entries) {
          if (!p.log.requestTime(tv(kLRED))) return 0;
          if (w == 0) {
            Cj.push_back(x);
            continue;
          }
          // The charge runs on across all parts, since together they may cost at most W. Literals
          // in paid were charged in the first stage.
          if (!std::binary_search(paid.begin(), paid.end(), x)) {
            charged += w;
            if (charged > W) break;
          }
          Cj.push_back(x);
          // The clause is tested again after each label literal it gains, so it stops at the first
          // length that passes. Literals of weight 0 join without a test of their own.
          if (checkExtendedPositiveReduct(p, Cj, none)) {
            done = true;
            break;
          }
          if (--budget <= 0) return 0;
        }
        if (!done) {
          failed = true;
          break;
        }
        // The proven clause joins the hard clauses, so that the next part's check is made
        // against it: each check alone only shows that some optimum satisfies its clause.
        std::sort(Cj.begin(), Cj.end());
        in.addClause(Cj, {});
        p.log.removeClause(-1);
        p.satSolver->addClause(Cj);
      }
      if (!failed) {
        // Every clause of ~d holds its part's clause: without ~d it is implied.
        const zr::zr_vector<int> occ = in.litClauses[d ^ 1];
        for (int c : occ) in.removeClause(c);
        p.log.removeClause(static_cast<int>(occ.size()));
        fixRedundantLabel(p, d);
        return -static_cast<int>(k);
      }
    }
    if (k >= m) return 0;
    // More parts mean fewer clauses in each and so more common literals, but also more parts to
    // pay for. With m = 10 and a start of 3, k runs through 3, 6 and 10.
    k = std::min(2 * k, m);
  }
}

}  // namespace

namespace tech {

// Builds the reduct in a solver of its own and returns true only when it is satisfiable together
// with C. C must be sorted, as it is searched by bisection. An empty C gives false, and so does a
// timeout. B may name literals to be treated as equal; the calls here pass it empty.
bool checkFilteredPositiveReduct(Preprocessor& p, const zr::zr_vector<int>& C, const zr::zr_vector<int>& B) {
  ProblemInstance& in = p.instance;
  auto inC = [&](int l) { return std::binary_search(C.begin(), C.end(), l); };
  auto touched = [&](int m) { return inC(m) || inC(m ^ 1); };
  // Candidates: the hard clauses the falsifying assignment satisfies.
  zr::zr_vector<int> cand;
  for (int c : C)
    for (int d : in.litClauses[c ^ 1])
      if (!in.clauseRemoved[d] && in.clauses[d].isHard()) cand.push_back(d);
  std::sort(cand.begin(), cand.end());
  cand.erase(std::unique(cand.begin(), cand.end()), cand.end());
  zr::zr_vector<int> as;
  for (int c : C) as.push_back(c ^ 1);
  zr::zr_vector<int> implied;
  // Literals that unit propagation derives from C being false. A candidate with such a literal
  // outside C's variables holds already and needs no place in the reduct.
  if (p.satSolver) {
    zr::zr_vector<int> tmp = as;
    p.satSolver->propagate(tmp, implied, 0);
    std::sort(implied.begin(), implied.end());
  }
  glcs::solver_wrapper s("RED Vod-Edi 2");
  s.init();
  std::set<int> units;
  bool emptyReduct = C.empty();
  zr::zr_vector<int> R;
  const size_t base = as.size();
  // Each candidate is split: literals on C's variables go to R, the negations of the others are
  // appended to the assumptions. The resize cuts the assumptions back to the negation of C, also
  // after a candidate that was left halfway.
  for (int d : cand) {
    if (emptyReduct) break;
    R.clear();
    as.resize(base);
    bool leave = false;
    for (int m : in.clauses[d].lits) {
      if (touched(m)) {
        // Unit clauses of the reduct simplify the later ones: a clause holding a known unit is
        // satisfied and skipped, and a literal whose negation is a unit is dropped.
        if (units.count(m)) {
          leave = true;
          break;
        }
        if (!units.count(m ^ 1)) R.push_back(m);
      } else {
        if (std::binary_search(implied.begin(), implied.end(), m)) {
          leave = true;
          break;
        }
        as.push_back(m ^ 1);
      }
    }
    if (leave) continue;
    // A conflict means the untouched part of d holds wherever C is false: d is filtered out.
    if (p.satSolver && p.satSolver->testUPConflict(as, 0) == 0) continue;
    if (R.empty()) {
      emptyReduct = true;
      break;
    }
    s.addClause(R);
    if (R.size() == 1) units.insert(R[0]);
  }
  as.resize(base);
  if (!emptyReduct && B.size() >= 2) {
    const int b0 = B[0];
    for (size_t i = 1; i < B.size(); ++i) {
      const int bi = B[i];
      // The two clauses that make b0 and bi equal. For b0 = 4 and bi = 6 they are (5, 6) and (4,
      // 7). Like the candidates, they enter the reduct only if the assignment satisfies them, and
      // cut down to C's variables.
      for (const auto& [u, w] : {std::pair{b0 ^ 1, bi}, std::pair{b0, bi ^ 1}}) {
        if (!inC(u ^ 1) && !inC(w ^ 1)) continue;  // not satisfied by the assignment
        R.clear();
        if (touched(u)) R.push_back(u);
        if (touched(w)) R.push_back(w);
        s.addClause(R);
      }
    }
  }
  unsigned r = 20;
  if (!emptyReduct) {
    // C has to be part of the query: the reduct consists of clauses the falsifying assignment
    // satisfies, so without C that assignment would be an answer and the check would prove
    // nothing.
    s.addClause(C);
    zr::zr_vector<int> none;
    r = s.solve_limited(none, p.log.allocatedTimeLeft(p.log.currentTechnique));
  }
  const double size = static_cast<double>(C.size());
  p.stats["check_filtered_positive_reduct_size"] += size;
  p.stats["check_filtered_positive_reduct_calls"] += 1;
  // The limit was reached without an answer. That counts as a failure, since only a found
  // assignment justifies the clause.
  if (r == 101 || r == 102) {
    p.stats["check_filtered_positive_reduct_timeout"] += 1;
    p.stats["check_filtered_positive_reduct_timeout_size"] += size;
    return false;
  }
  if (r == 10) {
    p.stats["check_filtered_positive_reduct_sat"] += 1;
    p.stats["check_filtered_positive_reduct_sat_size"] += size;
    return true;
  }
  p.stats["check_filtered_positive_reduct_unsat"] += 1;
  p.stats["check_filtered_positive_reduct_unsat_size"] += size;
  return false;
}

// Widens C before the filtered check: what propagation derives from C being false is negated and
// added. If negating 4 derives 5 and 9, the clause checked is (4, 8). The longer clause gives the
// witness more variables to change. C need not be sorted here, because E is.
bool checkExtendedPositiveReduct(Preprocessor& p, const zr::zr_vector<int>& C, const zr::zr_vector<int>& B) {
  ProblemInstance& in = p.instance;
  zr::zr_vector<int> as, implied;
  for (int c : C) as.push_back(c ^ 1);
  if (p.satSolver) {
    // A conflict means that the hard clauses already imply C, so no reduct is needed.
    if (p.satSolver->propagate(as, implied, 0) == 0) return true;
  } else {
    implied = as;
  }
  // Label variables stay out, so the witness never changes what the objective pays.
  zr::zr_vector<int> E;
  for (int q : implied)
    if (in.labelMask[q >> 1] == 0 && !in.isVarRemoved(q >> 1)) E.push_back(q ^ 1);
  std::sort(E.begin(), E.end());
  E.erase(std::unique(E.begin(), E.end()), E.end());
  return checkFilteredPositiveReduct(p, E, B);
}

// Shortens C without changing its meaning under the hard clauses, and leaves it sorted. Returns 0,
// or what setVariable returned when a literal was fixed; C is then empty, which means satisfied
// and must not be added as a clause.
int trimReductClause(Preprocessor& p, zr::zr_vector<int>& C) {
  if (C.empty()) return 0;
  std::sort(C.begin(), C.end());
  if (!p.satSolver) return 0;
  std::set<int> drop;
  zr::zr_vector<int> as, implied;
  for (int a : C) {
    // A dropped literal may not drop others in turn: of two equivalent literals each would remove
    // the other, and both would be lost.
    if (drop.count(a)) continue;
    as.assign(1, a ^ 1);
    if (p.satSolver->propagate(as, implied, 0) == 0) {
      // a holds in every model of the hard clauses.
      C.clear();
      p.satSolver->addClause1(a);
      return p.setVariable(a >> 1, (a & 1) == 0);
    }
    for (int q : implied) {
      // If a false makes b false, then b implies a, and b adds nothing beside a. With C = (2, 6),
      // when negating 2 derives 7, the literal 6 goes and (2) remains.
      const int b = q ^ 1;
      if (b != a && std::binary_search(C.begin(), C.end(), b)) drop.insert(b);
    }
  }
  zr::zr_vector<int> kept;
  for (int a : C)
    if (!drop.count(a)) kept.push_back(a);
  C = kept;
  return 0;
}

}  // namespace tech

// Counts the common literals of two sorted clauses, but returns 0 unless there are more than t.
// For (2, 5, 8), (2, 6, 9) and t = 1 it matches 2, then stops with 0 once the first list is used
// up, as 1 + 0 does not exceed 1.
uint64_t hasMoreInCommon(const zr::zr_vector<int>& a, const zr::zr_vector<int>& b, uint64_t t) {
  if (a.empty() || b.empty() || t >= std::min(a.size(), b.size())) return 0;
  size_t i = 0, j = 0;
  uint64_t c = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) {
      ++c;
      ++i;
      ++j;
      continue;
    }
    if (a[i] < b[j]) ++i;
    else ++j;
    // This keeps c plus the shorter remainder above t; a match leaves that sum unchanged. When a
    // list ends the remainder is 0, so the c returned is above t without a further test.
    if (t >= c + std::min(a.size() - i, b.size() - j)) return 0;
  }
  return c;
}

int Preprocessor::tryUPLitRED(int a) {
  ProblemInstance& in = instance;
  // A relaxation literal stays: setting it would falsify its label's soft clause.
  if (in.isLitLabel(a ^ 1) || in.isVarRemoved(a >> 1)) return 0;
  if (!checkExtendedPositiveReduct(*this, {a}, {})) return 0;
  if (in.labelMask[a >> 1] != 0) log.removeLabel(1);
  else log.removeVariable(1);
  satSolver->addClause1(a);
  log.removeClause(setVariable(a >> 1, (a & 1) == 0));
  return 1;
}

int Preprocessor::doUPLitRED() {
  TechniqueScope scope(*this, kULRED);
  if (!scope.more()) return 0;
  prepareSatSolver();
  // the most frequent variables first
  zr::zr_vector<std::pair<int, int>> order;
  // The negated count makes the ascending sort put frequent variables first; ties go to the lower
  // index.
  for (int v = 0; v < instance.varCount; ++v)
    if (!instance.isVarRemoved(v)) order.push_back({-occCount(instance, v), v});
  std::sort(order.begin(), order.end());
  int count = 0;
  for (const auto& [key, v] : order) {
    // Both signs are tried. Once the first has fixed the variable, the isVarRemoved test in
    // tryUPLitRED ends the second.
    if (scope.more()) count += tryUPLitRED(2 * v);
    if (scope.more()) count += tryUPLitRED(2 * v + 1);
  }
  return count;
}

int Preprocessor::doLabelRED() {
  TechniqueScope scope(*this, kLRED);
  prepareSatSolver();
  int count = 0;
  for (int l = 0; l < 2 * instance.varCount; ++l) {
    if (!scope.more()) {
      // Records how far the pass got as a share of the literals: stopped at l = 50 with 100
      // variables it adds 0.25, while a complete pass adds 1.
      stats["LabelRed_timeouts_pos"] += static_cast<float>(l * 0.5f) / static_cast<float>(instance.varCount);
      return count;
    }
    if (!instance.isLitLabel(l)) continue;
    const int r = tryREDOnLit(*this, l);
    if (r > 0) stats["red_labels_a"] += 1;
    if (r < 0) stats["red_labels_b"] += 1;
    if (r != 0) {
      stats["red_labels"] += 1;
      ++count;
    }
  }
  stats["LabelRed_timeouts_pos"] += 1;
  return count;
}

int Preprocessor::tryREDOnClause(uint64_t index) {
  const int c = static_cast<int>(index);
  zr::zr_vector<int> C;
  for (int l : instance.clauses[c].lits)
    if (instance.labelMask[l >> 1] == 0) C.push_back(l);
  if (!checkFilteredPositiveReduct(*this, C, {})) return 0;
  instance.removeClause(c);
  log.removeClause(1);
  return 1;
}

int Preprocessor::doClauseRED() {
  TechniqueScope scope(*this, kCRED);
  if (!satSolver) prepareSatSolver();
  int count = 0;
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    if (!scope.more()) break;
    // The length counts label literals too, although tryREDOnClause leaves them out of the clause
    // it checks.
    if (instance.clauseRemoved[c] || instance.clauses[c].lits.size() < 20) continue;
    count += tryREDOnClause(c);
  }
  return count;
}

int Preprocessor::doModelCuttingRED() {
  TechniqueScope scope(*this, kMRED);
  if (!scope.more()) return 0;
  prepareSatSolver();
  return tryModelCuttingRED();
}

int Preprocessor::tryModelCuttingRED() {
  zr::zr_vector<bool> model;
  // UINT64_MAX stands for no model found; there is then nothing to cut off.
  if (findGoodModel(model, opt.MRED_asearchIterLimit, opt.MRED_improveTimeLimit, opt.MRED_lsMaxsatTries,
                    opt.MRED_lsMaxsatTimeLimit) == UINT64_MAX)
    return 0;
  model.resize(instance.varCount, false);
  stats["modelcutting_models"] += 0;
  stats["modelcutting_clauses"] += 0;
  stats["modelcutting_clause_sizes"] += 0;
  stats["tryModelCuttingRED_modelFound"] += 1;
  // A nonzero mredSeed makes the shuffles below repeatable; 0 draws a fresh seed for each call.
  std::mt19937 engine(mredSeed != 0 ? mredSeed : std::random_device{}());
  // The literal of each variable that the model makes false.
  auto falseLit = [&](int v) { return model[v] ? 2 * v + 1 : 2 * v; };
  auto candidateVar = [&](int v) { return !instance.isVarRemoved(v) && instance.labelMask[v] == 0; };
  zr::zr_vector<int> C, negated, implied;
  const int64_t maxLen = opt.MRED_maxLitsInClause;
  // a first length below 1 would never double towards the bound
  for (int64_t len = std::max(1, opt.MRED_minLitsInClause); len < maxLen; len *= 2) {
    const int L = static_cast<int>(len);
    int r = 0;
    auto add = [&](int found) {
      if (r == 0 && found > 0) stats["modelcutting_models"] += 1;
      r += found;
    };
    if (opt.MRED_randomizedTries <= 0) {
      // Literals are gathered in variable order. modelCuttingNewLit tests a clause whenever L of
      // them are together and then starts a new one.
      for (int v = 0; v < instance.varCount; ++v) {
        if (!log.requestTime(tv(kMRED))) return r;
        if (candidateVar(v)) add(modelCuttingNewLit(C, negated, implied, L, falseLit(v)));
      }
      // The variables may run out with fewer than L literals gathered; -1 asks for a test of that
      // shorter remainder.
      if (!C.empty()) add(modelCuttingNewLit(C, negated, implied, L, -1));
    } else {
      zr::zr_vector<int> lits;
      for (int v = 0; v < instance.varCount; ++v)
        if (candidateVar(v)) lits.push_back(falseLit(v));
      // Further shuffles are made only while no clause has been found.
      for (int t = 0; t < opt.MRED_randomizedTries && r == 0; ++t) {
        if (!log.requestTime(tv(kMRED))) return 0;
        std::shuffle(lits.begin(), lits.end(), engine);
        C.clear();
        negated.clear();
        implied.clear();
        for (int e : lits) {
          if (!log.requestTime(tv(kMRED))) return r;
          add(modelCuttingNewLit(C, negated, implied, L, e));
        }
        if (!C.empty()) add(modelCuttingNewLit(C, negated, implied, L, -1));
      }
    }
    // Lengths double up to maxLen, which is itself excluded: from 2 with a bound of 10 they are 2,
    // 4 and 8. The first length that yields a clause is the last one tried.
    if (r > 0) return r;
  }
  return 0;
}

// Adds e to the candidate clause C, and at L literals, or when e is -1, tests it and adds it to
// the hard clauses if it passes. Returns 1 for a clause that passed, else 0. All of C's literals
// are false in the model, so the new clause excludes it. C, negated and implied belong together
// and are cleared together after each test.
int Preprocessor::modelCuttingNewLit(zr::zr_vector<int>& C, zr::zr_vector<int>& negated, zr::zr_vector<int>& implied,
                                     int L, int e) {
  auto reset = [&] {
    C.clear();
    negated.clear();
    implied.clear();
  };
  if (e != -1) {
    // e is false wherever the candidate so far is: it would add nothing.
    if (opt.MRED_trimBefore && std::binary_search(implied.begin(), implied.end(), e ^ 1)) return 0;
    C.push_back(e);
    if (static_cast<int>(C.size()) != L) {
      if (opt.MRED_trimBefore) {
        // Keeps implied up to date with the grown candidate, sorted for the search made when the
        // next literal arrives.
        negated.push_back(e ^ 1);
        implied.clear();
        if (satSolver) {
          zr::zr_vector<int> as = negated;
          satSolver->propagate(as, implied, 0);
          std::sort(implied.begin(), implied.end());
        }
      }
      return 0;
    }
  }
  std::sort(C.begin(), C.end());
  // A failed candidate is thrown away whole, so the next literal starts a new one and no literal
  // is tested twice in the same sweep.
  if (!checkExtendedPositiveReduct(*this, C, {})) {
    reset();
    return 0;
  }
  stats["modelcutting_clauses"] += 1;
  stats["modelcutting_clause_sizes"] += static_cast<double>(C.size());
  const size_t before = C.size();
  const int n = trimReductClause(*this, C);
  if (!opt.MRED_trimBefore && n != 0) log.removeClause(n);
  stats["redundant_clauses"] += 1;
  // The clause was satisfied by a literal that trimming fixed. Nothing is added, yet the call
  // still counts as a success and returns 1.
  if (C.empty()) {
    stats["trim_reduct_clause_conflicts"] += 1;
  } else {
    stats["added_reduct_clauses"] += 1;
    if (C.size() < before) {
      stats["trimmed_reduct_clauses"] += 1;
      stats["before_trimming"] += static_cast<double>(before);
      stats["after_trimming"] += static_cast<double>(C.size());
    }
    log.removeClause(-1);
    instance.addClause(C, {});
    if (satSolver) satSolver->addClause(C);
  }
  reset();
  return 1;
}

}  // namespace mxpr
