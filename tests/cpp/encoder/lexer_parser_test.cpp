// The constraint-language lexer's token stream and the parser's tree shapes and error lines.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TLexer2.h"
#include "TParser2.h"
#include "core/log.hpp"
#include "encoder/main_analyzer.hpp"
#include "encoder_test_util.hpp"
#include "framework/test_support.hpp"

namespace encoder_lexer_parser_test {

namespace {

// Token names in stream order; hidden tokens in parentheses, EOF last.
std::string tokens_of(const std::string& text) {
  // The lexer keeps a pointer to the input, so the input is declared first and is destroyed last.
  antlr4::ANTLRInputStream input(text);
  antlr_pp::TLexer2 lexer(&input);
  // ANTLR's default listener prints each unrecognised character to stderr. Such characters give no
  // token, so in "a $ ? ! b" only the blanks around them show up in the result.
  lexer.removeErrorListeners();
  std::string out;
  for (;;) {
    // Tokens are pulled straight from the lexer rather than through a token stream, so the hidden
    // ones come out too, as do the ones made from layout (LINE_BREAK, INDENT, DEDENT). The loop
    // relies on EOF arriving in the end.
    auto t = lexer.nextToken();
    if (t->getType() == antlr4::Token::EOF) return out + "EOF";
    const std::string name = lexer.getVocabulary().getSymbolicName(t->getType());
    // Each name ends with a blank, so EOF can be appended directly: "x = 1" gives "NAME (WS)
    // ASSIGN (WS) DECIMAL_INTEGER EOF", and an empty text gives just "EOF".
    out += t->getChannel() == antlr4::Token::HIDDEN_CHANNEL ? "(" + name + ") " : name + " ";
  }
}

// Most rows fix how layout turns into tokens. Inside brackets a newline gives neither LINE_BREAK
// nor INDENT; a run of blank and comment lines gives one LINE_BREAK; an open block is closed at
// the end of the text even without a final newline. A line that falls back to a column no open
// block has, as "  c" after "    b", closes the block without opening one, and the next line at
// that column then gets an INDENT.
TEST(lexer, token_table) {
  const std::vector<std::pair<std::string, std::string>> table{
      {"x = 1\n", "NAME (WS) ASSIGN (WS) DECIMAL_INTEGER (NEWLINE) LINE_BREAK EOF"},
      {"x = 1", "NAME (WS) ASSIGN (WS) DECIMAL_INTEGER EOF"},
      {"for i in r:\n    y\n",
       "FOR (WS) NAME (WS) IN (WS) NAME COLON (NEWLINE) LINE_BREAK INDENT (WS) NAME (NEWLINE) LINE_BREAK DEDENT EOF"},
      {"for i in r:\n    y", "FOR (WS) NAME (WS) IN (WS) NAME COLON (NEWLINE) LINE_BREAK INDENT (WS) NAME LINE_BREAK DEDENT EOF"},
      {"  x\n", "LINE_BREAK INDENT (WS) NAME (NEWLINE) LINE_BREAK DEDENT EOF"},
      {"a\n\n# c\n  \nb\n",
       "NAME (NEWLINE) (NEWLINE) (COMMENT) (NEWLINE) (WS) (NEWLINE) LINE_BREAK NAME (NEWLINE) LINE_BREAK EOF"},
      {"if a:\n\tif b:\n\t\tc\n  d\n",
       "IF (WS) NAME COLON (NEWLINE) LINE_BREAK INDENT (WS) IF (WS) NAME COLON (NEWLINE) LINE_BREAK INDENT (WS) NAME "
       "(NEWLINE) LINE_BREAK DEDENT DEDENT (WS) NAME (NEWLINE) LINE_BREAK EOF"},
      {"if a:\n    b\n  c\n  d\n",
       "IF (WS) NAME COLON (NEWLINE) LINE_BREAK INDENT (WS) NAME (NEWLINE) LINE_BREAK DEDENT (WS) NAME (NEWLINE) "
       "LINE_BREAK INDENT (WS) NAME (NEWLINE) LINE_BREAK DEDENT EOF"},
      {"f(1,\n  2)\n", "NAME OPEN_PAREN DECIMAL_INTEGER COMMA (NEWLINE) (WS) DECIMAL_INTEGER CLOSE_PAREN (NEWLINE) LINE_BREAK EOF"},
      {"x = 1 \\\n  + 2\n",
       "NAME (WS) ASSIGN (WS) DECIMAL_INTEGER (WS) (LINE_JOIN) (WS) ADD (WS) DECIMAL_INTEGER (NEWLINE) LINE_BREAK EOF"},
      {"if a:\n    b\n    ", "IF (WS) NAME COLON (NEWLINE) LINE_BREAK INDENT (WS) NAME (NEWLINE) LINE_BREAK (WS) LINE_BREAK DEDENT EOF"},
      {"\n\n", "(NEWLINE) (NEWLINE) LINE_BREAK EOF"},
      {"", "EOF"},
      {"0 00 0o17 0x1F 0b101", "DECIMAL_INTEGER (WS) DECIMAL_INTEGER (WS) OCT_INTEGER (WS) HEX_INTEGER (WS) BIN_INTEGER EOF"},
      {"1. .5 1e5 1.e-3 2j 1.5J", "FLOAT_NUMBER (WS) FLOAT_NUMBER (WS) FLOAT_NUMBER (WS) FLOAT_NUMBER (WS) IMAG_NUMBER (WS) IMAG_NUMBER EOF"},
      {"1_000 0777 1.x", "DECIMAL_INTEGER NAME (WS) DECIMAL_INTEGER DECIMAL_INTEGER (WS) FLOAT_NUMBER NAME EOF"},
      {"rb'a' Rb'a' f'a' FR'a' '''a\nb'''", "STRING (WS) STRING (WS) STRING (WS) STRING (WS) STRING EOF"},
      {"b'\xc3\xa9' ur'x'", "NAME STRING (WS) NAME STRING EOF"},
      {"print printer ... .. <<= != <>", "PRINT (WS) NAME (WS) ELLIPSIS (WS) DOT DOT (WS) LEFT_SHIFT_ASSIGN (WS) NOT_EQ_2 (WS) NOT_EQ_1 EOF"},
      {"a $ ? ! b", "NAME (WS) (WS) (WS) NAME EOF"},  // a lone "!" fails with its blank
      {"x) )", "NAME CLOSE_PAREN (WS) CLOSE_PAREN EOF"},
  };
  // The number rows show where a literal stops: 1_000 is read as the integer 1 and the name _000,
  // and 0777 as the integers 0 and 777. A string prefix that does not exist, such as ur, becomes a
  // NAME in front of the STRING.
  for (const auto& [text, expected] : table) EXPECT_EQ(tokens_of(text), expected) << "text: " << text;
}

// Forty blocks are opened one inside the other and all end at the same point, so the lexer has to
// queue 40 DEDENT tokens at once and still hand them out in order, before EOF.
TEST(lexer, pending_ring_grows_and_keeps_order) {
  std::string text, expected;
  for (int i = 0; i < 40; ++i) {
    // Line i stands at column i, so each line but the first opens one block: 39 INDENTs from the
    // loop, plus one for the "b" line at column 40. That makes the 40 DEDENTs expected below.
    text += std::string(static_cast<size_t>(i), ' ') + "if a:\n";
    expected += i == 0 ? "IF (WS) NAME COLON (NEWLINE) " : "LINE_BREAK INDENT (WS) IF (WS) NAME COLON (NEWLINE) ";
  }
  text += std::string(40, ' ') + "b\n";
  expected += "LINE_BREAK INDENT (WS) NAME (NEWLINE) LINE_BREAK";
  for (int i = 0; i < 40; ++i) expected += " DEDENT";
  EXPECT_EQ(tokens_of(text), expected + " EOF");
}

// The parse tree of a one-statement text in LISP form, from `expr` down.
std::string tree_of(const std::string& text) {
  // Each object here points to the one before it, so the order of declaration matters. The tree
  // belongs to the parser, which is why the function returns a string and not a node.
  antlr4::ANTLRInputStream input(text);
  antlr_pp::TLexer2 lexer(&input);
  antlr4::CommonTokenStream tokens(&lexer);
  antlr_pp::TParser2 parser(&tokens);
  lexer.removeErrorListeners();
  parser.removeErrorListeners();
  auto* file = parser.file_input();
  auto* stmt = file->stmt(0);
  // The cast picks the expression-statement alternative and its result is used at once, so the
  // text has to start with an expression statement; an assert or an import would give null here.
  auto* exprs = dynamic_cast<antlr_pp::TParser2::Expr_stmtContext*>(stmt->simple_stmt()->small_stmt(0));
  auto* test = exprs->testlist_star_expr()->testlist()->test(0);
  auto* logical = test->logical_test(0);
  // An "and", "or" or "not" node has logical_test children and no comparison of its own, so the
  // whole logical node is printed, as for "a or b and c".
  if (logical->comparison() == nullptr) return logical->toStringTree(&parser);
  auto* cmp = logical->comparison();
  // A comparison without nested comparisons only wraps an expr, so that wrapper is left out: "-5"
  // prints from (expr ...), while "a < b < c" prints from (comparison ...).
  return cmp->comparison().empty() ? cmp->expr()->toStringTree(&parser) : cmp->toStringTree(&parser);
}

// The nesting shows how operators group. "2 ** 3 ** 2" groups to the right, as 2 ** (3 ** 2), and
// "a - b - c" to the left, as (a - b) - c. In "-x ** 2" the minus is outside the power, but in
// "-5" it belongs to the atom, so a negative literal is a single atom.
TEST(parser, tree_shapes_follow_precedence) {
  const std::vector<std::pair<std::string, std::string>> table{
      {"2 ** 3 ** 2", "(expr (expr (atom (number (integer 2)))) ** (expr (expr (atom (number (integer 3)))) ** "
                      "(expr (atom (number (integer 2))))))"},
      {"-x ** 2", "(expr - (expr (expr (atom (name x))) ** (expr (atom (number (integer 2))))))"},
      {"a - b - c", "(expr (expr (expr (atom (name a))) - (expr (atom (name b)))) - (expr (atom (name c))))"},
      {"a | b ^ c & d", "(expr (expr (atom (name a))) | (expr (expr (atom (name b))) ^ (expr (expr (atom (name c))) & "
                        "(expr (atom (name d))))))"},
      {"-5", "(expr (atom - (number (integer 5))))"},
      {"a + b * c", "(expr (expr (atom (name a))) + (expr (expr (atom (name b))) * (expr (atom (name c)))))"},
      {"a < b < c", "(comparison (comparison (comparison (expr (atom (name a)))) < (comparison (expr (atom (name b))))) "
                    "< (comparison (expr (atom (name c)))))"},
      {"a not in b", "(comparison (comparison (expr (atom (name a)))) not in (comparison (expr (atom (name b)))))"},
      {"not a and b", "(logical_test (logical_test not (logical_test (comparison (expr (atom (name a)))))) and "
                      "(logical_test (comparison (expr (atom (name b))))))"},
      {"a or b and c", "(logical_test (logical_test (comparison (expr (atom (name a))))) or (logical_test (logical_test "
                       "(comparison (expr (atom (name b))))) and (logical_test (comparison (expr (atom (name c)))))))"},
      {"f(x)[1].y", "(expr (atom (name f)) (trailer (arguments ( (arglist (argument (test (logical_test (comparison "
                    "(expr (atom (name x)))))))) ))) (trailer (arguments [ (subscriptlist (subscript (test (logical_test "
                    "(comparison (expr (atom (number (integer 1))))))))) ])) (trailer . (name y)))"},
  };
  for (const auto& [text, expected] : table) EXPECT_EQ(tree_of(text), expected) << "text: " << text;
}

// A text parsed and kept alive: the nodes point into its parser's tree.
struct parsed_text {
  explicit parsed_text(const std::string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens) {
    // The listeners go before the parse starts, so texts with syntax errors print nothing to
    // stderr.
    lexer.removeErrorListeners();
    parser.removeErrorListeners();
    file = parser.file_input();
  }
  // The first node of class T in the tree.
  template <class T>
  T* first() {
    // The search starts at the root of the file and gives null when the tree has no node of that
    // class, so callers may pass on a null pointer.
    return zr::enc::utils_analyzeer::get_first_element<T>(file);
  }
  // Members are initialised in the order declared here, not in the order of the initialiser list.
  // Each one takes the address of the one before it, so this order has to stay.
  antlr4::ANTLRInputStream input;
  antlr_pp::TLexer2 lexer;
  antlr4::CommonTokenStream tokens;
  antlr_pp::TParser2 parser;
  antlr_pp::TParser2::File_inputContext* file = nullptr;
};

TEST(utils_analyzeer, searches_in_the_parse_tree) {
  using P = antlr_pp::TParser2;
  using U = zr::enc::utils_analyzeer;
  // getText joins the tokens the parser saw, without the hidden blanks, so "[a, b]" reads as
  // "[a,b]". A missing node becomes the word "null", which lets found and not-found cases share
  // one table.
  auto text = [](antlr4::tree::ParseTree* n) { return n ? n->getText() : std::string("null"); };
  {
    // Depth first, pre-order: the callee's name before its arguments.
    parsed_text t("f(i=range(0, n))\n");
    // In the argument i=range(0, n), test(0) is the keyword i and test(1) is the call; the search
    // starts from the call.
    EXPECT_EQ(text(U::get_first_element<P::NameContext>(t.first<P::ArgumentContext>()->test(1))), "range");
    parsed_text star("f(*[a, b])\n");
    // Pre-order means the outermost expr wins: the whole list is found, not its first element a.
    EXPECT_EQ(text(U::get_first_element<P::ExprContext>(star.first<P::ArgumentContext>())), "[a,b]");
    EXPECT_EQ(U::get_first_element<P::Comp_forContext>(star.file), nullptr);
  }
  for (const auto& [expr, args] : std::vector<std::pair<std::string, std::string>>{
           {"f(a)", "(a)"}, {"x[i]", "[i]"}, {"f.g(a)", "(a)"}, {"x.y[i]", "[i]"} /* one trailer .y[i] */, {"x", "null"}, {"(f)(a)", "null"}}) {
    parsed_text t(expr + "\n");
    // What comes back is the bracket part with its brackets, also behind a dotted name. When the
    // callee is itself in parentheses, as in "(f)(a)", nothing is found, although a call follows.
    EXPECT_EQ(text(U::get_argument_context(t.first<P::ExprContext>())), args) << expr;
  }
  for (const auto& [arg, single] : std::vector<std::pair<std::string, std::string>>{{"x", "x"},
                                                                                   {"3", "3"},
                                                                                   {"(a + b)", "(a+b)"},
                                                                                   {"[a, b]", "[a,b]"},
                                                                                   {"-5", "-5"},
                                                                                   {"x[0]", "null"},
                                                                                   {"a + b", "null"},
                                                                                   {"not a", "null"},
                                                                                   {"a < b", "null"},
                                                                                   {"i=range(3)", "null"}}) {
    parsed_text t("f(" + arg + ")\n");
    // An argument counts as a single expression when it is one atom: a name, a number, a bracketed
    // group or a list. "-5" passes since its minus is part of the atom; "x[0]" has a trailer and
    // "a + b" an operator, so both give null.
    EXPECT_EQ(text(U::get_expr_from_arg(t.first<P::ArgumentContext>())), single) << arg;
  }
  parsed_text nested("(a < b)\n");
  // From the parenthesised expr the search goes down through the comparison inside and ends at its
  // left operand.
  EXPECT_EQ(text(U::find_child_expr_once_child(nested.first<P::ExprContext>())), "a");
  EXPECT_EQ(U::find_child_expr_once_child(nested.first<P::ComparisonContext>()), nullptr);
}

TEST(check_type_formula, kinds_of_nodes) {
  using P = antlr_pp::TParser2;
  using T = zr::enc::bformula_type;
  auto dict = std::make_shared<zr::enc::var_dictionary>();
  std::string error;
  // Declaring x is what separates x(i, j), an element of an array, from f(i, j), a function call
  // of the same shape.
  ASSERT_TRUE(dict->add("x", {3, 3}, error));
  // FormulaPB is declared as a variable on purpose: a declared name takes precedence, so
  // FormulaPB(...) is read as an array element with this mission. The mission without a dictionary
  // further down reads the same text as a PB inequality.
  ASSERT_TRUE(dict->add("FormulaPB", {2}, error));
  zr::enc::mission m(nullptr, nullptr);
  m.var_dict = dict;
  const zr::enc::check_type_formula check(&m);
  // The argument of f(...).
  for (const auto& [arg, kind] : std::vector<std::pair<std::string, T>>{{"[]", T::test_empty_atom},
                                                                        {"[ ]", T::test_empty_atom},
                                                                        {"y", T::var_in_arg},
                                                                        {"7", T::const_in_arg},
                                                                        {"0x1F", T::const_in_arg},
                                                                        {"-5", T::const_in_arg},
                                                                        {"a < b", T::inequality},
                                                                        {"a <= b", T::inequality},
                                                                        {"-a", T::logic},
                                                                        {"i=range(0, n)", T::range},
                                                                        {"i=(range(3))", T::range},
                                                                        {"i=foo(range(3))", T::constant},
                                                                        {"[a, b]", T::extract},
                                                                        {"[y for i in range(3)]", T::for_formula}}) {
    parsed_text t("f(" + arg + ")\n");
    // The range rows show how far the check looks: i=(range(3)) is still a range through the
    // parentheses, but in i=foo(range(3)) the range belongs to another call and the argument is a
    // constant. The sign matters as well: -5 is a constant, -a is logic.
    EXPECT_EQ(check.type_of_expr(t.first<P::ArgumentContext>()), kind) << arg;
  }
  // The whole expression.
  for (const auto& [expr, kind] : std::vector<std::pair<std::string, T>>{{"y", T::var_stmt},
                                                                         {"bx.or_s(a, b)", T::bx_expression},
                                                                         {"bx(a)", T::bx_expression},
                                                                         {"Bx.or_s(a, b)", T::function},
                                                                         {"FormulaPB(e, pb.LEQ, 3)", T::element_array_with_parent},
                                                                         {"formulapb(e, pb.LEQ, 3)", T::function},
                                                                         {"x(i, j)", T::element_array_with_parent},
                                                                         {"f(i, j)", T::function},
                                                                         {"x[i]", T::element_array},
                                                                         {"y.z(i)", T::function},
                                                                         {"a % b", T::none},
                                                                         {"(a < b)", T::next_child}}) {
    parsed_text t(expr + "\n");
    // Names are compared with their case: bx.or_s is a bx expression and Bx.or_s a plain function,
    // just as FormulaPB and formulapb differ.
    EXPECT_EQ(check.type_of_expr(t.first<P::ExprContext>()), kind) << expr;
  }
  {
    zr::enc::mission bare(0, nullptr);
    parsed_text t("FormulaPB(e, pb.LEQ, 3)\n");
    EXPECT_EQ(zr::enc::check_type_formula(&bare).type_of_expr(t.first<P::ExprContext>()), T::pb_inequality);
    parsed_text op("[a, b] & c\n");
    // expr(0) is the left operand of "&", the list [a, b]. As an operand it is a parent_expr,
    // while the same list as an argument is an extract.
    EXPECT_EQ(check.type_of_expr(op.first<P::ExprContext>()->expr(0)), T::parent_expr);
    parsed_text gen("[y for i in range(3)]\n");
    EXPECT_EQ(check.type_of_expr(gen.first<P::Comp_forContext>()), T::for_args);
    parsed_text list("[y, 1]\n");
    // The kind depends on the node asked about, not only on its text: the y of this list is a
    // constant as a test node and a var_stmt as a name node.
    EXPECT_EQ(check.type_of_expr(list.first<P::AtomContext>()->testlist_comp()->test(0)), T::constant);
    EXPECT_EQ(check.type_of_expr(list.first<P::NameContext>()), T::var_stmt);
    // A null node is accepted and has the kind none, so the result of a failed search can be
    // passed in directly.
    EXPECT_EQ(check.type_of_expr(nullptr), T::none);
    parsed_text cmp("a == b\n");
    EXPECT_EQ(check.check_is_formula_type(cmp.first<P::TestlistContext>()), T::inequality);
    EXPECT_EQ(check.check_is_formula_type(list.first<P::TestlistContext>()), T::foralls_stmt);
  }
}

// A bound names a global constant of the mission: its value stands there; a constant that holds no
// integer reads as the largest 32-bit integer, a name that is no constant stays a name.
TEST(formula_analyzer, global_constants_in_bounds) {
  using P = antlr_pp::TParser2;
  auto dict = std::make_shared<zr::enc::var_dictionary>();
  std::string error;
  ASSERT_TRUE(dict->add("x", {3}, error));
  zr::enc::mission m(nullptr, nullptr);
  m.var_dict = dict;
  // Two constants of different content: n holds an integer, s only a list. Both are entered in the
  // map under the name the bounds use.
  auto n = std::make_shared<zr::enc::var_stmt>();
  n->set_name("n");
  n->set_int(3);
  auto s = std::make_shared<zr::enc::var_stmt>();
  s->set_name("s");
  s->set_list({{1, 2}});
  m.global_consts = {{"n", n}, {"s", s}};
  for (const auto& [text, bound] : std::vector<std::pair<std::string, std::string>>{
           {"(x[0] + x[1] > n)", "3"},
           {"(x[0] > n + 1)", "(3+1)"},
           {"(x[0] > k)", "k"},
           {"(x[0] > s)", "2147483647"},
           {"FormulaPB(x[0], pb.LEQ, 2 * n)", "(2*3)"}}) {
    parsed_text t(text + "\n");
    const zr::enc::expr_ptr e = zr::enc::formula_analyzer(&m).parse_formula(t.first<P::StmtContext>());
    // The assertion is fatal because the next line dereferences the inequality; a failure ends the
    // test with the text that did not parse.
    ASSERT_TRUE(e && e->cast_inequality()) << text;
    // The constant is put in place but the arithmetic is not carried out: with n = 3, "n + 1"
    // reads (3+1), not 4, and "2 * n" reads (2*3).
    EXPECT_EQ(e->cast_inequality()->bound->to_text(), bound) << text;
  }
}

// FormulaPB calls and comparisons: the relation word, the further call and the bound of the
// shapes that fit; a shape that does not fit gives nothing and records no error of the mission
// (the constraint's parse reports the empty formula).
TEST(formula_analyzer, formulapb_calls_and_comparisons) {
  using P = antlr_pp::TParser2;
  using K = zr::enc::ineq_kind;
  auto dict = std::make_shared<zr::enc::var_dictionary>();
  std::string error;
  ASSERT_TRUE(dict->add("x", {3}, error));
  const struct {
    const char* text;
    K relation;
    const char* call;  // the further call, "" for none
  } fits[] = {
      {"FormulaPB(x[0] + x[1], pb.Comparator_type.LEQ, 1).to_bx(manager)", K::leq, "to_bx"},
      {"FormulaPB(x[0], pb.BOTH, 1)", K::equal, ""},
      {"FormulaPB(x[0], pb.GEQ, 1)", K::geq, ""},
      {"(x[0] + x[1] == 1)", K::equal, ""},
  };
  for (const auto& c : fits) {
    // Each case has its own mission, so an error recorded for one text cannot show up in the check
    // of the next. The dictionary is the same for all of them.
    zr::enc::mission m(nullptr, nullptr);
    m.var_dict = dict;
    parsed_text t(std::string(c.text) + "\n");
    const zr::enc::expr_ptr e = zr::enc::formula_analyzer(&m).parse_formula(t.first<P::StmtContext>());
    ASSERT_TRUE(e && e->cast_inequality()) << c.text;
    const zr::enc::inequality* q = e->cast_inequality();
    EXPECT_EQ(q->relation, c.relation) << c.text;
    // The left side is the only child, even when it is a sum; the right side is kept apart in
    // bound.
    EXPECT_EQ(q->children.size(), 1u) << c.text;
    ASSERT_TRUE(q->bound) << c.text;
    EXPECT_EQ(q->bound->to_text(), "1") << c.text;
    const zr::enc::expr_ptr call = q->get_another_call();
    // No further call reads as an empty string, which matches the "" in the table, so both kinds
    // of case need one comparison.
    EXPECT_EQ(call ? call->cast_operation_expr()->func_name : std::string(), c.call) << c.text;
    EXPECT_TRUE(m.errors.empty()) << c.text;
  }
  // Small departures from the accepted shapes are enough: the relation in lower case, the prefix
  // bx in place of pb, the relation written as a call, or the bound left out. A chained comparison
  // is refused too, and so is one inside the list of bx.or_s.
  for (const char* text : {"FormulaPB(x[0], pb.leq, 1)", "FormulaPB(x[0], bx.LEQ, 1)", "FormulaPB(x[0], pb.LEQ)",
                           "FormulaPB(x[0], pb.LEQ(), 1)", "FormulaPB(x[0], None, None).to_maxsat(manager, 2)",
                           "FormulaPB(x[0], pb.LEQ, 1).to_maxsat(manager, True)", "(x[0] <= 1)",
                           "(x[0] != 1)", "(x[0] < x[1] < 1)", "bx.or_s([x[0], (x[1] >= 1)])"}) {
    zr::enc::mission m(nullptr, nullptr);
    m.var_dict = dict;
    parsed_text t(std::string(text) + "\n");
    EXPECT_FALSE(zr::enc::formula_analyzer(&m).parse_formula(t.first<P::StmtContext>())) << text;
    EXPECT_TRUE(m.errors.empty()) << text << ": " << (m.errors.empty() ? "" : m.errors[0]);
  }
}

// The nesting of a text: open brackets and blocks, open unary operators and powers, and the
// generator and keyword levels of a bracket level; flat chains add nothing.
TEST(parser, nesting_of_texts) {
  // Some counts worked out: "~(~(a))" has two operators and two brackets, so 4. "[a for i in
  // range(2)]" has the list, its generator and the call's bracket, so 3. "f(a)(b).c(d)" stays at
  // 1, as each bracket closes before the next opens. In "-a - -b + - - c" the binary signs do not
  // count and the deepest place is "- - c", so 2.
  const std::vector<std::pair<std::string, size_t>> table{
      {"a", 0},
      {"x[0] + x[1] - x[2] * 3 + x[4]", 1},
      {"bx.or_s([x[0], x[1]])", 3},
      {"~~x[0]", 3},
      {"~(~(a))", 4},
      {"-a - -b + - - c", 2},
      {"a ** b ** -c", 3},
      {"f(a)(b).c(d)", 1},
      {"[x for i in r for j in s]", 3},
      {"[a for i in range(2)]", 3},
      {"if a:\n  if b:\n    c\n", 2},
      {"~a\n~b\n", 1},
  };
  for (const auto& [text, expected] : table) {
    antlr4::ANTLRInputStream input(text);
    antlr_pp::TLexer2 lexer(&input);
    antlr4::CommonTokenStream tokens(&lexer);
    // No parser pulls tokens here, so the stream has to be filled by hand; before that getTokens
    // would have nothing to return.
    tokens.fill();
    EXPECT_EQ(zr::enc::text_nesting(tokens.getTokens()), expected) << "text: " << text;
  }
}

// The parser's own guard: a rule entered deeper than its limit ends the parse.
TEST(parser, rule_depth_guard) {
  // Each pair of parentheses passes through at least test, logical_test, comparison, expr and
  // atom. Ten pairs therefore go more than 50 rules deep, well past 30, while a limit of 0 lets
  // the same text through.
  for (const size_t limit : {size_t{0}, size_t{30}}) {
    antlr4::ANTLRInputStream input("((((((((((x))))))))))\n");
    antlr_pp::TLexer2 lexer(&input);
    antlr4::CommonTokenStream tokens(&lexer);
    antlr_pp::TParser2 parser(&tokens);
    // The limit is set before file_input, since it is the entry into rules during the parse that
    // is checked against it.
    parser.max_rule_depth = limit;
    if (limit == 0) EXPECT_NO_THROW(parser.file_input());
    else EXPECT_THROW(parser.file_input(), antlr_pp::rule_depth_exceeded);
  }
}

TEST(parser, negation_label_and_version) {
  antlr4::ANTLRInputStream input("a is not b\n");
  antlr_pp::TLexer2 lexer(&input);
  antlr4::CommonTokenStream tokens(&lexer);
  antlr_pp::TParser2 parser(&tokens);
  auto* file = parser.file_input();
  auto* es = dynamic_cast<antlr_pp::TParser2::Expr_stmtContext*>(file->stmt(0)->simple_stmt()->small_stmt(0));
  auto* cmp = es->testlist_star_expr()->testlist()->test(0)->logical_test(0)->comparison();
  // "is not" is an "is" comparison with the extra token kept under the label negation. The
  // assertion is fatal because the token is read on the next line.
  ASSERT_NE(cmp->negation, nullptr);
  EXPECT_EQ(cmp->negation->getText(), "not");
  EXPECT_TRUE(parser.CheckVersion(3));
  EXPECT_EQ(parser.getGrammarFileName(), "TParser2.g4");
  // The number of rules in the grammar: adding or removing a rule changes it, and this line then
  // has to change too.
  EXPECT_EQ(parser.getRuleNames().size(), 59u);
}

// A name after the first element in brackets: where no prediction reads into the bracket (after
// «assert»), testlist_comp meets the name at its choice between a generator and the comma list,
// writes its encd line and returns null; the error strategy then removes the name before the
// closing bracket, and the statement goes on after it. A statement that starts with the bracket
// is read through by the prediction of testlist_star_expr, which both alternatives begin with a
// test: the error is reported there, on the recognition path, and no rule meets the name.
TEST(parser, name_after_a_bracketed_element) {
  struct error_lines : zr::logs::log_sink {
    std::vector<std::string> encd, antl;
    // The initialiser runs before the constructor's body, so this holds the sink that was
    // installed before this one; the destructor puts it back, also when a fatal assertion leaves
    // the test early.
    zr::logs::log_sink* saved = zr::logs::installed_log_sink();
    error_lines() { zr::logs::install_log_sink(this); }
    ~error_lines() { zr::logs::install_log_sink(saved); }
    void print_log(zr::logs::level_type level, zr::logs::module_type module, int32_t, const char* function,
                   int32_t, const std::function<const char*()>& message) override {
      if (level != zr::logs::level_type::error) return;
      // The message is a callback that yields a C string, so it is called here and copied at once.
      // The function name goes in front to show which rule reported the error.
      if (module == zr::logs::module_type::encd) encd.push_back(std::string(function) + ": " + message());
      if (module == zr::logs::module_type::antl) antl.push_back(message());
    }
  };
  struct parse_case {
    std::string text;
    std::vector<std::string> encd, antl;
    size_t assert_tests;  // tests of the assert statement in the tree; 0: no assert statement
  };
  // Lines count from 1 and positions from 0: in "assert (a b), c" the b is at position 10. The two
  // assert cases give one line in each module, the bare bracket two antl lines and no encd line.
  const std::vector<parse_case> cases = {
      {"assert (a b), c\n",
       {"testlist_comp: NoViableAltException: No viable alternative"},
       {"[line 1, pos 10] msg: extraneous input 'b' expecting ')'"},
       2},
      {"assert [a b]\n",
       {"testlist_comp: NoViableAltException: No viable alternative"},
       {"[line 1, pos 10] msg: extraneous input 'b' expecting ']'"},
       1},
      {"(a b)\n",
       {},
       {"[line 1, pos 3] msg: no viable alternative at input '(a b'",
        "[line 1, pos 4] msg: extraneous input ')' expecting {<EOF>, LINE_BREAK, ';'}"},
       0},
  };
  for (const parse_case& c : cases) {
    SCOPED_TRACE(c.text);
    antlr4::ANTLRInputStream input(c.text);
    antlr_pp::TLexer2 lexer(&input);
    antlr4::CommonTokenStream tokens(&lexer);
    antlr_pp::TParser2 parser(&tokens);
    zr::enc::antl_error_listener listener;
    // Replacing the default listener keeps the errors off stderr and sends them through the
    // encoder's own listener, whose count is compared with the antl lines below.
    parser.removeErrorListeners();
    parser.addErrorListener(&listener);
    // Installed last and destroyed at the end of the round, so each case collects only its own
    // lines.
    error_lines lines;
    auto* file = parser.file_input();
    EXPECT_EQ(lines.encd, c.encd);
    EXPECT_EQ(lines.antl, c.antl);
    EXPECT_EQ(listener.count, c.antl.size());
    if (c.assert_tests == 0) continue;
    auto* stmt = dynamic_cast<antlr_pp::TParser2::Assert_stmtContext*>(file->stmt(0)->simple_stmt()->small_stmt(0));
    ASSERT_NE(stmt, nullptr);
    // Recovery keeps the statement whole: in the first case the bracket and the c after the comma
    // are both still there, so 2 tests.
    EXPECT_EQ(stmt->test().size(), c.assert_tests);
  }
}

// Parsers on different threads at once: each has its own grammar data.
TEST(parser, concurrent_parsers_agree) {
  const std::string text = "bx.or_s([x[i] for i in range(3)]) if a else b < c\n";
  // Taken on this thread before the others start, so it is a result made without concurrent
  // parsers.
  const std::string reference = tree_of(text);
  // Sized before the threads start: each thread writes only its own element and the vector never
  // reallocates, so no lock is needed. The strings are read after the joins.
  std::vector<std::string> seen(4);
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      for (int r = 0; r < 20; ++r) seen[k] = tree_of(text);
    });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, reference);
}

int antl_error_lines(const std::string& expression) {
  encoder_env env({{"log_console_enable", "true"}, {"log_console_output_level", "info"}});
  auto e = env.encoder();
  e->create_variables("x", {3});
  e->add_constraint(expression, "");
  // The capture starts after the constraint is added, so it holds only the output of generate_cnf.
  log_capture cap;
  e->generate_cnf();
  const std::string out = cap.take();
  // The fast first parse reports nothing: every report stands once.
  std::vector<std::string> lines;
  // Each entry runs from its tag to the end of the line, so whatever stands before the tag is not
  // compared. If the last line has no newline, find gives npos and substr takes the rest of the
  // text.
  for (size_t p = out.find("[antl]"); p != std::string::npos; p = out.find("[antl]", p + 1))
    lines.push_back(out.substr(p, out.find('\n', p) - p));
  // Each pair is compared once. Repeated reports differ at least in position or wording, so two
  // equal lines mean that one error was written twice.
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) EXPECT_NE(lines[i], lines[j]) << out;
  return static_cast<int>(lines.size());
}

// One error line per error the runtime reports: a missing comma is reported where prediction
// fails and twice more while the error strategy recovers.
TEST(parser, each_reported_syntax_error_gives_one_error_line) {
  // The stray "$" is an error of the lexer and the extra ")" one of the parser; each gives a
  // single line. The correct text at the end shows that a good constraint adds none.
  EXPECT_EQ(antl_error_lines("bx.or_s([x[0], x[1]]) $"), 1);
  EXPECT_EQ(antl_error_lines("bx.or_s([x[0] x[1]])"), 3);
  EXPECT_EQ(antl_error_lines("bx.or_s([x[0], x[1]]))"), 1);
  EXPECT_EQ(antl_error_lines("bx.or_s([x[0], x[1]])"), 0);
}

TEST(parser, error_line_names_line_and_column) {
  encoder_env env(std::map<std::string, std::string>{{"log_console_enable", "true"}});
  auto e = env.encoder();
  e->create_variables("x", {3});
  e->add_constraint("x[0]\n\n      ?", "");
  log_capture cap;
  EXPECT_FALSE(e->generate_cnf());
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "[line 3, pos 6] msg: token recognition error at: '?'")) << out;
}

}  // namespace

namespace {

// Live parsers never share grammar data; a thread's next parser takes over the warm data of
// its finished one.
TEST(parser, grammar_data_is_per_parser_and_reused_per_thread) {
  antlr4::ANTLRInputStream input("x\n");
  antlr_pp::TLexer2 lexer(&input);
  antlr4::CommonTokenStream tokens(&lexer);
  const antlr4::atn::ATN* first;
  {
    // Both parsers are alive at once, so they may not share a network. Neither of them parses, so
    // the token stream is still unread when c uses it.
    antlr_pp::TParser2 a(&tokens);
    antlr_pp::TParser2 b(&tokens);
    EXPECT_NE(&a.getATN(), &b.getATN());
    first = &b.getATN();
  }
  antlr_pp::TParser2 c(&tokens);
  // Only the address is compared. It has to be that of b, the later of the two; if the two
  // declarations swap places, the one to remember changes as well.
  EXPECT_EQ(&c.getATN(), first);
  // The serialized network the parser's data is built from.
  antlr4::atn::ATNDeserializer deserializer;
  // Building the network again from its serialised form has to give as many states as the one in
  // use, which shows that the reused data is complete.
  EXPECT_EQ(deserializer.deserialize(c.getSerializedATN()).states.size(), c.getATN().states.size());
  c.file_input();
}

// One text's lexer, token stream and parser, as the encoder makes them.
struct parse_unit {
  // The same rule as for parsed_text: each member takes the address of the one before it, so the
  // order is fixed.
  antlr4::ANTLRInputStream input;
  antlr_pp::TLexer2 lexer;
  antlr4::CommonTokenStream tokens;
  antlr_pp::TParser2 parser;
  explicit parse_unit(const std::string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens) {}
};

// CPU time of the calling thread only: time in which the thread waits or other work has the
// processor does not count, so a busy machine distorts the comparison below much less than wall
// time would.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds are joined into one number: 2 s and 500,000,000 ns give 2.5.
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Grammar data built afresh for every text (networks deserialised, decision caches empty) costs
// about twenty times the parse itself: 10,000 constraints took 145 s instead of 7.5 s, 200,000
// would take most of an hour. A thread's texts after its first reuse the data of the last one.
TEST(parser, texts_of_one_thread_parse_on_warm_grammar_data) {
  const std::vector<std::string> texts{
      "FormulaPB(x[1] + 2 * x[2] + x[3], pb.Comparator_type.LEQ, 2).to_bx(manager)\n",
      "bx.or_s([x[4], ~x[5], x[6]])\n", "x[1]\n"};
  const int rounds = 20;
  { parse_unit first(texts[0]); first.parser.file_input(); }
  double start = thread_cpu_seconds();
  for (int r = 0; r < rounds; ++r)
    for (const auto& t : texts) {
      // The unit dies at the end of each pass, which frees its grammar data for the next text.
      // That makes 60 parses on warm data.
      parse_unit u(t);
      ASSERT_NE(u.parser.file_input(), nullptr);
      EXPECT_EQ(u.parser.getNumberOfSyntaxErrors(), 0u) << t;
    }
  const double warm = thread_cpu_seconds() - start;
  // Fresh data for each text: the previous recognizers still hold theirs.
  start = thread_cpu_seconds();
  std::unique_ptr<parse_unit> previous;
  for (int r = 0; r < rounds; ++r)
    for (const auto& t : texts) {
      // The next unit is built while the previous one is still alive, so it cannot take over that
      // one's data. Releasing the previous unit first would make this loop warm as well, which the
      // check on the next line would catch.
      auto next = std::make_unique<parse_unit>(t);
      if (previous) ASSERT_NE(&next->parser.getATN(), &previous->parser.getATN());
      ASSERT_NE(next->parser.file_input(), nullptr);
      previous = std::move(next);
    }
  const double fresh = thread_cpu_seconds() - start;
  // The factor of 3 is far below the usual gap, so noise in the timing does not fail the test:
  // with 0.01 s warm, the fresh loop has to take more than 0.03 s.
  EXPECT_LT(3 * warm, fresh) << "warm " << warm << " s, fresh " << fresh << " s";
}

}  // namespace

}  // namespace encoder_lexer_parser_test
