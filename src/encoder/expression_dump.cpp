// The JSON dumps of the expression tree: the full dump with kind names and all operands, and
// the short dump keyed by operator names with loop ranges as one-line texts.
#include <cstdint>
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "encoder/compiler.hpp"
#include "encoder/expression.hpp"
#include "encoder/mission.hpp"

namespace zr::enc {

namespace {

// Indexed by the numeric value of an inequality's relation, so the order must follow that enum:
// relation 4 reads "leq". get_type_ineq() compares against the literal 6, so another name here
// needs that bound raised as well. The texts also end up in dump keys through get_class_name().
const char* const c_ineq_names[] = {"none", "equal", "great", "less", "leq", "geq"};


// Null elements are skipped without a placeholder, so positions in the dump can differ from
// positions in the list: {x, null, y} gives two entries, with y second.
template <class List>
void full_array(const List& xs, bst_ptree& out) {
  for (const auto& x : xs) {
    if (!x) continue;
    bst_ptree n;
    x->fill_tree(n);
    out.push_back(n);
  }
}

template <class List>
void short_array(const List& xs, bst_ptree& out) {
  for (const auto& x : xs) {
    if (!x) continue;
    bst_ptree n;
    x->fill_short_tree(n);
    out.push_back(n);
  }
}

// The base dump of a node: its children's full dumps.
void base_dump(const base_expression& e, bst_ptree& tree) {
  if (const expr_ptr call = e.get_another_call()) {
    bst_ptree c;
    call->fill_tree(c);
    tree.add_child("another_call", c);
  }
  // A node without children gets no "expressions" key at all, so a reader of the dump has to take
  // the missing key as an empty list.
  if (e.children.empty()) return;
  bst_ptree list;
  full_array(e.children, list);
  tree.add_child("expressions", list);
}

// Nests the common part under "base" and puts "type" beside it, so the keys a derived node adds
// afterwards cannot collide with those of base_dump(). "base" is present even when it is empty.
void with_base(const base_expression& e, bst_ptree& tree) {
  bst_ptree base;
  base_dump(e, base);
  tree.add_child("base", base);
  tree.set_string("type", e.type_to_string());
}

// "ranges_str": one one-line text per range that gives usable data; null when none does.
template <class List>
void ranges_str(const List& ranges, bst_ptree& tree) {
  // Keyed by the range's name, with the name repeated in the text: i from 1 to 5 gives {"i":
  // "i=range(1, 5)"}. Entries that are not ranges, or whose get_data() fails, are left out.
  bst_ptree texts;
  for (const auto& entry : ranges) {
    const range* r = entry ? entry->cast_range() : nullptr;
    if (r == nullptr) continue;
    range_data d;
    if (!r->get_data(d)) continue;
    std::string text;
    d.to_string(text);
    texts.set_string(d.name, text);
  }
  tree.add_child("ranges_str", texts);
}

// An index written as a number or a loop variable's name stands as the statement it is read
// from: a name holds the value 0.
bool index_statement(const math_expr& m, var_stmt& out) {
  // The bounds are tested before the cast because set_int() gets an int. A number outside 32 bits
  // is therefore no statement: the full dump of an element then falls back to the expression's own
  // dump, and the short one leaves its slot empty.
  if (m.operation == math_expr::op::number && m.value >= INT32_MIN && m.value <= INT32_MAX) {
    out.set_int(static_cast<int>(m.value));
    return true;
  }
  if (m.operation != math_expr::op::name) return false;
  out.set_name(m.var);
  return true;
}

// The value of a statement: its integer, or one array per inner list of {"": n} objects.
void statement_value(const var_stmt& v, bst_ptree& tree) {
  const var_stmt::list_value* lists = v.get_list();
  if (lists == nullptr) {
    tree.set_int64("value", v.get_int());
    return;
  }
  // Each number is wrapped in an object with an empty key, so [[1, 2], [3]] comes out as [[{"":
  // 1}, {"": 2}], [{"": 3}]].
  bst_ptree outer;
  for (const auto& list : *lists) {
    bst_ptree inner;
    for (int n : list) {
      bst_ptree item;
      item.set_int64("", n);
      inner.push_back(item);
    }
    outer.push_back(inner);
  }
  tree.add_child("value", outer);
}

}  // namespace

// Writes the common keys straight into the tree, without the "base" level and the "type" key that
// the derived nodes get from with_base().
void base_expression::fill_tree(bst_ptree& tree) const { base_dump(*this, tree); }

void base_expression::fill_short_tree(bst_ptree& tree) const {
  if (children.empty()) return;
  bst_ptree list;
  short_array(children, list);
  tree.add_child("base_expression", list);
}

std::string base_expression::to_string() const {
  bst_ptree tree;
  fill_tree(tree);
  std::string text;
  tree.get_dump(text);
  return text;
}

// Leaves return early with a single value; an operator node writes its name and recurses into its
// operands, left before right. For i + 3 this gives "operation": "plus" and two args, the variable
// i and the constant 3.
void math_expr::fill_tree(bst_ptree& tree) const {
  switch (operation) {
    case op::number: {
      tree.set_int64("const_value", value);
      bst_ptree base;
      base.set_string("base_math_arg", type_to_string());
      tree.add_child("base_math_arg", base);
      return;
    }
    case op::name: tree.set_string("variable", var); return;
    default: break;
  }
  tree.set_string("operation", get_str_op_math_expr(operation_number()));
  bst_ptree args;
  // Missing operands are skipped, so a node with one operand has one arg. That count is what tells
  // a negation from a subtraction, since operation_number() maps both to "minus".
  for (const auto* x : {a.get(), b.get()}) {
    if (x == nullptr) continue;
    bst_ptree n;
    x->fill_tree(n);
    args.push_back(n);
  }
  tree.add_child("args", args);
}

// The operator is part of the key here: i * 2 becomes {"math_multiply": [{"math_var": "i"},
// {"math_number": 2}]}.
void math_expr::fill_short_tree(bst_ptree& tree) const {
  switch (operation) {
    case op::number: tree.set_int64("math_number", value); return;
    case op::name: tree.set_string("math_var", var); return;
    default: break;
  }
  bst_ptree args;
  for (const auto* x : {a.get(), b.get()}) {
    if (x == nullptr) continue;
    bst_ptree n;
    x->fill_short_tree(n);
    args.push_back(n);
  }
  tree.add_child(std::string("math_") + get_str_op_math_expr(operation_number()), args);
}

// The table order has to match the numbers operation_number() returns. A number past the end gives
// an empty text and not null, so the result can be appended to a std::string as fill_short_tree()
// does.
const char* math_expr::get_str_op_math_expr(uint8_t operation_number) {
  static const char* const names[] = {"none", "plus", "minus", "multiply", "div"};
  return operation_number < 5 ? names[operation_number] : "";
}

uint8_t math_expr::operation_number() const {
  switch (operation) {
    case op::plus: return 1;
    case op::minus:
    case op::negate: return 2;
    case op::multiply: return 3;
    case op::div: return 4;
    default: return 0;
  }
}

void var_stmt::fill_tree(bst_ptree& tree) const {
  tree.set_string("name", name);
  statement_value(*this, tree);
}

// Leaves out the name that the full dump carries, so only the value remains.
void var_stmt::fill_short_tree(bst_ptree& tree) const { statement_value(*this, tree); }

void range::fill_tree(bst_ptree& tree) const {
  tree.set_string("type", "for");
  tree.set_string("name", name);
  if (type == range_type::interval) {
    // An interval is a begin and an end by position. With any other number of values the dump
    // keeps just "type" and "name".
    if (values.size() != 2) return;
    bst_ptree b, e;
    if (values[0] && values[1]) {
      values[0]->fill_tree(b);
      values[1]->fill_tree(e);
      tree.add_child("begin", b);
      tree.add_child("end", e);
    } else if (values[0]) {
      values[0]->fill_tree(b);
      tree.add_child("array_values", b);
    } else if (values[1]) {
      values[1]->fill_tree(e);
      tree.add_child("end", e);
    }
  } else if (type == range_type::values) {
    bst_ptree list;
    full_array(values, list);
    tree.add_child("arr_range_el", list);
  }
}

// A range is an element of its target's array.
void range::fill_short_tree(bst_ptree& tree) const {
  bst_ptree n;
  fill_tree(n);
  tree.push_back(n);
}

// Lenient reading for display: bounds that yield no number are dropped and the rest is kept. The
// output is reset first and filled even when the result is false, so the return value has to be
// tested before it is used.
bool range::get_data(range_data& out) const {
  out = range_data{};
  out.name = cut_name(name);
  out.type = type;
  for (const auto& v : values) {
    if (!v) continue;
    if (v->operation == math_expr::op::number) out.values.push_back(v->value);
    else if (v->operation != math_expr::op::name && v->a && v->a->operation == math_expr::op::number)
      out.values.push_back(v->a->value);
  }
  return out.type != range_type::none && !out.name.empty() && !out.values.empty();
}

// Strict counterpart of get_data(): one bound that is missing or not a literal number rejects the
// whole range. For i from 2 to n, get_data() succeeds with the single value 2, while this returns
// false.
bool range::get_constant_data(range_data& out) const {
  out = range_data{};
  out.name = cut_name(name);
  out.type = type;
  for (const auto& v : values) {
    if (!v || v->operation != math_expr::op::number) return false;
    out.values.push_back(v->value);
  }
  if (type == range_type::interval) return values.size() == 2 && !out.name.empty();
  return type == range_type::values && !out.name.empty() && !out.values.empty();
}

// Appends to the text and does not clear it. An interval 1 to 5 gives "i=range(1, 5)" and the
// values 1, 3, 7 give "i=range[1, 3, 7]". An interval left with one number prints only "i=range".
void range_data::to_string(std::string& text) const {
  text += name;
  text += "=range";
  if (name.empty()) return;
  if (type == range_type::interval && values.size() == 2) {
    text += "(" + std::to_string(values[0]) + ", " + std::to_string(values[1]) + ")";
  } else if (type == range_type::values && !values.empty()) {
    text += "[";
    for (size_t k = 0; k < values.size(); ++k) text += (k ? ", " : "") + std::to_string(values[k]);
    text += "]";
  }
}

void extract_array::fill_tree(bst_ptree& tree) const { with_base(*this, tree); }

void extract_array::fill_short_tree(bst_ptree& tree) const {
  if (children.empty()) return;
  bst_ptree list;
  short_array(children, list);
  tree.add_child("extract", list);
}

void elem_array_expr::fill_tree(bst_ptree& tree) const {
  bst_ptree list;
  for (const auto& m : indexes) {
    if (!m) continue;
    bst_ptree n;
    var_stmt v;
    if (index_statement(*m, v)) v.fill_tree(n);
    else m->fill_tree(n);
    list.push_back(n);
  }
  tree.add_child("indexes", list);
  tree.set_string("type", type_to_string());
  tree.set_string("name_arr", array);
}

void elem_array_expr::fill_short_tree(bst_ptree& tree) const {
  if (indexes.empty()) {
    ZR_LOGF(warning, encd, "fill_short_tree", "%s", "Expressions is empty (fill_short_tree).");
    return;
  }
  // Indexes that are statements show their integer text; any other index shows nothing.
  std::string text = array + "[";
  // The comma is written before the index is examined, so each index keeps its slot: x indexed by
  // i + 1 and 3 shows as "x[,3]".
  for (size_t k = 0; k < indexes.size(); ++k) {
    if (k) text += ",";
    var_stmt v;
    if (indexes[k] && index_statement(*indexes[k], v)) text += v.get_int_as_str();
  }
  tree.set_string("elem_array", text + "]");
}

void operation_expr::fill_tree(bst_ptree& tree) const {
  with_base(*this, tree);
  tree.set_string("operation_name", func_name);
  if (ranges.empty()) return;
  bst_ptree list;
  full_array(ranges, list);
  tree.add_child("ranges", list);
}

void operation_expr::fill_short_tree(bst_ptree& tree) const {
  bst_ptree list;
  short_array(children, list);
  // Only the ranged operation shows its loops, and only when it has operands. The operator key
  // below is written in either case, with an empty list for a node without children.
  if (operation == expr_op_type::ranged && !children.empty() && !ranges.empty()) ranges_str(ranges, tree);
  tree.add_child(str_operation(operation), list);
}

void logic_expr::fill_tree(bst_ptree& tree) const {
  with_base(*this, tree);
  tree.set_string("operand", get_type_operation_str(operation));
}

void logic_expr::fill_short_tree(bst_ptree& tree) const {
  if (children.empty()) return;
  bst_ptree list;
  short_array(children, list);
  tree.add_child(get_type_operation_str(operation), list);
}

void bx_expr::fill_tree(bst_ptree& tree) const {
  with_base(*this, tree);
  tree.set_string("bx_fun_name", get_bx_op_name(operation));
}

void bx_expr::fill_short_tree(bst_ptree& tree) const {
  bst_ptree list;
  short_array(children, list);
  // The loop texts come before the test for children, so a node with ranges but no operands still
  // shows "ranges_str" and nothing else.
  if (!ranges.empty()) ranges_str(ranges, tree);
  if (children.empty()) return;
  tree.add_child(get_bx_op_name(operation), list);
}

std::string inequality::get_type_ineq() const {
  const auto i = static_cast<unsigned>(relation);
  // The unsigned cast turns a negative relation into a large number, so one comparison catches
  // both ends; relation 7 gives "unknown[7]". The formatted text is copied into a std::string
  // before the temporary buffer goes away.
  return i < 6 ? std::string(c_ineq_names[i]) : std::string(ssb("unknown[%d]", static_cast<int>(i)).c_str());
}

// Used as the key of the short dump, so its exact spelling is part of the output: the relation
// "equal" gives "enquality_equal".
std::string inequality::get_class_name() const { return std::string("enquality_") + get_type_ineq(); }

void inequality::fill_tree(bst_ptree& tree) const {
  with_base(*this, tree);
  tree.set_string("type_ineq", get_type_ineq());
  bst_ptree v;
  // "value" is added even without a bound and is then empty. The short dump does not show the
  // bound, just the relation and the operands.
  if (bound) bound->fill_tree(v);
  tree.add_child("value", v);
}

void inequality::fill_short_tree(bst_ptree& tree) const {
  if (children.empty()) return;
  bst_ptree list;
  short_array(children, list);
  tree.add_child(get_class_name(), list);
}

void objective_expr::fill_tree(bst_ptree& tree) const {
  with_base(*this, tree);
  tree.set_string("objective", minimize ? "minimize" : "maximize");
}

void objective_expr::fill_short_tree(bst_ptree& tree) const {
  bst_ptree list;
  short_array(children, list);
  tree.add_child(minimize ? "minimize" : "maximize", list);
}

void foralls_stmt::fill_tree(bst_ptree& tree) const {
  if (expression) {
    bst_ptree e;
    expression->fill_tree(e);
    tree.add_child("expression", e);
  }
  if (ranges.empty()) return;
  bst_ptree list;
  full_array(ranges, list);
  tree.add_child("foralls", list);
}

void foralls_stmt::fill_short_tree(bst_ptree& tree) const {
  if (expression) {
    bst_ptree e;
    expression->fill_short_tree(e);
    tree.add_child("expression", e);
  }
  if (!ranges.empty()) ranges_str(ranges, tree);
}

// The int argument has no effect on the text. "global_const" appears only when there are
// constants, while "formulas" is always written.
std::string mission::to_string(int) const {
  bst_ptree tree;
  if (!global_consts.empty()) {
    bst_ptree consts;
    for (const auto& [name, statement] : global_consts) {
      bst_ptree n;
      if (statement) statement->fill_tree(n);
      consts.push_back(n);
    }
    tree.add_child("global_const", consts);
  }
  bst_ptree formulas;
  // The list has two entries whatever is present, first the formula and then the foralls, because
  // a reader can tell them apart only by position.
  for (const auto* s : {formula.get(), foralls.get()}) {
    bst_ptree n;  // null for a missing statement
    if (s != nullptr) s->fill_tree(n);
    formulas.push_back(n);
  }
  tree.add_child("formulas", formulas);
  std::string text;
  tree.get_dump(text);
  return text;
}

}  // namespace zr::enc
