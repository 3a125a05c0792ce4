#pragma once
// mxpr::PreprocessorInterface, the entry of the MaxSAT preprocessor, in its least form: the
// identity preprocessor. It removes nothing and proves nothing: the instance comes back with
// the same variables and clauses, every soft clause of two or more literals replaced by a hard
// clause with a fresh label and the label's soft unit, and models map back by dropping the
// labels. The full preprocessor takes this place with the same operations.
#include <cstdint>
#include <string>

#include "core/zr_vector.hpp"

namespace mxpr {

class PreprocessorInterface {
 public:
  PreprocessorInterface() = default;

  // Clauses in DIMACS form, one weight per clause; weight >= top marks a hard clause.
  void init1(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<uint64_t>& weights, uint64_t top,
             bool incremental);
  void set_time_limit(double seconds) { timeLimit = seconds; }
  void setBVEGateExtraction(bool on) { bveGateExtraction = on; }
  void setLabelMatching(bool on) { labelMatching = on; }
  void setSkipTechnique(int level) { skipTechnique = level; }
  bool preprocess(const std::string& techniques, int logLevel, double timeLimit);
  // An upper bound found while preprocessing and its model; false when there is none.
  bool get_upper_bound(uint64_t& bound, zr::zr_vector<bool>& model) const;
  zr::zr_vector<uint64_t> getRemovedWeight() const { return {}; }
  void getInstance(zr::zr_vector<zr::zr_vector<int>>& clauses, zr::zr_vector<uint64_t>& weights,
                   zr::zr_vector<int>& labels, bool addRemovedWeight, bool sortLabels);
  uint64_t getTopWeight() const { return topWeight; }
  // values: a model of the returned instance (signed DIMACS); out: the input variables' values.
  bool reconstruct(const zr::zr_vector<int>& values, bool convert, zr::zr_vector<int>& out) const;

 private:
  zr::zr_vector<zr::zr_vector<int>> inputClauses;
  zr::zr_vector<uint64_t> inputWeights;
  uint64_t topWeight = 0;
  int inputVars = 0;
  double timeLimit = 0;
  bool bveGateExtraction = false;
  bool labelMatching = false;
  int skipTechnique = 0;
  bool done = false;
};

}  // namespace mxpr
