// vavo_mip_driver <model file> [time limit seconds] [option=value...]
// Reads the model with VAVO's own reader, solves it through the solver object with default options
// (and the given ones) and prints one line:
//   <seconds from before reading to the end of the solve> <nodes> <objective> <status> <cuts in the
//   LP at the end of the root node> <dual bound at the end of the root node>
// (the last two "-" when the solve ends before the root node is done).
// vavo_mip_driver <model file> --lp-bound prints the objective of the model's LP relaxation.
// vavo_mip_driver --symmetry <model file>
// Presolves the model and runs the MIP's symmetry detection alone on the presolved model; prints
//   symmetry <seconds of the detection> <generators found> <generators kept> <full orbitopes>
// ("symmetry - 0 0 0" when refinement leaves nothing to search).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vavo/mip/HgSymmetryDetection.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace {

int symmetryOnly(const char* file) {
  vavo::vavo_solver vavo;
  vavo.setOptionValue("output_flag", false);
  if (vavo.readModel(file) == vavo::HgStatus::Error) {
    std::fprintf(stderr, "cannot read %s\n", file);
    return 3;
  }
  vavo::HgLp model = vavo.getLp();
  if (vavo.presolve() != vavo::HgStatus::Error &&
      vavo.getModelPresolveStatus() == vavo::HgPresolveStatus::kReduced)
    model = vavo.getPresolvedLp();
  const double small = 1e-9;  // the option small_matrix_value's default
  const auto t0 = std::chrono::steady_clock::now();
  vavo::HgSymmetryDetection detection;
  detection.loadModelAsGraph(model, small);
  vavo::HgSymmetries symmetries;
  if (!detection.initializeDetection()) {
    std::printf("symmetry - 0 0 0\n");
    return 0;
  }
  detection.run(symmetries);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("symmetry %.4f %d %d %d\n", seconds, symmetries.numFoundGenerators, symmetries.numStoredGenerators,
              static_cast<int>(symmetries.fullOrbitopes.size()));
  return 0;
}

struct RootReport {
  int cuts = -1;
  double bound = NAN;
};

// The cut pool callback comes once, when the root node has been evaluated.
void rootCallback(int type, const char*, const vavo::HgCallbackDataOut* out, vavo::HgCallbackDataIn*, void* data) {
  if (type != vavo::kCallbackMipGetCutPool) return;
  RootReport& report = *static_cast<RootReport*>(data);
  report.cuts = out->cut_pool_num_cut;
  report.bound = out->mip_dual_bound;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--symmetry") == 0) return symmetryOnly(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s <model file> [time limit] [option=value...] | <model file> --lp-bound\n"
                 "       %s --symmetry <model file>\n",
                 argv[0], argv[0]);
    return 2;
  }
  const bool lpBound = argc > 2 && std::string(argv[2]) == "--lp-bound";
  const double time_limit = argc > 2 && !lpBound ? std::atof(argv[2]) : 0.0;
  const auto t0 = std::chrono::steady_clock::now();
  vavo::vavo_solver vavo;
  vavo.setOptionValue("output_flag", false);
  if (time_limit > 0) vavo.setOptionValue("time_limit", time_limit);
  for (int a = 3; a < argc; a++) {
    const std::string arg = argv[a];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || vavo.setOptionValue(arg.substr(0, eq), arg.substr(eq + 1)) != vavo::HgStatus::Ok) {
      std::fprintf(stderr, "cannot set option %s\n", argv[a]);
      return 2;
    }
  }
  if (vavo.readModel(argv[1]) == vavo::HgStatus::Error) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 3;
  }
  if (lpBound) {
    vavo::HgLp lp = vavo.getLp();
    lp.integrality_.clear();
    vavo::vavo_solver relaxation;
    relaxation.setOptionValue("output_flag", false);
    relaxation.passModel(lp);
    relaxation.run();
    if (relaxation.getModelStatus() != vavo::HgModelStatus::kOptimal) {
      std::printf("-\n");
      return 0;
    }
    std::printf("%.12g\n", relaxation.getInfo().objective_function_value);
    return 0;
  }
  RootReport root;
  vavo.setCallback(rootCallback, &root);
  vavo.startCallback(vavo::kCallbackMipGetCutPool);
  vavo.run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%.4f %lld %.12g %s", seconds, static_cast<long long>(vavo.getInfo().mip_node_count),
              vavo.getInfo().objective_function_value, vavo.modelStatusToString(vavo.getModelStatus()).c_str());
  if (root.cuts >= 0)
    std::printf(" %d %.12g\n", root.cuts, root.bound);
  else
    std::printf(" - -\n");
  return 0;
}
