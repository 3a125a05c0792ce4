// Exact CNF and DNF: per-kind rewrites onto Or/And, then the two-level set procedure.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "bxpr/bxp.hpp"
#include "bxpr/iter.hpp"

namespace bxpr {

namespace {

// Size bounds of one conversion: past them the form is refused (std::length_error)
// instead of exhausting memory.
constexpr size_t kMaxFormSets = size_t{1} << 19;       // clauses or terms in one list
constexpr size_t kMaxFormLits = size_t{1} << 24;       // literal entries in one list
constexpr size_t kMaxProductChoices = size_t{1} << 23;  // candidates of one distribution step

[[noreturn]] void too_large(bool cnf) {
  throw std::length_error(std::string("bxpr: the ") + (cnf ? "CNF" : "DNF") + " would exceed " +
                          std::to_string(kMaxFormSets) + " " + (cnf ? "clauses" : "terms") + " or " +
                          std::to_string(kMaxFormLits) + " literals");
}

void check_form_size(size_t sets, size_t lits, bool cnf) {
  if (sets > kMaxFormSets || lits > kMaxFormLits) too_large(cnf);
}

}  // namespace

void check_parity_size(size_t arguments, size_t members_log2, const char* members) {
  if (members_log2 <= kMaxParityMembersLog2) return;
  throw std::length_error("bxpr: exclusive-or has too many arguments to expand: " + std::to_string(arguments) +
                          " arguments give 2^" + std::to_string(members_log2) + " " + members +
                          ", above the limit of " + std::to_string(size_t{1} << kMaxParityMembersLog2) + " (2^" +
                          std::to_string(kMaxParityMembersLog2) + ")");
}

namespace {

// ---- conversion memo ----
// Nodes are immutable, so within one top-level conversion a node shared by several
// parents is converted once. The key handle keeps the node alive, so its address is
// not reused by a temporary node while the memo lives.
struct FormMemo {
  struct Entry {
    bx_t key;
    bx_t cnf, dnf;
  };
  std::unordered_map<const BaseExpr*, Entry> map;
};

FormMemo*& memo_slot() {
  static thread_local FormMemo* slot = nullptr;
  return slot;
}

template <class F>
bx_t memoized(const BaseExpr& node, bool cnf, F&& compute) {
  FormMemo* memo = memo_slot();
  if (memo == nullptr) memo = static_cast<FormMemo*>(deep::carried());  // after a stack hop
  FormMemo own;
  const bool top = memo == nullptr;
  if (top) memo = &own;
  struct Install {
    FormMemo* saved_slot;
    void* saved_carry;
    explicit Install(FormMemo* m) : saved_slot(memo_slot()), saved_carry(deep::carried()) {
      memo_slot() = m;
      deep::carried() = m;
    }
    ~Install() {
      memo_slot() = saved_slot;
      deep::carried() = saved_carry;
    }
  } install(memo);
  auto it = memo->map.find(&node);
  if (it != memo->map.end()) {
    const bx_t& r = cnf ? it->second.cnf : it->second.dnf;
    if (r) return r;
  }
  bx_t r = need(compute());
  bx_t key = node.weak_from_this().lock();
  if (!key) return r;  // a node outside any handle cannot be met again
  FormMemo::Entry& e = memo->map[&node];
  e.key = std::move(key);
  (cnf ? e.cnf : e.dnf) = r;
  return r;
}

// ---- literal sets ----
// Literals are numbered densely per conversion: the k-th variable in literal order owns
// indices 2k (complement) and 2k + 1 (variable), so index order is literal order and the
// complement of index i is i ^ 1. A set is a sorted run of indices.
class Universe {
 public:
  // Index of a literal node; refuses nodes of literal kind that are not literals.
  uint32_t add(const bx_t& x) {
    auto l = dynamic_cast<const Literal*>(x.get());
    if (l == nullptr) throw std::invalid_argument("bxpr: a node of literal kind that is not a literal");
    auto [it, fresh] = keys.emplace(Key{l->ctx, l->id}, 0u);
    if (fresh) {
      it->second = static_cast<uint32_t>(first_node.size());
      first_node.push_back(x);
    }
    return it->second;
  }
  // Call once after every add: renumbers to literal order. Returns old -> new.
  std::vector<uint32_t> finish() {
    std::vector<std::pair<Key, uint32_t>> order(keys.begin(), keys.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return KeyLess()(a.first, b.first); });
    std::vector<uint32_t> remap(first_node.size());
    std::vector<bx_t> nodes;
    uint32_t slot = 0;
    const Context* last_ctx = nullptr;
    uint32_t last_var = 0;
    bool any = false;
    for (const auto& [k, old] : order) {
      const uint32_t var = k.id >> 1;
      if (any && (k.ctx != last_ctx || var != last_var)) ++slot;
      any = true;
      last_ctx = k.ctx;
      last_var = var;
      const uint32_t idx = 2 * slot + (k.id & 1u);
      remap[old] = idx;
      if (nodes.size() <= idx) nodes.resize(idx + 1);
      nodes[idx] = first_node[old];
    }
    by_index = std::move(nodes);
    return remap;
  }
  const bx_t& node(uint32_t idx) const { return by_index[idx]; }

 private:
  struct Key {
    const Context* ctx;
    uint32_t id;
    bool operator==(const Key& o) const { return ctx == o.ctx && id == o.id; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<const void*>()(k.ctx) * 1000003u ^ k.id; }
  };
  struct KeyLess {
    bool operator()(const Key& a, const Key& b) const {
      if (a.ctx != b.ctx) return std::less<const Context*>()(a.ctx, b.ctx);
      return a.id < b.id;
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> keys;
  std::vector<bx_t> first_node;  // by first-seen number
  std::vector<bx_t> by_index;
};

// A list of literal sets in one pool; sets keep their list order.
struct SetList {
  std::vector<uint32_t> lits;
  std::vector<uint32_t> start{0};
  std::vector<uint64_t> sig;  // bit (index mod 64) per member: a subset's bits lie within

  size_t size() const { return sig.size(); }
  const uint32_t* begin(size_t i) const { return lits.data() + start[i]; }
  const uint32_t* end(size_t i) const { return lits.data() + start[i + 1]; }
  uint32_t len(size_t i) const { return start[i + 1] - start[i]; }
  // Appends the run just pushed onto lits (from its old end), sorted and deduplicated.
  void close(bool sort) {
    auto b = lits.begin() + start.back();
    if (sort) {
      std::sort(b, lits.end());
      lits.erase(std::unique(b, lits.end()), lits.end());
    }
    uint64_t s = 0;
    for (auto it = b; it != lits.end(); ++it) s |= uint64_t{1} << (*it & 63u);
    sig.push_back(s);
    start.push_back(static_cast<uint32_t>(lits.size()));
  }
  void copy_from(const SetList& o, size_t i) {
    lits.insert(lits.end(), o.begin(i), o.end(i));
    sig.push_back(o.sig[i]);
    start.push_back(static_cast<uint32_t>(lits.size()));
  }
};

bool is_subset(const SetList& l, size_t a, size_t b) {  // set a within set b
  return std::includes(l.begin(b), l.end(b), l.begin(a), l.end(a));
}

// Inclusion-minimal sets, the first of equal sets kept, survivors in list order.
SetList _absorb(const SetList& in) {
  const size_t n = in.size();
  if (n < 2) return in;
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    if (in.len(a) != in.len(b)) return in.len(a) < in.len(b);
    int c = 0;
    for (const uint32_t *x = in.begin(a), *y = in.begin(b); x != in.end(a); ++x, ++y)
      if (*x != *y) {
        c = *x < *y ? -1 : 1;
        break;
      }
    return c != 0 ? c < 0 : a < b;
  });
  std::vector<char> keep(n, 0);
  std::vector<uint32_t> minimal;  // kept sets of smaller sizes
  size_t g = 0;
  while (g < n) {
    size_t h = g;
    while (h < n && in.len(order[h]) == in.len(order[g])) ++h;
    const size_t group_start_minimal = minimal.size();
    for (size_t k = g; k < h; ++k) {
      const uint32_t s = order[k];
      if (k > g && std::equal(in.begin(s), in.end(s), in.begin(order[k - 1]))) continue;  // a later copy
      bool absorbed = false;
      const uint64_t ss = in.sig[s];
      for (size_t m = 0; m < group_start_minimal && !absorbed; ++m) {
        const uint32_t t = minimal[m];
        if ((in.sig[t] & ~ss) == 0 && is_subset(in, t, s)) absorbed = true;
      }
      if (!absorbed) {
        keep[s] = 1;
        minimal.push_back(s);
      }
    }
    g = h;
  }
  SetList out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.copy_from(in, i);
  return out;
}

// All consistent unions of one set from each group, absorbed after every group.
SetList _product(const std::vector<SetList>& groups, bool cnf) {
  SetList prod;
  prod.close(false);  // one empty set
  std::vector<uint32_t> merged;
  for (const auto& grp : groups) {
    if (prod.size() * grp.size() > kMaxProductChoices) too_large(cnf);
    SetList next;
    for (size_t p = 0; p < prod.size(); ++p) {
      for (size_t t = 0; t < grp.size(); ++t) {
        merged.clear();
        const uint32_t *a = prod.begin(p), *ae = prod.end(p), *b = grp.begin(t), *be = grp.end(t);
        bool clash = false;
        while (a != ae || b != be) {
          uint32_t x;
          if (b == be || (a != ae && *a < *b)) {
            x = *a++;
          } else if (a == ae || *b < *a) {
            x = *b++;
          } else {
            x = *a++;
            ++b;
          }
          if ((x & 1u) && !merged.empty() && merged.back() == (x ^ 1u)) {
            clash = true;  // a literal and its complement: tautological clause, empty term
            break;
          }
          merged.push_back(x);
        }
        if (clash) continue;
        next.lits.insert(next.lits.end(), merged.begin(), merged.end());
        next.close(false);
      }
    }
    prod = _absorb(next);
    check_form_size(prod.size(), prod.lits.size(), cnf);
  }
  return prod;
}

bx_t rebuild(const SetList& sets, const Universe& u, bool cnf) {
  std::vector<bx_t> members;
  members.reserve(sets.size());
  for (size_t i = 0; i < sets.size(); ++i) {
    std::vector<bx_t> lits;
    lits.reserve(sets.len(i));
    for (const uint32_t* x = sets.begin(i); x != sets.end(i); ++x) lits.push_back(u.node(*x));
    members.push_back((cnf ? or1(std::move(lits)) : and1(std::move(lits)))->simplify());
  }
  return (cnf ? and1(std::move(members)) : or1(std::move(members)))->simplify();
}

const Operator& as_operator(const bx_t& x) {
  auto op = dynamic_cast<const Operator*>(x.get());
  if (op == nullptr) throw std::invalid_argument("bxpr: a node of operator kind that is not an operator");
  return *op;
}

// Literal members of one set, numbered in u: a literal, or an operator of kind `inner`
// over literals (a clause in an And, a term in an Or).
void add_members(const bx_t& a, BaseExpr::Kind inner, Universe& u, std::vector<uint32_t>& out) {
  if (kind_is_lit(a->kind)) {
    out.push_back(u.add(a));
  } else if (kind_is_op(a->kind)) {
    if (a->kind != inner) throw std::invalid_argument("bxpr: a converted argument that is not in normal form");
    for (const auto& x : as_operator(a).args) {
      if (!kind_is_lit(x->kind)) throw std::invalid_argument("bxpr: a normal-form member that is not a literal");
      out.push_back(u.add(x));
    }
  }  // a constant gives the empty set
}

// The set list of a two-level operator, one entry per argument: a literal gives the set of
// itself, an operator the set of its literals, a constant the empty set. With term groups
// an Or argument (of the DNF of an And) gives one set per term, its group.
std::vector<std::vector<std::vector<uint32_t>>> _twolvl2clauses(const Operator& sop, bool term_groups, Universe& u) {
  std::vector<std::vector<std::vector<uint32_t>>> raw;
  raw.reserve(sop.args.size());
  const BaseExpr::Kind inner = sop.kind == BaseExpr::OR ? BaseExpr::AND : BaseExpr::OR;
  for (const auto& a : sop.args) {
    auto& grp = raw.emplace_back();
    if (term_groups && kind_is_op(a->kind)) {
      if (a->kind != BaseExpr::OR) throw std::invalid_argument("bxpr: a converted argument that is not in normal form");
      for (const auto& x : as_operator(a).args) add_members(x, BaseExpr::AND, u, grp.emplace_back());
    } else {
      add_members(a, inner, u, grp.emplace_back());
    }
  }
  return raw;
}

// The lattice procedure of Or/And. to_cnf: members are clauses, joined by And.
bx_t lattice_body(const Operator& op, bool cnf, bool args_cnf, bool distribute) {
  bx_t t = op.transform([args_cnf](const bx_t& a) { return args_cnf ? a->to_cnf() : a->to_dnf(); });
  bx_t s = need(need(t)->simplify());
  if (s->kind < 16) return s;
  auto sop = dynamic_cast<const Operator*>(s.get());
  if (sop == nullptr || sop->is_clause()) return s;
  // A lone converted argument of the other kind (the DNF of And(x) is x's DNF) is done.
  if (sop->kind != op.kind) return s;

  // The DNF of an And meets Or arguments that hold terms; it distributes over those
  // terms rather than over literals, so every set holds literals only.
  const bool term_groups = !cnf && distribute && [&] {
    for (const auto& a : sop->args)
      if (kind_is_op(a->kind))
        for (const auto& x : as_operator(a).args)
          if (!kind_is_lit(x->kind)) return true;
    return false;
  }();

  Universe u;
  const auto raw = _twolvl2clauses(*sop, term_groups, u);
  size_t total = 0;
  for (const auto& grp : raw)
    for (const auto& m : grp) total += m.size();
  check_form_size(raw.size(), total, cnf);
  const std::vector<uint32_t> remap = u.finish();
  auto fill = [&](SetList& l, const std::vector<uint32_t>& m) {
    for (uint32_t x : m) l.lits.push_back(remap[x]);
    l.close(true);
  };

  SetList sets;
  if (!term_groups) {
    for (const auto& grp : raw) fill(sets, grp[0]);
    sets = _absorb(sets);
    if (distribute) {
      // One group per set, one singleton per literal, in literal order.
      std::vector<SetList> groups(sets.size());
      for (size_t i = 0; i < sets.size(); ++i)
        for (const uint32_t* x = sets.begin(i); x != sets.end(i); ++x) {
          groups[i].lits.push_back(*x);
          groups[i].close(false);
        }
      sets = _product(groups, cnf);
    }
  } else {
    std::vector<SetList> groups(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      for (const auto& m : raw[i]) fill(groups[i], m);
      groups[i] = _absorb(groups[i]);
    }
    sets = _product(groups, cnf);
  }
  return rebuild(sets, u, cnf);
}

bx_t lattice(const Operator& op, bool cnf, bool args_cnf, bool distribute) {
  return memoized(op, cnf, [&] {
    return deep::guarded([&] { return lattice_body(op, cnf, args_cnf, distribute); });
  });
}

// Xor to_cnf: clauses of the even points; to_dnf: terms of the odd points.
bx_t parity_expand(const std::vector<bx_t>& xs, bool cnf) {
  if (!xs.empty()) check_parity_size(xs.size(), xs.size() - 1, cnf ? "CNF clauses" : "DNF terms");
  if (!xs.empty()) check_form_size(size_t{1} << (xs.size() - 1), (size_t{1} << (xs.size() - 1)) * xs.size(), cnf);
  std::vector<bx_t> inv;
  inv.reserve(xs.size());
  for (const auto& x : xs) inv.push_back(~x);
  std::vector<bx_t> members;
  for (space_iter it(xs.size()), end; it != end; ++it) {
    const bool odd = it.parity();
    if (odd == cnf) continue;
    const auto& bits = *it;
    std::vector<bx_t> lits;
    lits.reserve(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) lits.push_back(bits[i] == cnf ? inv[i] : xs[i]);
    members.push_back(cnf ? or1(std::move(lits)) : and1(std::move(lits)));
  }
  return cnf ? and1(std::move(members)) : or1(std::move(members));
}

std::vector<bx_t> inverted(const std::vector<bx_t>& xs) {
  std::vector<bx_t> out;
  out.reserve(xs.size());
  for (const auto& x : xs) out.push_back(~x);
  return out;
}

// Equal to CNF (clauses) or Unequal to DNF (terms): two members per pair.
std::vector<bx_t> pairwise(const std::vector<bx_t>& xs, bool clauses) {
  const size_t n = xs.size();
  if (n >= 2) check_form_size(n * (n - 1), 2 * n * (n - 1), clauses);
  std::vector<bx_t> inv = inverted(xs);
  std::vector<bx_t> out;
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (clauses) {
        out.push_back(inv[i] | xs[j]);
        out.push_back(xs[i] | inv[j]);
      } else {
        out.push_back(inv[i] & xs[j]);
        out.push_back(xs[i] & inv[j]);
      }
    }
  }
  return out;
}

}  // namespace

bx_t Or::to_cnf() const { return lattice(*this, true, false, true); }
bx_t And::to_cnf() const { return lattice(*this, true, true, false); }
bx_t Or::to_dnf() const { return lattice(*this, false, false, false); }
bx_t And::to_dnf() const { return lattice(*this, false, false, true); }

#define BXPR_FORM(Cls, Form, cnf, ...) \
  bx_t Cls::Form() const {             \
    return memoized(*this, cnf, [&] { return __VA_ARGS__; }); \
  }

BXPR_FORM(Nor, to_cnf, true, need(to_posop())->to_cnf())
BXPR_FORM(Nor, to_dnf, false, need(to_posop())->to_dnf())
BXPR_FORM(Nand, to_cnf, true, need(to_posop())->to_cnf())
BXPR_FORM(Nand, to_dnf, false, need(to_posop())->to_dnf())
BXPR_FORM(Xnor, to_cnf, true, need(to_posop())->to_cnf())
BXPR_FORM(Xnor, to_dnf, false, need(to_posop())->to_dnf())

BXPR_FORM(Implies, to_cnf, true, (~args[0] | args[1])->to_cnf())
BXPR_FORM(Implies, to_dnf, false, (~args[0] | args[1])->to_dnf())
BXPR_FORM(NotImplies, to_cnf, true, (args[0] & ~args[1])->to_cnf())
BXPR_FORM(NotImplies, to_dnf, false, (args[0] & ~args[1])->to_dnf())

BXPR_FORM(IfThenElse, to_cnf, true, ((~args[0] | args[1]) & (args[0] | args[2]))->to_cnf())
BXPR_FORM(IfThenElse, to_dnf, false, ((args[0] & args[1]) | (~args[0] & args[2]))->to_dnf())
BXPR_FORM(NotIfThenElse, to_cnf, true, ((~args[0] | ~args[1]) & (args[0] | ~args[2]))->to_cnf())
BXPR_FORM(NotIfThenElse, to_dnf, false, ((args[0] & ~args[1]) | (~args[0] & ~args[2]))->to_dnf())

BXPR_FORM(Unequal, to_cnf, true, (or1(inverted(args)) & or_(args))->to_cnf())
BXPR_FORM(Unequal, to_dnf, false, or1(pairwise(args, false))->to_dnf())
BXPR_FORM(Equal, to_cnf, true, and1(pairwise(args, true))->to_cnf())
BXPR_FORM(Equal, to_dnf, false, (and1(inverted(args)) | and_(args))->to_dnf())

BXPR_FORM(Xor, to_cnf, true, parity_expand(args, true)->to_cnf())
BXPR_FORM(Xor, to_dnf, false, parity_expand(args, false)->to_dnf())

#undef BXPR_FORM

}  // namespace bxpr
