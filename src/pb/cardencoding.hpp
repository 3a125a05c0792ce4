#pragma once
// Cardinality encoding over a sorting network with unit clauses on its outputs.
#include <vector>

#include "pb/encoder.hpp"

class CardEncoding : public Encoder {
 public:
  using Encoder::Encoder;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  void encode(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  int64_t encodingValue(const std::shared_ptr<IncSimplePBConstraint>& c) override;

  class CardIncData : public IncrementalData {
   public:
    explicit CardIncData(std::vector<int32_t> outputs) : outputs(std::move(outputs)) {}
    void encodeNewGeq(int64_t g, ClauseDatabase& formula, AuxVarManager& auxVars,
                      std::vector<int32_t> conditionals) override;
    void encodeNewLeq(int64_t k, ClauseDatabase& formula, AuxVarManager& auxVars,
                      std::vector<int32_t> conditionals) override;

   private:
    std::vector<int32_t> outputs;
  };

 private:
  static int64_t estimate(int64_t n);
  void bound_units(const SimplePBConstraint& c, const std::vector<int32_t>& out, ClauseDatabase& formula);
  void encode_network(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  bool replay(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);

  // Clauses of the last estimate's dry run (an empty clause marks UNSAT), so that an encode of the
  // same constraint right after it copies them instead of building the network again.
  std::vector<int32_t> traceLits;
  std::vector<uint32_t> traceEnds;
  int32_t traceVars = 0;
  bool traceValid = false;
  std::vector<PBL::WeightedLit> traceInput;
  PBL::Comparator traceCmp = PBL::Comparator::LEQ;
  int64_t traceLeq = 0;
  int64_t traceGeq = 0;
};
