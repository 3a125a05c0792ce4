/*
 * Builds, converts and copies the MaxSAT instance that a search works on. Variables are numbered
 * consecutively, constraints are filed under the simplest kind they fit as they arrive, and an
 * objective function can be turned into soft clauses. An index leads from an assumption literal
 * back to its soft clause; it has to be filled before the cost of a weighted core is computed.
 * Copies accept a stop test and can end part-way without reporting it, so whoever supplied the
 * test must remember that it fired.
 */
#include "maxsat/MaxSATFormula.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "maxsat/cblin_formula.hpp"

namespace omsat {

// An unknown type is logged and gives null, which callers have to check for.
std::shared_ptr<MaxSATFormula> MaxSATFormula::create_new_formula(maxsat_formula_type type) {
  if (type == formula_plain) return std::make_shared<MaxSATFormula>();
  if (type == formula_cblin) return std::make_shared<cblin_formula>();
  ZR_LOG(error, msat, "Unable to create Max-SAT formula with type = %d", static_cast<int>(type));
  return nullptr;
}

int MaxSATFormula::newVarName(const std::string& name) {
  auto it = nameToId.find(name);
  // A name stored with -1 counts as unnumbered and gets a fresh number. With nVars at 7, a new
  // name becomes variable 7 and nVars 8.
  if (it != nameToId.end() && it->second != -1) return it->second;
  const int id = static_cast<int>(nVars);
  ++nVars;
  nameToId[name] = id;
  idToName[id] = name;
  return id;
}

int MaxSATFormula::varID(const std::string& name) const {
  auto it = nameToId.find(name);
  return it == nameToId.end() ? -1 : it->second;
}

// Adds the clause alone; sumWeights, maxWeight and problemType are left to the caller.
void MaxSATFormula::addSoftClause(uint64_t weight, const zr::zr_vector<Lit>& lits) {
  Soft s;
  s.clause = lits;
  s.weight = weight;
  softClauses.push_back(std::move(s));
}

void MaxSATFormula::addSoftClause(uint64_t weight, const zr::zr_vector<Lit>& lits, const zr::zr_vector<Lit>& vars) {
  Soft s;
  s.clause = lits;
  s.weight = weight;
  s.relaxationVars = vars;
  softClauses.push_back(std::move(s));
}

void MaxSATFormula::addSoftClauseAndAssumptionVar(uint64_t weight, zr::zr_vector<Lit>& lits) {
  // A clause (a or b) of weight 3 becomes the hard clause (a or b or p) and the soft clause (not
  // p) of weight 3, so violating it means paying for p.
  const Lit p = newLiteral(false);
  lits.push_back(p);
  addHardClause(lits);
  // The caller's vector is reused: on return it holds only the negated fresh literal.
  lits.clear();
  lits.push_back(neg(p));
  addSoftClause(weight, lits);
  // The same literal init_assumptions would choose, the negation of the soft clause's first
  // literal.
  softClauses.back().assumptionVar = p;
  set_assumption_index(p, softClauses.size() - 1);
}

void MaxSATFormula::addPBConstraint(PB& pb) {
  if (pb.isClause()) {
    addHardClause(pb.lits);
    return;
  }
  if (pb.isCardinality()) {
    // The sign is changed before the record is built, because the record takes the literals and
    // bound of the at-most form. The caller's constraint is rewritten by this.
    if (!pb.sign) pb.changeSign();
    cardConstraints.push_back(std::make_shared<Card>(pb.lits, pb.rhs, false));
    return;
  }
  if (!pb.sign) pb.changeSign();
  pbConstraints.push_back(std::make_shared<PB>(pb.lits, pb.coeffs, pb.rhs, pb.sign));
}

bool MaxSATFormula::init_assumptions(const std::function<bool()>& spent) {
  const size_t n = 2 * nVars;
  // Without a stop test the index reaches full size here, so the loop below, which would call the
  // empty function, does not run.
  if (!spent && assumptionIndex.size() < n) assumptionIndex.resize(n, UINT64_MAX);
  // 16 bytes a variable: on 12 million the first touch of the index took up to 0.3 s
  if (assumptionIndex.size() < n) assumptionIndex.reserve(n);
  while (assumptionIndex.size() < n) {
    // Stopping here leaves a shorter index and no assumption set by this call; a later call goes
    // on from the size reached.
    if (spent()) return false;
    // Starting empty with n = 150,000, the sizes are 65,536, then 131,072, then 150,000.
    assumptionIndex.resize(std::min(n, assumptionIndex.size() + (size_t(1) << 16)), UINT64_MAX);
  }
  for (size_t i = 0; i < softClauses.size(); ++i) {
    Soft& s = softClauses[i];
    // an empty soft clause has no literal to assume; it stays without one
    if (s.clause.empty()) continue;
    // A solver that assumes the soft literal reports its negation in a core, and that is the
    // literal computeCostCore looks up.
    const Lit a = neg(s.clause[0]);
    s.assumptionVar = a;
    set_assumption_index(a, i);
  }
  return true;
}

uint64_t MaxSATFormula::computeCostCore(const zr::zr_vector<Lit>& core) const {
  if (problemType == 0) return 1;
  uint64_t best = UINT64_MAX;
  for (Lit l : core) {
    const uint64_t i = assumption_soft(l);
    // Literals without a soft clause are skipped. Weights 5, 3 and 8 give 3; a core with no soft
    // literal at all gives UINT64_MAX.
    if (i >= softClauses.size()) continue;
    best = std::min(best, softClauses[i].weight);
  }
  return best;
}

bool MaxSATFormula::convertPBtoMaxSAT() {
  if (!objectiveFunction) return false;
  const PBObjFunction& obj = *objectiveFunction;
  zr::zr_vector<Lit> lits(1);
  for (size_t i = 0; i < obj.lits.size(); ++i) {
    const uint64_t c = obj.coeffs[i];
    // Minimising 3x + 2y gives (not x) with weight 3 and (not y) with weight 2: making x true
    // costs 3. The sum is then 5 and the maximum 3.
    lits[0] = neg(obj.lits[i]);
    addSoftClause(c, lits);
    if (c != hardWeight) {
      sumWeights += c;
      maxWeight = std::max(maxWeight, c);
    }
  }
  problemType = maxWeight == 1 ? 0 : 1;
  return true;
}

void MaxSATFormula::copySoftClauses(const zr::zr_vector<Soft>& softs, const copy_stop& stop) {
  // Clearing comes first, so the source must not be this formula's own list. Only weights and
  // literals are copied; assumption literals have to be set anew.
  softClauses.clear();
  softClauses.reserve(softs.size());
  for (size_t i = 0; i < softs.size(); ++i) {
    if (stop && stop(i)) return;
    addSoftClause(softs[i].weight, softs[i].clause);
  }
}

void MaxSATFormula::copyHardClauses(const zr::zr_vector<Hard>& hards, const copy_stop& stop) {
  if (!stop) {
    hardClauses = hards;
    return;
  }
  hardClauses.clear();
  hardClauses.reserve(hards.size());
  for (size_t i = 0; i < hards.size(); ++i) {
    if (stop(i)) return;
    hardClauses.push_back(hards[i]);
  }
}

std::shared_ptr<MaxSATFormula> MaxSATFormula::copySoftsFromFormula(const copy_stop& stop) const {
  std::shared_ptr<MaxSATFormula> f = create_new_formula(formulaType);
  if (!f) return f;
  f->nInitialVars = nInitialVars;
  // The variable range is kept although no hard clauses are copied, so literals mean the same in
  // both formulas.
  f->raiseVars(nVars);
  f->copySoftClauses(softClauses, stop);
  f->problemType = problemType;
  f->updateSumWeights(sumWeights);
  f->setMaxWeight(maxWeight);
  f->hardWeight = hardWeight;
  return f;
}

void MaxSATFormula::copyMaxSATFormula(const std::shared_ptr<MaxSATFormula>& target, const copy_stop& stop) const {
  if (!target) return;
  MaxSATFormula& t = *target;
  t.nInitialVars = nInitialVars;
  t.raiseVars(nVars);
  t.copySoftClauses(softClauses, stop);
  t.copyHardClauses(hardClauses, stop);
  t.prefatoryValues = prefatoryValues;
  // constraints are shared records: a copy that dropped them would lose hard conditions
  t.cardConstraints = cardConstraints;
  // Both formulas point to the same records: changing a constraint's sign through one shows in the
  // other.
  t.pbConstraints = pbConstraints;
  t.problemType = problemType;
  t.updateSumWeights(sumWeights);
  t.setMaxWeight(maxWeight);
  t.hardWeight = hardWeight;
  t.addedVars = addedVars;
  t.addedHardClauses = addedHardClauses;
  t.addedSoftClauses = addedSoftClauses;
  // A model found for the target's earlier content says nothing about the new one.
  t.bestModel.clear();
}

const char* MaxSATFormula::info_to_string() const {
  return zr::ssb("vars=%zd; soft_cls=%zd, hard_cls=%zd; prefatoty=%zd; weights_sum=%s; max_weight=%s",
                 static_cast<int64_t>(nVars), static_cast<int64_t>(softClauses.size()),
                 static_cast<int64_t>(hardClauses.size()), static_cast<int64_t>(prefatoryValues.size()),
                 zr::sat::weight_to_str(sumWeights), zr::sat::weight_to_str(maxWeight))
      .c_str();
}

void MaxSATFormula::print_statistics() const {
  ZR_LOG(info, msat, "========< mSAT formula problem statistics >========");
  ZR_LOG(info, msat, "|  Problem Format:   %21s ", problemFormat == 0 ? "MaxSAT" : "PB");
  ZR_LOG(info, msat, "|  Problem Type:     %21s ", problemType == 0 ? "Unweighted" : "Weighted");
  ZR_LOG(info, msat, "|  Number of variables:        %11zd ", static_cast<int64_t>(nVars));
  ZR_LOG(info, msat, "|  Number of hard clauses:     %11zd ", static_cast<int64_t>(hardClauses.size()));
  ZR_LOG(info, msat, "|  Number of soft clauses:     %11zd ", static_cast<int64_t>(softClauses.size()));
  ZR_LOG(info, msat, "|  Number of total clauses:    %11zd ",
         static_cast<int64_t>(hardClauses.size() + softClauses.size()));
  ZR_LOG(info, msat, "|  Number of cardinality:      %11zd ", static_cast<int64_t>(cardConstraints.size()));
  ZR_LOG(info, msat, "|  Number of PB:               %11zd ", static_cast<int64_t>(pbConstraints.size()));
}

}  // namespace omsat

namespace zr::sat {
zr::static_string_t<42> weight_to_str(uint64_t weight) {
  // The two marker values are caught first, as printed numbers they would look like ordinary
  // weights.
  if (weight == static_cast<uint64_t>(INT64_MAX)) return zr::static_string_t<42>("hard_weight");
  if (weight == UINT64_MAX) return zr::static_string_t<42>("weight_max");
  char buf[43];
  // as a signed number: a bound plus a negative objective constant shows as negative
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(weight));
  return zr::static_string_t<42>(buf);
}
}  // namespace zr::sat
