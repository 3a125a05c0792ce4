// The MaxSAT base's formula set-up: the standardized formula (every soft clause a unit), or
// the preprocessed one; model reconstruction, warm-start comparison and the BMO test.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "maxsat/MaxSAT.hpp"
#include "maxsat/msat_param.hpp"
#include "maxsat/preprocessor_interface.hpp"
#include "model/witness_data.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace omsat {
namespace {

// clauses a hard PB row's totalizer may take before a leaner encoding is used
constexpr uint64_t c_hard_pb_clause_limit = 200;

// Problem type from a formula's own soft weights: unweighted when every weight is 1. Merged unit
// soft clauses may weigh 2 where every input weight was 1, and a search that counts falsified
// soft clauses would then miss the optimum.
void set_own_problem_type(MaxSATFormula& f) {
  bool all_one = true;
  for (const Soft& s : f.softClauses) all_one &= s.weight == 1;
  f.problemType = all_one ? 0 : 1;
}

// The unit of an unweighted input's alike weights: the greatest common divisor `g` of its non-zero
// weights (folded with std::gcd from 0), 1 without any; every sum of them is a multiple of it.
uint64_t weight_unit(uint64_t g) { return g == 0 ? 1 : g; }

}  // namespace

bool MaxSAT::clausify_constraints(MaxSATFormula& f) {
  if (f.cardConstraints.empty() && f.pbConstraints.empty()) return true;
  Encoder enc(0, 1, 0, 1);
  // Hard rows are all encoded before the search: a totalizer of up to 3 million clauses per row
  // made 100 knapsack rows of 22 terms 178 million clauses (past 8 GB), so a row past a small
  // budget takes the adder.
  enc.pbClauseLimit = c_hard_pb_clause_limit;
  enc.init_formula(&f);
  // A row's prediction and encoding take up to 0.05 s (30 rows of 22 terms ran 0.6 s past a 1 s
  // limit): the run's clock is looked at before each row and inside the encodings; where it is
  // spent the set-up ends there, as its other passes do.
  enc.set_run_clock([this] { return run_time_left() <= 0; });
  auto spent = [this] {
    if (run_time_left() <= 0) setupOutOfTime = true;
    return setupOutOfTime;
  };
  bool ok = true;
  for (const auto& card : f.cardConstraints) {
    if (spent()) return true;
    if (!card) continue;
    const int64_t n = static_cast<int64_t>(card->lits.size());
    enc.reset_data();
    enc.init_formula(&f);
    if (card->rhs < 0) f.addHardClause({});
    else if (card->rhs >= n) continue;
    else if (card->rhs == 1) ok &= enc.encodeAMO(card->lits);
    else ok &= enc.encodeCardinality(card->lits, card->rhs);
  }
  std::vector<PB> rows;
  for (const auto& pb : f.pbConstraints) {
    if (!pb) continue;
    rows.push_back(*pb);
    if (!rows.back().sign) rows.back().changeSign();
  }
  // The two halves of an equation (the same terms, one half over the negated literals) that are
  // too large for a totalizer share one adder whose sum bits are fixed: two adders, each with its
  // own comparison, propagate far less.
  std::vector<bool> done(rows.size(), false);
  std::map<std::pair<size_t, uint64_t>, std::vector<size_t>> halves;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (spent()) return true;
    uint64_t total = 0;
    bool wraps = false;
    for (uint64_t w : rows[i].coeffs) {
      wraps |= total > UINT64_MAX - w;
      total += w;
    }
    if (wraps) continue;
    auto& same = halves[{rows[i].lits.size(), total}];
    for (size_t j : same) {
      const PB& a = rows[j];
      const PB& b = rows[i];
      if (done[j] || a.rhs < 0 || b.rhs < 0 || static_cast<uint64_t>(a.rhs) + static_cast<uint64_t>(b.rhs) != total)
        continue;
      bool mirrored = true;
      for (size_t k = 0; k < a.lits.size() && mirrored; ++k) mirrored = a.lits[k] == neg(b.lits[k]) && a.coeffs[k] == b.coeffs[k];
      if (!mirrored) continue;
      zr::zr_vector<Lit> pl = a.lits;
      zr::zr_vector<uint64_t> pc = a.coeffs;
      GTE probe;
      if (probe.predict(pl, pc, static_cast<uint64_t>(a.rhs)) <= c_hard_pb_clause_limit) continue;
      enc.reset_data();
      enc.init_formula(&f);
      ok &= enc.adder.encodeEqual(a.lits, a.coeffs, static_cast<uint64_t>(a.rhs));
      done[i] = done[j] = true;
      break;
    }
    if (!done[i]) same.push_back(i);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (spent()) return true;
    if (done[i]) continue;
    const PB& c = rows[i];
    uint64_t total = 0;
    for (uint64_t w : c.coeffs) total += w;
    enc.reset_data();
    enc.init_formula(&f);
    // each row chooses its own encoding: one row that needed the adder says nothing of the next
    enc.pbEncoding = 1;
    if (c.rhs < 0) f.addHardClause({});
    else if (total <= static_cast<uint64_t>(c.rhs)) continue;
    else ok &= enc.encodePB(c.lits, c.coeffs, static_cast<uint64_t>(c.rhs));
  }
  // an encoding the clock stopped is no failure of the input
  if (spent()) return true;
  f.cardConstraints.clear();
  f.pbConstraints.clear();
  return ok;
}

bool MaxSAT::setup_formula() {
  if (!maxsatFormula) return false;
  setupOutOfTime = false;
  if (preprocessUse) {
    preprocessLogLevel = 0;
    preprocessActive = true;
    bveGateExtraction = false;
    labelMatching = true;
    skipTechnique = 20;
  }
  if (globalTimer) globalTimer->start();
  const MaxSATFormula::copy_stop stop = [this](size_t i) { return setup_out_of_time(i); };
  inputSoftFormula = maxsatFormula->copySoftsFromFormula(stop);
  if (setupOutOfTime) return true;
  // the witness is compared with the warm values as given, in the input's numbering
  if (inputSoftFormula) inputSoftFormula->prefatoryValues = maxsatFormula->prefatoryValues;
  inputVarCount = maxsatFormula->nVars;
  // Constraints of an OPB input become hard clauses first, so that every algorithm and the
  // preprocessor see only clauses.
  if (!maxsatFormula->cardConstraints.empty() || !maxsatFormula->pbConstraints.empty()) {
    auto copy = MaxSATFormula::create_new_formula(formula_plain);
    maxsatFormula->copyMaxSATFormula(copy);
    copy->fileName = maxsatFormula->fileName;
    copy->problemFormat = maxsatFormula->problemFormat;
    copy->objectiveFunction = maxsatFormula->objectiveFunction;
    if (!clausify_constraints(*copy)) {
      ZR_LOG(error, msat, "Unable to encode the constraints of the formula as clauses.");
      return false;
    }
    maxsatFormula = copy;
    if (setupOutOfTime) return true;
  }
  std::shared_ptr<MaxSATFormula> f = preprocessActive ? preprocessed_formula() : standardized_formula();
  // cut short by the run's limit, the formula stays as loaded and no search follows
  if (setupOutOfTime) {
    unfinishedFormula = f;
    return true;
  }
  if (!f) return false;
  set_own_problem_type(*f);
  f->problemFormat = maxsatFormula->problemFormat;
  // an OPB objective stays known, so an OPB input with one is never taken for a decision problem
  f->objectiveFunction = maxsatFormula->objectiveFunction;
  objectiveFormula = f->copySoftsFromFormula(stop);
  if (setupOutOfTime) {
    unfinishedFormula = f;
    return true;
  }
  maxsatFormula = f;
  return true;
}

void MaxSAT::merge_unit_softs(MaxSATFormula& f, const zr::zr_vector<Soft>& softs, uint64_t unit) {
  // (DIMACS literal, weight) of each unit soft clause, then each literal once with its summed
  // weight, in literal order. A tree of 2 million units took 1.3 s to walk with no look at the
  // clock and its nodes' release 0.3 s more: one array is sorted, summed and walked in steps.
  std::vector<std::pair<int, uint64_t>> units;
  units.reserve(softs.size());
  // weight w as w / unit clauses of weight 1 for a search of unit weights
  auto add_soft = [&](uint64_t w, Lit l) {
    if (unit == 0) {
      f.addSoftClause(w, {l});
      return;
    }
    for (uint64_t i = 0; i < w / unit; ++i) f.addSoftClause(1, {l});
  };
  for (size_t i = 0; i < softs.size(); ++i) {
    if (setup_out_of_time(i)) return;
    const Soft& s = softs[i];
    // a soft clause of weight 0 costs nothing; kept, it would make the formula weighted
    if (s.weight == 0) continue;
    if (s.clause.size() == 1) {
      units.emplace_back(to_dimacs(s.clause[0]), s.weight);
      continue;
    }
    const Lit r = f.newLiteral(false);
    zr::zr_vector<Lit> hard = s.clause;
    hard.push_back(r);
    f.addHardClause(hard);
    add_soft(s.weight, neg(r));
  }
  auto add_unit = [&](uint64_t w, int k) { add_soft(w, from_dimacs(k)); };
  const auto spent = [this] {
    if (run_time_left() <= 0) setupOutOfTime = true;
    return setupOutOfTime;
  };
  const auto by_literal = [](const std::pair<int, uint64_t>& a, const std::pair<int, uint64_t>& b) {
    return a.first < b.first;
  };
  const size_t n = units.size(), block = size_t(1) << 16;
  for (size_t b = 0; b < n; b += block) {
    if (spent()) return;
    std::sort(units.begin() + b, units.begin() + std::min(n, b + block), by_literal);
  }
  for (size_t width = block; width < n; width *= 2)
    for (size_t b = 0; b + width < n; b += 2 * width) {
      if (spent()) return;
      std::inplace_merge(units.begin() + b, units.begin() + b + width, units.begin() + std::min(n, b + 2 * width),
                         by_literal);
    }
  size_t m = 0;
  for (size_t i = 0; i < n; ++i) {
    if (setup_out_of_time(i)) return;
    if (m > 0 && units[m - 1].first == units[i].first) units[m - 1].second += units[i].second;
    else units[m++] = units[i];
  }
  units.resize(m);
  std::vector<char> done(m, 0);
  for (size_t i = 0; i < m; ++i) {
    if (setup_out_of_time(i)) return;
    if (done[i]) continue;
    const auto [k, w] = units[i];
    const auto other = std::lower_bound(units.begin(), units.end(), std::make_pair(-k, uint64_t(0)), by_literal);
    if (other != units.end() && other->first == -k) {
      done[static_cast<size_t>(other - units.begin())] = 1;
      const uint64_t w2 = other->second;
      if (w < w2) add_unit(w2 - w, -k);
      else if (w > w2) add_unit(w - w2, k);
      // every model pays the smaller weight
      lbCost += std::min(w, w2);
      fixedCost += std::min(w, w2);
    } else {
      add_unit(w, k);
    }
  }
}

std::shared_ptr<MaxSATFormula> MaxSAT::standardized_formula() {
  ZR_LOG(notice, msat, "Preprocessor disabled.");
  const MaxSATFormula& old = *maxsatFormula;
  auto f = MaxSATFormula::create_new_formula(formula_plain);
  f->nInitialVars = old.nVars;
  f->raiseVars(old.nVars);
  // The copies go over every clause, as the loading did: past the run's limit the set-up stops
  // there and hands back the half-made formula. Each soft clause of more than one literal gets a
  // hard clause, and they all have room at once: doubling 3 million clauses took 0.04 s between two
  // looks at the clock. The soft clauses are read where they are, not copied first.
  size_t relaxed = 0;
  for (const Soft& s : old.softClauses) relaxed += s.weight != 0 && s.clause.size() != 1 ? 1 : 0;
  f->hardClauses.reserve(old.hardClauses.size() + relaxed);
  f->softClauses.reserve(old.softClauses.size());
  for (size_t i = 0; i < old.hardClauses.size(); ++i) {
    if (setup_out_of_time(i)) return f;
    f->addHardClause(old.hardClauses[i].clause);
  }
  // An unweighted input holds at most one unit per soft clause: w / unit copies are no more than
  // it wrote. Its weights are all alike but need not be 1 (0.5 each is solved as 5 each): counted
  // in that unit, a search of unit weights takes them as they are, and w copies of 5 were five
  // times the clauses (1.0000001 each, solved as 10^7 each, took 10 GB and the whole limit).
  uint64_t unit = 0;
  if (unitWeightsOnly && old.problemType == 0) {
    uint64_t g = 0;
    for (const Soft& s : old.softClauses) g = std::gcd(g, s.weight);
    unit = weight_unit(g);
    costUnit = unit;
  }
  merge_unit_softs(*f, old.softClauses, unit);
  if (setupOutOfTime) return f;
  f->updateSumWeights(old.sumWeights);
  if (old.maxWeight != UINT64_MAX) f->maxWeight = old.maxWeight;
  f->hardWeight = old.hardWeight;
  f->prefatoryValues = old.prefatoryValues;
  return f;
}

bool MaxSAT::setup_out_of_time(size_t i) {
  if ((i & 4095u) == 4095u && run_time_left() <= 0) setupOutOfTime = true;
  return setupOutOfTime;
}

std::shared_ptr<MaxSATFormula> MaxSAT::preprocessed_formula() {
  const double loadStart = run_time_left();
  const MaxSATFormula& old = *maxsatFormula;
  const uint64_t top = old.sumWeights + 1;
  // Past the run's limit the clauses handed to and from the preprocessor wait for the run's answer
  // to be freed (2.3 million of them took 0.05-0.1 s past the limit).
  auto held = std::make_shared<std::pair<zr::zr_vector<zr::zr_vector<int>>, zr::zr_vector<uint64_t>>>();
  auto& [clauses, weights] = *held;
  struct keep_past_limit {
    MaxSAT& alg;
    std::shared_ptr<void> held;
    ~keep_past_limit() {
      if (alg.run_time_left() <= 0) alg.retiredParts.push_back(std::move(held));
    }
  } keep{*this, held};
  zr::zr_vector<int> ints;
  // Loading the preprocessor, its passes over the whole formula (labels, duplicates) and the way
  // back into the search's formula each take a few tenths of a second on a million clauses, and no
  // time share cuts them: each looks at the run's clock every 4,096 clauses and, once the run's
  // limit is spent, the set-up stops there (the run ends 102 without a model).
  for (size_t i = 0; i < old.hardClauses.size(); ++i) {
    if (setup_out_of_time(i)) return nullptr;
    solClause2ppClause(old.hardClauses[i].clause, ints);
    clauses.push_back(ints);
    weights.push_back(top);
  }
  for (size_t i = 0; i < old.softClauses.size(); ++i) {
    if (setup_out_of_time(i)) return nullptr;
    const Soft& s = old.softClauses[i];
    if (s.weight == 0) continue;
    solClause2ppClause(s.clause, ints);
    clauses.push_back(ints);
    weights.push_back(s.weight);
  }
  preprocessor = std::make_shared<mxpr::PreprocessorInterface>();
  if (const double runLeft = std::max(0.0, run_time_left()); runLeft < 1e9)
    preprocessor->set_run_end(zr::get_system_time() + static_cast<uint64_t>(runLeft * 1e6));
  preprocessor->init1(clauses, weights, top, false);
  if (preprocessor->runEndPassed()) {
    setupOutOfTime = true;
    return nullptr;
  }
  // The build time is a budget inside what is left of the run's limit once loaded, never beyond
  // it, and it leaves room for the way back: taking the instance out, building the formula and
  // setting up the search's unit go over the same clauses as loading and take about twice as long
  // (a third of a second for 600,000 clauses).
  const double left = run_time_left();
  preprocessTimeLimit =
      std::min(get_double(opt::preprocess_build_time), std::max(0.0, left - 2 * (loadStart - left)));
  preprocessor->set_time_limit(preprocessTimeLimit);
  preprocessor->setBVEGateExtraction(bveGateExtraction);
  preprocessor->setLabelMatching(labelMatching);
  preprocessor->setSkipTechnique(skipTechnique);
  if (!preprocessor->preprocess(preprocessTechniques, preprocessLogLevel, preprocessTimeLimit)) {
    if (preprocessor->runEndPassed()) {
      setupOutOfTime = true;
      return nullptr;
    }
    ZR_LOG(error, msat, "Preprocessing failed!   Techs: %s,   preprocess build time = %.3f (sec)",
           preprocessTechniques, preprocessTimeLimit);
    return nullptr;
  }
  const zr::zr_vector<uint64_t> removed = preprocessor->getRemovedWeight();
  const uint64_t m = removed.empty() ? 0 : removed[0];
  clauses.clear();
  weights.clear();
  zr::zr_vector<int> labels;
  preprocessor->getInstance(clauses, weights, labels, false, false);
  if (preprocessor->runEndPassed()) {
    setupOutOfTime = true;
    return nullptr;
  }
  removedWeight += m;
  lbCost += removedWeight;
  // The preprocessor's model is in the numbering of the instance just handed out.
  uint64_t ub = 9223372036854775807ull;
  zr::zr_vector<bool> ub_bools;
  const bool has_ub = preprocessor->get_upper_bound(ub, ub_bools);
  zr::zr_vector<lbool> ub_model;
  glcs::solver_wrapper::bools_to_lbools(ub_bools, ub_model);
  const uint64_t top2 = preprocessor->getTopWeight();
  auto f = MaxSATFormula::create_new_formula(formula_plain);
  f->hardWeight = top2;
  f->bestModel = ub_model;
  // The warm values name input variables; the instance numbers its variables anew, and a variable
  // the techniques fixed or eliminated is not in it (a unit's solver has no such variable). A value
  // beyond the input's variables goes on as given, so that the unit names it as it does without
  // preprocessing.
  for (int v : old.prefatoryValues) {
    if (v != 0 && static_cast<uint64_t>(std::abs(static_cast<int64_t>(v))) > old.nVars) {
      f->prefatoryValues.push_back(v);
      continue;
    }
    if (const int s = preprocessor->solverLiteral(v); s != 0) f->prefatoryValues.push_back(s);
  }
  uint64_t max_var = 0;
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (setup_out_of_time(i)) return nullptr;
    for (int l : clauses[i]) max_var = std::max<uint64_t>(max_var, static_cast<uint64_t>(std::abs(l)));
  }
  f->nInitialVars = max_var;
  f->raiseVars(max_var);
  uint64_t sum = 0, max_w = 0;
  std::set<int> hardUnitVars;
  uint64_t soft_gcd = 0;
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (weights[i] < top2) {
      sum += weights[i];
      max_w = std::max(max_w, weights[i]);
      soft_gcd = std::gcd(soft_gcd, weights[i]);
    } else if (clauses[i].size() == 1) {
      hardUnitVars.insert(std::abs(clauses[i][0]));
    }
  }
  // The preprocessor sums soft clauses written more than once; a search of unit weights takes
  // an unweighted input's summed clause of weight w back as w / unit clauses of weight 1, the
  // unit being what its alike weights have in common.
  const bool split = unitWeightsOnly && old.problemType == 0;
  const uint64_t unit = split ? weight_unit(soft_gcd) : 1;
  if (split) {
    max_w = std::min<uint64_t>(max_w, 1);
    costUnit = unit;
  }
  f->updateSumWeights(sum);
  if (max_w != top2) f->maxWeight = max_w;
  // The one soft clause that carries the removed weight on a variable a hard unit fixes is
  // already counted in removedWeight.
  bool leftOut = false;
  zr::zr_vector<Lit> lits;
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (setup_out_of_time(i)) return nullptr;
    ppClause2SolClause(lits, clauses[i]);
    if (weights[i] >= top2) {
      f->addHardClause(lits);
    } else if (!leftOut && weights[i] == removedWeight && !clauses[i].empty() &&
               hardUnitVars.count(std::abs(clauses[i][0])) != 0) {
      leftOut = true;
    } else if (split) {
      for (uint64_t k = 0; k < weights[i] / unit; ++k) f->addSoftClause(1, lits);
    } else {
      f->addSoftClause(weights[i], lits);
    }
  }
  // The preprocessor's own bound is not in the costs searched here and can lie below the
  // optimum: the bound is its model's cost, with what was taken off before. Its model can be one
  // of an earlier form of the instance, which later techniques changed: one that breaks a hard
  // clause handed out bounds nothing (a bound of 6 below the optimum 7 cut CBLIN's linear search
  // to no model, an error that answered 10).
  bool ub_holds = has_ub;
  for (size_t i = 0; ub_holds && i < f->hardClauses.size(); ++i) {
    if (setup_out_of_time(i)) return nullptr;
    ub_holds = std::any_of(f->hardClauses[i].clause.begin(), f->hardClauses[i].clause.end(),
                           [&](Lit l) { return lit_true(l, ub_model); });
  }
  if (has_ub && !ub_holds) {
    ub = 9223372036854775807ull;
    f->bestModel.clear();
  }
  preprocessUB = ub;
  if (ub_holds) {
    preprocessUB = fixedCost + removedWeight;
    for (const Soft& s : f->softClauses) {
      bool sat = false;
      for (Lit l : s.clause) sat |= lit_true(l, ub_model);
      if (!sat) preprocessUB += s.weight * costUnit;
    }
  }
  ZR_LOG(info, msat, "Preprocessing result: {UB = %s, LB = %s, lbCost = %s}", zr::sat::weight_to_str(preprocessUB),
         zr::sat::weight_to_str(m), zr::sat::weight_to_str(lbCost));
  if (ub == 9223372036854775807ull)
    ZR_LOG(info, msat, "Unable to calculate UpperBound (UB) in preprocessing. (UB = %s).", zr::sat::weight_to_str(ub));
  ZR_LOG(info, msat, "Preprocessing: clauses size = %zd,   top = %s", static_cast<int64_t>(clauses.size()),
         zr::sat::weight_to_str(top2));
  return f;
}

void MaxSAT::set_preprocessing_parameters(bool gate, bool label, int skip) {
  preprocessActive = true;
  preprocessLogLevel = 0;
  bveGateExtraction = gate;
  labelMatching = label;
  skipTechnique = skip;
}

void MaxSAT::solClause2ppClause(const zr::zr_vector<Lit>& clause, zr::zr_vector<int>& ints) const {
  ints.clear();
  for (Lit l : clause) ints.push_back(to_dimacs(l));
}

void MaxSAT::ppClause2SolClause(zr::zr_vector<Lit>& lits, const zr::zr_vector<int>& ints) const {
  lits.clear();
  for (int d : ints) lits.push_back(from_dimacs(d));
}

void MaxSAT::reconstruct_model_prepro(const zr::zr_vector<lbool>& model, zr::zr_vector<lbool>& out, bool clear) {
  zr::zr_vector<int> values;
  values.reserve(model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    const int v = static_cast<int>(i) + 1;
    const Lit x = mkLit(static_cast<int>(i));
    if (literalTrueInModel(neg(x), model)) values.push_back(-v);
    else if (literalTrueInModel(x, model)) values.push_back(v);
    else values.push_back(v);  // undefined: both checks have said so
  }
  if (preprocessor) preprocessor->reconstruct(values, true, values);
  if (clear) out.clear();
  for (int a : values) out.push_back(a > 0 ? l_True : l_False);
}

void MaxSAT::reconstruct_original_model() {
  if (!preprocessActive || !maxsatFormula) return;
  MaxSATFormula& f = *maxsatFormula;
  if (!f.hardClauses.empty() && f.bestModel.empty()) {
    ZR_LOG(error, msat, "Unable to reconstruct original model: hard clauses = %zd, model size = %zd",
           static_cast<int64_t>(f.hardClauses.size()), static_cast<int64_t>(f.bestModel.size()));
    return;
  }
  zr::zr_vector<lbool> orig;
  reconstruct_model_prepro(f.bestModel, orig, false);
  const uint64_t cost = computeCostOriginalClauses(orig);
  const uint64_t old = inputCost(ubCost);
  if (cost < old)
    ZR_LOG(info, msat, "New UB (%s) improved after reconstruction (old UB = %s)", zr::sat::weight_to_str(cost),
           zr::sat::weight_to_str(old));
  else if (cost > old)
    ZR_LOG(warning, msat, "Warning: new UB (%s) worsened after final reconstruct (old UB = %s)",
           zr::sat::weight_to_str(cost), zr::sat::weight_to_str(old));
  ubCost = cost;
  f.bestModel = orig;
  reconstructed = true;
  workingCosts = false;
}

double MaxSAT::compare_prefatory_and_witness() {
  const std::shared_ptr<MaxSATFormula>& given = inputSoftFormula ? inputSoftFormula : maxsatFormula;
  if (!prefatoryUse || !given || given->prefatoryValues.empty() || !witness) return 0;
  const zr::zr_vector<int>& values = witness->get_witness();
  const zr::zr_vector<int>& pref = given->prefatoryValues;
  int same = 0, opposite = 0, invalid = 0;
  for (int e : pref) {
    const int64_t n = e < 0 ? -static_cast<int64_t>(e) : e;
    if (n == 0 || n > static_cast<int64_t>(values.size())) {
      ZR_LOG(error, msat, "Prefatory value (%d) more witness count (%zd)", e, static_cast<int64_t>(values.size()));
      continue;
    }
    const int v = values[static_cast<size_t>(n - 1)];
    if (v == e) ++same;
    else if ((v < 0 ? -static_cast<int64_t>(v) : v) == n) ++opposite;
    else ++invalid;
  }
  if (same + opposite != static_cast<int>(pref.size()) || invalid != 0)
    ZR_LOG(warning, msat, "Witness indexes are wrong (invalid count = %d)! (witness size = %zd)", invalid,
           static_cast<int64_t>(values.size()));
  const double result = static_cast<double>(same) * 100.0 / static_cast<double>(pref.size());
  ZR_LOG(notice, msat, "Equivalence percentage between prefatory and witness values = %.2f %% _ (%d / %zd)", result,
         same, static_cast<int64_t>(pref.size()));
  return result;
}

bool MaxSAT::isBMO(bool keep) {
  std::map<uint64_t, uint64_t> occurrences;
  if (maxsatFormula)
    for (const Soft& s : maxsatFormula->softClauses) ++occurrences[s.weight];
  for (const auto& [w, n] : occurrences) bmoWeights.push_back(w);
  std::sort(bmoWeights.begin(), bmoWeights.end(), std::greater<uint64_t>());
  bool result = true;
  if (!bmoWeights.empty()) {
    uint64_t total = 0;
    for (uint64_t w : bmoWeights) total += w * occurrences[w];
    for (uint64_t w : bmoWeights) {
      total -= w * occurrences[w];
      if (w < total) {
        result = false;
        break;
      }
    }
  }
  if (!keep) bmoWeights.clear();
  return result;
}

}  // namespace omsat
