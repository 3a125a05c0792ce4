/*
 * Declares an encoder that turns a weighted sum into binary digits and constrains them, plus the
 * data object that accepts further bounds on the same digits. An encode call sets the database and
 * variable-manager pointers, the private adder helpers work through them, and the call clears them
 * at its end.
 */
#pragma once
// Adder-network encoding: binary digits of the weighted sum compared with the bound's digits.
#include <deque>
#include <vector>

#include "pb/encoder.hpp"

namespace PBL {
// Bit length of v (0 for 0).
int ld64(uint64_t v);
}  // namespace PBL

class AdderEncoding : public Encoder {
 public:
  using Encoder::Encoder;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) override;
  void encode(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula, AuxVarManager& auxVars) override;
  // Does not depend on the constraint: the estimate is fixed at one below the configured clause
  // limit.
  int64_t encodingValue(const SimplePBConstraint&) override { return config->max_clauses_per_constraint - 1; }
  int64_t encodingValue(const std::shared_ptr<IncSimplePBConstraint>&) override {
    return config->max_clauses_per_constraint - 1;
  }

  static void numToBits(std::vector<int32_t>& bits, int64_t n, int64_t value);
  static void lessThanOrEqual(const std::vector<int32_t>& x, const std::vector<int32_t>& y, ClauseDatabase& formula);
  // The digits of the latest encode call; the next one overwrites them.
  const std::vector<int32_t>& getResult() const { return result; }

  class AdderIncData : public IncrementalData {
   public:
    // Owns its own digit list, so the encoder can be reused for other constraints.
    explicit AdderIncData(std::vector<int32_t> result) : result(std::move(result)) {}
    void encodeNewGeq(int64_t bound, ClauseDatabase& formula, AuxVarManager& auxVars,
                      std::vector<int32_t> conditionals) override;
    void encodeNewLeq(int64_t bound, ClauseDatabase& formula, AuxVarManager& auxVars,
                      std::vector<int32_t> conditionals) override;

   private:
    // Scratch space for the digits of the bound, refilled on each call.
    std::vector<int32_t> kBits;
    std::vector<int32_t> result;
  };

 private:
  int32_t HA_sum(int32_t a, int32_t b);
  int32_t HA_carry(int32_t a, int32_t b);
  int32_t FA_sum(int32_t a, int32_t b, int32_t c);
  int32_t FA_carry(int32_t a, int32_t b, int32_t c);
  void FA_extra(int32_t c, int32_t s, int32_t a, int32_t b, int32_t d);
  void adderTree(std::vector<std::deque<int32_t>>& buckets, std::vector<int32_t>& result);
  void resultIsEqual(const std::vector<int32_t>& x, const std::vector<int32_t>& y);
  // Overwrites the database's shared clause buffer and needs formula to be set, which holds just
  // inside encode.
  void clause(std::initializer_list<int32_t> lits) {
    formula->clause_buffer.assign(lits);
    formula->add_buffer();
  }

  // True while the incremental overload runs the plain one; it suppresses the second log line and
  // selects the two-sided comparison even for equal bounds.
  bool isIncremental = false;
  std::vector<int32_t> result;
  ClauseDatabase* formula = nullptr;
  AuxVarManager* auxVars = nullptr;
  std::vector<std::deque<int32_t>> buckets;
};
