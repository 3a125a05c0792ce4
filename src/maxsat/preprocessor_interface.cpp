#include "maxsat/preprocessor_interface.hpp"

#include <algorithm>
#include <cstdlib>

namespace mxpr {

void PreprocessorInterface::init1(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                                  const zr::zr_vector<uint64_t>& weights, uint64_t top, bool) {
  inputClauses = clauses;
  inputWeights = weights;
  topWeight = top;
  inputVars = 0;
  for (const auto& c : clauses)
    for (int l : c) inputVars = std::max(inputVars, std::abs(l));
  done = false;
}

bool PreprocessorInterface::preprocess(const std::string&, int, double) {
  done = true;
  return true;
}

bool PreprocessorInterface::get_upper_bound(uint64_t&, zr::zr_vector<bool>&) const { return false; }

void PreprocessorInterface::getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<uint64_t>& weights,
                                        zr::zr_vector<int>& labels, bool, bool) {
  clauses.clear();
  weights.clear();
  int next = inputVars;
  for (size_t i = 0; i < inputClauses.size(); ++i) {
    const auto& c = inputClauses[i];
    const uint64_t w = i < inputWeights.size() ? inputWeights[i] : topWeight;
    if (w >= topWeight || c.size() == 1) {
      clauses.push_back(c);
      weights.push_back(w >= topWeight ? topWeight : w);
      if (w < topWeight) labels.push_back(-c[0]);
      continue;
    }
    const int b = ++next;
    zr::zr_vector<int> hard = c;
    hard.push_back(b);
    clauses.push_back(hard);
    weights.push_back(topWeight);
    clauses.push_back({-b});
    weights.push_back(w);
    labels.push_back(b);
  }
}

bool PreprocessorInterface::reconstruct(const zr::zr_vector<int>& values, bool, zr::zr_vector<int>& out) const {
  zr::zr_vector<int> result(static_cast<size_t>(inputVars), 0);
  for (int l : values) {
    const int v = std::abs(l);
    if (v >= 1 && v <= inputVars) result[static_cast<size_t>(v - 1)] = l;
  }
  for (int v = 1; v <= inputVars; ++v)
    if (result[static_cast<size_t>(v - 1)] == 0) result[static_cast<size_t>(v - 1)] = -v;
  out = result;
  return !out.empty();
}

}  // namespace mxpr
