// GLCS timing and differential runs outside the unit tests (driven by bench/glcs/run_bench.sh).
//   bench_glcs solve FILE [time limit s]   one solve of a DIMACS file (plain or gzip), prints
//       "result R time T conflicts C decisions D propagations P"; a SAT model is checked
//   bench_glcs units [vars] [calls]        limited solves with 1..20 assumptions on a satisfiable
//       formula of 10^4 clauses (the MaxSAT unit's way of calling)
//   bench_glcs reader [MB]                 the own DIMACS reader on a generated file
//   bench_glcs differential [count]        GLCS under every settings row against cryptominisat5
//       and picosat (run as programs, when installed; CDST otherwise) on small formulas
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "common/test_files.hpp"
#include "sat/glcs/glcs_util.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace {

using namespace glcs_test;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Exit status is 2 for an unreadable file, 1 for a SAT answer whose model breaks a clause, and 0
// for everything else, so a run cut short by the limit still exits with 0. A null limit means that
// none was given.
int solve_file(const char* file, const char* limit) {
  Cnf cnf;
  if (!cnf_oracle::read_dimacs(file, cnf)) {
    std::fprintf(stderr, "bench_glcs: cannot read %s\n", file);
    return 2;
  }
  // The file is parsed by now, so the time covers building the solver, loading the clauses and the
  // search, but not reading from disk.
  const auto t0 = clock_type::now();
  glcs::gs_solver s("bench");
  s.init();
  if (limit != nullptr) s.set_search_time_limit(std::atof(limit));
  load(s, cnf.num_vars, cnf.clauses);
  const unsigned r = s.solve_(true, false);
  const double t = seconds_since(t0);
  // Only a SAT answer (10) carries something that can be checked here. A 20 is printed as the
  // solver gave it; the differential mode is where UNSAT answers are compared with another solver.
  if (r == 10 && !model_satisfies(s.get_model(), cnf.clauses)) {
    std::printf("result -1 wrong model\n");
    return 1;
  }
  std::printf("result %u time %.3f conflicts %llu decisions %llu propagations %llu\n", r, t,
              static_cast<unsigned long long>(s.conflicts), static_cast<unsigned long long>(s.decisions),
              static_cast<unsigned long long>(s.propagations));
  return 0;
}

// 10^4 limited solves of 1..20 assumptions on a satisfiable formula of 10^4 clauses.
int unit_calls(int vars, int calls) {
  // With a fixed seed the same arguments give the same clauses and the same sequence of
  // assumptions in every run, which keeps timings comparable.
  std::mt19937 rng(7);
  // planted solution: every clause keeps a literal true under it
  std::vector<bool> planted(vars + 1);
  for (int v = 1; v <= vars; ++v) planted[v] = rng() % 2;
  glcs::solver_wrapper w("unit");
  if (!w.init()) return 2;
  for (int i = 0; i < 10000; ++i) {
    zr::zr_vector<int> c;
    bool sat = false;
    for (int j = 0; j < 3; ++j) {
      const int v = static_cast<int>(rng() % vars) + 1;
      const bool pos = rng() % 2;
      sat |= pos == planted[v];
      // Literals are coded as 2 * (v - 1) plus 1 for a negative one, so variable 3 is 4 when
      // positive and 5 when negated. The solver wrapper takes clauses and assumptions in this
      // form, not as signed DIMACS numbers.
      c.push_back(2 * (v - 1) + (pos ? 0 : 1));
    }
    // Reaching this with sat unset means that all three literals are false under the planted
    // solution. Flipping the lowest bit negates the first one (4 becomes 5), which makes it true,
    // so the planted solution satisfies every clause added.
    if (!sat) c[0] ^= 1;
    w.addClause(c);
  }
  int answers[3] = {0, 0, 0};
  const auto t0 = clock_type::now();
  for (int call = 0; call < calls; ++call) {
    zr::zr_vector<int> as;
    const int n = 1 + static_cast<int>(rng() % 20);
    // Drawn from 0 to 2 * vars - 1, thus over both signs of every variable. The draws are
    // independent: one call may hold a literal twice or together with its negation. That is why
    // calls can end UNSAT although the formula itself is satisfiable.
    for (int i = 0; i < n; ++i) as.push_back(static_cast<int>(rng() % (2 * vars)));
    const unsigned r = w.solve_limited(as, 10.0);
    // Slot 0 counts SAT, slot 1 UNSAT, and slot 2 takes any other result, so the three add up to
    // the number of calls.
    ++answers[r == 10 ? 0 : r == 20 ? 1 : 2];
  }
  const double t = seconds_since(t0);
  // The cast is unchecked: it is right only while the object behind get_solver() is a
  // glcs::gs_solver. The counters are read after the clock has stopped.
  const auto* gs = static_cast<const glcs::gs_solver*>(w.get_solver().get());
  std::printf("unit calls %d on 10000 clauses over %d variables: total %.3f s mean %.3f ms sat %d unsat %d other %d "
              "conflicts %llu decisions %llu\n",
              calls, vars, t, t * 1000.0 / calls, answers[0], answers[1], answers[2],
              static_cast<unsigned long long>(gs->conflicts), static_cast<unsigned long long>(gs->decisions));
  return 0;
}

// Writes random three-literal clauses until the text reaches the wanted size. The body is built
// before the header because the "p cnf" line must state the number of clauses, which is known only
// at the end.
int reader_speed(int mb) {
  // Shifting by 20 multiplies by 2^20, so the default of 100 asks for 104857600 bytes. The rate
  // printed below divides by the same 1048576.
  const size_t target = static_cast<size_t>(mb) << 20;
  std::mt19937 rng(3);
  std::string text;
  text.reserve(target + 1024);
  const int vars = 1000000;
  size_t clauses = 0;
  std::string body;
  // The loop can pass the target by one clause at most. The longest is three times "-1000000 "
  // plus "0\n", that is 29 bytes, so 1024 spare bytes keep the body from being reallocated.
  body.reserve(target + 1024);
  char buf[64];
  while (body.size() < target) {
    for (int j = 0; j < 3; ++j) {
      const int v = static_cast<int>(rng() % vars) + 1;
      const int n = std::snprintf(buf, sizeof buf, "%d ", rng() % 2 ? v : -v);
      body.append(buf, static_cast<size_t>(n));
    }
    body += "0\n";
    ++clauses;
  }
  text = "p cnf " + std::to_string(vars) + " " + std::to_string(clauses) + "\n" + body;
  const std::string path = test_files::write_file(test_files::temp_dir("glcs_bench") / "big.cnf", text);
  auto parser = std::make_shared<zr::sat::cnf_parser>();
  parser->cnf_file_name = path;
  parser->cnf_data = text;  // loaded already: the timing is the reader's alone
  glcs::gs_solver s("reader");
  s.set_dimacs_parser(parser);
  const auto t0 = clock_type::now();
  if (!s.parse_dimacs()) {
    std::fprintf(stderr, "bench_glcs: the reader refused the generated file\n");
    return 1;
  }
  const double t = seconds_since(t0);
  std::printf("reader %.1f MB in %.3f s: %.1f MB/s (%zu clauses)\n", static_cast<double>(text.size()) / 1048576.0, t,
              static_cast<double>(text.size()) / 1048576.0 / t, clauses);
  std::remove(path.c_str());
  return 0;
}

// Answer of a peer program on a DIMACS file: 10, 20, or 0 when it gave none.
int peer_answer(const std::string& command, const std::string& path) {
  // The quotes keep a path with spaces one shell argument. The peer's error output is dropped so
  // that it does not mix with the report of the bench.
  const std::string line = command + " '" + path + "' 2>/dev/null";
  FILE* p = popen(line.c_str(), "r");
  if (p == nullptr) return 0;
  char buf[4096];
  int answer = 0;
  // rfind with position 0 tests for a prefix, so the status has to stand at the start of a line.
  // The peer's exit code plays no part: a program that fails without a status line leaves the
  // answer at 0, as a failed popen does.
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    const std::string l(buf);
    if (l.rfind("s SATISFIABLE", 0) == 0) answer = 10;
    if (l.rfind("s UNSATISFIABLE", 0) == 0) answer = 20;
  }
  pclose(p);
  return answer;
}

bool have_program(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// Each formula first gets a reference answer, from the peers or else from CDST, and then runs
// under every settings row. The exit status is 0 only when no row disagreed.
int differential(int count) {
  std::vector<std::pair<std::string, std::string>> peers;
  if (have_program("cryptominisat5")) peers.emplace_back("cryptominisat5", "cryptominisat5 --verb=0");
  if (have_program("picosat")) peers.emplace_back("picosat", "picosat");
  const auto dir = test_files::temp_dir("glcs_diff");
  const std::string path = (dir / "f.cnf").string();
  const auto table = settings_table();
  // Only the making of formulas draws from this generator, so formula k is the same whatever the
  // count is. A printed formula number can be reached again by any run with a larger count.
  std::mt19937 rng(20261217);
  int disagreements = 0, sat = 0, unsat = 0, peer_runs = 0;
  for (int k = 0; k < count; ++k) {
    Cnf cnf;
    switch (k % 4) {
      case 0: {  // random 3-SAT around the threshold
        // 20 to 79 variables at 3.6 to 4.79 clauses each, on both sides of the known 3-SAT
        // threshold near 4.27. For n = 50 and a draw of 60 that is 50 * 4.2 = 210 clauses.
        const int n = 20 + static_cast<int>(rng() % 60);
        cnf = cnf_oracle::random_cnf(rng, n, static_cast<int>(n * (3.6 + (rng() % 120) / 100.0)), 3, 3);
        break;
      }
      case 1: {  // mixed lengths with units and binaries
        const int n = 10 + static_cast<int>(rng() % 40);
        cnf = cnf_oracle::random_cnf(rng, n, n * 3 + static_cast<int>(rng() % (n * 2)), 1, 5);
        break;
      }
      case 2:  // structured: pigeonhole, satisfiable when there are as many holes as pigeons
        cnf = cnf_oracle::pigeonhole(3 + static_cast<int>(rng() % 4));
        // Taking a clause away can never make a satisfiable formula unsatisfiable, so this only
        // moves the family towards SAT.
        if (rng() % 2) cnf.clauses.erase(cnf.clauses.begin());
        break;
      default: {  // 4-SAT
        const int n = 15 + static_cast<int>(rng() % 30);
        cnf = cnf_oracle::random_cnf(rng, n, static_cast<int>(n * 9.5), 4, 4);
      }
    }
    std::string text = "p cnf " + std::to_string(cnf.num_vars) + " " + std::to_string(cnf.clauses.size()) + "\n";
    for (const auto& c : cnf.clauses) {
      for (int d : c) text += std::to_string(d) + " ";
      text += "0\n";
    }
    test_files::write_file(path, text);
    int reference = 0;
    for (const auto& [name, command] : peers) {
      const int a = peer_answer(command, path);
      ++peer_runs;
      // A peer without an answer leaves the reference alone. When several answer, the last one
      // sets it, and a conflict between peers is printed but not counted as a disagreement of
      // GLCS.
      if (a == 0) continue;
      if (reference != 0 && a != reference) std::printf("peers disagree on formula %d\n", k);
      reference = a;
    }
    if (reference == 0) reference = cdst_answer(cnf.num_vars, cnf.clauses);
    (reference == 10 ? sat : unsat)++;
    for (size_t row = 0; row < table.size(); ++row) {
      glcs::gs_solver s("diff");
      // The last argument cycles through 30, 50, 70, 90 and 110. As the families cycle with period
      // 4, twenty formulas in a row pair every family with every value.
      apply(s, table[row], 30 + static_cast<int>(k % 5) * 20);
      load(s, cnf.num_vars, cnf.clauses);
      const unsigned r = s.solve_(true, false);
      // An answer that is neither 10 nor 20 differs from the reference too and counts as a
      // disagreement. The model is asked for only after a 10.
      const bool good = static_cast<int>(r) == reference && (r != 10 || model_satisfies(s.get_model(), cnf.clauses));
      if (!good) {
        ++disagreements;
        std::printf("DISAGREEMENT formula %d settings %s: glcs %u reference %d\n%s", k, table[row].name, r,
                    reference, text.c_str());
      }
    }
  }
  std::printf("differential: %d formulas x %zu settings, %d sat / %d unsat, %d peer runs (%zu peers), %d disagreements\n",
              count, table.size(), sat, unsat, peer_runs, peers.size(), disagreements);
  return disagreements == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // A missing argument takes the fallback, while text that is not a number becomes 0 through atoi.
  auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
  if (mode == "solve" && argc > 2) return solve_file(argv[2], argc > 3 ? argv[3] : nullptr);
  if (mode == "units") return unit_calls(arg(2, 5000), arg(3, 10000));
  if (mode == "reader") return reader_speed(arg(2, 100));
  if (mode == "differential") return differential(arg(2, 1000));
  std::fprintf(stderr,
               "usage: bench_glcs solve FILE [time limit s]\n"
               "       bench_glcs units [vars] [calls]\n"
               "       bench_glcs reader [MB]\n"
               "       bench_glcs differential [count]\n");
  return 2;
}
