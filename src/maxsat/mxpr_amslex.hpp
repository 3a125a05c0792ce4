#pragma once
// mxpr::AMSLEX: the subset search over one list of clauses of the preprocessor's instance
// (which clauses of the list contain another clause of it); used by SE and SSR.
#include <cstdint>
#include <utility>

#include "core/zr_vector.hpp"

namespace mxpr {

class ProblemInstance;

class AMSLEX {
 public:
  explicit AMSLEX(const ProblemInstance& inst);
  ~AMSLEX();
  AMSLEX(const AMSLEX&) = delete;
  AMSLEX& operator=(const AMSLEX&) = delete;

  zr::zr_vector<int> amsLexSE(const zr::zr_vector<int>& list);
  std::pair<zr::zr_vector<int>, zr::zr_vector<int>> amsLexSSR(const zr::zr_vector<int>& pos,
                                                              const zr::zr_vector<int>& neg, int var);

 private:
  const ProblemInstance& instance;
};

}  // namespace mxpr
