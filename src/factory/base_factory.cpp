#include "factory/base_factory.hpp"

#include "factory/stand_in_algorithms.hpp"
#include "lp/ulmo/ulmo_algorithm.hpp"
#include "maxsat/msat_algorithm.hpp"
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
  ok &= create_one_algorithm<stand_in::dizo_algorithm>(algorithm_type::dizo, algorithms);
  ok &= create_one_algorithm<linhg::vavo_algorithm>(algorithm_type::vavo, algorithms);
  ok &= create_one_algorithm<scipa::scip_algorithm>(algorithm_type::scip, algorithms);
  return ok;
}

}  // namespace zr
