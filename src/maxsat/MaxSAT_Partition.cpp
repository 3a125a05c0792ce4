/*
 * Groups the soft clauses at random, or builds a weighted graph of the formula, finds its
 * communities and turns each into a partition. split() drives a run: split_init() loads the hard
 * clauses into a fresh solver and sizes the maps, a graph builder writes node numbers into them,
 * and a partition builder replaces those with partition numbers, -1 marking what is left out. The
 * builders keep asking the solver which literals are open, so it has to live until the partitions
 * exist. Too many edges lead to a single partition, a spent clock before the partitions are built
 * to none.
 */
#include "maxsat/MaxSAT_Partition.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/log.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool MaxSAT_Partition::init() {
  MaxSAT::init();
  seed = 0;
  nRandomPartitions = 16;
  nPartitions = 0;
  return true;
}

// The bit of value 2 is set while a literal has no value. The builders below repeat this test
// inline on single literals, so a change of that encoding has to reach each of them.
bool MaxSAT_Partition::is_free(int v) const { return (solver->get_value_v(mkLit(v)) & 2) != 0; }

int MaxSAT_Partition::unassignedLiterals(const zr::zr_vector<Lit>& clause) const {
  return solver->unassignedLiterals(clause);
}

bool MaxSAT_Partition::isUnsatisfied(const zr::zr_vector<Lit>& clause) const { return solver->isUnsatisfied(clause); }

// The marks are indexed by literal, not by variable, so the vector needs two entries per variable.
// A call with false undoes an earlier call with true only while the solver's assignment is
// unchanged, since forced literals are passed over both times.
int MaxSAT_Partition::markUnassignedLiterals(const zr::zr_vector<Lit>& clause, zr::zr_vector<int>& marks,
                                             bool value) const {
  int n = 0;
  for (Lit l : clause)
    if ((solver->get_value_v(l) & 2) != 0) {
      marks[static_cast<size_t>(l)] = value ? 1 : 0;
      ++n;
    }
  return n;
}

bool MaxSAT_Partition::edge_limit(int64_t edges, const char* function, int line) const {
  // With the limit at 50,000,000, a count of 49,999,999 still passes and 50,000,000 is refused.
  // The builders count an undirected edge once though they add it in both directions, so the graph
  // receives twice as many entries as are counted here.
  if (edges <= c_edge_limit - 1) return false;
  // the record carries its check point's fixed place, which log readers search for, not this helper's
  ZR_LOGLN(::zr::logs::level_type::error, msat, function, line, "Graph is too large: edge (%d) > limit(%d)",
           static_cast<int>(edges), static_cast<int>(c_edge_limit));
  return true;
}

void MaxSAT_Partition::split_init() {
  static bool executed = false;
  // The generator belongs to the whole process, so a later split, even from another object with
  // another seed, goes on with the same random sequence.
  if (!executed) {
    std::srand(static_cast<unsigned>(seed));
    executed = true;
  }
  graph.reset();
  solver = new_glcs_solver();
  const MaxSATFormula& f = *maxsatFormula;
  // past the run's limit the unit stays half-loaded: no partition is searched then (below)
  load_hard_clauses(*solver, f);
  // The maps take their sizes from the formula as it is now and are indexed by variable and clause
  // position, so the formula must not grow until the split is over.
  varMap.assign(f.nVars, 0);
  hardMap.assign(f.hardClauses.size(), 0);
  softMap.assign(f.softClauses.size(), 0);
  partitions.clear();
  partitions.shrink_to_fit();
  nPartitions = 0;
}

// Mode 0 ignores graphType; other modes are handed on to the community search. When the solver is
// not okay after loading, nothing is built and nPartitions stays 0, so a caller has to cope with
// zero partitions.
void MaxSAT_Partition::split(int mode, int graphType) {
  split_init();
  if (solver->okay()) {
    if (mode == 0) {
      splitRandom();
    } else {
      // The graph and its communities took 11.9 s on 50,000 variables, 34 s on 100,000, where
      // the run's limit was 1 s: they stop once it is spent, and no partition is made then (no
      // SAT call follows: each would answer 102). The split's unit is then released with the
      // algorithm, not on the run's clock (0.06 s on 200,000 variables).
      const auto spent = [this] { return run_time_left() <= 0; };
      if (spent()) return;
      if (graphType == 0) graph = buildVIGGraph(true);
      else if (graphType == 1) graph = buildCVIGGraph(true);
      else if (graphType == 2) graph = buildRESGraph(true);
      if (graph && !spent()) communities.findCommunities(mode, graph, spent);
      if (spent()) return;
      // A null graph means that the edge limit was reached or that graphType is none of 0, 1 and
      // 2. The resolution builder also returns null when its numbering passes run out of time,
      // which is why the clock is asked before this choice.
      if (graph) buildPartitions(graphType);
      else buildSinglePartition();
    }
  }
  // is_free() and the literal counts go through this pointer, so they cannot be used again before
  // the next split_init().
  solver.reset();
}

// Gives a free variable 1 plus its share of the soft clauses it occurs in, and a forced one 0. A
// soft clause of weight 6 with three open literals adds 2 to each of their variables. The base of
// 1 keeps variables found only in hard clauses from getting edges of weight 0.
std::vector<double> MaxSAT_Partition::variable_weights() const {
  const MaxSATFormula& f = *maxsatFormula;
  std::vector<double> w(f.nVars, 0.0);
  for (uint64_t v = 0; v < f.nVars; ++v)
    if (is_free(static_cast<int>(v))) w[v] = 1.0;
  for (const Soft& s : f.softClauses) {
    const int k = unassignedLiterals(s.clause);
    if (k <= 0) continue;
    for (Lit l : s.clause)
      if ((solver->get_value_v(l) & 2) != 0) w[static_cast<size_t>(var(l))] += static_cast<double>(s.weight) / k;
  }
  return w;
}

// Nodes are the free variables, and two of them are joined when they are open in the same clause.
// Hard and soft clauses are treated alike here; soft weights enter only through the variable
// weights. Null is returned only for too many edges.
std::shared_ptr<Graph> MaxSAT_Partition::buildVIGGraph(bool weighted) {
  const MaxSATFormula& f = *maxsatFormula;
  // Past the run's limit the graph is left half-built and kept, as the resolution graph is, and
  // split makes no partition. Its passes took 3.3 s on 400,000 variables, 2.4 million clauses.
  int nodes = 0;
  // Node numbers are dense: if variable 1 of four is forced, the map becomes 0, -1, 1, 2.
  for (uint64_t v = 0; v < f.nVars; ++v) varMap[v] = is_free(static_cast<int>(v)) ? nodes++ : -1;
  const std::vector<double> w = variable_weights();
  // Clauses have no nodes in this graph; buildVIGPartitions() fills these two maps later.
  std::fill(softMap.begin(), softMap.end(), -1);
  std::fill(hardMap.begin(), hardMap.end(), -1);
  auto g = std::make_shared<Graph>(nodes);
  int64_t edges = 0;
  std::vector<int> open;
  auto add_clause = [&](const zr::zr_vector<Lit>& c) {
    const int k = unassignedLiterals(c);
    if (k <= 0) return;
    // Spreads one unit over the pairs of a clause, so that long clauses do not dominate: three
    // open literals make three pairs of 1/3 each, two make one pair of 1.
    const double factor = weighted && k > 1 ? 2.0 / (static_cast<double>(k) * (k - 1)) : 1.0;
    open.clear();
    for (Lit l : c)
      if ((solver->get_value_v(l) & 2) != 0) open.push_back(var(l));
    // The number of pairs grows with the square of the clause: 10,000 open literals give
    // 49,995,000 edges. The edge limit is asked after the whole clause.
    for (size_t a = 0; a < open.size(); ++a)
      for (size_t b = a + 1; b < open.size(); ++b) {
        const int x = open[a], y = open[b];
        const double om = w[static_cast<size_t>(x)] * w[static_cast<size_t>(y)] * factor;
        g->addEdge(varMap[static_cast<size_t>(x)], varMap[static_cast<size_t>(y)], om);
        g->addEdge(varMap[static_cast<size_t>(y)], varMap[static_cast<size_t>(x)], om);
        ++edges;
      }
  };
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    add_clause(f.hardClauses[i].clause);
    if (edge_limit(edges, "buildVIGGraph", 486)) return nullptr;
  }
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    add_clause(f.softClauses[i].clause);
    if (edge_limit(edges, "buildVIGGraph", 526)) return nullptr;
  }
  // Variables that meet in several clauses got a separate edge from each of them.
  g->mergeDuplicatedEdges([this] { return run_time_left() <= 0; });
  return g;
}

// Nodes are both free variables and clauses with an open literal, and edges run only between a
// variable and a clause holding it. A clause thus costs one edge per open literal instead of one
// per pair.
std::shared_ptr<Graph> MaxSAT_Partition::buildCVIGGraph(bool) {
  const MaxSATFormula& f = *maxsatFormula;
  // past the run's limit as the variable graph (its passes took 4.0 s on 400,000 variables and
  // 2.4 million clauses)
  int nv = 0;
  for (uint64_t v = 0; v < f.nVars; ++v) varMap[v] = is_free(static_cast<int>(v)) ? nv++ : -1;
  const std::vector<double> w = variable_weights();
  // Clause nodes follow the variable nodes, softs before hards: with three free variables, two
  // open softs and one open hard clause, the variables are 0 to 2, the softs 3 and 4, the hard
  // clause 5.
  int next = nv;
  for (size_t i = 0; i < f.softClauses.size(); ++i) softMap[i] = unassignedLiterals(f.softClauses[i].clause) > 0 ? next++ : -1;
  for (size_t i = 0; i < f.hardClauses.size(); ++i) hardMap[i] = unassignedLiterals(f.hardClauses[i].clause) > 0 ? next++ : -1;
  auto g = std::make_shared<Graph>(next);
  int64_t edges = 0;
  auto add_clause = [&](const zr::zr_vector<Lit>& c, int node) {
    const int k = unassignedLiterals(c);
    for (Lit l : c) {
      if ((solver->get_value_v(l) & 2) == 0) continue;
      // A variable of weight 3 in a clause with two open literals gets an edge of 1.5. The divisor
      // cannot be 0, as this point is reached only for an open literal.
      const double om = w[static_cast<size_t>(var(l))] / k;
      g->addEdge(varMap[static_cast<size_t>(var(l))], node, om);
      g->addEdge(node, varMap[static_cast<size_t>(var(l))], om);
      ++edges;
    }
  };
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    if (hardMap[i] < 0) continue;
    add_clause(f.hardClauses[i].clause, hardMap[i]);
    if (edge_limit(edges, "buildCVIGGraph", 626)) return nullptr;
  }
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    if (softMap[i] < 0) continue;
    add_clause(f.softClauses[i].clause, softMap[i]);
    if (edge_limit(edges, "buildCVIGGraph", 657)) return nullptr;
  }
  g->mergeDuplicatedEdges([this] { return run_time_left() <= 0; });
  return g;
}

std::shared_ptr<Graph> MaxSAT_Partition::buildRESGraph(bool weighted) {
  const MaxSATFormula& f = *maxsatFormula;
  // This graph has clause nodes only, so the partitions made from it list no variables.
  std::fill(varMap.begin(), varMap.end(), -1);
  // Past the run's limit the graph is left half-built and kept (freeing it took 0.15 s), and split
  // makes no partition. The passes below took 0.45 s on 200,000 variables.
  int next = 0;
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return nullptr;
    softMap[i] = unassignedLiterals(f.softClauses[i].clause) > 0 ? next++ : -1;
  }
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (load_out_of_time(i)) return nullptr;
    hardMap[i] = unassignedLiterals(f.hardClauses[i].clause) > 0 ? next++ : -1;
  }
  auto g = std::make_shared<Graph>(next);
  // Lists, for each literal, the hard clauses where it is open. Soft clauses are not entered, so
  // two softs are never joined directly, only through hard clauses.
  occurs.assign(2 * f.nVars, {});
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    if (hardMap[i] < 0) continue;
    for (Lit l : f.hardClauses[i].clause)
      if ((solver->get_value_v(l) & 2) != 0) occurs[static_cast<size_t>(l)].push_back(static_cast<int>(i));
  }
  zr::zr_vector<int> marks(2 * f.nVars, 0);
  int64_t edges = 0;
  // Joins clause c to the hard clauses it can be resolved with on exactly one variable. The marks
  // hold the open literals of c during the call, and the result is false once the edge limit is
  // reached.
  auto pairs = [&](const zr::zr_vector<Lit>& c, int node, int self, bool hard) -> bool {
    int count = 0;
    for (Lit l : c)
      if ((solver->get_value_v(l) & 2) != 0) {
        marks[static_cast<size_t>(l)] = 1;
        ++count;
      }
    bool stop = false;
    for (Lit l : c) {
      if ((solver->get_value_v(l) & 2) == 0) continue;
      for (int d : occurs[static_cast<size_t>(neg(l))]) {
        // Among hard clauses a pair would turn up from both sides; keeping only later indices
        // counts it once. Softs pass -1 for self, which lets every hard clause through.
        if (hard && d <= self) continue;
        int clashes = 0, others = 0;
        for (Lit m : f.hardClauses[static_cast<size_t>(d)].clause) {
          if ((solver->get_value_v(m) & 2) == 0) continue;
          if (marks[static_cast<size_t>(neg(m))]) ++clashes;
          else if (!marks[static_cast<size_t>(m)]) ++others;
        }
        // With two or more clashing literals the resolvent would contain a literal and its
        // negation and be always true, so such a pair gets no edge.
        if (clashes != 1) continue;
        // The size of the resolvent. For (a b c) and (-a b d) the count is 3 and others is 1,
        // because b is shared: 3 - 1 + 1 = 3, the length of (b c d), and the weight is 1/3. An
        // empty resolvent takes weight 1 to avoid dividing by 0.
        const int s = count - 1 + others;
        const double weight = weighted ? (s > 0 ? 1.0 / s : 1.0) : 1.0;
        g->addEdge(node, hardMap[static_cast<size_t>(d)], weight);
        g->addEdge(hardMap[static_cast<size_t>(d)], node, weight);
        ++edges;
      }
      if (edge_limit(edges, "buildRESGraph", hard ? 832 : 907)) {
        stop = true;
        break;
      }
    }
    // The marks are shared by all calls, so they are wiped even after a stop; a leftover would
    // count as a literal of the next clause.
    for (Lit l : c) marks[static_cast<size_t>(l)] = 0;
    return !stop;
  };
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    if (hardMap[i] < 0) continue;
    if (!pairs(f.hardClauses[i].clause, hardMap[i], static_cast<int>(i), true)) {
      occurs = {};
      return nullptr;
    }
  }
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return g;
    if (softMap[i] < 0) continue;
    if (!pairs(f.softClauses[i].clause, softMap[i], -1, false)) {
      occurs = {};
      return nullptr;
    }
  }
  occurs = {};
  // the merge took 2.1 s on 400,000 variables and 2.4 million clauses
  g->mergeDuplicatedEdges([this] { return run_time_left() <= 0; });
  return g;
}

std::shared_ptr<Graph> MaxSAT_Partition::buildGraph(bool weighted, int graphType) {
  if (graphType == 0) return buildVIGGraph(weighted);
  if (graphType == 1) return buildCVIGGraph(weighted);
  if (graphType == 2) return buildRESGraph(weighted);
  return nullptr;
}

// The community numbers index the partitions directly, so they have to lie below nCommunities. The
// graph type must be the one the graph was built with, since it decides what the maps currently
// hold.
void MaxSAT_Partition::buildPartitions(int graphType) {
  nPartitions = static_cast<uint64_t>(std::max(0, communities.nCommunities));
  partitions.resize(nPartitions);
  if (graphType == 0) buildVIGPartitions();
  else if (graphType == 1) buildCVIGPartitions();
  else if (graphType == 2) buildRESPartitions();
}

void MaxSAT_Partition::buildVIGPartitions() {
  const MaxSATFormula& f = *maxsatFormula;
  for (uint64_t v = 0; v < f.nVars; ++v) {
    if (varMap[v] == -1) continue;
    // The entry changes its meaning here from node to partition, so this pass can run only once
    // per graph.
    varMap[v] = communities.nodeCommunity[static_cast<size_t>(varMap[v])];
    partitions[static_cast<size_t>(varMap[v])].vars.push_back(static_cast<int>(v));
  }
  std::vector<int> counter(nPartitions, 0);
  // Puts a clause where most of its open literals are and returns false if it has none.
  auto place = [&](const zr::zr_vector<Lit>& c, int& slot) {
    if (unassignedLiterals(c) <= 0) {
      slot = -1;
      return false;
    }
    int best = 0;
    for (Lit l : c) {
      if ((solver->get_value_v(l) & 2) != 0) {
        const int p = varMap[static_cast<size_t>(var(l))];
        if (p < 0) continue;
        // On a tie the partition that reached the count first stays. Open literals in partitions
        // 2, 5, 5, 2 bring 5 to two before 2 gets there, so the clause goes to 5.
        if (++counter[static_cast<size_t>(p)] > best) {
          best = counter[static_cast<size_t>(p)];
          slot = p;
        }
      }
    }
    // only the counters this clause raised go back to 0: clearing all of them per clause took
    // 2.9 s past a 2 s limit on 400,000 soft units in as many partitions
    for (Lit l : c)
      if ((solver->get_value_v(l) & 2) != 0 && varMap[static_cast<size_t>(var(l))] >= 0)
        counter[static_cast<size_t>(varMap[static_cast<size_t>(var(l))])] = 0;
    return slot >= 0;
  };
  for (size_t i = 0; i < f.softClauses.size(); ++i)
    if (place(f.softClauses[i].clause, softMap[i])) partitions[static_cast<size_t>(softMap[i])].softs.push_back(static_cast<int>(i));
  for (size_t i = 0; i < f.hardClauses.size(); ++i)
    if (place(f.hardClauses[i].clause, hardMap[i])) partitions[static_cast<size_t>(hardMap[i])].hards.push_back(static_cast<int>(i));
}

void MaxSAT_Partition::buildCVIGPartitions() {
  const MaxSATFormula& f = *maxsatFormula;
  for (uint64_t v = 0; v < f.nVars; ++v) {
    if (varMap[v] == -1) continue;
    varMap[v] = communities.nodeCommunity[static_cast<size_t>(varMap[v])];
    partitions[static_cast<size_t>(varMap[v])].vars.push_back(static_cast<int>(v));
  }
  // Clause nodes are kept in softMap and hardMap just as in the resolution graph, so the same pass
  // serves both.
  buildRESPartitions();
}

void MaxSAT_Partition::buildRESPartitions() {
  const MaxSATFormula& f = *maxsatFormula;
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (softMap[i] == -1) continue;
    softMap[i] = communities.nodeCommunity[static_cast<size_t>(softMap[i])];
    partitions[static_cast<size_t>(softMap[i])].softs.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (hardMap[i] == -1) continue;
    hardMap[i] = communities.nodeCommunity[static_cast<size_t>(hardMap[i])];
    partitions[static_cast<size_t>(hardMap[i])].hards.push_back(static_cast<int>(i));
  }
}

// Needs no graph or communities: partition 0 takes whatever is still open, and forced variables
// and clauses without open literals stay out.
void MaxSAT_Partition::buildSinglePartition() {
  const MaxSATFormula& f = *maxsatFormula;
  nPartitions = 1;
  partitions.assign(1, Partition());
  for (uint64_t v = 0; v < f.nVars; ++v) {
    varMap[v] = is_free(static_cast<int>(v)) ? 0 : -1;
    if (varMap[v] == 0) partitions[0].vars.push_back(static_cast<int>(v));
  }
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    softMap[i] = unassignedLiterals(f.softClauses[i].clause) > 0 ? 0 : -1;
    if (softMap[i] == 0) partitions[0].softs.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    hardMap[i] = unassignedLiterals(f.hardClauses[i].clause) > 0 ? 0 : -1;
    if (hardMap[i] == 0) partitions[0].hards.push_back(static_cast<int>(i));
  }
}

// Distributes only the soft clauses; the partitions' variable and hard clause lists stay empty,
// and varMap and hardMap keep the zeros from split_init(). Some partitions may receive no soft
// clause.
void MaxSAT_Partition::splitRandom() {
  const MaxSATFormula& f = *maxsatFormula;
  nPartitions = nRandomPartitions;
  partitions.assign(nPartitions, Partition());
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (unassignedLiterals(f.softClauses[i].clause) > 0) {
      // nRandomPartitions must not be 0 here, as it is the divisor; init() sets it to 16.
      const int p = std::rand() % static_cast<int>(nPartitions);
      softMap[i] = p;
      partitions[static_cast<size_t>(p)].softs.push_back(static_cast<int>(i));
    } else {
      softMap[i] = -1;
    }
  }
}

}  // namespace omsat
