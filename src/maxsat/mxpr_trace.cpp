// mxpr::Trace: records of the steps a model must repair, replayed newest first.
#include "maxsat/mxpr_trace.hpp"

#include <cstdio>
#include <cstdlib>

namespace mxpr {

namespace {
// Logs edits made to a formula and replays them on a model of the reduced formula to extend it to
// the removed variables. Each record writer appends an operation number and its data in step, and
// the switch in getSolution reads the same layout, so a change on one side needs its match on the
// other. Values are kept per variable, and an odd literal code means the negated variable. Removed
// weights are separate totals that replay doesn't touch.
enum : int8_t { unset = 0, vtrue = 1, vfalse = 2 };

// An unset variable makes neither of its literals true. make_true(7) sets variable 3 to vfalse,
// since 7 is its negated literal.
struct values {
  zr::zr_vector<int8_t> v;
  int8_t& var(int lit) { return v[lit >> 1]; }
  void make_true(int lit) { var(lit) = (lit & 1) ? vfalse : vtrue; }
  void make_false(int lit) { var(lit) = (lit & 1) ? vtrue : vfalse; }
  bool is_true(int lit) { return var(lit) == ((lit & 1) ? vfalse : vtrue); }
  // An unset variable first takes the value that makes the literal true.
  bool settle_true(int lit) {
    if (var(lit) == unset) make_true(lit);
    return is_true(lit);
  }
};
}  // namespace

void Trace::setVar(int v, bool value) {
  operations.push_back(1);
  operationData.push_back({v, value ? 1 : 0});
}

// Stores the clauses without v, each closed by -1, which can't clash with a code because codes
// start at 0. For v = 2, clauses {5, 0} and {5, 7} become 2 0 -1 7 -1.
void Trace::BVE(int v, const zr::zr_vector<zr::zr_vector<int>>& clauses) {
  zr::zr_vector<int> d{v};
  for (const auto& c : clauses) {
    for (int l : c)
      if ((l >> 1) != v) d.push_back(l);
    d.push_back(-1);
  }
  operations.push_back(2);
  operationData.push_back(std::move(d));
}

void Trace::BCE(int lit, const zr::zr_vector<int>& clause) {
  zr::zr_vector<int> d{lit};
  for (int l : clause)
    if (l != lit) d.push_back(l);
  operations.push_back(3);
  operationData.push_back(std::move(d));
}

void Trace::BCR(int a, int b, const zr::zr_vector<zr::zr_vector<int>>& clauses) {
  zr::zr_vector<int> d{a, b};
  for (const auto& c : clauses) {
    for (int l : c)
      if ((l >> 1) != (a >> 1)) d.push_back(l);
    d.push_back(-1);
  }
  operations.push_back(4);
  operationData.push_back(std::move(d));
}

void Trace::setEqual(int a, int b) {
  operations.push_back(5);
  operationData.push_back({a, b});
}

void Trace::LS(int a, int b, const zr::zr_vector<int>& lits) {
  zr::zr_vector<int> d{a, b};
  for (int l : lits)
    if (l != b) d.push_back(l);
  operations.push_back(6);
  operationData.push_back(std::move(d));
}

void Trace::labelEliminate(int a, int b, int c) {
  operations.push_back(7);
  operationData.push_back({a, b, c});
}

void Trace::removeWeight(const zr::zr_vector<uint64_t>& w) {
  if (removedWeight.size() < w.size()) removedWeight.resize(w.size(), 0);
  for (size_t k = 0; k < w.size(); ++k) removedWeight[k] += w[k];
}

// The array grows to reach the objective: weight 5 for objective 2 on an empty array gives 0 0 5.
void Trace::removeWeight(uint64_t w, uint64_t objective) {
  if (removedWeight.size() < objective + 1) removedWeight.resize(objective + 1, 0);
  removedWeight[objective] += w;
}

bool Trace::getFixed(zr::zr_vector<int>& out) const {
  out.clear();
  out.reserve(operations.size() / 2);
  for (size_t i = operations.size(); i-- > 0;)
    if (operations[i] == 1) {
      const int v = operationData[i][0];
      out.push_back(operationData[i][1] == 1 ? v + 1 : -(v + 1));
    }
  return !out.empty();
}

bool Trace::getSolution(const zr::zr_vector<int>& model, uint64_t weight, int varBound, int outputVars,
                        uint64_t& weightOut, zr::zr_vector<int>& out) const {
  values val;
  val.v.assign(static_cast<size_t>(varBound > 0 ? varBound : 0), unset);
  for (int m : model)
    if (m != 0 && std::abs(m) <= varBound) val.v[std::abs(m) - 1] = m > 0 ? vtrue : vfalse;
  for (auto& x : val.v)
    if (x == unset) x = vtrue;

  // A record may test variables that later records removed, so those need their values first.
  // Values are indexed directly, so varBound must exceed every recorded variable index.
  for (size_t i = operations.size(); i-- > 0;) {
    const zr::zr_vector<int>& d = operationData[i];
    switch (operations[i]) {
      case 1:
        val.v[d[0]] = d[1] == 1 ? vtrue : vfalse;
        break;
      // The variable becomes true if each stored clause holds without it, else false, which suits
      // clauses containing its negation. With data 2 0 -1 7 -1 and variables 0 and 3 true, the
      // second clause fails and variable 2 becomes false.
      case 2: {
        bool sat = false, all = true;
        for (size_t k = 1; k < d.size(); ++k) {
          if (d[k] == -1) {
            if (!sat) {
              all = false;
              break;
            }
            sat = false;
            continue;
          }
          if (!sat && val.settle_true(d[k])) sat = true;
        }
        val.v[d[0]] = all ? vtrue : vfalse;
        break;
      }
      // The first stored literal repairs the clause when none of the others holds.
      case 3: {
        bool sat = false;
        for (size_t k = 1; k < d.size() && !sat; ++k) sat = val.settle_true(d[k]);
        if (!sat) val.make_true(d[0]);
        break;
      }
      // If a stored clause fails, d[0] is made true and d[1] keeps its value; otherwise d[0] goes
      // false and d[1] true.
      case 4: {
        bool sat = false, all = true;
        for (size_t k = 2; k < d.size(); ++k) {
          if (d[k] == -1) {
            if (!sat) {
              all = false;
              break;
            }
            sat = false;
            continue;
          }
          if (!sat && val.settle_true(d[k])) sat = true;
        }
        if (!all) {
          val.make_true(d[0]);
        } else {
          val.make_false(d[0]);
          val.make_true(d[1]);
        }
        break;
      }
      // The second literal copies the first: with data 4 7 and variable 2 true, variable 3 becomes
      // false.
      case 5: {
        if (val.var(d[0]) == unset) val.var(d[0]) = vtrue;
        if (val.is_true(d[0]))
          val.make_true(d[1]);
        else
          val.make_false(d[1]);
        break;
      }
      // A false d[0] needs no repair. Otherwise d[1] is made true unless another stored literal
      // already holds.
      case 6: {
        if (!val.is_true(d[0])) break;
        bool sat = false;
        for (size_t k = 2; k < d.size() && !sat; ++k) sat = val.settle_true(d[k]);
        if (!sat) val.make_true(d[1]);
        break;
      }
      // Nothing changes while d[0] is true. Otherwise d[1] takes the value of d[2], and d[0] is
      // made true if d[2] is false.
      case 7: {
        if (val.is_true(d[0])) break;
        if (val.is_true(d[2])) {
          val.make_true(d[1]);
        } else {
          val.make_false(d[1]);
          val.make_true(d[0]);
        }
        break;
      }
      default:
        break;
    }
  }
  zr::zr_vector<int> result(static_cast<size_t>(outputVars > 0 ? outputVars : 0));
  // Numbers above varBound have no value and come out positive.
  for (int k = 1; k <= outputVars; ++k) result[k - 1] = (k <= varBound && val.v[k - 1] == vfalse) ? -k : k;
  out.swap(result);
  weightOut = weight;
  return !out.empty();
}

void Trace::printSolution(std::string& text, const zr::zr_vector<int>& model, uint64_t weight, int varBound,
                          int outputVars, int format) const {
  zr::zr_vector<int> s;
  uint64_t w = 0;
  getSolution(model, weight, varBound, outputVars, w, s);
  text = "v ";
  char buf[32];
  // Format 4 prints one bit per variable, so the model 1 -2 comes out as 1 0.
  for (int x : s) {
    std::snprintf(buf, sizeof buf, "%d ", format == 4 ? (x > 0 ? 1 : 0) : x);
    text += buf;
  }
  text += "\n";
  text += "s OPTIMUM FOUND\n";
  std::snprintf(buf, sizeof buf, "o %llu\n", static_cast<unsigned long long>(w));
  text += buf;
}

}  // namespace mxpr
