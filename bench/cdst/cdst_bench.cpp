// CDST timing runs outside the unit tests.
//   bench_cdst solve FILE [time limit s] [name=value,...]
//     solves one DIMACS file (plain or gzip) and prints
//     "result R time T conflicts C decisions D ..."; a SAT model is checked against the clauses.
//     With CDST_BENCH_DETAIL set, a second line "detail ..." gives the search's mode, restart,
//     shrinking, reduction, rephasing, subsumption and compaction counters (compact_s, the seconds
//     spent compacting, needs profile_status=true).
//   bench_cdst drat [data folder] [FILE...]
//     tracing cost: solve time with a binary DRAT proof against none, best of three runs each, on
//     pigeonhole 8, three instances of the data folder (default ../shared/data) and the files given.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/internal.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// "name=value,name=value" sets integer options.
bool set_options(cdst::cd_solver& s, const std::string& all) {
  size_t start = 0;
  // For "a=1,b=2" the first item is [0, 3) and start moves to 4. A trailing comma ends the loop
  // quietly, while an empty item between two commas has no '=' and is refused.
  while (start < all.size()) {
    size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    const std::string item = all.substr(start, end - start);
    const size_t eq = item.find('=');
    // atoi turns a value that is not a number into 0. Options set before a bad item stay set, but
    // solve() then gives up.
    if (eq == std::string::npos || !s.set(item.substr(0, eq).c_str(), std::atoi(item.c_str() + eq + 1))) {
      std::fprintf(stderr, "bench_cdst: bad option '%s'\n", item.c_str());
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Returns 2 for bad arguments or an unreadable file, 1 for a model that fails the check and 0
// otherwise, whatever the solver's answer; scripts must read the answer from the result line.
int solve(int argc, char** argv) {
  if (argc < 3) return 2;
  cnf_oracle::Cnf cnf;
  if (!cnf_oracle::read_dimacs(argv[2], cnf)) {
    std::fprintf(stderr, "bench_cdst: cannot read %s\n", argv[2]);
    return 2;
  }
  cdst::cd_solver s;
  s.init();
  // Options are the fourth argument, so a time limit has to be given before them.
  if (argc > 4 && !set_options(s, argv[4])) return 2;
  if (argc > 3) s.set_search_time_limit(std::atof(argv[3]));
  s.reserve_vars(cnf.num_vars);
  for (const auto& c : cnf.clauses) {
    // An empty clause has no literals to pass on, so only the terminating 0 is sent.
    if (c.empty()) s.add(0);
    else s.add_clause(c);
  }
  // Reading the file and adding the clauses stay outside the measured time.
  const auto t0 = std::chrono::steady_clock::now();
  const int res = s.solve();
  const double secs = seconds_since(t0);
  // 10 is the usual SAT solver code for satisfiable, 20 the one for unsatisfiable; only 10 comes
  // with a model to check.
  if (res == 10) {
    std::vector<int8_t> value(size_t(cnf.num_vars) + 1, -1);
    // Indexed by variable number, so slot 0 is unused. Whatever val does not report as positive
    // counts as false.
    for (int v = 1; v <= cnf.num_vars; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
    if (!cnf_oracle::satisfies(cnf.clauses, value)) {
      std::printf("result -1 model does not satisfy the clauses\n");
      return 1;
    }
  }
  const cdst::Stats& st = s.get_internal()->stats;
  std::printf("result %d time %.3f conflicts %lld decisions %lld propagations %lld restarts %lld reductions %lld ticks %lld learned_lits %lld minimized %lld\n",
              res, secs, (long long)st.conflicts, (long long)st.decisions, (long long)st.propagations_search,
              (long long)st.restarts, (long long)st.reductions, (long long)st.ticks, (long long)st.learned_literals,
              (long long)st.minimized);
  // Only the variable's presence counts, so even an empty value turns the detail line on.
  if (std::getenv("CDST_BENCH_DETAIL"))
    std::printf("detail stabphases %lld restarts_stable %lld reused_trails %lld chrono %lld shrunken %lld "
                "minishrunken %lld reduced %lld rephased %lld walks %lld eager_subsumed %lld otfs %lld "
                "promotions %lld fixed %lld learned_units %lld learned_binaries %lld subsumed %lld compacts %lld "
                "compact_s %.3f\n",
                (long long)st.stabphases, (long long)st.restarts_stable, (long long)st.reused_trails,
                (long long)st.chrono, (long long)st.shrunken, (long long)st.minishrunken, (long long)st.reduced,
                (long long)st.rephased_total, (long long)st.walk_count, (long long)st.eager_subsumed,
                (long long)st.otfs_strengthened, (long long)st.promotions, (long long)st.fixed_total,
                (long long)st.learned_units, (long long)st.learned_binaries, (long long)st.subsumed,
                (long long)st.compacts, s.profile.get_value(cdst::profile_module::compact));
  return 0;
}

int drat_overhead(int argc, char** argv) {
  std::unique_ptr<zr::global_root> root(zr::global_root::create_instance(nullptr));
  if (!root->init()) return 2;
  zr::core_param::init_map(*root->param_manager());
  cdst::cdst_param::init_map(*root->param_manager());
  root->log_manager()->set_console_output_level(zr::logs::level_type::error);

  // The folder comes before the files: a single argument after "drat" is taken as the folder,
  // never as an instance.
  const std::string dir = argc > 2 ? argv[2] : PLIVEX_BENCH_DATA_DIR;
  std::vector<std::pair<std::string, cnf_oracle::Cnf>> list;
  list.emplace_back("php8", cnf_oracle::pigeonhole(8));
  std::vector<std::string> files;
  for (const char* f : {"random3/uuf250-01.cnf", "random3/uuf250-03.cnf", "structured/php-9-8.cnf"})
    files.push_back(dir + "/sat/" + f);
  for (int i = 3; i < argc; ++i) files.push_back(argv[i]);
  for (const auto& f : files) {
    cnf_oracle::Cnf c;
    // An unreadable file is reported and left out; the others still run and the exit code stays 0.
    if (cnf_oracle::read_dimacs(f, c)) list.emplace_back(std::filesystem::path(f).filename().string(), c);
    else std::fprintf(stderr, "bench_cdst: cannot read %s\n", f.c_str());
  }
  // The traced runs all write to this one path, and its folder is removed at the end.
  const std::string file = (test_files::temp_dir("cdst_bench") / "bench.drat").string();
  for (const auto& [name, cnf] : list) {
    double best[2] = {1e30, 1e30};
    int result = 0;
    // Plain and traced runs alternate, so a slow change in the machine's load touches both sides
    // alike.
    for (int rep = 0; rep < 3; rep++)
      for (int traced = 0; traced < 2; traced++) {
        // A fresh solver for each run, so nothing learned in one run shortens the next.
        cdst::cd_solver s;
        s.init();
        // Tracing has to start before the first clause is added, so that the proof covers the
        // whole input.
        if (traced) s.trace_proof(file);
        for (const auto& c : cnf.clauses) s.add_clause(c);
        const auto t0 = std::chrono::steady_clock::now();
        result = s.solve();
        // Closing the trace lies inside the timed part, so writing out the rest of the proof
        // counts as tracing cost.
        if (traced) s.close_proof_trace();
        best[traced] = std::min(best[traced], seconds_since(t0));
      }
    // The overhead is relative to the best plain time: 2.0 s plain and 2.5 s traced give 25 %.
    // Noise on short runs can make it negative. The result shown is that of the last traced run.
    std::printf("%-28s result %d  plain %8.3f s  binary DRAT %8.3f s  overhead %6.1f %%\n", name.c_str(), result,
                best[0], best[1], 100.0 * (best[1] - best[0]) / best[0]);
  }
  // With an error code, a failed clean-up is ignored instead of throwing after the figures are
  // printed.
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // "solve" without a file falls through to the usage text and exit code 2.
  if (mode == "solve" && argc > 2) return solve(argc, argv);
  if (mode == "drat") return drat_overhead(argc, argv);
  std::fprintf(stderr,
               "usage: bench_cdst solve FILE [time limit s] [name=value,...]\n"
               "       bench_cdst drat [data folder] [FILE...]\n");
  return 2;
}
