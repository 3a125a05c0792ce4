// MaxSAT preprocessor benchmark.
// 1. Generated weighted partial instances (random Tseytin circuits: AND/OR/XOR gates over
//    inputs, soft units on outputs and soft binaries, planted duplicates and subsumed clauses)
//    of 10^4 .. 10^6 clauses: preprocessing time and what was removed, per technique string.
// 2. MSAT alone, MSAT with preprocessing and clasp (as a program), side by side, on the circuit
//    family and on ../shared/data/maxsat.
// Usage: bench_maxsat_preproc [max clauses (default 1000000)] [build time of the default string]
//                             [min clauses (default 10000)] [only: preprocessing only]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/test_files.hpp"
#include "maxsat/ls_maxsat_interface.hpp"
#include "maxsat/msat_util.hpp"
#include "maxsat/mxpr_problem_instance.hpp"
#include "maxsat/preprocessor_interface.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Literals are signed DIMACS numbers over variables 1 to vars. weights[i] belongs to soft[i], so
// both vectors must grow together; hard clauses carry no weight here and get one only when the
// instance is handed over.
struct gen_instance {
  int vars = 0;
  std::vector<std::vector<int>> hard;
  std::vector<std::vector<int>> soft;
  std::vector<uint64_t> weights;
  size_t clauses() const { return hard.size() + soft.size(); }
};

// About `target` clauses: gates over earlier signals, each gate's Tseytin clauses hard.
gen_instance circuit(size_t target, uint32_t seed) {
  std::mt19937 g(seed);
  gen_instance in;
  // One input per 40 wanted clauses, but at least 16: a target of 100000 gives 2500 inputs, a
  // target of 300 would give 7 and is raised to 16.
  const int inputs = std::max<int>(16, static_cast<int>(target / 40));
  in.vars = inputs;
  // in.vars is read at each call, so the range grows with the circuit and later gates can build on
  // earlier ones.
  auto sig = [&] { return (1 + static_cast<int>(g() % in.vars)) * ((g() & 1) ? 1 : -1); };
  // One pass adds at most 7 clauses (four for an XOR, one soft, one duplicate, one subsumed), so
  // the result exceeds the target by 6 at most.
  while (in.clauses() < target) {
    // Both operands are drawn before the new variable exists, so a gate never feeds itself and the
    // circuit has no cycles. The hard clauses therefore always have a model: choose the inputs
    // freely and compute the gates in order.
    const int a = sig(), b = sig();
    const int y = ++in.vars;
    switch (g() % 3) {
      case 0:  // y = a & b
        in.hard.push_back({-y, a});
        in.hard.push_back({-y, b});
        in.hard.push_back({y, -a, -b});
        break;
      case 1:  // y = a | b
        in.hard.push_back({y, -a});
        in.hard.push_back({y, -b});
        in.hard.push_back({-y, a, b});
        break;
      default:  // y = a ^ b
        in.hard.push_back({-y, a, b});
        in.hard.push_back({-y, -a, -b});
        in.hard.push_back({y, -a, b});
        in.hard.push_back({y, a, -b});
        break;
    }
    // Of ten draws three give a soft unit on the gate output, two a soft binary clause and five
    // nothing. Weights run from 1 to 20.
    const uint32_t r = g() % 10;
    if (r < 3) {
      in.soft.push_back({(g() & 1) ? y : -y});
      in.weights.push_back(1 + g() % 20);
    } else if (r < 5) {
      in.soft.push_back({y, sig()});
      in.weights.push_back(1 + g() % 20);
    }
    if (g() % 25 == 0) in.hard.push_back(in.hard[g() % in.hard.size()]);  // duplicate
    if (g() % 25 == 0) {                                                   // subsumed
      // A copy of a hard clause with one more literal is implied by the original, so it adds work
      // for subsumption without changing the solutions.
      std::vector<int> c = in.hard[g() % in.hard.size()];
      c.push_back(sig());
      in.hard.push_back(c);
    }
  }
  return in;
}

void load(mxpr::PreprocessorInterface& pp, const gen_instance& in) {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  // One more than the sum of all soft weights, so breaking a single hard clause costs more than
  // breaking every soft one. Soft weights 5 and 7 give a top of 13.
  uint64_t top = 1;
  for (uint64_t w : in.weights) top += w;
  for (const auto& c : in.hard) {
    clauses.push_back(zr::zr_vector<int>(c));
    weights.push_back(top);
  }
  for (size_t i = 0; i < in.soft.size(); ++i) {
    clauses.push_back(zr::zr_vector<int>(in.soft[i]));
    weights.push_back(in.weights[i]);
  }
  pp.init1(clauses, weights, top, false);
}

struct pp_result {
  double seconds = 0;
  size_t clauses = 0;
  int vars = 0;
  uint64_t removed = 0;
};

// Times preprocess() alone: loading the clauses and fetching the reduced instance stay outside the
// clock. If preprocessing fails, the result keeps its zeros and the message precedes the row.
pp_result run_pp(const gen_instance& in, const std::string& techniques, double limit, bool perTechnique = false) {
  mxpr::PreprocessorInterface pp;
  load(pp, in);
  const auto t = clock_type::now();
  pp_result r;
  if (!pp.preprocess(techniques, 0, limit)) {
    std::printf("  preprocess failed\n");
    return r;
  }
  r.seconds = seconds_since(t);
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  zr::zr_vector<int> labels;
  pp.getInstance(clauses, weights, labels, false, false);
  r.clauses = clauses.size();
  r.vars = pp.solverVarCount();
  const auto rw = pp.getRemovedWeight();
  // The instance has a single objective, so only the first entry is of interest; an empty list
  // counts as nothing removed.
  r.removed = rw.empty() ? 0 : rw[0];
  if (perTechnique) {
    // What each technique removed (clauses, variables, literals, labels; negative: added).
    const auto& stats = pp.engine().log.techniqueStats;
    // Indexed by the engine's technique number, so the order must follow that numbering. Slot 0
    // has no technique, hence the loop starts at 1, and it stops at the shorter of the two lists.
    static const char* const names[] = {"", "BCE", "UP", "BVE", "SE", "SSR", "SLE", "BCR", "SIE", "BIG", "BVA",
                                        "GSLE", "FLP", "BIGh", "LS", "AM1", "TMS", "BBTMS", "LRED", "CRED",
                                        "MRED", "UPLRED", "HARD", "FLE"};
    for (size_t t = 1; t < stats.size() && t < std::size(names); ++t) {
      const auto& st = stats[t];
      if (st.removedClauses == 0 && st.removedVariables == 0 && st.removedLiterals == 0 && st.removedLabels == 0)
        continue;
      std::printf("    %-6s clauses %8d  variables %8d  literals %8d  labels %8d\n", names[t], st.removedClauses,
                  st.removedVariables, st.removedLiterals, st.removedLabels);
    }
  }
  return r;
}

// Writes the weighted format with the top weight in the header; a clause is hard when its weight
// equals top. With top = 13 the hard clause (-17 or 4) becomes "13 -17 4 0". Returning the path
// lets the call stand as an argument of row().
std::string write_wcnf(const gen_instance& in, const std::string& path) {
  std::ofstream f(path);
  uint64_t top = 1;
  for (uint64_t w : in.weights) top += w;
  f << "p wcnf " << in.vars << " " << in.clauses() << " " << top << "\n";
  for (const auto& c : in.hard) {
    f << top;
    for (int l : c) f << " " << l;
    f << " 0\n";
  }
  for (size_t i = 0; i < in.soft.size(); ++i) {
    f << in.weights[i];
    for (int l : in.soft[i]) f << " " << l;
    f << " 0\n";
  }
  return path;
}

// clasp as a program: its optimum ("o" line) and wall time; -1 when it gave none.
long long run_clasp(const std::string& path, double& seconds) {
  const auto t = clock_type::now();
  // The limit of 60 seconds matches the global limit given to MSAT below. Error text is merged
  // into the output, where it is ignored unless a line starts with "o ".
  const std::string cmd = "timeout 60 clasp --quiet=1,0 '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  long long best = -1;
  if (p != nullptr) {
    char line[4096];
    // Each new "o" line replaces the one before, so the last value reported counts. If clasp is
    // not installed no such line appears and the result stays -1.
    while (std::fgets(line, sizeof line, p) != nullptr)
      if (line[0] == 'o' && line[1] == ' ') best = std::atoll(line + 2);
    pclose(p);
  }
  seconds = seconds_since(t);
  return best;
}

msat_test::run_result timed_msat(msat_test::msat_factory& f, const std::string& path, bool preprocess,
                                 double& seconds) {
  // The switch is set on every call, both ways, so the choice of the previous run does not carry
  // over. This happens before the clock starts.
  f.set_params({{"msat.preprocess_use", preprocess ? "true" : "false"}});
  const auto t = clock_type::now();
  msat_test::run_result r = msat_test::run_msat(nullptr, path);
  seconds = seconds_since(t);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering makes each finished row visible at once, even when the output goes to a file or
  // pipe during a long run.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const size_t max_clauses = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const double build_time = argc > 2 ? std::atof(argv[2]) : 5.0;
  const size_t min_clauses = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000;
  const bool only_preprocessing = argc > 4 && std::string(argv[4]) == "only";

  std::printf("== preprocessing generated circuits\n");
  std::printf("%-9s %-16s %9s %9s %10s %9s %8s %10s\n", "clauses", "techniques", "limit s", "time s", "us/clause",
              "left cls", "removed%", "weight out");
  // Sizes grow tenfold from the minimum: 10^4, 10^5 and 10^6 by default. The size is also the
  // seed, so an instance of a given size is the same in every run.
  for (size_t n = min_clauses; n <= max_clauses; n *= 10) {
    const gen_instance in = circuit(n, static_cast<uint32_t>(n));
    // The first string runs with a limit too large to matter, which the table shows as -1. The
    // second gets the limit from the command line.
    for (const auto& [s, limit] : {std::pair<std::string, double>{"[u]#[uvsr]", 1e9},
                                   std::pair<std::string, double>{"[u]#[uvsrgVGc]", build_time}}) {
      // The breakdown per technique appears only when n is exactly 100000. Starting from 20000,
      // for example, the sizes go on to 200000 and it is never printed.
      const pp_result r = run_pp(in, s, limit, n == 100000);
      // The percentage compares clauses left with clauses generated: 40000 left of 100000 gives
      // 60.0%. It turns negative if a technique string ends with more clauses than it began with.
      std::printf("%-9zu %-16s %9.1f %9.3f %10.3f %9zu %7.1f%% %10llu\n", in.clauses(), s.c_str(),
                  limit > 1e8 ? -1.0 : limit, r.seconds, 1e6 * r.seconds / static_cast<double>(in.clauses()),
                  r.clauses, 100.0 * (1.0 - static_cast<double>(r.clauses) / static_cast<double>(in.clauses())),
                  static_cast<unsigned long long>(r.removed));
    }
  }

  if (only_preprocessing) return 0;
  std::printf("\n== local search time limit (10^5-clause circuit)\n");
  {
    const gen_instance in = circuit(100000, 3);
    zr::zr_vector<zr::zr_vector<int>> clauses;
    zr::zr_vector<uint64_t> weights;
    uint64_t top = 1;
    for (uint64_t w : in.weights) top += w;
    for (const auto& c : in.hard) {
      clauses.push_back(zr::zr_vector<int>(c));
      weights.push_back(top);
    }
    for (size_t i = 0; i < in.soft.size(); ++i) {
      clauses.push_back(zr::zr_vector<int>(in.soft[i]));
      weights.push_back(in.weights[i]);
    }
    mxpr::ProblemInstance inst;
    inst.init1(clauses, weights, top);
    // The three searches share one instance but each starts with an empty model. The measured time
    // is printed beside the limit to show how closely the search keeps to it.
    for (double limit : {0.5, 1.0, 2.0}) {
      zr::zr_vector<bool> best;
      const auto t = clock_type::now();
      const bool ok = ls_maxsat::do_search(inst, {}, best, limit, 0);
      std::printf("limit %.1f s: %.3f s, feasible model %s\n", limit, seconds_since(t), ok ? "found" : "not found");
    }
  }

  msat_test::msat_factory factory;
  auto params = msat_test::quiet_params();
  params["msat.global_time_limit"] = "60";
  if (!factory.init(params)) return 1;
  const auto dir = test_files::temp_dir("bench_mxpr");
  std::printf("\n== MSAT alone, MSAT + preprocessing, clasp (seconds; o = optimum)\n");
  std::printf("%-34s %14s %14s %14s\n", "instance", "msat", "msat+pp", "clasp");
  // Runs the same file three times, one solver after the other, so they do not compete for the
  // processor. The two MSAT optima must be equal, and clasp must agree only if it gave a value:
  // 42, 42, -1 passes, while 42, 42, 41 is marked as a mismatch.
  auto row = [&](const std::string& name, const std::string& path) {
    double t0 = 0, t1 = 0, t2 = 0;
    const auto a = timed_msat(factory, path, false, t0);
    const auto b = timed_msat(factory, path, true, t1);
    const long long c = run_clasp(path, t2);
    std::printf("%-34s %6.3f o=%-6lld %6.3f o=%-6lld %6.3f o=%-6lld%s\n", name.c_str(), t0,
                static_cast<long long>(a.optimum), t1, static_cast<long long>(b.optimum), t2, c,
                (a.optimum == b.optimum && (c < 0 || c == a.optimum)) ? "" : "  MISMATCH");
  };
  for (size_t n : {300, 600, 1200}) {
    const gen_instance in = circuit(n, 7 + static_cast<uint32_t>(n));
    row("circuit " + std::to_string(n), write_wcnf(in, (dir / ("circuit" + std::to_string(n) + ".wcnf")).string()));
  }
  const std::filesystem::path shared = std::filesystem::path(PLIVEX_BENCH_DATA_DIR) / "maxsat";
  std::vector<std::filesystem::path> files;
  // Without the data folder the list stays empty and the table ends with the generated circuits.
  if (std::filesystem::exists(shared))
    for (const auto& e : std::filesystem::directory_iterator(shared))
      if (e.path().extension() == ".wcnf" && e.path().string().find(".old.") != std::string::npos)
        files.push_back(e.path());
  // A directory iterator promises no order; sorting keeps the rows in the same order between runs
  // and machines.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) row(p.filename().string(), p.string());
  return 0;
}
