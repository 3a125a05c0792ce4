#pragma once
// Power-of-two scaling of a model's objective and bounds asked for by the user, with the counts of
// values it would push out of range.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

struct HgUserScaleData {
  int user_objective_scale = 0;
  int user_bound_scale = 0;
  double infinite_cost = kHgInf;
  double infinite_bound = kHgInf;
  double small_matrix_value = 0;
  double large_matrix_value = kHgInf;
  int num_infinite_costs = 0;
  int num_infinite_hessian_values = 0;
  int num_infinite_col_bounds = 0;
  int num_infinite_row_bounds = 0;
  int num_small_matrix_values = 0;
  int num_large_matrix_values = 0;
  // Nonzero values that the scaling would turn into zero or a subnormal (or a factor that is one).
  int vanishing_value_count = 0;
  int suggested_user_objective_scale = 0;
  int suggested_user_bound_scale = 0;
  bool applied = false;

  void initialise(int user_objective_scale, int user_bound_scale, double infinite_cost, double infinite_bound,
                  double small_matrix_value, double large_matrix_value);
  bool scaleError(std::string& message) const;
  bool scaleWarning(std::string& message) const;
};

void initialiseUserScaleData(const HgOptions& options, HgUserScaleData& data);
void userScaleCosts(const std::vector<HgVarType>& integrality, std::vector<double>& cost, HgUserScaleData& data,
                    bool apply);
void userScaleColBounds(const std::vector<HgVarType>& integrality, std::vector<double>& lower,
                        std::vector<double>& upper, HgUserScaleData& data, bool apply);
void userScaleRowBounds(std::vector<double>& lower, std::vector<double>& upper, HgUserScaleData& data, bool apply);
void userScaleMatrix(const std::vector<HgVarType>& integrality, HgSparseMatrix& matrix, HgUserScaleData& data,
                     bool apply);
void userScaleLp(HgLp& lp, HgUserScaleData& data, bool apply);
HgStatus userScaleLp(HgLp& lp, HgUserScaleData& data, const HgLogOptions& log_options);
void userScaleHessian(HgHessian& hessian, HgUserScaleData& data, bool apply);
HgStatus userScaleStatus(const HgLogOptions& log_options, const HgUserScaleData& data);
void assessExcessiveObjectiveBoundScaling(const HgLogOptions& log_options, const HgModel& model,
                                          HgUserScaleData& data);

}  // namespace vavo
