#pragma once
// omsat::Ladder: at most one of a list of literals, with a ladder of n - 1 auxiliary literals.
#include "maxsat/Encodings.hpp"

namespace omsat {

class Ladder : public Encodings {
 public:
  void encode(const zr::zr_vector<Lit>& lits);
};

}  // namespace omsat
