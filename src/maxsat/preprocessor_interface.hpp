#pragma once
// mxpr::PreprocessorInterface: the entry of the MaxSAT preprocessor. Loads a weighted
// instance (signed literals from 1), runs a technique string, hands out the simplified
// instance in a numbering of its own ("solver numbering") and maps models of it back to the
// loaded variables. In incremental mode variables, labels and hard clauses may be added and
// label weights changed between runs.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/zr_vector.hpp"
#include "maxsat/mxpr_preprocessor.hpp"

namespace mxpr {

class PreprocessorInterface {
 public:
  PreprocessorInterface() = default;

  void init1(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<uint64_t>& weights, uint64_t top,
             bool incremental = false);
  void init2(const zr::zr_vector<zr::zr_vector<int>>& clauses,
             const zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, uint64_t top, bool incremental = false);
  void init3(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<zr::zr_vector<uint64_t>>& weights,
             uint64_t top, bool incremental = false);

  // Settings, handed to the engine at each run.
  void set_time_limit(double seconds) { satTimeLimit = seconds; }
  // The whole run's end (system time, microseconds), set before loading: once it has passed in a
  // pass that must go over everything, the instance is given up and `runEndPassed` answers true.
  void set_run_end(uint64_t at) { preprocessor.instance.runEnd.at = at; }
  bool runEndPassed() const { return preprocessor.instance.runEnd.passed; }
  void setBVEGateExtraction(bool on) { BVEGateExtraction = on; }
  void setLabelMatching(bool on) { labelMatching = on; }
  void setSkipTechnique(int value) { opt.skipTechnique = value; }
  void setBVEsortMaxFirst(bool on) { opt.BVEsortMaxFirst = on; }
  void setBVElocalGrowLimit(int value) { BVElocalGrowLimit = value; }
  void setBVEglobalGrowLimit(int value) { BVEglobalGrowLimit = value; }
  void setMaxBBTMSVars(int value) { opt.BBTMS_maxVars = value; }
  void setHardenInModelSearch(bool on) { opt.hardenInModelSearch = on; }
  void setModelSearchIterLimit(int value) { opt.modelSearchIterLimit = value; }
  void setOptionVariables(std::map<std::string, int>& intOptions, std::map<std::string, bool>& boolOptions,
                          std::map<std::string, double>& doubleOptions,
                          std::map<std::string, uint64_t>& uint64Options);

  bool preprocess(const std::string& techniques, int logLevel, double timeLimit);

  void getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<uint64_t>& weights,
                   zr::zr_vector<int>& labels, bool addRemovedWeight, bool sortLabels);
  void getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses,
                   zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, zr::zr_vector<int>& labels,
                   bool addRemovedWeight, bool sortLabels);
  void getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<zr::zr_vector<uint64_t>>& weights,
                   zr::zr_vector<int>& labels, bool addRemovedWeight, bool sortLabels);
  void getInstance1(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<uint64_t>& weights,
                    bool addRemovedWeight, bool sortLabels);
  void getInstanceClausesAndLabels(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<int>& labels);
  uint64_t getTopWeight() const { return topWeight; }
  zr::zr_vector<uint64_t> getRemovedWeight() const { return preprocessor.trace.removedWeight; }
  bool resetRemovedWeight();
  bool getFixed(zr::zr_vector<int>& out) const { return preprocessor.trace.getFixed(out); }
  int litToSolver(int lit);
  // The literal of a loaded variable in the numbering of the last getInstance; 0 when the instance
  // handed out does not hold the variable (fixed or eliminated by the techniques).
  int solverLiteral(int lit) const;
  // The best model the techniques found, in solver numbering (one value per solver variable,
  // as handed out by the last getInstance), and its cost in the preprocessed instance.
  bool get_upper_bound(uint64_t& bound, zr::zr_vector<bool>& model) const;
  // model: a model of the handed-out instance; out: one literal per loaded variable.
  bool reconstruct(const zr::zr_vector<int>& model, bool convert, zr::zr_vector<int>& out) const;

  int addVar(int s);
  int addLabel(int s, uint64_t weight);
  bool addClause(zr::zr_vector<int> clause);
  bool alterWeight(int label, uint64_t weight);
  bool labelToVar(int label);

  // Text output.
  bool printInstance(std::string& text, int format);
  void printMap(std::string& text) const;
  void printSolution(const zr::zr_vector<int>& model, std::string& text, uint64_t weight, int format) const;
  void printTechniqueLog() { preprocessor.log.print(); }
  void printTimeLog() { preprocessor.log.printTime(); }
  void printInfoLog() { preprocessor.log.printInfo(); }
  void printPreprocessorStats() { preprocessor.printStats(); }
  static std::string get_version(int flags) { return Preprocessor::get_version(flags); }

  // Access for tests and statistics (tests seed the engine's shuffles through it).
  const Preprocessor& engine() const { return preprocessor; }
  Preprocessor& engine() { return preprocessor; }
  int solverVarCount() const { return static_cast<int>(solverToInternal.size()); }
  int getMaxVar() const { return maxVar; }
  int getInputVars() const { return inputVars; }

 private:
  void afterLoad(const zr::zr_vector<zr::zr_vector<int>>& clauses, uint64_t top, bool incremental);
  void localModel(const zr::zr_vector<int>& model, bool convert, zr::zr_vector<int>& out) const;

  int maxVar = 0;
  int inputVars = 0;
  Preprocessor preprocessor;
  PreprocessedInstance preprocessedInstance;
  uint64_t topWeight = 0;
  bool incrementalMode = false;
  bool preprocessDone = false;
  bool BVEGateExtraction = false;
  bool labelMatching = false;
  int BVElocalGrowLimit = 0;
  int BVEglobalGrowLimit = 0;
  Preprocessor::Options opt;
  double satTimeLimit = 600.0;
  zr::zr_vector<int> solverToInternal;
  zr::zr_vector<int> internalToSolver;
};

}  // namespace mxpr
