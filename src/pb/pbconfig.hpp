#pragma once
// Encoder configuration, the library's log hooks and the statistic record.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

// Stored values may be outside the named members; the front end treats those as documented.
enum class PB2CNF_PB_Encoder : int32_t { BEST = 0, BDD = 1, SWC = 2, SORTINGNETWORKS = 3, ADDER = 4, BINARY_MERGE = 5 };
enum class PB2CNF_AMK_Encoder : int32_t { BEST = 0, BDD = 1, CARD = 2 };
enum class PB2CNF_AMO_Encoder : int32_t {
  BEST = 0, NESTED = 1, BDD = 2, BIMANDER = 3, COMMANDER = 4, KPRODUCT = 5, BINARY = 6, PAIRWISE = 7
};
enum class BIMANDER_M_IS : int32_t { N_HALF = 0, N_SQRT = 1, FIXED = 2 };

class PBConfigClass {
 public:
  PBConfigClass() = default;

  PB2CNF_PB_Encoder pb_encoder = PB2CNF_PB_Encoder::BEST;
  PB2CNF_AMK_Encoder amk_encoder = PB2CNF_AMK_Encoder::BEST;
  PB2CNF_AMO_Encoder amo_encoder = PB2CNF_AMO_Encoder::BEST;
  BIMANDER_M_IS bimander_m_is = BIMANDER_M_IS::N_HALF;
  int32_t bimander_m = 3;
  int32_t k_product_minimum_lit_count_for_splitting = 10;
  int32_t k_product_k = 2;
  int32_t commander_encoding_k = 3;
  bool use_formula_cache = false;
  bool print_used_encodings = false;
  bool check_for_dup_literals = false;
  bool use_gac_binary_merge = false;
  bool binary_merge_no_support_for_single_bits = true;
  bool use_recursive_bdd_test = false;
  bool use_real_robdds = true;
  bool use_watch_dog_encoding_in_binary_merger = false;
  bool just_approximate = false;
  std::string debug_value;
  std::set<std::string> cmd_line_options;
  std::string config_name;
  int64_t approximate_max_value = 1000;
  int64_t max_clauses_per_constraint = 1000000;
};

namespace PBL {
// Every text of the library goes to the log under the component pbct.
void log_e(const std::string& text);
void log_i(const std::string& text);
void vlog(const std::string& text, bool error);
}  // namespace PBL

struct statistic {
  int32_t bdd_gates_encodings = 0;
  int32_t bdd_clause_encodings = 0;
  int32_t card_encodings = 0;
  int32_t adder_encodings = 0;
  int32_t amo_encodings = 0;
  int32_t clause = 0;
  int32_t trivial = 0;
  int32_t amo = 0;
  int32_t amk = 0;
  int32_t pb = 0;

  void printStatistic() const;
  void printStatisticRelative() const;
};

const char* get_pbct_version();
