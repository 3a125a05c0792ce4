#include "factory/base_factory.hpp"

#include "factory/stand_in_algorithms.hpp"
#include "pmip/pm_controller.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "maxsat/msat_algorithm.hpp"
#include "presolve/dizo_algorithm.hpp"
#include "scip/scip_algorithm.hpp"
#include "sat/cdst/cdst_algorithm.hpp"
#include "sat/glcs/glcs_algorithm.hpp"
#include "sat/ksat/ksat_algorithm.hpp"
#include "vavo/adapter/vavo_algorithm.hpp"

namespace zr {

// Each family's own front end replaces its stand-in here, one line per family.
bool base_factory::create_algorithms() {
  bool ok = true;
  ok &= create_one_algorithm<cdst::cdst_algorithm>(algorithm_type::cdst, algorithms);
  ok &= create_one_algorithm<glcs::glcs_algorithm>(algorithm_type::glcs, algorithms);
  ok &= create_one_algorithm<kis::ksat_algorithm>(algorithm_type::ksat, algorithms);
  ok &= create_one_algorithm<omsat::msat_algorithm>(algorithm_type::msat, algorithms);
  ok &= create_one_algorithm<ulmo::ulmo_algorithm>(algorithm_type::ulmo, algorithms);
  ok &= create_one_algorithm<ppl::dizo_algorithm>(algorithm_type::dizo, algorithms);
  ok &= create_one_algorithm<linhg::vavo_algorithm>(algorithm_type::vavo, algorithms);
  // The parallel MIP drives VAVO instances of its own, so it sits above the family and is handed in.
  if (auto vavo = std::dynamic_pointer_cast<linhg::vavo_algorithm>(algorithms[algorithm_type::vavo]))
    vavo->set_pmip_maker(&ulmo::pmip::make_pm_controller);
  ok &= create_one_algorithm<scipa::scip_algorithm>(algorithm_type::scip, algorithms);
  return ok;
}

}  // namespace zr
