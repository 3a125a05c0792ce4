// Stand-in bodies of the preprocessing techniques: each pass changes nothing (returns 0) and
// each check finds nothing (returns true). The technique files replace this file.
#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/mxpr_preprocessor.hpp"

namespace mxpr {

AMSLEX::AMSLEX(const ProblemInstance& inst) : instance(inst) {}
AMSLEX::~AMSLEX() = default;
zr::zr_vector<int> AMSLEX::amsLexSE(const zr::zr_vector<int>&) { return {}; }
std::pair<zr::zr_vector<int>, zr::zr_vector<int>> AMSLEX::amsLexSSR(const zr::zr_vector<int>&,
                                                                    const zr::zr_vector<int>&, int) {
  return {};
}

int Preprocessor::doBVE() { return 0; }
int Preprocessor::doSE() { return 0; }
int Preprocessor::doSSR() { return 0; }
int Preprocessor::doSIE() { return 0; }
int Preprocessor::doSLE() { return 0; }
int Preprocessor::doBCE() { return 0; }
int Preprocessor::doBCR() { return 0; }
int Preprocessor::doBIG(bool) { return 0; }
int Preprocessor::doBVA() { return 0; }
int Preprocessor::doGSLE() { return 0; }
int Preprocessor::doFLP() { return 0; }
int Preprocessor::doAM1(bool, bool, bool) { return 0; }
int Preprocessor::doBBTMS(int) { return 0; }
int Preprocessor::doLS() { return 0; }
int Preprocessor::doTMS() { return 0; }
int Preprocessor::doLabelRED() { return 0; }
int Preprocessor::doClauseRED() { return 0; }
int Preprocessor::doModelCuttingRED() { return 0; }
int Preprocessor::doUPLitRED() { return 0; }
int Preprocessor::doHARD() { return 0; }
int Preprocessor::doFLE(bool, bool, bool, bool, bool, int) { return 0; }

bool Preprocessor::doBVE2() { return true; }
bool Preprocessor::doSE2() { return true; }
bool Preprocessor::doSSR2() { return true; }
bool Preprocessor::doSIE2() { return true; }
bool Preprocessor::doSLE2() { return true; }
bool Preprocessor::doBCE2() { return true; }
bool Preprocessor::doBCR2() { return true; }
bool Preprocessor::doBIG2(bool) { return true; }
bool Preprocessor::doBVA2() { return true; }
bool Preprocessor::doGSLE2() { return true; }

uint64_t Preprocessor::findGoodModel(zr::zr_vector<bool>&, int, double, int, double) { return c_hard_weight; }
uint64_t Preprocessor::modelCostCheck(zr::zr_vector<bool>&) { return c_hard_weight; }

}  // namespace mxpr
