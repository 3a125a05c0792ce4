/*
 * Routes each constraint request to one of seven encoding objects through a switch on the stored
 * setting, while units, clocks and guards are handed to all seven at once. A holder first connects
 * a unit, then encodes a bound, and may later tighten it through the update methods, which work on
 * the object that the encode call filled. The settings are therefore shared state: changing one
 * between encode and update sends the update to an object that holds nothing. encodePB may itself
 * change the PB setting.
 */
#include "maxsat/Encoder.hpp"

#include "core/log.hpp"
#include "runtime/i_dispatcher.hpp"
#include "framework/global_root.hpp"

namespace omsat {

// No unit is connected yet: until init_solvers or init_formula runs, flush_clause reports success
// without storing the clause and getNewLit returns 0.
Encoder::Encoder(int incremental, int cardinality, int amo, int pb) { init(incremental, cardinality, amo, pb); }

bool Encoder::init(int incremental, int cardinality, int amo, int pb) {
  incrementalStrategy = incremental;
  cardinalityEncoding = cardinality;
  amoEncoding = amo;
  pbEncoding = pb;
  reset_data();
  // Set after the reset so that the strategy holds whatever the totalizer's own reset does to its
  // fields.
  totalizer.incrementalStrategy = incremental;
  return true;
}

void Encoder::set_unit_type(solver_unit_type unit) {
  each([unit](Encodings& e) { e.unitType = unit; });
}

void Encoder::init_solvers(const std::shared_ptr<glcs::i_solver>& glcs, const std::shared_ptr<cdst::cd_solver>& cdst) {
  // Stays null when there is no root or dispatcher; clock_spent tests for that, so encodings then
  // run without the global timer.
  std::shared_ptr<zr::events::timer> timer;
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::events::i_dispatcher* d = root->dispatcher()) timer = d->find_timer("global_timer");
  each([&](Encodings& e) {
    e.glcsSolver = glcs;
    // Both units are stored side by side; unitType alone decides which one receives clauses and
    // supplies literals.
    e.cdstSolver = cdst;
    e.stopTimer = timer;
  });
}

void Encoder::set_run_clock(const std::function<bool()>& spent) {
  // An empty function switches this clock off, since clock_spent tests it before calling.
  each([&](Encodings& e) { e.runSpent = spent; });
}

void Encoder::init_formula(MaxSATFormula* formula) {
  each([formula](Encodings& e) {
    // A plain pointer without ownership, so the formula must outlive its use here. Going back to a
    // solver takes a set_unit_type call.
    e.formulaSink = formula;
    e.unitType = unit_formula;
  });
}

void Encoder::set_guard(Lit guard) {
  each([guard](Encodings& e) { e.guard = guard; });
}

void Encoder::reset_data() {
  // Encodings::reset also drops the guard, so a guard has to be set after init or reset_data, not
  // before.
  each([](Encodings& e) { e.reset(); });
}

bool Encoder::refuse_card() {
  ZR_LOG(error, msat, "Error: Invalid cardinality encoding (%d).", cardinalityEncoding);
  ZR_LOG(error, msat, "s UNKNOWN");
  return false;
}

bool Encoder::refuse_pb() {
  ZR_LOG(error, msat, "Error: Invalid PB encoding (%d)", pbEncoding);
  ZR_LOG(error, msat, "s UNKNOWN");
  return false;
}

bool Encoder::refuse_incremental_card() {
  ZR_LOG(error, msat, "Error: Cardinality encoding does not support incrementality (%d).", cardinalityEncoding);
  ZR_LOG(error, msat, "s UNKNOWN");
  return false;
}

bool Encoder::encodeAMO(const zr::zr_vector<Lit>& lits) {
  if (amoEncoding != 0) {
    ZR_LOG(error, msat, "Error: Invalid at-most-one encoding (%d).", amoEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return false;
  }
  ladder.encode(lits);
  return true;
}

bool Encoder::encodeCardinality(const zr::zr_vector<Lit>& lits, int64_t rhs) {
  switch (cardinalityEncoding) {
    case 0:
      // The clamp comes before the cast because a negative bound would wrap: -1 is passed as 0
      // instead of 2^64 - 1.
      cnetworks.encode(lits, rhs < 0 ? 0 : static_cast<uint64_t>(rhs));
      return true;
    case 1: {
      totalizer.build(lits, rhs);
      zr::zr_vector<Lit> none, scratch;
      // The build makes the counting tree and the update imposes rhs on its outputs. Assumptions
      // written to scratch are dropped here; callers that need them use incUpdateCardinality.
      if (totalizer.hasEncoding) totalizer.update(rhs, none, scratch);
      return true;
    }
    case 2:
      mtotalizer.encode(lits, rhs);
      return true;
    default:
      return refuse_card();
  }
}

bool Encoder::updateCardinality(int64_t rhs) {
  switch (cardinalityEncoding) {
    case 0: return cnetworks.update(rhs < 0 ? 0 : static_cast<uint64_t>(rhs));
    case 1: {
      zr::zr_vector<Lit> none, scratch;
      return totalizer.update(rhs, none, scratch);
    }
    case 2: return mtotalizer.update(rhs);
    default: return refuse_card();
  }
}

bool Encoder::addCardinality(Encoder& other, int64_t rhs) {
  // Both sides must use the totalizer, and both need strategy 3, as nodes are recorded only then.
  // The merged tree reuses the other side's literals, so both must belong to the same unit.
  if (cardinalityEncoding == 1 && other.cardinalityEncoding == 1) return totalizer.add(other.totalizer, rhs);
  ZR_LOG(error, msat, "Error: Cardinality encoding does not support incrementality (%d)(%d).", cardinalityEncoding,
         other.cardinalityEncoding);
  ZR_LOG(error, msat, "s UNKNOWN");
  return false;
}

bool Encoder::buildCardinality(const zr::zr_vector<Lit>& lits, int64_t rhs) {
  if (cardinalityEncoding != 1) return refuse_incremental_card();
  // Leaves out the update that encodeCardinality runs after its build, so the caller has to impose
  // the bound in a later step.
  return totalizer.build(lits, rhs);
}

bool Encoder::joinEncoding(const zr::zr_vector<Lit>& lits, int64_t rhs) {
  if (cardinalityEncoding != 1) return refuse_incremental_card();
  return totalizer.join(lits, rhs);
}

bool Encoder::incUpdateCardinality(const zr::zr_vector<Lit>& join, const zr::zr_vector<Lit>& lits, int64_t rhs,
                                   zr::zr_vector<Lit>& assumptions) {
  if (cardinalityEncoding != 1) return refuse_incremental_card();
  // Joining comes first so that the update bounds outputs that already count the new inputs.
  if (!join.empty()) totalizer.join(join, rhs);
  return totalizer.update(rhs, lits, assumptions);
}

bool Encoder::encodePB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, uint64_t rhs) {
  // The encoders take mutable lists; working on copies keeps the caller's literals and weights
  // unchanged.
  zr::zr_vector<Lit> l = lits;
  zr::zr_vector<uint64_t> c = coeffs;
  // Either encoding past the limit is replaced by the adder, whose size grows only with the number
  // of bits of the weights: built in full, a totalizer over 40 weights near 2^30 under a third of
  // their sum outgrew 12 GB, and a weight counter over 100 weights of 10^4 to 10^5 (n times its
  // bound in literals) outgrew 8 GB.
  if (pbEncoding == 1) {
    // Separate copies for the prediction, so that encode still gets the lists as they were given.
    zr::zr_vector<Lit> pl = lits;
    zr::zr_vector<uint64_t> pc = coeffs;
    // Zeroed before and after, so that the prediction neither starts from an earlier count nor
    // leaves its own behind.
    gte.predictedClauses = 0;
    // The limit itself is still accepted: with a limit of 1000, a prediction of 1000 keeps the
    // totalizer and 1001 switches. The switch lasts until the setting is assigned again, for
    // instance by init, and from then on updatePBA refuses.
    if (gte.predict(pl, pc, rhs) > pbClauseLimit) pbEncoding = 2;
    gte.predictedClauses = 0;
  } else if (pbEncoding == 0 && SWC::predict(lits, coeffs, rhs) > pbClauseLimit) {
    pbEncoding = 2;
  }
  switch (pbEncoding) {
    case 0: return swc.encode(l, c, rhs);
    case 1: return gte.encode(l, c, rhs);
    case 2: return adder.encode(l, c, rhs);
    default: return refuse_pb();
  }
}

int32_t Encoder::predictPB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, uint64_t rhs) {
  zr::zr_vector<Lit> l = lits;
  zr::zr_vector<uint64_t> c = coeffs;
  switch (pbEncoding) {
    case 1: return static_cast<int32_t>(gte.predict(l, c, rhs));
    case 0:
    // -1 means that no estimate is given, so callers must test for it before comparing sizes.
    case 2: return -1;
    default:
      refuse_pb();
      return -1;
  }
}

bool Encoder::updatePB(uint64_t rhs) {
  switch (pbEncoding) {
    case 0: return swc.update(rhs);
    case 1: return gte.update(rhs);
    case 2: return adder.update(rhs);
    default: return refuse_pb();
  }
}

bool Encoder::updatePBA(zr::zr_vector<Lit>& assumptions, uint64_t rhs) {
  switch (pbEncoding) {
    case 0: return swc.updateAssumps(assumptions, rhs);
    case 1: return gte.updateAssumps(assumptions, rhs);
    // The adder ends up here too, as it has no assumption form in this selector; after a switch in
    // encodePB only updatePB can change the bound.
    default: return refuse_pb();
  }
}

bool Encoder::incEncodePB(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, int64_t rhs,
                          zr::zr_vector<Lit>& assumptions, int maxLits) {
  if (pbEncoding != 0) {
    ZR_LOG(error, msat, "Error: PB encoding (%d) does not support incrementality.", pbEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return false;
  }
  // pbClauseLimit is not consulted on this path. The lists are passed on without copies, so the
  // counter works on the caller's own.
  return swc.encode(lits, coeffs, rhs < 0 ? 0 : static_cast<uint64_t>(rhs), assumptions,
                    static_cast<int64_t>(maxLits));
}

bool Encoder::incUpdatePB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, int64_t rhs,
                          zr::zr_vector<Lit>& assumptions) {
  if (pbEncoding != 0) {
    ZR_LOG(error, msat, "Error: PB encoding (%d) does not support incrementality.", pbEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return false;
  }
  // Both results are taken before they are combined, so the join runs even when the update fails;
  // a short-circuit would leave the new literals out.
  const bool a = swc.update(rhs < 0 ? 0 : static_cast<uint64_t>(rhs), assumptions);
  const bool b = swc.join(lits, coeffs, assumptions);
  return a && b;
}

bool Encoder::incUpdatePBAssumptions(zr::zr_vector<Lit>& assumptions) {
  if (pbEncoding != 0) {
    ZR_LOG(error, msat, "Error: PB encoding (%d) does not support incrementality.", pbEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return false;
  }
  // Appends without clearing, so the caller's earlier assumptions stay: with three pending
  // literals the list grows by four.
  assumptions.push_back(neg(swc.blockLit));
  for (Lit p : swc.pendingLits) assumptions.push_back(neg(p));
  return true;
}

bool Encoder::hasCardEncoding() const {
  switch (cardinalityEncoding) {
    case 0: return cnetworks.hasEncoding;
    case 1: return totalizer.hasEncoding;
    case 2: return mtotalizer.hasEncoding;
    default: return false;
  }
}

bool Encoder::hasPBEncoding() const {
  switch (pbEncoding) {
    case 0: return swc.hasEncoding;
    case 1: return gte.hasEncoding;
    case 2: return adder.hasEncoding;
    default:
      ZR_LOG(error, msat, "Error: should not be here. (%d)", pbEncoding);
      return false;
  }
}

}  // namespace omsat
