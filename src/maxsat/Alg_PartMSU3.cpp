/*
 * Finds the smallest number of soft clauses that must be violated by raising a lower bound one
 * core at a time, over a solver that is loaded once and then only extended. Both strategies split
 * the formula, give each soft clause a relaxation literal, load the solver and start with a call
 * without assumptions, which tests the hard part and yields a first model. After that a
 * satisfiable answer widens the set of soft clauses in play, and a refutation adds one to the
 * bound that a totalizer enforces through assumptions. The sequential strategy keeps one growing
 * set and one encoder, while the binary one solves the leaves of a guide tree separately and
 * merges their encoders upwards. Answer 30 stands for a proven optimum, 20 for an unsatisfiable
 * formula, 101 for an error and 102 for the run's limit.
 */
#include "maxsat/Alg_PartMSU3.hpp"

#include <cassert>
#include <algorithm>
#include <map>
#include <set>

#include "core/log.hpp"
#include "maxsat/msat_param.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool PartMSU3::init() {
  MaxSAT_Partition::init();
  partitionStrategy = get_int(opt::partition_strategy);
  graphType = get_int(opt::graph_type);
  return true;
}

// With a model in hand, an answer such as 102 turns into 10, so the best model still gets
// reported. Without one, r goes back unchanged.
uint8_t PartMSU3::stop_answer(uint8_t r) const {
  // a time-out or an error proves nothing: the model found so far is the answer
  if (maxsatFormula && !maxsatFormula->bestModel.empty()) return 10;
  return r;
}

uint8_t PartMSU3::search() {
  use_working_costs();
  if (maxsatFormula->problemType == 1) {
    ZR_LOG(error, msat, "Error: Currently algorithm MSU3 does not support weighted Max SAT instances.");
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  if (incrementalMode != 3) {
    ZR_LOG(error, msat, "Error: No incremental strategy.");
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  if (cardinalityEncoding != 1) {
    ZR_LOG(error, msat, "Error: Currently iterative encoding in PartMSU3 only supports the Totalizer encoding (%d)",
           cardinalityEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  uint8_t result;
  if (partitionStrategy == 0 || partitionStrategy == 1) {
    result = PartMSU3_sequential();
  } else if (partitionStrategy == 2) {
    result = PartMSU3_binary();
  } else {
    ZR_LOG(error, msat, "Error: No partition merging strategy (%d).", partitionStrategy);
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  // 101 goes back without a printed answer, and the checks above have logged their own status
  // line.
  if (result != 101) printAnswer(result);
  return result;
}

// The same new literal r serves as relaxation and as assumption: assuming neg(r) enforces the soft
// clause, and leaving r free lets the clause be given up. It must run once, before rebuildSolver,
// which copies the relaxation literals into the clauses. softRelaxLits keeps the index order of
// softClauses.
void PartMSU3::initRelaxation() {
  for (Soft& s : maxsatFormula->softClauses) {
    const Lit r = maxsatFormula->newLiteral(false);
    s.relaxationVars.push_back(r);
    s.assumptionVar = r;
    softRelaxLits.push_back(r);
  }
}

// True does not promise a fully loaded solver, because running out of time also returns true and
// leaves it to the next call to report the limit.
bool PartMSU3::rebuildSolver() {
  if (!cdst_solver) solver = new_glcs_solver();
  if (!solver) {
    ZR_LOGF(error, msat, "rebuildSolver", "rebuild solver: Invalid solver (cdst_solver = %s)",
            cdst_solver ? "true" : "false");
    return false;
  }
  MaxSATFormula& f = *maxsatFormula;
  solver->reserve_vars(static_cast<size_t>(f.nVars));
  solver->reserve_clauses(f.hardClauses.size());
  // past the run's limit the unit stays half-loaded: the first call answers 102 without a search
  if (!load_hard_clauses(*solver, f)) return true;
  zr::zr_vector<Lit> clause;
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return true;
    const Soft& s = f.softClauses[i];
    clause = s.clause;
    // A soft clause (x) is loaded as (x or r). Under the assumption neg(r), x has to hold; without
    // it the solver may set r and ignore x.
    clause.insert(clause.end(), s.relaxationVars.begin(), s.relaxationVars.end());
    solver->addClause(clause);
  }
  return encode_formula_constraints(solver, true);
}

void PartMSU3::take_model() {
  const zr::zr_vector<lbool> model = solver->get_model();
  ++satCalls;
  const uint64_t cost = computeCostModel(model, UINT64_MAX);
  // satCalls has already been raised, so the first model is accepted whatever ubCost held before.
  // Later ones must be strictly cheaper, which keeps bestModel and ubCost a matching pair.
  if (satCalls == 1 || cost < ubCost) {
    maxsatFormula->bestModel = model;
    printBound(cost);
    ubCost = cost;
  }
}

// Each satisfiable call brings in more partitions, and each refutation relaxes the soft clauses of
// its core and allows one more violation in total. Once all partitions with soft clauses are in
// and the call is satisfiable, the bound is the optimum.
uint8_t PartMSU3::PartMSU3_sequential() {
  // chooseAlgorithm may have split the formula already, and that result is then reused.
  if (nPartitions == 0) split(1, graphType);
  // a split that took the run's limit leaves no call to make: each would answer 102
  if (run_time_left() <= 0) return 102;
  printConfiguration();
  std::vector<int> order;
  // order stays empty for strategy 0, where cursor walks the partitions by index. For strategy 1
  // the same cursor walks order.
  if (partitionStrategy == 1) sortPartitions(order);
  initRelaxation();
  if (!rebuildSolver()) return 101;
  MaxSATFormula& f = *maxsatFormula;
  Encoder enc(incrementalMode, 1, 0, 0);
  enc.init_solvers(solver, cdstSolver);
  watch_run_clock(enc);
  // True marks a soft clause that has been in a core: its relaxation literal is then counted by
  // the totalizer and no longer assumed false.
  activeSofts.assign(f.softClauses.size(), false);
  for (size_t i = 0; i < f.softClauses.size() && !load_out_of_time(i); ++i)
    assumptionToSoft[f.softClauses[i].assumptionVar] = i;
  zr::zr_vector<Lit> assumptions, join, inputs, encodingAssumptions;
  std::vector<int> inSearch;  // partitions in the search, in the order they came in
  std::vector<int> singletons;
  bool singletonsAdded = false;
  size_t cursor = 0;
  // Appending to the current assumptions keeps the totalizer's bound among them. The new soft
  // clauses cannot be active yet, since a core holds only literals that were assumed.
  auto bring_in = [&](int p) {
    inSearch.push_back(p);
    for (int s : partitions[static_cast<size_t>(p)].softs) assumptions.push_back(neg(softRelaxLits[static_cast<size_t>(s)]));
  };
  for (;;) {
    const uint8_t r = search_glcs_sat_solver(solver, assumptions);
    if (r == 10) {
      take_model();
      if (partitionStrategy == 0) {
        // Partitions with fewer than two soft clauses do not get a step of their own. With sizes
        // 3, 1, 0, 2 the search takes in partition 0, then partition 3, and in a last step the
        // lone soft clause of partition 1; the empty one is dropped.
        while (cursor < nPartitions && partitions[cursor].softs.size() < 2) {
          if (partitions[cursor].softs.size() == 1) singletons.push_back(static_cast<int>(cursor));
          ++cursor;
        }
        if (cursor < nPartitions) {
          bring_in(static_cast<int>(cursor++));
          continue;
        }
        // The last step has been made and its call was satisfiable, so lbCost violations are
        // enough for the whole formula.
        if (singletonsAdded) return 30;
        for (int p : singletons) bring_in(p);
        singletonsAdded = true;
        continue;
      }
      if (cursor >= order.size()) return 30;
      // sortPartitions puts the partitions with a single soft clause last, so the first one met
      // means that only such partitions remain, and they come in together.
      if (partitions[static_cast<size_t>(order[cursor])].softs.size() >= 2) {
        bring_in(order[cursor++]);
      } else {
        while (cursor < order.size()) bring_in(order[cursor++]);
      }
      continue;
    }
    if (r != 20) return stop_answer(r);
    ++unsatCalls;
    ++lbCost;
    // No model yet means that the refuted call was the one without assumptions, so the hard part
    // alone is contradictory.
    if (satCalls == 0) return 20;
    // The lower bound has reached the cost of the best model, which is thereby optimal without
    // another call.
    if (lbCost == ubCost) return 30;
    const zr::zr_vector<Lit> core = solver->get_conflict_list();
    coreSizeSum += core.size();
    if (core.empty()) return 20;
    join.clear();
    for (Lit p : core) {
      auto it = assumptionToSoft.find(p);
      // A core can also hold literals of the totalizer's bound. They belong to no soft clause and
      // are passed over.
      if (it == assumptionToSoft.end()) continue;
      // Only literals that turn active here go into join. One that is already counted would
      // otherwise enter the totalizer twice and weigh double.
      if (!activeSofts[it->second]) join.push_back(f.softClauses[it->second].relaxationVars[0]);
      activeSofts[it->second] = true;
    }
    assumptions.clear();
    inputs.clear();
    // The assumptions are built anew from all partitions in the search, because soft clauses that
    // have just turned active must lose their neg literal.
    for (int p : inSearch)
      for (int s : partitions[static_cast<size_t>(p)].softs) {
        if (activeSofts[static_cast<size_t>(s)]) inputs.push_back(f.softClauses[static_cast<size_t>(s)].relaxationVars[0]);
        else assumptions.push_back(neg(f.softClauses[static_cast<size_t>(s)].assumptionVar));
      }
    const int64_t k = static_cast<int64_t>(lbCost);
    const zr::zr_vector<Lit> none;
    bool ok = true;
    if (!enc.hasCardEncoding()) {
      // When there are exactly k active literals, "at most k" restricts nothing and the totalizer
      // waits. A first core of one soft clause gives 1 input and k = 1, so none is built; a first
      // core of three gives 3 inputs and k = 1, so it is. The later build misses nothing, as
      // inputs holds all active literals and not just the new ones.
      if (static_cast<int64_t>(inputs.size()) != k)
        ok = enc.buildCardinality(inputs, k) && enc.incUpdateCardinality(none, inputs, k, encodingAssumptions);
    } else {
      // join may be empty, when the core consists of bound literals alone; then only the bound
      // moves up to k.
      ok = enc.incUpdateCardinality(join, inputs, k, encodingAssumptions);
    }
    if (!ok) return 101;
    if (enc.hasCardEncoding())
      assumptions.insert(assumptions.end(), encodingAssumptions.begin(), encodingAssumptions.end());
  }
}

// ------------------------------------------------------------------------------------------
// Binary strategy

void PartMSU3::computeGuideTree(std::deque<std::shared_ptr<TreeNode>>& leaves) {
  // Builds the tree from below: small partitions are folded into their strongest neighbours to
  // form the leaves, then rounds of pairing merge nodes until one is left. Only leaves are
  // returned; the inner nodes live on through the parent pointers.
  leaves.clear();
  const size_t n = nPartitions;
  if (n == 0) return;
  if (n == 1) {
    auto node = std::make_shared<TreeNode>();
    node->partitions.push_back(0);
    leaves.push_back(node);
    return;
  }
  std::vector<std::map<int, double>> adj(n);
  const std::shared_ptr<Graph>& g = communities.graph;
  // The graph is used only if it has one node for each partition. Otherwise there are no edges,
  // and the nodes are paired by their place in the list.
  if (g && static_cast<size_t>(g->nNodes) == n)
    for (size_t i = 0; i < n; ++i)
      for (size_t e = 0; e < g->neighbours[i].size(); ++e) {
        const int k = g->neighbours[i][e];
        if (k != static_cast<int>(i)) adj[i][k] = g->weights[i][e];
      }
  std::vector<std::shared_ptr<TreeNode>> filed(n);
  std::vector<int> active;
  std::vector<int> singles;
  auto soft_count = [&](int p) { return partitions[static_cast<size_t>(p)].softs.size(); };
  // Folds the edges of one partition into another and keeps both directions equal. If from-k
  // weighs 2 and into-k weighs 3, both entries between into and k become 5, and from vanishes from
  // all maps, so adj refers only to partitions that still stand for a node.
  auto absorb_maps = [&](int into, int from) {
    for (const auto& [k, w] : adj[static_cast<size_t>(from)]) {
      if (k == into) continue;
      adj[static_cast<size_t>(into)][k] += w;
      adj[static_cast<size_t>(k)][into] = adj[static_cast<size_t>(into)][k];
      adj[static_cast<size_t>(k)].erase(from);
    }
    adj[static_cast<size_t>(from)].clear();
    adj[static_cast<size_t>(into)].erase(from);
  };
  // The first pass and the matching rounds took 0.19 s on 400,000 partitions with no look at the
  // clock, and the run ended that far past a limit met as they began: past it they stop, the tree
  // half-built, and the strategy answers as its first call would
  size_t steps = 0;
  for (size_t i = 0; i < n; ++i) {
    if (load_out_of_time(steps++)) return;
    const int p = static_cast<int>(i);
    if (soft_count(p) >= 2) {
      // An entry may already exist here, filled by smaller partitions of lower index that chose
      // this one as their neighbour.
      if (filed[i]) filed[i]->partitions.push_back(p);
      else {
        filed[i] = std::make_shared<TreeNode>();
        filed[i]->partitions.push_back(p);
      }
      active.push_back(p);
      continue;
    }
    int a = -1;
    double best = -1.0;
    // The map runs by ascending index and the comparison is strict, so the lowest index wins a
    // tie.
    for (const auto& [k, w] : adj[i])
      if (w > best) {
        best = w;
        a = k;
      }
    if (a >= 0) {
      // The chosen neighbour may be small itself and still to come, in which case it hands
      // everything on at its turn. If 0 and 1 have one soft clause each, 2 has three, and the
      // edges are 0-1 and 1-2, then 0 is filed under 1, both move to 2, and the leaf is [0, 1, 2].
      absorb_maps(a, p);
      std::shared_ptr<TreeNode>& target = filed[static_cast<size_t>(a)];
      if (filed[i]) {
        if (target) target->partitions.insert(target->partitions.end(), filed[i]->partitions.begin(),
                                              filed[i]->partitions.end());
        else target = filed[i];
        filed[i].reset();
      }
      // A partition without soft clauses passes on its edges but is listed in no node.
      if (soft_count(p) == 1) {
        if (!target) target = std::make_shared<TreeNode>();
        target->partitions.push_back(p);
      }
    } else {
      if (soft_count(p) == 1) singles.push_back(p);
      if (filed[i]) {
        singles.insert(singles.end(), filed[i]->partitions.begin(), filed[i]->partitions.end());
        filed[i].reset();
      }
    }
  }
  // A single leftover joins the first leaf, as a leaf of its own would mean a search for one soft
  // clause. Several leftovers form one leaf together, which goes by the index of the first.
  if (singles.size() == 1 && !active.empty()) {
    std::shared_ptr<TreeNode>& t = filed[static_cast<size_t>(active[0])];
    if (!t) t = std::make_shared<TreeNode>();
    t->partitions.push_back(singles[0]);
  } else if (!singles.empty()) {
    auto node = std::make_shared<TreeNode>();
    node->partitions = singles;
    filed[static_cast<size_t>(singles[0])] = node;
    active.push_back(singles[0]);
  }
  // The leaves have to be collected before the rounds below, which replace the entries of filed
  // with merged nodes.
  for (size_t i = 0; i < n; ++i)
    if (filed[i]) leaves.push_back(filed[i]);
  // -1 means unmatched, an index of 0 or more is the partner, and -2 marks a partition absorbed in
  // the current round.
  std::vector<int> mate(n, -1);
  // The unmatched partitions by their place in the active list: a partition without a winning
  // neighbour takes the first of them. Scanning the list for it was quadratic: 200,000
  // partitions without edges between them ran 1.3 s past a 2 s limit (8.8 s on 400,000).
  std::vector<size_t> place(n, 0);
  std::set<size_t> unmatched;
  // All changes within a round's matching go through here, so that unmatched stays in step with
  // mate. A direct change from one partner to another leaves the set as it is.
  auto set_mate = [&](int p, int m) {
    if (m == -1 && mate[static_cast<size_t>(p)] != -1) unmatched.insert(place[static_cast<size_t>(p)]);
    else if (m != -1 && mate[static_cast<size_t>(p)] == -1) unmatched.erase(place[static_cast<size_t>(p)]);
    mate[static_cast<size_t>(p)] = m;
  };
  // Each round merges at least one pair, so the list shrinks until the root alone is left.
  while (active.size() > 1) {
    unmatched.clear();
    for (size_t i = 0; i < active.size(); ++i) {
      mate[static_cast<size_t>(active[i])] = -1;
      place[static_cast<size_t>(active[i])] = i;
      unmatched.insert(unmatched.end(), i);
    }
    std::vector<int> stack(active.begin(), active.end());
    while (!stack.empty()) {
      if (load_out_of_time(steps++)) return;
      const int W = stack.back();
      stack.pop_back();
      int X = -1;
      double best = -1.0;
      for (const auto& [k, w] : adj[static_cast<size_t>(W)]) {
        if (!(w > best)) continue;
        const int m = mate[static_cast<size_t>(k)];
        // W can win a neighbour that is free, that is already its partner, or that is tied to its
        // partner by a lighter edge or none. If k is paired at weight 2, W wins it with weight 3
        // but not with 2; this strictness keeps equal rivals from displacing each other forever.
        bool wins = m == -1 || m == W;
        if (!wins && m >= 0) {
          auto it = adj[static_cast<size_t>(m)].find(k);
          wins = it == adj[static_cast<size_t>(m)].end() || w > it->second;
        }
        if (wins) {
          X = k;
          best = w;
        }
      }
      if (X < 0) {
        if (mate[static_cast<size_t>(W)] == -1) {
          auto it = unmatched.begin();
          // W is itself in the set while unmatched and must not be paired with itself. With an odd
          // count, one partition finds nobody and stays at -1.
          if (it != unmatched.end() && *it == place[static_cast<size_t>(W)]) ++it;
          if (it != unmatched.end()) {
            const int p = active[*it];
            set_mate(W, p);
            set_mate(p, W);
          }
        }
        continue;
      }
      if (mate[static_cast<size_t>(W)] == X) continue;
      // Both former partners lose their match and go back on the stack to look again; without that
      // they would keep pointing at a partition that has moved on.
      const int oldX = mate[static_cast<size_t>(X)];
      if (oldX >= 0) {
        set_mate(oldX, -1);
        stack.push_back(oldX);
      }
      const int oldW = mate[static_cast<size_t>(W)];
      if (oldW >= 0) {
        set_mate(oldW, -1);
        stack.push_back(oldW);
      }
      set_mate(W, X);
      set_mate(X, W);
    }
    std::vector<int> next;
    for (int W : active) {
      if (load_out_of_time(steps++)) return;
      const int X = mate[static_cast<size_t>(W)];
      if (X == -2) continue;
      if (X >= 0) {
        // The mark makes the loop skip X when it reaches it, so a pair is merged once, under
        // whichever of the two stands first in active.
        mate[static_cast<size_t>(X)] = -2;
        absorb_maps(W, X);
        auto node = std::make_shared<TreeNode>();
        std::shared_ptr<TreeNode> a = filed[static_cast<size_t>(W)], b = filed[static_cast<size_t>(X)];
        if (a) node->partitions = a->partitions;
        // The list of W comes first and that of X follows unbroken: [0, 3] and [5] give [0, 3, 5].
        // PartMSU3_binary relies on this to find a child's range within its parent's list.
        if (b) node->partitions.insert(node->partitions.end(), b->partitions.begin(), b->partitions.end());
        if (a) a->parent = node;
        if (b) b->parent = node;
        filed[static_cast<size_t>(W)] = node;
        filed[static_cast<size_t>(X)].reset();
      }
      next.push_back(W);
    }
    active.swap(next);
  }
}

// A node is searched with only its own soft clauses assumed, and the rest stay free through their
// relaxation literals. When it becomes satisfiable, its bound and encoder go to the parent, which
// is searched after its second child has finished; a satisfiable root ends the run.
uint8_t PartMSU3::PartMSU3_binary() {
  if (nPartitions == 0) split(1, graphType);
  if (run_time_left() <= 0) return 102;
  printConfiguration();
  std::deque<std::shared_ptr<TreeNode>>& queue = nodeQueue;
  computeGuideTree(queue);
  if (run_time_left() <= 0) return 102;
  initRelaxation();
  if (!rebuildSolver()) return 101;
  MaxSATFormula& f = *maxsatFormula;
  // 400,000 leaves' encoders took 0.25 s; past the limit the first call would stop as this does
  for (size_t i = 0; i < queue.size(); ++i) {
    if (load_out_of_time(i)) return stop_answer(102);
    auto& leaf = queue[i];
    // Only the leaves get encoders, and all of them add clauses to the one shared solver. An inner
    // node takes over an encoder from a child.
    leaf->encoder = std::make_shared<Encoder>(incrementalMode, cardinalityEncoding, 0, 0);
    leaf->encoder->init_solvers(solver, cdstSolver);
    watch_run_clock(*leaf->encoder);
    leaf->encodingAssumptions = std::make_shared<zr::zr_vector<Lit>>();
  }
  activeSofts.assign(f.softClauses.size(), false);
  for (size_t i = 0; i < f.softClauses.size() && !load_out_of_time(i); ++i)
    assumptionToSoft[f.softClauses[i].assumptionVar] = i;
  zr::zr_vector<Lit> assumptions, join, inputs;
  std::shared_ptr<TreeNode> current;
  auto relax_of = [&](int s) { return f.softClauses[static_cast<size_t>(s)].relaxationVars[0]; };
  auto active_relax = [&](const std::vector<int>& parts, size_t from, size_t to, zr::zr_vector<Lit>& out) {
    for (size_t i = from; i < to && i < parts.size(); ++i)
      for (int s : partitions[static_cast<size_t>(parts[i])].softs)
        if (activeSofts[static_cast<size_t>(s)]) out.push_back(relax_of(s));
  };
  const zr::zr_vector<Lit> none;
  for (;;) {
    const uint8_t r = search_glcs_sat_solver(solver, assumptions);
    if (r == 10) {
      take_model();
      if (satCalls == 1) {
        if (queue.empty()) return 30;
        current = queue.front();
        queue.pop_front();
        assumptions.clear();
        for (int p : current->partitions)
          for (int s : partitions[static_cast<size_t>(p)].softs)
            assumptions.push_back(neg(f.softClauses[static_cast<size_t>(s)].assumptionVar));
        continue;
      }
      // A node without a parent is the root and covers all soft clauses, so its bound is the
      // optimum.
      if (!current || !current->parent) return 30;
      std::shared_ptr<TreeNode> P = current->parent;
      // Has to be read before P->lb is raised below. If the first child ended at 2 and the second
      // at 1, k is 3.
      const uint64_t k = current->lb + P->lb;
      if (!P->encoder) {
        // The first child to finish hands over its encoder and bound assumptions, and the parent
        // waits outside the queue. An encoder in the parent is thus the sign that one child is
        // done.
        P->encoder = current->encoder;
        P->encodingAssumptions = current->encodingAssumptions;
        P->lb += current->lb;
      } else {
        queue.push_back(P);
        inputs.clear();
        active_relax(P->partitions, 0, P->partitions.size(), inputs);
        const bool childHas = current->encoder && current->encoder->hasCardEncoding();
        const bool parentHas = P->encoder->hasCardEncoding();
        if (childHas && parentHas) {
          if (!P->encoder->addCardinality(*current->encoder, static_cast<int64_t>(k))) return 101;
          P->encodingAssumptions->clear();
          P->encoder->incUpdateCardinality(none, inputs, static_cast<int64_t>(k), *P->encodingAssumptions);
        } else if (childHas || parentHas) {
          // Just one side has a totalizer. The other side may still have active literals that were
          // never encoded because their number equalled its bound, and they must be joined or they
          // would go uncounted. If neither side has one, the active literals number exactly k and
          // need no bound yet.
          size_t from = 0, to = 0;
          const size_t csize = current->partitions.size();
          // No partition is in two leaves, so comparing the first entries tells which end of the
          // parent's list the child occupies. For [0, 3, 5] and child [5], the child's own range
          // is 2 to 3 and the sibling's is 0 to 2.
          const bool childFirst =
              !current->partitions.empty() && !P->partitions.empty() && current->partitions[0] == P->partitions[0];
          if (parentHas) {
            // the join range is the child's own partitions within the parent's list
            if (childFirst) to = csize;
            else {
              from = P->partitions.size() >= csize ? P->partitions.size() - csize : 0;
              to = P->partitions.size();
            }
          } else {
            // the child's totalizer serves the parent; the sibling's partitions are joined
            P->encoder = current->encoder;
            P->encodingAssumptions = current->encodingAssumptions;
            if (childFirst) {
              from = csize;
              to = P->partitions.size();
            } else {
              from = 0;
              to = P->partitions.size() >= csize ? P->partitions.size() - csize : 0;
            }
          }
          join.clear();
          active_relax(P->partitions, from, to, join);
          // An empty join means that the side without a totalizer had a bound of 0. Then k equals
          // the bound already assumed, and the present assumptions remain valid.
          if (!join.empty()) {
            P->encodingAssumptions->clear();
            if (!P->encoder->joinEncoding(join, static_cast<int64_t>(k)) ||
                !P->encoder->incUpdateCardinality(none, inputs, static_cast<int64_t>(k), *P->encodingAssumptions))
              return 101;
          }
        }
        P->lb += current->lb;
      }
      assert(!queue.empty());  // the parent or the sibling waits there
      current = queue.front();
      queue.pop_front();
      assumptions.clear();
      for (int p : current->partitions)
        for (int s : partitions[static_cast<size_t>(p)].softs)
          if (!activeSofts[static_cast<size_t>(s)]) assumptions.push_back(neg(relax_of(s)));
      if (current->encodingAssumptions)
        assumptions.insert(assumptions.end(), current->encodingAssumptions->begin(),
                           current->encodingAssumptions->end());
      continue;
    }
    if (r != 20) return stop_answer(r);
    const zr::zr_vector<Lit> core = solver->get_conflict_list();
    if (satCalls == 0 || core.empty()) return 20;
    ++lbCost;
    // lbCost sums the cores of all nodes, while lb counts those at or below this node. The two
    // differ until the root is reached.
    ++current->lb;
    ++unsatCalls;
    if (lbCost == ubCost) return 30;
    coreSizeSum += core.size();
    join.clear();
    for (Lit p : core) {
      auto it = assumptionToSoft.find(p);
      if (it == assumptionToSoft.end()) continue;
      if (!activeSofts[it->second]) join.push_back(f.softClauses[it->second].relaxationVars[0]);
      activeSofts[it->second] = true;
    }
    inputs.clear();
    assumptions.clear();
    for (int p : current->partitions)
      for (int s : partitions[static_cast<size_t>(p)].softs) {
        if (activeSofts[static_cast<size_t>(s)]) inputs.push_back(relax_of(s));
        else assumptions.push_back(neg(f.softClauses[static_cast<size_t>(s)].assumptionVar));
      }
    // The bound is the node's own and not lbCost, because the totalizer counts only literals from
    // this node's partitions.
    const int64_t k = static_cast<int64_t>(current->lb);
    Encoder& enc = *current->encoder;
    if (!enc.hasCardEncoding()) {
      if (static_cast<int64_t>(inputs.size()) != k) {
        current->encodingAssumptions->clear();
        if (!enc.buildCardinality(inputs, k) ||
            !enc.incUpdateCardinality(none, inputs, k, *current->encodingAssumptions))
          return 101;
      }
    } else {
      // The new literals must be in the totalizer before its bound is set again, so that the bound
      // covers them too.
      if (!join.empty()) enc.joinEncoding(join, k);
      current->encodingAssumptions->clear();
      if (!enc.incUpdateCardinality(none, inputs, k, *current->encodingAssumptions)) return 101;
    }
    if (enc.hasCardEncoding())
      assumptions.insert(assumptions.end(), current->encodingAssumptions->begin(),
                         current->encodingAssumptions->end());
  }
}

// ------------------------------------------------------------------------------------------
// Partition order and algorithm choice

void PartMSU3::sortPartitions(std::vector<int>& order) {
  // Grows an order along the graph: start at the densest partition with soft clauses, then keep
  // taking the one with the greatest total edge weight to those already taken. When no weight
  // leads on, the next densest partition starts again.
  order.clear();
  const size_t n = nPartitions;
  std::vector<double> score(n, 0.0);
  std::vector<int> singles;
  const std::shared_ptr<Graph>& g = communities.graph;
  const bool has_graph = g && static_cast<size_t>(g->nNodes) == n;
  // Each step took the best untaken partition by a scan of all of them: on 100,000 lone soft
  // units (as many partitions) the run ended at 9.7 s at a 2 s limit (38.9 s on 200,000). The
  // untaken ones stand ordered by score (ties: lowest index), and those with soft clauses by
  // density (the same ties) for the restarts.
  auto density = [&](size_t i) {
    const double vars = partitions[i].vars.empty() ? 1.0 : static_cast<double>(partitions[i].vars.size());
    return static_cast<double>(partitions[i].softs.size() + partitions[i].hards.size()) / vars;
  };
  std::set<std::pair<double, int>> by_score;  // (-score, index)
  for (size_t i = 0; i < n; ++i) by_score.insert(by_score.end(), {-0.0, static_cast<int>(i)});
  std::vector<std::pair<double, int>> by_density;  // (-density, index), partitions with soft clauses
  for (size_t i = 0; i < n; ++i)
    if (!partitions[i].softs.empty()) by_density.push_back({-density(i), static_cast<int>(i)});
  std::sort(by_density.begin(), by_density.end());
  size_t dense = 0;
  int last = -1;
  double w = 0.0;
  for (;;) {
    int candidate = -1;
    if (w != 0.0) {
      if (has_graph && last >= 0)
        for (size_t e = 0; e < g->neighbours[static_cast<size_t>(last)].size(); ++e) {
          const int k = g->neighbours[static_cast<size_t>(last)][e];
          // A negative score marks a partition as taken.
          if (score[static_cast<size_t>(k)] >= 0) {
            // The set's key is made from the score, so the old pair must go before the score
            // changes; afterwards it could no longer be found.
            by_score.erase({-score[static_cast<size_t>(k)], k});
            score[static_cast<size_t>(k)] += g->weights[static_cast<size_t>(last)][e];
            by_score.insert({-score[static_cast<size_t>(k)], k});
          }
        }
      if (by_score.empty()) break;
      candidate = by_score.begin()->second;
      w = score[static_cast<size_t>(candidate)];
    } else {
      while (dense < by_density.size() && score[static_cast<size_t>(by_density[dense].second)] < 0) ++dense;
      if (dense == by_density.size()) break;
      candidate = by_density[dense].second;
      w = 0.0;
      if (has_graph)
        for (size_t e = 0; e < g->neighbours[static_cast<size_t>(candidate)].size(); ++e) {
          const int k = g->neighbours[static_cast<size_t>(candidate)][e];
          // The heaviest edge to an untaken neighbour decides the next step: above 0 the order
          // grows from here, at 0 another restart follows.
          if (score[static_cast<size_t>(k)] >= 0) w = std::max(w, g->weights[static_cast<size_t>(candidate)][e]);
        }
    }
    by_score.erase({-score[static_cast<size_t>(candidate)], candidate});
    score[static_cast<size_t>(candidate)] = -1.0;
    const size_t softs = partitions[static_cast<size_t>(candidate)].softs.size();
    // Single ones are held back for the end, which PartMSU3_sequential depends on. Partitions
    // without soft clauses are left out, though they still pass weight to their neighbours.
    if (softs == 1) singles.push_back(candidate);
    else if (softs > 1) order.push_back(candidate);
    last = candidate;
  }
  order.insert(order.end(), singles.begin(), singles.end());
}

// Neighbour entries divided by the square of the number of partitions, which must not be 0. With
// 10 partitions, 3 entries give 0.03 and 4 give 0.04; the callers' test is strict, so the first
// leads to 3 and the second to 4.
double PartMSU3::computeSparsity() const {
  const std::shared_ptr<Graph>& g = communities.graph;
  double edges = 0;
  if (g)
    for (size_t i = 0; i < nPartitions && i < g->neighbours.size(); ++i) edges += static_cast<double>(g->neighbours[i].size());
  const double n = static_cast<double>(nPartitions);
  return edges / (n * n);
}

int PartMSU3::sparsityHeuristic() const { return computeSparsity() < 0.04 ? 3 : 4; }

int PartMSU3::chooseAlgorithm() {
  const MaxSATFormula& f = *maxsatFormula;
  // Comes before the split, so a formula of a million clauses or more is not partitioned just to
  // make this choice.
  if (f.hardClauses.size() + f.softClauses.size() > 999999) return 3;
  if (nPartitions == 0) split(1, graphType);
  if (nPartitions <= 1) return 3;
  // Nearly as many partitions as soft clauses means that most hold one or none. 9 partitions for
  // 10 soft clauses give 0.9 and the answer 3, while 8 give exactly 0.8 and go on to the sparsity
  // test.
  if (static_cast<double>(nPartitions) / static_cast<double>(f.softClauses.size()) > 0.8) return 3;
  return computeSparsity() < 0.04 ? 3 : 4;
}

}  // namespace omsat
