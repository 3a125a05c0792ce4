#pragma once
// The GLCS family as the framework sees it (algorithm type 1, "GLCS"): one run takes a CNF
// storage or a DIMACS file, solves it once with a fresh gs_solver and leaves the result status
// and the witness with the framework.
#include <memory>
#include <string>

#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"

namespace glcs {

class gs_solver;

class glcs_algorithm_impl final : public zr::algorithm_general {
 public:
  glcs_algorithm_impl();
  ~glcs_algorithm_impl() override;

  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "Glcs - simple CDCL SAT Solver"; }
  const char* get_lib_version() override { return "4.2.1"; }
  const char* get_copyright() override { return "Copyright (c) the plivex developers"; }
  static const char* get_name() { return "GLCS"; }

  // Reads the CNF file into the CNF parser's storage (framework reader or GLCS's own).
  bool parse_input();
  // Declares the variables and copies the clauses of the storage into the solver.
  bool add_clauses_to_solver(std::shared_ptr<zr::sat::cnf_storage>& storage);

  std::shared_ptr<gs_solver> solver;

 private:
  int run();
  int stop_with_error();
};

class glcs_algorithm final : public zr::algorithm_base {
 public:
  // Registers the glcs.* option table with the current manager's parameter manager.
  glcs_algorithm();
  static bool is_enable();
  bool is_enabled() override { return is_enable(); }
  static const char* get_name() { return glcs_algorithm_impl::get_name(); }
  std::shared_ptr<glcs_algorithm_impl> get_impl() const {
    return std::static_pointer_cast<glcs_algorithm_impl>(implementation);
  }
};

}  // namespace glcs
