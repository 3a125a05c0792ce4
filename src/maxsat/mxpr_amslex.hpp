#pragma once
// mxpr::AMSLEX: which clauses of a list contain another clause of the same list. The clauses
// are sorted lexicographically; a subset that is a prefix stands right before its supersets and
// any other proper subset stands after, where a search narrowing a range of sorted positions
// literal by literal finds it. Long lists are first renumbered rarest literal first.
#include <cstdint>
#include <utility>

#include "core/zr_vector.hpp"

namespace mxpr {

class ProblemInstance;

class AMSLEX {
 public:
  struct vecP {
    uint32_t start;
    uint32_t end;
    int id;
  };

  explicit AMSLEX(const ProblemInstance& instance);
  ~AMSLEX();
  AMSLEX(const AMSLEX&) = delete;
  AMSLEX& operator=(const AMSLEX&) = delete;

  // Clause indices of the list that contain another clause of it (or are a later identical copy).
  zr::zr_vector<int> amsLexSE(const zr::zr_vector<int>& list);
  zr::zr_vector<int> amsLexSENonPerm(const zr::zr_vector<int>& list);
  zr::zr_vector<int> amsLexSEPerm(const zr::zr_vector<int>& list);
  // The same over both occurrence lists of variable v with v's literal left out.
  std::pair<zr::zr_vector<int>, zr::zr_vector<int>> amsLexSSR(const zr::zr_vector<int>& pos,
                                                             const zr::zr_vector<int>& neg, int v);
  std::pair<zr::zr_vector<int>, zr::zr_vector<int>> amsLexSSRPerm(const zr::zr_vector<int>& pos,
                                                                 const zr::zr_vector<int>& neg, int v);

  void assumeSize(uint32_t n);
  static bool isPrefix(const zr::zr_vector<int>& a, const zr::zr_vector<int>& b);
  bool isPrefix(const vecP& a, const vecP& b) const;

 private:
  // Marks (by sorted position) the segments with a subset elsewhere in the list; the segments
  // must already be sorted and renumbered as wished.
  zr::zr_vector<int> markedIds(zr::zr_vector<vecP>& segs);
  // At depth 0 the ranges come from the start table: start[t] is the first sorted position whose
  // first literal is at least t.
  bool CSO1(const zr::zr_vector<vecP>& segs, int low, int high, const vecP& q, uint32_t qi, uint32_t d,
            const zr::zr_vector<int>& start) const;
  bool CSO2(const zr::zr_vector<int>& sorted, int low, int high, const zr::zr_vector<int>& q, uint32_t qi,
            uint32_t d) const;
  int lit(const vecP& s, uint32_t d) const { return buf[s.start + d]; }
  uint32_t len(const vecP& s) const { return s.end - s.start; }
  void loadSegment(const zr::zr_vector<int>& lits, int id, int skipVar);
  void renumberByFrequency(zr::zr_vector<vecP>& segs);

  zr::zr_vector<int> litStamp;
  zr::zr_vector<int> denseNumber;
  zr::zr_vector<int> litCount;
  int distinctLits = 0;  // of the last renumbering
  int generation = 0;
  int* buf = nullptr;
  uint32_t capacity = 0;
  uint32_t used = 0;
  zr::zr_vector<vecP> segments;
  const ProblemInstance& instance;
};

}  // namespace mxpr
