#include "encoder/compiler.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>

#include "TLexer2.h"
#include "TParser2.h"
#include <tree/IterativeParseTreeWalker.h>
#include "bxpr/bxp.hpp"
#include "core/base_time.hpp"
#include "core/log.hpp"
#include "encoder/encoder_param.hpp"
#include "encoder/main_analyzer.hpp"
#include "encoder/pb_compiler.hpp"
#include "encoder/ranged_const_compiler.hpp"
#include "encoder/util.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "pb/auxvarmanager.hpp"
#include "pb/clausedatabase.hpp"
#include "pb/pb2cnf.hpp"
#include "pb/pbconfig.hpp"
#include "pb/pbconstraint.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/qthread_pool.hpp"

namespace zr::enc {

namespace {

constexpr int64_t c_int_max = std::numeric_limits<int32_t>::max();

int64_t checked(int64_t v) {
  if (v > c_int_max || v < std::numeric_limits<int32_t>::min())
    failure("an arithmetic value does not fit 32 bits: " + std::to_string(v));
  return v;
}

// ---- the template builder ----

// The compile step of one constraint: the expression becomes the template formula, a Boolean
// expression over named variables (elements named by their index texts, the Foralls indexes
// symbolic unless their values are given; pb_n the PB encodings' auxiliaries), which is then
// read into the clause template that generation instantiates per Foralls iteration (bx_n: the
// Tseytin variables, relaxation and unsatisfiable markers met on the way).
class builder {
 public:
  builder(const var_dictionary& d, const std::vector<range_data>& f, const std::vector<int64_t>* bound,
          const compiler_init_param& p)
      : dict(d), foralls(f), loops(bound == nullptr ? &f : nullptr), param(p) {
    for (const auto& r : f) loop_names.push_back(r.name);
    if (bound != nullptr)
      for (size_t s = 0; s < f.size(); ++s) values[f[s].name] = static_cast<int32_t>((*bound)[s]);
  }

  // The template of the constraint's formula statement.
  void generate_template(const base_expression* stmt, type_expr type, uint64_t weight);
  indexes_of_range data;
  uint64_t compiler_id = ~0ULL;  // for messages
  std::vector<std::shared_ptr<inequality_metric>>* ineqs = nullptr;  // at the deep_debug metrics level
  std::string template_non_simply;                                   // with keep_text
  bool keep_text = false;  // the Boolean template's text, for the metrics and the result dump
  // For the result dump: each PB conversion's clauses, one line each, then their AND, as the
  // bxpr texts of the clauses over the template's names. Only read from the template, so the
  // dump cannot change the clauses.
  bool keep_conversions = false;
  std::string conversions;

 private:
  // Where a comparison stands in its constraint: its clauses hold auxiliaries, which only a positive
  // occurrence may leave free (under a negation they no longer say what the comparison says).
  enum polarity : int { positive = 1, negative = 2, both = 3 };
  static polarity flipped(polarity p) { return p == positive ? negative : p == negative ? positive : both; }

  bool compile_formula(const base_expression* stmt);
  void parse_expression(const base_expression* root);
  bool negate_rows = false;  // a soft constraint to minimise: its direct rows are negated
  // `root`: the inequality is the whole constraint, its clauses are the template's rows at once.
  bxpr::bx_t compile_inequality(const inequality& q, polarity pol, bool root = false);
  // The unit row of a constraint that is one element; `negated` turns its literal round.
  bxpr::bx_t compile_element_array(const base_expression* e, bool negated);
  bxpr::bx_t compile_elem_array_under_foralls(const base_expression* e, bool negated);
  bxpr::bx_t compile_logic(const base_expression* e, polarity pol);
  bxpr::bx_t compile_bx_expr(const base_expression* e);
  bxpr::bx_t get_bx_from_expr(const base_expression* e, polarity pol);
  bxpr::bx_t compile_bx_under_foralls(const base_expression* e, polarity pol);
  bxpr::bx_t compile_bx_under_range(const bx_expr& b, polarity pol);
  bxpr::bx_t build_bx(const bx_expr& b, const std::vector<bxpr::bx_t>& xs);
  bxpr::bx_t compile_bft_func(const base_expression* e, polarity pol);
  bxpr::bx_t compile_func(const base_expression* e);
  void collect_operand(const base_expression* n, std::vector<bxpr::bx_t>& out, polarity pol);
  void compile_target(const base_expression* root);

  // The values of a generator's ranges under the known indexes (a range's bounds may name the
  // indexes of the loops around it).
  void generate_ranges(const std::vector<range_ptr>& ranges, std::vector<range_data>& out) const;
  template <class F>
  void expand_ranges(const std::vector<range_ptr>& ranges, size_t k, const F& body);

  int32_t local_of_name(const std::string& name);
  int32_t element(const elem_array_expr& e) { return local_of_name(pb_compiler::element_name(e, values, loops)); }
  int32_t new_aux(bool pb);
  void add_clause(const std::vector<int32_t>& lits);
  std::vector<PBL::WeightedLit> terms_of(const base_expression* side, const inequality* q);
  void pb_normalize(const inequality& q, std::vector<PBL::WeightedLit>& lits, PBL::Comparator& cmp, int64_t& rhs);
  // One PB constraint into clauses over the PB numbers of `aux`; an empty left side is decided here.
  void pb_from_expr(const inequality& q, const std::vector<PBL::WeightedLit>& lits, PBL::Comparator cmp, int64_t rhs,
                    std::vector<std::vector<int32_t>>& clauses);
  // A PB number as a template variable: an element keeps its name, any other number is a new pb_n.
  int32_t local_of_pb(int32_t number);
  // The AND of the clauses, each the OR of its literals' variables.
  bxpr::bx_t clauses_to_bx(const std::vector<std::vector<int32_t>>& clauses);
  // The dump lines of clauses whose PB numbers are already template variables, written as the
  // bxpr texts of clauses_to_bx would be, without making context variables.
  void keep_conversion(const std::vector<std::vector<int32_t>>& clauses);
  const bxpr::bx_t& bxvar(int32_t id);
  const bxpr::bx_t& bxvar_neg(int32_t id);
  int32_t local_of(const bxpr::bx_t& lit);
  void to_clauses(const bxpr::bx_t& f);

  const var_dictionary& dict;
  const std::vector<range_data>& foralls;
  const std::vector<range_data>* loops;  // Foralls indexes left symbolic, or null
  std::vector<std::string> loop_names;
  const compiler_init_param& param;
  index_values values;  // the known-index table: generator indexes and given Foralls values
  std::unordered_map<std::string, int32_t> local_by_name;
  AuxVarManager aux{1};                       // numbers of the PB compilations of this constraint
  std::map<int32_t, std::string> remain_vars;  // PB number -> element name
  std::vector<int32_t> pb_local;               // PB number -> template variable + 1, 0 before its first use
  bxpr::Context ctx;
  std::vector<bxpr::bx_t> local_bx, local_bx_neg;  // template variable -> its literal and complement
  std::vector<int32_t> local_of_bx;                 // context variable (id / 2) -> template variable, -1 for none
  std::vector<std::vector<int32_t>> scratch_rows;  // template rows of guarded comparisons
};

int32_t builder::local_of_name(const std::string& name) {
  auto [it, fresh] = local_by_name.emplace(name, 0);
  if (!fresh) return it->second;
  var_ref r;
  std::string error;
  if (!generate_constraint_iteration::parse_ref(name, dict, loop_names, r, error)) {
    local_by_name.erase(it);
    failure(error);
  }
  clause_template& t = data.tmpl;
  it->second = static_cast<int32_t>(t.vars.size());
  t.vars.push_back(std::move(r));
  t.names.push_back(name);
  return it->second;
}

int32_t builder::new_aux(bool pb) {
  clause_template& t = data.tmpl;
  var_ref r;
  r.kind = pb ? var_ref::kind_t::pb : var_ref::kind_t::bx;
  r.aux = pb ? data.pb_vars++ : data.support_vars++;
  t.names.push_back(std::string(pb ? "pb_" : "bx_") + std::to_string(r.aux));
  t.vars.push_back(std::move(r));
  return static_cast<int32_t>(t.vars.size() - 1);
}

void builder::add_clause(const std::vector<int32_t>& lits) {
  clause_template& t = data.tmpl;
  if (lits.empty()) {
    // A constraint that is false stays as an unsatisfiable pair of clauses.
    const int32_t r = new_aux(false) + 1;
    t.hard.insert(t.hard.end(), {r, 0, -r, 0});
    return;
  }
  t.hard.insert(t.hard.end(), lits.begin(), lits.end());
  t.hard.push_back(0);
}

void builder::generate_ranges(const std::vector<range_ptr>& ranges, std::vector<range_data>& out) const {
  for (const range_ptr& p : ranges) {
    if (!p) continue;
    const range& r = *p;
    range_data d;
    d.name = r.name;
    d.type = r.type;
    if (r.type == range_type::interval) {
      if (r.values.size() != 2) failure("malformed range " + r.to_text());
      const int64_t b0 = eval_constant(*r.values[0], values, loops), e0 = eval_constant(*r.values[1], values, loops);
      if (b0 < 0 || e0 < 0) failure("negative range value in " + r.to_text());
      d.values = {b0, e0};
    } else {
      for (const auto& v : r.values) {
        d.values.push_back(eval_constant(*v, values, loops));
        if (d.values.back() < 0) failure("negative range value in " + r.to_text());
      }
    }
    out.push_back(std::move(d));
  }
}

template <class F>
void builder::expand_ranges(const std::vector<range_ptr>& ranges, size_t k, const F& body) {
  if (k == ranges.size()) {
    body();
    return;
  }
  std::vector<range_data> level;
  generate_ranges({ranges[k]}, level);
  const range_data& d = level.at(0);
  auto saved = values.find(d.name);
  const bool had = saved != values.end();
  const int32_t old = had ? saved->second : 0;
  for (uint64_t n = 0; n < d.size(); ++n) {
    values[d.name] = static_cast<int32_t>(d.at(n));
    expand_ranges(ranges, k + 1, body);
  }
  // The index belongs to the generator, as in Python: after it a Foralls index of the same name
  // has its own value again, and a name only the generator knew is unknown.
  if (had) values[d.name] = old;
  else values.erase(d.name);
}

std::vector<PBL::WeightedLit> builder::terms_of(const base_expression* side, const inequality* q) {
  pb_compiler pc(aux, aux.getBiggestReturnedAuxVar(), false);
  pc.set_remain_vars(remain_vars);
  if (!values.empty()) pc.set_known_indexes(values);
  pc.set_foralls(loops);
  expr_ptr holder(std::shared_ptr<const base_expression>(), side);  // not owning: the tree outlives the call
  if (!pc.compile_pb_ranged(holder)) {
    if (pc.unbound()) throw needs_binding{};
    failure(pc.get_error() + (q != nullptr ? " in " + q->to_text() : std::string()));
  }
  pb_compiler::compile_result r = pc.take_result();
  remain_vars = std::move(r.remain_vars);
  return std::move(r.terms);
}

void builder::pb_normalize(const inequality& q, std::vector<PBL::WeightedLit>& lits, PBL::Comparator& cmp,
                           int64_t& rhs) {
  lits.clear();
  if (q.children.empty() || !q.bound) failure("malformed inequality");
  std::vector<PBL::WeightedLit> raw = terms_of(q.children[0].get(), &q);
  rhs = eval_constant(*q.bound, values, loops);
  // Constant terms move into the bound; a variable named twice gets one weight.
  std::unordered_map<int32_t, size_t> at;
  for (const auto& t : raw) {
    if (t.lit == -1) {
      if (__builtin_sub_overflow(rhs, t.weight, &rhs)) failure("the bound does not fit 64 bits");
      continue;
    }
    auto [it, fresh] = at.emplace(t.lit, lits.size());
    if (fresh) lits.push_back(t);
    else if (__builtin_add_overflow(lits[it->second].weight, t.weight, &lits[it->second].weight))
      failure("a weight does not fit 64 bits");
  }
  std::erase_if(lits, [](const PBL::WeightedLit& w) { return w.weight == 0; });
  cmp = PBL::Comparator::BOTH;
  // A strict comparison moves its bound by one: over integers a > k is a >= k + 1.
  switch (q.relation) {
    case ineq_kind::equal: cmp = PBL::Comparator::BOTH; break;
    case ineq_kind::leq: cmp = PBL::Comparator::LEQ; break;
    case ineq_kind::geq: cmp = PBL::Comparator::GEQ; break;
    case ineq_kind::less:
      cmp = PBL::Comparator::LEQ;
      if (__builtin_sub_overflow(rhs, 1, &rhs)) failure("the bound does not fit 64 bits");
      break;
    case ineq_kind::great:
      cmp = PBL::Comparator::GEQ;
      if (__builtin_add_overflow(rhs, 1, &rhs)) failure("the bound does not fit 64 bits");
      break;
    default:
      if (static_cast<int>(q.relation) > 5)
        ZR_LOGLN(::zr::logs::level_type::error, encd, "compile_inequality", 934, "In compiler [%zd] unknown inequlity (%d).",
                 static_cast<size_t>(compiler_id), static_cast<int>(q.relation));
      failure("unsupported relation in " + q.to_text());
  }
}

void builder::pb_from_expr(const inequality& q, const std::vector<PBL::WeightedLit>& lits, PBL::Comparator cmp,
                           int64_t rhs, std::vector<std::vector<int32_t>>& clauses) {
  clauses.clear();
  if (lits.empty()) {
    const bool holds = cmp == PBL::Comparator::BOTH ? rhs == 0 : cmp == PBL::Comparator::LEQ ? 0 <= rhs : 0 >= rhs;
    if (!holds) clauses.emplace_back();
    return;
  }
  const int before = aux.getBiggestReturnedAuxVar();
  try {
    pb_compiler::pb_from_expr(aux, lits, cmp, rhs, clauses);
  } catch (const std::exception& e) {
    failure(std::string("the PB encoding failed: ") + e.what());
  }
  if (ineqs != nullptr) {
    auto m = std::make_shared<inequality_metric>();
    bst_ptree tree;
    q.fill_short_tree(tree);
    tree.get_dump(m->expr);
    PBL::PBConstraint(lits, cmp, rhs).to_string2(m->pb_const);
    m->added_pb = aux.getBiggestReturnedAuxVar() - before;
    ineqs->push_back(std::move(m));
  }
}

int32_t builder::local_of_pb(int32_t number) {
  const auto a = static_cast<size_t>(number);
  if (a >= pb_local.size()) pb_local.resize(a + 1, 0);
  if (pb_local[a] == 0) {
    auto named = remain_vars.find(number);
    pb_local[a] = 1 + (named != remain_vars.end() ? local_of_name(named->second) : new_aux(true));
  }
  return pb_local[a];
}

bxpr::bx_t builder::clauses_to_bx(const std::vector<std::vector<int32_t>>& clauses) {
  std::vector<bxpr::bx_t> parts;
  parts.reserve(clauses.size());
  std::vector<bxpr::bx_t> lits;
  for (const auto& cl : clauses) {
    lits.clear();
    for (int32_t l : cl) {
      const int32_t v = local_of_pb(std::abs(l)) - 1;
      lits.push_back(l < 0 ? bxvar_neg(v) : bxvar(v));
    }
    parts.push_back(bxpr::or_(lits));
    if (keep_conversions) {
      parts.back()->to_string(conversions);
      conversions += '\n';
    }
  }
  bxpr::bx_t f = bxpr::and_(parts);
  if (keep_conversions) {
    f->to_string(conversions);
    conversions += '\n';
  }
  return f;
}

void builder::keep_conversion(const std::vector<std::vector<int32_t>>& clauses) {
  if (!keep_conversions) return;
  // bxpr's texts: an OR or AND of one operand is that operand, of none its identity.
  auto joined = [](const std::vector<std::string>& parts, const char* op, const char* identity) {
    if (parts.size() == 1) return parts[0];
    if (parts.empty()) return std::string(identity);
    std::string s = op;
    for (size_t k = 0; k < parts.size(); ++k) s += (k ? ", " : "(") + parts[k];
    return s + ")";
  };
  std::vector<std::string> texts, lits;
  for (const auto& cl : clauses) {
    lits.clear();
    for (int32_t l : cl) lits.push_back((l < 0 ? "~" : "") + data.tmpl.names[pb_local[std::abs(l)] - 1]);
    texts.push_back(joined(lits, "Or", "0"));
    conversions += texts.back() + '\n';
  }
  conversions += joined(texts, "And", "1") + '\n';
}

bxpr::bx_t builder::compile_inequality(const inequality& q, polarity pol, bool root) {
  std::vector<PBL::WeightedLit> lits;
  PBL::Comparator cmp = PBL::Comparator::BOTH;
  int64_t rhs = 0;
  pb_normalize(q, lits, cmp, rhs);
  data.weighted_lits = lits;
  std::vector<std::vector<int32_t>> holds;
  if (pol != negative) {
    pb_from_expr(q, lits, cmp, rhs, holds);
    if (pol == positive && root) {
      // Its Boolean form would be the AND of these clauses, read back into the same rows.
      std::vector<int32_t> row;
      for (const auto& cl : holds) {
        row.clear();
        for (int32_t l : cl) row.push_back(l < 0 ? -local_of_pb(-l) : local_of_pb(l));
        add_clause(row);
      }
      keep_conversion(holds);
      return nullptr;
    }
    if (pol == positive) return clauses_to_bx(holds);
  }
  // The negation as clauses that may stand positively: not (S <= k) is S >= k + 1, not (S = k) is
  // S <= k - 1 or S >= k + 1.
  std::vector<std::vector<std::vector<int32_t>>> complement;
  auto encoded = [&](PBL::Comparator c, int64_t delta) {
    int64_t k = 0;
    if (__builtin_add_overflow(rhs, delta, &k)) failure("the bound does not fit 64 bits");
    pb_from_expr(q, lits, c, k, complement.emplace_back());
  };
  if (cmp != PBL::Comparator::GEQ) encoded(PBL::Comparator::GEQ, 1);
  if (cmp != PBL::Comparator::LEQ) encoded(PBL::Comparator::LEQ, -1);
  if (pol == negative) {
    if (complement.size() == 1) return ~clauses_to_bx(complement[0]);
    return ~bxpr::or_s({clauses_to_bx(complement[0]), clauses_to_bx(complement[1])});
  }
  // Both ways (^, ==, an implication, the condition of if-then-else): r <-> comparison, written as
  // clauses of the constraint itself, in which the auxiliaries stand positively.
  auto guarded = [&](int32_t guard, const std::vector<std::vector<int32_t>>& clauses) {
    for (const auto& cl : clauses) {
      std::vector<int32_t> row{guard};
      for (int32_t l : cl) row.push_back(l < 0 ? -local_of_pb(-l) : local_of_pb(l));
      add_clause(row);
    }
    keep_conversion(clauses);
  };
  const int32_t r = new_aux(true) + 1;
  guarded(-r, holds);
  if (complement.size() == 1) {
    guarded(r, complement[0]);
  } else {
    const int32_t s1 = new_aux(true) + 1, s2 = new_aux(true) + 1;
    add_clause({r, s1, s2});
    guarded(-s1, complement[0]);
    guarded(-s2, complement[1]);
  }
  return bxvar(r - 1);
}

const bxpr::bx_t& builder::bxvar(int32_t id) {
  if (static_cast<size_t>(id) >= local_bx.size()) local_bx.resize(id + 1), local_bx_neg.resize(id + 1);
  if (!local_bx[id]) {
    local_bx[id] = ctx.get_var(data.tmpl.names[id]);
    const uint32_t v = static_cast<const bxpr::Literal*>(local_bx[id].get())->get_id() >> 1;
    if (v >= local_of_bx.size()) local_of_bx.resize(v + 1, -1);
    local_of_bx[v] = id;
  }
  return local_bx[id];
}

const bxpr::bx_t& builder::bxvar_neg(int32_t id) {
  bxvar(id);
  if (!local_bx_neg[id]) local_bx_neg[id] = bxpr::operator~(local_bx[id]);
  return local_bx_neg[id];
}

bxpr::bx_t builder::compile_elem_array_under_foralls(const base_expression* e, bool negated) {
  const elem_array_expr* a = e->cast_elem_array_expr();
  if (a == nullptr) return nullptr;
  const bxpr::bx_t v = bxvar(element(*a));
  return negated ? bxpr::operator~(v) : v;
}

bxpr::bx_t builder::compile_element_array(const base_expression* e, bool negated) {
  try {
    return bxpr::or_({compile_elem_array_under_foralls(e, negated)});
  } catch (const compile_failure&) {
    const std::string text = e->to_text();
    ZR_LOGLN(::zr::logs::level_type::error, encd, "compile_element_array", 698,
             "Compiling element array: invalid index for var: %s", text.c_str());
    throw;
  }
}

void builder::collect_operand(const base_expression* n, std::vector<bxpr::bx_t>& out, polarity pol) {
  // The one operand of a Boolean function: a generator gives its bodies, a list its elements;
  // each of them is compiled as an operand of its own. Empty results are not operands.
  auto add = [&out](bxpr::bx_t x) {
    if (x) out.push_back(std::move(x));
  };
  if (const operation_expr* op = n->cast_operation_expr(); op != nullptr && op->operation == expr_op_type::ranged) {
    if (op->ranges.empty()) {
      for (const auto& ch : op->children)
        if (ch) add(get_bx_from_expr(ch.get(), pol));
      return;
    }
    // The generator's body at every combination of its ranges.
    expand_ranges(op->ranges, 0, [&] { add(compile_bft_func(op, pol)); });
    return;
  }
  if (n->get_kind() == bformula_type::extract && !n->children.empty()) {
    for (const auto& ch : n->children)
      if (ch) add(get_bx_from_expr(ch.get(), pol));
    return;
  }
  add(get_bx_from_expr(n, pol));
}

bxpr::bx_t builder::compile_bft_func(const base_expression* e, polarity pol) {
  // A generator's body under the current index values.
  const operation_expr* op = e->cast_operation_expr();
  if (op == nullptr || op->operation != expr_op_type::ranged || op->ranges.empty() || op->children.size() != 1 ||
      !op->children[0])
    failure("not a Boolean formula: " + e->to_text());
  return get_bx_from_expr(op->children[0].get(), pol);
}

bxpr::bx_t builder::compile_logic(const base_expression* e, polarity pol) {
  const auto* l = e->cast_logic_expr();
  if (l->operation == logic_op::neg && l->children.size() == 1) {
    const base_expression* x = l->children[0].get();
    if (x->get_kind() == bformula_type::element_array) return compile_elem_array_under_foralls(x, true);
    const bxpr::bx_t inner = get_bx_from_expr(x, flipped(pol));
    if (!inner) failure("not a Boolean formula: " + x->to_text());
    return ~inner;
  }
  if (l->operation == logic_op::and_ || l->operation == logic_op::or_)
    failure("& and | are not supported, use bx.and_s / bx.or_s: " + e->to_text());
  failure("not a Boolean formula: " + e->to_text());
}

bxpr::bx_t builder::build_bx(const bx_expr& b, const std::vector<bxpr::bx_t>& xs) {
  switch (b.operation) {
    case bxpr_op_type::or_s: return xs.empty() ? bxpr::zero() : bxpr::or_s(xs);
    case bxpr_op_type::and_s: return xs.empty() ? bxpr::one() : bxpr::and_s(xs);
    case bxpr_op_type::xor_s: return xs.empty() ? bxpr::zero() : bxpr::xor_s(xs);
    // As bx.eq_s in Python: fewer than two operands are all equal.
    case bxpr_op_type::eq_s: return xs.size() < 2 ? bxpr::one() : bxpr::eq_s(xs);
    case bxpr_op_type::impl_s:
      if (xs.size() != 2) failure("bx.impl_s takes two operands: " + b.to_text());
      return bxpr::impl_s(xs[0], xs[1]);
    case bxpr_op_type::ite_s:
      if (xs.size() != 3) failure("bx.ite_s takes three operands: " + b.to_text());
      return bxpr::ite_s(xs[0], xs[1], xs[2]);
    case bxpr_op_type::one: return bxpr::one();
    case bxpr_op_type::zero: return bxpr::zero();
    case bxpr_op_type::none: break;
    default:
      ZR_LOGLN(::zr::logs::level_type::error, encd, "compile_bx_under_foralls", 1507,
               "unknown type operation (%d) range generate!", static_cast<int>(b.operation));
      break;
  }
  failure("not a Boolean formula: " + b.to_text());
}

bxpr::bx_t builder::compile_bx_under_foralls(const base_expression* e, polarity pol) {
  const bx_expr* b = e->cast_bx_expr();
  if (b == nullptr) {
    ZR_LOGLN(::zr::logs::level_type::warning, encd, "compile_bx_under_foralls", 1475,
             "Warning unknown check compile bx under_foralls() %s", "");
    failure("not a Boolean function: " + e->to_text());
  }
  if (b->operation == bxpr_op_type::one) return bxpr::one();
  if (b->operation == bxpr_op_type::zero) return bxpr::zero();
  if (b->children.size() >= 2) return compile_bx_under_range(*b, pol);
  // And and or keep the polarity; the others put their operands both ways (an implication's
  // operands are taken so too: a list or a generator may give it any count).
  const bool monotone = b->operation == bxpr_op_type::or_s || b->operation == bxpr_op_type::and_s;
  std::vector<bxpr::bx_t> xs;
  for (const auto& ch : b->children) collect_operand(ch.get(), xs, monotone ? pol : both);
  return build_bx(*b, xs);
}

bxpr::bx_t builder::compile_bx_under_range(const bx_expr& b, polarity pol) {
  // Two or more operands: each is compiled as it stands.
  const bool monotone = b.operation == bxpr_op_type::or_s || b.operation == bxpr_op_type::and_s;
  std::vector<bxpr::bx_t> xs;
  for (const auto& ch : b.children)
    if (bxpr::bx_t x = get_bx_from_expr(ch.get(), monotone ? pol : both)) xs.push_back(std::move(x));
  return build_bx(b, xs);
}

bxpr::bx_t builder::compile_func(const base_expression* e) {
  // Sum(... for ...) standing alone: all the elements it names.
  const auto* op = e->cast_operation_expr();
  if (op->operation == expr_op_type::sum && !op->children.empty() && op->children[0]->cast_operation_expr() != nullptr &&
      op->children[0]->cast_operation_expr()->operation == expr_op_type::ranged) {
    // Constant ranges over an element: the ranged-constant compiler names them.
    ranged_const_compiler rc(ctx, loops, &values);
    if (rc.compile(op) && rc.result()) {
      for (const auto& name : rc.names()) bxvar(local_of_name(name));
      return rc.names().empty() ? bxpr::one() : rc.result();
    }
    std::vector<bxpr::bx_t> xs;
    collect_operand(op->children[0].get(), xs, positive);
    return xs.empty() ? bxpr::one() : bxpr::and_s(xs);
  }
  failure("not a Boolean formula: " + e->to_text());
}

bxpr::bx_t builder::get_bx_from_expr(const base_expression* n, polarity pol) {
  switch (n->get_kind()) {
    case bformula_type::inequality: return compile_inequality(*n->cast_inequality(), pol);
    case bformula_type::bx_expression: return compile_bx_under_foralls(n, pol);
    case bformula_type::logic: return compile_logic(n, pol);
    case bformula_type::function: return compile_bft_func(n, pol);
    case bformula_type::element_array: return compile_elem_array_under_foralls(n, false);
    default:
      ZR_LOGLN(::zr::logs::level_type::error, encd, "get_bx_from_expr", 1053,
               "No default parser for bx expressions with num: %d", static_cast<int>(n->get_kind()));
      // An empty list is no operand; anything else that does not compile fails the constraint.
      if (n->get_kind() == bformula_type::extract && n->children.empty()) return nullptr;
      failure("not a Boolean formula: " + n->to_text());
  }
}

bxpr::bx_t builder::compile_bx_expr(const base_expression* e) { return get_bx_from_expr(e, positive); }

void builder::parse_expression(const base_expression* root) {
  switch (root->get_kind()) {
    case bformula_type::inequality:
      // Its clauses are the template's rows at once, unless the template is to be simplified.
      data.template_formula = compile_inequality(*root->cast_inequality(), positive, !param.simplification);
      break;
    case bformula_type::bx_expression: data.template_formula = compile_bx_expr(root); break;
    case bformula_type::foralls_stmt: compile_formula(root); break;
    case bformula_type::logic: data.template_formula = compile_logic(root, positive); break;
    case bformula_type::function: data.template_formula = compile_func(root); break;
    case bformula_type::element_array: data.template_formula = compile_element_array(root, negate_rows); break;
    // Any other root would leave the constraint without clauses: "0" is false, not nothing.
    default: failure("not a constraint: " + root->to_text());
  }
}

bool builder::compile_formula(const base_expression* stmt) {
  const foralls_stmt* s = stmt != nullptr ? stmt->cast_foralls_stmt() : nullptr;
  if (s == nullptr || !s->expression) return false;
  parse_expression(s->expression.get());
  return true;
}

int32_t builder::local_of(const bxpr::bx_t& lit) {
  const uint32_t id = static_cast<const bxpr::Literal*>(lit.get())->get_id();
  const uint32_t v = id >> 1;
  if (v >= local_of_bx.size()) local_of_bx.resize(v + 1, -1);
  if (local_of_bx[v] < 0) local_of_bx[v] = new_aux(false);  // a Tseytin variable
  return (id & 1) ? local_of_bx[v] + 1 : -(local_of_bx[v] + 1);
}

void builder::to_clauses(const bxpr::bx_t& f) {
  using K = bxpr::BaseExpr::Kind;
  auto clause_of = [&](const bxpr::bx_t& c, std::vector<int32_t>& lits) -> bool {  // false: always true
    lits.clear();
    if (c->kind == K::ONE) return false;
    if (c->kind == K::ZERO) return true;
    if (c->kind == K::VAR || c->kind == K::COMP) {
      lits.push_back(local_of(c));
      return true;
    }
    if (c->kind != K::OR) failure("internal: the formula is not in conjunctive form");
    for (const auto& a : static_cast<const bxpr::Operator*>(c.get())->args) {
      if (a->kind == K::ONE) return false;
      if (a->kind == K::ZERO) continue;
      if (a->kind != K::VAR && a->kind != K::COMP) failure("internal: the formula is not in conjunctive form");
      lits.push_back(local_of(a));
    }
    return true;
  };
  std::vector<int32_t> lits;
  if (f->kind == K::AND) {
    for (const auto& c : static_cast<const bxpr::Operator*>(f.get())->args)
      if (clause_of(c, lits)) add_clause(lits);
  } else if (clause_of(f, lits)) {
    add_clause(lits);
  }
}

void builder::compile_target(const base_expression* root) {
  clause_template& t = data.tmpl;
  const base_expression* sum = root;
  bool minimize = true;
  if (root->get_kind() == bformula_type::pb_inequality) {
    minimize = static_cast<const objective_expr*>(root)->minimize;
    sum = root->children[0].get();
  }
  std::map<int32_t, int64_t> terms;
  for (const auto& w : terms_of(sum, nullptr)) {
    if (w.lit == -1) continue;  // a constant does not change the optimum
    int64_t& slot = terms[local_of_name(remain_vars.at(w.lit))];
    if (__builtin_add_overflow(slot, w.weight, &slot)) failure("a weight does not fit 64 bits");
  }
  data.weighted_lits.clear();
  for (auto [v, w] : terms) {
    if (w == 0) continue;
    // Minimising w*x: a soft clause (~x) of weight w; a negative weight prefers x.
    const bool want_false = minimize == (w > 0);
    if (w == std::numeric_limits<int64_t>::min()) failure("a weight does not fit 64 bits");
    t.soft.emplace_back(want_false ? -(v + 1) : v + 1, w > 0 ? w : -w);
  }
}

void builder::generate_template(const base_expression* stmt, type_expr type, uint64_t weight) {
  clause_template& t = data.tmpl;
  const base_expression* root = stmt->cast_foralls_stmt()->expression.get();
  if (type == type_expr::target) {
    compile_target(root);
    return;
  }
  if (root->get_kind() == bformula_type::pb_inequality) failure("an objective (to_maxsat) can only be a target");
  const size_t hard_start = t.hard.size();
  // A constraint that is one element has direct rows and no template: soft and to be minimised,
  // its rows are negated.
  negate_rows = type == type_expr::soft && param.minimize;
  compile_formula(stmt);
  bxpr::bx_t f = data.template_formula;
  // A comparison or an element is its clauses already: no Tseytin transform.
  const bool clauses = root->get_kind() == bformula_type::inequality || root->get_kind() == bformula_type::element_array;
  if (clauses && f && param.simplification) f = f->simplify();
  if (!clauses) {
    if (keep_text) f->to_string(template_non_simply);
    if (param.simplification) f = f->simplify();
    if (f->kind != bxpr::BaseExpr::Kind::ZERO && f->kind != bxpr::BaseExpr::Kind::ONE) {
      f = param.tseytin ? f->tseytin(ctx, "bx") : f->to_cnf();
      if (!f) failure("the formula has no conjunctive form");
    }
  }
  if (f) to_clauses(f);
  data.template_formula = f;
  if (type == type_expr::soft && t.hard.size() > hard_start) {
    if (weight > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) failure("the weight does not fit 63 bits");
    // One relaxation literal per constraint: hard clauses C | r and one soft clause ~r.
    const int32_t r = new_aux(false) + 1;
    std::vector<int32_t> relaxed;
    relaxed.reserve(t.hard.size() - hard_start + t.hard.size() / 2);
    for (size_t k = hard_start; k < t.hard.size(); ++k) {
      if (t.hard[k] == 0) relaxed.push_back(r);
      relaxed.push_back(t.hard[k]);
    }
    t.hard.resize(hard_start);
    t.hard.insert(t.hard.end(), relaxed.begin(), relaxed.end());
    t.soft.emplace_back(-r, static_cast<int64_t>(weight));
  }
}

}  // namespace

// ---- compiler ----

void compiler_init_param::fill_from_param_mng() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->param_manager() == nullptr) return;
  store::i_param_manager* pm = root->param_manager();
  simplification = pm->get_bool(pid::enable_simplification);
  tseytin = pm->get_bool(pid::enable_tseytin);
  threads = pm->get_uint(pid::generate_constraint_threads);
  dump_result = pm->get_bool(pid::result_to_file);
  dump_var_indexes = pm->get_bool(pid::var_indexes_to_file);
  dump_constraint_ids = pm->get_bool(pid::constraint_ids_to_file);
  aux_names = pm->get_bool(pid::create_aux_var_names);
  log_file_name = root->log_manager() ? root->log_manager()->get_log_file_name() : std::string();
  ZR_LOGLN(::zr::logs::level_type::info, encd, "fill_from_param_mng", 41,
           "formula encoder : Simplification = %s; Tseytin = %s; Constraint encoding threads = %d",
           simplification ? "true" : "false", tseytin ? "true" : "false", static_cast<int>(threads));
}

bool compiler::init(uint64_t identifier, const compiler_init_param& p) {
  id = identifier;
  param = p;
  const bool any = p.dump_result || p.dump_var_indexes || p.dump_constraint_ids;
  if (any && p.log_file_name.empty()) {
    ZR_LOGLN(::zr::logs::level_type::warning, encd, "init", 84, "%s",
             "Log file name is empty! Unable to create file name for result.");
    return false;
  }
  if (p.dump_result) result_file = p.log_file_name + "_result.txt";
  if (p.dump_var_indexes) var_indexes_file = p.log_file_name + "_var_indexes.txt";
  if (p.dump_constraint_ids) constraint_ids_file = p.log_file_name + "_constraint_ids.txt";
  return true;
}

void compiler::add_error(const std::string& text) {
  if (errors.size() < 8) errors.push_back(short_message(text));
}

bool compiler::create_mission(const std::string& text) {
  // Strict UTF-8: a text that is not valid UTF-8 raises the runtime's exception here.
  antlr4::ANTLRInputStream input;
  input.load(text);
  antlr_pp::TLexer2 lexer(&input);
  antl_error_listener errors_seen;
  lexer.removeErrorListeners();
  lexer.addErrorListener(&errors_seen);
  antlr4::CommonTokenStream tokens(&lexer);
  auto parser = std::make_shared<antlr_pp::TParser2>(&tokens);
  if (!parser) {
    ZR_LOGF(error, encd, "create_mission", "%s", "Unable to create <python_parser>!");
    return false;
  }
  mission_ = std::make_shared<mission>(parser.get(), metrics);
  if (!mission_) {
    ZR_LOGLN(::zr::logs::level_type::error, encd, "create_mission", 226, "%s", "Unable to create <mission>!");
    return false;
  }
  mission_->id = id;
  mission_->var_dict = var_dict;
  // The nesting is bounded before anything recurses over the text: the parser's prediction,
  // the parser, the analyzers and the compiler all recurse along it.
  tokens.fill();
  const std::string too_deep = "the constraint text nests deeper than " + std::to_string(c_max_text_nesting) +
                               " levels (brackets, unary operators and generators)";
  if (text_nesting(tokens.getTokens()) > c_max_text_nesting) {
    mission_->add_error(too_deep);
    mission_->parser = nullptr;
    return true;
  }
  parser->max_rule_depth = c_max_parser_depth;
  parser->removeErrorListeners();
  parser->addErrorListener(&errors_seen);
  auto listener = std::make_shared<main_formula_listener>(mission_.get());
  if (!listener) {
    ZR_LOGF(error, encd, "create_mission", "%s", "Unable to create <main_formula_listener>!");
    return false;
  }
  antlr_pp::TParser2::File_inputContext* tree = nullptr;
  try {
    tree = parser->file_input();
  } catch (const antlr_pp::rule_depth_exceeded&) {
    mission_->add_error(too_deep);
    mission_->parser = nullptr;
    return true;
  }
  // The iterative walk: a long sum's tree is as deep as the sum is long.
  antlr4::tree::IterativeParseTreeWalker iterative;
  const antlr4::tree::ParseTreeWalker& walker = iterative;
  walker.walk(listener.get(), tree);
  if (metric) {
    metric->lexical_ast = tree->toStringTree(parser.get(), true);
    if (mission_->formula) {
      metric->logical_ast = mission_->formula->to_string();
      bst_ptree tree_short;
      mission_->formula->fill_short_tree(tree_short);
      tree_short.get_dump(metric->logical_ast_short);
    }
  }
  // The grammar's start rule may stop before the end: nothing of the text is dropped silently.
  if (errors_seen.count == 0 && tokens.LA(1) != antlr4::Token::EOF)
    mission_->add_error("the text cannot be read past line " + std::to_string(tokens.LT(1)->getLine()) + ": '" +
                        tokens.LT(1)->getText() + "'");
  if (errors_seen.count > 0) mission_->add_error("syntax error in the constraint text (see the antl lines above)");
  mission_->parser = nullptr;  // the parser ends with this call
  return true;
}

bool compiler::parse_python_constraint() {
  if (!constraint_ids_file.empty())
    util::append_text_to_file(constraint_ids_file,
                              std::string(ssb("%s ___ %s", expr_info.expression.c_str(), expr_info.foralls.c_str()).c_str()) + "\n");
  const bool built = create_mission(expr_info.expression + "\n" + expr_info.foralls);
  if (!built) {
    add_error("the mission could not be created");
    ZR_LOGLN(::zr::logs::level_type::warning, encd, "parse_python_constraint", 305,
             "Mission creation failed for compiler [%zd]", static_cast<size_t>(id));
    return false;
  }
  for (const auto& e : mission_->errors) add_error(e);
  if (!mission_->formula || !mission_->formula->expression) {
    if (!mission_->formula && mission_->errors.empty()) add_error("the text holds no constraint expression");
    // An analysis that gave nothing for a shape it does not read records no error of its own:
    // without one the constraint would be left out of the result unnoticed.
    else if (errors.empty()) add_error("the constraint text yields no formula");
    ZR_LOGLN(::zr::logs::level_type::warning, encd, "parse_python_constraint", 331, "%s",
             "Error constraint parsing: formulas is empty!");
    return false;
  }
  return errors.empty();
}

bool compiler::parse_text_only(const std::string& text, const compiler_init_param& p) {
  compiler c(type_expr::hard);
  c.init(0, p);
  return c.create_mission(text);
}

namespace {

bool uses_name(const base_expression* n, const std::string& name);

bool math_uses(const math_expr* m, const std::string& name) {
  if (m == nullptr) return false;
  if (m->operation == math_expr::op::name) return m->var == name;
  return math_uses(m->a.get(), name) || math_uses(m->b.get(), name);
}

bool uses_name(const base_expression* n, const std::string& name) {
  if (n == nullptr) return false;
  switch (n->get_kind()) {
    case bformula_type::element_array:
      for (const auto& m : static_cast<const elem_array_expr*>(n)->indexes)
        if (math_uses(m.get(), name)) return true;
      return false;
    case bformula_type::var_stmt: return math_uses(&static_cast<const var_stmt*>(n)->as_math(), name);
    // A comparison's bound and the bounds of nested ranges are no operands: a counter named only
    // there is not used.
    default: break;
  }
  for (const auto& c : n->children)
    if (uses_name(c.get(), name)) return true;
  return false;
}

// The label of a node that introduces loop counters, as the warnings name it.
std::string introducer_label(const base_expression* n) {
  if (const operation_expr* op = n->cast_operation_expr()) {
    if (op->operation != expr_op_type::ranged) return op->get_class_name();
    return !n->children.empty() && n->children[0] ? n->children[0]->get_class_name() : std::string("NULL");
  }
  if (const foralls_stmt* st = n->cast_foralls_stmt()) {
    return st->expression ? st->expression->get_class_name() : std::string("NULL");
  }
  return n->get_class_name();
}

}  // namespace

bool compiler::check_ast_not_using_index(const base_expression* node, const std::string& name) const {
  if (node == nullptr) return true;
  // Only what lies below the node counts; the node's own ranges do not use their counters.
  if (const foralls_stmt* st = node->cast_foralls_stmt()) return st->expression && uses_name(st->expression.get(), name);
  if (node->children.empty()) return false;
  for (const auto& c : node->children)
    if (c && uses_name(c.get(), name)) return true;
  return false;
}

bool compiler::check_ast_formula_same_one_index(const base_expression* node, std::map<std::string, std::string>& scope,
                                                bool unused_flag) const {
  if (node == nullptr) return false;
  const std::map<std::string, std::string> saved = scope;
  // The lines the warnings carry, by the kind of node that introduces the counter.
  struct lines {
    int in_constraint, unused, reused_head, reused;
  };
  static constexpr lines function_lines{0, 421, 446, 448}, bx_lines{491, 493, 503, 505}, foralls_lines{0, 538, 548, 550};
  constexpr const char* where = "check_ast_formula_same_one_index";
  auto introduce = [&](const std::string& counter, const std::string& label, const lines& at) {
    auto it = scope.find(counter);
    if (it == scope.end()) {
      scope.emplace(counter, label);
      return;
    }
    ZR_LOGLN(::zr::logs::level_type::warning, encd, where, at.reused_head, "%s", "In constraint:");
    ZR_LOGLN(::zr::logs::level_type::warning, encd, where, at.reused,
             "range with counter <%s> in expression <%s>, already used in the expression <%s>", counter.c_str(),
             label.c_str(), it->second.c_str());
  };
  auto check_usage = [&](const std::string& counter, const lines& at) {
    if (!unused_flag) return;
    unused_flag = check_ast_not_using_index(node, counter);
    if (unused_flag) return;
    if (at.in_constraint != 0) ZR_LOGLN(::zr::logs::level_type::warning, encd, where, at.in_constraint, "%s", "In constraint:");
    ZR_LOGLN(::zr::logs::level_type::warning, encd, where, at.unused, "range with counter <%s> not using", counter.c_str());
  };
  switch (node->get_kind()) {
    case bformula_type::function: {
      const operation_expr* op = node->cast_operation_expr();
      if (op == nullptr) return false;
      for (const auto& r : op->ranges) {
        if (!r) continue;
        const std::string counter = cut_name(r->name);
        check_usage(counter, function_lines);
        introduce(counter, introducer_label(node), function_lines);
      }
      break;
    }
    case bformula_type::bx_expression: {
      if (node->cast_bx_expr() == nullptr) return false;
      for (const auto& c : node->children) {
        if (!c || c->get_kind() != bformula_type::range) continue;
        const range* r = c->cast_range();
        if (r == nullptr) {
          ZR_LOGLN(::zr::logs::level_type::error, encd, where, 481, "%s", "Vector of range is empty");
          continue;
        }
        const std::string counter = cut_name(r->name);
        check_usage(counter, bx_lines);
        introduce(counter, introducer_label(node), bx_lines);
      }
      break;
    }
    case bformula_type::foralls_stmt: {
      const foralls_stmt* st = node->cast_foralls_stmt();
      if (st == nullptr) return false;
      for (const auto& r : st->ranges) {
        if (!r) continue;
        const std::string counter = cut_name(r->name);
        check_usage(counter, foralls_lines);
        introduce(counter, introducer_label(node), foralls_lines);
      }
      check_ast_formula_same_one_index(st->expression.get(), scope, unused_flag);
      break;
    }
    default: break;
  }
  for (const auto& c : node->children) check_ast_formula_same_one_index(c.get(), scope, unused_flag);
  scope = saved;
  return true;
}

bool compiler::check_ast() {
  const uint64_t start = get_system_time();
  ast_checked = false;
  if (!mission_ || !mission_->formula) return false;
  std::map<std::string, std::string> scope;
  if (!check_ast_formula_same_one_index(mission_->formula.get(), scope, true)) {
    ZR_LOGLN(::zr::logs::level_type::error, encd, "check_ast", 361, "Error in the formula for checking the same index: %s",
             short_message(mission_->formula->to_string()).c_str());
    // The check keeps no count of its own; the scope it restored is what is left to show.
    ZR_LOGLN(::zr::logs::level_type::error, encd, "check_ast", 362, "Number of error (indexes) = %zd", scope.size());
    return false;
  }
  // Only a tree that passed has a check time worth keeping.
  if (metric) metric->time_check_ast = get_system_time() - start;
  ast_checked = true;
  return true;
}

namespace {

// Foralls bounds are constants: nothing is bound when they are read.
int64_t constant_of(const math_expr& x) {
  using op = math_expr::op;
  switch (x.operation) {
    case op::number: return checked(x.value);
    case op::negate: return checked(-constant_of(*x.a));
    case op::plus: return checked(constant_of(*x.a) + constant_of(*x.b));
    case op::minus: return checked(constant_of(*x.a) - constant_of(*x.b));
    case op::multiply: return checked(constant_of(*x.a) * constant_of(*x.b));
    case op::div: {
      const int64_t q = constant_of(*x.b);
      if (q == 0) failure("division by zero in " + x.to_text());
      return checked(constant_of(*x.a) / q);
    }
    case op::name: failure("a Foralls bound must be a number: '" + x.var + "'");
  }
  failure("unsupported arithmetic");
}

}  // namespace

bool compiler::generate_foralls() {
  foralls.clear();
  combinations = 0;
  instances = 0;
  if (!check_formulas() || failed()) return false;
  combinations = instances = 1;
  if (!mission_->foralls || mission_->foralls->ranges.empty()) return false;
  for (const auto& r : mission_->foralls->ranges) {
    if (r->name.empty() || r->values.empty() || r->type == range_type::none) {
      ZR_LOGLN(::zr::logs::level_type::warning, encd, "generate_foralls", 1774,
               "Compiler [%zd] cannot get data for foralls. %s", static_cast<size_t>(id), "(Foralls data is empty)");
      continue;
    }
    range_data d;
    d.name = r->name;
    d.type = r->type;
    // A quoted key ('i') names the index i.
    if (d.name.size() > 2 && d.name.front() == '\'' && d.name.back() == '\'') d.name = d.name.substr(1, d.name.size() - 2);
    try {
      if (r->type == range_type::interval) {
        const int64_t b0 = constant_of(*r->values[0]), e0 = constant_of(*r->values[1]);
        if (b0 < 0 || e0 < 0) failure("negative range value in Foralls " + r->to_text());
        d.values = {b0, e0};
      } else {
        for (const auto& m : r->values) {
          const int64_t v = constant_of(*m);
          if (v < 0) failure("negative range value in Foralls " + r->to_text());
          d.values.push_back(v);
        }
      }
    } catch (const compile_failure& f) {
      add_error(f.text);
      return false;
    }
    // An index without values contributes no factor to the count; it leaves no instance.
    const uint64_t n = d.size();
    if (n > 0) {
      if (combinations > c_max_combinations / n) {
        add_error("the Foralls ranges give more than " + std::to_string(c_max_combinations) + " index combinations");
        combinations = instances = 0;
        return false;
      }
      combinations *= n;
    }
    instances *= n;
    foralls.push_back(std::move(d));
  }
  return true;
}

bool compiler::compile_template(indexes_of_range& out, const std::vector<int64_t>* bound_values, std::string& error,
                                std::string* text, std::string* conversions) const {
  static const var_dictionary empty;
  builder b(var_dict ? *var_dict : empty, foralls, bound_values, param);
  b.compiler_id = id;
  // Inequality records are made on the template path only, which runs on one thread.
  std::vector<std::shared_ptr<inequality_metric>> ineqs;
  if (metric && metrics_level >= 5 && bound_values == nullptr) b.ineqs = &ineqs;
  b.keep_text = text != nullptr && ((metric && metrics_level >= 4) || !result_file.empty());
  b.keep_conversions = conversions != nullptr && !result_file.empty();
  // The conversions made before a failure are dumped too.
  try {
    b.generate_template(mission_->formula.get(), type, weight);
  } catch (const compile_failure& f) {
    error = f.text;
    if (conversions != nullptr) *conversions = std::move(b.conversions);
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    if (conversions != nullptr) *conversions = std::move(b.conversions);
    return false;
  }
  if (conversions != nullptr) *conversions = std::move(b.conversions);
  out = std::move(b.data);
  // Generation reads the template's clause form; the formula and the last inequality's terms
  // are not kept past the template stage.
  out.template_formula.reset();
  std::vector<PBL::WeightedLit>().swap(out.weighted_lits);
  out.ranges = foralls;
  if (metric && bound_values == nullptr) {
    for (auto& q : ineqs) metric->ineqs.push_back(std::move(q));
    if (metrics_level >= 4) {
      metric->template_non_simply = b.template_non_simply;
      metric->template_text = template_text(out.tmpl);
    }
  }
  if (text != nullptr) *text = std::move(b.template_non_simply);
  return true;
}

std::string compiler::template_text(const clause_template& t) {
  std::string s;
  bool first = true;
  size_t start = 0;
  for (size_t k = 0; k < t.hard.size(); ++k) {
    if (t.hard[k] != 0) continue;
    s += first ? "(" : " & (";
    first = false;
    for (size_t j = start; j < k; ++j) {
      const int32_t l = t.hard[j];
      s += (j > start ? " | " : "") + std::string(l < 0 ? "~" : "") + t.names[std::abs(l) - 1];
    }
    s += ")";
    start = k + 1;
  }
  return s;
}

bool compiler::generate_template_formula() {
  if (!check_formulas()) return false;
  std::string error, conversions;
  const bool compiled = compile_template(data, nullptr, error, &formula_text, &conversions);
  util::append_text_to_file(result_file, conversions);
  if (!compiled) {
    add_error(error);
    return false;
  }
  if (!check_element_ranges()) return false;
  // The template's text after its PB conversions: the Boolean formula as compiled and, after a
  // Tseytin transform, its clauses; a comparison or an element is its clauses alone.
  if (!result_file.empty()) {
    const bool boolean = !formula_text.empty();
    if (boolean) util::append_text_to_file(result_file, formula_text + "\n");
    if (!boolean || param.tseytin) util::append_text_to_file(result_file, template_text(data.tmpl) + "\n");
  }
  std::string().swap(formula_text);
  if (data.aux_per_iteration() != 0 && combinations > static_cast<uint64_t>(c_int_max) / data.aux_per_iteration()) {
    add_error("the constraint needs more auxiliary variables than 32-bit literals allow");
    return false;
  }
  calc_offset();
  return true;
}

bool compiler::compile() {
  data.reset();
  by_combination = false;
  has_template = false;
  generated = false;
  result.clear();
  if (failed() || !check_formulas()) return false;
  if (some_foralls_is_empty()) return false;
  if (type == type_expr::soft && weight == 0) return true;  // nothing to pay for: no clause
  try {
    if (!generate_template_formula()) return false;
  } catch (const needs_binding&) {
    // The structure depends on a Foralls index: compiled per combination in blocks.
    by_combination = true;
    return true;
  }
  // A template without clauses is the constant true: dropped, nothing to generate.
  has_template = !data.tmpl.hard.empty() || !data.tmpl.soft.empty();
  if (!has_template) return !result.empty();
  return true;
}

uint64_t compiler::calc_offset(const std::string&) {
  data.aux_total = combinations * data.aux_per_iteration();
  return data.aux_total;
}

void compiler::replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

namespace {

// Values of combination number d, the first Foralls item varying slowest.
void decode(const std::vector<range_data>& f, uint64_t d, std::vector<int64_t>& values) {
  values.assign(f.size(), 0);
  for (size_t k = f.size(); k-- > 0;) {
    const uint64_t n = f[k].size();
    values[k] = f[k].at(d % n);
    d /= n;
  }
}

void next_combination(const std::vector<range_data>& f, std::vector<size_t>& pos, std::vector<int64_t>& values) {
  for (size_t k = f.size(); k-- > 0;) {
    if (++pos[k] < f[k].size()) {
      values[k] = f[k].at(pos[k]);
      return;
    }
    pos[k] = 0;
    values[k] = f[k].at(0);
  }
}

void positions_of(const std::vector<range_data>& f, uint64_t d, std::vector<size_t>& pos) {
  pos.assign(f.size(), 0);
  for (size_t k = f.size(); k-- > 0;) {
    const uint64_t n = f[k].size();
    pos[k] = d % n;
    d /= n;
  }
}

std::string combination_text(const std::vector<range_data>& f, const std::vector<int64_t>& values) {
  std::string s;
  for (size_t k = 0; k < f.size(); ++k) s += (k ? ", " : "") + f[k].name + "=" + std::to_string(values[k]);
  return s;
}

}  // namespace

compiler::~compiler() = default;

bool compiler::some_foralls_is_empty() const {
  for (const auto& f : foralls)
    if (f.type == range_type::values && f.values.empty()) return true;
  return false;
}

void compiler::clear_data() {
  generated = false;
  current_counters.reset();
  data.reset();
  foralls.clear();
  combinations = instances = 0;
  has_template = false;
  by_combination = false;
  result.clear();
}

bool compiler::generate_all_constraints() {
  const uint64_t start = get_system_time();
  if (!has_template || failed()) return false;
  if (some_foralls_is_empty()) return true;
  generate_constraints_by_foralls(foralls);
  write_var_indexes();
  if (metric) metric->time_generated_constraints += get_system_time() - start;
  return !result.empty();
}

bool compiler::generate_constraints_by_foralls(const range_data_store& items) {
  current_counters.reset();
  if (!result.empty()) {
    generated = true;
    return false;
  }
  // The template parts, each literal named by its text.
  bxpr::Context context;
  std::vector<bxpr::bx_t> parts;
  std::vector<std::pair<bxpr::bx_t, int64_t>> soft;
  template_parts_of(data.tmpl, context, data.template_formula, parts, soft);
  if (parts.empty() && soft.empty()) return false;
  // The work items, one per combination, the first item varying slowest; all exist before any runs.
  std::vector<std::shared_ptr<generate_constraint_iteration>> work;
  index_values known;
  int32_t number = 0;
  auto expand = [&](auto& self, size_t k) -> void {
    if (k == items.size()) {
      auto w = std::make_shared<generate_constraint_iteration>(data, context);
      w->set_aux_names(param.aux_names);
      w->set_metrics_level(metric ? metrics_level : 0);
      w->set_known_indexes(known);
      w->set_number(number++);
      w->set_ranges(items);
      w->set_template_parts(parts, soft);
      w->set_mission(mission_.get());
      work.push_back(std::move(w));
      return;
    }
    const range_data& r = items[k];
    if (r.type == range_type::none) {
      ZR_LOGLN(::zr::logs::level_type::error, encd, "operator()", 2132, "%s", "Foralls not init. (type == none)");
      return;
    }
    if (r.name.empty()) return;
    for (uint64_t v = 0; v < r.size(); ++v) {
      known[r.name] = static_cast<int32_t>(r.at(v));
      self(self, k + 1);
    }
  };
  expand(expand, 0);
  const uint32_t t = std::max<uint32_t>(1, param.threads);
  {
    threads::qthread_pool pool;
    if (t != 1) pool.init(t, "generate_constraint_worker_");
    for (const auto& w : work) {
      if (t == 1) {
        w->generate();
        continue;
      }
      pool.add_task("generate_constraint_task_" + std::to_string(w->get_number()), [w] { w->generate(); });
    }
    if (t != 1) {
      pool.start();
      pool.wait_all();
    }
  }
  // Joined in work-list order: the rows do not depend on the threads or the order of finishing.
  uint64_t lits = 0, softs = 0;
  for (const auto& w : work) lits += w->get_result().hard.size(), softs += w->get_result().soft.size();
  generated_block joined;
  joined.hard.reserve(lits);
  joined.soft.reserve(softs);
  for (const auto& w : work) {
    generated_block& b = w->get_result();
    if (!b.error.empty() && joined.error.empty()) joined.error = b.error;
    joined.hard.insert(joined.hard.end(), b.hard.begin(), b.hard.end());
    joined.soft.insert(joined.soft.end(), b.soft.begin(), b.soft.end());
    for (auto& n : b.aux_names) joined.aux_names.push_back(std::move(n));
    if (metric)
      for (const auto& m : b.metrics) metric->append_iteration_metric(m);
    b = generated_block{};
  }
  if (!joined.error.empty()) add_error(joined.error);
  if (!joined.hard.empty() || !joined.soft.empty() || !joined.aux_names.empty()) result.push_back(std::move(joined));
  data.template_formula.reset();
  generated = true;
  return true;
}

void compiler::template_parts_of(const clause_template& t, bxpr::Context& context, bxpr::bx_t& formula,
                                 std::vector<bxpr::bx_t>& parts, std::vector<std::pair<bxpr::bx_t, int64_t>>& soft) {
  std::vector<bxpr::bx_t> vars(t.names.size());
  auto literal = [&](int32_t l) -> bxpr::bx_t {
    bxpr::bx_t& v = vars[std::abs(l) - 1];
    if (!v) v = context.get_var(t.names[std::abs(l) - 1]);
    return l < 0 ? ~v : v;
  };
  std::vector<bxpr::bx_t> clauses, lits;
  for (int32_t l : t.hard) {
    if (l != 0) {
      lits.push_back(literal(l));
      continue;
    }
    clauses.push_back(bxpr::or_(lits));
    lits.clear();
  }
  formula = bxpr::and_(clauses);
  parts.clear();
  const auto* op = dynamic_cast<const bxpr::Operator*>(formula.get());
  if (op != nullptr && formula->kind != bxpr::BaseExpr::Kind::OR) parts = op->args;
  else parts.push_back(formula);
  soft.clear();
  for (auto [l, w] : t.soft) soft.emplace_back(literal(l), w);
}

generated_block compiler::compile_block(uint64_t first, uint64_t count) const {
  generated_block out;
  std::vector<int64_t> values;
  std::vector<size_t> pos;
  decode(foralls, first, values);
  positions_of(foralls, first, pos);
  for (uint64_t d = first; d < first + count; ++d) {
    indexes_of_range t;
    std::string error, conversions;
    bool ok;
    try {
      ok = compile_template(t, &values, error, nullptr, result_file.empty() ? nullptr : &conversions);
    } catch (const needs_binding&) {
      ok = false;
      error = "internal: an index stayed unbound";
    }
    // Each combination compiles its comparisons anew: their conversions go to the result dump as
    // the template's do, the blocks' in combination order (set_blocks writes them).
    out.dump += conversions;
    if (!ok) {
      out.error = error + " (at " + combination_text(foralls, values) + ")";
      return out;
    }
    // Auxiliaries numbered from the block's own count; place_blocks moves them up.
    bxpr::Context context;
    std::vector<bxpr::bx_t> parts;
    std::vector<std::pair<bxpr::bx_t, int64_t>> soft;
    bxpr::bx_t formula;
    template_parts_of(t.tmpl, context, formula, parts, soft);
    generate_constraint_iteration gen(t, context);
    gen.set_aux_names(param.aux_names);
    gen.set_metrics_level(metric ? metrics_level : 0);
    index_values known;
    for (size_t s = 0; s < foralls.size(); ++s) known[foralls[s].name] = static_cast<int32_t>(values[s]);
    gen.set_known_indexes(known);
    gen.set_number(static_cast<int32_t>(d));
    gen.set_ranges(foralls);
    gen.set_template_parts(parts, soft);
    gen.set_mission(mission_.get());
    gen.set_aux_first(out.aux_used);
    const bool generated = gen.generate(out);
    // The rows the combination made before a failure stay, and so do their auxiliaries.
    out.aux_used += t.aux_per_iteration();
    if (!generated || !out.error.empty()) return out;
    if (business_count() + out.aux_used > static_cast<uint64_t>(c_int_max)) {
      out.error = "variable numbers exceed the 32-bit literal range";
      return out;
    }
    if (!foralls.empty()) next_combination(foralls, pos, values);
  }
  return out;
}

void compiler::set_blocks(std::vector<generated_block>&& blocks) {
  data.aux_total = 0;
  std::string dump;
  for (auto& b : blocks) {
    if (!b.error.empty()) add_error(b.error);
    data.aux_total += b.aux_used;
    dump += b.dump;
    std::string().swap(b.dump);
  }
  if (!dump.empty()) util::append_text_to_file(result_file, dump);
  result = std::move(blocks);
}

void compiler::place_blocks() {
  // Blocks compiled per combination number their auxiliaries from the business count;
  // each block moves up by the constraint's start and the blocks before it.
  const int64_t business = static_cast<int64_t>(business_count());
  uint64_t shift = data.offset_bx;
  for (auto& b : result) {
    if (shift + business + b.aux_used > static_cast<uint64_t>(c_int_max)) {
      add_error("variable numbers exceed the 32-bit literal range");
      return;
    }
    const auto s = static_cast<int32_t>(shift);
    auto move = [&](int32_t& l) {
      if (l >= business) l += s;
      else if (l <= -business) l -= s;
    };
    for (int32_t& l : b.hard)
      if (l != 0) move(l);
    for (auto& [l, w] : b.soft) move(l);
    for (auto& [name, number] : b.aux_names) number += s;
    shift += b.aux_used;
  }
}

void compiler::write_var_indexes() const {
  if (!var_indexes_file.empty()) {
    std::string line;
    for (const auto& f : foralls) {
      f.to_string(line);
      line += "; ";
    }
    util::append_text_to_file(var_indexes_file, line + "\n");
  }
}

uint64_t compiler::output_literals() const {
  if (failed()) return 0;
  uint64_t n = 0;
  for (const auto& b : result) n += b.hard.size();
  return n;
}

bool compiler::check_element_ranges() {
  // Element indexes are affine in independent Foralls indexes: their least and largest
  // values over all combinations decide, before any clause is written.
  if (instances == 0) return true;
  std::vector<int64_t> lo(foralls.size()), hi(foralls.size());
  for (size_t s = 0; s < foralls.size(); ++s) {
    lo[s] = hi[s] = foralls[s].at(0);
    if (foralls[s].type == range_type::interval) {
      hi[s] = foralls[s].end() - 1;
    } else {
      for (int64_t v : foralls[s].values) lo[s] = std::min(lo[s], v), hi[s] = std::max(hi[s], v);
    }
  }
  for (const var_ref& v : data.tmpl.vars) {
    if (v.kind != var_ref::kind_t::business) continue;
    const var_specification& spec = var_dict->specifications[v.array];
    for (size_t k = 0; k < v.index.size(); ++k) {
      const affine& a = v.index[k];
      int64_t least = a.c, most = a.c;
      for (auto [slot, c] : a.terms) {
        least += c > 0 ? c * lo[slot] : c * hi[slot];
        most += c > 0 ? c * hi[slot] : c * lo[slot];
      }
      const bool low = least < 0;
      if (!low && most < static_cast<int64_t>(spec.dims[k])) continue;
      // A combination that reaches the bad value, for the message.
      std::vector<int64_t> values(foralls.size());
      for (size_t s = 0; s < foralls.size(); ++s) values[s] = foralls[s].at(0);
      for (auto [slot, c] : a.terms) values[slot] = (c > 0) == low ? lo[slot] : hi[slot];
      std::string text = spec.name + "[";
      for (size_t j = 0; j < v.index.size(); ++j) {
        int64_t x = v.index[j].c;
        for (auto [slot, c] : v.index[j].terms) x += c * values[slot];
        text += (j ? "," : "") + std::to_string(x);
      }
      add_error("element out of range: " + text + "] at " + combination_text(foralls, values));
      return false;
    }
  }
  return true;
}

}  // namespace zr::enc
