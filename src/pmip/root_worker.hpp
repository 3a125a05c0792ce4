#pragma once
// Worker 0: solves the whole input model once with its own solver, beside the tree.
#include "pmip/base_worker.hpp"
#include "model/lp_solution.hpp"

namespace zr::ulmo::pmip {

class root_worker final : public base_worker {
 public:
  explicit root_worker(std::unique_ptr<node_solver> node_solver) : base_worker(std::move(node_solver)) {}

  bool init(unsigned id, pm_scheduler* owner) override;
  void set_node(size_t id) override;
  void run() override;

  void setup_callback();
  void print_result();
  const zr::lp::lp_solution& get_final_solution() const;
  double get_final_obj() const;
  int get_model_status() const;
  bool is_end() const;
  bool is_unknown() const;
  // The solver's verdicts, all false (status 0) once the worker's thread was abandoned.
  bool has_feasible() const;
  bool has_optimal() const;
  bool has_infeasible() const;

 private:
  zr::lp::lp_solution no_solution;
};

}  // namespace zr::ulmo::pmip
