#pragma once
// The KSAT family as the framework sees it (algorithm type 2, "KSAT"): one run binds the CNF
// input, starts a portfolio of solver instances on threads of their own, waits for the first
// that decides the problem, stops the others and hands the result and witness over.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/zr_vector.hpp"
#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"
#include "model/one_plus_one_generator.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

using parameter_sets = zr::zr_vector<zr::zr_vector<zr::result_unit>>;

class ksat_algorithm_impl final : public zr::algorithm_general {
 public:
  ksat_algorithm_impl();
  ~ksat_algorithm_impl() override;

  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "Ksat - CDCL SAT Solver"; }
  const char* get_lib_version() override { return "3.0.3"; }
  const char* get_copyright() override { return "Copyright (c) the plivex developers"; }
  static const char* get_name() { return "KSAT"; }

  bool init_multi_instance(unsigned& count, parameter_sets& sets);
  bool init_solvers(unsigned count, const parameter_sets& sets);
  zr::result_status waiting_for_result();
  void abort_all_solvers_except_best(unsigned best_id);

  // Input.
  bool parse_input();
  bool parse_dimacs();
  bool parse_dimacs_inner();

  // Usage and option texts.
  void print_options();
  void print_limits();
  void parse_options();
  std::string print_common_usage();
  std::string print_common_dimacs_and_proof_usage();
  std::string print_complete_dimacs_and_proof_usage();
  std::string print_force_usage();
  std::string doveru_configuration_usage();
  bool parsed_one_option_and_return_zero_exit_code(const std::string& arg);
  bool most_likely_existing_cnf_file(const char* path);

  std::vector<std::shared_ptr<ksat_solver>> solvers;
  start_param start_params;
  zr::opo::one_plus_one_generator generator;
  // Test seam: called for every instance just before it is started.
  std::function<void(ksat_solver&)> before_start;
  bool proof_support = false;
  bool quiet_flag = false;

 private:
  // Refuses inputs the instances cannot take; 0 when they can.
  int check_input(const std::shared_ptr<zr::sat::cnf_storage>& storage, uint64_t& witness_vars);
  int finish(int result);

  bool instances_ran = false;
};

class ksat_algorithm final : public zr::algorithm_base {
 public:
  // Registers the ksat.* option table with the current manager's parameter manager.
  ksat_algorithm();
  static bool is_enable();
  bool is_enabled() override { return is_enable(); }
  static const char* get_name() { return ksat_algorithm_impl::get_name(); }
  std::shared_ptr<ksat_algorithm_impl> get_impl() const {
    return std::static_pointer_cast<ksat_algorithm_impl>(implementation);
  }
};

}  // namespace kis
