/*
 * Encodes sorting and merging of literals as clauses, where output k stands for at least k + 1
 * true inputs and just the first m outputs are built. sort chooses between a direct, a counter and
 * a recursive construction by their clause counts; the recursive one splits the input, calls sort
 * on both parts and joins them with merge, which chooses in the same way. The direct and counter
 * costs are formulas, while the recursive ones are measured by building the network into a
 * counting database. Measured costs are shared by the whole process.
 */
#include "pb/sorting_merging.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>

namespace PBL::Sorting {

namespace {

using key2 = std::array<int, 2>;
using key3 = std::array<int, 3>;

// Process-wide cost tables. The lock is held only for one lookup or insert, never while a
// network is costed, so nested costing on the same thread cannot deadlock; when two threads
// cost one key at once the first stored value stays.
struct cost_tables {
  std::mutex lock;
  std::map<key2, int64_t> recursive_sorter_values;    // (m, n)
  std::map<key3, int64_t> recursive_sorter_l_values;  // (m, n, l)
  std::map<key3, int64_t> recursive_merger_values;    // (m, na, nb)
};

cost_tables& tables() {
  static cost_tables t;
  return t;
}

template <class K>
bool lookup(std::map<K, int64_t>& table, const K& key, int64_t& value) {
  std::lock_guard<std::mutex> g(tables().lock);
  auto it = table.find(key);
  if (it == table.end()) return false;
  value = it->second;
  return true;
}

template <class K>
int64_t store(std::map<K, int64_t>& table, const K& key, int64_t value) {
  std::lock_guard<std::mutex> g(tables().lock);
  // emplace keeps an existing entry and the stored value is returned, so threads that cost the
  // same key go on with the same number.
  return table.emplace(key, value).first->second;
}

bool has_i2o(Impl_Dir d) { return d == Impl_Dir::INPUT_TO_OUTPUT || d == Impl_Dir::BOTH; }
bool has_o2i(Impl_Dir d) { return d == Impl_Dir::OUTPUT_TO_INPUT || d == Impl_Dir::BOTH; }

// c stands for a OR b; it serves where the smaller of the two outputs is not wanted.
void one_output_comparator(int32_t a, int32_t b, int32_t c, ClauseDatabase& f, Impl_Dir dir) {
  if (has_i2o(dir)) {
    f.add2(-a, c);
    f.add2(-b, c);
  }
  if (has_o2i(dir)) f.add3(-c, a, b);
}

// Split chosen per (m, n) for n up to 100, 0 while unknown. The costs it is chosen from are fixed
// by their first build for every direction, so the choice is too; caching it saves the scan over
// every split on each sort.
constexpr int split_side = 101;
// Relaxed order is enough, because an entry is a single number and no other data is published with
// it. Static storage starts at 0, which is never a chosen split for n of 1 to 100.
std::atomic<int32_t> split_cache[split_side * split_side];

int choose_split(int m, int n, Impl_Dir dir) {
  if (n > 100) return n / 2;
  const bool cacheable = m >= 0 && m < split_side && n >= 0;
  if (cacheable)
    if (int32_t l = split_cache[m * split_side + n].load(std::memory_order_relaxed)) return l;
  int best_l = 1;
  int64_t best = std::numeric_limits<int64_t>::max();
  // Both parts are shorter than n, so the nested costing works on ever smaller sizes and ends. On
  // a tie the smallest l stays.
  for (int l = 1; l < n; ++l) {
    int64_t v = recursive_sorter_value(m, n, l, dir);
    if (v < best) {
      best = v;
      best_l = l;
    }
  }
  if (cacheable) split_cache[m * split_side + n].store(best_l, std::memory_order_relaxed);
  return best_l;
}

}  // namespace

// The number of auxiliary variables, passed second, has no influence on the choice.
int64_t value_function(int64_t clauses, int64_t) { return clauses; }

// One clause for each nonempty subset of the inputs, so 7 for n = 3. Past 30 the largest value is
// returned, which avoids the shift and can never win a strict comparison.
int64_t direct_sorter_value(int64_t, int64_t n, Impl_Dir) {
  return n <= 30 ? (int64_t{1} << n) - 1 : std::numeric_limits<int64_t>::max();
}

int64_t counter_sorter_value(int64_t m, int64_t n, Impl_Dir) {
  return 2 * n + (m - 1) * (2 * n - 3) - (m - 2) - (m - 1) * (m - 2);
}

// With na = nb = 2 and m = 3 this is 12 - 3 - 1 - 1 = 7: two clauses for a alone, two for b alone
// and three for pairs.
int64_t direct_merger_value(int64_t m, int64_t na, int64_t nb, Impl_Dir) {
  return (na + nb) * m - m * (m - 1) / 2 - na * (na - 1) / 2 - nb * (nb - 1) / 2;
}

// Sorts two literals: c is a OR b, d is a AND b. Each direction takes three clauses.
void comparator(int32_t a, int32_t b, int32_t c, int32_t d, ClauseDatabase& f, Impl_Dir dir) {
  if (has_i2o(dir)) {
    f.add2(-a, c);
    f.add2(-b, c);
    f.add3(-a, -b, d);
  }
  if (has_o2i(dir)) {
    f.add3(-c, a, b);
    f.add2(-d, a);
    f.add2(-d, b);
  }
}

void sort(int64_t m64, const std::vector<int32_t>& x, ClauseDatabase& f, AuxVarManager& aux,
          std::vector<int32_t>& out, Impl_Dir dir) {
  const int64_t n = static_cast<int64_t>(x.size());
  // x and out must be different vectors, because x is read after this. A single input is its own
  // sorted output and costs nothing.
  out.clear();
  if (m64 <= 0 || n == 0) return;
  if (n == 1) {
    out.push_back(x[0]);
    return;
  }
  const int m = static_cast<int>(std::min(m64, n));
  if (n == 2) {
    int32_t c = aux.getVariable();
    if (m == 2) {
      int32_t d = aux.getVariable();
      comparator(x[0], x[1], c, d, f, dir);
      out = {c, d};
    } else {
      one_output_comparator(x[0], x[1], c, f, dir);
      out = {c};
    }
    return;
  }
  const int ni = static_cast<int>(n);
  // The direct and counter sorters write clauses from inputs to outputs only, so other directions
  // always take the recursive way.
  if (dir != Impl_Dir::INPUT_TO_OUTPUT) {
    recursive_sorter(m, choose_split(m, ni, dir), x, f, aux, out, dir);
    return;
  }
  int64_t C = counter_sorter_value(m, n, dir);
  int64_t R = recursive_sorter_value(m, ni, dir);
  if (n <= 30) {
    int64_t D = direct_sorter_value(m, n, dir);
    if (C < std::min(R, D)) {
      counter_sorter(m, x, f, aux, out);
      return;
    }
    if (D < std::min(R, C)) {
      direct_sorter(m, x, f, aux, out);
      return;
    }
  } else if (C < R) {
    counter_sorter(m, x, f, aux, out);
    return;
  }
  recursive_sorter(m, choose_split(m, ni, Impl_Dir::INPUT_TO_OUTPUT), x, f, aux, out, Impl_Dir::INPUT_TO_OUTPUT);
}

// l must lie within 0 to x.size(). Each part is sorted to m outputs at most, since a position past
// m in a part cannot be among the first m of the result.
void recursive_sorter(int m, int l, const std::vector<int32_t>& x, ClauseDatabase& f, AuxVarManager& aux,
                      std::vector<int32_t>& out, Impl_Dir dir) {
  out.clear();
  if (m == 0) return;
  std::vector<int32_t> first(x.begin(), x.begin() + l), second(x.begin() + l, x.end());
  std::vector<int32_t> s1, s2;
  sort(m, first, f, aux, s1, dir);
  sort(m, second, f, aux, s2, dir);
  merge(m, s1, s2, f, aux, out, dir);
}

void direct_sorter(int m, const std::vector<int32_t>& x, ClauseDatabase& f, AuxVarManager& aux,
                   std::vector<int32_t>& out) {
  out.clear();
  const int n = static_cast<int>(x.size());
  for (int i = 0; i < m; ++i) out.push_back(aux.getVariable());
  std::vector<int32_t> c;
  // Each mask picks a set of inputs; if all k of them are true, output k - 1 must be. For n = 3,
  // mask 5 picks x[0] and x[2] and gives ~x[0] | ~x[2] | out[1]. Sets larger than m are skipped,
  // as their subsets of size m already force the last output.
  for (uint64_t a = 1; a < (uint64_t{1} << n); ++a) {
    c.clear();
    bool dropped = false;
    for (int j = 0; j < n; ++j) {
      if (!((a >> j) & 1u)) continue;
      if (static_cast<int>(c.size()) == m) {
        dropped = true;
        break;
      }
      c.push_back(-x[j]);
    }
    if (dropped) continue;
    // The index is evaluated before the push, so size() counts the inputs alone.
    c.push_back(out[c.size() - 1]);
    f.add_clause(c);
  }
}

void counter_sorter(int m, const std::vector<int32_t>& x, ClauseDatabase& f, AuxVarManager& aux,
                    std::vector<int32_t>& out) {
  const int n = static_cast<int>(x.size());
  // The table is the call's own: encodings run on several threads at once.
  std::vector<std::vector<int32_t>> s_auxs(static_cast<size_t>(n), std::vector<int32_t>(static_cast<size_t>(m), 0));
  for (int j = 0; j < m; ++j)
    for (int i = j; i < n; ++i) s_auxs[i][j] = aux.getVariable();
  for (int i = 0; i < n; ++i) {
    f.add2(-x[i], s_auxs[i][0]);
    if (i > 0) f.add2(-s_auxs[i - 1][0], s_auxs[i][0]);
  }
  for (int j = 1; j < m && j < n; ++j) {
    // The diagonal cell has no earlier row to inherit from, so it gets one clause, while the cells
    // below it get two.
    f.add3(-x[j], -s_auxs[j - 1][j - 1], s_auxs[j][j]);
    for (int i = j + 1; i < n; ++i) {
      f.add3(-x[i], -s_auxs[i - 1][j - 1], s_auxs[i][j]);
      f.add2(-s_auxs[i - 1][j], s_auxs[i][j]);
    }
  }
  out.assign(s_auxs[n - 1].begin(), s_auxs[n - 1].end());
}

// a and b must already be sorted with true values first. out has to be a separate vector, because
// it is cleared before they are read.
void merge(int64_t m64, const std::vector<int32_t>& a, const std::vector<int32_t>& b, ClauseDatabase& f,
           AuxVarManager& aux, std::vector<int32_t>& out, Impl_Dir dir) {
  if (m64 <= 0) {
    out.clear();
    return;
  }
  if (a.empty() || b.empty()) {
    // The other side is already sorted, so it is passed on without new variables or clauses.
    out = a.empty() ? b : a;
    return;
  }
  const int64_t total = static_cast<int64_t>(a.size() + b.size());
  const int m = static_cast<int>(std::min(m64, total));
  const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
  out.clear();
  if (dir == Impl_Dir::INPUT_TO_OUTPUT &&
      direct_merger_value(m, na, nb, dir) < recursive_merger_value(m, na, nb, Impl_Dir::INPUT_TO_OUTPUT)) {
    direct_merger(m, a, b, f, aux, out);
    return;
  }
  recursive_merger(m, a, na, b, nb, f, aux, out, dir);
}

void direct_merger(int m, const std::vector<int32_t>& a, const std::vector<int32_t>& b, ClauseDatabase& f,
                   AuxVarManager& aux, std::vector<int32_t>& out) {
  size_t base = out.size();
  for (int i = 0; i < m; ++i) out.push_back(aux.getVariable());
  const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
  for (int i = 0; i < std::min(na, m); ++i) f.add2(-a[i], out[base + i]);
  for (int j = 0; j < std::min(nb, m); ++j) f.add2(-b[j], out[base + j]);
  // a[i] means i + 1 true values in a and b[j] means j + 1 in b, together i + j + 2, so output i +
  // j + 1 must hold.
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb && i + j + 1 < m; ++j) f.add3(-a[i], -b[j], out[base + i + j + 1]);
}

// Odd-even merge; both inputs must be nonempty, since a[0] and b[0] are read without a test.
void recursive_merger(int m, const std::vector<int32_t>& a, int na, const std::vector<int32_t>& b, int nb,
                      ClauseDatabase& f, AuxVarManager& aux, std::vector<int32_t>& out, Impl_Dir dir) {
  out.clear();
  na = std::min(na, m);
  nb = std::min(nb, m);
  if (m == 1) {
    int32_t c = aux.getVariable();
    one_output_comparator(a[0], b[0], c, f, dir);
    out = {c};
    return;
  }
  if (na == 1 && nb == 1) {
    int32_t c1 = aux.getVariable();
    int32_t c2 = aux.getVariable();
    comparator(a[0], b[0], c1, c2, f, dir);
    out = {c1, c2};
    return;
  }
  std::vector<int32_t> ea, oa, eb, ob;
  for (int i = 0; i < na; ++i) (i % 2 == 0 ? ea : oa).push_back(a[i]);
  for (int i = 0; i < nb; ++i) (i % 2 == 0 ? eb : ob).push_back(b[i]);
  const int h = m / 2;
  std::vector<int32_t> V, W;
  // In a sorted list the even positions hold as many true values as the odd ones or one more, so
  // over both lists V is ahead of W by 0 to 2. V[0] is therefore the top, and only V[i + 1]
  // against W[i] can be out of order.
  merge(h + 1, ea, eb, f, aux, V, dir);
  if (h > 0) merge(h, oa, ob, f, aux, W, dir);
  out.push_back(V[0]);
  if (V.size() == 1) {
    if (!W.empty()) out.push_back(W.back());
    return;
  }
  // For m = 4 and two literals on each side, V and W have two entries each: out gets V[0], the
  // compared pair V[1] and W[0], then W[1].
  for (size_t i = 0;; ++i) {
    if (i >= W.size()) {
      out.push_back(V.back());
      return;
    }
    if (static_cast<int>(out.size()) + 2 <= m) {
      int32_t c1 = aux.getVariable();
      int32_t c2 = aux.getVariable();
      comparator(V[i + 1], W[i], c1, c2, f, dir);
      out.push_back(c1);
      out.push_back(c2);
      if (static_cast<int>(out.size()) == m) return;
    } else {
      int32_t c = aux.getVariable();
      one_output_comparator(V[i + 1], W[i], c, f, dir);
      out.push_back(c);
      return;
    }
    if (i + 2 >= V.size()) {
      if (i + 1 < W.size()) out.push_back(W.back());
      return;
    }
  }
}

// Building the real network for the count keeps the cost in step with the code above. Inputs are
// numbered 1 to n, so fresh variables start at n + 1.
int64_t recursive_sorter_value(int m, int n, Impl_Dir dir) {
  int64_t v;
  key2 key{m, n};
  if (lookup(tables().recursive_sorter_values, key, v)) return v;
  auto cfg = std::make_shared<PBConfigClass>();
  CountingClauseDatabase counter(cfg);
  AuxVarManager aux(n + 1);
  std::vector<int32_t> in(static_cast<size_t>(n)), out;
  for (int i = 0; i < n; ++i) in[i] = i + 1;
  recursive_sorter(m, choose_split(m, n, dir), in, counter, aux, out, dir);
  v = value_function(static_cast<int64_t>(counter.getNumberOfClauses()), aux.getBiggestReturnedAuxVar() - n);
  return store(tables().recursive_sorter_values, key, v);
}

// The split is given, so choose_split is asked about the shorter parts and not about n itself,
// which lets choose_split call this overload.
int64_t recursive_sorter_value(int m, int n, int l, Impl_Dir dir) {
  int64_t v;
  key3 key{m, n, l};
  if (lookup(tables().recursive_sorter_l_values, key, v)) return v;
  auto cfg = std::make_shared<PBConfigClass>();
  CountingClauseDatabase counter(cfg);
  AuxVarManager aux(n + 1);
  std::vector<int32_t> in(static_cast<size_t>(n)), out;
  for (int i = 0; i < n; ++i) in[i] = i + 1;
  recursive_sorter(m, l, in, counter, aux, out, dir);
  v = value_function(static_cast<int64_t>(counter.getNumberOfClauses()), aux.getBiggestReturnedAuxVar() - n);
  return store(tables().recursive_sorter_l_values, key, v);
}

int64_t recursive_merger_value(int m, int na, int nb, Impl_Dir dir) {
  int64_t v;
  key3 key{m, na, nb};
  if (lookup(tables().recursive_merger_values, key, v)) return v;
  auto cfg = std::make_shared<PBConfigClass>();
  CountingClauseDatabase counter(cfg);
  AuxVarManager aux(na + nb + 1);
  std::vector<int32_t> a(static_cast<size_t>(na)), b(static_cast<size_t>(nb)), out;
  for (int i = 0; i < na; ++i) a[i] = i + 1;
  // For na = 2 and nb = 3, b gets 3, 4 and 5 and fresh variables start at 6, so the numbers do not
  // overlap.
  for (int i = 0; i < nb; ++i) b[i] = na + i + 1;
  recursive_merger(m, a, na, b, nb, counter, aux, out, dir);
  v = value_function(static_cast<int64_t>(counter.getNumberOfClauses()), aux.getBiggestReturnedAuxVar() - na - nb);
  return store(tables().recursive_merger_values, key, v);
}

}  // namespace PBL::Sorting
