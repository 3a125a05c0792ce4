#pragma once
// The solver manager: runs the algorithm families a subclass creates in algorithm_type order,
// picks the winning status and hands out per-family results. base_factory creates all eight;
// tests that need one family derive from this class and link none of the others.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/log_types.hpp"
#include "framework/algorithm_base.hpp"
#include "framework/application.hpp"

namespace zr::enc { class formula_encoder; }

namespace zr {

class algorithm_manager : public application {
 public:
  algorithm_manager();
  ~algorithm_manager() override;

  bool init(const std::map<std::string, std::string>& params);
  bool init_arg(int argc, const char* const* argv);
  bool set_params(const std::map<std::string, std::string>& params);
  bool set_params_from_json(const std::string& text);
  bool save_config_file(const std::string& name, bool with_descriptions);
  void use_witness_interpreter(bool on);
  int run();
  uint8_t run_all_solvers();
  virtual bool create_algorithms() = 0;

  std::shared_ptr<wit::witness_data> get_witness_data(algorithm_type type) const;
  std::shared_ptr<lp::lp_storage> get_lp_storage(algorithm_type type) const;
  std::shared_ptr<lp::lp_solution> get_lp_solution(algorithm_type type) const;
  bool apply_sat_witness_data(result_status status, algorithm_type type);
  bool apply_lp_solution_data(result_status status, algorithm_type type);
  std::shared_ptr<wit::witness_interpreter> get_witness_interpreter() const { return witness_interpreter; }
  void set_witness_interpreter(const std::shared_ptr<wit::witness_interpreter>& interp) { witness_interpreter = interp; }
  std::shared_ptr<enc::formula_encoder> create_formula_encoder(const std::string& name);
  std::shared_ptr<enc::formula_encoder> get_formula_encoder(const std::string& name) const;
  bool send_common_message(const std::string& text) const;

  std::shared_ptr<sat::cnf_parser> make_cnf_parser() const override;
  bool start() override;
  void stop() override;

  static void log(const std::string& text);
  static void logl(const std::string& text, logs::level_type level);
  static void log_py_encoder(const std::string& text, logs::level_type level);

  const algorithm_map& get_algorithms() const { return algorithms; }

 protected:
  // A newly set input file parameter replaces an earlier file name (and an input storage).
  void input_file_parameters_set(const std::vector<std::string>& names);

  algorithm_map algorithms;
  std::shared_ptr<wit::witness_interpreter> witness_interpreter;
  std::map<std::string, std::shared_ptr<enc::formula_encoder>> formula_encoders;
};

}  // namespace zr
