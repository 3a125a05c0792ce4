#pragma once
// omsat::GTE: the generalized totalizer for sum of w_i * x_i <= rhs: a balanced tree over the
// weighted literals (ascending weight) in which every node has one output literal per
// attainable partial sum, sums at or above the node's cap merged into the cap. Outputs are
// only forced upwards. A dry run counts the clauses without touching the unit.
#include <cstdint>
#include <map>
#include <vector>

#include "maxsat/Encodings.hpp"

namespace omsat {

struct wlitt {
  Lit lit;
  uint64_t weight;
};

struct less_than_wlitt {
  bool operator()(const wlitt& a, const wlitt& b) const { return a.weight < b.weight; }
};

class GTE : public Encodings {
 public:
  static constexpr int32_t c_predict_limit = 2999999;

  void reset() override;

  bool encode(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs);
  bool update(uint64_t rhs);
  bool updateAssumps(zr::zr_vector<Lit>& assumptions, uint64_t rhs);
  uint32_t predict(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs);

  uint64_t currentRhs = 0;
  std::map<uint64_t, Lit> outputLits;
  int32_t predictedClauses = 0;

 private:
  using wlit_map = std::map<uint64_t, Lit>;
  bool encodeLeq(uint64_t k, const wlitt* lits, size_t n, wlit_map& out);
  bool predictEncodeLeq(uint64_t k, const wlitt* lits, size_t n, std::vector<uint64_t>& out);
  Lit get_var(wlit_map& m, uint64_t key);
};

}  // namespace omsat
