#pragma once
// glu: a compact CDCL SAT core (LBD restarts, clause arena, blocker watches)
// serving the satisfiability operations of the expression library.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace glu {

using Lit = int32_t;  // 2*var + sign, sign 1 = negated
using lbool = uint8_t;  // 0 true, 1 false, 2 undefined
using CRef = uint32_t;  // word offset into the clause arena

constexpr Lit lit_Undef = -2;
constexpr lbool l_True = 0;
constexpr lbool l_False = 1;
constexpr lbool l_Undef = 2;
constexpr CRef CRef_Undef = 0xFFFFFFFFu;

inline Lit mkLit(int var, bool sign = false) { return var + var + static_cast<int>(sign); }
inline int var(Lit p) { return p >> 1; }
inline bool sign(Lit p) { return p & 1; }
inline Lit neg(Lit p) { return p ^ 1; }

[[noreturn]] void xrealloc();

// Growable array of trivially copyable elements on realloc'd storage.
template <class T>
class vec {
  static_assert(std::is_trivially_copyable_v<T>, "glu::vec holds plain data only");

 public:
  vec() = default;
  ~vec() { std::free(data); }
  vec(const vec& o) { copy_from(o); }
  vec(vec&& o) noexcept : data(o.data), sz(o.sz), cap(o.cap) {
    o.data = nullptr;
    o.sz = o.cap = 0;
  }
  vec& operator=(const vec& o) {
    if (this != &o) {
      sz = 0;
      copy_from(o);
    }
    return *this;
  }
  vec& operator=(vec&& o) noexcept {
    std::swap(data, o.data);
    std::swap(sz, o.sz);
    std::swap(cap, o.cap);
    return *this;
  }

  uint64_t size() const { return sz; }
  uint64_t capacity() const { return cap; }
  bool empty() const { return sz == 0; }
  T& operator[](uint64_t i) { return data[i]; }
  const T& operator[](uint64_t i) const { return data[i]; }
  T& last() { return data[sz - 1]; }
  const T& last() const { return data[sz - 1]; }
  T* begin() { return data; }
  T* end() { return data + sz; }
  const T* begin() const { return data; }
  const T* end() const { return data + sz; }

  void reserve(uint64_t min) {
    if (cap >= min) return;
    const uint64_t a = (min - cap + 1) & ~uint64_t{1};
    const uint64_t b = (cap / 2 + 2) & ~uint64_t{1};
    const uint64_t add = a > b ? a : b;
    if (add > UINT64_MAX - cap || cap + add > UINT64_MAX / sizeof(T)) xrealloc();
    T* p = static_cast<T*>(std::realloc(static_cast<void*>(data), (cap + add) * sizeof(T)));
    if (p == nullptr) xrealloc();
    data = p;
    cap += add;
  }
  void push(const T& x) {
    if (sz == cap) reserve(sz + 1);
    data[sz++] = x;
  }
  void push_() {
    if (sz == cap) reserve(sz + 1);
    ++sz;
  }
  void pop() { --sz; }
  void shrink(uint64_t n) { sz -= n; }
  void resize(uint64_t n) { sz = n; }  // only to shrink
  void growTo(uint64_t n, const T& x) {
    if (n <= sz) return;
    reserve(n);
    for (uint64_t i = sz; i < n; ++i) data[i] = x;
    sz = n;
  }
  void clear() { sz = 0; }
  void copyTo(vec& o) const {
    o.clear();
    o.reserve(sz);
    if (sz) std::memcpy(static_cast<void*>(o.data), data, sz * sizeof(T));
    o.sz = sz;
  }

 private:
  void copy_from(const vec& o) {
    reserve(o.sz);
    if (o.sz) std::memcpy(static_cast<void*>(data), o.data, o.sz * sizeof(T));
    sz = o.sz;
  }
  T* data = nullptr;
  uint64_t sz = 0;
  uint64_t cap = 0;
};

template <class T, class LessThan>
void sort(T* a, int64_t n, LessThan lt) {
  if (n <= 15) {
    for (int64_t i = 0; i + 1 < n; ++i) {
      int64_t best = i;
      for (int64_t j = i + 1; j < n; ++j)
        if (lt(a[j], a[best])) best = j;
      std::swap(a[i], a[best]);
    }
    return;
  }
  const T pivot = a[n / 2];
  int64_t i = -1, j = n;
  for (;;) {
    do ++i;
    while (lt(a[i], pivot));
    do --j;
    while (lt(pivot, a[j]));
    if (i >= j) break;
    std::swap(a[i], a[j]);
  }
  sort(a, i, lt);
  sort(a + i, n - i, lt);
}

// Word arena for clause records; references are word offsets.
class ClauseAllocator {
 public:
  ClauseAllocator() = default;
  explicit ClauseAllocator(uint32_t start_cap) { capacity(start_cap); }
  ~ClauseAllocator() { std::free(memory); }
  ClauseAllocator(const ClauseAllocator& o) { *this = o; }
  ClauseAllocator& operator=(const ClauseAllocator& o) {
    if (this == &o) return *this;
    sz = 0;
    if (o.cap > cap) capacity(o.cap);
    if (o.sz) std::memcpy(memory, o.memory, static_cast<size_t>(o.sz) * sizeof(uint32_t));
    sz = o.sz;
    wasted_ = o.wasted_;
    extraField = o.extraField;
    return *this;
  }

  void moveTo(ClauseAllocator& to) {
    std::free(to.memory);
    to.memory = memory;
    to.sz = sz;
    to.cap = cap;
    to.wasted_ = wasted_;
    to.extraField = extraField;
    memory = nullptr;
    sz = cap = wasted_ = 0;
  }
  void capacity(uint32_t min);
  CRef alloc(uint32_t words) {
    if (words > UINT32_MAX - sz) xrealloc();
    capacity(sz + words);
    const CRef r = sz;
    sz += words;
    return r;
  }
  uint32_t* operator[](CRef r) { return memory + r; }
  const uint32_t* operator[](CRef r) const { return memory + r; }
  uint32_t size() const { return sz; }
  uint32_t wasted() const { return wasted_; }
  void free_words(uint32_t n) { wasted_ += n; }

  uint32_t* memory = nullptr;
  uint32_t sz = 0;
  uint32_t cap = 0;
  uint32_t wasted_ = 0;
  bool extraField = false;
};

// Ring of the latest values for the restart policy.
class BoundedQueue {
 public:
  void init(int window_size) {
    window = window_size;
    elements.clear();
    elements.growTo(static_cast<uint64_t>(window), 0u);
    clear();
  }
  void push(uint32_t x) {
    if (count == window) {
      sum -= elements[static_cast<uint64_t>(last)];
      if (++last == window) last = 0;
    } else {
      ++count;
    }
    sum += x;
    elements[static_cast<uint64_t>(first)] = x;
    if (++first == window) first = last = 0;
  }
  bool full() const { return count == window; }
  uint32_t average() const { return static_cast<uint32_t>(sum / static_cast<uint64_t>(count)); }
  void clear() {
    first = last = count = 0;
    sum = 0;
  }
  uint64_t getSum() const { return sum; }
  int getCount() const { return count; }

 private:
  vec<uint32_t> elements;
  int first = 0;
  int last = 0;
  uint64_t sum = 0;
  int window = 0;
  int count = 0;
};

class Solver {
 public:
  struct Watcher {
    CRef cref;
    Lit blocker;
  };
  struct VarData {
    CRef reason;
    int level;
  };

  Solver();
  // A copy solves independently of its source; take it between solves.
  Solver(const Solver& o);
  virtual ~Solver();

  virtual int newVar(bool polarity = true, bool dvar = true);
  virtual bool addClause_(vec<Lit>& ps);
  virtual void garbageCollect();
  virtual lbool solve_(bool do_simp = true, bool turn_off_simp = false);
  virtual void reduceDB();
  virtual void relocAll(ClauseAllocator& to);

  int nVars() const { return static_cast<int>(varData.size()); }
  bool okay() const { return consistent; }
  lbool value(int v) const { return assignment[static_cast<uint64_t>(v)]; }
  lbool valueLit(Lit p) const { return static_cast<lbool>(assignment[static_cast<uint64_t>(var(p))] ^ sign(p)); }
  uint64_t nLearnts() const { return learntClauses.size(); }
  uint64_t nClauses() const { return problemClauses.size(); }
  uint32_t arenaSize() const { return arena.size(); }
  uint32_t arenaWasted() const { return arena.wasted(); }
  bool simplify();

  // Incremental mode: variables above initialVarCount are selectors that
  // switch clauses on and off through assumptions.
  void setIncrementalMode() { incrementalMode = 1; }
  void initNbInitialVars(int n) { initialVarCount = n; }
  bool isIncremental() const { return incrementalMode != 0; }

  // Tuning (fixed defaults).
  double restartLbdFactor = 0.8;
  double blockTrailFactor = 1.4;
  double lbdWindow = 50.0;
  double trailWindow = 5000.0;
  int firstReduceConflicts = 2000;
  int reduceIncrement = 300;
  int reduceBonusIncrement = 1000;
  int protectLbdLimit = 30;
  uint64_t binMinimizeSizeLimit = 30;
  int binMinimizeLbdLimit = 6;
  double varDecay = 0.8;
  double varDecayMax = 0.95;
  double clauseDecay = 0.999;
  double randomVarFreq = 0.0;
  double randomSeed = 91648253.0;
  int minimizeMode = 2;
  int phaseSaving = 2;
  bool randomPolarity = false;
  bool randomInitActivity = false;
  double garbageFraction = 0.2;
  bool useUnaryWatches = false;
  bool promoteOneWatched = true;
  bool removeSatisfiedProblemClauses = true;
  bool lbdBySize = false;
  uint64_t lbdBySizeLimit = 12;
  int64_t conflictBudget = -1;
  int64_t propagationBudget = -1;
  bool interruptRequested = false;
  int incrementalMode = 0;
  int initialVarCount = 2147483647;

  // Results and caller-facing buffers.
  vec<lbool> model;
  vec<Lit> conflict;
  vec<Lit> assumptions;
  vec<Lit> addBuffer;

  // Statistics.
  uint64_t solves = 0, restarts = 0, decisions = 0, randomDecisions = 0, propagations = 0, conflicts = 0;
  uint64_t restartConflicts = 0, blockedRestarts = 0, blockedRestartsSame = 0, lastBlockAtRestart = 0;
  uint64_t sumDecisionLevels = 0, decisionVars = 0, problemLiterals = 0, learntLiterals = 0;
  uint64_t maxLiterals = 0, totLiterals = 0, unitLearnts = 0, binaryLearnts = 0, glueLearnts = 0;
  uint64_t reductions = 0, removedLearnts = 0, binMinimized = 0, problemClausesUsed = 0, promoted = 0;
  int satCalls = 0, unsatCalls = 0;

 protected:
  // Watcher lists per literal with lazy deletion of watchers on marked clauses.
  struct OccLists {
    std::vector<vec<Watcher>> lists;
    vec<char> dirty;
    vec<Lit> dirties;
    void init(Lit l) {
      if (lists.size() <= static_cast<size_t>(l)) lists.resize(static_cast<size_t>(l) + 1);
      dirty.growTo(static_cast<uint64_t>(l) + 1, 0);
    }
    vec<Watcher>& operator[](Lit l) { return lists[static_cast<size_t>(l)]; }
    void smudge(Lit l) {
      if (!dirty[static_cast<uint64_t>(l)]) {
        dirty[static_cast<uint64_t>(l)] = 1;
        dirties.push(l);
      }
    }
    void cleanAll(const ClauseAllocator& ca);
  };

  // Record accessors: header words 0..2, literals from word 3.
  static constexpr uint32_t kHeader = 3;
  uint32_t* cl(CRef r) { return arena[r]; }
  const uint32_t* cl(CRef r) const { return arena[r]; }
  static uint32_t csize(const uint32_t* c) { return c[1] & 0x1FFFFFu; }
  static bool clearnt(const uint32_t* c) { return (c[0] >> 2) & 1u; }
  static uint32_t cmark(const uint32_t* c) { return c[0] & 3u; }
  static bool cdeletable(const uint32_t* c) { return (c[0] >> 22) & 1u; }
  static uint32_t cextra(const uint32_t* c) { return (c[0] >> 23) & 3u; }
  static uint32_t clbd(const uint32_t* c) { return c[2] & 0x1FFFu; }
  static void setLbd(uint32_t* c, uint32_t l) { c[2] = (c[2] & ~0x1FFFu) | (l > 4095 ? 4096u : l); }
  static void setDeletable(uint32_t* c, bool b) { c[0] = (c[0] & ~(1u << 22)) | (uint32_t(b) << 22); }
  static Lit* clits(uint32_t* c) { return reinterpret_cast<Lit*>(c + kHeader); }
  static const Lit* clits(const uint32_t* c) { return reinterpret_cast<const Lit*>(c + kHeader); }
  static float& cactivity(uint32_t* c) { return *reinterpret_cast<float*>(c + kHeader + csize(c)); }
  static bool coneWatched(const uint32_t* c) { return (c[1] >> 25) & 1u; }
  static uint32_t ccoreSize(const uint32_t* c) { return (c[0] >> 3) & 0x7FFFFu; }
  static uint32_t cwords(const uint32_t* c) { return 4 + csize(c) + (cextra(c) ? 1 : 0); }

  CRef allocClause(const Lit* lits, uint32_t n, bool learnt);
  void attachClause(CRef cr);
  void attachClausePurgatory(CRef cr);
  void detachClause(CRef cr, bool strict);
  void detachClausePurgatory(CRef cr, bool strict);
  void removeClause(CRef cr, bool inPurgatory = false);
  bool isSelector(int v) const { return incrementalMode != 0 && v > initialVarCount; }
  bool locked(CRef cr) const;
  bool satisfied(CRef cr) const;
  void removeSatisfied(vec<CRef>& list);

  int decisionLevel() const { return static_cast<int>(levelStarts.size()); }
  int level(int v) const { return varData[static_cast<uint64_t>(v)].level; }
  CRef reason(int v) const { return varData[static_cast<uint64_t>(v)].reason; }
  void newDecisionLevel();
  void uncheckedEnqueue(Lit p, CRef from) {
    const int v = var(p);
    assignment[static_cast<uint64_t>(v)] = static_cast<lbool>(sign(p));
    varData[static_cast<uint64_t>(v)] = VarData{from, decisionLevel()};
    trail.push(p);
  }
  CRef propagate();
  CRef propagateUnaryWatches(Lit p);
  void analyze(CRef confl, vec<Lit>& out_learnt, vec<Lit>& selectors, int& out_btlevel, uint32_t& out_lbd,
               uint32_t& out_core_size);
  bool litRedundant(Lit p, uint32_t abstract_levels);
  void minimisationWithBinaryResolution(vec<Lit>& out_learnt);
  void analyzeFinal(Lit p, vec<Lit>& out_conflict);
  void cancelUntil(int level);
  Lit pickBranchLit();
  void rebuildOrderHeap();
  lbool search();
  uint32_t computeLBD(const Lit* lits, uint64_t size, uint64_t end);
  uint32_t computeLBD(const Lit* lits, uint64_t size) { return computeLBD(lits, size, size); }
  uint32_t abstractLevel(int v) const { return 1u << (static_cast<uint32_t>(level(v)) & 31u); }
  void varBumpActivity(int v);
  void claBumpActivity(uint32_t* c);
  double drand();
  void relocRef(CRef& r, ClauseAllocator& to);

  // Decision heap ordered by activity.
  bool heapLt(int x, int y) const { return varActivity[static_cast<uint64_t>(x)] > varActivity[static_cast<uint64_t>(y)]; }
  bool inHeap(int v) const {
    return static_cast<uint64_t>(v) < heapIndex.size() && heapIndex[static_cast<uint64_t>(v)] >= 0;
  }
  void heapInsert(int v);
  void heapUp(int i);
  void heapDown(int i);
  int heapRemoveMin();
  void heapBuild(const vec<int>& vs);

  bool consistent = true;
  double clauseBump = 1.0;
  vec<double> varActivity;
  double varBump = 1.0;
  OccLists longWatches;
  OccLists binaryWatches;
  OccLists unaryWatches;  // purgatory: clauses watched by their first literal only
  vec<CRef> problemClauses;
  vec<CRef> learntClauses;
  vec<CRef> purgatoryClauses;
  vec<lbool> assignment;
  vec<char> savedPhase;
  vec<char> decisionVar;
  vec<Lit> trail;
  vec<int> levelStarts;
  vec<VarData> varData;  // per variable: read together in propagation and analysis
  uint64_t propagationHead = 0;
  int64_t assignsAtLastSimplify = -1;
  int64_t propagationsBeforeSimplify = 0;
  vec<int> heap;
  vec<int> heapIndex;
  vec<uint32_t> levelStamp;
  uint32_t stampCounter = 0;
  vec<Lit> lastLevelLits;
  ClauseAllocator arena;
  int nextReduceConflicts = 2000;
  int64_t reduceIndex = 1;
  BoundedQueue trailQueue;
  BoundedQueue lbdQueue;
  float lbdSum = 0;
  CRef lastLearnt = CRef_Undef;
  vec<char> seen;
  vec<Lit> redundancyStack;
  vec<Lit> toClear;
  vec<Lit> learntScratch;  // the learnt clause of the current conflict
  vec<Lit> selectorScratch;  // its selector literals

 private:
  Solver& operator=(const Solver&) = default;  // member-wise; only the copy constructor uses it
};

}  // namespace glu
