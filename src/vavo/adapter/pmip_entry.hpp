#pragma once
// The road from the VAVO adapter to the parallel MIP, which sits above VAVO (it drives solver
// instances of its own): the family factory hands the entry to the adapter.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/result_status.hpp"
#include "model/lp_model.hpp"

namespace linhg {

struct pmip_figures {
  size_t node_count = 0;
  size_t best_node_id = SIZE_MAX;  // none
  // A run without a point whose verdict is open: the solvers could not tell infeasible from
  // unbounded, or found no point below vavo.objective_bound (which says nothing of the points above).
  bool infeasible_or_unbounded = false;
  bool bound_reached = false;
};

// Solves a MIP in place (solution and solution information end up in the model) and reports the figures.
using pmip_entry = zr::result_status (*)(const std::shared_ptr<zr::lp::lp_model>& model, pmip_figures& figures);

}  // namespace linhg
