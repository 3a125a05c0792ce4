#pragma once
// mxpr::Trace: the reconstruction trace. Records are in engine literal codes; models in and
// out are signed and counted from 1. Replay runs from the newest record to the oldest.
#include <cstdint>
#include <string>

#include "core/zr_vector.hpp"

namespace mxpr {

class Trace {
 public:
  zr::zr_vector<uint64_t> removedWeight;
  zr::zr_vector<int> operations;
  zr::zr_vector<zr::zr_vector<int>> operationData;

  void setVar(int v, bool value);
  void BVE(int v, const zr::zr_vector<zr::zr_vector<int>>& clauses);
  void BCE(int lit, const zr::zr_vector<int>& clause);
  void BCR(int a, int b, const zr::zr_vector<zr::zr_vector<int>>& clauses);
  void setEqual(int a, int b);
  void LS(int a, int b, const zr::zr_vector<int>& lits);
  void labelEliminate(int a, int b, int c);
  void removeWeight(const zr::zr_vector<uint64_t>& w);
  void removeWeight(uint64_t w, uint64_t objective);

  bool getFixed(zr::zr_vector<int>& out) const;
  bool getSolution(const zr::zr_vector<int>& model, uint64_t weight, int varBound, int outputVars,
                   uint64_t& weightOut, zr::zr_vector<int>& out) const;
  // Replaces text by the "v ..." line, the status line and the cost line.
  void printSolution(std::string& text, const zr::zr_vector<int>& model, uint64_t weight, int varBound,
                     int outputVars, int format) const;
};

}  // namespace mxpr
