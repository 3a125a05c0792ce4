#pragma once
// The encoder's expression tree: what the analyzers build from a parse tree and the
// compiler reads. Nodes are immutable once the analysis has built them.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/zr_vector.hpp"
#include "framework/json_box.hpp"

namespace zr::enc {

// The JSON node every tree dump and metric record writes into.
class bst_ptree : public json_box {
 public:
  using json_box::json_box;
};

// Names are kept to their first 194 characters.
constexpr size_t c_name_capacity = 194;
inline std::string cut_name(const std::string& s) { return s.size() > c_name_capacity ? s.substr(0, c_name_capacity) : s; }
// Error messages quote expressions; one of a long flat sum is cut.
constexpr size_t c_message_capacity = 1000;
inline std::string short_message(const std::string& s) {
  return s.size() > c_message_capacity ? s.substr(0, c_message_capacity) + "..." : s;
}

enum class bformula_type : uint32_t {
  none = 0,
  test_empty_atom = 1,
  const_in_arg = 2,
  var_in_arg = 3,
  next_child = 4,
  inequality = 5,
  pb_inequality = 6,
  bx_expression = 7,
  foralls_stmt = 8,
  var_stmt = 9,
  logic = 10,
  function = 11,
  range = 12,
  element_array = 13,
  element_array_with_parent = 14,
  if_op = 15,
  for_formula = 16,
  for_args = 17,
  next_expr = 18,
  mathem_var = 19,
  mathem_number = 20,
  mathem_expr = 21,
  constant = 22,
  extract = 23,
  parent_expr = 24,
  bformula_type_count = 25,
};
const char* type_name(bformula_type t);

enum class ineq_op_type : uint8_t { none = 0, equal = 1, great = 2, less = 3, leq = 4, geq = 5 };
enum class logic_op_type : uint8_t { none = 0, neg = 1, and_ = 2, or_ = 3, minus = 4, plus = 5, multi = 6, div = 7, power = 8 };
using ineq_kind = ineq_op_type;
using logic_op = logic_op_type;
enum class expr_op_type : uint8_t { none = 0, ranged = 1, sum = 2, and_ = 3, or_ = 4, and_it = 5, op_no_set = 6 };
enum class bxpr_op_type : uint8_t { none = 0, impl_s = 1, or_s = 2, xor_s = 3, and_s = 4, eq_s = 5, ite_s = 6, one = 7, zero = 8 };
enum class range_type : uint8_t { none = 0, interval = 1, values = 2 };

// One index with its values in loop order: an interval (values begin and end, the index runs
// from begin to end - 1) or a list of values.
struct range_data {
  range_type type = range_type::none;
  std::string name;
  std::vector<int64_t> values;
  bool is_interval() const { return type == range_type::interval && values.size() == 2; }
  int64_t begin() const { return values[0]; }
  int64_t end() const { return values[1]; }
  // The number of index values: 0 for an interval whose end is not above its begin.
  uint64_t size() const {
    if (type == range_type::interval) return is_interval() && end() > begin() ? static_cast<uint64_t>(end() - begin()) : 0;
    return type == range_type::values ? values.size() : 0;
  }
  int64_t at(uint64_t k) const { return type == range_type::interval ? begin() + static_cast<int64_t>(k) : values[k]; }
  // Appends the one-line text: i=range(0, 5) or j=range[1, 2, 3].
  void to_string(std::string& text) const;
};

class base_expression;
class math_expr;
class range;
class elem_array_expr;
class logic_expr;
class operation_expr;
class bx_expr;
class inequality;
class foralls_stmt;
class var_stmt;
using expr_ptr = std::shared_ptr<const base_expression>;
using math_ptr = std::shared_ptr<const math_expr>;
using range_ptr = std::shared_ptr<const range>;

class base_expression {
 public:
  explicit base_expression(bformula_type k) : kind(k) {}
  virtual ~base_expression() = default;
  // Source-like text, for messages.
  virtual std::string to_text() const = 0;
  // The class label logs and dumps show.
  virtual std::string get_class_name() const { return "base_expression"; }
  // The full dump (kind names, all operands) and the short dump (keyed by operator names).
  virtual void fill_tree(bst_ptree& tree) const;
  virtual void fill_short_tree(bst_ptree& tree) const;
  // The full dump as JSON text.
  std::string to_string() const;
  const char* type_to_string() const { return type_name(kind); }
  bformula_type get_kind() const { return kind; }
  void set_formula_type(bformula_type k) { kind = k; }
  void add_expression(expr_ptr e) { children.push_back(std::move(e)); }
  void set_expressions(const std::vector<expr_ptr>& list) { children = list; }
  void set_expressions(std::vector<expr_ptr>&& list) { children = std::move(list); }
  // Index below the child count.
  expr_ptr get_expression(size_t i) const { return children[i]; }
  // The call chained behind this node with a dot, f(a).g: at most one, a later one replaces it.
  void set_another_call(expr_ptr call) { another_call = std::move(call); }
  expr_ptr get_another_call() const { return another_call; }
  // Typed views: the node as that class, or null for a node of any other class.
  virtual const range* cast_range() const { return nullptr; }
  virtual const elem_array_expr* cast_elem_array_expr() const { return nullptr; }
  virtual const logic_expr* cast_logic_expr() const { return nullptr; }
  virtual const operation_expr* cast_operation_expr() const { return nullptr; }
  virtual const bx_expr* cast_bx_expr() const { return nullptr; }
  virtual const inequality* cast_inequality() const { return nullptr; }
  virtual const var_stmt* cast_var_stmt() const { return nullptr; }
  virtual const foralls_stmt* cast_foralls_stmt() const { return nullptr; }
  // The name and integer nodes of the arithmetic are math_expr nodes here.
  const math_expr* cast_math_var() const;
  const math_expr* cast_math_number() const;
  virtual const math_expr* cast_math_expr() const { return nullptr; }

  std::vector<expr_ptr> children;

 private:
  bformula_type kind;
  expr_ptr another_call;
};

// Integer arithmetic over literals and index names: range bounds, bounds of inequalities,
// coefficients and element indexes.
class math_expr : public base_expression {
 public:
  const math_expr* cast_math_expr() const override { return this; }
  enum class op : uint8_t { number = 0, name = 1, plus = 2, minus = 3, multiply = 4, div = 5, negate = 6 };
  static math_ptr number(int64_t v);
  static math_ptr name(const std::string& n);
  static math_ptr binary(op o, math_ptr a, math_ptr b);
  static math_ptr negate(math_ptr a);

  math_expr() : base_expression(bformula_type::mathem_expr) {}
  // "math_number", "math_var" or "math_expr".
  std::string get_class_name() const override;
  // Operation names by number: none 0, plus 1, minus 2, multiply 3, div 4; empty otherwise.
  static const char* get_str_op_math_expr(uint8_t operation_number);
  // The number of this node's operation in that list (a negation is a minus).
  uint8_t operation_number() const;
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;

  op operation = op::number;
  int64_t value = 0;
  std::string var;
  math_ptr a, b;
};

// A reference to one element of a declared array, x[i, j] or x(i, j).
class elem_array_expr : public base_expression {
 public:
  const elem_array_expr* cast_elem_array_expr() const override { return this; }
  elem_array_expr() : base_expression(bformula_type::element_array) {}
  std::string to_text() const override;
  std::string get_class_name() const override { return "elem_array_expr"; }
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  std::string array;
  std::vector<math_ptr> indexes;
};

// An operator application: ~a, a + b, -a, k * a, a ** k ...
class logic_expr : public base_expression {
 public:
  const logic_expr* cast_logic_expr() const override { return this; }
  logic_expr() : base_expression(bformula_type::logic) {}
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  std::string get_class_name() const override;
  logic_op operation = logic_op::none;
};

// The base of the statements: a node with a name (a variable or constant name), cut to 194.
class stmt : public base_expression {
 public:
  explicit stmt(bformula_type k) : base_expression(k) {}
  std::string to_text() const override { return name; }
  std::string name;
};

// A name or an integer constant where an expression stands: an argument, a term of a sum, an
// index. Its value is an integer or a list of integer lists.
class var_stmt : public stmt {
 public:
  using list_value = zr_vector<zr_vector<int>>;
  const var_stmt* cast_var_stmt() const override { return this; }
  var_stmt() : stmt(bformula_type::var_stmt) {}
  std::string to_text() const override { return name.empty() ? std::to_string(get_int()) : name; }
  std::string get_class_name() const override { return "var_stmt"; }
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  void set_int(int v) {
    value = v;
    if (name.empty()) math = math_expr::number(v);
  }
  void set_list(const list_value& lists) { value = lists; }
  void set_name(const std::string& n) {
    name = cut_name(n);
    math = math_expr::name(name);
  }
  // The integer; the largest 32-bit integer when the statement holds a list.
  int get_int() const { return std::holds_alternative<int>(value) ? std::get<int>(value) : 2147483647; }
  bool holds_list() const { return std::holds_alternative<list_value>(value); }
  const list_value* get_list() const { return std::get_if<list_value>(&value); }
  // The decimal value; empty for a list and for the largest 32-bit integer.
  std::string get_int_as_str() const {
    const int v = get_int();
    return v == 2147483647 ? std::string() : std::to_string(v);
  }
  // The arithmetic form the PB and index compilers read: the name or the number.
  const math_expr& as_math() const {
    static const math_ptr zero = math_expr::number(0);
    return math ? *math : *zero;
  }

 private:
  std::variant<int, list_value> value = 0;
  math_ptr math;  // set with the name or the value
};

// One index loop: an interval range(begin, end) or a list of values.
class range : public base_expression {
 public:
  const range* cast_range() const override { return this; }
  range() : base_expression(bformula_type::range) {}
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  std::string name;
  range_type type = range_type::none;
  std::vector<math_ptr> values;  // begin and end of an interval, or the listed values
  // Kind, name and the values that are numbers (or start with one); true when the kind is set,
  // the name is not empty and some value was found.
  bool get_data(range_data& out) const;
  // The same when every value is a number (an interval has exactly two); false otherwise.
  bool get_constant_data(range_data& out) const;
};

// A call: Sum(...) with its ranges, or a bracketed generator (ranged) with its for-in loops.
class operation_expr : public base_expression {
 public:
  const operation_expr* cast_operation_expr() const override { return this; }
  operation_expr() : base_expression(bformula_type::function) {}
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  std::string get_class_name() const override;
  void set_func_name(const std::string& n);
  // Appends the entries that are ranges to the range list; true when the list is not empty.
  bool convert_to_ranges(const std::vector<expr_ptr>& list);
  std::string func_name;
  expr_op_type operation = expr_op_type::none;
  std::vector<range_ptr> ranges;
};

// bx.or_s(...), bx.and_s(...) ...
class bx_expr : public base_expression {
 public:
  const bx_expr* cast_bx_expr() const override { return this; }
  bx_expr() : base_expression(bformula_type::bx_expression) {}
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  std::string get_class_name() const override;
  bxpr_op_type operation = bxpr_op_type::none;
  std::vector<expr_ptr> ranges;  // range nodes attached to the operator
};

// A bracketed list of operands.
class extract_array : public base_expression {
 public:
  extract_array() : base_expression(bformula_type::extract) {}
  std::string to_text() const override;
  std::string get_class_name() const override { return "extract"; }
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
};

// A comparison or FormulaPB(...): its one child is the left side, `bound` the right side.
class inequality : public base_expression {
 public:
  const inequality* cast_inequality() const override { return this; }
  inequality() : base_expression(bformula_type::inequality) {}
  std::string to_text() const override;
  std::string get_class_name() const override;
  // "none", "equal", "great", "less", "leq", "geq"; "unknown[%d]" above them.
  std::string get_type_ineq() const;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  ineq_kind relation = ineq_kind::none;
  math_ptr bound;
};

// FormulaPB(e, None, None).to_maxsat(manager, flag): a weighted sum to minimise or maximise.
class objective_expr : public base_expression {
 public:
  objective_expr() : base_expression(bformula_type::pb_inequality) {}
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  bool minimize = true;
};

// A statement of a constraint text: the formula (expression set) or the Foralls ranges.
class foralls_stmt : public stmt {
 public:
  const foralls_stmt* cast_foralls_stmt() const override { return this; }
  foralls_stmt() : stmt(bformula_type::foralls_stmt) {}
  std::string to_text() const override;
  void fill_tree(bst_ptree& tree) const override;
  void fill_short_tree(bst_ptree& tree) const override;
  std::string get_class_name() const override { return "formula"; }
  expr_ptr expression;
  std::vector<range_ptr> ranges;
};

const char* get_bx_op_name(bxpr_op_type t);
// "none", "neg", "and", "or", "minus", "plus", "multi", "div", "power"; "unknow[%d]" otherwise.
std::string get_type_operation_str(logic_op t);
// "ranged", "sum", "and", "or", "and_it", "op_no_set"; empty for none or another value.
const char* str_operation(expr_op_type t);

}  // namespace zr::enc
