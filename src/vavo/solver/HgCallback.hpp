/*
 * Pairs one user function with an on/off flag for each callback type and exchanges two records
 * with it: the solver's values go out in HgCallbackOutput, and the user's requests come back in
 * HgCallbackInput. Both records hold vectors. toDataOut and toDataIn give plain structs in which
 * pointers and sizes stand in for those vectors, and assigning an HgCallbackDataIn takes the
 * user's answer back in. No type is active until both the function and the type's flag are set.
 */
#pragma once
// User callbacks: the records passed to and from the user function, their fixed-layout plain forms
// for plain function pointers, and the callback object the solve loops poll.
#include <cstdint>
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

class vavo_solver;

enum HgCallbackType : int {
  kCallbackMin = 0,
  kCallbackLogging = kCallbackMin,
  kCallbackSimplexInterrupt = 1,
  kCallbackIpmInterrupt = 2,
  kCallbackMipSolution = 3,
  kCallbackMipImprovingSolution = 4,
  kCallbackMipLogging = 5,
  kCallbackMipInterrupt = 6,
  kCallbackMipGetCutPool = 7,
  kCallbackMipDefineLazyConstraints = 8,
  kCallbackMipUserSolution = 9,
  kCallbackPresolveInterrupt = 10,
  kCallbackMax = kCallbackPresolveInterrupt,
  // Has to stay one above kCallbackMax: it sizes the flag vector and bounds the range check in
  // callbackActive, so a new type must move both.
  kNumCallbackType = 11
};

struct HgCallbackDataOut {
  void* output_record;
  int log_type;
  double run_time;
  int simplex_iteration_count;
  int ipm_iteration_count;
  int pdlp_iteration_count;
  double objective_function_value;
  int64_t mip_node_count;
  int64_t mip_lp_iteration_count;
  double mip_primal_bound;
  double mip_dual_bound;
  double mip_gap;
  double* mip_solution_values;
  int mip_solution_size;
  int cut_pool_num_col;
  int cut_pool_num_cut;
  int cut_pool_num_nz;
  int* cut_pool_start;
  int* cut_pool_index;
  double* cut_pool_value;
  double* cut_pool_lower;
  double* cut_pool_upper;
  int external_solution_origin;
};

struct HgCallbackDataIn {
  int interrupt_requested;
  double* user_solution;
  void* input_record;
  int has_user_solution;
  int user_solution_size;
};

// The defaults stand for "nothing known yet": counts and times of -1, and a primal bound of
// +infinity with a dual bound of -infinity.
struct HgCallbackOutput {
  vavo_solver* solver = nullptr;
  int log_type = 1;
  double run_time = -1;
  int simplex_iteration_count = -1;
  int ipm_iteration_count = -1;
  int pdlp_iteration_count = -1;
  double objective_function_value = -kHgInf;
  int64_t mip_node_count = -1;
  int64_t mip_lp_iteration_count = 0;
  double mip_primal_bound = kHgInf;
  double mip_dual_bound = -kHgInf;
  double mip_gap = -1;
  std::vector<double> mip_solution_values;
  int cut_pool_num_col = 0;
  int cut_pool_num_cut = 0;
  std::vector<int> cut_pool_start;
  std::vector<int> cut_pool_index;
  std::vector<double> cut_pool_value;
  std::vector<double> cut_pool_lower;
  std::vector<double> cut_pool_upper;
  int external_solution_origin = 0;
  void clear();
  HgCallbackDataOut toDataOut() const;
};

struct HgCallbackInput {
  vavo_solver* solver = nullptr;
  bool interrupt_requested = false;
  bool has_user_solution = false;
  std::vector<double> user_solution;
  HgCallbackDataIn toDataIn();
  HgCallbackInput& operator=(const HgCallbackDataIn& data_in);
  HgCallbackInput& operator=(const HgCallbackInput&) = default;
  HgStatus setSolution(int num_entries, const double* value);
  HgStatus setSolution(int num_entries, const int* index, const double* value);
  HgStatus repairSolution();
};

struct HgCallback {
  HgUserCallback user_callback;
  void* user_callback_data = nullptr;
  vavo_solver* solver = nullptr;
  // One flag per type, indexed by the enum value, all off at first.
  std::vector<bool> active = std::vector<bool>(kNumCallbackType, false);
  HgCallbackOutput output;
  HgCallbackInput input;

  bool callbackActive(int callback_type) const {
    if (!user_callback) return false;
    // The unsigned cast folds two range checks into one: -1 becomes a huge value and fails the
    // comparison, just as 11 does, so active is not indexed out of range.
    const unsigned type = static_cast<unsigned>(callback_type);
    return type < static_cast<unsigned>(kNumCallbackType) && active[type];
  }
  // Calls the user function when the type is active; true when an interrupt has been requested.
  bool callbackAction(int callback_type, const char* message);
  void clearHgCallbackOutput() { output.clear(); }
  void clearHgCallbackInput();
  void clear();
  // Assigns the whole record, including the solver pointer and the user data pointer, so both
  // objects then refer to the same solver.
  void copy(const HgCallback& other) { *this = other; }
  void print() const {}
};

}  // namespace vavo
