#pragma once
// Sorting-network encoding over a mixed-radix base, built as one formula tree.
#include <vector>

#include "pb/encoder.hpp"
#include "pb/formula.hpp"

class SortingNetworks : public Encoder {
 public:
  explicit SortingNetworks(const std::shared_ptr<PBConfigClass>& config);
  using Encoder::encode;
  using Encoder::encodingValue;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override;

  // Bounds of the 64-bit sum; these sentinels mean "no bound".
  static constexpr int64_t NO_LOWER = INT64_MIN;
  static constexpr int64_t NO_UPPER = INT64_MAX;

  Formula buildConstraint(const SimplePBConstraint& c);
  Formula buildConstraint(std::vector<Formula>& inputs, std::vector<int64_t>& coefs, const std::vector<int>& base,
                          int64_t lo, int64_t hi);
  // Cost (sorter inputs) of the best base for the weights; the base goes to best_base.
  int64_t findBase(const std::vector<int64_t>& coefs, std::vector<int>& best_base);

 private:
  void buildDigits(std::vector<Formula>& inputs, std::vector<int64_t>& coefs, std::vector<Formula>& carries,
                   const std::vector<int>& base, size_t digit, std::vector<std::vector<Formula>>& digits);
  void optimizeBase(const std::vector<int64_t>& seq, int64_t carry, int64_t cost, std::vector<int>& base);
  static void oddEvenMerge(std::vector<Formula>& list, int64_t begin, int64_t end);
  static std::vector<Formula> sorter(const std::vector<Formula>& inputs, const std::vector<int64_t>& coefs);
  static Formula lexComp(int64_t size, const std::vector<int64_t>& number,
                         const std::vector<std::vector<Formula>>& digits);
  static Formula OR(const Formula& a, const Formula& b) { return ~AND(~a, ~b); }

  std::vector<int> primes;
  int64_t bestCost = 0;
  std::vector<int> bestBase;
};
