// vavo_local_mip_bench <model file> [time limit seconds]
// The local-search MIP heuristic on one model, in two parts.
// 1. Whole solves through the solver object, local MIP off and then on, one line each:
//      solve <off|on> <first incumbent s> <first objective> <seconds> <nodes> <objective> <status>
//    (the first incumbent as the MIP solution callback reports it; "-" when there was none).
// 2. The pre-root step alone on the MIP's presolved model, after the trivial heuristics:
//      step <lm seconds> <lm found 0|1> <lm objective> <fj found 0|1> <fj objective>
//           <lm point accepted and improving 0|1> <lm at least as good as fj 0|1>
//    (objectives of the presolved minimisation model, offset included).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace {

struct First {
  bool seen = false;
  double time = 0;
  double objective = 0;
};

void solve(const char* file, double limit, bool localMip) {
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", false);
  if (limit > 0) s.setOptionValue("time_limit", limit);
  s.setOptionValue("mip_heuristic_run_local_mip", localMip);
  First first;
  s.setCallback(
      [](int type, const std::string&, const vavo::HgCallbackOutput* out, vavo::HgCallbackInput*, void* data) {
        First& f = *static_cast<First*>(data);
        if (type != vavo::kCallbackMipSolution || f.seen) return;
        f.seen = true;
        f.time = out->run_time;
        f.objective = out->objective_function_value;
      },
      &first);
  s.startCallback(vavo::kCallbackMipSolution);
  const auto t0 = std::chrono::steady_clock::now();
  if (s.readModel(file) == vavo::HgStatus::Error) {
    std::fprintf(stderr, "cannot read %s\n", file);
    std::exit(3);
  }
  s.run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("solve %s ", localMip ? "on" : "off");
  if (first.seen)
    std::printf("%.4f %.12g ", first.time, first.objective);
  else
    std::printf("- - ");
  std::printf("%.4f %lld %.12g %s\n", seconds, static_cast<long long>(s.getInfo().mip_node_count),
              s.getInfo().objective_function_value, s.modelStatusToString(s.getModelStatus()).c_str());
  std::fflush(stdout);
}

void step(const char* file) {
  vavo::vavo_solver reader;
  reader.setOptionValue("output_flag", false);
  if (reader.readModel(file) == vavo::HgStatus::Error) std::exit(3);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  options.mip_heuristic_run_local_mip = true;
  vavo::HgSolution start;
  const vavo::HgLp lp = reader.getLp();
  vavo::HgMipSolver mip(callback, options, lp, start);
  mip.runMipPresolve(options.presolve_reduction_limit);
  if (mip.modelStatus != vavo::HgModelStatus::kNotset || mip.mipData->presolvedModel.num_col_ == 0) {
    std::printf("step - presolve solved the model\n");
    return;
  }
  vavo::HgMipSolverData& d = *mip.mipData;
  d.runSetup();
  d.trivialHeuristics();
  const double before = d.upperBound;
  const auto t0 = std::chrono::steady_clock::now();
  mip.localMIP();
  const double lmSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::vector<double> lm = d.localMipSolution;
  const double lmObj = d.localMipObjective;
  d.feasibilityJump();
  const bool fjFound = !d.jumpSolution.empty();
  const double fjObj = d.jumpObjective;
  const bool improving = !lm.empty() && d.trySolution(lm, vavo::kSolutionSourceNone) && d.upperBound < before;
  std::printf("step %.4f %d %.12g %d %.12g %d %d\n", lmSeconds, lm.empty() ? 0 : 1, lm.empty() ? 0.0 : lmObj,
              fjFound ? 1 : 0, fjFound ? fjObj : 0.0, improving ? 1 : 0,
              !lm.empty() && (!fjFound || lmObj <= fjObj) ? 1 : 0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <model file> [time limit]\n", argv[0]);
    return 2;
  }
  const double limit = argc > 2 ? std::atof(argv[2]) : 0.0;
  solve(argv[1], limit, false);
  solve(argv[1], limit, true);
  step(argv[1]);
  return 0;
}
