/*
 * Turns a parsed arithmetic expression into a list of weighted literals and hands such lists to
 * PBLib to become clauses. compile_pb_ranged is the entry: it loads the known indexes and walks
 * the tree through terms_of and compile_pb_expr, which call each other, while
 * recursive_ranges_vars unrolls generator loops by binding their names in m_cur_index_arr. Index
 * arithmetic goes through eval_index, which keeps an unbound Foralls index symbolic as a slot with
 * a coefficient. Problems travel as exceptions up to the entry, which turns them into a false
 * result and an error text. In a term list, literal -1 marks a constant.
 */
#include "encoder/pb_compiler.hpp"

#include <limits>

#include "core/log.hpp"

#include "pb/clausedatabase.hpp"
#include "pb/pb2cnf.hpp"
#include "pb/pbconfig.hpp"

namespace zr::enc {

namespace {

constexpr int64_t c_int_max = std::numeric_limits<int32_t>::max();
constexpr int64_t c_int_min = std::numeric_limits<int32_t>::min();

// Index values have to fit 32 bits. As the operands were checked before, their sum or product
// cannot overflow 64 bits ahead of this test.
int64_t checked(int64_t v) {
  if (v > c_int_max || v < c_int_min) failure("an arithmetic value does not fit 32 bits: " + std::to_string(v));
  return v;
}

int64_t mul64(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) failure("a weight does not fit 64 bits");
  return r;
}

// An empty list counts as constant, and constant_sum gives 0 for it, so a sum over an empty range
// acts as the number 0.
bool is_constant(const std::vector<PBL::WeightedLit>& t) {
  for (const auto& w : t)
    if (w.lit != -1) return false;
  return true;
}

int64_t constant_sum(const std::vector<PBL::WeightedLit>& t) {
  int64_t s = 0;
  for (const auto& w : t)
    if (__builtin_add_overflow(s, w.weight, &s)) failure("a weight does not fit 64 bits");
  return s;
}

}  // namespace

// Evaluates to a constant c plus a coefficient for each loop slot, a slot being the position in
// loops. Each slot occurs at most once in the terms. Where the result would not have this linear
// form, needs_binding is thrown to say that concrete index values are required.
affine eval_index(const math_expr& m, const index_values& values, const std::vector<range_data>* loops) {
  using op = math_expr::op;
  affine r;
  switch (m.operation) {
    case op::number: r.c = checked(m.value); return r;
    case op::name: {
      // A bound value wins over a Foralls loop of the same name, so the symbolic form is used only
      // for names without a value.
      auto it = values.find(m.var);
      if (it != values.end()) {
        r.c = it->second;
        return r;
      }
      // A Foralls index given twice is the later one, whose loop runs inside the other's.
      if (loops != nullptr)
        for (size_t s = loops->size(); s-- > 0;)
          if ((*loops)[s].name == m.var) {
            r.terms.emplace_back(static_cast<uint32_t>(s), 1);
            return r;
          }
      ZR_LOGF(error, encd, "compile_pb_expr", "m_cur_index_arr.find  get_name(%s) is wrong", m.var.c_str());
      failure("unknown index name '" + m.var + "'");
    }
    case op::negate: {
      r = eval_index(*m.a, values, loops);
      r.c = checked(-r.c);
      for (auto& [s, c] : r.terms) c = checked(-c);
      return r;
    }
    case op::plus:
    case op::minus: {
      affine a = eval_index(*m.a, values, loops), b = eval_index(*m.b, values, loops);
      const int64_t sign = m.operation == op::plus ? 1 : -1;
      r.c = checked(a.c + sign * b.c);
      // The map merges equal slots, and coefficients that cancel are dropped: i + i gives
      // coefficient 2, while i - i leaves no terms and so passes as a constant.
      std::map<uint32_t, int64_t> sum(a.terms.begin(), a.terms.end());
      for (auto [s, c] : b.terms) sum[s] = checked(sum[s] + sign * c);
      for (auto [s, c] : sum)
        if (c != 0) r.terms.emplace_back(s, c);
      return r;
    }
    case op::multiply: {
      affine a = eval_index(*m.a, values, loops), b = eval_index(*m.b, values, loops);
      // Two symbolic factors have no linear form. With one, the constant side scales the other:
      // (2*i + 1) * 3 becomes 6*i + 3. A factor of 0 drops the terms, so 0 * i is a plain
      // constant.
      if (!a.terms.empty() && !b.terms.empty()) throw needs_binding{};
      const affine& var = a.terms.empty() ? b : a;
      const int64_t k = a.terms.empty() ? a.c : b.c;
      r.c = checked(var.c * k);
      if (k != 0)
        for (auto [s, c] : var.terms) r.terms.emplace_back(s, checked(c * k));
      return r;
    }
    case op::div: {
      affine a = eval_index(*m.a, values, loops), b = eval_index(*m.b, values, loops);
      if (!a.terms.empty() || !b.terms.empty()) throw needs_binding{};
      if (b.c == 0) failure("division by zero in " + m.to_text());
      // Division truncates toward zero, so -7 / 2 is -3. The check still matters here: the
      // smallest 32-bit value divided by -1 gives 2147483648, which is refused.
      r.c = checked(a.c / b.c);
      return r;
    }
  }
  // The analysis makes no other operation; an index with one is refused.
  ZR_LOGF(error, encd, "compile_pb_expr", "Unknown operation (%d) in arr element", static_cast<int>(m.operation));
  failure("unsupported arithmetic in " + m.to_text());
}

int64_t eval_constant(const math_expr& m, const index_values& values, const std::vector<range_data>* loops) {
  affine a = eval_index(m, values, loops);
  if (!a.terms.empty()) throw needs_binding{};
  return a.c;
}

pb_compiler::pb_compiler(AuxVarManager& manager, int first_variable, bool fresh_variables)
    : first_var(first_variable), vars(manager), fresh(fresh_variables) {}

// Passing the compiler's own map is a no-op, since the reverse map already belongs to it. For a
// name listed under several numbers, emplace keeps the first, which is the lowest because the map
// is ordered.
void pb_compiler::set_remain_vars(const std::map<int32_t, std::string>& v) {
  if (&v == &result.remain_vars) return;
  result.remain_vars = v;
  number_by_name.clear();
  for (const auto& [number, name] : v) number_by_name.emplace(name, number);
}

void pb_compiler::set_known_indexes(const std::unordered_map<std::string, int32_t>& known) {
  if (&known != &known_indexes) known_indexes = known;
}

// The text built here is the key by which number_of finds a variable, so indexes that evaluate
// alike, such as 1+1 and 2, lead to the same element.
std::string pb_compiler::element_name(const elem_array_expr& e, const index_values& values,
                                      const std::vector<range_data>* loops) {
  static const std::vector<range_data> none;
  std::string list;
  bool negative = false;
  for (size_t k = 0; k < e.indexes.size(); ++k) {
    if (k) list += ",";
    const affine a = eval_index(*e.indexes[k], values, loops);
    // Only a constant index can be tested here; the sign of a symbolic one depends on the loop
    // value.
    negative = negative || (a.terms.empty() && a.c < 0);
    list += affine_text(a, loops ? *loops : none);
  }
  // A negative index never aliases another element.
  if (negative) failure("element out of range: " + e.array + "[" + list + "]");
  return e.array + "(" + list + ")";
}

// Returns the number already given to this name, or draws a new one and records it in both
// directions. In fresh mode the lookup is skipped, so each occurrence gets its own number and one
// name may stand under several.
int32_t pb_compiler::number_of(const std::string& name) {
  if (!fresh) {
    auto it = number_by_name.find(name);
    if (it != number_by_name.end()) return it->second;
  }
  const int32_t n = vars.getVariable();
  result.remain_vars[n] = name;
  if (!fresh) number_by_name.emplace(name, n);
  return n;
}

// Binds range k to each of its values and recurses; past the last range, the body's terms are
// appended to out. Bounds are evaluated inside the outer loops, so they may use outer indexes:
// with i from 0 to 2 and j from i to 2, ends excluded, the body is compiled for (0,0), (0,1) and
// (1,1). An empty interval adds nothing, and a value listed twice adds its terms twice.
void pb_compiler::recursive_ranges_vars(const std::vector<range_ptr>& ranges, size_t k, const base_expression* body,
                         std::vector<PBL::WeightedLit>& out) {
  if (k == ranges.size()) {
    for (const auto& ch : body->children) terms_of(ch.get(), out);
    return;
  }
  const range& r = *ranges[k];
  // Values of a generator range; one that depends on a symbolic Foralls index needs values.
  const index_values& scope = m_cur_index_arr;
  std::vector<int64_t> list;
  int64_t begin = 0, end = 0;
  if (r.type == range_type::interval) {
    if (r.values.size() != 2) failure("malformed range " + r.to_text());
    begin = eval_constant(*r.values[0], scope, loops);
    end = eval_constant(*r.values[1], scope, loops);
    if (begin < 0 || end < 0) failure("negative range value in " + r.to_text());
  } else {
    for (const auto& v : r.values) {
      list.push_back(eval_constant(*v, scope, loops));
      if (list.back() < 0) failure("negative range value in " + r.to_text());
    }
  }
  auto saved = m_cur_index_arr.find(r.name);
  const bool had = saved != m_cur_index_arr.end();
  // The old value is copied before the loops start, because step overwrites the same map entry. If
  // a step throws, the restore below is skipped; compile_pb_ranged reloads the map at its next
  // call.
  const int32_t old = had ? saved->second : 0;
  auto step = [&](int64_t v) {
    m_cur_index_arr[r.name] = static_cast<int32_t>(v);
    recursive_ranges_vars(ranges, k + 1, body, out);
  };
  if (r.type == range_type::interval)
    for (int64_t v = begin; v < end; ++v) step(v);
  else
    for (int64_t v : list) step(v);
  // An enclosing loop of the same name gets its value back.
  if (had) m_cur_index_arr[r.name] = old;
  else m_cur_index_arr.erase(r.name);
}

void pb_compiler::compile_ranged_pb(const operation_expr* op, std::vector<PBL::WeightedLit>& out) {
  recursive_ranges_vars(op->ranges, 0, op, out);
}

// Appends the terms of e to out. The local list is needed because compile_pb_expr clears its
// output, which would lose what earlier operands contributed.
void pb_compiler::terms_of(const base_expression* e, std::vector<PBL::WeightedLit>& out) {
  std::vector<PBL::WeightedLit> part;
  if (!compile_pb_expr(part, e)) throw compile_failure{error};
  out.insert(out.end(), part.begin(), part.end());
}

bool pb_compiler::compile_pb_expr(std::vector<PBL::WeightedLit>& out, const base_expression* e) {
  out.clear();
  if (e == nullptr) {
    error = "an empty operand in a sum";
    return false;
  }
  const index_values& scope = m_cur_index_arr;
  switch (e->get_kind()) {
    case bformula_type::element_array:
      out.emplace_back(number_of(element_name(*static_cast<const elem_array_expr*>(e), scope, loops)), 1);
      return true;
    case bformula_type::var_stmt:
      out.emplace_back(-1, eval_constant(static_cast<const var_stmt*>(e)->as_math(), scope, loops));
      return true;
    case bformula_type::extract:
      for (const auto& ch : e->children) terms_of(ch.get(), out);
      return true;
    case bformula_type::function: {
      const auto* op = static_cast<const operation_expr*>(e);
      if (op->operation != expr_op_type::sum && op->operation != expr_op_type::ranged)
        failure("unsupported function in a sum: " + e->to_text());
      if (op->operation == expr_op_type::ranged) compile_ranged_pb(op, out);
      else recursive_ranges_vars(op->ranges, 0, op, out);
      return true;
    }
    case bformula_type::logic: {
      const auto* l = static_cast<const logic_expr*>(e);
      const auto& ch = l->children;
      if (ch.size() == 1 && (l->operation == logic_op::minus || l->operation == logic_op::plus)) {
        terms_of(ch[0].get(), out);
        // Going through mul64 catches the smallest 64-bit weight, which has no positive
        // counterpart.
        if (l->operation == logic_op::minus)
          for (auto& t : out) t.weight = mul64(t.weight, -1);
        return true;
      }
      if (ch.size() != 2) break;
      std::vector<PBL::WeightedLit> a, b;
      terms_of(ch[0].get(), a);
      terms_of(ch[1].get(), b);
      switch (l->operation) {
        case logic_op::plus:
        case logic_op::minus:
          out = std::move(a);
          for (auto& t : b) out.emplace_back(t.lit, l->operation == logic_op::minus ? mul64(t.weight, -1) : t.weight);
          return true;
        case logic_op::multi:
          // At least one side has to be constant, and each pair of terms is multiplied out. Terms
          // are not merged: (2 + 3) * x yields 2x and 3x as separate entries.
          if (!is_constant(a) && !is_constant(b)) failure("non-linear product: " + e->to_text());
          for (const auto& x : a)
            for (const auto& y : b) out.emplace_back(x.lit != -1 ? x.lit : y.lit, mul64(x.weight, y.weight));
          return true;
        case logic_op::div: {
          if (!is_constant(a) || !is_constant(b)) failure("division of a variable: " + e->to_text());
          const int64_t d = constant_sum(b);
          if (d == 0) failure("division by zero in " + e->to_text());
          // Both sides are summed before dividing, as dividing term by term would round
          // differently: (3 + 3) / 2 is 3, not 1 + 1.
          out.emplace_back(-1, constant_sum(a) / d);
          return true;
        }
        case logic_op::power: {
          if (!is_constant(b)) failure("non-linear power: " + e->to_text());
          const int64_t k = constant_sum(b);
          if (k < 0) failure("negative exponent in " + e->to_text());
          int64_t base;
          int32_t lit = -1;
          if (is_constant(a)) {
            base = constant_sum(a);
          } else {
            // For a 0/1 variable (w x)^k = w^k x.
            std::map<int32_t, int64_t> merged;
            int64_t c = 0;
            // Weights of the same literal are added up and constants go to c, so the test below
            // sees the simplified sum. For x - x + 2y only 2y remains, and its cube is 8y. A
            // remaining constant, a second variable or exponent 0 is refused.
            for (const auto& t : a) (t.lit == -1 ? c : merged[t.lit]) += t.weight;
            std::erase_if(merged, [](const auto& p) { return p.second == 0; });
            if (merged.size() != 1 || c != 0 || k == 0) failure("non-linear power: " + e->to_text());
            lit = merged.begin()->first;
            base = merged.begin()->second;
          }
          // By squaring: an exponent of 2^31 with a base of -1 costs 31 steps, not 2^31.
          int64_t p = 1, sq = base;
          for (int64_t rest = k; rest > 0; rest >>= 1) {
            if (rest & 1) p = mul64(p, sq);
            // The last squaring is skipped because its result would go unused and could overflow.
            // For 2^32 the final round uses sq = 2^32; squaring that again would make mul64 refuse
            // a valid result.
            if (rest > 1) sq = mul64(sq, sq);
          }
          out.emplace_back(lit, p);
          return true;
        }
        default: break;
      }
      break;
    }
    default: break;
  }
  failure("not a linear expression: " + e->to_text());
}

// Returns false with an empty error for a null expression, and with a text for other failures.
// needs_values sets apart the case where the expression may still compile once the Foralls indexes
// have values. result.terms is assigned only on success, but names numbered before a failure stay
// in result.remain_vars.
bool pb_compiler::compile_pb_ranged(const expr_ptr& e) {
  error.clear();
  needs_values = false;
  if (!e) return false;
  // Known indexes (an enclosing Foralls or generator) hold one value each.
  m_cur_index_arr = known_indexes;
  try {
    const base_expression* node = e.get();
    if (node->get_kind() == bformula_type::extract && node->children.size() == 1) node = node->children[0].get();
    terms_of(node, collected);
  } catch (const compile_failure& f) {
    error = f.text;
    return false;
  } catch (const needs_binding&) {
    needs_values = true;
    error = "a value depends on a Foralls index";
    return false;
  } catch (const std::exception& x) {
    // The variable manager runs out of numbers.
    error = x.what();
    return false;
  }
  result.terms = collected;
  return true;
}

// Encodes the terms compared with bound by the adder method, drawing helper variables from the
// manager. Terms are passed on unchanged, and PBLib reads a negative literal as a negated
// variable, so constants marked with -1 must be moved into bound beforehand. The previous content
// of clauses is replaced, and only after the encoding has finished.
void pb_compiler::pb_from_expr(AuxVarManager& manager, const std::vector<PBL::WeightedLit>& terms, PBL::Comparator cmp,
                               int64_t bound, std::vector<std::vector<int32_t>>& clauses) {
  auto config = std::make_shared<PBConfigClass>();
  config->pb_encoder = PB2CNF_PB_Encoder::ADDER;
  std::vector<std::vector<int32_t>> out;
  VectorClauseDatabase db(config, out);
  PB2CNF pb2cnf(config);
  pb2cnf.encode2(PBL::PBConstraint(terms, cmp, bound), db, manager);
  clauses = std::move(out);
}

}  // namespace zr::enc
