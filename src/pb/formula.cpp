/*
 * Builds Boolean formula nodes and simplifies them during construction, so that with the cache on
 * many equal subformulas share one node. The operators first apply the rules for constant, equal
 * and complementary operands, then put what is left into a fixed order and sign, and finally ask
 * the FormulaClass factories for a node. A factory picks a cache bucket by key, compares kind and
 * operands, and creates a node with the next id if nothing matches. Formulas are compared by their
 * data value and not by pointer, because negating twice can yield a different object with the same
 * data.
 */
#include "pb/formula.hpp"

#include <algorithm>
#include <string>

#include "core/log.hpp"
#include "pb/pbconfig.hpp"

namespace {

Formula make_const(int value) {
  auto f = std::make_shared<FormulaClass>(FormulaClass::CONST, std::vector<Formula>{});
  f->init(value);
  return f;
}

struct formula_state {
  // Starting at 3 gives the first node data 12. Id 1 would give 4, which is the value of the
  // undefined constant.
  int id = 3;
  std::shared_ptr<PBConfigClass> config;
  // The cache owns its nodes, so they stay alive until clearCache even when no caller holds them.
  std::map<uint64_t, std::vector<Formula>> formula_cache;
  std::vector<Formula> nodes;  // operands of the node being built
};

formula_state& state() {
  static thread_local formula_state s;
  return s;
}

// With no configuration set on this thread, caching is off.
bool use_cache() {
  const auto& c = state().config;
  return c && c->use_formula_cache;
}

// The returned pointer survives insertions under other keys, since std::map does not move its
// elements, but not a clearCache.
std::vector<Formula>* bucket(uint64_t key, bool create) {
  auto& cache = state().formula_cache;
  auto it = cache.find(key);
  if (it != cache.end()) return &it->second;
  if (!create) return nullptr;
  return &cache[key];
}

// Only a bucket hash: the products may wrap and different operands may collide, so build_or_fetch
// still compares kind and operands. Operand order matters to it, which is why FAs and FAc sort
// first.
uint64_t key3(uint64_t x, uint64_t y, uint64_t z) {
  return ((x ^ y ^ z) & 3) ^ (x * y * 4) ^ ((y & z) << 16) ^ ((x ^ z) << 32);
}

Formula build_or_fetch(uint32_t kind, uint64_t key, std::initializer_list<const Formula*> ops) {
  bool cached = use_cache();
  if (cached) {
    if (auto* b = bucket(key, false)) {
      for (const auto& f : *b) {
        if (f->flags != kind || f->operands.size() != ops.size()) continue;
        bool same = true;
        size_t i = 0;
        for (const Formula* op : ops) same = same && f->operands[i++]->data == (*op)->data;
        if (same) return f;
      }
    }
  }
  auto& nodes = state().nodes;
  // The scratch vector is emptied before the operands are copied in, so ops must not point into
  // it. The new node receives its own copy.
  nodes.clear();
  for (const Formula* op : ops) nodes.push_back(*op);
  auto f = std::make_shared<FormulaClass>(kind, nodes);
  // Only a newly built node takes an id; a cache hit returns earlier and leaves the counter alone.
  f->init(0);
  if (cached) bucket(key, true)->push_back(f);
  return f;
}

// Negation copies the node with bit 0 flipped instead of adding a NOT node, so both signs have the
// same id and operands. Literal 5 has data 22 and its complement 23.
Formula complement(const Formula& f) {
  bool cached = use_cache();
  uint64_t key = static_cast<uint64_t>(f->data) << 32;
  uint32_t want = f->data ^ 1u;
  if (cached) {
    if (auto* b = bucket(key, false)) {
      for (const auto& g : *b)
        if (g->data == want) return g;
    }
  }
  auto g = std::make_shared<FormulaClass>(f->flags, f->operands);
  g->data = want;
  if (cached) bucket(key, true)->push_back(g);
  return g;
}

bool neg(const Formula& f) { return (f->data & 1u) != 0; }
bool same(const Formula& a, const Formula& b) { return a->data == b->data; }
bool compl_of(const Formula& a, const Formula& b) { return a->data == (b->data ^ 1u); }
bool is_true(const Formula& f) { return f->data == 0; }
bool is_false(const Formula& f) { return f->data == 1; }

}  // namespace

const Formula& formula_false() {
  static const Formula f = make_const(0);
  return f;
}
const Formula& formula_true() {
  static const Formula f = make_const(1);
  return f;
}
const Formula& formula_undef() {
  static const Formula f = make_const(2);
  return f;
}

std::shared_ptr<PBConfigClass>& FormulaClass::config() { return state().config; }
// Returns a reference, so callers can set the counter. Lowering it while older nodes are alive
// would let two different nodes carry the same data, and they would then compare as equal.
int& FormulaClass::id() { return state().id; }
void FormulaClass::clearCache() { state().formula_cache.clear(); }

Formula FormulaClass::literal(int lit) {
  auto f = std::make_shared<FormulaClass>(LIT, std::vector<Formula>{});
  f->init(lit);
  return f;
}

void FormulaClass::init(int value) {
  // Bit 1 is set for literals alone, so their data cannot meet that of other nodes: literal 3
  // gives 14 and literal -3 gives 15. The sign is removed in 64 bits because negating the smallest
  // int would overflow.
  if (flags & LIT) {
    data = value >= 0 ? 4u * static_cast<uint32_t>(value) + 2u
                      : 4u * static_cast<uint32_t>(-static_cast<int64_t>(value)) + 3u;
  } else if (flags != 0) {
    int& counter = state().id;
    data = 4u * static_cast<uint32_t>(counter);
    ++counter;
    PBL::log_i("id " + std::to_string(counter) + "  flags: " + std::to_string(flags));
  } else if (value == 0) {
    data = 1;
  } else if (value == 1) {
    data = 0;
  } else if (value == 2) {
    data = 4;
  }
}

// Needs at least two operands, as the key reads v[0] and v[1], and leaves the caller's vector
// sorted. Sorting makes the key and the operand comparison independent of the order passed in.
// This overload uses the cache whatever use_formula_cache says.
Formula FormulaClass::newAND(std::vector<Formula>& v) {
  std::sort(v.begin(), v.end(), [](const Formula& a, const Formula& b) { return a->data < b->data; });
  uint64_t key = (static_cast<uint64_t>(v[0]->data) << 32) + v[1]->data;
  for (size_t i = 2; i < v.size(); ++i) key *= v[i]->data;
  if (auto* b = bucket(key, false)) {
    for (const auto& f : *b) {
      if (f->flags != AND_ || f->operands.size() != v.size()) continue;
      bool eq = true;
      for (size_t i = 0; i < v.size() && eq; ++i) eq = f->operands[i]->data == v[i]->data;
      if (eq) return f;
    }
  }
  auto f = std::make_shared<FormulaClass>(AND_, v);
  f->init(0);
  bucket(key, true)->push_back(f);
  return f;
}

Formula FormulaClass::newAND(const Formula& a, const Formula& b) {
  return build_or_fetch(AND_, (static_cast<uint64_t>(a->data) << 32) + b->data, {&a, &b});
}
Formula FormulaClass::newEquiv(const Formula& a, const Formula& b) {
  return build_or_fetch(EQUIV, (static_cast<uint64_t>(a->data) << 32) + b->data, {&a, &b});
}
Formula FormulaClass::newITE(const Formula& c, const Formula& t, const Formula& e) {
  return build_or_fetch(ITE_, key3(c->data, t->data, e->data), {&c, &t, &e});
}
Formula FormulaClass::newMonotonic_ITE(const Formula& c, const Formula& t, const Formula& e) {
  // The added 1 keeps these nodes out of the bucket that newITE uses for the same operands.
  return build_or_fetch(MONO_ITE, key3(c->data, t->data, e->data) + 1, {&c, &t, &e});
}
Formula FormulaClass::newFAs(const Formula& x, const Formula& y, const Formula& z) {
  return build_or_fetch(FA_SUM, key3(x->data, y->data, z->data), {&x, &y, &z});
}
Formula FormulaClass::newFAc(const Formula& x, const Formula& y, const Formula& z) {
  return build_or_fetch(FA_CARRY, key3(x->data, y->data, z->data), {&x, &y, &z});
}
Formula FormulaClass::newNoNeg(const Formula& f) { return neg(f) ? complement(f) : f; }

Formula operator~(const Formula& f) {
  if (is_true(f)) return formula_false();
  if (is_false(f)) return formula_true();
  // The undefined constant is its own complement; flipping its bit would give 5, which no check
  // recognises.
  if (f->data == 4) return formula_undef();
  return complement(f);
}

Formula AND(const Formula& a, const Formula& b) {
  if (is_false(a) || is_false(b)) return formula_false();
  if (is_true(a)) return b;
  if (is_true(b)) return a;
  if (same(a, b)) return a;
  if (compl_of(a, b)) return formula_false();
  // Larger data goes first, so a & b and b & a find the same cached node.
  return a->data > b->data ? FormulaClass::newAND(a, b) : FormulaClass::newAND(b, a);
}

Formula AND(std::vector<Formula>& v) {
  if (v.empty()) return formula_true();
  size_t i = 0;
  while (i < v.size()) {
    if (is_false(v[i])) return formula_false();
    if (is_true(v[i])) {
      // The last element fills the gap, so i must not advance: the moved element has not been
      // checked yet. This reorders and shrinks the caller's vector.
      v[i] = v.back();
      v.pop_back();
      continue;
    }
    ++i;
  }
  if (v.empty()) return formula_true();
  if (v.size() == 1) return v[0];
  if (v.size() == 2) return AND(v[0], v[1]);
  return FormulaClass::newAND(v);
}

Formula XOR(const Formula& a, const Formula& b) {
  if (is_false(a)) return b;
  if (is_true(a)) return ~b;
  if (is_false(b)) return a;
  if (is_true(b)) return ~a;
  if (same(a, b)) return formula_false();
  if (compl_of(a, b)) return formula_true();
  // Equal and complementary operands are already gone, so the two ids or variables differ and the
  // sign bit cannot affect this order.
  const Formula& s = a->data < b->data ? a : b;
  const Formula& l = a->data < b->data ? b : a;
  // Both signs are moved out of the operands. XOR(-1, 2) becomes 1 = 2, while XOR(1, 2) has equal
  // signs and becomes 1 = -2.
  if (neg(a) != neg(b)) return FormulaClass::newEquiv(FormulaClass::newNoNeg(s), FormulaClass::newNoNeg(l));
  return FormulaClass::newEquiv(FormulaClass::newNoNeg(s), ~FormulaClass::newNoNeg(l));
}

namespace {
// Rules 1 to 6 shared by ITE and Monotonic_ITE; null when none applies.
Formula ite_rules(const Formula& c, const Formula& t, const Formula& e) {
  if (is_false(c)) return e;
  if (is_true(c) || same(e, t)) return t;
  // Here t is the complement of e, so the result is e when c is false and its complement when c is
  // true.
  if (compl_of(t, e)) return XOR(c, e);
  if (is_false(t) || compl_of(t, c)) return AND(~c, e);
  if (is_true(t) || same(t, c)) return ~AND(~c, ~e);
  if (is_false(e) || same(e, c)) return AND(c, t);
  // Both cases reduce to "c implies t", written as an AND because there is no OR node.
  if (is_true(e) || compl_of(e, c)) return ~AND(~(~c), ~t);
  return nullptr;
}
}  // namespace

Formula ITE(const Formula& c0, const Formula& t0, const Formula& e0) {
  if (auto r = ite_rules(c0, t0, e0)) return r;
  Formula c = c0, t = t0, e = e0;
  // Exchanging the branches and negating c keeps the meaning and gives both spellings the same
  // operand order.
  if (t->data < e->data) {
    std::swap(t, e);
    c = ~c;
  }
  // A negated else branch is made positive by negating both branches and the result: ITE(c, -2,
  // -1) becomes ~ITE(c, 2, 1).
  if (neg(e)) return ~FormulaClass::newITE(c, ~t, ~e);
  return FormulaClass::newITE(c, t, e);
}

// Bypasses the simplification rules and the reordering, so the node keeps exactly the operands
// given.
Formula Pure_ITE(const Formula& c, const Formula& t, const Formula& e) { return FormulaClass::newITE(c, t, e); }

Formula Monotonic_ITE(const Formula& c, const Formula& t, const Formula& e) {
  if (auto r = ite_rules(c, t, e)) return r;
  return FormulaClass::newMonotonic_ITE(c, t, e);
}

// The carry is the majority of the three inputs: a constant leaves an AND or OR of the others, two
// equal inputs decide it, and two complementary ones leave it to the third.
Formula FAc(const Formula& x0, const Formula& y0, const Formula& z0) {
  if (is_false(x0)) return AND(y0, z0);
  if (is_true(x0)) return ~AND(~y0, ~z0);
  if (is_false(y0)) return AND(x0, z0);
  if (is_true(y0)) return ~AND(~x0, ~z0);
  if (is_false(z0)) return AND(x0, y0);
  if (is_true(z0)) return ~AND(~x0, ~y0);
  if (same(x0, y0)) return x0;
  if (same(x0, z0)) return z0;
  if (same(y0, z0)) return y0;
  if (compl_of(x0, y0)) return z0;
  if (compl_of(x0, z0)) return y0;
  if (compl_of(y0, z0)) return x0;
  Formula v[3] = {x0, y0, z0};
  std::sort(v, v + 3, [](const Formula& a, const Formula& b) { return a->data < b->data; });
  // Majority is self-dual, so negating all inputs negates the output. FAc(-1, 2, -3) becomes
  // ~FAc(1, -2, 3).
  if (neg(v[2])) return ~FormulaClass::newFAc(~v[0], ~v[1], FormulaClass::newNoNeg(v[2]));
  return FormulaClass::newFAc(v[0], v[1], v[2]);
}

// The sum is a three-way XOR, so the input signs can be collected into one parity bit. False has
// data 1 and turns into true with odd parity, so the rules below need to test for true only.
Formula FAs(const Formula& x0, const Formula& y0, const Formula& z0) {
  bool odd = ((x0->data ^ y0->data ^ z0->data) & 1u) != 0;
  Formula x = FormulaClass::newNoNeg(x0), y = FormulaClass::newNoNeg(y0), z = FormulaClass::newNoNeg(z0);
  if (!odd) {
    if (is_true(x)) return ~XOR(y, z);
    if (is_true(y)) return ~XOR(x, z);
    if (is_true(z)) return ~XOR(x, y);
    if (same(x, y)) return z;
    if (same(x, z)) return y;
    if (same(y, z)) return x;
  } else {
    if (is_true(x)) return XOR(y, z);
    if (is_true(y)) return XOR(x, z);
    if (is_true(z)) return XOR(x, y);
    if (same(x, y)) return ~z;
    if (same(x, z)) return ~y;
    if (same(y, z)) return ~x;
  }
  Formula v[3] = {x, y, z};
  std::sort(v, v + 3, [](const Formula& a, const Formula& b) { return a->data < b->data; });
  auto f = FormulaClass::newFAs(v[0], v[1], v[2]);
  return odd ? ~f : f;
}

// Recurses through the operands, so a shared node is printed again each time it is reached.
// Full-adder nodes end in the fallback text.
std::string printFormula(const Formula& f) {
  if (f->data == 0) return "True";
  if (f->data == 1) return "False";
  if (f->data == 4) return "_undef_";
  const auto& o = f->operands;
  if (f->flags & FormulaClass::AND_) return "( " + printFormula(o[0]) + " & " + printFormula(o[1]) + " )";
  if (f->flags & FormulaClass::EQUIV) return "( " + printFormula(o[0]) + " = " + printFormula(o[1]) + " )";
  if (f->flags & FormulaClass::ITE_)
    return "( if " + printFormula(o[0]) + " then " + printFormula(o[1]) + " else " + printFormula(o[2]) + " )";
  if (f->flags & FormulaClass::MONO_ITE)
    return "( if (Mono) " + printFormula(o[0]) + " then " + printFormula(o[1]) + " else " + printFormula(o[2]) +
           " )";
  if (f->flags & FormulaClass::LIT) return (f->data & 1u ? "-" : "") + std::to_string(f->data >> 2);
  return "CANNOT PRINT NODE";
}

void printFormulaBits(const Formula& f) {
  std::string s = "c flags\nc ";
  // Bits come out lowest first, so the negation bit leads the data row.
  for (int i = 0; i < 32; ++i) s += (f->flags >> i) & 1u ? '1' : '0';
  s += "\nc data\nc ";
  for (int i = 0; i < 32; ++i) s += (f->data >> i) & 1u ? '1' : '0';
  s += "\n";
  PBL::log_i(s);
}
