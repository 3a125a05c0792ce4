#pragma once
// omsat::CNetworks: at most k of a list of literals with cardinality networks: the inputs are
// padded to a multiple of m (the smallest power of two above k), sorted in blocks of m by half
// sorters and combined by simplified mergers that keep the m largest outputs.
#include <cstdint>

#include "maxsat/Encodings.hpp"

namespace omsat {

class CNetworks : public Encodings {
 public:
  void reset() override;

  bool encode(const zr::zr_vector<Lit>& lits, uint64_t k);
  bool update(uint64_t k);

  zr::zr_vector<Lit> outputLits;  // position i: at least i + 1 inputs are true
  uint64_t storedBound = UINT64_MAX;

 private:
  void CN_encode(const zr::zr_vector<Lit>& X, const zr::zr_vector<Lit>& Y, uint64_t m);
  void CN_hsort(const zr::zr_vector<Lit>& X, const zr::zr_vector<Lit>& Y);
  void CN_hmerge(const zr::zr_vector<Lit>& A, const zr::zr_vector<Lit>& B, const zr::zr_vector<Lit>& C);
  void CN_smerge(const zr::zr_vector<Lit>& A, const zr::zr_vector<Lit>& B, const zr::zr_vector<Lit>& C);
};

}  // namespace omsat
