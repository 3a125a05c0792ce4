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

class expression_analyzer {
 public:
  explicit expression_analyzer(mission* m) : target(m) {}

  expr_ptr parse_test(P::TestContext* t);
  expr_ptr parse_expr(P::ExprContext* e);
  math_ptr parse_math_test(P::TestContext* t);
  math_ptr parse_math(P::ExprContext* e);
  range_ptr parse_range_value(const std::string& name, P::TestContext* value);
  bool parse_comp_for(P::Comp_forContext* f, std::vector<range_ptr>& ranges);

 private:
  expr_ptr parse_primary(P::ExprContext* e);
  expr_ptr parse_comparison(P::ComparisonContext* c);
  expr_ptr parse_bx(P::ExprContext* e, const std::vector<P::TrailerContext*>& trailers);
  expr_ptr parse_formula_pb(P::ExprContext* e, const std::vector<P::TrailerContext*>& trailers);
  expr_ptr parse_sum(const std::string& name, P::TrailerContext* call);
  expr_ptr parse_element(const std::string& name, const std::vector<P::TrailerContext*>& trailers);
  expr_ptr parse_atom_list(P::AtomContext* a);
  bool parse_call_args(P::ArglistContext* list, std::vector<expr_ptr>& args, std::vector<range_ptr>* ranges);
  expr_ptr parse_generator(P::TestContext* body, P::Comp_forContext* f);
  range_ptr parse_range_call(const std::string& name, P::ExprContext* e);
  ineq_kind parse_relation_word(P::ArgumentContext* a, bool& is_none);
  expr_ptr fail(const std::string& text);

  mission* target;
};

class stmt_analyzer {
 public:
  explicit stmt_analyzer(mission* m) : target(m) {}
  void parse_expr_ctx(P::StmtContext* s);

 private:
  static P::ExprContext* head_expr(P::TestContext* t);
  static P::AtomContext* get_atom_from_stmt(P::StmtContext* s, P::TestContext** test);
  static P::Expr_stmtContext* first_expr_stmt(P::StmtContext* s);
  void parse_foralls(P::Expr_stmtContext* es);

  mission* target;
};

class main_formula_listener : public antlr_pp::TParser2BaseListener {
 public:
  explicit main_formula_listener(mission* m) : target(m) {}
  void enterStmt(P::StmtContext* ctx) override { stmt_analyzer(target).parse_expr_ctx(ctx); }
  void exitStmt(P::StmtContext*) override {}

 private:
  mission* target;
};

// Hands every statement of a parse tree to the listener, in text order (the order of a full
// walk), without recursion. Statements sit only under statements and blocks, so the walk
// does not enter expressions, whose trees a long flat sum makes large.
void walk_statements(antlr4::tree::ParseTree* tree, main_formula_listener& listener);

// Each syntax error the runtime reports becomes one "antl" error line.
class antl_error_listener : public antlr4::BaseErrorListener {
 public:
  void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offending, size_t line, size_t column,
                   const std::string& msg, std::exception_ptr e) override;
  size_t count = 0;
  // The fast first parse only tries the text; what it meets is reported by the full parse.
  bool mute = false;
};

}  // namespace zr::enc
