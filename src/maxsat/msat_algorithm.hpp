#pragma once
// The MSAT family as the framework sees it (algorithm type 3, "MSAT"): the front end
// msat_algorithm registers the msat.* table; the implementation creates the algorithm chosen
// by msat.msat_algorithm_type (0 WBO, 1 CBLIN, 2 LinearSU, 3 MSU3, 4 PartMSU3, 5 OLL,
// 6 OLL_ITER), loads the input (storage, DIMACS CNF/WCNF file, OPB file) into a MaxSAT formula,
// sets it up, searches, checks the result against the loaded formula and hands over the
// witness.
#include <cstdint>
#include <memory>
#include <string>

#include "core/zr_vector.hpp"
#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"

namespace glcs { class StringBuffer; }

namespace omsat {

class MaxSAT;
class MaxSATFormula;

class msat_algorithm_impl final : public zr::algorithm_general {
 public:
  msat_algorithm_impl();
  ~msat_algorithm_impl() override;

  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "Msat - MaxSAT Solver"; }
  const char* get_lib_version() override { return "2.0.10"; }
  const char* get_copyright() override { return "Copyright (c) the plivex developers"; }
  static const char* get_name() { return "MSAT"; }

  bool create_maxsat_algorithm();
  bool create_maxsat_formula();
  // Reads the input file into the parser's storage with the reader msat.univ_wcnf_parser_use picks.
  bool parse_input();
  // The family's own WCNF/CNF reader (old "p wcnf n m top" and new "h"-prefixed formats).
  bool parseMaxSAT_old();
  // One clause line; the weight (0 when no_weight). `error` is set on a reading error.
  uint64_t read_clause(glcs::StringBuffer& in, zr::zr_vector<int>& clause, bool no_weight, bool& error);
  // Copies the parser's storage into the formula; false (logged) on input it refuses.
  bool fill_maxsat_formula(MaxSATFormula& formula);
  bool save_witness_result(const std::string& file_name);

  std::shared_ptr<MaxSAT> algorithm;
  std::shared_ptr<MaxSATFormula> formula;
  // Fractional weights are solved as whole numbers times 10^weight_decimals.
  int weight_decimals = 0;

 private:
  int run();
  // A run that ends UNSAT with weighted clauses solved as hard (no top, a weight from 2^64 up):
  // 20 where the hard clauses as given are unsatisfiable alone, else the refusal of a weight too
  // large to be exact (101), as the optimum then pays one.
  int check_weights_made_hard();

  // The hard clauses as given, kept only while some weighted clause is solved as hard by its weight
  // alone; the first such clause, as the refusal names it.
  std::shared_ptr<MaxSATFormula> given_hard;
  uint64_t made_hard_clause = 0;
  std::string made_hard_weight;
  // The run's limit passed while the input was read or its formula filled: the run ends 102 there,
  // with no formula to search.
  bool inputOutOfTime = false;
  // Every 4,096th item of the reading's passes: true once the run's limit is spent (and from then on).
  bool input_out_of_time(uint64_t i);
};

// A weight, or 1 for the hard marker "h"; `error` is set on a missing digit or an overflow.
uint64_t parseWeight(glcs::StringBuffer& in, bool& error);

class msat_algorithm final : public zr::algorithm_base {
 public:
  // Registers the msat.* table with the current manager's parameter manager.
  msat_algorithm();
  static bool is_enable();
  bool is_enabled() override { return is_enable(); }
  static const char* get_name() { return msat_algorithm_impl::get_name(); }
  std::shared_ptr<msat_algorithm_impl> get_impl() const {
    return std::static_pointer_cast<msat_algorithm_impl>(implementation);
  }
};

}  // namespace omsat
