#pragma once
// omsat::CBLIN: core-boosted linear search, the default MaxSAT algorithm. An initial SAT call
// on the hard clauses gives a first model; then, by msat.core_g_linear_strategy, a stratified
// core-guided search (0), a core-guided phase followed by the linear phase (1), or the linear
// SAT-UNSAT search with varying resolution alone (2). It runs on the CDST unit
// (msat.use_c_solver) or the GLCS unit and shares the global time budget "global_timer" with it.
// Bounds are costs on the loaded formula: the lower bound starts at costOffset().
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/zr_vector.hpp"
#include "maxsat/MaxSAT.hpp"
#include "maxsat/cblin_formula.hpp"

namespace zr { struct abs_less; }

namespace omsat {

class CBLIN : public MaxSAT {
 public:
  CBLIN() = default;
  ~CBLIN() override = default;

  bool init() override;
  uint8_t search() override;

  bool setup_timers(int unit);
  bool update_time_limit(int unit);

  // driver
  uint8_t big_search(int unit);
  uint8_t base_unsat_search(int unit);
  uint8_t unsatSearch(int unit);

  // core-guided phase
  uint8_t weightSearch(int unit);
  uint8_t coreGuidedLinearSearch(int unit);
  uint8_t weightDisjointCores(const std::shared_ptr<cblin_formula>& f);
  uint8_t getModelAfterCG(const std::shared_ptr<cblin_formula>& f);

  // linear phase
  uint8_t linearSearch(int unit);
  uint8_t set_pb_encodings(const std::shared_ptr<cblin_formula>& f);
  uint8_t initialize_pb_constraint(uint64_t k, const std::shared_ptr<cblin_formula>& f);
  // 0, or the status that ended it: 102 for a unit call that timed out, 101 otherwise
  uint8_t setCardVars(bool usePreprocessBound, const std::shared_ptr<cblin_formula>& f);
  bool updateBoundLinSearch(uint64_t bound, const std::shared_ptr<cblin_formula>& f);
  void extendBestModel(const std::shared_ptr<cblin_formula>& f);
  uint8_t minimize_linear_solution(const zr::zr_vector<lbool>& model, const std::shared_ptr<cblin_formula>& f);
  uint64_t computeCostReducedWeights(const zr::zr_vector<lbool>& model, const cblin_formula& f) const;

  // unit services
  void create_formula_data(const std::shared_ptr<MaxSATFormula>& formula, int unit);
  void updateSolver(const std::shared_ptr<cblin_formula>& f, int unit);
  void resetSolver(const std::shared_ptr<cblin_formula>& f);
  bool checkModel(int unit, bool updateLimit);
  // Given `cut`, the passes look at the run's clock and set it where the limit stopped them.
  uint64_t computeCostOfModel(const zr::zr_vector<lbool>& model, const cblin_formula& f, bool* cut = nullptr);
  void savePhase(int unit);
  void clearFixingsonSoft(int unit);
  bool softsSatisfied(int unit);
  static bool insert_to_prefatory_set(std::set<int, zr::abs_less>& s, int x);
  static bool replace_prefatory_value(std::set<int, zr::abs_less>& s, int x);
  // Services the search itself does not call.
  bool merge_soft_clauses_prefatory(int unit, std::set<int, zr::abs_less>& s);
  double get_single_search_time_limit(int unit) const { return unit_limit(unit); }
  double timeSinceStart() const;
  std::string print_timeSinceStart() const { return std::to_string(timeSinceStart()); }
  double timeSincePrepro() const;
  void print_bound(uint64_t bound, const cblin_formula& f) const {
    if (bound <= f.hardWeight) printBound(bound);
  }
  // Self-test of the linear phase's last constraint (objFunction, coeffs, pbBound): encoded alone
  // on a fresh GLCS unit, then solved again after each hard clause of the unit-0 formula is
  // added; true when every call found a model.
  bool test_pb_enc();

  std::shared_ptr<cblin_formula> formula_of(int unit) const {
    return unit >= 0 && static_cast<size_t>(unit) < unitFormulas.size() ? unitFormulas[static_cast<size_t>(unit)]
                                                                         : nullptr;
  }

  zr::zr_vector<std::shared_ptr<cblin_formula>> unitFormulas;
  uint8_t searchStrategy = 1;
  double phaseTimeLimit = -1.0;
  bool reinitSolver = false;
  bool relaxStratification = false;
  uint64_t pbBound = 0;
  bool incVarResolution = false;
  bool varResolution = false;
  zr::zr_vector<Lit> linearAssumptions;
  zr::zr_vector<Lit> objFunction;
  zr::zr_vector<uint64_t> coeffs;
  double searchStartTime = 0;
  double preproStartTime = 0;  // never stamped: timeSincePrepro counts from 0
  uint64_t boundStepCount = 0;
  double lastStepTime = 0;
  bool preprocessReconstruct = false;
  bool linearReconstruct = false;
  bool preprocessMinimize = false;
  int32_t minimizeStrategy = 0;
  bool timerStopped = false;   // update_time_limit stopped the global timer on a CDST unit: the strategy ends

 private:
  double unit_limit(int unit) const;
};

}  // namespace omsat
