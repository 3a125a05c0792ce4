// Formula encoder figures: 10^4 constraint texts (Foralls templates and single sums of 10-30
// terms) into about 10^6 clauses on 1 and 4 threads, with the peak memory against the
// storage; and a model from texts to a CDST witness, with the share of the encoding.
//   bench_encoder [constraints=10000] [pigeons=0] [threads: one count alone] [colouring nodes=150] [their threads=1]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "encoder/formula_encoder.hpp"
#include "factory/base_factory.hpp"

namespace {

// Seconds since the steady clock's own starting point, so only differences between two calls mean
// anything.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Peak resident memory in MiB since the last reset.
double peak_mib() {
  // The kernel gives the value in kB after the six characters of the label; atof skips the blanks
  // and stops at the unit, so "VmHWM: 204800 kB" gives 200. Without such a line the result is 0.
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
// Resident memory at this moment, read in the same way; encode() uses it as the base its peak is
// measured from.
double current_mib() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
// On Linux, writing 5 here sets the peak (VmHWM) back to the current resident size. The temporary
// stream is flushed and closed at the end of the statement; if the write fails, the old peak stays
// without notice.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Automatic threading is off and the five encoder stages get the same count, so the thread number
// in the printed figures is the one asked for. CDST is the only algorithm switched on here.
std::map<std::string, std::string> params(int threads) {
  const std::string t = std::to_string(threads);
  return {{"c", "(no)"},
          {"log_file_enable", "false"},
          {"log_console_enable", getenv("BENCH_LOG") ? "true" : "false"},
          {"encd.multithreading_auto", "false"},
          {"encd.generate_ast_threads", t},
          {"encd.checking_ast_threads", t},
          {"encd.generate_forall_threads", t},
          {"encd.generate_template_threads", t},
          {"encd.generate_constraint_threads", t},
          {"cdst.algorithm_enable", "true"}};
}

void fill_model(zr::enc::formula_encoder& e, int constraints) {
  // A fixed seed gives the same texts on each call, which the comparison of the 1-thread and
  // 4-thread output relies on.
  std::mt19937 rng(20261217);
  const int n = 3000;
  e.create_variables("x", {n});
  e.create_variables("y", {400, 40});
  // c modulo 4 picks the kind: 0 an at-most sum, 2 an at-least sum, 1 a clause template, 3 a
  // template sum. 10000 constraints make 5000 single sums and 2500 of each template.
  for (int c = 0; c < constraints; ++c) {
    if (c % 2 == 0) {
      // A single sum of 10-30 distinct terms with small weights.
      const int terms = 10 + static_cast<int>(rng() % 21);
      std::string s = "FormulaPB(";
      int total = 0;
      for (int t = 0; t < terms; ++t) {
        const int w = 1 + static_cast<int>(rng() % 2);
        total += w;
        // The terms are distinct because 101 shares no factor with 3000 and there are at most 30
        // of them. c = 2 starts with x[74], x[175], x[276]; a weight of 1 is written without a
        // factor.
        s += (t ? " + " : "") + (w > 1 ? std::to_string(w) + " * " : std::string()) + "x[" +
             std::to_string((c * 37 + t * 101) % n) + "]";
      }
      // Integer division rounds both bounds down: a weight total of 30 gives at most 7 or at least
      // 22. The total is at least 10, so neither kind is trivially true or impossible.
      s += ", pb.Comparator_type." + std::string(c % 4 == 0 ? "LEQ" : "GEQ") + ", " +
           std::to_string(c % 4 == 0 ? total / 4 : 3 * total / 4) + ").to_bx(manager)";
      e.add_constraint(s, "");
    } else if (c % 4 == 1) {
      // A template over two indexes: 30 clauses of three literals.
      const int base = static_cast<int>(rng() % 380);
      e.add_constraint("bx.or_s([~y[i, j], y[i, j + 1], y[i + 1, j]])",
                       "Foralls: {i: range(" + std::to_string(base) + ", " + std::to_string(base + 10) + "), j: [1, 5, 9]}");
    } else {
      // A template sum: at most two of a window, for 8 windows.
      const int row = static_cast<int>(rng() % 400);
      e.add_constraint("FormulaPB(Sum(y[" + std::to_string(row) + ", j + k] for k in range(12)), pb.Comparator_type.LEQ, 2)",
                       "Foralls: {j: range(0, 8)}");
    }
  }
}

// A random graph with 4.3 edges per node (average degree 8.6), near the threshold of
// 4-colourability where a CDCL solver works hardest: one colour per node, no edge inside a
// colour class, and the first node's colour fixed against the colour symmetry.
void fill_colouring(zr::enc::formula_encoder& e, int nodes, int colours) {
  // Each node count has its own graph, and the same count repeats it exactly.
  std::mt19937 rng(20261217 + nodes);
  e.create_variables("c", {nodes, colours});
  const std::string k = std::to_string(colours);
  e.add_constraint("FormulaPB(Sum(c[v, k] for k in range(" + k + ")), pb.Comparator_type.BOTH, 1)",
                   "Foralls: {v: range(" + std::to_string(nodes) + ")}");
  // With 4 colours this leaves 3! = 6 of the 24 ways to rename the colours of a solution.
  e.add_constraint("c[0, 0]", "");
  // 150 nodes give 645 edges. The loop below ends only when that many different pairs are found,
  // so nodes * (nodes - 1) / 2 must not be smaller: 10 nodes have 45 pairs for 43 edges.
  const int edges = static_cast<int>(nodes * 4.3);
  std::set<std::pair<int, int>> seen;
  while (static_cast<int>(seen.size()) < edges) {
    int a = static_cast<int>(rng() % nodes), b = static_cast<int>(rng() % nodes);
    if (a == b) continue;
    // Ordering the ends makes (7, 3) and (3, 7) the same edge, so the set refuses the second one
    // and it does not count towards edges.
    if (a > b) std::swap(a, b);
    if (!seen.insert({a, b}).second) continue;
    // One clause per colour: 645 edges with 4 colours give 2580 clauses.
    e.add_constraint("bx.or_s([~c[" + std::to_string(a) + ", k], ~c[" + std::to_string(b) + ", k]])",
                     "Foralls: {k: range(" + k + ")}");
  }
}

// Figures of one encode() call; peak is the growth in MiB over the memory in use just before
// encoding, not the process total.
struct run_figures {
  double seconds = 0, peak = 0, storage_mib = 0;
  uint64_t clauses = 0, lits = 0;
  uint64_t hash = 0;
};

run_figures encode(int constraints, int threads) {
  zr::base_factory f;
  f.init(params(threads));
  auto e = f.create_formula_encoder("bench");
  fill_model(*e, constraints);
  // Taken after the texts and variables are stored, so their memory is in the base and not in the
  // reported growth. The peak must be reset before encoding, or an earlier, higher one would be
  // reported.
  const double base = current_mib();
  reset_peak();
  const double t0 = now();
  const bool ok = e->generate_cnf();
  run_figures r;
  r.seconds = now() - t0;
  r.peak = peak_mib() - base;
  auto s = e->get_cnf_storage();
  r.clauses = s->get_received_clause_count();
  r.lits = s->get_input_lit_count();
  r.storage_mib = (s->get_input_lit_count() * sizeof(int) + s->get_soft_clause_count() * sizeof(zr::sat::soft_clause)) /
                  (1024.0 * 1024.0);
  // The hash depends on the order of the literals as well as their values, so clauses in another
  // order count as different output. The cast keeps a negative literal to 32 bits: -1 enters as
  // 4294967295.
  uint64_t h = 1469598103934665603ULL;
  for (int l : s->get_input_lits()) h = (h ^ static_cast<uint32_t>(l)) * 1099511628211ULL;
  r.hash = h;
  // Failed constraints are only reported; the figures are still returned for what was encoded.
  if (!ok) std::printf("generate_cnf reported failures: %zu\n", static_cast<size_t>(e->get_failed_count()));
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering shows each result as soon as it is ready, also when the output goes to a file
  // or pipe.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const int constraints = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int pigeons = argc > 2 ? std::atoi(argv[2]) : 0;
  const int only = argc > 3 ? std::atoi(argv[3]) : 0;  // run one thread count alone (for CPU-time figures)
  const int colour_nodes = argc > 4 ? std::atoi(argv[4]) : 150;
  const int threads_e2e = argc > 5 ? std::atoi(argv[5]) : 1;
  // This process encodes once and stops, so no memory left over from an earlier encode is in the
  // base.
  if (only > 0) {
    run_figures r = encode(constraints, only);
    std::printf("encode %d constraints on %d threads: %.3f s, %llu clauses, peak memory +%.1f MiB (%.2fx storage)\n",
                constraints, only, r.seconds, static_cast<unsigned long long>(r.clauses), r.peak, r.peak / r.storage_mib);
    return 0;
  }
  run_figures one = encode(constraints, 1);
  run_figures four = encode(constraints, 4);
  std::printf("encode %d constraints: %llu clauses, %llu literals, storage %.1f MiB\n", constraints,
              static_cast<unsigned long long>(one.clauses), static_cast<unsigned long long>(one.lits), one.storage_mib);
  std::printf("  1 thread : %.3f s, peak memory +%.1f MiB (%.2fx storage)\n", one.seconds, one.peak, one.peak / one.storage_mib);
  std::printf("  4 threads: %.3f s, peak memory +%.1f MiB (%.2fx storage), speed-up %.2fx, same output: %s\n", four.seconds,
              four.peak, four.peak / four.storage_mib, one.seconds / four.seconds, one.hash == four.hash ? "yes" : "NO");

  // The same model from texts to a CDST witness.
  {
    zr::base_factory f;
    f.init(params(threads_e2e));
    auto e = f.create_formula_encoder("bench");
    fill_model(*e, constraints);
    const double t0 = now();
    e->generate_cnf();
    const double t1 = now();
    // Handing over the storage falls after t1, so it counts as solving time.
    f.set_input_cnf_storage(e->get_cnf_storage());
    const int status = f.run();
    const double t2 = now();
    // The share is encoding over encoding plus solving: 2 s and 6 s give 25%.
    std::printf("the model (%d encoding threads) through CDST: status %d, encode %.3f s, solve %.3f s, encoding share %.1f%%\n",
                threads_e2e, status, t1 - t0, t2 - t1, 100.0 * (t1 - t0) / (t2 - t0));
  }
  // Texts to witness: a random graph near its colouring threshold, through CDST.
  if (colour_nodes > 0) {
    zr::base_factory f;
    f.init(params(threads_e2e));
    auto e = f.create_formula_encoder("colouring");
    const int colours = 4;
    fill_colouring(*e, colour_nodes, colours);
    const double t0 = now();
    e->generate_cnf();
    const double t1 = now();
    f.set_input_cnf_storage(e->get_cnf_storage());
    const int status = f.run();
    const double t2 = now();
    std::printf("colouring %d nodes with %d colours (%d encoding threads) through CDST: status %d, %llu clauses, encode %.3f s, "
                "solve %.3f s, encoding share %.1f%%\n",
                colour_nodes, colours, threads_e2e, status,
                static_cast<unsigned long long>(e->get_cnf_storage()->get_received_clause_count()), t1 - t0, t2 - t1,
                100.0 * (t1 - t0) / (t2 - t0));
  }
  // Texts to witness: pigeons into one hole fewer, through CDST.
  if (pigeons > 1) {
    zr::base_factory f;
    f.init(params(1));
    auto e = f.create_formula_encoder("pigeons");
    const int holes = pigeons - 1;
    e->create_variables("p", {pigeons, holes});
    // Eight pigeons give 8 clauses of 7 literals here and 7 at-most-one sums over 8 variables
    // below. No assignment meets them all, and refuting such formulas by resolution is known to
    // grow exponentially, so raise the count in small steps.
    e->add_constraint("bx.or_s([p[i, h] for h in range(" + std::to_string(holes) + ")])",
                      "Foralls: {i: range(" + std::to_string(pigeons) + ")}");
    e->add_constraint("FormulaPB(Sum(p[i, h] for i in range(" + std::to_string(pigeons) + ")), pb.Comparator_type.LEQ, 1)",
                      "Foralls: {h: range(" + std::to_string(holes) + ")}");
    const double t0 = now();
    e->generate_cnf();
    const double t1 = now();
    f.set_input_cnf_storage(e->get_cnf_storage());
    const int status = f.run();
    const double t2 = now();
    std::printf("pigeons %d into %d holes through CDST: status %d, encode %.3f s, solve %.3f s, encoding share %.1f%%\n",
                pigeons, holes, status, t1 - t0, t2 - t1, 100.0 * (t1 - t0) / (t2 - t0));
  }
  return 0;
}
