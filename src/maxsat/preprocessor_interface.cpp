// mxpr::PreprocessorInterface: numberings, the run hand-over, incremental edits and output.
#include "maxsat/preprocessor_interface.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "core/log.hpp"

namespace mxpr {

namespace {
// Translates between three numberings: the engine's literal codes, signed internal numbers counted
// from 1, and the solver numbers that callers see. The two maps internalToSolver and
// solverToInternal are inverse to each other, and 0 in either marks a number without a partner. An
// init call loads the formula, preprocess reduces it, and getInstance exports it while handing out
// solver numbers. Solver models then come back through localModel and the trace, so they must use
// the numbers from that export. The editing methods refuse to work unless incremental mode was
// chosen at load.
int code_to_internal(int c) { return (c & 1) ? -((c >> 1) + 1) : (c >> 1) + 1; }
// Inverse of code_to_internal: 3 gives 4 and -3 gives 5. The argument must not be 0, which has no
// code.
int internal_to_code(int x) { return x > 0 ? 2 * (x - 1) : 2 * (-x) - 1; }
}  // namespace

void PreprocessorInterface::afterLoad(const zr::zr_vector<zr::zr_vector<int>>& clauses, uint64_t top,
                                      bool incremental) {
  topWeight = top;
  incrementalMode = incremental;
  int m = 0;
  if (!preprocessor.loadFailed && !preprocessor.instance.runEnd.passed)
    for (const auto& c : clauses)
      for (int l : c) m = std::max(m, std::abs(l));
  // inputVars stays at the loaded size and sets the length of reconstructed models, while maxVar
  // can grow as variables appear. A failed load leaves both at 0.
  maxVar = inputVars = m;
  preprocessDone = BVEGateExtraction = labelMatching = false;
  BVElocalGrowLimit = BVEglobalGrowLimit = 0;
  if (incrementalMode) {
    // Incremental callers keep their own numbers, so each variable in use maps to itself. Clause
    // {1, -4} gives 1 0 0 4, where the zeros mark numbers that addVar can still claim.
    internalToSolver.resize(maxVar, 0);
    solverToInternal.resize(maxVar, 0);
    if (!preprocessor.loadFailed)
      for (const auto& c : clauses)
        for (int l : c) {
          const int v = std::abs(l);
          internalToSolver[v - 1] = v;
          solverToInternal[v - 1] = v;
        }
  }
}

void PreprocessorInterface::init1(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                                  const zr::zr_vector<uint64_t>& weights, uint64_t top, bool incremental) {
  preprocessor.init1(clauses, weights, top);
  // Must follow the engine's init, because afterLoad reads its failure flag and instance state.
  afterLoad(clauses, top, incremental);
}

void PreprocessorInterface::init2(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                                  const zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, uint64_t top,
                                  bool incremental) {
  preprocessor.init2(clauses, weights, top);
  afterLoad(clauses, top, incremental);
}

void PreprocessorInterface::init3(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                                  const zr::zr_vector<zr::zr_vector<uint64_t>>& weights, uint64_t top,
                                  bool incremental) {
  preprocessor.init3(clauses, weights, top);
  afterLoad(clauses, top, incremental);
}

void PreprocessorInterface::setOptionVariables(std::map<std::string, int>& intOptions,
                                               std::map<std::string, bool>& boolOptions,
                                               std::map<std::string, double>& doubleOptions,
                                               std::map<std::string, uint64_t>& uint64Options) {
  // Entries still in the maps after parsing are logged as invalid below. The accepted values reach
  // the engine at the next preprocess call, which copies opt.
  opt.parseValues(intOptions, boolOptions, doubleOptions, uint64Options);
  // the records carry the fixed lines log readers search for
  for (const auto& [k, v] : intOptions) ZR_LOG_AT(error, mxpr, 520, "invalid option [%s] = <%d>", k, v);
  for (const auto& [k, v] : boolOptions) ZR_LOG_AT(error, mxpr, 525, "invalid option [%s] = <%s>", k, v ? "true" : "false");
  for (const auto& [k, v] : doubleOptions) ZR_LOG_AT(error, mxpr, 530, "invalid option [%s] = <%f>", k, v);
  for (const auto& [k, v] : uint64Options)
    ZR_LOG_AT(error, mxpr, 535, "invalid option [%s] = <%zd>", k, static_cast<ssize_t>(v));
}

bool PreprocessorInterface::preprocess(const std::string& techniques, int logLevel, double timeLimit) {
  preprocessor.logLevel = logLevel;
  preprocessor.opt = opt;
  preprocessor.satTimeLimit = satTimeLimit;
  preprocessor.BVElocalGrowLimit = BVElocalGrowLimit;
  preprocessor.BVEglobalGrowLimit = BVEglobalGrowLimit;
  const bool ok =
      preprocessor.preprocess(techniques, timeLimit, false, BVEGateExtraction, !preprocessDone, labelMatching);
  // The engine is passed the negation of this flag, so it gets true until a run succeeds, and
  // again after a failed one.
  preprocessDone = ok;
  // The engine may hold more variables than were loaded. maxVar is the bound for trace replay, so
  // it has to cover them.
  if (ok) maxVar = std::max(maxVar, preprocessor.instance.varCount);
  return ok;
}

// Hands out solver numbers in order of first appearance, which keeps them dense. With empty maps,
// -7 returns -1 and records 7 in slot 0; then 3 returns 2, and a later 7 returns 1. The argument
// must not be 0.
int PreprocessorInterface::litToSolver(int x) {
  const int v = std::abs(x);
  if (internalToSolver.size() < static_cast<size_t>(v)) internalToSolver.resize(v, 0);
  int s = internalToSolver[v - 1];
  if (s == 0) {
    s = static_cast<int>(solverToInternal.size()) + 1;
    internalToSolver[v - 1] = s;
    solverToInternal.push_back(v);
  }
  return x > 0 ? s : -s;
}

// Lookup that assigns nothing: a variable without a solver number gives 0, whichever sign was
// asked for.
int PreprocessorInterface::solverLiteral(int x) const {
  const int v = std::abs(x);
  if (v == 0 || static_cast<size_t>(v) > internalToSolver.size()) return 0;
  const int s = internalToSolver[static_cast<size_t>(v - 1)];
  return x > 0 ? s : -s;
}

void PreprocessorInterface::getInstanceClausesAndLabels(zr::zr_vector<zr::zr_vector<int>>& clauses,
                                                        zr::zr_vector<int>& labels) {
  clauses = preprocessedInstance.clauses;
  // Labels are numbered before the clauses, so on a first export from empty maps they take the
  // lowest solver numbers. They are appended, so the caller's list should start empty.
  for (const auto& lw : preprocessedInstance.labels) labels.push_back(litToSolver(code_to_internal(lw.first)));
  for (size_t i = 0; i < clauses.size(); ++i) {
    if (preprocessor.instance.runEnd.reached(i)) return;
    for (int& code : clauses[i]) {
      const int x = code_to_internal(code);
      maxVar = std::max(maxVar, std::abs(x));
      code = litToSolver(x);
    }
  }
}

void PreprocessorInterface::getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<uint64_t>& weights,
                                        zr::zr_vector<int>& labels, bool addRemovedWeight, bool sortLabels) {
  preprocessor.getPreprocessedInstance(preprocessedInstance, addRemovedWeight, sortLabels);
  getInstanceClausesAndLabels(clauses, labels);
  const auto& w = preprocessedInstance.weights;
  weights.resize(w.size());
  // Hard clauses carry an engine marker here, and callers expect the top weight they supplied
  // instead.
  for (size_t i = 0; i < w.size(); ++i) weights[i] = w[i] == c_hard_weight ? topWeight : w[i];
}

void PreprocessorInterface::getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses,
                                        zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights,
                                        zr::zr_vector<int>& labels, bool addRemovedWeight, bool sortLabels) {
  preprocessor.getPreprocessedInstance(preprocessedInstance, addRemovedWeight, sortLabels);
  getInstanceClausesAndLabels(clauses, labels);
  const auto& wa = preprocessedInstance.weightArrays;
  weights.resize(wa.size());
  auto fix = [this](uint64_t x) { return x == c_hard_weight ? topWeight : x; };
  for (size_t i = 0; i < wa.size(); ++i) {
    // An empty array means a hard clause, so both weights become topWeight. A lone weight 5
    // becomes {5, 0}.
    if (wa[i].empty())
      weights[i] = {topWeight, topWeight};
    else
      weights[i] = {fix(wa[i][0]), wa[i].size() > 1 ? fix(wa[i][1]) : 0};
  }
}

void PreprocessorInterface::getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses,
                                        zr::zr_vector<zr::zr_vector<uint64_t>>& weights, zr::zr_vector<int>& labels,
                                        bool addRemovedWeight, bool sortLabels) {
  preprocessor.getPreprocessedInstance(preprocessedInstance, addRemovedWeight, sortLabels);
  getInstanceClausesAndLabels(clauses, labels);
  // With fewer than two objectives the weights sit in the flat list. A hard clause then keeps an
  // empty array, which printInstance reads as hard. Weights are appended, so the caller's arrays
  // should start empty.
  if (preprocessor.instance.objectiveCount < 2) {
    const auto& w = preprocessedInstance.weights;
    weights.resize(w.size());
    for (size_t i = 0; i < w.size(); ++i)
      if (w[i] != c_hard_weight) weights[i].push_back(w[i]);
  } else {
    weights = preprocessedInstance.weightArrays;
    for (auto& a : weights)
      for (uint64_t& x : a)
        if (x == c_hard_weight) x = topWeight;
  }
}

void PreprocessorInterface::getInstance1(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<uint64_t>& weights,
                                         bool addRemovedWeight, bool sortLabels) {
  // Unlike the getInstance overloads, this hands over raw literal codes and unconverted hard
  // weights, and assigns no solver numbers. The swaps move the caller's old contents into
  // preprocessedInstance.
  preprocessor.getPreprocessedInstance(preprocessedInstance, addRemovedWeight, sortLabels);
  clauses.swap(preprocessedInstance.clauses);
  weights.swap(preprocessedInstance.weights);
}

bool PreprocessorInterface::resetRemovedWeight() {
  if (incrementalMode) preprocessor.trace.removedWeight.clear();
  return incrementalMode;
}

bool PreprocessorInterface::get_upper_bound(uint64_t& bound, zr::zr_vector<bool>& model) const {
  // A best cost equal to the hard weight means no model has been found yet.
  if (preprocessor.bestCost == c_hard_weight || preprocessor.bestModel.empty()) return false;
  bound = preprocessor.bestCost;
  const auto& best = preprocessor.bestModel;
  // The result is indexed by solver number and the stored model by internal variable. With
  // solverToInternal 7 3, model[0] comes from best[6] and model[1] from best[2]; numbers without a
  // partner stay false.
  model.assign(solverToInternal.size(), false);
  for (size_t s = 0; s < solverToInternal.size(); ++s) {
    const int x = solverToInternal[s];
    if (x > 0 && static_cast<size_t>(x) <= best.size()) model[s] = best[x - 1];
  }
  return true;
}

// Drops zeros, and with convert also maps solver numbers to internal ones, leaving out those
// without a partner. With solverToInternal 7 3, the model -1 2 5 becomes -7 3.
void PreprocessorInterface::localModel(const zr::zr_vector<int>& model, bool convert, zr::zr_vector<int>& out) const {
  out.clear();
  out.reserve(model.size());
  for (int l : model) {
    if (l == 0) continue;
    if (!convert) {
      out.push_back(l);
      continue;
    }
    const int a = std::abs(l);
    if (static_cast<size_t>(a) > solverToInternal.size()) continue;
    const int x = solverToInternal[a - 1];
    if (x == 0) continue;
    out.push_back(l > 0 ? x : -x);
  }
}

bool PreprocessorInterface::reconstruct(const zr::zr_vector<int>& model, bool convert, zr::zr_vector<int>& out) const {
  zr::zr_vector<int> local;
  localModel(model, convert, local);
  uint64_t w = 0;
  // Replay needs every variable up to maxVar, but the result stops at inputVars, so variables
  // added after loading don't appear in it.
  return preprocessor.trace.getSolution(local, 0, maxVar, inputVars, w, out);
}

int PreprocessorInterface::addVar(int s) {
  if (!incrementalMode || s < 0) return 0;
  const int n = static_cast<int>(solverToInternal.size());
  if (s == 0) s = n + 1;
  // Asking for a number past the end leaves the skipped ones free: with three entries, s = 5
  // appends slots 4 and 5, and 4 stays 0. A number already in use is refused before the engine
  // creates a variable.
  if (s > n) solverToInternal.resize(s, 0);
  if (solverToInternal[s - 1] != 0) return 0;
  const int v = preprocessor.instance.addVar();
  // The engine counts variables from 0, while the maps store them from 1 so that 0 can mean free.
  solverToInternal[s - 1] = v + 1;
  internalToSolver.resize(v + 1, 0);
  internalToSolver[v] = s;
  return s;
}

int PreprocessorInterface::addLabel(int s, uint64_t weight) {
  if (!incrementalMode) return 0;
  s = addVar(s);
  if (s == 0) return 0;
  const int x = solverToInternal[s - 1];
  // The code 2 * x - 1 is the negated literal, so the unit clause charges the weight when the
  // variable is true. For x = 4 it is code 7. A weight of topWeight or more makes the clause hard.
  preprocessor.instance.addClause({2 * x - 1},
                                  weight < topWeight ? zr::zr_vector<uint64_t>{weight} : zr::zr_vector<uint64_t>{c_hard_weight});
  preprocessor.instance.mkLabel(x - 1, 0, 2);
  return s;
}

bool PreprocessorInterface::addClause(zr::zr_vector<int> clause) {
  if (!incrementalMode) return false;
  // Zeros are rejected before the next loop, which can create variables, so a refused clause
  // leaves the maps unchanged.
  for (int l : clause)
    if (l == 0) return false;  // no literal 0 in a clause
  for (int& l : clause) {
    const int a = std::abs(l);
    if (static_cast<size_t>(a) > solverToInternal.size() || solverToInternal[a - 1] == 0) addVar(a);
    const int x = solverToInternal[a - 1];
    l = internal_to_code(l > 0 ? x : -x);
  }
  // Sorting puts equal codes and the two literals of a variable side by side. The clause 3 -3 1
  // becomes 0 4 5, and 5 == (4 ^ 1) shows that it always holds, so it is accepted without being
  // added. Variables created for it remain.
  std::sort(clause.begin(), clause.end());
  clause.erase(std::unique(clause.begin(), clause.end()), clause.end());
  for (size_t k = 1; k < clause.size(); ++k)
    if (clause[k] == (clause[k - 1] ^ 1)) return true;
  preprocessor.instance.addClause(clause, {});
  return true;
}

bool PreprocessorInterface::alterWeight(int label, uint64_t weight) {
  if (!incrementalMode || label < 1 || static_cast<size_t>(label) > solverToInternal.size()) return false;
  const int x = solverToInternal[label - 1];
  if (x == 0) return false;
  const int v = x - 1;
  uint32_t& m = preprocessor.instance.labelMask[v];
  const bool lo = m & 1u, hi = (m >> 16) & 1u;
  // Exactly one of the two mask bits must be set. For v = 3, bit 0 selects literal 6 and bit 16
  // selects literal 7.
  if (lo == hi) return false;
  const int lit = lo ? 2 * v : 2 * v + 1;
  // The first clause listed for the literal is taken as the one carrying the label's weight, so
  // that list must not be empty.
  const int c = preprocessor.instance.litClauses[lit][0];
  if (weight >= topWeight) {
    // A hard clause no longer makes its variable a label. With both bits cleared, later
    // alterWeight calls on it return false.
    m &= ~((1u << 0) | (1u << 16));
    weight = c_hard_weight;
  }
  preprocessor.instance.clauses[c].setWeight(weight, 0);
  return true;
}

bool PreprocessorInterface::labelToVar(int label) {
  if (!incrementalMode || label < 1 || static_cast<size_t>(label) > solverToInternal.size()) return false;
  const int x = solverToInternal[label - 1];
  if (x == 0) return false;
  const int v = x - 1;
  uint32_t& m = preprocessor.instance.labelMask[v];
  const bool lo = m & 1u, hi = (m >> 16) & 1u;
  // A known variable that isn't a label already has the wanted state, so repeating the call
  // succeeds.
  if (lo == hi) return true;
  const int lit = lo ? 2 * v : 2 * v + 1;
  const int c = preprocessor.instance.litClauses[lit][0];
  m &= ~((1u << 0) | (1u << 16));
  preprocessor.instance.clauses[c].setWeight(0, 0);
  preprocessor.instance.removeClause(c);
  return true;
}

bool PreprocessorInterface::printInstance(std::string& text, int format) {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<zr::zr_vector<uint64_t>> weights;
  zr::zr_vector<int> labels;
  // Runs ahead of the format check, so even a rejected format assigns solver numbers, though text
  // stays untouched.
  getInstance(clauses, weights, labels, true, false);
  if (format != 1 && format != 3 && format != 4 && format != 5) {
    ZR_LOG_AT(error, mxpr, 700, "Invalid output format = %d", format);
    return false;
  }
  // An empty result is written as one hard clause that always holds, so the header below reports
  // at least one clause and one variable.
  if (clauses.empty()) {
    clauses.push_back({-1, 1});
    weights.push_back({topWeight});
  }
  const int V = solverToInternal.empty() ? 1 : static_cast<int>(solverToInternal.size());
  const uint64_t N = clauses.size(), T = topWeight;
  char buf[96];
  auto put = [&text, &buf](const char* fmt, auto... args) {
    std::snprintf(buf, sizeof buf, fmt, args...);
    text += buf;
  };
  auto clause_text = [&](const zr::zr_vector<int>& c) {
    for (int l : c) put("%d ", l);
    text += "0\n";
  };
  if (format == 1 || format == 4) {
    if (preprocessor.bestCost != c_hard_weight) put("c UB %" PRIu64 "\n", preprocessor.bestCost);
    text += "c assumptions ";
    for (size_t i = 0; i < labels.size(); ++i) put(i + 1 < labels.size() ? "%d " : "%d", labels[i]);
    text += "\n";
    put(format == 1 ? "p wcnf %d %" PRIu64 " %" PRIu64 "\n" : "c p wcnf %d %" PRIu64 " %" PRIu64 "\n", V, N, T);
    // Formats 1 and 4 write the first objective's weight alone. Hard clauses get the top weight in
    // format 1 and the letter h in format 4.
    for (size_t i = 0; i < clauses.size(); ++i) {
      const auto& w = weights[i];
      if (format == 1) {
        put("%" PRIu64 " ", w.empty() ? T : w[0]);
      } else if (w.empty() || w[0] == T) {
        text += "h  ";
      } else {
        put("%" PRIu64 " ", w[0]);
      }
      clause_text(clauses[i]);
    }
  } else if (format == 3) {
    put("p cnf %d %" PRIu64 "\n", V, N);
    for (const auto& c : clauses) clause_text(c);
  } else {
    for (size_t i = 0; i < clauses.size(); ++i) {
      bool below = false;
      // A clause is written once per objective with a weight that is neither 0 nor top: weights
      // {0, 4} give one line starting with o 2 4. A weight of 0 still marks the clause as soft, so
      // it doesn't fall through to the hard case.
      for (size_t j = 0; j < weights[i].size(); ++j) {
        const uint64_t w = weights[i][j];
        if (w >= T) continue;
        below = true;
        if (w == 0) continue;
        put("o %" PRIu64 " %" PRIu64 " ", static_cast<uint64_t>(j + 1), w);
        clause_text(clauses[i]);
      }
      if (!below) {
        text += "h ";
        clause_text(clauses[i]);
      }
    }
  }
  return true;
}

// Appends the sizes, the solver-to-internal map and then the trace records, oldest first. Each
// record starts with its operation number and data length, so a reader knows how many values
// follow.
void PreprocessorInterface::printMap(std::string& text) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%zu %d %d\n", solverToInternal.size(), maxVar, inputVars);
  text += buf;
  for (int x : solverToInternal) {
    std::snprintf(buf, sizeof buf, "%d ", x);
    text += buf;
  }
  text += "\n";
  const Trace& t = preprocessor.trace;
  std::snprintf(buf, sizeof buf, "%zu\n", t.operations.size());
  text += buf;
  for (size_t i = 0; i < t.operations.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%d %zu ", t.operations[i], t.operationData[i].size());
    text += buf;
    for (int d : t.operationData[i]) {
      std::snprintf(buf, sizeof buf, "%d ", d);
      text += buf;
    }
    text += "\n";
  }
}

void PreprocessorInterface::printSolution(const zr::zr_vector<int>& model, std::string& text, uint64_t weight,
                                          int format) const {
  zr::zr_vector<int> local;
  // The model arrives in solver numbers and must be converted, because trace replay works on
  // internal variables.
  localModel(model, true, local);
  preprocessor.trace.printSolution(text, local, weight, maxVar, inputVars, format);
}

}  // namespace mxpr
