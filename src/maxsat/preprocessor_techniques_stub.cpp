// Stand-in bodies of the preprocessing techniques: each pass changes nothing (returns 0) and
// each check finds nothing (returns true). The technique files replace this file.
#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/mxpr_preprocessor.hpp"

namespace mxpr {

int Preprocessor::doBVA() { return 0; }

bool Preprocessor::doBVA2() { return true; }


}  // namespace mxpr
