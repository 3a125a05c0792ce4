/*
 * Builds the VAVO-backed solver that the scheduler uses by default.
 */
#include "pmip/node_solver.hpp"

namespace zr::ulmo::pmip {

std::unique_ptr<node_solver> make_vavo_node_solver() { return std::make_unique<vavo_node_solver>(); }

}  // namespace zr::ulmo::pmip
