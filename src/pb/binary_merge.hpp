/*
 * Two encoders behind the common Encoder interface: encode writes clauses into the given database,
 * drawing helper variables from the manager, and encodingValue returns a cost for the same
 * constraint. The first handles plain constraints only. The second overrides the incremental forms
 * too, and its nested data class holds output literals through which new bounds can be added after
 * encoding.
 */
#pragma once
// Binary-merge encoding: one unary count per bit position of the weights, merged with the carries.
#include <vector>

#include "pb/encoder.hpp"

// Overriding one overload of encode or encodingValue hides its namesakes, so the using
// declarations keep the base's incremental versions callable on this type; those emit nothing and
// return -1.
class BinaryMerge : public Encoder {
 public:
  using Encoder::Encoder;
  using Encoder::encode;
  using Encoder::encodingValue;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  void binary_merge(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars, int32_t gac_lit);
  void totalizer(const std::vector<int32_t>& x, std::vector<int32_t>& u_x, ClauseDatabase& formula,
                 AuxVarManager& auxvars);
  void unary_adder(const std::vector<int32_t>& u, const std::vector<int32_t>& v, std::vector<int32_t>& w,
                   ClauseDatabase& formula, AuxVarManager& auxvars);

 private:
  void bound_clause(const SimplePBConstraint& c, ClauseDatabase& formula, int32_t gac_lit, int32_t lit);
  int32_t trueLit = 0;
};

class SWC_Encoder : public Encoder {
 public:
  using Encoder::Encoder;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  void encode(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  int64_t encodingValue(const std::shared_ptr<IncSimplePBConstraint>& c) override;
  void encode_intern(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars, bool complete);

  class SWCIncData : public IncrementalData {
   public:
    // Copies the literals despite the non-const reference, so later changes to the caller's vector
    // do not reach this object.
    explicit SWCIncData(std::vector<int32_t>& outputs) : outputLits(outputs) {}
    void encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager& auxVars,
                      std::vector<int32_t> conditionals) override;
    void encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager& auxVars,
                      std::vector<int32_t> conditionals) override;

   private:
    std::vector<int32_t> outputLits;
  };

 private:
  std::vector<int32_t> outputLits;
  bool incrementalMode = false;
};
