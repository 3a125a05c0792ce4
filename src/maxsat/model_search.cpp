// The model search: a model of the hard clauses with little falsified label weight of
// objective 0. The labels, lightest first, are cut into blocks; assumption solving satisfies as
// many of the heaviest blocks as it can (block by block or by bisection), the cores of the block
// where it stops are relaxed, and the next pass goes on with the lighter blocks. The weighted
// local search then polishes that model, and independent local-search runs may beat it.
#include <algorithm>
#include <cmath>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "maxsat/ls_maxsat_interface.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

constexpr uint64_t kNoModel = UINT64_MAX;

// Without a time limit, undecided answers of one block in the bisection before it counts as
// unsatisfiable (under a limit the time test ends the retries).
constexpr int kUndecidedRetries = 3;

double secondsSince(uint64_t start) { return static_cast<double>(zr::get_system_time() - start) / 1e6; }

}  // namespace

uint64_t Preprocessor::modelCostCheck(zr::zr_vector<bool>& model) {
  if (model.size() < static_cast<size_t>(instance.varCount)) model.resize(instance.varCount, false);
  uint64_t cost = 0;
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    if (instance.clauseRemoved[c]) continue;
    const ClauseMP& cl = instance.clauses[c];
    if (cl.isHard() || cl.lits.empty()) continue;
    bool sat = false;
    for (int l : cl.lits)
      if (model[l >> 1] == ((l & 1) == 0)) {
        sat = true;
        break;
      }
    if (!sat) cost += cl.weight(0);  // soft weights sum below 2^63 (checked at loading)
  }
  if (cost < bestCost) {
    bestCost = cost;
    bestModel = model;
  }
  return cost;
}

unsigned Preprocessor::modelSearchSolve(zr::zr_vector<int>& assumptions, double seconds) {
  stats["asearch_sat_solver_calls"] += 1;
  return satSolver->solve_limited(assumptions, seconds);
}

void Preprocessor::modelSearchFollowUp(uint64_t& best, zr::zr_vector<bool>& model) {
  zr::zr_vector<bool> found;
  satModel(*this, found);
  const uint64_t w = modelCostCheck(found);
  if (w < best) {
    best = w;
    model = found;
  }
}

void Preprocessor::findGoodModelSub(const zr::zr_vector<std::pair<uint64_t, int>>& labels, int n,
                                    zr::zr_vector<int>& P, const zr::zr_vector<int>& baseAssumptions, uint64_t& best,
                                    double reserve, zr::zr_vector<bool>& model, int passesLeft, bool binary) {
  const Log::Technique t = log.currentTechnique;
  // Each pass hands the assumptions it kept to the next one (the recursion, as a loop).
  zr::zr_vector<int> base = baseAssumptions;
  while (n > 0) {
    zr::zr_vector<int> X = base;
    double seconds = 0;
    // The log grants time and the grant plus the reserve is not spent (before any model: go on).
    auto timeTest = [&](double signedReserve) {
      if (!log.requestTime(t)) return false;
      seconds = log.allocatedTimeLeft(t) + signedReserve;
      return !(seconds < 0 && best != kNoModel);
    };
    auto assumeFrom = [&](int a) {
      for (int j = a; j < n; ++j) X.push_back(labels[j].second);
    };
    const int blocks = static_cast<int>(P.size());
    int l = 0;
    if (binary) {
      int lo = 0, hi = blocks - 1, undecided = 0;
      while (lo < hi) {
        if (!timeTest(reserve)) return;
        const int mid = (lo + hi + 1) / 2;
        const size_t base = X.size();
        assumeFrom(P[mid]);
        const unsigned r = modelSearchSolve(X, seconds);
        X.resize(base);
        if (r != 10 && r != 20) {
          if (log.isTimeLimit() || ++undecided < kUndecidedRetries) continue;
        }
        undecided = 0;
        if (r == 10) {
          modelSearchFollowUp(best, model);
          if (mid == 1) return;
          hi = mid - 1;
        } else {
          lo = mid;
        }
      }
      l = lo;
      const bool hardenAbove = opt.hardenInModelSearch && l != blocks - 1;
      for (int j = P[l]; j < n; ++j) {
        if (hardenAbove && j >= P[l + 1]) {
          satSolver->addClause1(labels[j].second);
          modelSearchHardened.push_back(labels[j].second);
        } else {
          X.push_back(labels[j].second);
        }
      }
    } else {
      l = -1;
      for (int k = blocks - 1; k >= 0; --k) {
        if (!timeTest(reserve)) return;
        assumeFrom(P[k]);
        if (modelSearchSolve(X, seconds) != 10) {
          l = k;
          break;
        }
        modelSearchFollowUp(best, model);
        if (opt.hardenInModelSearch) {
          for (int j = P[k]; j < n; ++j) {
            satSolver->addClause1(labels[j].second);
            modelSearchHardened.push_back(labels[j].second);
          }
        }
        n = P[k];
      }
      if (l < 0) return;  // every block satisfied
    }
    // Few blocks from the stopping one on: the next pass goes block by block.
    const int m = blocks - l;
    bool next = binary;
    if (m < 21 && (1 << m) <= blocks) {
      stats["sat<log"] += 1;
      if (opt.modelSearchAsearchType == -1) next = false;
    } else {
      stats["sat>log"] += 1;
      if (opt.modelSearchAsearchType == -1) next = true;
    }
    // Relax the assumptions that the cores name until the rest is satisfiable.
    if (!timeTest(-reserve)) return;
    unsigned r = modelSearchSolve(X, seconds);
    zr::zr_vector<int> core;
    while (r == 20) {
      satSolver->getCore(core);
      std::sort(core.begin(), core.end());
      const size_t before = X.size();
      for (size_t i = 0; i < X.size();) {
        if (std::binary_search(core.begin(), core.end(), X[i] ^ 1)) {
          X[i] = X.back();
          X.pop_back();
        } else {
          ++i;
        }
      }
      // The hard clauses alone are unsatisfiable: another solve would give the same empty core.
      if (X.size() == before) return;
      if (!timeTest(-reserve)) return;
      r = modelSearchSolve(X, seconds);
    }
    if (r != 10) return;
    modelSearchFollowUp(best, model);
    if (passesLeft == 1) return;
    // The next pass over the lighter blocks keeps what this one kept satisfied.
    n = P[l];
    P.resize(l);
    --passesLeft;
    binary = next;
    base.swap(X);
  }
}

uint64_t Preprocessor::findGoodModelA(const zr::zr_vector<std::pair<uint64_t, int>>& labels,
                                      zr::zr_vector<bool>& model, int asearchIterLimit, double reserve) {
  const int n = static_cast<int>(labels.size());
  const int step = std::max(1, static_cast<int>(3.0 * std::sqrt(static_cast<double>(n))));
  // A block starts at a label heavier than the lighter ones summed, or after about `step` labels
  // at a change of weight.
  zr::zr_vector<int> P{0};
  uint64_t s = 0;
  int c = 0;
  for (int i = 0; i < n;) {
    bool start = i > 1 && labels[i].first > s;
    if (!start) start = ++c >= step && i > 0 && labels[i].first != labels[i - 1].first;
    if (start) {
      P.push_back(i);
      i += step;
      c = 0;
      if (i >= n) break;
    }
    s += labels[i].first;
    ++i;
  }
  if (asearchIterLimit == 0) return kNoModel;
  uint64_t best = kNoModel;
  findGoodModelSub(labels, n, P, {}, best, reserve, model, asearchIterLimit, opt.modelSearchAsearchType != 0);
  return best;
}

uint64_t Preprocessor::findGoodModel(zr::zr_vector<bool>& model, int asearchIterLimit, double improveTimeLimit,
                                     int lsMaxsatTries, double lsMaxsatTimeLimit) {
  const Log::Technique t = log.currentTechnique;
  prepareSatSolver();
  modelSearchHardened.clear();
  zr::zr_vector<std::pair<uint64_t, int>> labels;
  for (int l = 0; l < 2 * instance.varCount; ++l) {
    if (instance.isVarRemoved(l >> 1) || !instance.isLitLabel(l, 0)) continue;
    labels.push_back({instance.labelWeight(l >> 1, 0), l});
  }
  std::sort(labels.begin(), labels.end());
  enum Source { kNone, kAsearch, kImprove, kLsMaxsat } source = kNone;
  uint64_t best = kNoModel;
  if (asearchIterLimit != 0) {
    const double reserve = std::min(improveTimeLimit, 0.5 * log.allocatedTimeLeft(t));
    stats["asearch_sat_solver_calls"] += 0;
    stats["sat<log"] += 0;
    stats["sat>log"] += 0;
    const uint64_t start = zr::get_system_time();
    if (satSolver) best = findGoodModelA(labels, model, asearchIterLimit, reserve);
    stats["best_model_asearch_time"] += secondsSince(start);
    if (!model.empty()) {
      source = kAsearch;
      const uint64_t improveStart = zr::get_system_time();
      if (log.requestTime(t) && improveTimeLimit > 0) {
        zr::zr_vector<bool> candidate;
        const double seconds = std::min(improveTimeLimit, log.allocatedTimeLeft(t));
        if (ls_maxsat::do_search(instance, model, candidate, seconds, 0)) {
          candidate.resize(instance.varCount, false);
          const uint64_t w = modelCostCheck(candidate);
          if (w < best) {
            model = candidate;
            best = w;
            source = kImprove;
          }
        }
      }
      stats["best_model_improve_time"] += secondsSince(improveStart);
    }
  }
  const uint64_t lsStart = zr::get_system_time();
  for (int k = 0; k < lsMaxsatTries && log.requestTime(t); ++k) {
    zr::zr_vector<bool> candidate;
    const double seconds = std::min(lsMaxsatTimeLimit, log.allocatedTimeLeft(t));
    if (!ls_maxsat::do_search(instance, {}, candidate, seconds, 0)) continue;
    candidate.resize(instance.varCount, false);
    uint64_t cost = 0;
    for (const auto& [w, l] : labels)
      if (candidate[l >> 1] != ((l & 1) == 0)) cost += w;
    if (cost < best) {
      model = candidate;
      best = cost;
      source = kLsMaxsat;
    }
  }
  stats["best_model_lsmaxsat_time"] += secondsSince(lsStart);
  for (const char* key : {"best_model_from_asearch", "best_model_from_improve", "best_model_from_lsmaxsat",
                          "no_best_model"})
    stats[key] += 0;
  static const char* const sourceKey[] = {"no_best_model", "best_model_from_asearch", "best_model_from_improve",
                                          "best_model_from_lsmaxsat"};
  stats[sourceKey[source]] += 1;
  // Hardened blocks are a guess, not a consequence: the solver that holds them must not reason
  // for the techniques that come next.
  if (!modelSearchHardened.empty()) prepareSatSolver();
  return best;
}

}  // namespace mxpr
