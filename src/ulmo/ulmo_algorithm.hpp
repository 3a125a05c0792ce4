#pragma once
// ULMO simplex family: the framework front end, its implementation and the solver object.
#include <memory>
#include <string>

#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"
#include "core/static_string.hpp"
#include "framework/result_status.hpp"
#include "ulmo/simplex_core.hpp"
#include "ulmo/storage_problem.hpp"
#include "model/lp_model.hpp"

namespace zr::ulmo {

// Loads an LP storage, solves its continuous linear part and leaves the result in input_model.
class simplex_solver {
 public:
  // Reads the solver's settings from the parameter manager (defaults without a service root).
  bool init();
  bool load_from_storage(const std::shared_ptr<zr::lp::lp_storage>& storage);
  result_status solve();
  // A section banner of the log; show_result is the "result" one.
  void section(const char* name) const;
  void show_result() const { section("result"); }
  // Column j's name from the storage the model was loaded from, else "var_<j>".
  static_string_t<250> get_variable_name(size_t j) const;

  simplex_options options;
  std::shared_ptr<zr::lp::lp_model> input_model;
  storage_problem problem;
  simplex_result result;
  int64_t phase_one_iterations = 0;
  int64_t phase_two_iterations = 0;
  double solve_seconds = 0.0;
};

// Maps a simplex outcome to the family's result status.
result_status to_result_status(simplex_outcome o);

class ulmo_algorithm_impl final : public algorithm_general {
 public:
  ulmo_algorithm_impl() : algorithm_general("ULMO") {}
  static const char* get_name() { return "ULMO"; }
  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "ULMO simplex linear programming algorithm"; }
  const char* get_lib_version() override { return "0.3.1"; }
  const char* get_copyright() override { return "plivex developers"; }
  bool parse_input();
  bool save_ulmo_statistics();
  // The optimum's point meets the model as the user gave it (zr::lp::check_point at the solution
  // tolerance): one that does not is no answer, and the run ends unknown with its point dropped (the
  // simplex has tried its other scalings and methods already).
  void check_answer_point();

  std::shared_ptr<simplex_solver> solver;
};

class ulmo_algorithm final : public algorithm_base {
 public:
  ulmo_algorithm();
  static bool is_enable();
  static const char* get_name() { return ulmo_algorithm_impl::get_name(); }
  bool is_enabled() override { return is_enable(); }
};

}  // namespace zr::ulmo
