#pragma once
// omsat::Encoder: the encoding selector an algorithm holds per SAT unit. It owns one object of
// each encoding and forwards every request to the encoding its settings choose; a choice that
// does not offer the request is logged and answered with failure.
//   cardinality 0 cardinality networks, 1 totalizer, 2 modulo totalizer;
//   PB 0 sequential weight counter, 1 generalized totalizer, 2 adder; AMO 0 ladder.
// A generalized totalizer or weight counter predicted past pbClauseLimit clauses
// (GTE::c_predict_limit unless the holder sets it) is made by the adder instead (and the selector
// stays with the adder for the bound's updates).
#include <cstdint>
#include <functional>
#include <memory>

#include "maxsat/Enc_Adder.hpp"
#include "maxsat/Enc_CNetworks.hpp"
#include "maxsat/Enc_GTE.hpp"
#include "maxsat/Enc_Ladder.hpp"
#include "maxsat/Enc_MTotalizer.hpp"
#include "maxsat/Enc_SWC.hpp"
#include "maxsat/Enc_Totalizer.hpp"

namespace omsat {

class Encoder {
 public:
  Encoder(int incremental = 0, int cardinality = 1, int amo = 0, int pb = 0);
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool init(int incremental, int cardinality, int amo, int pb);
  void set_unit_type(solver_unit_type unit);
  void init_solvers(const std::shared_ptr<glcs::i_solver>& glcs, const std::shared_ptr<cdst::cd_solver>& cdst);
  // The run's own clock (true once its limit is spent), looked at beside the global timer.
  void set_run_clock(const std::function<bool()>& spent);
  // Clauses of later encodings go into the formula's hard clauses (fresh literals from it).
  void init_formula(MaxSATFormula* formula);
  void reset_data();
  // Every later clause gets `guard` appended (lit_Undef: none).
  void set_guard(Lit guard);

  bool encodeAMO(const zr::zr_vector<Lit>& lits);
  bool encodeCardinality(const zr::zr_vector<Lit>& lits, int64_t rhs);
  bool updateCardinality(int64_t rhs);
  bool addCardinality(Encoder& other, int64_t rhs);
  bool buildCardinality(const zr::zr_vector<Lit>& lits, int64_t rhs);
  bool joinEncoding(const zr::zr_vector<Lit>& lits, int64_t rhs);
  bool incUpdateCardinality(const zr::zr_vector<Lit>& join, const zr::zr_vector<Lit>& lits, int64_t rhs,
                            zr::zr_vector<Lit>& assumptions);
  bool encodePB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, uint64_t rhs);
  int32_t predictPB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, uint64_t rhs);
  bool updatePB(uint64_t rhs);
  bool updatePBA(zr::zr_vector<Lit>& assumptions, uint64_t rhs);
  bool incEncodePB(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, int64_t rhs,
                   zr::zr_vector<Lit>& assumptions, int maxLits);
  bool incUpdatePB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, int64_t rhs,
                   zr::zr_vector<Lit>& assumptions);
  bool incUpdatePBAssumptions(zr::zr_vector<Lit>& assumptions);
  bool hasCardEncoding() const;
  bool hasPBEncoding() const;
  zr::zr_vector<Lit>& lits() { return totalizer.inputLits; }
  zr::zr_vector<Lit>& outputs() { return totalizer.outputLits; }
  const zr::zr_vector<Lit>& outputs() const { return totalizer.outputLits; }

  int incrementalStrategy = 0;
  int cardinalityEncoding = 1;
  int pbEncoding = 0;
  int amoEncoding = 0;
  uint64_t pbClauseLimit = static_cast<uint64_t>(GTE::c_predict_limit);

  Ladder ladder;
  CNetworks cnetworks;
  MTotalizer mtotalizer;
  Totalizer totalizer;
  Adder adder;
  SWC swc;
  GTE gte;

 private:
  template <class F>
  void each(F f) {
    f(ladder);
    f(cnetworks);
    f(mtotalizer);
    f(totalizer);
    f(adder);
    f(swc);
    f(gte);
  }
  bool refuse_card();
  bool refuse_pb();
  bool refuse_incremental_card();
};

}  // namespace omsat
