#pragma once
// Front end: pre-encodes a constraint and hands it to the configured or cheapest encoder.
#include <memory>
#include <string>
#include <vector>

#include "pb/adderencoding.hpp"
#include "pb/amo.hpp"
#include "pb/bdd.hpp"
#include "pb/binary_merge.hpp"
#include "pb/cardencoding.hpp"
#include "pb/preencoder.hpp"
#include "pb/sorting_networks.hpp"

// An outside solver that takes cardinality and weighted constraints natively.
class PBSATSolver {
 public:
  virtual void addClause(const std::vector<int32_t>& clause) = 0;
  virtual void addAtMostK(const std::vector<int32_t>& lits, int k) = 0;
  virtual void addWeightedLeq(const std::vector<int32_t>& lits, const std::vector<int64_t>& weights, int64_t bound,
                              int64_t unused) = 0;
  virtual ~PBSATSolver() = default;
};

class PB2CNF {
 public:
  PB2CNF();
  explicit PB2CNF(const std::shared_ptr<PBConfigClass>& config);
  PB2CNF(const std::shared_ptr<PBConfigClass>& config, statistic* stats);
  virtual ~PB2CNF();
  PB2CNF(const PB2CNF&) = delete;
  PB2CNF& operator=(const PB2CNF&) = delete;

  // Return false when the constraint could not be encoded (logged); clauses the pre-encoding
  // wrote stay in the database.
  bool encode2(const PBL::PBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode(const PBL::PBConstraint& c, PBSATSolver& solver, AuxVarManager& auxvars, int limit);
  bool encodeIncInital(IncPBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);

  // List entry points: the caller's clause list gains the encoding's clauses and the
  // result is the largest auxiliary variable (first - 1 when none was needed). When the
  // constraint cannot be encoded (weights and literals of different lengths, or every
  // encoder declines) the list is left as it was and the result is -1.
  int encodeGeq(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals, int64_t bound,
                std::vector<std::vector<int32_t>>& formula, int firstAuxiliaryVariable);
  int encodeLeq(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals, int64_t bound,
                std::vector<std::vector<int32_t>>& formula, int firstAuxiliaryVariable);
  int encodeBoth(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals, int64_t leq, int64_t geq,
                 std::vector<std::vector<int32_t>>& formula, int firstAuxiliaryVariable);
  int encodeAtLeastK(const std::vector<int32_t>& literals, int64_t k, std::vector<std::vector<int32_t>>& formula,
                     int firstAuxiliaryVariable);
  int encodeAtMostK(const std::vector<int32_t>& literals, int64_t k, std::vector<std::vector<int32_t>>& formula,
                    int firstAuxiliaryVariable);

  bool encode_amo(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_amk(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_pb(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encodeWithBestEncoder(const std::vector<Encoder*>& encoders, const SimplePBConstraint& c,
                             ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encodeWithBestEncoder(const std::vector<Encoder*>& encoders, const std::shared_ptr<IncSimplePBConstraint>& c,
                             ClauseDatabase& formula, AuxVarManager& auxvars);
  bool try_to_encode_in_threshold(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars,
                                  int limit);
  bool encode_with_binary_merge(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_inc_amk(const std::shared_ptr<IncSimplePBConstraint>& c, IncPBConstraint& inc, ClauseDatabase& formula,
                      AuxVarManager& auxvars);
  bool encode_inc_pb(const std::shared_ptr<IncSimplePBConstraint>& c, IncPBConstraint& inc, ClauseDatabase& formula,
                     AuxVarManager& auxvars);
  // Single-encoder steps: each counts its encoding (when it has a counter) and calls one encoder.
  bool encode_with_bdd(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_with_card(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_with_adder(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_with_swc(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool encode_inc_with_card(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                            AuxVarManager& auxvars);
  bool encode_inc_with_adder(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                             AuxVarManager& auxvars);
  bool encode_inc_with_swc(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                           AuxVarManager& auxvars);

  // Why a constraint cannot be encoded as given, or "" when it can: a literal 0 or -2^31
  // (neither has a negation), or weights whose magnitudes add up past kMaxWeightSum, beyond
  // which the sums and bounds of the normalisation would overflow.
  static constexpr int64_t kMaxWeightSum = int64_t{1} << 61;
  static std::string inputProblem(const std::vector<PBL::WeightedLit>& lits, const std::vector<int32_t>& conditionals);

  statistic* getStatistic() const { return stats; }
  const std::shared_ptr<PBConfigClass>& getConfig() const { return config; }

 private:
  bool report_failure(const SimplePBConstraint& c);
  int list_entry(const PBL::PBConstraint& c, std::vector<std::vector<int32_t>>& formula, int firstAux);

  std::shared_ptr<PBConfigClass> default_config;
  VectorClauseDatabase threshold_db;
  std::vector<int32_t> threshold_vars;
  PreEncoder pre_encoder;
  std::shared_ptr<PBConfigClass> config;
  BDD_Encoder bdd_encoder;
  AdderEncoding adder_encoder;
  AMO_Encoder amo_encoder;
  Binary_AMO_Encoder binary_amo;
  k_Product k_product;
  commander_encoding commander;
  Naive_amo_encoder naive_amo;
  Bimander_amo_encoding bimander;
  BDD_Seq_Amo bdd_seq_amo;
  CardEncoding card_encoder;
  SortingNetworks sorting_networks;
  BinaryMerge binary_merge;
  SWC_Encoder swc_encoder;
  statistic* stats;
  bool owns_stats = false;
};
