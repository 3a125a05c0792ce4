#pragma once
// From one parse tree to a mission: the statement listener, the statement analysis and the
// expression, range and arithmetic analysis. The analyzers only read the tree; what they
// cannot read becomes an error of the mission.
#include <memory>
#include <string>

#include "TParser2.h"
#include "TParser2BaseListener.h"
#include "encoder/mission.hpp"

namespace zr::enc {

using P = antlr_pp::TParser2;

// How deep a constraint text may nest: every open bracket (call arguments, lists, index
// brackets), every unary operator (~, -, +) and ** still open, and every generator for, if,
// lambda, not, await and yield of a bracket level counts one level. Deeper texts are refused
// before they are parsed, so that no stage of the encoder recurses without bound.
constexpr size_t c_max_text_nesting = 200;

// The nesting of a lexed text as counted above (the parser's hidden tokens are skipped).
size_t text_nesting(const std::vector<antlr4::Token*>& tokens);

// The text of a parse subtree, without recursion; a text longer than `limit` is cut with "...".
std::string tree_text(antlr4::tree::ParseTree* t, size_t limit = 400);

// The builders of the expression tree, one per kind of node. The entry classifies an expression
// node (check_type_formula::type_of_expr) and runs the builder of that kind; a shape no builder
// reads is an error of the mission that names the text, and the empty result.
class expression_analyzer {
 public:
  explicit expression_analyzer(mission* m) : target(m) {}

  // A test, a comparison, an expression or a call argument.
  expr_ptr parse_expr_formula(antlr4::tree::ParseTree* node);
  // role: what the integers of the expression are to the constraint (a bound, an index, ...);
  // a refusal of one names it.
  math_ptr parse_math_test(P::TestContext* t, const char* role);
  math_ptr parse_math(P::ExprContext* e, const char* role);
  // A bound with the mission's global constants put in for their names (a constant that holds
  // no integer reads as the largest 32-bit integer).
  math_ptr solve(math_ptr m) const;
  // Records the error in the mission; the empty result.
  expr_ptr fail(const std::string& text);

  // The builders of a named atom take the name as read (a text of the tree is built each time).
  // A bare name x: a var_stmt named x.
  expr_ptr parse_variable(const std::string& name);
  // A call argument that is a bare name.
  expr_ptr parse_var_in_arg(P::ArgumentContext* a);
  // An integer literal: a var_stmt with its value.
  expr_ptr parse_const(P::ExprContext* e);
  // x[a, b] and x(a, b) of a declared array x.
  expr_ptr parse_elem_of_array(P::ExprContext* e, const std::string& name);
  expr_ptr parse_elem_of_array_with_paren(P::ExprContext* e, const std::string& name);
  // Sum(...) with its operands and keyword ranges.
  expr_ptr parse_function_range_formula(P::ExprContext* e, const std::string& name);
  expr_ptr parse_bx_expr(P::ExprContext* e);
  // An operator application; a chain of one precedence level is built balanced.
  expr_ptr parse_logic(P::ExprContext* e);
  // [a, b, c]
  expr_ptr parse_extract(P::ExprContext* e);
  // [e for v in ...]: a ranged operation whose ranges are the clause's.
  expr_ptr parse_for_expression(P::TestContext* body, P::Comp_forContext* f);
  // for v in ... [for w in ...]: a node whose children are the ranges, outermost first.
  expr_ptr parse_for_args(P::Comp_forContext* f);
  // (a): the node of a.
  expr_ptr parse_parent_expr(P::ExprContext* e);
  // An expression node whose only child is an expression: the node of its first operand.
  expr_ptr parse_next_expr(P::ExprContext* e);

 private:
  // The builder of an expression node's kind.
  expr_ptr build(bformula_type kind, P::ExprContext* e);
  // The builder of a named atom's kind, when the name allows it; otherwise the reading by name.
  expr_ptr parse_named(bformula_type kind, P::ExprContext* e);
  expr_ptr parse_comparison(P::ComparisonContext* c);
  expr_ptr parse_primary(P::ExprContext* e);
  // What x[...] and x(...) share: the array's checks; null when they fail.
  std::shared_ptr<elem_array_expr> element_of(P::ExprContext* e, const std::string& name);
  bool parse_call_args(P::ArglistContext* list, std::vector<expr_ptr>& args, std::vector<range_ptr>* ranges);
  mission* target;
};

// Searches in a parse tree shared by the analyzers. Each returns a node of the same tree or null.
struct utils_analyzeer {
  // The first node of class T at or below `node`, depth first and pre-order (without recursion:
  // a long flat sum is a deep tree).
  template <class T>
  static T* get_first_element(antlr4::tree::ParseTree* node) {
    std::vector<antlr4::tree::ParseTree*> stack;
    if (node != nullptr) stack.push_back(node);
    while (!stack.empty()) {
      antlr4::tree::ParseTree* n = stack.back();
      stack.pop_back();
      if (T* t = dynamic_cast<T*>(n)) return t;
      for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        if (*it != nullptr) stack.push_back(*it);
    }
    return nullptr;
  }
  // The arguments of the first trailer of the node's expression, whose atom is a name.
  static P::ArgumentsContext* get_argument_context(antlr4::tree::ParseTree* node);
  // The one atom expression (no trailer, no operator) of a call argument.
  static P::ExprContext* get_expr_from_arg(antlr4::tree::ParseTree* node);
  // The first expression nested in the atom of an expression node.
  static P::ExprContext* find_child_expr_once_child(antlr4::tree::ParseTree* node);
};

// What every analyzer holds: the mission it works for (borrowed).
class base_analyzer {
 public:
  explicit base_analyzer(mission* m) : target(m) {}

 protected:
  mission* target;
};

// The formula kind of a test list, as the formula analysis asks for it.
// The kind of formula a parse-tree node is: the first of a fixed sequence of shape tests that holds.
class check_type_formula : public base_analyzer {
 public:
  using base_analyzer::base_analyzer;
  bformula_type type_of_expr(antlr4::tree::ParseTree* node) const;
  // inequality: the first plain test is a comparison with an operator; foralls_stmt: it is a
  // plain expression (a formula); none: no child decides.
  bformula_type check_is_formula_type(antlr4::tree::ParseTree* node) const;
  bool check_argument_empty_atom(antlr4::tree::ParseTree* node) const;
  bool check_is_variable(antlr4::tree::ParseTree* node) const;
  bool check_is_var_in_arg(antlr4::tree::ParseTree* node) const;
  bool check_is_const_in_arg(antlr4::tree::ParseTree* node) const;
  bool check_is_bx_expr(antlr4::tree::ParseTree* node) const;
  bool check_business_variable(antlr4::tree::ParseTree* node) const;
  bool check_is_pb_inequality(antlr4::tree::ParseTree* node) const;
  bool check_is_logic(antlr4::tree::ParseTree* node) const;
  bool check_next_expr(antlr4::tree::ParseTree* node) const;
  bool check_parent_expr(antlr4::tree::ParseTree* node) const;
  bool check_is_extract(antlr4::tree::ParseTree* node) const;
  bool check_is_for_formula(antlr4::tree::ParseTree* node) const;
  bool check_is_for_args(antlr4::tree::ParseTree* node) const;
  bool check_is_if(antlr4::tree::ParseTree* node) const;
  bool check_range(antlr4::tree::ParseTree* node) const;
  bool check_is_const(antlr4::tree::ParseTree* node) const;
  bool check_is_comma(antlr4::tree::ParseTree* node) const;
};

// The Foralls dictionary: one named range per key/value pair.
class ranges_analyzer : public base_analyzer {
 public:
  using base_analyzer::base_analyzer;
  // Appends one named range per pair of the display; always true.
  bool parse_range(P::DictorsetmakerContext* d, std::vector<range_ptr>& ranges);
  // The range of a pair's value: an interval from a call's first trailer, a value list from a
  // bracketed or parenthesised list, or none.
  std::shared_ptr<range> get_values_range_from_test(P::TestContext* t);
  // The atom of a pair's key, or none.
  static P::AtomContext* get_atom_name_from_test(P::TestContext* t);
  // Interval bounds from call arguments: (n) gives 0 and n, (a, b) gives a and b; false for another shape.
  bool parse_range_var_array(P::TrailerContext* t, const std::shared_ptr<range>& r);
  bool parse_range_child_trailer(P::TrailerContext* t, const std::shared_ptr<range>& r);
  // One value per list item; false only without a list.
  bool parse_vec_foralls(P::Testlist_compContext* list, const std::shared_ptr<range>& r);
  // A keyword argument i=range(...): the interval named i, without values when no range(...) is met.
  std::shared_ptr<range> parse_range(antlr4::tree::ParseTree* node);
  // parse_range of every argument node, an empty result included; true for a non-empty list.
  bool parse_ranges_of_formula(const std::vector<antlr4::tree::ParseTree*>& nodes, std::vector<std::shared_ptr<range>>& ranges);
  // The iterable of a generator clause: range(...) or a list of values; unnamed.
  std::shared_ptr<range> parse_range_without_name(P::ExprContext* e);
};

// The main expression of a statement: a plain formula goes to the expression analysis.
class formula_analyzer : public base_analyzer {
 public:
  using base_analyzer::base_analyzer;
  expr_ptr parse_formula(antlr4::tree::ParseTree* node);
};

// A comparison a == b, a > b, a < b: the left side analysed, the right side integer arithmetic.
class inequality_formula_analyzer : public base_analyzer {
 public:
  using base_analyzer::base_analyzer;
  expr_ptr parse(P::ComparisonContext* c);
};

// FormulaPB(e, pb.Comparator_type.LEQ, k): the relation word picks LEQ, GEQ or BOTH.
class inequality_analyzer : public base_analyzer {
 public:
  using base_analyzer::base_analyzer;
  expr_ptr parse_PB(antlr4::tree::ParseTree* n);
  ineq_kind get_type_ineq(P::ArgumentContext* a);
  // The head name (pb) and the last trailer's name of a dotted argument; false for another shape.
  bool get_splited_point(std::pair<std::string, std::string>& point, P::ArgumentContext* a);
};

class stmt_analyzer : public base_analyzer {
 public:
  using base_analyzer::base_analyzer;
  // A Foralls statement, a comment or a main expression; anything else changes nothing.
  void parse_expr_ctx(P::StmtContext* s);
  static bool check_is_foralls(P::StmtContext* s);
  static bool check_is_comment(P::StmtContext* s);
  static bool check_is_expr(P::StmtContext* s);
  static P::Assign_partContext* get_assign_part_from_stmt(P::StmtContext* s);
  static P::AtomContext* get_atom_from_stmt(P::StmtContext* s);
  static P::DictorsetmakerContext* get_dictorsetmaker_from_assign_part(P::Assign_partContext* a);
  // The ranges of an annotated Foralls dictionary, appended to `ranges`; false without one.
  bool parse_foralls(P::StmtContext* s, std::vector<range_ptr>& ranges);
  void parse_main_expr(P::StmtContext* s);
  void parse_comment() {}

 private:
  static P::Expr_stmtContext* first_expr_stmt(P::StmtContext* s);
  static P::TestContext* left_test(P::StmtContext* s);
};

class main_formula_listener : public base_analyzer, public antlr_pp::TParser2BaseListener {
 public:
  explicit main_formula_listener(mission* m) : base_analyzer(m) {}
  void enterStmt(P::StmtContext* ctx) override { stmt_analyzer(target).parse_expr_ctx(ctx); }
  void exitStmt(P::StmtContext*) override {}
};


// Each syntax error the runtime reports becomes one "antl" error line.
class antl_error_listener : public antlr4::BaseErrorListener {
 public:
  void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offending, size_t line, size_t column,
                   const std::string& msg, std::exception_ptr e) override;
  size_t count = 0;
};

}  // namespace zr::enc
