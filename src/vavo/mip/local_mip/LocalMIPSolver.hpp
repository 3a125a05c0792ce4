#pragma once
// One local search over an HgLp: loads the model into the local-search form (every row one or two
// records sum <= rhs, the objective minimised), simplifies it (bounds from one-term records,
// removal of fixed variables, final types), runs the search and reports its best point in the
// HgLp's column order and objective sense. Columns and rows are taken by index, so names play no
// part in loading. The search holds pointers into this object: it is never copied or moved.
#include <cstddef>
#include <vector>

#include "vavo/mip/local_mip/LocalMIP.hpp"
#include "vavo/mip/local_mip/LocalMipModel.hpp"
#include "vavo/mip/local_mip/LocalMipSettings.hpp"

namespace vavo {

class HgLp;

class LocalMIPSolver {
 public:
  explicit LocalMIPSolver(const common_settings& settings);
  ~LocalMIPSolver();
  LocalMIPSolver(const LocalMIPSolver&) = delete;
  LocalMIPSolver& operator=(const LocalMIPSolver&) = delete;

  bool load_model(const HgLp* lp);
  bool run(size_t seed, double objectiveTarget) { return localMip.LocalSearch(seed, objectiveTarget); }
  void get_solution(std::vector<double>& values) const { localMip.get_solution(values); }
  double get_obj_value() const { return localMip.get_obj_value(); }
  void print_info() const;
  void print_solution() const { localMip.PrintSol(); }
  void clear();

  // The steps of loading.
  void PushCoeffVarIdx(size_t conIdx, double coeff, size_t col, const std::string& colName);
  void TightenBoundVar(const model_con& con);
  bool TightenBound();
  bool TightBoundGlobally();
  bool SetVarType();
  void SetVarIdx2ObjIdx();

  common_settings settings;
  model_con_util modelConUtil;
  model_var_util modelVarUtil;
  local_mip localMip;
  std::vector<size_t> fixedIdxs;
  size_t deleteConNum = 0;
  size_t deleteVarNum = 0;
  size_t inferVarNum = 0;
  bool integralityMarker = false;
};

}  // namespace vavo
