#include "maxsat/Alg_WBO.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_set>

#include "core/log.hpp"
#include "maxsat/msat_param.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool WBO::init() {
  MaxSAT::init();
  weightStrategy = get_int(opt::wbo_weight_strategy);
  symmetryLimit = get_int(opt::wbo_symmetry_limit);
  symmetry = get_bool(opt::wbo_symmetry);
  nActiveSofts = 0;
  return true;
}

uint8_t WBO::stop_answer(uint8_t r) const {
  // a time-out or an error proves nothing: the model found so far is the answer
  if (maxsatFormula && !maxsatFormula->bestModel.empty()) return 10;
  return r == 20 ? 101 : r;
}

uint8_t WBO::search() {
  use_working_costs();
  if (maxsatFormula->maxWeight == 1) weightStrategy = 0;
  if (symmetry) initSymmetry();
  const uint8_t result =
      maxsatFormula->problemType != 0 && weightStrategy != 0 ? weightSearch() : normalSearch();
  // unsatSearch has printed its 20
  if (result != 101 && !(result == 20 && satCalls == 0)) printAnswer(result);
  return result;
}

uint8_t WBO::unsatSearch() {
  if (!rebuildHardSolver() || !glcsSolver) return 101;
  const uint8_t r = search_glcs_sat_solver(glcsSolver, assumptions);
  if (r == 20) {
    ++unsatCalls;
    printAnswer(20);
    return 20;
  }
  if (r == 10) {
    const zr::zr_vector<lbool> model = glcsSolver->get_model();
    ++satCalls;
    ubCost = computeCostModel(model, UINT64_MAX);
    maxsatFormula->bestModel = model;
    printBound(ubCost);
  }
  return r;
}

void WBO::initAssumptions(zr::zr_vector<Lit>& assumps) {
  MaxSATFormula& f = *maxsatFormula;
  // a map node a soft clause: 770,000 took 0.09 s after a first model; past the run's limit no
  // call reads them
  for (size_t i = 0; i < f.softClauses.size() && !load_out_of_time(i); ++i) {
    const Lit a = f.newLiteral(false);
    f.softClauses[i].assumptionVar = a;
    assumptionToSoft[a] = i;
    assumps.push_back(neg(a));
  }
}

uint64_t WBO::computeCostCore(const zr::zr_vector<Lit>& core) const {
  if (maxsatFormula->problemType == 0) return 1;
  uint64_t m = UINT64_MAX;
  for (Lit l : core) {
    auto it = assumptionToSoft.find(l);
    if (it != assumptionToSoft.end()) m = std::min(m, maxsatFormula->softClauses[it->second].weight);
  }
  return m;
}

void WBO::encodeEO(const zr::zr_vector<Lit>& x) {
  MaxSATFormula& f = *maxsatFormula;
  const size_t n = x.size();
  if (n == 0) return;
  if (n == 1) {
    f.addHardClause({x[0]});
    return;
  }
  std::vector<Lit> s(n - 1);
  for (Lit& l : s) l = f.newLiteral(false);
  for (size_t j = 0; j < n; ++j) {
    if (j == 0) {
      f.addHardClause({x[0], neg(s[0])});
      f.addHardClause({neg(x[0]), s[0]});
    } else if (j + 1 < n) {
      f.addHardClause({neg(s[j - 1]), s[j]});
      f.addHardClause({x[j], neg(s[j]), s[j - 1]});
      f.addHardClause({neg(x[j]), s[j]});
      f.addHardClause({neg(x[j]), neg(s[j - 1])});
    } else {
      f.addHardClause({x[j], s[j - 1]});
      f.addHardClause({neg(x[j]), neg(s[j - 1])});
    }
  }
}

// A core as the unit gives it may hold far more soft clauses than need be: a soft unit that the
// hard part alone refutes came back with four others. Each extra one is split and relaxed, and the
// exactly-one rows over them made every later call harder: on 9 variables the calls grew from
// milliseconds to seconds and the lower bound never reached the optimum. A literal whose removal
// leaves the rest satisfiable is kept; any other is dropped with what the refutation of the rest
// did not use. The probes share the time the core's own call took (at least 10 ms).
void WBO::minimizeCore(zr::zr_vector<Lit>& core, double seconds) {
  if (core.size() < 2 || !glcsSolver) return;
  const auto start = std::chrono::steady_clock::now();
  const double own = glcsSolver->get_search_time_limit();
  zr::zr_vector<Lit> kept, rest(core), probe;
  std::unordered_set<int> used;
  while (!rest.empty()) {
    const Lit l = rest.back();
    rest.pop_back();
    if (kept.empty() && rest.empty()) {
      kept.push_back(l);
      break;
    }
    const double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (left <= 0) {
      rest.push_back(l);
      break;
    }
    probe.clear();
    for (Lit k : kept) probe.push_back(neg(k));
    for (Lit k : rest) probe.push_back(neg(k));
    glcsSolver->set_search_time_limit(own > 0 && own < left ? own : left);
    const uint8_t r = search_glcs_sat_solver(glcsSolver, probe);
    glcsSolver->set_search_time_limit(own);
    if (r == 10) {
      kept.push_back(l);
      continue;
    }
    if (r != 20) {
      rest.push_back(l);
      break;
    }
    // the refutation may leave out more than l: every kept literal is in it, as the rest without
    // any one of them is satisfiable
    used.clear();
    for (Lit k : glcsSolver->get_conflict_list()) used.insert(var(k));
    size_t w = 0;
    for (Lit k : rest)
      if (used.count(var(k)) != 0) rest[w++] = k;
    rest.resize(w);
  }
  kept.insert(kept.end(), rest.begin(), rest.end());
  core = kept;
}

// One call under the assumptions; on 20 the core, as small as its call's time allows.
uint8_t WBO::solve_for_core(zr::zr_vector<Lit>& core) {
  const auto start = std::chrono::steady_clock::now();
  const uint8_t r = search_glcs_sat_solver(glcsSolver, assumptions);
  if (r != 20) return r;
  core = glcsSolver->get_conflict_list();
  // the call's own time alone left a core of a call of microseconds no probe (three cores of
  // 7-10 variables stayed unproven at 5 s); 10 ms proves them in milliseconds
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  minimizeCore(core, std::max(0.01, took));
  return r;
}

void WBO::relaxCore(const zr::zr_vector<Lit>& core, uint64_t c, zr::zr_vector<Lit>& assumps) {
  MaxSATFormula& f = *maxsatFormula;
  zr::zr_vector<Lit> relax;
  for (Lit l : core) {
    auto it = assumptionToSoft.find(l);
    if (it == assumptionToSoft.end()) continue;
    const size_t i = it->second;
    if (f.softClauses[i].weight == c) {
      const Lit r = f.newLiteral(false);
      f.softClauses[i].relaxationVars.push_back(r);
      relax.push_back(r);
      if (symmetry) symmetryLog(i);
    } else {
      f.softClauses[i].weight -= c;
      const Lit r = f.newLiteral(false);
      relax.push_back(r);
      zr::zr_vector<Lit> vars = f.softClauses[i].relaxationVars;
      vars.push_back(r);
      const zr::zr_vector<Lit> lits = f.softClauses[i].clause;
      f.addSoftClause(c, lits, vars);
      const Lit a = f.newLiteral(false);
      f.softClauses.back().assumptionVar = a;
      assumptionToSoft[a] = f.softClauses.size() - 1;
      assumps.push_back(neg(a));
      if (symmetry) symmetryLog(f.softClauses.size() - 1);
    }
  }
  encodeEO(relax);
  coreSizeSum += core.size();
}

bool WBO::rebuild(rebuild_kind kind) {
  // Past the run's limit the unit is kept: its call answers 102 without a search, and its release
  // (0.085-0.135 s on 2 million variables) waits for the run's answer.
  if (glcsSolver && run_time_left() <= 0) return true;
  if (!cdst_solver) retire_unit(std::exchange(glcsSolver, new_glcs_solver()));
  if (!glcsSolver) {
    ZR_LOG(error, msat, kind == rebuild_weight ? "rebuild weight solver: Invalid solver (cdst_solver = %s)"
                                               : "rebuild solver: Invalid solver (cdst_solver = %s)",
           cdst_solver ? "true" : "false");
    return false;
  }
  MaxSATFormula& f = *maxsatFormula;
  reserve_sat_variables(f.nVars, f.hardClauses.size(), unit_glcs);
  // past the run's limit the unit stays half-loaded: its call answers 102 without a search
  if (!load_hard_clauses(*glcsSolver, f)) return true;
  if (kind != rebuild_hard && symmetry) symmetryBreaking();
  zr::zr_vector<Lit> clause;
  if (kind == rebuild_weight) nActiveSofts = 0;
  if (kind != rebuild_hard) {
    for (size_t i = 0; i < f.softClauses.size(); ++i) {
      if (load_out_of_time(i)) return true;
      const Soft& s = f.softClauses[i];
      if (kind == rebuild_weight && s.weight < f.maxWeight) continue;
      clause = s.clause;
      clause.insert(clause.end(), s.relaxationVars.begin(), s.relaxationVars.end());
      if (s.assumptionVar != lit_Undef) clause.push_back(s.assumptionVar);
      glcsSolver->addClause(clause);
      if (kind == rebuild_weight) ++nActiveSofts;
    }
  }
  return encode_formula_constraints(glcsSolver, true);
}

bool WBO::rebuildHardSolver() { return rebuild(rebuild_hard); }
bool WBO::rebuildSolver() { return rebuild(rebuild_all); }
bool WBO::rebuildWeightSolver(int) { return rebuild(rebuild_weight); }

uint8_t WBO::normalSearch() {
  const uint8_t u = unsatSearch();
  if (u == 20 || u == 101) return u;
  if (u != 10) return stop_answer(u);
  initAssumptions(assumptions);
  if (!rebuildSolver()) return 101;
  zr::zr_vector<Lit> core;
  for (;;) {
    const uint8_t r = solve_for_core(core);
    if (r == 20) {
      ++unsatCalls;
      const uint64_t c = computeCostCore(core);
      lbCost += c;
      if (lbCost == ubCost) return 30;
      relaxCore(core, c, assumptions);
      if (!rebuildSolver()) return 101;
      continue;
    }
    if (r == 10) {
      const zr::zr_vector<lbool> model = glcsSolver->get_model();
      ++satCalls;
      ubCost = computeCostModel(model, UINT64_MAX);
      printBound(lbCost);
      maxsatFormula->bestModel = model;
      return 30;
    }
    // a time-out or an error ends the search (never retried without a bound)
    return stop_answer(r);
  }
}

uint64_t WBO::findNextWeight(uint64_t w) const {
  uint64_t r = 1;
  for (const Soft& s : maxsatFormula->softClauses)
    if (s.weight < w && s.weight >= r) r = s.weight;
  return r;
}

uint64_t WBO::findNextWeightDiversity(uint64_t w) const {
  const MaxSATFormula& f = *maxsatFormula;
  uint64_t t = satCalls <= 1 ? w : std::max<uint64_t>(1, findNextWeight(w));
  for (;;) {
    uint64_t c = 0;
    std::set<uint64_t> distinct;
    for (const Soft& s : f.softClauses)
      if (s.weight >= t) {
        ++c;
        distinct.insert(s.weight);
      }
    if ((!distinct.empty() && static_cast<float>(c) / static_cast<float>(distinct.size()) > 1.25f) ||
        c == f.softClauses.size() || t <= 1)
      return t;
    // also without a model the candidate moves on, so the rule always ends
    t = std::max<uint64_t>(1, findNextWeight(t));
  }
}

void WBO::updateCurrentWeight(int strategy) {
  MaxSATFormula& f = *maxsatFormula;
  uint64_t w = f.maxWeight;
  if (strategy == 1) w = findNextWeight(f.maxWeight);
  else if (strategy == 2) w = findNextWeightDiversity(f.maxWeight);
  else return;
  if (w != f.hardWeight) f.maxWeight = w;
}

uint8_t WBO::weightSearch() {
  const uint8_t u = unsatSearch();
  if (u == 20 || u == 101) return u;
  if (u != 10) return stop_answer(u);
  initAssumptions(assumptions);
  updateCurrentWeight(weightStrategy);
  if (!rebuildWeightSolver(weightStrategy)) return 101;
  MaxSATFormula& f = *maxsatFormula;
  zr::zr_vector<Lit> core;
  for (;;) {
    const uint8_t r = solve_for_core(core);
    if (r == 20) {
      ++unsatCalls;
      const uint64_t c = computeCostCore(core);
      lbCost += c;
      relaxCore(core, c, assumptions);
      if (!rebuildWeightSolver(weightStrategy)) return 101;
      continue;
    }
    if (r != 10) return stop_answer(r);
    const zr::zr_vector<lbool> model = glcsSolver->get_model();
    ++satCalls;
    if (nActiveSofts == f.softClauses.size()) {
      if (lbCost >= ubCost) return 30;
      ubCost = lbCost;
      f.bestModel = model;
      printBound(lbCost);
      return 30;
    }
    updateCurrentWeight(weightStrategy);
    const uint64_t w = computeCostModel(model, UINT64_MAX);
    if (w < ubCost) {
      ubCost = w;
      f.bestModel = model;
      printBound(ubCost);
    }
    if (lbCost == ubCost) return 30;
    if (!rebuildWeightSolver(weightStrategy)) return 101;
  }
}

// ------------------------------------------------------------------------------------------
// Symmetry breaking

void WBO::initSymmetry() {
  // 10 million soft clauses took 0.29 s, and a run whose limit fell here ended that late; past the
  // limit no core is relaxed, and symmetryLog adds the entries a record needs
  for (size_t i = 0; i < maxsatFormula->softClauses.size() && !load_out_of_time(i); ++i) {
    softCores.emplace_back();
    softCoreRelaxLits.emplace_back();
  }
}

void WBO::symmetryLog(uint64_t i) {
  if (symmetryClauses >= symmetryLimit) return;
  while (softCores.size() <= i) {
    softCores.emplace_back();
    softCoreRelaxLits.emplace_back();
  }
  softCores[i].push_back(unsatCalls);
  softCoreRelaxLits[i].push_back(maxsatFormula->softClauses[i].relaxationVars.back());
  if (softCores[i].size() > 1) indexSymmetry.push_back(static_cast<int32_t>(i));
}

void WBO::symmetryBreaking() {
  if (indexSymmetry.empty()) return;
  if (symmetryClauses >= symmetryLimit) {
    indexSymmetry.clear();
    return;
  }
  const size_t n = static_cast<size_t>(std::max(unsatCalls, 0)) + 1;
  std::vector<zr::zr_vector<Lit>> A(n), B(n);
  std::vector<int> L;
  bool stop = false;
  // Every entry re-examines all cores gathered so far: a pass can take far longer than the
  // run may, so it ends with the run's time (the clauses are only a help to the search).
  uint32_t examined = 0;
  for (int32_t s : indexSymmetry) {
    if (stop) break;
    const zr::zr_vector<int>& S = softCores[static_cast<size_t>(s)];
    const zr::zr_vector<Lit>& R = softCoreRelaxLits[static_cast<size_t>(s)];
    const size_t m = S.size();
    std::vector<int> remembered;
    for (size_t j = 0; j + 1 < m; ++j) {
      const int c = S[j];
      if (c < 0 || static_cast<size_t>(c) >= n) continue;
      remembered.push_back(c);
      if (A[static_cast<size_t>(c)].empty()) L.push_back(c);
      A[static_cast<size_t>(c)].push_back(R[j]);
    }
    for (int c : remembered) B[static_cast<size_t>(c)].push_back(R[m - 1]);
    for (int c : L) {
      if (stop) break;
      const auto& a = A[static_cast<size_t>(c)];
      const auto& b = B[static_cast<size_t>(c)];
      for (size_t k = 0; k < a.size() && !stop; ++k)
        for (size_t l = k + 1; l < b.size(); ++l) {
          if ((++examined & 1023u) == 0 && run_time_left() <= 0) {
            stop = true;
            break;
          }
          const int u = var(a[k]), v = var(b[l]);
          const std::pair<int32_t, int32_t> key{std::min(u, v), std::max(u, v)};
          if (symmetryPairs.count(key) != 0) continue;
          symmetryPairs.insert(key);
          maxsatFormula->addHardClause({neg(a[k]), neg(b[l])});
          if (++symmetryClauses >= symmetryLimit) {
            stop = true;
            break;
          }
        }
    }
  }
  indexSymmetry.clear();
}

}  // namespace omsat
