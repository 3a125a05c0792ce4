/*
 * Decides by backtracking search whether integer clauses can be satisfied once given literals are
 * forced true. Construction indexes the clauses by literal; solve then clears the values,
 * propagates the assumptions and the unit clauses, and hands over to a recursive search. Every
 * assignment goes on a shared trail, which lets a failed branch be taken back. The free functions
 * turn a bit mask into such assumptions and read single literals from it, with variable v at bit v
 * - 1.
 */
#pragma once
// Test oracle: a small DPLL over integer clauses and helpers to compare an encoding with its
// constraint on every assignment of the original variables.
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pbtest {

class Dpll {
 public:
  explicit Dpll(const std::vector<std::vector<int32_t>>& clauses) : clauses(clauses) {
    for (const auto& c : clauses)
      for (int32_t l : c) nvars = std::max(nvars, std::abs(l));
    occ.assign(2 * static_cast<size_t>(nvars) + 2, {});
    for (size_t i = 0; i < clauses.size(); ++i)
      for (int32_t l : clauses[i]) occ[idx(l)].push_back(static_cast<int>(i));
  }

  // Satisfiable with the given literals forced true?
  bool solve(const std::vector<int32_t>& assumptions) {
    val.assign(static_cast<size_t>(nvars) + 1, 0);
    trail.clear();
    // An empty clause is in no occurrence list, so propagation would never meet it.
    for (const auto& c : clauses)
      if (c.empty()) return false;
    for (int32_t a : assumptions) {
      if (std::abs(a) > nvars) continue;  // a variable no clause mentions
      if (value(a) < 0) return false;
      if (value(a) == 0 && !assign(a)) return false;
    }
    // Propagation visits just the clauses of a literal that became false, so unit clauses have to
    // be started by hand.
    for (const auto& c : clauses) {
      if (c.size() != 1) continue;
      if (value(c[0]) < 0) return false;
      if (value(c[0]) == 0 && !assign(c[0])) return false;
    }
    return search();
  }

 private:
  // Literal 3 maps to 6 and -3 to 7; slots 0 and 1 stay unused, hence the 2 * nvars + 2 lists.
  static size_t idx(int32_t l) { return l > 0 ? 2 * static_cast<size_t>(l) : 2 * static_cast<size_t>(-l) + 1; }
  int value(int32_t l) const {
    int v = val[static_cast<size_t>(std::abs(l))];
    return l > 0 ? v : -v;
  }
  // Assigns l and propagates; false on conflict (assignments stay on the trail).
  bool assign(int32_t first) {
    std::vector<int32_t> queue{first};
    val[static_cast<size_t>(std::abs(first))] = first > 0 ? 1 : -1;
    trail.push_back(first);
    while (!queue.empty()) {
      int32_t l = queue.back();
      queue.pop_back();
      for (int ci : occ[idx(-l)]) {
        const auto& c = clauses[static_cast<size_t>(ci)];
        int32_t unassigned = 0;
        int free_count = 0;
        bool satisfied = false;
        for (int32_t x : c) {
          int v = value(x);
          if (v > 0) {
            satisfied = true;
            break;
          }
          if (v == 0) {
            // A literal listed twice counts twice, so {1, 1} is not propagated as a unit; search
            // branches on it instead.
            ++free_count;
            unassigned = x;
          }
        }
        if (satisfied) continue;
        if (free_count == 0) return false;
        if (free_count == 1) {
          val[static_cast<size_t>(std::abs(unassigned))] = unassigned > 0 ? 1 : -1;
          trail.push_back(unassigned);
          queue.push_back(unassigned);
        }
      }
    }
    return true;
  }
  void undo(size_t to) {
    while (trail.size() > to) {
      val[static_cast<size_t>(std::abs(trail.back()))] = 0;
      trail.pop_back();
    }
  }
  bool search() {
    int32_t var = 0;
    for (const auto& c : clauses) {
      bool sat = false;
      int32_t free_lit = 0;
      for (int32_t x : c) {
        int v = value(x);
        if (v > 0) {
          sat = true;
          break;
        }
        if (v == 0 && free_lit == 0) free_lit = x;
      }
      // A clause with all literals false cannot turn up here, since assign would have reported the
      // conflict. With no open clause left, all are satisfied.
      if (!sat && free_lit != 0) {
        var = std::abs(free_lit);
        break;
      }
    }
    if (var == 0) return true;
    for (int32_t l : {var, -var}) {
      size_t mark = trail.size();
      if (assign(l) && search()) return true;
      undo(mark);
    }
    return false;
  }

  // Held by reference: the caller's clauses must outlive the solver and stay unchanged, as occ
  // stores positions in them.
  const std::vector<std::vector<int32_t>>& clauses;
  int32_t nvars = 0;
  std::vector<std::vector<int>> occ;
  std::vector<int> val;
  std::vector<int32_t> trail;
};

// Literal values of variables 1..nvars from the bits of mask.
inline std::vector<int32_t> assignment(uint32_t mask, int nvars) {
  // Mask 5 with three variables gives 1, -2, 3.
  std::vector<int32_t> a;
  for (int v = 1; v <= nvars; ++v) a.push_back((mask >> (v - 1)) & 1u ? v : -v);
  return a;
}

inline bool lit_true(int32_t lit, uint32_t mask) {
  bool v = (mask >> (std::abs(lit) - 1)) & 1u;
  return lit > 0 ? v : !v;
}

}  // namespace pbtest
