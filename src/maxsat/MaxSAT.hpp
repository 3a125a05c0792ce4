#pragma once

#include <chrono>
// omsat::MaxSAT: base of every MaxSAT algorithm. It owns the working formula and its copies,
// the encoder, the two SAT units (0 GLCS, 1 CDST), the cost bounds, the statistics, the run
// timer, the witness and the preprocessing settings, and offers the algorithms a uniform way
// to make units, add clauses, solve under assumptions and time budgets, read models and cores
// and compute costs.
//
// Cost spaces: the working formula's own soft weights ("working" costs), or costs on the loaded
// formula ("input" costs = working + fixedCost + removedWeight). CBLIN and OLL_ITER count in
// input costs (their lower bound starts at costOffset()); the other algorithms call
// use_working_costs() and the adapter adds the offset when it reports.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/zr_vector.hpp"
#include "maxsat/Encoder.hpp"
#include "maxsat/MaxSATFormula.hpp"
#include "framework/result_status.hpp"
#include "runtime/timer.hpp"

namespace glcs { class i_solver; }
namespace cdst { class cd_solver; }
namespace zr::wit { class witness_data; }
namespace mxpr { class PreprocessorInterface; }

namespace omsat {

class MaxSAT {
 public:
  MaxSAT() = default;
  virtual ~MaxSAT();
  MaxSAT(const MaxSAT&) = delete;
  MaxSAT& operator=(const MaxSAT&) = delete;

  virtual bool init();
  virtual void printConfiguration() {}
  virtual uint8_t search();
  virtual void printAnswer(uint8_t status);

  static const char* get_algorithm_name() { return "MSAT"; }
  void logPrint(const std::string&) {}

  // ---- SAT units
  void create_new_sat_solver(int unit);
  std::shared_ptr<glcs::i_solver> new_glcs_solver();
  std::shared_ptr<cdst::cd_solver> new_cdst_solver();
  void new_sat_variables(const std::shared_ptr<glcs::i_solver>& solver, uint64_t n);
  void add_new_solver_variables(uint64_t count, int unit);
  // With `clocked`, a CDST unit's reservation stops once the run's limit is spent (filling the
  // tables of 3.6 million variables took 0.25-0.5 s): false then, the unit holding fewer
  // variables, to be searched no more.
  bool reserve_sat_variables(uint64_t vars, uint64_t clauses, int unit, bool clocked = false);
  // Every 4,096th clause a unit is loaded with: true once the run's limit is spent. Loading the
  // 1.2 million clauses of 200,000 variables' formula took 0.5 s; a unit cut there is never
  // searched, as every SAT call on a spent limit answers 102 without a call.
  bool load_out_of_time(size_t i) const;
  // Gives `solver` `f`'s variables and hard clauses (1.4 million variables took 0.2 s); false where
  // load_out_of_time cut the loading.
  bool load_hard_clauses(glcs::i_solver& solver, const MaxSATFormula& f) const;
  // Encodes the formula's PB and cardinality constraints into `solver` (a GLCS unit); on failure
  // the unit is marked with a build error. `normalise_signs` turns every PB constraint to <=.
  bool encode_formula_constraints(const std::shared_ptr<glcs::i_solver>& solver, bool normalise_signs);
  bool add_new_solver_clause(const zr::zr_vector<Lit>& clause, int unit);
  uint64_t get_solver_variable_count(int unit);
  uint64_t get_solver_clause_count(int unit);
  uint64_t get_solver_unit_clause_count(int unit);
  uint64_t get_solver_degenerate_clause_count(int unit);
  void set_solution_based_phase_saving(bool on, int unit);
  void set_solver_time_budget(int unit, bool budget, double seconds);
  uint8_t search_sat_solver(int unit, const zr::zr_vector<Lit>& assumptions);
  uint8_t search_glcs_sat_solver(const std::shared_ptr<glcs::i_solver>& solver, const zr::zr_vector<Lit>& assumptions);
  uint8_t search_cdst_sat_solver(const std::shared_ptr<cdst::cd_solver>& solver,
                                 const zr::zr_vector<Lit>& assumptions);
  uint8_t searchSATSolverE(const std::shared_ptr<glcs::i_solver>& solver);
  const zr::zr_vector<lbool>& get_solver_model(int unit);
  bool get_core_list(int unit, const zr::zr_vector<Lit>& assumptions, zr::zr_vector<Lit>& core);

  // ---- models and costs
  bool literalTrueInModel(Lit lit, const zr::zr_vector<lbool>& model) const;
  uint64_t computeCostModel(const zr::zr_vector<lbool>& model, uint64_t weight = UINT64_MAX) const;
  // Given `cut`, the pass looks at the run's clock every 4,096 clauses and sets it where the limit
  // stopped it (the cost then counts only the clauses before the stop).
  uint64_t computeCostOriginalClauses(const zr::zr_vector<lbool>& model, bool* cut = nullptr) const;
  uint64_t computeCostObjective(const zr::zr_vector<lbool>& model, bool* cut = nullptr) const;
  void printBound(uint64_t bound) const;
  uint64_t costOffset() const { return fixedCost + (preprocessActive ? removedWeight : 0); }
  // A cost in the input's terms: a working cost counts clauses of costUnit each, without the fixed ones.
  uint64_t inputCost(uint64_t cost) const { return workingCosts ? cost * costUnit + costOffset() : cost; }
  void use_working_costs() {
    workingCosts = true;
    lbCost = 0;
  }

  // ---- formula set-up, preprocessing and reconstruction
  bool setup_formula();
  std::shared_ptr<MaxSATFormula> standardized_formula();
  std::shared_ptr<MaxSATFormula> preprocessed_formula();
  void set_preprocessing_parameters(bool gate, bool label, int skip);
  void reconstruct_model_prepro(const zr::zr_vector<lbool>& model, zr::zr_vector<lbool>& out, bool clear);
  void reconstruct_original_model();
  double compare_prefatory_and_witness();
  bool isBMO(bool keep);
  void solClause2ppClause(const zr::zr_vector<Lit>& clause, zr::zr_vector<int>& ints) const;
  void ppClause2SolClause(zr::zr_vector<Lit>& lits, const zr::zr_vector<int>& ints) const;

  // ---- answer output
  bool print_model(uint8_t status, bool hard_unsat);
  void printUnsatisfiedSoftClauses();
  void printSoftClause(const Soft& soft, std::string& text) const;
  void printStats();
  void print_AMO_configuration(int encoding) const;
  void print_PB_configuration(int encoding) const;
  void print_Card_configuration(int encoding) const;

  // The answer in the loaded formula's terms: the best model of a run that has one to print is
  // mapped back when preprocessing was used (by an algorithm that does not do it itself) and
  // cut to the input variables, and its cost on the loaded formula becomes ubCost: the working
  // formula leaves out what every model pays (fixedCost) and what preprocessing removed.
  void answer_on_input(uint8_t status, const MaxSATFormula& loaded);

  uint8_t searchStatus = 0;
  int32_t unsatCalls = 0;
  int32_t symmetryClauses = 0;
  uint64_t coreSizeSum = 0;
  int32_t satCalls = 0;
  uint64_t ubCost = 0;
  uint64_t lbCost = 0;
  uint64_t removedWeight = 0;
  int64_t objectiveOffset = 0;  // constant of an OPB objective (0 or negative)
  int32_t weightDecimals = 0;   // weights are the input's times 10^weightDecimals
  std::shared_ptr<MaxSATFormula> maxsatFormula;
  std::shared_ptr<MaxSATFormula> objectiveFormula;
  std::shared_ptr<MaxSATFormula> inputSoftFormula;
  zr::events::timer runTimer;
  // set when a run starts: the SAT calls never outlast msat.global_time_limit counted from here,
  // whichever phase timers were restarted on the way
  std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now();
  double run_time_left() const;
  // An encoder made apart from `encoder` (a core's totalizer, a partition's bound) looks at the
  // run's clock too: the global timer alone starts after the input's reading, and a core's
  // encoding ran on past the limit by that much.
  void watch_run_clock(Encoder& e) {
    e.set_run_clock([this] { return run_time_left() <= 0; });
  }
  // The run's limit passed while the formula was set up (loading the preprocessor, its passes over
  // the whole formula, the way back): the set-up stopped there and the run ends 102 unsearched.
  bool setupOutOfTime = false;
  // Every 4,096th item of a set-up pass: true once the run's limit is spent (and from then on).
  bool setup_out_of_time(size_t i);
  // A formula the spent limit left half-made: released with the algorithm, not on the run's clock
  // (freeing its 5 million clauses took 0.06 s past the limit).
  std::shared_ptr<MaxSATFormula> unfinishedFormula;
  // A unit replaced while the run has time left is freed in steps that look at the run's clock (its
  // clauses and lists took 0.06-0.1 s on 2 million variables); what the limit leaves of it goes
  // with the algorithm, after the run's answer, as does what the run no longer reads at its end.
  void retire_unit(std::shared_ptr<glcs::i_solver> old);
  void retire_unit(std::shared_ptr<cdst::cd_solver> old);
  zr::zr_vector<std::shared_ptr<void>> retiredParts;
  std::shared_ptr<zr::events::timer> globalTimer;
  int32_t verbosity = 0;
  bool prefatoryUse = false;
  bool preprocessUse = true;
  std::string inputName;
  std::shared_ptr<Encoder> encoder;
  int32_t incrementalMode = 3;
  int32_t cardinalityEncoding = 1;
  std::map<Lit, uint64_t> assumptionToSoft;
  zr::zr_vector<uint64_t> bmoWeights;
  std::shared_ptr<mxpr::PreprocessorInterface> preprocessor;
  std::string preprocessTechniques;
  int32_t preprocessLogLevel = 0;
  double preprocessTimeLimit = 1.0;
  bool phaseBudgetActive = false;
  bool preprocessActive = false;
  bool bveGateExtraction = false;
  bool labelMatching = false;
  int32_t skipTechnique = 0;
  uint64_t preprocessUB = 0;
  uint64_t fixedCost = 0;
  std::shared_ptr<zr::wit::witness_data> witness;
  bool cdst_solver = false;
  std::shared_ptr<glcs::i_solver> glcsSolver;
  std::shared_ptr<cdst::cd_solver> cdstSolver;
  zr::zr_vector<lbool> cdstModel;

  // Bookkeeping of answer_on_input.
  bool workingCosts = false;     // ubCost and lbCost count the working formula only
  bool reconstructed = false;    // bestModel has been mapped back through the preprocessor
  uint64_t inputVarCount = 0;    // variables of the loaded formula (the witness covers these)
  double globalTimeLimit = 1.0;  // msat.global_time_limit
  // The search takes unit weights only (MSU3, PartMSU3): repeated soft units of an unweighted
  // input stay separate clauses of weight 1 instead of one clause of their summed weight.
  bool unitWeightsOnly = false;
  // Input weight that one soft clause of weight 1 stands for in such a search: an unweighted
  // input whose weights are all alike (0.5 each, solved as 5) is searched with weight 1 each.
  uint64_t costUnit = 1;

  static std::atomic<uint32_t> s_solver_index;
  static std::atomic<uint32_t> s_solver_index2;

 protected:
  // Encodes the cardinality and PB constraints of `f` into its hard clauses (fresh variables of
  // `f`); false when an encoding fails. Where the run's limit is spent it stops, setupOutOfTime set.
  bool clausify_constraints(MaxSATFormula& f);
  // Unit soft clauses of one literal summed, complementary ones cancelled (their common weight
  // goes to fixedCost and lbCost), every other soft clause relaxed by a fresh literal. With a
  // `unit` other than 0, a summed weight w goes in as w / unit clauses of weight 1.
  void merge_unit_softs(MaxSATFormula& f, const zr::zr_vector<Soft>& softs, uint64_t unit);
  bool stop_global_timer();
};

}  // namespace omsat
