/*
 * Finds the clauses in a list that contain another clause of the same list as a subset. The
 * clauses are sorted lexicographically, which splits the work in two: a subset that is a prefix
 * stands before the larger clause and is caught by one linear pass, while any other subset stands
 * after it and is found by a recursive range search. Short lists are searched directly in the
 * instance. Long lists, and pairs of lists with one variable left out, are first copied into a
 * shared buffer and renumbered by frequency. That buffer, the segment list and the counters are
 * overwritten by each such run.
 */
#include "maxsat/mxpr_amslex.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "maxsat/mxpr_problem_instance.hpp"

namespace mxpr {

namespace {
// A list of 700 clauses is still searched in place; one of 701 is copied and renumbered.
constexpr size_t kPermutedFrom = 701;  // lists at least this long are renumbered first
// A range is scanned step by step while high - low is at most 17, that is up to 18 entries; wider
// ranges use binary search.
constexpr int kLinearScan = 17;
}  // namespace

AMSLEX::AMSLEX(const ProblemInstance& inst) : instance(inst) {}

// The buffer comes from realloc, so it must go back through free, not delete.
AMSLEX::~AMSLEX() { std::free(buf); }

// Makes room for n ints in total, not n more. Growth at least doubles: from 100, a request for 120
// gives 200 and one for 500 gives 500. The block may move, which is why segments store offsets
// instead of pointers.
void AMSLEX::assumeSize(uint32_t n) {
  if (capacity >= n) return;
  uint32_t cap = std::max(capacity * 2, n);
  void* grown = std::realloc(buf, static_cast<size_t>(cap) * sizeof(int));
  // Thrown before buf is changed, so the old block stays owned and is still freed by the
  // destructor.
  if (grown == nullptr) throw std::bad_alloc();
  buf = static_cast<int*>(grown);
  capacity = cap;
}

// Equal lists count as prefixes of each other. The length test must come first, or std::equal
// would read past the end of b.
bool AMSLEX::isPrefix(const zr::zr_vector<int>& a, const zr::zr_vector<int>& b) {
  if (a.size() > b.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin());
}

bool AMSLEX::isPrefix(const vecP& a, const vecP& b) const {
  if (len(a) > len(b)) return false;
  for (uint32_t i = 0; i < len(a); ++i)
    if (buf[a.start + i] != buf[b.start + i]) return false;
  return true;
}

// Appends one clause to the buffer as the half-open range [start, end), leaving out both literals
// of skipVar: 3 drops literals 6 and 7, and -1 drops none. Space is reserved for the full clause,
// so the loop can write without checking.
void AMSLEX::loadSegment(const zr::zr_vector<int>& lits, int id, int skipVar) {
  assumeSize(used + static_cast<uint32_t>(lits.size()));
  vecP s{used, used, id};
  for (int l : lits) {
    if ((l >> 1) == skipVar) continue;
    buf[used++] = l;
  }
  s.end = used;
  segments.push_back(s);
}

// Replaces each literal by its rank, rarest first, so that leading literals tend to split the list
// into small blocks. Segments {4,9}, {9}, {9,2} first get dense numbers 4→0, 9→1, 2→2 with counts
// 1, 3, 1. The ranks are then 4→0, 2→1, 9→2, giving {0,2}, {2}, {1,2}.
void AMSLEX::renumberByFrequency(zr::zr_vector<vecP>& segs) {
  // A new stamp value makes all entries of earlier runs stale without clearing the arrays.
  ++generation;
  int distinct = 0;
  zr::zr_vector<int> order;
  for (const vecP& s : segs) {
    for (uint32_t i = s.start; i < s.end; ++i) {
      int l = buf[i];
      if (static_cast<size_t>(l) >= litStamp.size()) {
        litStamp.resize(l + 1, 0);
        denseNumber.resize(l + 1, 0);
      }
      if (litStamp[l] != generation) {
        litStamp[l] = generation;
        denseNumber[l] = distinct++;
        if (litCount.size() < static_cast<size_t>(distinct) + 1) litCount.resize(distinct + 1);
        // The slot may still hold a count from an earlier run.
        litCount[denseNumber[l]] = 0;
      }
      ++litCount[denseNumber[l]];
      buf[i] = denseNumber[l];
    }
  }
  distinctLits = distinct;
  order.resize(distinct);
  for (int i = 0; i < distinct; ++i) order[i] = i;
  // Ties go to the lower dense number, so the order is total and the same input gives the same
  // ranks.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return litCount[a] != litCount[b] ? litCount[a] < litCount[b] : a < b;
  });
  zr::zr_vector<int> rank(distinct);
  for (int i = 0; i < distinct; ++i) rank[order[i]] = i;
  for (vecP& s : segs) {
    for (uint32_t i = s.start; i < s.end; ++i) buf[i] = rank[buf[i]];
    // Renumbering breaks the ascending order inside a segment, and both the prefix test and the
    // range search depend on it.
    std::sort(buf + s.start, buf + s.end);
  }
}

// Tells whether a segment in [low, high] is a proper subset of q. On entry all of them share their
// first d literals, already matched in q before qi, and each is longer than d. The loop moves q
// and the range forward in turn until their literals meet, then recurses into the block that
// shares the match.
bool AMSLEX::CSO1(const zr::zr_vector<vecP>& segs, int low, int high, const vecP& q, uint32_t qi, uint32_t d,
                  const zr::zr_vector<int>& start) const {
  const uint32_t ql = len(q);
  // The start table covers the whole list, so its results are clamped to the current range by the
  // callers below.
  auto from = [&](int t) { return static_cast<size_t>(t) < start.size() ? start[t] : high + 1; };
  while (qi < ql) {
    if (low > high) return false;
    int x = lit(segs[low], d);
    while (qi < ql && buf[q.start + qi] < x) ++qi;
    if (qi == ql) return false;
    int qv = buf[q.start + qi];
    if (qv == x) {
      int h;
      if (d == 0) {
        h = std::min(high, from(x + 1) - 1);
      } else if (high - low > kLinearScan) {
        int lo = low, hi = high;  // last position with literal x at depth d
        while (lo < hi) {
          // Rounding up is needed because lo = mid keeps mid: with lo 4 and hi 5, rounding down
          // would give 4 again and never end.
          int mid = lo + (hi - lo + 1) / 2;
          if (lit(segs[mid], d) == x)
            lo = mid;
          else
            hi = mid - 1;
        }
        h = lo;
      } else {
        h = low;
        while (h + 1 <= high && lit(segs[h + 1], d) == x) ++h;
      }
      // The shortest segment of a block sorts first, so testing low is enough. The second
      // condition rejects a copy of q itself; without it, equal segments would all be marked and
      // none would remain.
      if (len(segs[low]) == d + 1 && ql > d + 1) return true;
      if (CSO1(segs, low, h, q, qi + 1, d + 1, start)) return true;
      low = h + 1;
      ++qi;
    } else {
      if (d == 0) {
        low = std::max(low, from(qv));
      } else if (high - low > kLinearScan) {
        // The search may end at high + 1, meaning no candidate is left; the test at the top of the
        // loop then returns false.
        int lo = low, hi = high + 1;  // first position with literal >= qv
        while (lo < hi) {
          int mid = lo + (hi - lo) / 2;
          if (lit(segs[mid], d) < qv)
            lo = mid + 1;
          else
            hi = mid;
        }
        low = lo;
      } else {
        while (low <= high && lit(segs[low], d) < qv) ++low;
      }
    }
  }
  return false;
}

// Needs segments fresh from renumberByFrequency, since distinctLits sizes the start table, and it
// reorders them in place. With {0,2}, {1,2}, {2} in sorted order, no prefix is found, but the
// search from each of the first two reaches {2}, so both of their ids are returned.
zr::zr_vector<int> AMSLEX::markedIds(zr::zr_vector<vecP>& segs) {
  zr::zr_vector<int> out;
  const int n = static_cast<int>(segs.size());
  if (n < 2) return out;
  std::sort(segs.begin(), segs.end(), [&](const vecP& a, const vecP& b) {
    return std::lexicographical_compare(buf + a.start, buf + a.end, buf + b.start, buf + b.end);
  });
  // Start table over the first literals (an empty segment, first in the order, has none).
  zr::zr_vector<int> start(static_cast<size_t>(distinctLits) + 1, n);
  for (int j = n - 1; j >= 0; --j)
    if (len(segs[j]) > 0) start[lit(segs[j], 0)] = j;
  // A literal that starts no segment takes the position of the next one that does, or n if there
  // is none.
  for (int t = distinctLits - 1; t >= 0; --t) start[t] = std::min(start[t], start[t + 1]);
  zr::zr_vector<char> mark(n, 0);
  int anchor = 0;
  // Extensions of a prefix follow it directly in sorted order, so the anchor stays while they are
  // marked. Of several equal segments, the first stays unmarked here. An empty segment marks all
  // the others.
  for (int j = 1; j < n; ++j) {
    if (len(segs[j]) < len(segs[anchor]))
      anchor = j;
    else if (isPrefix(segs[anchor], segs[j]))
      mark[j] = 1;
    else
      anchor = j;
  }
  // Looking only at later positions is enough, as a subset that isn't a prefix has a larger
  // literal at the first difference.
  for (int k = 0; k + 1 < n; ++k) {
    if (mark[k] || len(segs[k]) == 0) continue;
    if (CSO1(segs, k + 1, n - 1, segs[k], 0, 0, start)) mark[k] = 1;
  }
  for (int k = 0; k < n; ++k)
    if (mark[k]) out.push_back(segs[k].id);
  return out;
}

zr::zr_vector<int> AMSLEX::amsLexSE(const zr::zr_vector<int>& list) {
  return list.size() >= kPermutedFrom ? amsLexSEPerm(list) : amsLexSENonPerm(list);
}

// Same search as CSO1, but reading clauses through the instance and finding every block by scan or
// binary search, with no start table.
bool AMSLEX::CSO2(const zr::zr_vector<int>& sorted, int low, int high, const zr::zr_vector<int>& q, uint32_t qi,
                  uint32_t d) const {
  auto at = [&](int pos) -> const zr::zr_vector<int>& { return instance.clauses[sorted[pos]].lits; };
  // a clause shorter than d + 1 sorts first and never agrees past its end
  auto litAt = [&](int pos) { return d < at(pos).size() ? at(pos)[d] : -1; };
  const uint32_t ql = static_cast<uint32_t>(q.size());
  while (qi < ql) {
    if (low > high) return false;
    const int x = litAt(low);
    while (qi < ql && q[qi] < x) ++qi;
    if (qi == ql) return false;
    const int qv = q[qi];
    if (qv == x) {
      int h;
      if (high - low > kLinearScan) {
        int lo = low, hi = high;  // last position with literal x at depth d
        while (lo < hi) {
          const int mid = lo + (hi - lo + 1) / 2;
          if (litAt(mid) == x) lo = mid;
          else hi = mid - 1;
        }
        h = lo;
      } else {
        h = low;
        while (h + 1 <= high && litAt(h + 1) == x) ++h;
      }
      if (at(low).size() == d + 1 && ql > d + 1) return true;
      if (CSO2(sorted, low, h, q, qi + 1, d + 1)) return true;
      low = h + 1;
      ++qi;
    } else {
      if (high - low > kLinearScan) {
        int lo = low, hi = high + 1;  // first position with literal >= qv
        while (lo < hi) {
          const int mid = lo + (hi - lo) / 2;
          if (litAt(mid) < qv) lo = mid + 1;
          else hi = mid;
        }
        low = lo;
      } else {
        while (low <= high && litAt(low) < qv) ++low;
      }
    }
  }
  return false;
}

// Sorts a copy of the list, leaving the caller's order alone. It compares clauses as stored, so
// their literals must already be in ascending order.
zr::zr_vector<int> AMSLEX::amsLexSENonPerm(const zr::zr_vector<int>& list) {
  zr::zr_vector<int> out;
  const int n = static_cast<int>(list.size());
  if (n < 2) return out;
  zr::zr_vector<int> sorted = list;
  auto lits = [&](int c) -> const zr::zr_vector<int>& { return instance.clauses[c].lits; };
  std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
    return std::lexicographical_compare(lits(a).begin(), lits(a).end(), lits(b).begin(), lits(b).end());
  });
  zr::zr_vector<char> mark(n, 0);
  int anchor = 0;
  for (int j = 1; j < n; ++j) {
    if (lits(sorted[j]).size() < lits(sorted[anchor]).size()) anchor = j;
    else if (isPrefix(lits(sorted[anchor]), lits(sorted[j]))) mark[j] = 1;
    else anchor = j;
  }
  for (int k = 0; k + 1 < n; ++k) {
    if (mark[k] || lits(sorted[k]).empty()) continue;
    if (CSO2(sorted, k + 1, n - 1, lits(sorted[k]), 0, 0)) mark[k] = 1;
  }
  for (int k = 0; k < n; ++k)
    if (mark[k]) out.push_back(sorted[k]);
  return out;
}

// Resetting used keeps the allocated buffer for reuse. The instance's clauses are only read;
// renumbering touches the copies.
zr::zr_vector<int> AMSLEX::amsLexSEPerm(const zr::zr_vector<int>& list) {
  used = 0;
  segments.clear();
  for (int c : list) loadSegment(instance.clauses[c].lits, c, -1);
  renumberByFrequency(segments);
  return markedIds(segments);
}

std::pair<zr::zr_vector<int>, zr::zr_vector<int>> AMSLEX::amsLexSSR(const zr::zr_vector<int>& pos,
                                                                   const zr::zr_vector<int>& neg, int v) {
  return amsLexSSRPerm(pos, neg, v);
}

// Compares the clauses of both lists with variable v left out, so a clause can be reported because
// of one from either side. The results are split back into pos and neg, in sorted segment order
// rather than input order.
std::pair<zr::zr_vector<int>, zr::zr_vector<int>> AMSLEX::amsLexSSRPerm(const zr::zr_vector<int>& pos,
                                                                       const zr::zr_vector<int>& neg, int v) {
  for (const zr::zr_vector<int>* side : {&pos, &neg})
    for (int c : *side)
      if (instance.clauses[c].lits.size() == 1) return {pos, neg};
  used = 0;
  segments.clear();
  // The low bit of the id records the side: clause 12 from neg is stored as 25, and 25 & 1 and 25
  // >> 1 give back the side and 12.
  for (int c : pos) loadSegment(instance.clauses[c].lits, 2 * c, v);
  for (int c : neg) loadSegment(instance.clauses[c].lits, 2 * c + 1, v);
  renumberByFrequency(segments);
  std::pair<zr::zr_vector<int>, zr::zr_vector<int>> out;
  for (int id : markedIds(segments)) (id & 1 ? out.second : out.first).push_back(id >> 1);
  return out;
}

}  // namespace mxpr
