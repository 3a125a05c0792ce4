#pragma once
// mxpr::Preprocessor: the MaxSAT preprocessing engine. It owns the instance, the trace, the
// log, an internal GLCS unit and a random generator; runs a technique string over the
// instance (pre#main, brackets repeat a group until it changes nothing) and hands out the
// simplified instance. The technique members are listed in mxpr_techniques.inc.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/base_random.hpp"
#include "core/zr_vector.hpp"
#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/mxpr_log.hpp"
#include "maxsat/mxpr_problem_instance.hpp"
#include "maxsat/mxpr_trace.hpp"

namespace glcs {
class solver_wrapper;
}

namespace mxpr {

// The simplified instance in engine literal codes: live hard clauses, the excess clause,
// then one soft unit clause per label.
struct PreprocessedInstance {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<zr::zr_vector<uint64_t>> weightArrays;  // two or more objectives
  zr::zr_vector<uint64_t> weights;                      // one objective
  zr::zr_vector<std::pair<int, zr::zr_vector<uint64_t>>> labels;
};

class Preprocessor {
 public:
  struct Options {
    bool BVEgate = true;
    bool BVEsortMaxFirst = false;
    bool hardenInModelSearch = false;
    bool MRED_trimBefore = false;
    int skipTechnique = 0;
    int skipSkipConstant = 4;
    int modelSearchIterLimit = -1;
    int modelSearchAsearchType = 1;
    int BIG_tries = 9;
    int BVE_sizelimit = 6;
    int GSLE_tries = 10;
    int FLE_redTechniques = 0;
    double FLE_redTechniquesActivate = 1.0;
    int MRED_minLitsInClause = 3;
    int MRED_maxLitsInClause = 100;
    int MRED_randomizedTries = 0;
    int SE_Lim = 64;
    int SE_HashLim = 10;
    int SE_AmsLexLim = 30;
    int SE_HashAmsLexLim2 = 10000;
    int SSR_HashLim = 4;
    int SSR_AmsLexLim = 8;
    int SSR_HashAmsLexLim2 = 10000;
    int BBTMS_maxVars = 200;
    int HARD_asearchIterLimit = -1;
    int HARD_lsMaxsatTries = 0;
    int MRED_asearchIterLimit = 1;
    int MRED_lsMaxsatTries = 0;
    int LRED_minPartitions = 1;
    int LRED_maxUNSATReductChecksPerLabel = 20;
    uint64_t SSR_Lim = 50000;
    double HARD_improveTimeLimit = 1.0;
    double HARD_lsMaxsatTimeLimit = 0.0;
    double MRED_improveTimeLimit = 0.0;
    double MRED_lsMaxsatTimeLimit = 0.0;

    // Takes every known key from the map of its type and erases it there.
    void parseValues(std::map<std::string, int>& intOptions, std::map<std::string, bool>& boolOptions,
                     std::map<std::string, double>& doubleOptions, std::map<std::string, uint64_t>& uint64Options);
  };

  Options opt;
  double satTimeLimit = 600.0;
  ProblemInstance instance;
  Trace trace;
  AMSLEX amsLex;
  Log log;
  zr::random_generator rng;
  std::shared_ptr<glcs::solver_wrapper> satSolver;
  int loadedClauses = 0;
  int loadedVars = 0;
  int logLevel = 1;
  int BVElocalGrowLimit = 0;
  int BVEglobalGrowLimit = 0;
  int reductChecks = 0;
  int fleCounter1 = 0;
  int fleCounter2 = 0;
  uint64_t bestCost = 0;
  std::unordered_map<std::string, double> stats;
  zr::zr_vector<bool> bestModel;
  bool loadFailed = false;  // the loaded input was refused; every run fails
  // System time (microseconds) at which a run's time limit is spent: label matching, which
  // asks no technique's share, stops there. No deadline outside a run.
  uint64_t runDeadline = UINT64_MAX;

  Preprocessor();
  ~Preprocessor();
  Preprocessor(const Preprocessor&) = delete;
  Preprocessor& operator=(const Preprocessor&) = delete;

  // ---- loading and set-up ----
  void init1(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<uint64_t>& weights, uint64_t top);
  void init2(const zr::zr_vector<zr::zr_vector<int>>& clauses,
             const zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, uint64_t top);
  void init3(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<zr::zr_vector<uint64_t>>& weights,
             uint64_t top);
  void pre_init();
  // Refuses (error line, false) what cannot be loaded safely: a literal 0, a variable beyond
  // 2^30 - 1, over 16 objectives, soft weights or per-objective soft-weight sums at or above
  // 2^63 - 1.
  static bool validInput(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                         const zr::zr_vector<zr::zr_vector<uint64_t>>& softWeights);
  // The same checks for one objective, each clause's weight read where it is (soft below `top`).
  static bool validInput(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<uint64_t>& weights,
                         uint64_t top);
  static bool validLiterals(const zr::zr_vector<zr::zr_vector<int>>& clauses);
  void set_time_limit(double seconds) { satTimeLimit = seconds; }
  // A new internal solver holding the live hard clauses.
  void prepareSatSolver();

  // ---- basic reductions ----
  int setVariable(int v, bool value);
  bool isTautology(const ClauseMP& clause) const;
  void removeTautologies();
  int removeEmptyClauses();
  int tryUP(int lit);
  int tryUPAll();
  int doUP();
  bool doUP2();
  int removeDuplicateClauses();
  void printStats() {}

  // ---- labels ----
  void identifyLabels();
  void createLabels();
  int eliminateReduntantLabels();

  // ---- technique string ----
  bool validTechniques(const std::string& techniques) const;
  bool validPreTechniques(const std::string& techniques) const;
  int doPreprocess(const std::string& techniques, int l, int r, bool verify, bool top);

  // ---- run and output ----
  bool preprocess(const std::string& techniques, double timeLimit, bool verify, bool BVEgate, bool first,
                  bool labelMatching);
  bool getPreprocessedInstance(PreprocessedInstance& out, bool addRemovedWeight, bool sortLabels);
  static std::string get_version(int flags);

  // ---- techniques ----
#include "maxsat/mxpr_techniques.inc"

 private:
  int fixUnit(int lit);
};

}  // namespace mxpr
