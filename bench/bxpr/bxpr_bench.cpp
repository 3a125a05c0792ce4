// Expression building, simplification and Tseytin encoding of a 10^5-operator tree, and
// sat on random 3-SAT expressions (200 variables, 852 clauses; each CNF is also written
// as DIMACS to compare with a solver of the suite). Usage: bench_bxpr [operators] [cnf_dir]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bxpr/bxp.hpp"
#include "bxpr/sat.hpp"

using namespace bxpr;

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  const int ops = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string cnf_dir = argc > 2 ? argv[2] : "";
  std::mt19937_64 rng(1);
  Context ctx;
  std::vector<bx_t> vars;
  for (int i = 0; i < 1000; ++i) vars.push_back(ctx.get_var("x" + std::to_string(i)));

  // The build time takes in the leaves, the operators and the closing and_ over what is left in
  // the pool.
  auto t0 = std::chrono::steady_clock::now();
  // a tree: every node built is used once as an argument
  std::vector<bx_t> pool;
  for (int i = 0; i < ops; ++i) pool.push_back(rng() & 1 ? vars[rng() % 1000] : ~vars[rng() % 1000]);
  // Removes a random element in constant time by moving the last one into its place. An emptied
  // pool gets a variable at once, so the next modulo never divides by zero.
  auto take = [&] {
    const size_t k = rng() % pool.size();
    bx_t x = pool[k];
    pool[k] = pool.back();
    pool.pop_back();
    if (pool.empty()) pool.push_back(vars[rng() % 1000]);
    return x;
  };
  // A step removes two or three nodes and adds one, on average 4/3 fewer, so 100000 leaves run out
  // after about 75000 steps; from then on take() supplies variables.
  for (int i = 0; i < ops; ++i) {
    bx_t e;
    switch (rng() % 6) {
      case 0: e = take() | ~take(); break;
      case 1: e = take() & take(); break;
      case 2: e = impl(take(), take()); break;
      case 3: e = ite(take(), take(), take()); break;
      case 4: e = nor({take(), take(), take()}); break;
      default: e = take() ^ take(); break;
    }
    pool.push_back(e);
  }
  bx_t root = and_(pool);
  const double t_build = seconds_since(t0);
  t0 = std::chrono::steady_clock::now();
  bx_t s = root->simplify();
  const double t_simplify = seconds_since(t0);
  Context aux;
  t0 = std::chrono::steady_clock::now();
  // Encodes root itself, not the simplified s, into a context apart from the one that holds the x
  // variables.
  bx_t t = root->tseytin(aux, "a");
  const double t_tseytin = seconds_since(t0);
  std::printf("tree: %u nodes, depth %u\n", root->size(), root->depth());
  std::printf("build %.3f s, simplify %.3f s, tseytin %.3f s\n", t_build, t_simplify, t_tseytin);

  // The rounds go on drawing from the tree's generator, so another operator count also gives other
  // 3-SAT formulas.
  for (int round = 0; round < 5; ++round) {
    Context c3;
    std::vector<bx_t> v;
    for (int i = 0; i < 200; ++i) v.push_back(c3.get_var("v" + std::to_string(i)));
    std::vector<bx_t> clauses;
    std::string dimacs = "p cnf 200 852\n";
    // 852 clauses over 200 variables make 4.26 per variable, close to the known threshold where
    // random 3-SAT turns from mostly satisfiable to mostly unsatisfiable.
    for (int i = 0; i < 852; ++i) {
      std::vector<bx_t> lits;
      for (int j = 0; j < 3; ++j) {
        const int x = static_cast<int>(rng() % 200);
        const bool neg = rng() & 1;
        lits.push_back(neg ? ~v[static_cast<size_t>(x)] : v[static_cast<size_t>(x)]);
        // DIMACS numbers variables from 1 because 0 ends a clause: index 0 becomes 1, or -1 when
        // negated.
        dimacs += std::to_string(neg ? -(x + 1) : x + 1) + " ";
      }
      dimacs += "0\n";
      clauses.push_back(or_(lits));
    }
    if (!cnf_dir.empty()) {
      // fopen creates no folder, so cnf_dir must exist already; a file that cannot be opened is
      // skipped silently.
      if (FILE* f = std::fopen((cnf_dir + "/r3sat_" + std::to_string(round) + ".cnf").c_str(), "w")) {
        std::fputs(dimacs.c_str(), f);
        std::fclose(f);
      }
    }
    bx_t e = and_(clauses);
    t0 = std::chrono::steady_clock::now();
    const bool sat = e->sat().first;
    std::printf("3-SAT 200/852 #%d: %s in %.3f s\n", round, sat ? "SAT" : "UNSAT", seconds_since(t0));
  }
  return 0;
}
