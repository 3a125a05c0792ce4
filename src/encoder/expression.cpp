/*
 * Renders expression nodes as source-like text, maps enum values to their labels and builds the
 * small arithmetic nodes. Text is made by recursion: a node asks its operands for their text and
 * adds separators and brackets so that the grouping stays visible. Several labels come from tables
 * indexed by the enum's number, so the order of each table must follow its enum. None of the text
 * functions changes a node.
 */
#include "encoder/expression.hpp"

namespace zr::enc {

namespace {

// Entry k names value k of bformula_type, for example 5 is "inequality". A new kind needs an entry
// at its number and a higher limit in type_name.
const char* const c_bformula_type_name[] = {
    "none",         "test_empty_atom", "const_in_arg", "var_in_arg",    "next_child",
    "inequality",   "pb_inequality",   "bx_expression", "foralls_stmt", "var_stmt",
    "logic",        "function",        "range",        "element_array", "element_array_with_parent",
    "if_op",        "for_formula",     "for_args",     "next_expr",     "mathem_var",
    "mathem_number", "mathem_expr",    "constant",     "extract",       "parent_expr"};

// A null operand prints as None instead of being skipped, so positions stay visible: a, null, b
// gives "a, None, b".
std::string join(const std::vector<expr_ptr>& xs) {
  std::string s;
  for (size_t i = 0; i < xs.size(); ++i) {
    if (i) s += ", ";
    s += xs[i] ? xs[i]->to_text() : "None";
  }
  return s;
}

// A comparison standing as an operand keeps its brackets: 3 * ((a + b) >= 1) is not (3 * (a + b)) >= 1.
std::string operand_text(const expr_ptr& e) {
  if (!e) return "None";
  std::string t = e->to_text();
  return e->cast_inequality() != nullptr ? "(" + t + ")" : t;
}

// Binary operators bring their own spaces and the negation has none; logic_expr::to_text depends
// on this when it writes a prefix operator.
const char* op_text(logic_op o) {
  switch (o) {
    case logic_op::neg: return "~";
    case logic_op::and_: return " & ";
    case logic_op::or_: return " | ";
    case logic_op::minus: return " - ";
    case logic_op::plus: return " + ";
    case logic_op::multi: return " * ";
    case logic_op::div: return " / ";
    case logic_op::power: return " ** ";
    default: return " ? ";
  }
}

const char* const c_logic_names[] = {"none", "neg", "and", "or", "minus", "plus", "multi", "div", "power"};
const char* const c_op_names[] = {"", "ranged", "sum", "and", "or", "and_it", "op_no_set"};
const char* const c_ineq_text[] = {"?", "==", ">", "<", "<=", ">="};

}  // namespace

// The unsigned cast and the limit keep a number outside the table from being used as an index; it
// reads as "none".
const char* type_name(bformula_type t) {
  const auto i = static_cast<uint32_t>(t);
  return i < 25 ? c_bformula_type_name[i] : "none";
}

// The switch has no default, so a number outside the enum reaches the last return.
const char* get_bx_op_name(bxpr_op_type t) {
  switch (t) {
    case bxpr_op_type::none: return "none";
    case bxpr_op_type::impl_s: return "impl_s";
    case bxpr_op_type::or_s: return "or_s";
    case bxpr_op_type::xor_s: return "xor_s";
    case bxpr_op_type::and_s: return "and_s";
    case bxpr_op_type::eq_s: return "eq_s";
    case bxpr_op_type::ite_s: return "ite_s";
    case bxpr_op_type::one: return "ONE";
    case bxpr_op_type::zero: return "ZERO";
  }
  return "unknown";
}

// The constructor marks the node as a general expression, so the kind is set here to tell a plain
// number apart; name() does the same for names.
math_ptr math_expr::number(int64_t v) {
  auto m = std::make_shared<math_expr>();
  m->operation = op::number;
  m->value = v;
  m->set_formula_type(bformula_type::mathem_number);
  return m;
}

math_ptr math_expr::name(const std::string& n) {
  auto m = std::make_shared<math_expr>();
  m->operation = op::name;
  m->var = cut_name(n);
  m->set_formula_type(bformula_type::mathem_var);
  return m;
}

// The kind stays mathem_expr. Both operands must be non-null, because to_text dereferences them.
math_ptr math_expr::binary(op o, math_ptr a, math_ptr b) {
  auto m = std::make_shared<math_expr>();
  m->operation = o;
  m->a = std::move(a);
  m->b = std::move(b);
  return m;
}

math_ptr math_expr::negate(math_ptr a) {
  auto m = std::make_shared<math_expr>();
  m->operation = op::negate;
  m->a = std::move(a);
  return m;
}

std::string math_expr::to_text() const {
  switch (operation) {
    case op::number: return std::to_string(value);
    case op::name: return var;
    // No brackets are needed around the operand, as a binary one brings its own: negating a+b
    // gives "-(a+b)".
    case op::negate: return "-" + a->to_text();
    case op::plus: return "(" + a->to_text() + "+" + b->to_text() + ")";
    case op::minus: return "(" + a->to_text() + "-" + b->to_text() + ")";
    case op::multiply: return "(" + a->to_text() + "*" + b->to_text() + ")";
    case op::div: return "(" + a->to_text() + "/" + b->to_text() + ")";
  }
  return "?";
}

std::string math_expr::get_class_name() const {
  return operation == op::number ? "math_number" : operation == op::name ? "math_var" : "math_expr";
}

// Unlike join, this makes no test for null, so every index must be set.
std::string elem_array_expr::to_text() const {
  std::string s = array + "[";
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (i) s += ",";
    s += indexes[i]->to_text();
  }
  return s + "]";
}

std::string logic_expr::to_text() const {
  // A single operand gets the operator as a prefix, without outer brackets. The negation is used
  // whole, while the others lose their leading space: " - " becomes "- ", giving "- a". Two
  // operands give "(a - b)".
  if (children.size() == 1) return std::string(op_text(operation)).substr(operation == logic_op::neg ? 0 : 1) + operand_text(children[0]);
  std::string s = "(";
  for (size_t i = 0; i < children.size(); ++i) {
    if (i) s += op_text(operation);
    s += operand_text(children[i]);
  }
  return s + ")";
}

std::string get_type_operation_str(logic_op t) {
  const auto i = static_cast<unsigned>(t);
  return i < 9 ? std::string(c_logic_names[i]) : "unknow[" + std::to_string(i) + "]";
}

const char* str_operation(expr_op_type t) {
  const auto i = static_cast<unsigned>(t);
  return i < 7 ? c_op_names[i] : "";
}

std::string logic_expr::get_class_name() const { return get_type_operation_str(operation); }

// An interval prints as "i in range(0, 5)" and a list as "j in [1, 2, 3]". An interval without
// exactly two values falls through to the bracketed form.
std::string range::to_text() const {
  std::string s = name + " in ";
  if (type == range_type::interval && values.size() == 2) return s + "range(" + values[0]->to_text() + ", " + values[1]->to_text() + ")";
  s += "[";
  for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + values[i]->to_text();
  return s + "]";
}

// The match is exact, so "sum" in lower case gives op_no_set. The operation is overwritten each
// time and never becomes ranged here; a generator needs that value set directly, after any call of
// this method.
void operation_expr::set_func_name(const std::string& n) {
  func_name = n;
  operation = n == "Sum" ? expr_op_type::sum : n == "AndIt" ? expr_op_type::and_it : expr_op_type::op_no_set;
}

// The result covers the whole range list, including earlier entries, so it can be true even when
// this call added nothing.
bool operation_expr::convert_to_ranges(const std::vector<expr_ptr>& list) {
  // The stored pointer refers to the range but shares ownership with the original entry, so the
  // node stays alive as long as either is held. Null and other entries are passed over.
  for (const auto& e : list)
    if (e && e->get_kind() == bformula_type::range)
      if (const range* r = e->cast_range()) ranges.push_back(range_ptr(e, r));
  return !ranges.empty();
}

// Tests the operation, not the kind. A var_stmt gives null even when it has a name, since it does
// not override cast_math_expr; its arithmetic form comes from as_math.
const math_expr* base_expression::cast_math_var() const {
  const math_expr* m = cast_math_expr();
  return m != nullptr && m->operation == math_expr::op::name ? m : nullptr;
}

const math_expr* base_expression::cast_math_number() const {
  const math_expr* m = cast_math_expr();
  return m != nullptr && m->operation == math_expr::op::number ? m : nullptr;
}

std::string operation_expr::to_text() const {
  std::string s;
  // A generator writes its loops behind the operands, "[x for i in range(0, 3)]", where a call
  // lists them as arguments, "Sum(x, i in range(0, 3))".
  if (operation == expr_op_type::ranged) {
    s = "[" + join(children);
    for (const auto& r : ranges) s += " for " + r->to_text();
    return s + "]";
  }
  s = func_name + "(" + join(children);
  // Only the first range of a call without operands goes without a comma, which avoids "Sum(, i in
  // [1, 2])".
  for (const auto& r : ranges) s += (children.empty() && &r == &ranges.front() ? "" : ", ") + r->to_text();
  return s + ")";
}

std::string operation_expr::get_class_name() const { return str_operation(operation); }

std::string bx_expr::to_text() const { return std::string("bx.") + get_bx_op_name(operation) + "(" + join(children) + ")"; }
std::string bx_expr::get_class_name() const { return get_bx_op_name(operation); }

std::string extract_array::to_text() const { return "[" + join(children) + "]"; }

// A missing side prints as "?". The remainder by 6 keeps the relation's number inside the
// six-entry table.
std::string inequality::to_text() const {
  return (children.empty() ? std::string("?") : operand_text(children[0])) + " " +
         c_ineq_text[static_cast<int>(relation) % 6] + " " + (bound ? bound->to_text() : std::string("?"));
}

std::string objective_expr::to_text() const {
  return std::string(minimize ? "minimize(" : "maximize(") + join(children) + ")";
}

// The separator depends on whether text is already there, so a statement with ranges alone does
// not start with one: "i in range(0, 5); j in [1, 2]".
std::string foralls_stmt::to_text() const {
  std::string s = expression ? expression->to_text() : std::string();
  for (const auto& r : ranges) s += (s.empty() ? "" : "; ") + r->to_text();
  return s;
}

}  // namespace zr::enc
