#pragma once
// omsat::MaxSATFormula: hard clauses, weighted soft clauses, the objective and the PB and
// cardinality constraints of an OPB input, variables and names, weight bookkeeping, the best
// model and how much of the formula a SAT unit has already received.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/zr_vector.hpp"
#include "maxsat/FormulaPB.hpp"
#include "maxsat/msat_types.hpp"

namespace omsat {

struct Hard {
  zr::zr_vector<Lit> clause;
};

struct Soft {
  zr::zr_vector<Lit> clause;
  uint64_t weight = 0;
  Lit assumptionVar = lit_Undef;
  zr::zr_vector<Lit> relaxationVars;
};

// Objective of an OPB input: constant + sum of coeffs[i] over the true lits[i].
struct PBObjFunction {
  zr::zr_vector<uint64_t> coeffs;
  zr::zr_vector<Lit> lits;
  int64_t constant = 0;
};

enum maxsat_formula_type : uint8_t { formula_plain = 0, formula_cblin = 1 };

class MaxSATFormula {
 public:
  MaxSATFormula() = default;
  virtual ~MaxSATFormula() = default;
  MaxSATFormula(const MaxSATFormula&) = delete;
  MaxSATFormula& operator=(const MaxSATFormula&) = delete;

  // Type 0 a plain formula, 1 a cblin_formula; any other value logs and gives an empty pointer.
  static std::shared_ptr<MaxSATFormula> create_new_formula(maxsat_formula_type type);

  Lit newLiteral(bool sign = false) {
    const Lit l = mkLit(static_cast<int>(nVars), sign);
    ++nVars;
    return l;
  }
  int newVarName(const std::string& name);
  int varID(const std::string& name) const;
  void addHardClause(const zr::zr_vector<Lit>& lits) { hardClauses.push_back(Hard{lits}); }
  void addSoftClause(uint64_t weight, const zr::zr_vector<Lit>& lits);
  void addSoftClause(uint64_t weight, const zr::zr_vector<Lit>& lits, const zr::zr_vector<Lit>& vars);
  // Adds (lits v p) as hard and (-p) as soft for a fresh p; lits becomes {-p}.
  void addSoftClauseAndAssumptionVar(uint64_t weight, zr::zr_vector<Lit>& lits);
  // Files an OPB record as a hard clause, a cardinality or a PB constraint (<= form).
  void addPBConstraint(PB& pb);
  void updateSumWeights(uint64_t w) {
    if (w != hardWeight) sumWeights += w;
  }
  void setMaxWeight(uint64_t w) {
    if (w != hardWeight) maxWeight = w;
  }
  // Raises nVars to v (one more for the all-ones value).
  void raiseVars(uint64_t v) {
    if (v == UINT64_MAX) ++nVars;
    else if (v > nVars) nVars = v;
  }
  void set_prefatory_values(const zr::zr_vector<int>& values) { prefatoryValues = values; }
  void set_prefatory_values2(const std::vector<int>& values) { prefatoryValues.assign(values.begin(), values.end()); }
  uint64_t computeCostCore(const zr::zr_vector<Lit>& core) const;
  bool convertPBtoMaxSAT();
  // Asked with each clause's index, `stop` cuts a copy short (the run's clock): the copy is left
  // half-made, and the caller, whose clock it is, knows.
  using copy_stop = std::function<bool(size_t)>;
  // Each soft clause's assumption and its index; `spent`, asked every 65,536 entries of the index,
  // cuts its fill short: false then.
  bool init_assumptions(const std::function<bool()>& spent = nullptr);
  void copySoftClauses(const zr::zr_vector<Soft>& softs, const copy_stop& stop = nullptr);
  void copyHardClauses(const zr::zr_vector<Hard>& hards, const copy_stop& stop = nullptr);
  std::shared_ptr<MaxSATFormula> copySoftsFromFormula(const copy_stop& stop = nullptr) const;
  void copyMaxSATFormula(const std::shared_ptr<MaxSATFormula>& target, const copy_stop& stop = nullptr) const;
  void update_added_counters() {
    addedVars = nVars;
    addedHardClauses = hardClauses.size();
    addedSoftClauses = softClauses.size();
  }
  const char* info_to_string() const;
  void print_statistics() const;

  std::string fileName;
  maxsat_formula_type formulaType = formula_plain;
  zr::zr_vector<Soft> softClauses;
  zr::zr_vector<Hard> hardClauses;
  zr::zr_vector<int> prefatoryValues;
  // From an assumption literal to the position of its soft clause, indexed by the literal
  // (UINT64_MAX: none): filling a tree of a million entries took a tenth of a second.
  zr::zr_vector<uint64_t> assumptionIndex;
  void set_assumption_index(Lit a, uint64_t i) {
    if (a < 0) return;
    const size_t k = static_cast<size_t>(a);
    if (assumptionIndex.size() <= k) assumptionIndex.resize(k + 1, UINT64_MAX);
    assumptionIndex[k] = i;
  }
  uint64_t assumption_soft(Lit a) const {
    return a >= 0 && static_cast<size_t>(a) < assumptionIndex.size() ? assumptionIndex[static_cast<size_t>(a)]
                                                                       : UINT64_MAX;
  }
  std::shared_ptr<PBObjFunction> objectiveFunction;
  zr::zr_vector<std::shared_ptr<Card>> cardConstraints;
  zr::zr_vector<std::shared_ptr<PB>> pbConstraints;
  uint64_t hardWeight = UINT64_MAX;
  int32_t problemType = 1;  // 0 unweighted, otherwise weighted
  uint64_t nVars = 0;
  uint64_t nInitialVars = 0;
  uint64_t sumWeights = 0;
  uint64_t maxWeight = 0;
  std::map<std::string, int> nameToId;
  std::map<int, std::string> idToName;
  int32_t problemFormat = 0;  // 0 MaxSAT, 1 PB
  zr::zr_vector<lbool> bestModel;
  double bestModelTime = 0;
  uint64_t addedHardClauses = 0;
  uint64_t addedSoftClauses = 0;
  uint64_t addedVars = 0;
};

}  // namespace omsat
