/*
 * Turns weighted constraints over literals into clauses, or passes them to a solver as native
 * constraints. encode2 refuses bad input, lets pre_encoder normalise and classify the constraint,
 * and then dispatches on the resulting type to the configured encoder or to the candidate with the
 * lowest estimate. The list functions wrap encode2 and take back their clauses on failure, while
 * encodeIncInital does the same dispatch for incremental constraints. The solver variant of encode
 * first tries clauses within a limit and otherwise uses the native constraint. The encoders share
 * one config object, so a flag changed there affects later calls too.
 */
#include "pb/pb2cnf.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::shared_ptr<PBConfigClass> make_default() { return std::make_shared<PBConfigClass>(); }

// Rounds up to whole bits: 5 and 8 both give 3, and 1 gives 0. The argument must be positive,
// since the logarithm of zero is not finite and cannot be converted to an integer.
int64_t ceil_log2d(int64_t v) { return static_cast<int64_t>(std::ceil(std::log2(static_cast<double>(v)))); }

// The SWC table holds n*k variables; past this it cannot be numbered with 32-bit ids.
constexpr int64_t swc_max_table = int64_t{1} << 28;

}  // namespace

PB2CNF::PB2CNF() : PB2CNF(nullptr, nullptr) {}
PB2CNF::PB2CNF(const std::shared_ptr<PBConfigClass>& config) : PB2CNF(config, nullptr) {}

// Members are initialised in the order the class declares them, not the order written here, so
// default_config and config must be declared before the members that read them.
PB2CNF::PB2CNF(const std::shared_ptr<PBConfigClass>& cfg, statistic* st)
    : default_config(make_default()),
      threshold_db(cfg ? cfg : default_config),
      pre_encoder(cfg ? cfg : default_config, st),
      config(cfg ? cfg : default_config),
      bdd_encoder(config),
      adder_encoder(config),
      amo_encoder(config),
      binary_amo(config),
      k_product(config),
      commander(config),
      naive_amo(config),
      bimander(config),
      bdd_seq_amo(config),
      card_encoder(config),
      sorting_networks(config),
      binary_merge(config),
      swc_encoder(config),
      stats(st) {
  // A statistic passed in stays the caller's and must outlive this object. One created here is
  // marked as owned, and the destructor deletes only that one.
  if (!stats) {
    stats = new statistic();
    owns_stats = true;
  }
}

PB2CNF::~PB2CNF() {
  if (owns_stats) delete stats;
}

// The result is always false, so callers can log and fail in a single return statement.
bool PB2CNF::report_failure(const SimplePBConstraint& c) {
  PBL::log_e("c [PBL] error: could not encode a constraint");
  PBL::log_e("c [PBL] current constraint: ");
  c.printNoNL(true);
  return false;
}

bool PB2CNF::encodeWithBestEncoder(const std::vector<Encoder*>& encoders, const SimplePBConstraint& c,
                                   ClauseDatabase& formula, AuxVarManager& auxvars) {
  if (encoders.empty()) return false;
  // The candidates after the BDD encoder have closed-form estimates; asking them first lets the
  // BDD count stop once it exceeds the smallest of them, as it could then not be chosen.
  const size_t bdd_at =
      static_cast<size_t>(std::find(encoders.begin(), encoders.end(), &bdd_encoder) - encoders.begin());
  // The estimates are kept for the main loop, so none of these encoders is asked twice. If the BDD
  // encoder is not in the list, bdd_at equals the list size and the loop below does not run.
  std::vector<int64_t> later(encoders.size(), -1);
  int64_t later_min = -1;
  for (size_t j = bdd_at + 1; j < encoders.size(); ++j) {
    later[j] = encoders[j]->encodingValue(c);
    if (later[j] >= 0 && (later_min < 0 || later[j] < later_min)) later_min = later[j];
  }
  Encoder* best = encoders[0];
  // When the BDD encoder comes first, its count is left to the loop, where the bound from the
  // later candidates is available.
  int64_t value = bdd_at == 0 ? -1 : best->encodingValue(c);
  for (size_t i = bdd_at == 0 ? 0 : 1; i < encoders.size(); ++i) {
    int64_t v;
    if (i == bdd_at) {
      // Stop counting once the count cannot beat the best so far (ties go to the earlier) or
      // is above a later candidate's estimate.
      int64_t below = value;
      // The extra 1 lets the BDD win a tie against a later candidate. With an earlier best of 300
      // and a later estimate of 200 the bound is 201: a count of 200 is still chosen, one of 201
      // is not. The comparison with the maximum keeps the addition from overflowing.
      if (later_min >= 0 && later_min < std::numeric_limits<int64_t>::max())
        below = below < 0 ? later_min + 1 : std::min(below, later_min + 1);
      v = bdd_encoder.encodingValueBelow(c, below);
    } else {
      v = i > bdd_at ? later[i] : encoders[i]->encodingValue(c);
    }
    // Reached only when the BDD encoder is the first candidate. Its value is taken even if
    // negative, and the next non-negative estimate then replaces it.
    if (i == 0) {
      value = v;
      continue;
    }
    // A negative estimate rules a candidate out. The strict comparison below leaves ties with the
    // earlier entry, so the order of the list is a preference order.
    if (v < 0) continue;
    if (value < 0 || v < value) {
      value = v;
      best = encoders[i];
    }
  }
  // No candidate gave a usable estimate. Nothing has been encoded so far, so formula is unchanged
  // by this function.
  if (value < 0) return false;
  best->encode(c, formula, auxvars);
  return true;
}

// Works like the overload above, but asks every candidate for its full estimate, with no bound on
// the BDD count.
bool PB2CNF::encodeWithBestEncoder(const std::vector<Encoder*>& encoders,
                                   const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                                   AuxVarManager& auxvars) {
  if (encoders.empty()) return false;
  Encoder* best = encoders[0];
  int64_t value = best->encodingValue(c);
  for (size_t i = 1; i < encoders.size(); ++i) {
    int64_t v = encoders[i]->encodingValue(c);
    if (v < 0) continue;
    if (value < 0 || v < value) {
      value = v;
      best = encoders[i];
    }
  }
  if (value < 0) return false;
  best->encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_amo(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  stats->amo_encodings++;
  // 0 compares all candidates by estimate, 2 to 7 force one encoder, and 1 or any other value ends
  // in amo_encoder.
  switch (static_cast<int32_t>(config->amo_encoder)) {
    case 0: {
      std::vector<Encoder*> cands{&bdd_seq_amo, &amo_encoder, &bimander, &commander,
                                  &k_product,   &binary_amo,  &naive_amo, &adder_encoder};
      if (!encodeWithBestEncoder(cands, c, formula, auxvars)) return report_failure(c);
      return true;
    }
    case 2: bdd_seq_amo.encode(c, formula, auxvars); return true;
    case 3: bimander.encode(c, formula, auxvars); return true;
    case 4: commander.encode(c, formula, auxvars); return true;
    case 5: k_product.encode(c, formula, auxvars); return true;
    case 6: binary_amo.encode(c, formula, auxvars); return true;
    case 7: naive_amo.encode(c, formula, auxvars); return true;
    default: amo_encoder.encode(c, formula, auxvars); return true;
  }
}

bool PB2CNF::encode_amk(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  // Only 1 and 2 force an encoder; other values let the estimates decide. On equal estimates the
  // cardinality encoder wins, then the BDD.
  switch (static_cast<int32_t>(config->amk_encoder)) {
    case 2: return encode_with_card(c, formula, auxvars);
    case 1: return encode_with_bdd(c, formula, auxvars);
    default: {
      std::vector<Encoder*> cands{&card_encoder, &bdd_encoder, &adder_encoder};
      if (!encodeWithBestEncoder(cands, c, formula, auxvars)) return report_failure(c);
      return true;
    }
  }
}

bool PB2CNF::encode_with_bdd(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  stats->bdd_gates_encodings++;
  bdd_encoder.encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_with_card(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  stats->card_encodings++;
  card_encoder.encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_with_adder(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  stats->adder_encodings++;
  adder_encoder.encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_inc_with_card(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                                  AuxVarManager& auxvars) {
  stats->card_encodings++;
  card_encoder.encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_inc_with_adder(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                                   AuxVarManager& auxvars) {
  stats->adder_encodings++;
  adder_encoder.encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_inc_with_swc(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                                 AuxVarManager& auxvars) {
  swc_encoder.encode(c, formula, auxvars);
  return true;
}

// The counter table has n*k cells and about twice as many clauses: with large weights
// (so a large bound) it is refused instead of filling memory.
bool PB2CNF::encode_with_swc(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  // The product is formed in 64 bits. For example, 1000 literals with a bound of 300000 need
  // 300000000 cells, above the limit of 268435456, and are refused even if the clause limit would
  // allow them.
  const int64_t cells = static_cast<int64_t>(c.getN()) * c.getLeq();
  const int64_t clauses = swc_encoder.encodingValue(c);
  if (cells > swc_max_table || clauses > config->max_clauses_per_constraint) {
    PBL::log_e("c [PBL] error: the sequential weight counter would need " + std::to_string(clauses) +
               " clauses, more than max_clauses_per_constraint (" +
               std::to_string(config->max_clauses_per_constraint) + ")");
    // A forced counter that is too large fails here instead of switching encoder; encode_inc_pb,
    // in contrast, changes to the adder.
    return report_failure(c);
  }
  swc_encoder.encode(c, formula, auxvars);
  return true;
}

bool PB2CNF::encode_pb(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  // 1 to 5 force an encoder, and other values choose by estimate among four candidates. The
  // counter is not among them, so it runs here only when configured.
  switch (static_cast<int32_t>(config->pb_encoder)) {
    case 1: return encode_with_bdd(c, formula, auxvars);
    case 2: return encode_with_swc(c, formula, auxvars);
    case 3: sorting_networks.encode(c, formula, auxvars); return true;
    case 4: return encode_with_adder(c, formula, auxvars);
    case 5: return encode_with_binary_merge(c, formula, auxvars);
    default: {
      std::vector<Encoder*> cands{&sorting_networks, &adder_encoder, &bdd_encoder, &binary_merge};
      if (!encodeWithBestEncoder(cands, c, formula, auxvars)) return report_failure(c);
      return true;
    }
  }
}

bool PB2CNF::encode_with_binary_merge(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  if (c.getComparator() != PBL::Comparator::BOTH) {
    binary_merge.encode(c, formula, auxvars);
    return true;
  }
  // A two-sided constraint is split, and each half goes through encode2 again. A half is therefore
  // classified anew and follows the configured choice for its type, which need not be binary
  // merge. The second half is encoded even if the first one failed, and the result is true only if
  // both succeeded.
  bool ok = encode2(c.getGeqConstraint(), formula, auxvars);
  return encode2(c.getLeqConstraint(), formula, auxvars) && ok;
}

// Returns an empty string for acceptable input, otherwise the text for the error message. Zero
// weights pass.
std::string PB2CNF::inputProblem(const std::vector<PBL::WeightedLit>& lits, const std::vector<int32_t>& conditionals) {
  // Zero cannot be negated into a different literal, and the smallest 32-bit value has no positive
  // counterpart.
  auto bad_literal = [](int32_t l) { return l == 0 || l == std::numeric_limits<int32_t>::min(); };
  uint64_t total = 0;
  for (const auto& wl : lits) {
    if (bad_literal(wl.lit)) return "literal " + std::to_string(wl.lit) + " is not a variable or its negation";
    // The magnitude is taken in unsigned arithmetic, where even the smallest 64-bit weight has
    // one. Weights 3 and -5 add 3 and 5, so opposite signs do not cancel in the total.
    const uint64_t m = wl.weight < 0 ? 0 - static_cast<uint64_t>(wl.weight) : static_cast<uint64_t>(wl.weight);
    total += m;
    // Checked after every term, so the total exceeds the limit by at most one term before the loop
    // stops.
    if (m > static_cast<uint64_t>(kMaxWeightSum) || total > static_cast<uint64_t>(kMaxWeightSum))
      return "the weights' magnitudes add up to more than " + std::to_string(kMaxWeightSum);
  }
  for (int32_t g : conditionals)
    if (bad_literal(g)) return "conditional " + std::to_string(g) + " is not a variable or its negation";
  return {};
}

namespace {
// True means the input was refused and the reason logged, so callers return false on it.
bool refuse_input(const std::vector<PBL::WeightedLit>& lits, const std::vector<int32_t>& conditionals) {
  const std::string problem = PB2CNF::inputProblem(lits, conditionals);
  if (problem.empty()) return false;
  PBL::log_e("c [PBL] error: " + problem + ", can not encode constraint");
  return true;
}
}  // namespace

bool PB2CNF::encode2(const PBL::PBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  // This has to come before the pre-encoding, which may already write clauses to formula.
  if (refuse_input(c.getWeightedLiterals(), c.getConditionals())) return false;
  SimplePBConstraint pre = pre_encoder.preEncodePBConstraint(c, formula);
  if (config->just_approximate) {
    PBL::log_i("c warning, approximation is experimental code");
    if (pre.getType() != PBTYPE::DONTCARE) {
      const long double A = static_cast<long double>(config->approximate_max_value);
      const long double M = static_cast<long double>(pre.getMaxWeight());
      std::vector<PBL::WeightedLit> lits;
      // Weights are rounded down and the upper bound up, so whatever satisfies the original upper
      // bound still satisfies the scaled one. With a target maximum of 10, weights 40 and 15 and a
      // bound of 50, M is 40 and the result is weights 10 and 3 with a bound of 13.
      for (const auto& wl : pre.getWeightedLiterals())
        lits.emplace_back(wl.lit, static_cast<int64_t>(std::floor(A * (static_cast<long double>(wl.weight) / M))));
      int64_t leq = static_cast<int64_t>(std::ceil(A * (static_cast<long double>(pre.getLeq()) / M)));
      PBL::PBConstraint scaled;
      if (pre.getComparator() == PBL::Comparator::BOTH) {
        int64_t geq = static_cast<int64_t>(std::ceil(A * (static_cast<long double>(pre.getGeq()) / M)));
        scaled = PBL::PBConstraint(lits, PBL::Comparator::BOTH, leq, geq);
      } else {
        scaled = PBL::PBConstraint(lits, PBL::Comparator::LEQ, leq);
      }
      scaled.addConditionals(pre.getConditionals());
      // Scaling can change weights and bound enough to alter the type, so the constraint is
      // normalised again before the switch reads it.
      pre = pre_encoder.preEncodePBConstraint(scaled, formula);
    }
  }
  switch (pre.getType()) {
    case PBTYPE::AMK: return encode_amk(pre, formula, auxvars);
    case PBTYPE::PB: return encode_pb(pre, formula, auxvars);
    case PBTYPE::AMO: return encode_amo(pre, formula, auxvars);
    // Covers DONTCARE, where the clauses written during pre-encoding are all that is needed.
    default: return true;
  }
}

bool PB2CNF::encode_inc_amk(const std::shared_ptr<IncSimplePBConstraint>& c, IncPBConstraint&,
                            ClauseDatabase& formula, AuxVarManager& auxvars) {
  // The cardinality encoder is used only while its estimate is strictly below the clause limit; an
  // estimate equal to the limit already selects the adder.
  if (card_encoder.encodingValue(c) < config->max_clauses_per_constraint) return encode_inc_with_card(c, formula, auxvars);
  return encode_inc_with_adder(c, formula, auxvars);
}

bool PB2CNF::encode_inc_pb(const std::shared_ptr<IncSimplePBConstraint>& c, IncPBConstraint&, ClauseDatabase& formula,
                           AuxVarManager& auxvars) {
  int32_t choice = static_cast<int32_t>(config->pb_encoder);
  // The counter is used, when chosen or by default, only within the clause limit; past it
  // the adder network, whose size grows with the bits of the weights, takes over.
  bool swc_fits = static_cast<int64_t>(c->getN()) * c->getLeq() <= swc_max_table &&
                  swc_encoder.encodingValue(c) < config->max_clauses_per_constraint;
  // Only choice 4 forces the adder. The other settings, including those naming a BDD or sorting
  // network, use the counter when it fits.
  if (choice == 4 || !swc_fits) return encode_inc_with_adder(c, formula, auxvars);
  return encode_inc_with_swc(c, formula, auxvars);
}

bool PB2CNF::encodeIncInital(IncPBConstraint& inc, ClauseDatabase& formula, AuxVarManager& auxvars) {
  if (refuse_input(inc.getWeightedLiterals(), inc.getConditionals())) return false;
  // The constraint is shared, so incremental data attached below is visible to every holder of c.
  auto c = pre_encoder.preEncodeIncPBConstraint(inc, formula);
  switch (c->getType()) {
    case PBTYPE::DONTCARE: c->setIncrementalData(std::make_shared<IncrementalDontCare>()); return true;
    case PBTYPE::AMO: {
      std::vector<int32_t> lits;
      for (const auto& wl : c->getWeightedLiterals()) lits.push_back(wl.lit);
      // These are the literals after pre-encoding, which can differ from those in inc.
      c->setIncrementalData(std::make_shared<AMOIncrementalData>(lits));
      return encode_amo(*c, formula, auxvars);
    }
    case PBTYPE::AMK: return encode_inc_amk(c, inc, formula, auxvars);
    default: return encode_inc_pb(c, inc, formula, auxvars);
  }
}

// Returns the largest auxiliary variable handed out, or -1 on failure. firstAux must lie above
// every variable already in use, or new variables would collide with existing ones.
int PB2CNF::list_entry(const PBL::PBConstraint& c, std::vector<std::vector<int32_t>>& formula, int firstAux) {
  const size_t before = formula.size();
  VectorClauseDatabase db(config, formula);
  AuxVarManager aux(firstAux);
  if (!encode2(c, db, aux)) {
    // A partial list would read as a weaker (or no) constraint.
    formula.resize(before);
    return -1;
  }
  return aux.getBiggestReturnedAuxVar();
}

namespace {
bool make_terms(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals,
                std::vector<PBL::WeightedLit>& terms) {
  // Checked before terms is filled, so a mismatch leaves formula untouched and the callers return
  // -1.
  if (weights.size() != literals.size()) {
    PBL::log_e("c [PBL] error: size of weights differ from size of literals, can not encode constraint");
    return false;
  }
  for (size_t i = 0; i < weights.size(); ++i) terms.emplace_back(literals[i], weights[i]);
  return true;
}
}  // namespace

int PB2CNF::encodeGeq(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals, int64_t bound,
                      std::vector<std::vector<int32_t>>& formula, int firstAux) {
  std::vector<PBL::WeightedLit> terms;
  if (!make_terms(weights, literals, terms)) return -1;
  return list_entry(PBL::PBConstraint(terms, PBL::Comparator::GEQ, bound), formula, firstAux);
}

int PB2CNF::encodeLeq(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals, int64_t bound,
                      std::vector<std::vector<int32_t>>& formula, int firstAux) {
  std::vector<PBL::WeightedLit> terms;
  if (!make_terms(weights, literals, terms)) return -1;
  return list_entry(PBL::PBConstraint(terms, PBL::Comparator::LEQ, bound), formula, firstAux);
}

// The upper bound comes before the lower one: leq 5 with geq 2 asks for a sum from 2 to 5.
int PB2CNF::encodeBoth(const std::vector<int64_t>& weights, const std::vector<int32_t>& literals, int64_t leq,
                       int64_t geq, std::vector<std::vector<int32_t>>& formula, int firstAux) {
  std::vector<PBL::WeightedLit> terms;
  if (!make_terms(weights, literals, terms)) return -1;
  return list_entry(PBL::PBConstraint(terms, PBL::Comparator::BOTH, leq, geq), formula, firstAux);
}

// Gives every literal weight 1, so the sum counts the true literals. k is passed on as it is, and
// encodeAtMostK works the same way with an upper bound.
int PB2CNF::encodeAtLeastK(const std::vector<int32_t>& literals, int64_t k, std::vector<std::vector<int32_t>>& formula,
                           int firstAux) {
  return encodeGeq(std::vector<int64_t>(literals.size(), 1), literals, k, formula, firstAux);
}

int PB2CNF::encodeAtMostK(const std::vector<int32_t>& literals, int64_t k, std::vector<std::vector<int32_t>>& formula,
                          int firstAux) {
  return encodeLeq(std::vector<int64_t>(literals.size(), 1), literals, k, formula, firstAux);
}

// True means the clauses are in formula; false tells encode to use the native constraint. With a
// limit of 0 only constraints that need no encoding succeed.
bool PB2CNF::try_to_encode_in_threshold(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars,
                                        int limit) {
  if (c.getType() == PBTYPE::DONTCARE) return true;
  if (limit == 0) return false;
  const int64_t n = c.getN();
  if (c.getType() == PBTYPE::AMO) {
    // Three clauses per literal serve as the size estimate: 10 literals need a limit of at least
    // 31.
    if (3 * n < limit) return encode_amo(c, formula, auxvars);
    return false;
  }
  if (c.getType() == PBTYPE::AMK) {
    // The estimate is n times the squared bit count of the bound. For 20 literals and a bound of 5
    // that is 20 * 3 * 3 = 180, so the limit must be above 180.
    double lc = std::ceil(std::log2(static_cast<double>(c.getLeq())));
    if (limit > n * lc * lc) return encode_amk(c, formula, auxvars);
    return false;
  }
  threshold_db.clearDatabase();
  threshold_vars.clear();
  // The variables handed out during this trial are recorded so that they can be given back if the
  // BDD is discarded. The clauses go to a separate database for the same reason.
  auxvars.startRememberReturnedVariables(&threshold_vars);
  bdd_encoder.bddEncode(c, threshold_db, auxvars, 0, limit);
  auxvars.stopRememerReturnedVariables();
  double cc = static_cast<double>(ceil_log2d(c.getLeq()));
  double d = static_cast<double>(ceil_log2d(c.getMaxWeight()));
  int64_t k = c.getComparator() == PBL::Comparator::BOTH ? 2 : 1;
  // With 20 literals, a bound of 100 and a largest weight of 10 this is 7 * 7 * 4 * 20 = 3920, and
  // twice that for a two-sided constraint.
  int64_t estimate = static_cast<int64_t>(cc * cc * d) * (k * n);
  bool ok = true;
  if (bdd_encoder.wasToBig() || static_cast<int64_t>(threshold_db.getClauses().size()) > estimate) {
    auxvars.freeVariables2(threshold_vars);
    // The BDD is out, and binary merge is tried only if its estimated size lies below the limit.
    if (limit <= estimate) {
      threshold_db.clearDatabase();
      threshold_vars.clear();
      return false;
    }
    // The encoders read the same config object, so the flag is put back for later calls.
    bool saved = config->use_gac_binary_merge;
    config->use_gac_binary_merge = false;
    ok = encode_with_binary_merge(c, formula, auxvars);
    config->use_gac_binary_merge = saved;
  } else {
    stats->bdd_gates_encodings++;
    formula.addClauses(threshold_db.getClauses());
  }
  threshold_db.clearDatabase();
  threshold_vars.clear();
  return ok;
}

bool PB2CNF::encode(const PBL::PBConstraint& c, PBSATSolver& solver, AuxVarManager& auxvars, int limit) {
  if (refuse_input(c.getWeightedLiterals(), c.getConditionals())) return false;
  VectorClauseDatabase local(config);
  SimplePBConstraint pre = pre_encoder.preEncodePBConstraint(c, local);
  // These clauses are needed for the native constraint as well, so they go to the solver before
  // the choice is made. The index taken below keeps them from being added twice.
  for (const auto& cl : local.getClauses()) solver.addClause(cl);
  if (pre.getType() == PBTYPE::DONTCARE) return true;
  size_t before = local.getClauses().size();
  // If the attempt fails, anything it left in local is not passed on, since only the success
  // branch copies from there.
  if (try_to_encode_in_threshold(pre, local, auxvars, limit)) {
    if (config->print_used_encodings) PBL::log_i("c debug: encoded in clauses");
    const auto& cls = local.getClauses();
    for (size_t i = before; i < cls.size(); ++i) solver.addClause(cls[i]);
    return true;
  }
  if (config->print_used_encodings) PBL::log_i("c debug: encoded native");
  if (pre.getComparator() == PBL::Comparator::BOTH) {
    // Each side gets half the limit, so both together stay within the original one. A limit of 1
    // becomes 0, which sends a side that still needs encoding to the native constraint.
    bool ok = encode(pre.getLeqConstraint(), solver, auxvars, limit / 2);
    return encode(pre.getGeqConstraint(), solver, auxvars, limit / 2) && ok;
  }
  std::vector<int32_t> lits;
  std::vector<int64_t> weights;
  for (const auto& wl : pre.getWeightedLiterals()) {
    lits.push_back(wl.lit);
    weights.push_back(wl.weight);
  }
  // Both types count literals, so the weights are dropped and the bound alone is passed.
  if (pre.getType() == PBTYPE::AMO || pre.getType() == PBTYPE::AMK) {
    solver.addAtMostK(lits, static_cast<int>(pre.getLeq()));
  } else {
    solver.addWeightedLeq(lits, weights, pre.getLeq(), 0);
  }
  return true;
}
