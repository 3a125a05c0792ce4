#pragma once
// The CDST family as the framework sees it (algorithm type 0, "CDST"): one run takes a CNF
// storage or a DIMACS file, solves it once with a fresh cd_solver (or checks a given solution
// file) and leaves the result status and the witness record with the framework.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"

namespace cdst {

class cd_solver;
class propagator_one;

class cdst_algorithm_impl final : public zr::algorithm_general {
 public:
  cdst_algorithm_impl();
  ~cdst_algorithm_impl() override;

  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "CDST CDCL SAT Solver"; }
  const char* get_lib_version() override { return "1.8.0"; }
  const char* get_copyright() override { return "Copyright (c) the plivex developers"; }
  static const char* get_name() { return "CDST"; }

  bool parse_input();
  // Solves the facade's cubes one by one as assumptions; refuted cubes become blocking
  // clauses. 10 at the first satisfiable cube, 20 when all are refuted, 0 otherwise.
  zr::result_status incremental_cubes();
  bool most_likely_existing_cnf_file(const std::string& path) const;
  bool optimize(int32_t level) const { return level >= 0; }
  // Command-line helpers of a stand-alone front end; the usage text is built, not written.
  bool check_help(const std::string& arg);
  void print_usage(bool full);
  const std::string& get_usage_text() const { return usage_text; }
  bool print_witness(zr::result_status status);

  std::shared_ptr<cd_solver> get_solver() const { return solver; }
  std::shared_ptr<propagator_one> get_propagator() const { return propagator; }

  std::shared_ptr<cd_solver> solver;
  std::shared_ptr<propagator_one> propagator;
  int32_t time_limit = 0;
  int32_t conflict_limit = -1;
  int32_t decision_limit = -1;
  uint8_t parse_strictness = 0;
  std::atomic<bool> stop_requested{false};

 private:
  int run();
  int stop_with_error();
  // Ends a run that ran out of memory: the solver is released, the failure logged, status 101.
  int memory_failure();
  // Loads the storage's linear constraints into a new propagator (false: refused input).
  bool attach_propagator(const std::shared_ptr<zr::sat::cnf_storage>& storage);
  void section(const char* title) const;

  std::string usage_text;
};

class cdst_algorithm final : public zr::algorithm_base {
 public:
  // Registers the cdst.* option table with the current manager's parameter manager.
  cdst_algorithm();
  static bool is_enable();
  bool is_enabled() override { return is_enable(); }
  static const char* get_name() { return cdst_algorithm_impl::get_name(); }
  std::shared_ptr<cdst_algorithm_impl> get_impl() const {
    return std::static_pointer_cast<cdst_algorithm_impl>(implementation);
  }
};

}  // namespace cdst
