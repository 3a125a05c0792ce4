/*
 * Turns the ANTLR parse tree of a Python constraint text into the encoder's formula nodes and
 * stores them in a shared target. A statement is first sorted by its head atom into a Foralls
 * declaration, a bare literal or a formula. A formula is built recursively: parse_expr_formula
 * classifies a node with check_type_formula, build picks a builder, and the builder calls back for
 * its operands. Indexes, bounds and range values take a separate path through parse_math, which
 * gives integer expressions instead of formula nodes. Declared arrays and global constants are
 * read from the same target, so its contents at the time of the parse decide how a name is
 * understood. Failure travels upwards as a null pointer, with the message, where there is one,
 * added to the target's errors.
 */
#include "encoder/main_analyzer.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/log.hpp"
#include "encoder/python_parser_base.hpp"

namespace zr::enc {

namespace {

// The plain expression of a test: no if/else, no lambda, no not/and/or, no comparison.
P::ExprContext* plain_expr(P::TestContext* t) {
  // A conditional `a if c else b` holds two logical tests, so the count is checked before the
  // first one is read; otherwise the rest of the text would be dropped without a message.
  if (t == nullptr || t->IF() != nullptr || t->LAMBDA() != nullptr || t->logical_test().size() != 1) return nullptr;
  P::Logical_testContext* l = t->logical_test(0);
  if (l == nullptr || l->comparison() == nullptr) return nullptr;
  P::ComparisonContext* c = l->comparison();
  // A comparison node with comparisons below it is a relation such as a < b; one without them only
  // wraps an expression.
  return c->comparison().empty() ? c->expr() : nullptr;
}

std::string text_of(antlr4::tree::ParseTree* c) { return tree_text(c); }

// Operators of one precedence level form a left-deep chain in the parse tree.
bool additive(size_t t) { return t == P::ADD || t == P::MINUS; }
// %, // and @ belong to the level although the builders refuse them: a mixed chain such as a % b *
// c is then walked as a whole, and the refused operator can be named in the error.
bool multiplicative(size_t t) { return t == P::STAR || t == P::DIV || t == P::MOD || t == P::IDIV || t == P::AT; }
// Operators outside these groups match only themselves, so an & chain stops at an | and the other
// way round.
bool same_level(size_t a, size_t b) {
  return a == b || (additive(a) && additive(b)) || (multiplicative(a) && multiplicative(b)) ||
         ((a == P::LEFT_SHIFT || a == P::RIGHT_SHIFT) && (b == P::LEFT_SHIFT || b == P::RIGHT_SHIFT));
}

// The operator of a binary expression, 0 for another expression; its operands in `operands`.
size_t binary_type(P::ExprContext* e, std::vector<P::ExprContext*>& operands) {
  // ** groups to the right, so a ** b ** c has no left-deep chain to flatten. Returning 0 makes
  // chain_of keep such a power as one operand. The vector is left as it was on this path, so a
  // caller must test the result before it reads the operands.
  if (e->operator_token == nullptr || e->operator_token->getType() == P::POWER) return 0;
  operands = e->expr();
  return operands.size() == 2 ? e->operator_token->getType() : 0;
}

// One operand of a flattened chain together with the operator in front of it: a - b + c becomes
// {0, a}, {MINUS, b}, {ADD, c}.
struct chain_item {
  size_t type;  // the operator before the operand; 0 for the first operand
  P::ExprContext* operand;
  // Kept for its text in error messages. It stays null for the first operand, so a reader has to
  // test type != 0 before using it.
  antlr4::Token* op = nullptr;
};

// The operands of the left-deep chain headed by e, left to right, found without recursion: a
// flat sum of any length becomes one list.
std::vector<chain_item> chain_of(P::ExprContext* e) {
  std::vector<P::ExprContext*> operands;
  const size_t type = binary_type(e, operands);
  std::vector<chain_item> items;
  // Each turn takes the right operand and steps down to the left one, until the operator is of
  // another level or there is none. For a - b + c it collects c, then b; a is pushed after the
  // loop and the reversal restores the text order.
  for (size_t t = type; t != 0 && same_level(t, type); t = binary_type(e, operands)) {
    items.push_back({t, operands[1], e->operator_token});
    e = operands[0];
  }
  items.push_back({0, e});
  std::reverse(items.begin(), items.end());
  return items;
}

// A balanced tree over the operands l..r of a chain of one associative operator: depth
// log n instead of n. make(l, k, left, right) joins the operands l..k-1 to the operands k..r.
template <class Node, class Make>
std::shared_ptr<const Node> balanced(const std::vector<std::shared_ptr<const Node>>& xs, size_t l, size_t r,
                                     const Make& make) {
  // Needs l <= r, so an empty list must not be passed in; one operand is returned as it is,
  // without calling make.
  if (l == r) return xs[l];
  // For the operands 0..4 the middle is 2: the left half is 0..2, the right half 3..4, and make
  // gets l = 0 and k = 3. Operand order is kept, only the grouping changes. The first index of
  // each half is handed on because sums need the signs found there.
  const size_t m = (l + r) / 2;
  return make(l, m + 1, balanced(xs, l, m, make), balanced(xs, m + 1, r, make));
}

// Accepts null, so callers can pass atom()->name() without testing it first.
bool is_name_token(P::NameContext* n) { return n != nullptr && n->NAME() != nullptr; }

// Reads a decimal, hex, octal or binary literal; false beyond 32 bits.
bool read_integer(P::IntegerContext* i, bool negative, const char* role, int64_t& out, std::string& error) {
  // Expects the digits without a sign: a minus comes in through `negative` and is applied after
  // the digits are read. On failure `out` is left untouched and `error` holds the message, which
  // the caller has to record.
  std::string t = i->getText();
  int base = 10;
  size_t start = 0;
  // The two characters skipped are the prefix, such as 0x.
  if (i->HEX_INTEGER()) base = 16, start = 2;
  if (i->OCT_INTEGER()) base = 8, start = 2;
  if (i->BIN_INTEGER()) base = 2, start = 2;
  int64_t v = 0;
  for (size_t k = start; k < t.size(); ++k) {
    const int d = std::isdigit(static_cast<unsigned char>(t[k])) ? t[k] - '0' : std::tolower(t[k]) - 'a' + 10;
    v = v * base + d;
    // Stopping here keeps v far from the int64_t limit however long the literal is. The threshold
    // is 2147483648 rather than 2147483647, because that magnitude is still valid with a minus in
    // front.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  if (negative) v = -v;
  // Tested after the sign is applied: -2147483648 passes, 2147483648 does not.
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) {
    error = "the " + std::string(role) + " " + (negative ? "-" : "") + t + " does not fit 32 bits";
    return false;
  }
  out = v;
  return true;
}

// True when each trailer from index `from` on is .to_bx or .to_pb without arguments. Such a
// conversion leaves no trace in the node that is built, while x[1][2] or x[1].foo() makes the
// caller refuse the element.
bool only_dotted_conversions(const std::vector<P::TrailerContext*>& trailers, size_t from) {
  for (size_t k = from; k < trailers.size(); ++k) {
    P::TrailerContext* t = trailers[k];
    if (t->DOT() == nullptr || t->name() == nullptr) return false;
    const std::string n = t->name()->getText();
    if (n != "to_bx" && n != "to_pb") return false;
    if (t->arguments() != nullptr && t->arguments()->arglist() != nullptr) return false;
  }
  return true;
}

}  // namespace

// Measures the nesting from the token list alone, in one pass without recursion, so it needs no
// parse tree. For -(a + (b)) the minus gives 1, the first bracket 2 and the inner bracket 3, which
// is the result.
size_t text_nesting(const std::vector<antlr4::Token*>& tokens) {
  // Per open bracket (or indented block): where it starts, the unary operators and powers
  // still open in it, and its generator and keyword levels. A binary operator of lower
  // precedence than the unary ones closes the unary levels; the end of a statement closes all.
  struct level {
    size_t base, unary, keywords;
  };
  std::vector<level> open{{0, 0, 0}};
  size_t deepest = 0;
  bool after_operand = false;  // a following + - * is binary
  for (antlr4::Token* tok : tokens) {
    // Hidden tokens are skipped before they can touch after_operand; otherwise a space between a
    // and - would turn a binary minus into a unary one.
    if (tok->getChannel() != antlr4::Token::DEFAULT_CHANNEL) continue;
    const size_t type = tok->getType();
    bool operand = false;
    switch (type) {
      case P::OPEN_PAREN:
      case P::OPEN_BRACKET:
      case P::OPEN_BRACE:
      case P::INDENT: {
        const level& l = open.back();
        // The new level starts at the full depth of the enclosing one plus one. The enclosing
        // entry keeps its own counts, so after the closing bracket its open unary operators count
        // again.
        open.push_back({l.base + l.unary + l.keywords + 1, 0, 0});
        break;
      }
      case P::CLOSE_PAREN:
      case P::CLOSE_BRACKET:
      case P::CLOSE_BRACE:
      case P::DEDENT:
        // The outermost entry is kept even when the text has more closing than opening brackets,
        // so open.back() stays valid on malformed input.
        if (open.size() > 1) open.pop_back();
        // A closed bracket is an operand, which makes the minus in (a) - b binary. After a DEDENT
        // a new statement begins, so a sign there is unary.
        operand = type != P::DEDENT;
        break;
      case P::NAME:
      case P::TRUE:
      case P::FALSE:
      case P::NONE:
      case P::STRING:
      case P::DECIMAL_INTEGER:
      case P::OCT_INTEGER:
      case P::HEX_INTEGER:
      case P::BIN_INTEGER:
      case P::IMAG_NUMBER:
      case P::FLOAT_NUMBER:
      case P::ELLIPSIS:
      case P::PRINT:
      case P::EXEC: operand = true; break;
      // Leaves the unary count alone: in -a.b the minus still covers the name after the dot.
      case P::DOT: break;
      case P::ADD:
      case P::MINUS:
      case P::STAR:
        // After an operand these are binary and end the open unary run, as in -a + b. Anywhere
        // else they are prefixes and stack up: --a counts 2.
        if (after_operand) open.back().unary = 0;
        else ++open.back().unary;
        break;
      case P::NOT_OP:
      // ** counts like a prefix because it nests to the right: a ** b ** c adds two levels, one
      // inside the other.
      case P::POWER:
      case P::AWAIT: ++open.back().unary; break;
      case P::FOR:
      case P::IF:
      case P::LAMBDA:
      case P::NOT:
      case P::YIELD:
      case P::REVERSE_QUOTE:
        // Keyword levels outlast binary operators: the body of a lambda or the tail of an `if`
        // runs on until the bracket closes or the statement ends.
        ++open.back().keywords;
        open.back().unary = 0;
        break;
      case P::LINE_BREAK:
      case P::SEMI_COLON: open.back().unary = open.back().keywords = 0; break;
      // Commas, comparisons and the remaining binary operators land here. They end the unary run
      // but keep the keyword levels open.
      default: open.back().unary = 0; break;
    }
    const level& l = open.back();
    deepest = std::max(deepest, l.base + l.unary + l.keywords);
    after_operand = operand;
  }
  return deepest;
}

// Walks with a stack of its own, so a deep tree costs no call depth. The leaves are joined without
// spaces: a + b gives a+b, which callers comparing the result with a literal text rely on.
std::string tree_text(antlr4::tree::ParseTree* t, size_t limit) {
  std::string out;
  std::vector<antlr4::tree::ParseTree*> stack;
  if (t != nullptr) stack.push_back(t);
  while (!stack.empty()) {
    antlr4::tree::ParseTree* n = stack.back();
    stack.pop_back();
    if (auto* leaf = dynamic_cast<antlr4::tree::TerminalNode*>(n)) {
      out += leaf->getText();
      // Checked after each leaf, so a huge tree is left as soon as the limit is passed. The result
      // is then `limit` characters plus the dots.
      if (out.size() > limit) {
        out.resize(limit);
        out += "...";
        break;
      }
      continue;
    }
    // Pushed from last to first, so that the leftmost child is popped next and the text comes out
    // in order.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// Records the message and gives the null that a builder returns, so `return fail(...)` ends the
// build; the callers above see the null and hand it on without a second message.
expr_ptr expression_analyzer::fail(const std::string& text) {
  target->add_error(text);
  return nullptr;
}

expr_ptr expression_analyzer::parse_expr_formula(antlr4::tree::ParseTree* node) {
  if (node == nullptr) return fail("missing expression");
  if (auto* e = dynamic_cast<P::ExprContext*>(node)) {
    // The classification below does not look at await, and the builders read only the atom and its
    // trailers, so `await x` would be built as plain x if it got past this line.
    if (e->AWAIT() != nullptr) return fail("await is not supported: " + text_of(e));
    return build(check_type_formula(target).type_of_expr(e), e);
  }
  // Tests, comparisons and arguments are read by class: their kind comes from the first
  // expression below them, which would drop a comparison, a `not` or an `if` around it.
  if (auto* c = dynamic_cast<P::ComparisonContext*>(node)) return parse_comparison(c);
  if (auto* a = dynamic_cast<P::ArgumentContext*>(node)) {
    // Only an argument that is one atom can be a constant or a name.
    if (P::ExprContext* e = utils_analyzeer::get_expr_from_arg(a)) {
      check_type_formula check(target);
      if (check.check_is_const_in_arg(a)) return parse_const(e);
      if (check.check_is_var_in_arg(a)) return parse_var_in_arg(a);
    }
    // An argument with trailers or operators is read as its test. parse_call_args has by then
    // taken out name=value, ** and generators, so the first test is the value.
    return parse_expr_formula(a->test(0));
  }
  auto* t = dynamic_cast<P::TestContext*>(node);
  if (t == nullptr) return fail("unsupported expression: " + text_of(node));
  if (t->LAMBDA() != nullptr) return fail("lambda is not supported: " + text_of(t));
  if (t->IF() != nullptr) return fail("conditional expressions are not supported (use bx.ite_s): " + text_of(t));
  P::Logical_testContext* l = t->logical_test(0);
  if (l == nullptr || l->comparison() == nullptr)
    return fail("'not', 'and' and 'or' are not supported (use ~, bx.and_s, bx.or_s): " + text_of(t));
  return parse_comparison(l->comparison());
}

// The kind only picks the builder. Kinds can cover several shapes, so some cases look at the node
// again before they choose, and a kind without a case of its own is decided by whether the node
// has an atom.
expr_ptr expression_analyzer::build(bformula_type kind, P::ExprContext* e) {
  using T = bformula_type;
  switch (kind) {
    case T::constant: return parse_const(e);
    case T::logic: return parse_logic(e);
    case T::next_expr: return parse_next_expr(e);
    // [a, b] is a list wherever it stands; as the kind of its first element it would lose the rest.
    case T::parent_expr: return e->atom()->OPEN_PAREN() != nullptr ? parse_parent_expr(e) : parse_primary(e);
    case T::extract:
    case T::for_formula: return parse_primary(e);
    case T::var_stmt:
    case T::bx_expression:
    case T::element_array:
    case T::element_array_with_parent:
    case T::function:
    case T::pb_inequality: return parse_named(kind, e);
    // (a < b): the comparison, not its left side.
    case T::next_child: return parse_primary(e);
    default:
      // An operator no builder reads (%, //, ^) is an error that names it; an atom of no kind
      // (-1, a hex literal) is read by its shape.
      return e->atom() == nullptr ? parse_logic(e) : parse_primary(e);
  }
}

expr_ptr expression_analyzer::parse_named(bformula_type kind, P::ExprContext* e) {
  using T = bformula_type;
  P::NameContext* n = e->atom()->name();
  // True and False are names without a name token: an error that names them.
  if (n == nullptr || !is_name_token(n)) return parse_primary(e);
  const std::string name = n->getText();
  switch (kind) {
    case T::var_stmt: return parse_variable(name);
    case T::bx_expression:
      // bx[i] of an array named bx is an element.
      if (target->is_declared(name) && e->trailer(0)->DOT() == nullptr) break;
      return parse_bx_expr(e);
    case T::element_array: return parse_elem_of_array(e, name);
    case T::element_array_with_parent: return parse_elem_of_array_with_paren(e, name);
    case T::pb_inequality: return inequality_analyzer(target).parse_PB(e);
    case T::function: return parse_function_range_formula(e, name);
    default: break;
  }
  return parse_primary(e);
}

expr_ptr expression_analyzer::parse_next_expr(P::ExprContext* e) {
  const auto operands = e->expr();
  return operands.empty() ? nullptr : parse_expr_formula(operands[0]);
}

// A comparison node without inner comparisons only wraps an expression, so it adds no node to the
// result; anything else must be a relation.
expr_ptr expression_analyzer::parse_comparison(P::ComparisonContext* c) {
  if (c->comparison().empty()) return parse_expr_formula(c->expr());
  return inequality_formula_analyzer(target).parse(c);
}

// As the FormulaPB calls: a shape that does not fit (another operator, a chained comparison)
// gives the empty result, and the parse of the constraint reports the formula left empty.
expr_ptr inequality_formula_analyzer::parse(P::ComparisonContext* c) {
  if (c == nullptr) return nullptr;
  auto node = std::make_shared<inequality>();
  // Only ==, > and < have a kind on this path. The kinds leq and geq come from pb.LEQ and pb.GEQ
  // inside a FormulaPB call.
  if (c->EQUALS()) node->relation = ineq_kind::equal;
  else if (c->GREATER_THAN()) node->relation = ineq_kind::great;
  else if (c->LESS_THAN()) node->relation = ineq_kind::less;
  else return nullptr;
  if (c->comparison().size() != 2) return nullptr;
  // a < b < c: the left operand is itself a comparison, without an expression of its own.
  P::ExprContext* left = c->comparison(0)->expr();
  if (left == nullptr) return nullptr;
  // Built on the same target, so errors of either side land in the same list as those of the
  // caller.
  expression_analyzer analyzer(target);
  expr_ptr lhs = analyzer.parse_expr_formula(left);
  if (!lhs) return nullptr;
  node->children.push_back(lhs);
  // The right side is read as integer arithmetic, not as a formula. solve then replaces the names
  // found among the global constants by their numbers; other names stay as names.
  P::ExprContext* right = c->comparison(1)->expr();
  if (right == nullptr) return nullptr;
  // A right side without a value (a unary minus) leaves the bound empty; compiling reports it.
  node->bound = analyzer.solve(analyzer.parse_math(right, "bound"));
  return node;
}

// Handles two shapes: one operator with its operands kept as they stand (a sign, ~ or **), and a
// chain of binary operators of one level, which is flattened and regrouped. Null from any operand
// ends the build, since its message is already recorded.
expr_ptr expression_analyzer::parse_logic(P::ExprContext* e) {
  if (e == nullptr) return fail("missing expression");
  const auto operands = e->expr();
  const size_t type = e->operator_token ? e->operator_token->getType() : 0;
  auto join = [](logic_op op, std::vector<expr_ptr> xs) -> expr_ptr {
    auto node = std::make_shared<logic_expr>();
    node->operation = op;
    node->children = std::move(xs);
    return node;
  };
  // ** is taken here although it has two operands: it is not part of a left-deep chain, so each
  // power costs one level of recursion.
  if (operands.size() == 1 || type == P::POWER) {
    logic_op op = logic_op::none;
    // Two operands can only mean ** here, because of the condition above; with one operand the
    // token tells the sign from the ~.
    if (operands.size() == 2) op = logic_op::power;
    else if (type == P::MINUS) op = logic_op::minus;
    else if (type == P::ADD) op = logic_op::plus;
    else if (type == P::NOT_OP) op = logic_op::neg;
    else return fail("unsupported operator in: " + text_of(e));
    std::vector<expr_ptr> xs;
    for (P::ExprContext* o : operands) {
      expr_ptr x = parse_expr_formula(o);
      if (!x) return nullptr;
      xs.push_back(x);
    }
    return join(op, std::move(xs));
  }
  if (operands.size() != 2) return fail("malformed expression: " + text_of(e));
  // A chain of one precedence level, however long, costs no recursion here and gives a tree
  // of logarithmic depth.
  const std::vector<chain_item> items = chain_of(e);
  std::vector<expr_ptr> xs;
  xs.reserve(items.size());
  for (const chain_item& it : items) {
    // The first item has type 0 and no operator token, so the test for 0 must come before it.op is
    // used in the message.
    if (it.type != 0 && it.type != P::ADD && it.type != P::MINUS && it.type != P::STAR && it.type != P::DIV &&
        it.type != P::AND_OP && it.type != P::OR_OP)
      return fail("unsupported operator '" + it.op->getText() + "' in: " + text_of(e));
    expr_ptr x = parse_expr_formula(it.operand);
    if (!x) return nullptr;
    xs.push_back(x);
  }
  const size_t last = xs.size() - 1;
  // Subtraction is not associative, so regrouping has to correct the signs: a - b - c - d becomes
  // (a - b) - (c + d). Each subtree stands for its operands with the sign of its first one
  // factored out.
  if (additive(type))
    return balanced(xs, 0, last, [&](size_t l, size_t k, expr_ptr a, expr_ptr b) {
      // Operand k is added when it has the sign of operand l, subtracted otherwise.
      const bool same = (items[k].type == P::MINUS) == (items[l].type == P::MINUS);
      return join(same ? logic_op::plus : logic_op::minus, {std::move(a), std::move(b)});
    });
  // same_level matches these two only by equality, so the whole chain has one operator and the
  // tree can use it throughout.
  if (type == P::AND_OP || type == P::OR_OP) {
    const logic_op op = type == P::AND_OP ? logic_op::and_ : logic_op::or_;
    return balanced(xs, 0, last,
                    [&](size_t, size_t, expr_ptr a, expr_ptr b) { return join(op, {std::move(a), std::move(b)}); });
  }
  // Products and quotients: a run of products is balanced, each quotient is one more level.
  expr_ptr acc = xs[0];
  size_t levels = 0;
  for (size_t k = 1; k < xs.size();) {
    // A quotient cannot be regrouped, so a / b / c / d adds a level per division. Counting the
    // levels bounds the depth of the tree; a run of products counts once however long it is.
    if (++levels > c_max_text_nesting)
      return fail("the expression nests deeper than " + std::to_string(c_max_text_nesting) + " levels: " + text_of(e));
    if (items[k].type == P::DIV) {
      acc = join(logic_op::div, {acc, xs[k++]});
      continue;
    }
    // Past the division branch the item at k is a product, since other operators were refused
    // above. The run therefore takes at least one operand and the outer loop moves on.
    std::vector<expr_ptr> run{acc};
    for (; k < xs.size() && items[k].type == P::STAR; ++k) run.push_back(xs[k]);
    acc = balanced(run, 0, run.size() - 1, [&](size_t, size_t, expr_ptr a, expr_ptr b) {
      return join(logic_op::multi, {std::move(a), std::move(b)});
    });
  }
  return acc;
}

expr_ptr expression_analyzer::parse_primary(P::ExprContext* e) {
  P::AtomContext* a = e->atom();
  const auto trailers = e->trailer();
  // The order of the name tests settles clashes: a declared array is looked up before Sum, so an
  // array named Sum is read as an element, and only an undeclared name without trailers becomes a
  // variable.
  if (a->name() != nullptr) {
    const std::string name = a->name()->getText();
    if (!is_name_token(a->name())) return fail("'" + name + "' cannot be used in a constraint");
    // An array may be named bx: bx.f(...) is a Boolean function, bx[i] an element.
    if (name == "bx" && (!target->is_declared(name) || (!trailers.empty() && trailers[0]->DOT() != nullptr)))
      return parse_bx_expr(e);
    if (name == "FormulaPB") return inequality_analyzer(target).parse_PB(e);
    if (target->is_declared(name)) {
      // x(i) and x[i] name the same kind of element, but the parse tree keeps their indexes in
      // different lists, hence two readers. A declared name without any trailer goes to the second
      // one, which reports the missing index.
      if (!trailers.empty() && trailers[0]->arguments() != nullptr && trailers[0]->arguments()->OPEN_PAREN() != nullptr)
        return parse_elem_of_array_with_paren(e, name);
      return parse_elem_of_array(e, name);
    }
    if (name == "Sum") return parse_function_range_formula(e, name);
    if (trailers.empty()) return parse_variable(name);
    // Both outcomes are errors. The bracket only decides whether the message speaks of an array or
    // of a function.
    if (trailers[0]->arguments() != nullptr && trailers[0]->arguments()->OPEN_BRACKET() != nullptr)
      return fail("'" + name + "' is not a declared variable array");
    return fail("unknown function '" + name + "' in: " + text_of(e));
  }
  // Numbers, lists and parentheses are read without trailers only, so (a)[0] or [a, b][1] ends
  // here.
  if (!trailers.empty()) return fail("unsupported expression: " + text_of(e));
  if (a->number() != nullptr) return parse_const(e);
  if (a->OPEN_PAREN() == nullptr && a->OPEN_BRACKET() == nullptr) return fail("unsupported expression: " + text_of(e));
  P::Testlist_compContext* list = a->testlist_comp();
  // This writes to the log only; whether the list is refused is decided by the lines that follow.
  if (list != nullptr && list->comp_for() != nullptr && list->test().size() != 1) {
    const size_t tests = list->test().size();
    zr::log_line(zr::logs::level_type::error, zr::logs::module_type::encd, 0, "parse_for_expression", __LINE__,
                 [&]() -> const char* { return zr::ssb("Unknown operation! (%zd)", tests).c_str(); });
  }
  // Must come before the generator and list cases: they read only the plain tests of the list, so
  // a starred item would vanish from the result without a message.
  if (list != nullptr && !list->star_expr().empty()) return fail("starred list items are not supported: " + text_of(a));
  if (list != nullptr && list->comp_for() != nullptr) return parse_for_expression(list->test(0), list->comp_for());
  if (a->OPEN_PAREN() != nullptr) return parse_parent_expr(e);
  return parse_extract(e);
}

expr_ptr expression_analyzer::parse_variable(const std::string& name) {
  auto node = std::make_shared<var_stmt>();
  node->set_name(name);
  return node;
}

expr_ptr expression_analyzer::parse_var_in_arg(P::ArgumentContext* a) {
  P::ExprContext* e = utils_analyzeer::get_expr_from_arg(a);
  P::NameContext* n = e != nullptr && e->atom() != nullptr ? e->atom()->name() : nullptr;
  // Only a plain name is a variable; the names the analysis gives a meaning report through it.
  if (n == nullptr || !is_name_token(n) || !e->trailer().empty()) return parse_expr_formula(a->test(0));
  const std::string name = n->getText();
  // As bare names none of these gives a value in parse_primary: an array asks for its index, and
  // bx and Sum ask for their call. Built as a variable here, such a name would hide the mistake.
  if (name == "bx" || name == "FormulaPB" || name == "Sum" || target->is_declared(name)) return parse_primary(e);
  return parse_variable(name);
}

expr_ptr expression_analyzer::parse_const(P::ExprContext* e) {
  // Going through parse_math applies the 32-bit check and refuses 1.5 or 3j. The expressions sent
  // here are number atoms, so the result is a number node and its value is the literal.
  math_ptr m = parse_math(e, "coefficient");
  if (!m) return nullptr;
  auto node = std::make_shared<var_stmt>();
  node->set_int(m->value);
  return node;
}

expr_ptr expression_analyzer::parse_parent_expr(P::ExprContext* e) {
  P::Testlist_compContext* list = e->atom()->testlist_comp();
  if (list == nullptr) return fail("empty parentheses are not an expression");
  // (a,) has one test but also a comma, which makes it a tuple in Python, so both are checked.
  // Plain (a) is only grouping and adds no node.
  if (list->test().size() != 1 || !list->COMMA().empty()) return fail("tuples are not supported: " + text_of(e->atom()));
  return parse_expr_formula(list->test(0));
}

expr_ptr expression_analyzer::parse_extract(P::ExprContext* e) {
  auto node = std::make_shared<extract_array>();
  // An empty list [] has no inner list node; it gives an extract_array without children rather
  // than an error.
  if (P::Testlist_compContext* list = e->atom()->testlist_comp()) {
    for (P::TestContext* t : list->test()) {
      expr_ptr x = parse_expr_formula(t);
      if (!x) return nullptr;
      node->children.push_back(x);
    }
  }
  return node;
}

namespace {
// The range list of a generator clause.
class range_list : public base_expression {
 public:
  // Only a carrier: parse_for_args fills the children, and parse_for_expression converts them into
  // the ranges of the operation it builds.
  range_list() : base_expression(bformula_type::range) {}
  std::string to_text() const override {
    std::string s;
    for (const auto& r : children) s += (s.empty() ? "for " : " for ") + r->to_text();
    return s;
  }
};
}  // namespace

expr_ptr expression_analyzer::parse_for_expression(P::TestContext* body, P::Comp_forContext* f) {
  auto node = std::make_shared<operation_expr>();
  node->operation = expr_op_type::ranged;
  // The ranges are read before the body, so when both are faulty the range is the one reported.
  expr_ptr loops = parse_for_args(f);
  if (!loops) return nullptr;
  node->convert_to_ranges(loops->children);
  expr_ptr x = parse_expr_formula(body);
  if (!x) return nullptr;
  node->children.push_back(x);
  return node;
}

expr_ptr expression_analyzer::parse_for_args(P::Comp_forContext* f) {
  auto node = std::make_shared<range_list>();
  // In `for i in range(2) for j in range(3)` the second clause hangs below the first one's
  // comp_iter. Following that link lists the ranges in text order, the outer loop first.
  for (; f != nullptr;) {
    P::ExprlistContext* vars = f->exprlist();
    // Refuses `for i, j in ...`, an indexed or dotted loop target, and names such as True. The
    // null-tolerant is_name_token covers atoms that are not names at all.
    if (vars == nullptr || vars->expr().size() != 1 || !vars->COMMA().empty() || vars->expr(0)->atom() == nullptr ||
        !is_name_token(vars->expr(0)->atom()->name()) || !vars->expr(0)->trailer().empty()) {
      return fail("a generator needs one loop name: " + text_of(f));
    }
    const std::string name = vars->expr(0)->getText();
    P::Logical_testContext* it = f->logical_test();
    // The iterable must be a bare expression: one built with not/and/or has no comparison here,
    // and a relation has further comparisons below it.
    if (it == nullptr || it->comparison() == nullptr || !it->comparison()->comparison().empty()) {
      return fail("unsupported generator iterable: " + text_of(f));
    }
    std::shared_ptr<range> r = ranges_analyzer(target).parse_range_without_name(it->comparison()->expr());
    if (!r) return nullptr;
    r->name = cut_name(name);
    node->children.push_back(r);
    P::Comp_iterContext* next = f->comp_iter();
    if (next == nullptr) break;
    if (next->IF() != nullptr) {
      zr::log_line(zr::logs::level_type::error, zr::logs::module_type::encd, 0, "parse_for_args", __LINE__,
                   []() -> const char* { return "unknown situation!"; });
      return fail("generator filters (if) are not supported: " + text_of(f));
    }
    f = next->comp_for();
  }
  return node;
}

// The checks shared by x[i] and x(i). The node returned has its name but no indexes yet; the two
// callers fill them in and refuse a node that stays without any.
std::shared_ptr<elem_array_expr> expression_analyzer::element_of(P::ExprContext* e, const std::string& name) {
  const auto trailers = e->trailer();
  if (trailers.empty() || trailers[0]->DOT() != nullptr || trailers[0]->arguments() == nullptr) {
    fail("the variable array '" + name + "' needs an index");
    return nullptr;
  }
  // Starts at 1 because trailer 0 is the index itself. Only conversions may follow it, so x[1][2]
  // is refused while x[1, 2] is the accepted form of two indexes.
  if (!only_dotted_conversions(trailers, 1)) {
    fail("unsupported use of the variable array '" + name + "'");
    return nullptr;
  }
  auto node = std::make_shared<elem_array_expr>();
  node->array = name;
  return node;
}

expr_ptr expression_analyzer::parse_elem_of_array(P::ExprContext* e, const std::string& name) {
  std::shared_ptr<elem_array_expr> node = element_of(e, name);
  if (!node) return nullptr;
  P::ArgumentsContext* args = e->trailer(0)->arguments();
  for (P::SubscriptContext* s : args->subscriptlist()->subscript()) {
    if (s->COLON() != nullptr || s->ELLIPSIS() != nullptr || s->test().size() != 1)
      return fail("slices are not supported: " + node->array + tree_text(args));
    // An index stays symbolic: in x[i + 1] the loop name i is kept as a name node, since it has no
    // value at this point.
    math_ptr m = parse_math_test(s->test(0), "index");
    if (!m) return nullptr;
    node->indexes.push_back(m);
  }
  if (node->indexes.empty()) return fail("the variable array '" + node->array + "' needs an index");
  return node;
}

expr_ptr expression_analyzer::parse_elem_of_array_with_paren(P::ExprContext* e, const std::string& name) {
  std::shared_ptr<elem_array_expr> node = element_of(e, name);
  if (!node) return nullptr;
  P::ArgumentsContext* args = e->trailer(0)->arguments();
  if (args->arglist() != nullptr) {
    for (P::ArgumentContext* a : args->arglist()->argument()) {
      // name=value is refused by the count already, as it holds two tests; the other conditions
      // catch unpacked arguments and generators.
      if (a->test().size() != 1 || a->STAR() || a->POWER() || a->comp_for())
        return fail("malformed index of '" + node->array + "': " + tree_text(args));
      math_ptr m = parse_math_test(a->test(0), "index");
      if (!m) return nullptr;
      node->indexes.push_back(m);
    }
  }
  if (node->indexes.empty()) return fail("the variable array '" + node->array + "' needs an index");
  return node;
}

// Splits an argument list: plain arguments and generators go to `args`, name=range(...) goes to
// `ranges`. A null `ranges` means that the function takes no keywords. False means that something
// was refused and its message recorded; both vectors may then be partly filled.
bool expression_analyzer::parse_call_args(P::ArglistContext* list, std::vector<expr_ptr>& args,
                                          std::vector<range_ptr>* ranges) {
  // An empty pair of brackets has no list node and counts as a valid call without arguments.
  if (list == nullptr) return true;
  for (P::ArgumentContext* a : list->argument()) {
    if (a->POWER() != nullptr) {
      fail("keyword unpacking is not supported: " + tree_text(a));
      return false;
    }
    if (a->ASSIGN() != nullptr) {
      if (ranges == nullptr) {
        fail("unsupported keyword argument: " + tree_text(a));
        return false;
      }
      // i=range(...): a range without values would leave the sum without terms, refused.
      std::vector<std::shared_ptr<range>> got;
      // parse_ranges_of_formula does not tell whether a bound was bad, so the error count is
      // compared instead. If it grew, the precise message is there already and the general one
      // below is not added.
      const size_t before = target->errors.size();
      ranges_analyzer(target).parse_ranges_of_formula({a}, got);
      if (target->errors.size() > before) return false;
      if (got.empty() || !got[0] || got[0]->values.empty()) {
        fail("a keyword range is written name=range(...): " + tree_text(a));
        return false;
      }
      ranges->push_back(got[0]);
      continue;
    }
    // A generator argument becomes one operand that carries its own ranges, separate from the
    // keyword ranges of the call.
    expr_ptr x = a->comp_for() != nullptr ? parse_for_expression(a->test(0), a->comp_for()) : parse_expr_formula(a);
    if (!x) return false;
    args.push_back(x);
  }
  return true;
}

expr_ptr expression_analyzer::parse_bx_expr(P::ExprContext* e) {
  const auto trailers = e->trailer();
  // The grammar keeps the dot, the name and the call in one trailer, so bx.or_s(a, b) has exactly
  // one; bx alone or bx.f(a).g() has another count.
  if (trailers.size() != 1 || trailers[0]->DOT() == nullptr || trailers[0]->name() == nullptr)
    return fail("a Boolean function is written bx.name(...): " + text_of(e));
  std::string op = trailers[0]->name()->getText();
  // The table is in lower case, so names are matched without regard to case: bx.Or_S is the same
  // function as bx.or_s.
  for (char& c : op) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto node = std::make_shared<bx_expr>();
  static const std::pair<const char*, bxpr_op_type> table[] = {
      {"impl_s", bxpr_op_type::impl_s}, {"or_s", bxpr_op_type::or_s}, {"xor_s", bxpr_op_type::xor_s},
      {"and_s", bxpr_op_type::and_s},   {"eq_s", bxpr_op_type::eq_s}, {"ite_s", bxpr_op_type::ite_s},
      {"one", bxpr_op_type::one},       {"zero", bxpr_op_type::zero}};
  for (const auto& [n, t] : table)
    if (op == n) node->operation = t;
  if (node->operation == bxpr_op_type::none) {
    zr::log_line(zr::logs::level_type::error, zr::logs::module_type::encd, 0, "parse_bx_expr", __LINE__,
                 [&]() -> const char* { return zr::ssb("Unknown bx_expression!   %s", op.c_str()).c_str(); });
    return fail("unknown Boolean function bx." + op);
  }
  P::ArgumentsContext* args = trailers[0]->arguments();
  if (args != nullptr && args->OPEN_BRACKET() != nullptr) return fail("malformed Boolean function: " + text_of(e));
  // bx.one and bx.one() both pass and give a node without children. The null for the ranges makes
  // parse_call_args refuse keyword arguments.
  if (args != nullptr && !parse_call_args(args->arglist(), node->children, nullptr)) return nullptr;
  return node;
}

// For pb.LEQ the point becomes {pb, LEQ}. False means that there is no dotted end at all; true can
// still come with an empty half, which get_type_ineq then turns into no relation.
bool inequality_analyzer::get_splited_point(std::pair<std::string, std::string>& point, P::ArgumentContext* a) {
  P::ExprContext* e = utils_analyzeer::get_first_element<P::ExprContext>(a);
  if (e == nullptr || e->atom() == nullptr || e->trailer().empty()) return false;
  P::TrailerContext* last = e->trailer().back();
  if (last->DOT() == nullptr || e->atom()->children.empty() || last->children.empty()) return false;
  // The head and the tail as names; anything else (pb.LEQ(), (p).LEQ) has no name there.
  point.first = e->atom()->name() != nullptr && e->atom()->children[0] == e->atom()->name() ? e->atom()->name()->getText() : "";
  point.second = last->children.back() == last->name() ? last->name()->getText() : "";
  return true;
}

ineq_kind inequality_analyzer::get_type_ineq(P::ArgumentContext* a) {
  std::pair<std::string, std::string> point;
  // Only the head pb is accepted. Any other text gives none, on which parse_PB builds no
  // inequality.
  if (!get_splited_point(point, a) || point.first.empty() || point.second.empty() || point.first != "pb")
    return ineq_kind::none;
  if (point.second == "BOTH") return ineq_kind::equal;
  if (point.second == "LEQ") return ineq_kind::leq;
  if (point.second == "GEQ") return ineq_kind::geq;
  return ineq_kind::none;
}

// A shape that does not fit gives the empty result and records nothing here: the parse of the
// constraint reports the formula it leaves empty.
expr_ptr inequality_analyzer::parse_PB(antlr4::tree::ParseTree* n) {
  // Reads FormulaPB(sum, relation, bound) with an optional dotted call behind it. With None in
  // place of the relation and the bound it is an objective, otherwise an inequality.
  P::ExprContext* e = utils_analyzeer::get_first_element<P::ExprContext>(n);
  if (e == nullptr) return nullptr;
  const auto trailers = e->trailer();
  if (trailers.empty() || trailers[0]->arguments() == nullptr || trailers[0]->arguments()->arglist() == nullptr ||
      trailers[0]->arguments()->arglist()->argument().size() != 3)
    return nullptr;
  const auto args = trailers[0]->arguments()->arglist()->argument();
  // All three arguments must be plain values; a keyword, an unpacked argument or a generator would
  // shift or hide one of the positions read below.
  for (P::ArgumentContext* a : args)
    if (a->test().size() != 1 || a->ASSIGN() || a->STAR() || a->POWER() || a->comp_for()) return nullptr;
  // The further call is the last trailer when it is dotted; trailers between are not read.
  P::TrailerContext* tail = trailers.back();
  // In FormulaPB(e, pb.LEQ, 3).to_bx() the tail is to_bx. When the last trailer is the argument
  // list itself, the tail is null and `call` stays empty.
  if (tail->DOT() == nullptr || tail->name() == nullptr || tail->name()->getText().empty()) tail = nullptr;
  const std::string call = tail != nullptr ? tail->name()->getText() : "";
  expression_analyzer analyzer(target);
  // Parsed before the relation is known, since both forms need it. Errors in the sum are therefore
  // recorded even when the call as a whole gives null.
  expr_ptr lhs = analyzer.parse_expr_formula(args[0]->test(0));
  P::ExprContext* rel_expr = plain_expr(args[1]->test(0));
  if (rel_expr != nullptr && rel_expr->atom() != nullptr && rel_expr->atom()->NONE() != nullptr && rel_expr->trailer().empty()) {
    // The objective form of a target: FormulaPB(e, None, None).to_maxsat(manager, minimize). It is
    // the one text in which a weighted sum reaches the encoder (the model's weighted soft sums and
    // targets come so); read as a relation of none, their costs would be left out of the result.
    P::ExprContext* b = plain_expr(args[2]->test(0));
    if (!lhs || b == nullptr || b->atom() == nullptr || b->atom()->NONE() == nullptr || call != "to_maxsat") return nullptr;
    auto node = std::make_shared<objective_expr>();
    node->children.push_back(lhs);
    P::ArgumentsContext* targs = tail->arguments();
    const auto extra = targs && targs->arglist() ? targs->arglist()->argument() : std::vector<P::ArgumentContext*>{};
    // The second argument of to_maxsat is the direction. Without it the node keeps its default,
    // and a text other than True, False, 1 or 0 gives the empty result, since the direction cannot
    // be read from it.
    if (extra.size() >= 2) {
      const std::string flag = tree_text(extra[1]);
      if (flag == "False" || flag == "0") node->minimize = false;
      else if (flag != "True" && flag != "1") return nullptr;
    }
    return node;
  }
  math_ptr bound = analyzer.parse_math_test(args[2]->test(0), "bound");
  const ineq_kind rel = get_type_ineq(args[1]);
  bound = analyzer.solve(bound);
  // A relation with .to_maxsat is an objective in the Python model; compiled as a hard
  // comparison its soft cost would become a constraint: no inequality.
  if (rel == ineq_kind::none || !lhs || !bound || call == "to_maxsat") return nullptr;
  auto node = std::make_shared<inequality>();
  node->relation = rel;
  if (tail != nullptr) {
    auto further = std::make_shared<operation_expr>();
    // Only the name of the further call is kept; its arguments are not read on this path.
    further->set_func_name(call);
    node->set_another_call(further);
  }
  node->bound = bound;
  node->children.push_back(lhs);
  return node;
}

expr_ptr expression_analyzer::parse_function_range_formula(P::ExprContext* e, const std::string& name) {
  const auto trailers = e->trailer();
  // x.f(1) arrives here as well, because its dotted trailer carries arguments of its own. It is
  // refused together with f(1)(2), so a single plain call remains.
  if (trailers.size() != 1 || trailers[0]->DOT() != nullptr) return fail(name + " needs one argument list: " + text_of(e));
  P::TrailerContext* call = trailers[0];
  auto node = std::make_shared<operation_expr>();
  node->set_func_name(name);
  if (call->arguments() == nullptr || call->arguments()->OPEN_PAREN() == nullptr) return fail("malformed " + name);
  // In Sum(x[i], i=range(3)) the element becomes the only child and i a range with the bounds 0
  // and 3. The function name itself is stored without being checked here.
  if (!parse_call_args(call->arguments()->arglist(), node->children, &node->ranges)) return nullptr;
  return node;
}

// Replaces names by their global constants. Replaced parts are built as new nodes, so an
// expression shared with another formula does not change. Null passes through, which lets callers
// wrap a parse that may have failed.
math_ptr expression_analyzer::solve(math_ptr m) const {
  if (!m || target == nullptr || target->global_consts.empty()) return m;
  switch (m->operation) {
    case math_expr::op::number: return m;
    case math_expr::op::name: {
      auto it = target->global_consts.find(m->var);
      // A name that is no global constant, a loop name for example, stays in the tree and does not
      // count as an error here.
      return it != target->global_consts.end() && it->second ? math_expr::number(it->second->get_int()) : m;
    }
    case math_expr::op::negate: return math_expr::negate(solve(m->a));
    // All operations other than number, name and negate are taken to have two operands.
    default: return math_expr::binary(m->operation, solve(m->a), solve(m->b));
  }
}

// Adds to parse_math the refusal of whole tests: a comparison, a lambda or an `if` cannot be an
// integer.
math_ptr expression_analyzer::parse_math_test(P::TestContext* t, const char* role) {
  P::ExprContext* e = plain_expr(t);
  if (e == nullptr) {
    target->add_error("not an integer expression: " + text_of(t));
    return nullptr;
  }
  return parse_math(e, role);
}

// Reads an integer expression of literals, names, signs and + - * /. `role` only enters the
// message for a literal out of range, as in "the index 3000000000 does not fit 32 bits".
math_ptr expression_analyzer::parse_math(P::ExprContext* e, const char* role) {
  auto bad = [&]() -> math_ptr {
    target->add_error("not an integer expression: " + text_of(e));
    return nullptr;
  };
  if (e == nullptr) return bad();
  if (e->atom() != nullptr) {
    P::AtomContext* a = e->atom();
    if (!e->trailer().empty() || e->AWAIT()) return bad();
    if (a->name() != nullptr) {
      if (!is_name_token(a->name())) return bad();
      // The name is neither looked up nor checked here: it may be a loop name, whose value is not
      // known yet, or a constant that solve replaces.
      return math_expr::name(a->name()->getText());
    }
    if (a->number() != nullptr) {
      if (a->number()->integer() == nullptr) return bad();
      int64_t v = 0;
      std::string error;
      // A sign held in the atom is passed along with the digits, so -2147483648 is read as a
      // whole. Read as a separate negation it would fail, as 2147483648 alone does not fit.
      if (!read_integer(a->number()->integer(), a->MINUS() != nullptr, role, v, error)) {
        target->add_error(error);
        return nullptr;
      }
      return math_expr::number(v);
    }
    // Brackets are looked through only around one plain value; a tuple or a generator falls to the
    // error below.
    if (a->OPEN_PAREN() != nullptr && a->testlist_comp() != nullptr && a->testlist_comp()->comp_for() == nullptr &&
        a->testlist_comp()->test().size() == 1 && a->testlist_comp()->COMMA().empty())
      return parse_math_test(a->testlist_comp()->test(0), role);
    return bad();
  }
  const auto operands = e->expr();
  const size_t type = e->operator_token ? e->operator_token->getType() : 0;
  if (operands.size() == 1) {
    math_ptr x = parse_math(operands[0], role);
    if (!x) return nullptr;
    if (type == P::MINUS) return math_expr::negate(x);
    // A leading plus changes nothing and leaves no node, while ~ has no integer meaning here and
    // is refused.
    if (type == P::ADD) return x;
    return bad();
  }
  // parse_logic accepts a power, integer arithmetic does not.
  if (operands.size() != 2 || type == P::POWER) return bad();
  // As parse_expr: a chain without recursion, balanced.
  const std::vector<chain_item> items = chain_of(e);
  std::vector<math_ptr> xs;
  xs.reserve(items.size());
  for (const chain_item& it : items) {
    if (it.type != 0 && it.type != P::ADD && it.type != P::MINUS && it.type != P::STAR && it.type != P::DIV) return bad();
    math_ptr x = parse_math(it.operand, role);
    if (!x) return nullptr;
    xs.push_back(x);
  }
  const size_t last = xs.size() - 1;
  // With numbers, 20 - 3 - 2 - 5 becomes (20 - 3) - (2 + 5) = 17 - 7 = 10, the same as from left
  // to right.
  if (additive(type))
    return balanced(xs, 0, last, [&](size_t l, size_t k, math_ptr a, math_ptr b) {
      const bool same = (items[k].type == P::MINUS) == (items[l].type == P::MINUS);
      return math_expr::binary(same ? math_expr::op::plus : math_expr::op::minus, std::move(a), std::move(b));
    });
  math_ptr acc = xs[0];
  size_t levels = 0;
  // The position of a division must be kept: 12 / 2 * 3 is (12 / 2) * 3 = 18, while 12 / (2 * 3)
  // would be 2. Only a run of products is regrouped, and the levels are capped as in parse_logic.
  for (size_t k = 1; k < xs.size();) {
    if (++levels > c_max_text_nesting) {
      target->add_error("the expression nests deeper than " + std::to_string(c_max_text_nesting) +
                        " levels: " + text_of(e));
      return nullptr;
    }
    if (items[k].type == P::DIV) {
      acc = math_expr::binary(math_expr::op::div, acc, xs[k++]);
      continue;
    }
    std::vector<math_ptr> run{acc};
    for (; k < xs.size() && items[k].type == P::STAR; ++k) run.push_back(xs[k]);
    acc = balanced(run, 0, run.size() - 1, [&](size_t, size_t, math_ptr a, math_ptr b) {
      return math_expr::binary(math_expr::op::multiply, std::move(a), std::move(b));
    });
  }
  return acc;
}

// ---- parse-tree searches ----

namespace {
P::ExprContext* expr_of(antlr4::tree::ParseTree* node) { return utils_analyzeer::get_first_element<P::ExprContext>(node); }
}  // namespace

// Gives the arguments of the first trailer when the atom is a name, and null for a plain
// attribute. x.f(1) also yields its arguments, so type_of_expr classifies it like a call of x.
P::ArgumentsContext* utils_analyzeer::get_argument_context(antlr4::tree::ParseTree* node) {
  P::ExprContext* e = expr_of(node);
  if (e == nullptr || e->atom() == nullptr || e->atom()->name() == nullptr || e->trailer().empty()) return nullptr;
  return e->trailer(0)->arguments();
}

// Goes from the argument down to an expression that is one atom and nothing more: x and 5 pass,
// x[1] and a + b do not, as their expression has several children.
P::ExprContext* utils_analyzeer::get_expr_from_arg(antlr4::tree::ParseTree* node) {
  auto* a = dynamic_cast<P::ArgumentContext*>(node);
  if (a == nullptr || a->test().size() != 1 || a->test(0)->logical_test().empty()) return nullptr;
  P::Logical_testContext* l = a->test(0)->logical_test(0);
  if (l->children.empty() || l->children[0]->children.empty()) return nullptr;
  // For a < b the first child here is another comparison, so the cast fails and a relation is not
  // mistaken for its left side.
  auto* e = dynamic_cast<P::ExprContext*>(l->children[0]->children[0]);
  return e != nullptr && e->children.size() == 1 ? e : nullptr;
}

// Looks for an expression inside the atom, as in (a < b), where it finds a. type_of_expr only asks
// whether there is one.
P::ExprContext* utils_analyzeer::find_child_expr_once_child(antlr4::tree::ParseTree* node) {
  auto* e = dynamic_cast<P::ExprContext*>(node);
  if (e == nullptr || e->atom() == nullptr) return nullptr;
  return get_first_element<P::ExprContext>(e->atom());
}

// Decides by the first child that leads down to a comparison: a relation gives inequality, a bare
// expression gives foralls_stmt. Children such as commas, and tests beginning with `not`, are
// passed over.
bformula_type check_type_formula::check_is_formula_type(antlr4::tree::ParseTree* node) const {
  if (node == nullptr) return bformula_type::none;
  for (antlr4::tree::ParseTree* child : node->children) {
    auto* t = dynamic_cast<P::TestContext*>(child);
    if (t == nullptr || t->children.empty()) continue;
    auto* l = dynamic_cast<P::Logical_testContext*>(t->children[0]);
    if (l == nullptr || l->children.empty()) continue;
    auto* c = dynamic_cast<P::ComparisonContext*>(l->children[0]);
    if (c == nullptr || c->children.empty()) continue;
    if (dynamic_cast<P::ComparisonContext*>(c->children[0]) != nullptr) return bformula_type::inequality;
    if (dynamic_cast<P::ExprContext*>(c->children[0]) != nullptr) return bformula_type::foralls_stmt;
  }
  return bformula_type::none;
}

namespace {
// The name of the atom of a node's expression, or null.
P::NameContext* atom_name(antlr4::tree::ParseTree* node) {
  P::ExprContext* e = expr_of(node);
  return e != nullptr && e->atom() != nullptr ? e->atom()->name() : nullptr;
}

// The bracketed list of an expression's atom, when the atom begins with [.
P::Testlist_compContext* bracket_list(antlr4::tree::ParseTree* node) {
  P::ExprContext* e = expr_of(node);
  if (e == nullptr || e->atom() == nullptr || e->atom()->OPEN_BRACKET() == nullptr) return nullptr;
  P::Testlist_compContext* l = e->atom()->testlist_comp();
  return l != nullptr && !l->test().empty() ? l : nullptr;
}

// The operands integer arithmetic reads from the expression met along first children: an
// operator application gives one per operand expression, an atom one for a name or a decimal
// integer (parentheses read through), anything else none.
size_t math_operands(antlr4::tree::ParseTree* node) {
  // Follows first children down to an expression. The static cast after the loop is valid because
  // the loop ends only on an expression or on null.
  while (node != nullptr && dynamic_cast<P::ExprContext*>(node) == nullptr)
    node = node->children.empty() ? nullptr : node->children[0];
  auto* e = static_cast<P::ExprContext*>(node);
  while (e != nullptr) {
    // Several children mean either an atom with trailers, which is no integer, or an operator, for
    // which the operand expressions are counted.
    if (e->children.size() > 1) return e->atom() != nullptr ? 0 : e->expr().size();
    P::AtomContext* a = e->atom();
    if (a == nullptr || a->children.empty()) return 0;
    if (dynamic_cast<P::NameContext*>(a->children[0]) != nullptr) return 1;
    if (auto* n = dynamic_cast<P::NumberContext*>(a->children[0]))
      return n->integer() != nullptr && n->integer()->DECIMAL_INTEGER() != nullptr ? 1 : 0;
    if (a->OPEN_PAREN() == nullptr || a->testlist_comp() == nullptr || a->testlist_comp()->test().empty()) return 0;
    P::TestContext* t = a->testlist_comp()->test(0);
    P::ComparisonContext* c = t->logical_test().empty() ? nullptr : t->logical_test(0)->comparison();
    // Parentheses are read through by starting again with the inner expression, so ((5)) counts as
    // one operand. A relation inside has no expression of its own and ends the search with 0.
    e = c != nullptr ? c->expr() : nullptr;
  }
  return 0;
}
}  // namespace

// The first test that fits wins, and the tests overlap, so their order matters. A lone name must
// be caught before check_is_const, which counts it as one operand; bx.f(x) before the argument
// tests, since it has arguments too; and -x as logic before its single operand makes it look like
// a constant.
bformula_type check_type_formula::type_of_expr(antlr4::tree::ParseTree* node) const {
  using T = bformula_type;
  if (node == nullptr) return T::none;
  if (check_argument_empty_atom(node)) return T::test_empty_atom;
  if (check_is_variable(node)) return T::var_stmt;
  if (check_is_const_in_arg(node)) return T::const_in_arg;
  if (check_is_var_in_arg(node)) return T::var_in_arg;
  if (check_is_formula_type(node) == T::inequality) return T::inequality;
  if (check_is_bx_expr(node)) return T::bx_expression;
  if (P::ArgumentsContext* args = utils_analyzeer::get_argument_context(node)) {
    // Round brackets can mean an array element, a FormulaPB or any other call, and only the name
    // tells which. Declared arrays are asked for first, so they win a clash of names.
    if (args->OPEN_PAREN() != nullptr) {
      if (check_business_variable(node)) return T::element_array_with_parent;
      return check_is_pb_inequality(node) ? T::pb_inequality : T::function;
    }
    if (args->OPEN_BRACKET() != nullptr) return T::element_array;
  }
  if (check_is_logic(node)) return T::logic;
  if (check_next_expr(node)) return T::next_expr;
  if (check_parent_expr(node)) return T::parent_expr;
  if (check_is_extract(node)) return T::extract;
  if (check_is_for_formula(node)) return T::for_formula;
  if (check_is_for_args(node)) return T::for_args;
  if (check_is_if(node)) return T::if_op;
  if (check_range(node)) return T::range;
  if (check_is_const(node)) return T::constant;
  if (utils_analyzeer::find_child_expr_once_child(node) != nullptr) return T::next_child;
  check_is_comma(node);
  return T::none;
}

bool check_type_formula::check_argument_empty_atom(antlr4::tree::ParseTree* node) const {
  auto* a = dynamic_cast<P::ArgumentContext*>(node);
  if (a == nullptr || a->test().empty() || a->test(0)->logical_test().empty()) return false;
  P::ComparisonContext* c = a->test(0)->logical_test(0)->comparison();
  P::ExprContext* e = c != nullptr ? c->expr() : nullptr;
  P::AtomContext* atom = e != nullptr ? e->atom() : nullptr;
  // The tree text (atom [ ]): the two brackets alone.
  return atom != nullptr && atom->children.size() == 2 && atom->OPEN_BRACKET() != nullptr && atom->CLOSE_BRACKET() != nullptr;
}

bool check_type_formula::check_is_variable(antlr4::tree::ParseTree* node) const {
  if (dynamic_cast<P::NameContext*>(node) != nullptr) return true;
  auto* e = dynamic_cast<P::ExprContext*>(node);
  // At most one child means that neither a trailer nor an await is present. True and False pass as
  // well, since their atom has a name node; parse_named sorts them out.
  return e != nullptr && e->children.size() <= 1 && e->atom() != nullptr && e->atom()->name() != nullptr;
}

bool check_type_formula::check_is_const_in_arg(antlr4::tree::ParseTree* node) const {
  P::ExprContext* e = utils_analyzeer::get_expr_from_arg(node);
  return e != nullptr && e->atom() != nullptr && e->atom()->number() != nullptr && e->atom()->number()->integer() != nullptr;
}

bool check_type_formula::check_is_var_in_arg(antlr4::tree::ParseTree* node) const {
  P::ExprContext* e = utils_analyzeer::get_expr_from_arg(node);
  return e != nullptr && e->atom() != nullptr && e->atom()->name() != nullptr;
}

bool check_type_formula::check_is_bx_expr(antlr4::tree::ParseTree* node) const {
  P::ExprContext* e = expr_of(node);
  // Exactly an atom and one trailer: bx.f(x) and bx[1] both fit and are told apart in parse_named,
  // while bx.f(x).g() has three children and is classified as a function, which then refuses it.
  if (e == nullptr || e->children.size() != 2 || dynamic_cast<P::AtomContext*>(e->children[0]) == nullptr ||
      dynamic_cast<P::TrailerContext*>(e->children[1]) == nullptr)
    return false;
  return e->atom()->name() != nullptr && e->atom()->name()->getText() == "bx";
}

bool check_type_formula::check_business_variable(antlr4::tree::ParseTree* node) const {
  P::NameContext* n = atom_name(node);
  // Without a variable dictionary nothing counts as declared, and x(1) is then taken for a
  // function call.
  if (n == nullptr || target == nullptr || !target->var_dict) return false;
  const std::string name = cut_name(n->getText());
  if (name.empty()) return false;
  for (const var_specification& v : target->var_dict->specifications)
    if (v.name == name) return true;
  return false;
}

bool check_type_formula::check_is_pb_inequality(antlr4::tree::ParseTree* node) const {
  P::NameContext* n = atom_name(node);
  return n != nullptr && n->getText() == "FormulaPB";
}

bool check_type_formula::check_is_logic(antlr4::tree::ParseTree* node) const {
  P::ExprContext* e = expr_of(node);
  if (e == nullptr || e->operator_token == nullptr) return false;
  // Operators missing from the list are not refused here: a % b ends as kind none, and build
  // passes it to parse_logic, which names the operator in its error.
  switch (e->operator_token->getType()) {
    case P::AND_OP: case P::OR_OP: case P::NOT_OP: case P::ADD: case P::MINUS: case P::STAR: case P::DIV:
    case P::POWER: return true;
    default: return false;
  }
}

bool check_type_formula::check_next_expr(antlr4::tree::ParseTree* node) const {
  auto* e = dynamic_cast<P::ExprContext*>(node);
  return e != nullptr && e->children.size() == 1 && dynamic_cast<P::ExprContext*>(e->children[0]) != nullptr;
}

bool check_type_formula::check_parent_expr(antlr4::tree::ParseTree* node) const {
  auto* e = dynamic_cast<P::ExprContext*>(node);
  // The kind of bracket is not looked at, so [a, b] fits as well as (a). build separates them
  // afterwards by the opening parenthesis.
  if (e == nullptr || e->atom() == nullptr || e->atom()->testlist_comp() == nullptr) return false;
  P::Testlist_compContext* l = e->atom()->testlist_comp();
  if (l->test().empty() || l->test(0)->logical_test().empty()) return false;
  P::ComparisonContext* c = l->test(0)->logical_test(0)->comparison();
  return c != nullptr && c->expr() != nullptr;
}

bool check_type_formula::check_is_extract(antlr4::tree::ParseTree* node) const {
  // For an expression node this is reached only when the first element is a relation or uses
  // not/and/or, as in [a < b, c]; check_parent_expr has taken the lists that begin with a plain
  // expression.
  P::Testlist_compContext* l = bracket_list(node);
  return l != nullptr && l->comp_for() == nullptr;
}

bool check_type_formula::check_is_for_formula(antlr4::tree::ParseTree* node) const {
  P::Testlist_compContext* l = bracket_list(node);
  return l != nullptr && l->comp_for() != nullptr;
}

bool check_type_formula::check_is_for_args(antlr4::tree::ParseTree* node) const {
  return dynamic_cast<P::Comp_forContext*>(node) != nullptr;
}

bool check_type_formula::check_is_if(antlr4::tree::ParseTree* node) const {
  auto* c = utils_analyzeer::get_first_element<P::Comp_iterContext>(node);
  return c != nullptr && c->IF() != nullptr;
}

bool check_type_formula::check_range(antlr4::tree::ParseTree* node) const {
  auto* a = dynamic_cast<P::ArgumentContext*>(node);
  // The three children are those of i=range(3): the name, the equals sign and the value, in which
  // the first name must be `range`.
  if (a == nullptr || a->children.size() != 3) return false;
  auto* n = utils_analyzeer::get_first_element<P::NameContext>(a->children[2]);
  return n != nullptr && n->NAME() != nullptr && n->NAME()->getText() == "range";
}

// Exactly one operand means a single name or a decimal literal, possibly in parentheses. Literals
// of other bases count as none and are read through the default case of build.
bool check_type_formula::check_is_const(antlr4::tree::ParseTree* node) const { return math_operands(node) == 1; }

bool check_type_formula::check_is_comma(antlr4::tree::ParseTree* node) const {
  return dynamic_cast<antlr4::tree::TerminalNode*>(node) != nullptr;
}

// ---- Foralls ranges ----

namespace {
// The expression of a plain comparison under a test's first logical test.
P::ExprContext* first_plain_expr(P::TestContext* t) {
  if (t == nullptr || t->logical_test().empty()) return nullptr;
  P::ComparisonContext* c = t->logical_test(0)->comparison();
  return c != nullptr ? c->expr() : nullptr;
}
}  // namespace

bool ranges_analyzer::parse_range(P::DictorsetmakerContext* d, std::vector<range_ptr>& ranges) {
  if (d == nullptr) return true;
  const auto tests = d->test();
  // Keys and values alternate in the list: {'i': range(3), 'j': [1, 2]} has its keys at 0 and 2.
  // The condition k + 1 < size leaves out a last entry without a partner.
  for (size_t k = 0; k + 1 < tests.size(); k += 2) {
    P::AtomContext* key = get_atom_name_from_test(tests[k]);
    if (key == nullptr) continue;
    std::shared_ptr<range> r = get_values_range_from_test(tests[k + 1]);
    // A value of another shape, a bare name for instance, still gives a range, so the loop name is
    // not lost; it is an interval without values.
    if (!r) {
      r = std::make_shared<range>();
      r->type = range_type::interval;
    }
    // Quotes of a key ('i') stay here; the Foralls items drop them.
    r->name = cut_name(key->getText());
    ranges.push_back(r);
  }
  return true;
}

std::shared_ptr<range> ranges_analyzer::get_values_range_from_test(P::TestContext* t) {
  P::ExprContext* e = first_plain_expr(t);
  if (e == nullptr) return nullptr;
  if (!e->trailer().empty()) {
    // A call, whatever its name: its first trailer gives the bounds; without fitting
    // arguments the interval has no values.
    auto r = std::make_shared<range>();
    r->type = range_type::interval;
    parse_range_child_trailer(e->trailer(0), r);
    return r;
  }
  // Square and round brackets are treated alike, so [1, 2] and (1, 2) both list the values one by
  // one.
  if (e->atom() != nullptr && e->atom()->testlist_comp() != nullptr) {
    auto r = std::make_shared<range>();
    r->type = range_type::values;
    parse_vec_foralls(e->atom()->testlist_comp(), r);
    return r;
  }
  return nullptr;
}

P::AtomContext* ranges_analyzer::get_atom_name_from_test(P::TestContext* t) {
  P::ExprContext* e = first_plain_expr(t);
  return e != nullptr ? e->atom() : nullptr;
}

bool ranges_analyzer::parse_range_var_array(P::TrailerContext* t, const std::shared_ptr<range>& r) {
  if (t == nullptr || t->children.empty()) return false;
  auto* args = dynamic_cast<P::ArgumentsContext*>(t->children[0]);
  if (args == nullptr || args->OPEN_PAREN() == nullptr || args->arglist() == nullptr) return false;
  P::ArglistContext* list = args->arglist();
  // Counts the commas too: 1 is a single bound and 3 are two bounds with a comma. A step makes 5
  // and a trailing comma 2, and both are refused without a message of their own.
  const size_t n = list->children.size();
  if (n != 1 && n != 3) return false;
  // A bound is integer arithmetic; what it cannot read is an error of the mission.
  expression_analyzer values(target);
  std::vector<math_ptr> bounds;
  for (P::ArgumentContext* a : list->argument()) {
    math_ptr m = a->test().empty() ? nullptr : values.parse_math_test(a->test(0), "range bound");
    if (!m) return false;
    bounds.push_back(m);
  }
  // range(5) means range(0, 5), so an interval that was read successfully holds exactly two
  // values, its start and its end.
  if (bounds.size() == 1) bounds.insert(bounds.begin(), math_expr::number(0));
  // Assigned only after all bounds were read, so a failure leaves the range as it came in.
  r->values = bounds;
  return true;
}

bool ranges_analyzer::parse_range_child_trailer(P::TrailerContext* t, const std::shared_ptr<range>& r) {
  if (!r) return false;
  return parse_range_var_array(t, r);
}

bool ranges_analyzer::parse_vec_foralls(P::Testlist_compContext* list, const std::shared_ptr<range>& r) {
  if (list == nullptr) return false;
  expression_analyzer values(target);
  // A value that cannot be read is left out and its error recorded, while the loop goes on and the
  // result stays true. A caller that must refuse such a list has to compare the error count.
  for (P::TestContext* t : list->test())
    if (math_ptr m = values.parse_math_test(t, "range value")) r->values.push_back(m);
  return true;
}

std::shared_ptr<range> ranges_analyzer::parse_range(antlr4::tree::ParseTree* node) {
  // Reads name=range(...), whose argument node has three children. i=range(1, n) gives the name i
  // and the values 1 and n.
  if (node == nullptr || node->children.size() != 3) return nullptr;
  auto first_child = [](antlr4::tree::ParseTree* n) { return n->children.empty() ? nullptr : n->children[0]; };
  P::NameContext* name = nullptr;
  for (antlr4::tree::ParseTree* n = node->children[0]; n != nullptr && name == nullptr; n = first_child(n))
    name = dynamic_cast<P::NameContext*>(n);
  if (name == nullptr || name->getText().empty()) return nullptr;
  auto r = std::make_shared<range>();
  r->type = range_type::interval;
  r->name = cut_name(name->getText());
  // Goes down the first children of the value until it meets a call of `range`. If there is none,
  // the range is returned with its name but without values, which parse_call_args treats as an
  // error.
  for (antlr4::tree::ParseTree* n = node->children[2]; n != nullptr; n = first_child(n)) {
    auto* e = dynamic_cast<P::ExprContext*>(n);
    if (e == nullptr || e->atom() == nullptr || e->atom()->children.empty()) continue;
    auto* callee = dynamic_cast<P::NameContext*>(e->atom()->children[0]);
    if (callee == nullptr || callee->getText() != "range") continue;
    if (e->children.size() > 1) parse_range_child_trailer(dynamic_cast<P::TrailerContext*>(e->children[1]), r);
    break;
  }
  return r;
}

bool ranges_analyzer::parse_ranges_of_formula(const std::vector<antlr4::tree::ParseTree*>& nodes,
                                              std::vector<std::shared_ptr<range>>& ranges) {
  // Arguments of another shape push a null, so the caller has to test the entries. The result only
  // says that there was something to read, not that reading it worked.
  for (antlr4::tree::ParseTree* n : nodes)
    if (dynamic_cast<P::ArgumentContext*>(n) != nullptr) ranges.push_back(parse_range(n));
  return !nodes.empty();
}

std::shared_ptr<range> ranges_analyzer::parse_range_without_name(P::ExprContext* e) {
  if (e == nullptr) return nullptr;
  expression_analyzer analyzer(target);
  // An iterable without values would leave the generator without operands: refused.
  auto refuse = [&](const std::string& why) -> std::shared_ptr<range> {
    analyzer.fail(why + text_of(e));
    return nullptr;
  };
  if (e->atom() != nullptr && e->atom()->name() != nullptr) {
    if (e->atom()->name()->getText() != "range" || e->trailer().empty())
      return refuse("a generator iterates over range(...) or a list of integers: ");
    auto r = std::make_shared<range>();
    r->type = range_type::interval;
    P::TrailerContext* t = e->trailer(0);
    if (e->trailer().size() != 1 || t->DOT() != nullptr) return refuse("malformed range: ");
    // A bound that is not an integer has reported itself by the time the call returns false.
    // Comparing the counts avoids a second, less precise message for the same text.
    const size_t before = target->errors.size();
    if (!parse_range_child_trailer(t, r)) {
      if (target->errors.size() > before) return nullptr;  // a bound that is no integer arithmetic
      P::ArglistContext* list = t->arguments() != nullptr ? t->arguments()->arglist() : nullptr;
      // Three or more arguments are told apart only to name the step in the message; the range is
      // refused either way.
      if (list != nullptr && list->argument().size() > 2) return refuse("range with a step is not supported: ");
      return refuse(list == nullptr ? "range needs a bound: " : "malformed range: ");
    }
    return r;
  }
  if (e->atom() == nullptr || !e->trailer().empty() || (e->atom()->OPEN_BRACKET() == nullptr && e->atom()->OPEN_PAREN() == nullptr))
    return refuse("a generator iterates over range(...) or a list of integers: ");
  auto r = std::make_shared<range>();
  r->type = range_type::values;
  if (P::Testlist_compContext* list = e->atom()->testlist_comp()) {
    if (list->comp_for() != nullptr || !list->star_expr().empty()) return refuse("unsupported generator iterable: ");
    // parse_vec_foralls skips unreadable values and still returns true, so a new error is the only
    // sign that the list is incomplete.
    const size_t before = target->errors.size();
    parse_vec_foralls(list, r);
    if (target->errors.size() > before) return nullptr;
  }
  return r;
}

// ---- statements ----

expr_ptr formula_analyzer::parse_formula(antlr4::tree::ParseTree* node) {
  if (node == nullptr) return nullptr;
  auto* list = dynamic_cast<P::TestlistContext*>(node);
  if (list == nullptr) list = utils_analyzeer::get_first_element<P::TestlistContext>(node);
  if (list == nullptr) return nullptr;
  // A relation at the top of the statement is not taken as a formula: x < 3 gives null here, while
  // FormulaPB(...) and bx.or_s(...) pass.
  if (check_type_formula(target).check_is_formula_type(list) != bformula_type::foralls_stmt) return nullptr;
  // The formula is the statement's first test (the one its head atom was found in).
  auto* s = dynamic_cast<P::StmtContext*>(node);
  P::Expr_stmtContext* es = s != nullptr && s->simple_stmt() != nullptr && !s->simple_stmt()->small_stmt().empty()
                                ? dynamic_cast<P::Expr_stmtContext*>(s->simple_stmt()->small_stmt(0))
                                : nullptr;
  P::TestContext* t = nullptr;
  if (es != nullptr && es->testlist_star_expr() != nullptr && !es->testlist_star_expr()->children.empty() &&
      !es->testlist_star_expr()->children[0]->children.empty())
    t = dynamic_cast<P::TestContext*>(es->testlist_star_expr()->children[0]->children[0]);
  // Used when the node is not a statement, for example when the caller hands in the test list
  // itself.
  if (t == nullptr) t = list->test(0);
  return expression_analyzer(target).parse_expr_formula(t);
}

P::Expr_stmtContext* stmt_analyzer::first_expr_stmt(P::StmtContext* s) {
  // Compound statements have no simple_stmt and give null. Of several statements joined by
  // semicolons only the first is looked at.
  if (s == nullptr || s->simple_stmt() == nullptr || s->simple_stmt()->small_stmt().empty()) return nullptr;
  return dynamic_cast<P::Expr_stmtContext*>(s->simple_stmt()->small_stmt(0));
}

P::TestContext* stmt_analyzer::left_test(P::StmtContext* s) {
  P::Expr_stmtContext* es = first_expr_stmt(s);
  if (es == nullptr || es->testlist_star_expr() == nullptr) return nullptr;
  antlr4::tree::ParseTree* first = es->testlist_star_expr()->children.empty() ? nullptr : es->testlist_star_expr()->children[0];
  if (first == nullptr || first->children.empty()) return nullptr;
  return dynamic_cast<P::TestContext*>(first->children[0]);
}

// The head atom decides what a statement is. A relation or a binary operator at the top has none,
// so the result is null and parse_expr_ctx leaves the target unchanged.
P::AtomContext* stmt_analyzer::get_atom_from_stmt(P::StmtContext* s) {
  P::TestContext* t = left_test(s);
  if (t == nullptr || t->logical_test().empty()) return nullptr;
  P::ComparisonContext* c = t->logical_test(0)->comparison();
  P::ExprContext* e = c != nullptr ? c->expr() : nullptr;
  // One ~ in front: its operand decides.
  if (e != nullptr && e->atom() == nullptr && e->operator_token != nullptr && e->operator_token->getType() == P::NOT_OP)
    e = e->expr().empty() ? nullptr : e->expr(0);
  return e != nullptr ? e->atom() : nullptr;
}

P::Assign_partContext* stmt_analyzer::get_assign_part_from_stmt(P::StmtContext* s) {
  P::Expr_stmtContext* es = first_expr_stmt(s);
  return es != nullptr && es->testlist_star_expr() != nullptr ? es->assign_part() : nullptr;
}

bool stmt_analyzer::check_is_foralls(P::StmtContext* s) {
  // The name alone is not enough: without an assignment or annotation behind it, Foralls is an
  // ordinary expression statement.
  if (get_assign_part_from_stmt(s) == nullptr) return false;
  P::AtomContext* a = get_atom_from_stmt(s);
  return a != nullptr && a->name() != nullptr && a->name()->getText() == "Foralls";
}

bool stmt_analyzer::check_is_comment(P::StmtContext* s) {
  P::AtomContext* a = get_atom_from_stmt(s);
  // A literal such as one string is a token directly below the atom. Names and numbers have a node
  // of their own in between, so a lone name still counts as a formula.
  return a != nullptr && a->children.size() == 1 && dynamic_cast<antlr4::tree::TerminalNode*>(a->children[0]) != nullptr;
}

bool stmt_analyzer::check_is_expr(P::StmtContext* s) { return get_atom_from_stmt(s) != nullptr && !check_is_comment(s); }

P::DictorsetmakerContext* stmt_analyzer::get_dictorsetmaker_from_assign_part(P::Assign_partContext* a) {
  // Only the annotated form (Foralls: {...}) has a test of its own.
  if (a == nullptr || a->test() == nullptr || a->test()->logical_test().empty()) return nullptr;
  P::ComparisonContext* c = a->test()->logical_test(0)->comparison();
  P::ExprContext* e = c != nullptr ? c->expr() : nullptr;
  P::AtomContext* atom = e != nullptr ? e->atom() : nullptr;
  return atom != nullptr ? atom->dictorsetmaker() : nullptr;
}

bool stmt_analyzer::parse_foralls(P::StmtContext* s, std::vector<range_ptr>& ranges) {
  P::DictorsetmakerContext* d = get_dictorsetmaker_from_assign_part(get_assign_part_from_stmt(s));
  // Unlike parse_expr_ctx, which stores a Foralls without ranges in this case, this reports the
  // missing dictionary to its caller.
  if (d == nullptr) return false;
  return ranges_analyzer(target).parse_range(d, ranges);
}

void stmt_analyzer::parse_main_expr(P::StmtContext* s) {
  auto stmt = std::make_shared<foralls_stmt>();
  stmt->expression = formula_analyzer(target).parse_formula(s);
  // Set even when the expression came out null, so a formula that failed can be told from one that
  // was not there. A later formula statement replaces an earlier one.
  target->formula = stmt;
}

void stmt_analyzer::parse_expr_ctx(P::StmtContext* s) {
  if (s == nullptr) return;
  // Must be tested first: a Foralls declaration has a head atom too and would otherwise be parsed
  // as the formula.
  if (check_is_foralls(s)) {
    auto stmt = std::make_shared<foralls_stmt>();
    // An unreadable dictionary leaves the ranges empty, but target->foralls is set all the same.
    if (P::DictorsetmakerContext* d = get_dictorsetmaker_from_assign_part(get_assign_part_from_stmt(s)))
      ranges_analyzer(target).parse_range(d, stmt->ranges);
    target->foralls = stmt;
    return;
  }
  if (get_atom_from_stmt(s) == nullptr) return;
  if (check_is_comment(s)) {
    parse_comment();
    return;
  }
  parse_main_expr(s);
}

void antl_error_listener::syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t line, size_t column,
                                      const std::string& msg, std::exception_ptr) {
  // Counts and logs but does not throw, so ANTLR recovers and goes on to deliver a tree. Whoever
  // uses that tree has to look at the count to know that the text was malformed.
  ++count;
  antlr4::log_e("[line " + std::to_string(line) + ", pos " + std::to_string(column) + "] msg: " + msg);
}

}  // namespace zr::enc
