/*
 * Declares the step that normalises a constraint before encoding, with two small handlers for
 * bounds that are set afterwards. PreEncoder keeps one constraint at a time in its members:
 * prepare overwrites them and the other steps change them in place, so one object cannot serve two
 * threads at once. The handlers derive from IncrementalData and push the given conditionals around
 * the clauses they write.
 */
#pragma once
// Normalises and classifies one constraint, writing the clauses the simple cases imply.
#include <memory>
#include <vector>

#include "pb/clausedatabase.hpp"
#include "pb/pbconstraint.hpp"

class PreEncoder {
 public:
  PreEncoder(const std::shared_ptr<PBConfigClass>& config, statistic* stats);
  virtual ~PreEncoder();
  // The destructor may delete stats, so a copy would free it twice.
  PreEncoder(const PreEncoder&) = delete;
  PreEncoder& operator=(const PreEncoder&) = delete;

  SimplePBConstraint preEncodePBConstraint(const PBL::PBConstraint& c, ClauseDatabase& formula);
  std::shared_ptr<IncSimplePBConstraint> preEncodeIncPBConstraint(IncPBConstraint& c, ClauseDatabase& formula);

  void join_duplicat_literals();
  void normalize_variables();
  void remove_lits_with_w_greater_leq_and_check_isamk(ClauseDatabase& formula);
  void check_for_trivial_constraints(ClauseDatabase& formula);
  void sort_literals();

 private:
  // Steps 1 to 5; the conditionals stay pushed.
  void prepare(const std::vector<PBL::WeightedLit>& lits, PBL::Comparator comp, int64_t leq, int64_t geq,
               const std::vector<int32_t>& conds, ClauseDatabase& formula);
  void add_negated_clause(ClauseDatabase& formula);
  void classify_leq_from_rule3(ClauseDatabase& formula);

  std::vector<PBL::WeightedLit> lits;
  std::vector<int32_t> clause_buffer;
  int64_t max_weight = 0;
  int64_t max_sum = 0;
  // Sum of the constants moved to the right-hand side; it is added to leq and geq after the
  // literals are joined and their signs fixed.
  int64_t offset = 0;
  PBTYPE type = PBTYPE::PB;
  bool is_cardinality = false;
  // Lowered with each removal so that it matches lits.size().
  int32_t literal_count = 0;
  int64_t leq = 0;
  int64_t geq = 0;
  PBL::Comparator comparator = PBL::Comparator::LEQ;
  std::shared_ptr<PBConfigClass> config;
  statistic* stats;
  bool owns_stats = false;
};

class AMOIncrementalData : public IncrementalData {
 public:
  explicit AMOIncrementalData(const std::vector<int32_t>& literals) : literals(literals) {}
  void encodeNewGeq(int64_t, ClauseDatabase& formula, AuxVarManager&, std::vector<int32_t> conditionals) override {
    formula.addConditionals(conditionals);
    // The clause states a lower bound of 1; the bound passed in is not read.
    formula.add_clause(literals);
    formula.popConditionals(conditionals.size());
  }
  void encodeNewLeq(int64_t, ClauseDatabase&, AuxVarManager&, std::vector<int32_t>) override {}

 private:
  std::vector<int32_t> literals;
};

// Treats the sum as fixed at 0: a bound of 0 on either side adds nothing, while geq = 1 or leq =
// -1 is a contradiction.
class IncrementalDontCare : public IncrementalData {
 public:
  void encodeNewGeq(int64_t g, ClauseDatabase& formula, AuxVarManager&, std::vector<int32_t> conditionals) override {
    formula.addConditionals(conditionals);
    if (g > 0) formula.addUnsat();
    formula.popConditionals(conditionals.size());
  }
  void encodeNewLeq(int64_t l, ClauseDatabase& formula, AuxVarManager&, std::vector<int32_t> conditionals) override {
    formula.addConditionals(conditionals);
    if (l < 0) formula.addUnsat();
    formula.popConditionals(conditionals.size());
  }
};
