#include "encoder/main_analyzer.hpp"

#include <cctype>
#include <limits>

#include "core/log.hpp"
#include "encoder/python_parser_base.hpp"

namespace zr::enc {

namespace {

// The plain expression of a test: no if/else, no lambda, no not/and/or, no comparison.
P::ExprContext* plain_expr(P::TestContext* t) {
  if (t == nullptr || t->IF() != nullptr || t->LAMBDA() != nullptr || t->logical_test().size() != 1) return nullptr;
  P::Logical_testContext* l = t->logical_test(0);
  if (l == nullptr || l->comparison() == nullptr) return nullptr;
  P::ComparisonContext* c = l->comparison();
  return c->comparison().empty() ? c->expr() : nullptr;
}

std::string text_of(antlr4::ParserRuleContext* c) { return c ? c->getText() : std::string(); }

bool is_name_token(P::NameContext* n) { return n != nullptr && n->NAME() != nullptr; }

// Reads a decimal, hex, octal or binary literal; false beyond 32 bits.
bool read_integer(P::IntegerContext* i, bool negative, int64_t& out, std::string& error) {
  std::string t = i->getText();
  int base = 10;
  size_t start = 0;
  if (i->HEX_INTEGER()) base = 16, start = 2;
  if (i->OCT_INTEGER()) base = 8, start = 2;
  if (i->BIN_INTEGER()) base = 2, start = 2;
  int64_t v = 0;
  for (size_t k = start; k < t.size(); ++k) {
    const int d = std::isdigit(static_cast<unsigned char>(t[k])) ? t[k] - '0' : std::tolower(t[k]) - 'a' + 10;
    v = v * base + d;
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) {
    error = "the literal " + std::string(negative ? "-" : "") + t + " does not fit 32 bits";
    return false;
  }
  out = v;
  return true;
}

std::string strip_quotes(const std::string& s) {
  if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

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

expr_ptr expression_analyzer::fail(const std::string& text) {
  target->add_error(text);
  return nullptr;
}

expr_ptr expression_analyzer::parse_test(P::TestContext* t) {
  if (t == nullptr) return fail("missing expression");
  if (t->LAMBDA() != nullptr) return fail("lambda is not supported: " + text_of(t));
  if (t->IF() != nullptr) return fail("conditional expressions are not supported (use bx.ite_s): " + text_of(t));
  P::Logical_testContext* l = t->logical_test(0);
  if (l == nullptr || l->comparison() == nullptr)
    return fail("'not', 'and' and 'or' are not supported (use ~, bx.and_s, bx.or_s): " + text_of(t));
  return parse_comparison(l->comparison());
}

expr_ptr expression_analyzer::parse_comparison(P::ComparisonContext* c) {
  if (c->comparison().empty()) return parse_expr(c->expr());
  if (c->comparison().size() != 2) return fail("malformed comparison: " + text_of(c));
  P::ComparisonContext* left = c->comparison(0);
  P::ComparisonContext* right = c->comparison(1);
  if (!left->comparison().empty()) return fail("chained comparisons are not supported: " + text_of(c));
  auto node = std::make_shared<inequality>();
  if (c->EQUALS()) node->relation = ineq_kind::equal;
  else if (c->GREATER_THAN()) node->relation = ineq_kind::great;
  else if (c->LESS_THAN()) node->relation = ineq_kind::less;
  else if (c->LT_EQ()) node->relation = ineq_kind::leq;
  else if (c->GT_EQ()) node->relation = ineq_kind::geq;
  else return fail("unsupported comparison operator in: " + text_of(c));
  expr_ptr lhs = parse_expr(left->expr());
  if (!lhs) return nullptr;
  if (!right->comparison().empty()) return fail("malformed comparison: " + text_of(c));
  node->bound = parse_math(right->expr());
  if (!node->bound) return nullptr;
  node->children.push_back(lhs);
  return node;
}

expr_ptr expression_analyzer::parse_expr(P::ExprContext* e) {
  if (e == nullptr) return fail("missing expression");
  if (e->atom() != nullptr) {
    if (e->AWAIT() != nullptr) return fail("await is not supported: " + text_of(e));
    return parse_primary(e);
  }
  const auto operands = e->expr();
  auto node = std::make_shared<logic_expr>();
  const size_t type = e->operator_token ? e->operator_token->getType() : 0;
  if (operands.size() == 1) {
    if (type == P::MINUS) node->operation = logic_op::minus;
    else if (type == P::ADD) node->operation = logic_op::plus;
    else if (type == P::NOT_OP) node->operation = logic_op::neg;
    else return fail("unsupported operator in: " + text_of(e));
  } else if (operands.size() == 2) {
    switch (type) {
      case P::ADD: node->operation = logic_op::plus; break;
      case P::MINUS: node->operation = logic_op::minus; break;
      case P::STAR: node->operation = logic_op::multi; break;
      case P::DIV: node->operation = logic_op::div; break;
      case P::POWER: node->operation = logic_op::power; break;
      case P::AND_OP: node->operation = logic_op::and_; break;
      case P::OR_OP: node->operation = logic_op::or_; break;
      default: return fail("unsupported operator '" + (e->operator_token ? e->operator_token->getText() : std::string("?")) + "' in: " + text_of(e));
    }
  } else {
    return fail("malformed expression: " + text_of(e));
  }
  for (P::ExprContext* o : operands) {
    expr_ptr x = parse_expr(o);
    if (!x) return nullptr;
    node->children.push_back(x);
  }
  return node;
}

expr_ptr expression_analyzer::parse_primary(P::ExprContext* e) {
  P::AtomContext* a = e->atom();
  const auto trailers = e->trailer();
  if (a->name() != nullptr) {
    const std::string name = a->name()->getText();
    if (!is_name_token(a->name())) return fail("'" + name + "' cannot be used in a constraint");
    // An array may be named bx: bx.f(...) is a Boolean function, bx[i] an element.
    if (name == "bx" && (!target->is_declared(name) || (!trailers.empty() && trailers[0]->DOT() != nullptr)))
      return parse_bx(e, trailers);
    if (name == "FormulaPB") return parse_formula_pb(e, trailers);
    if (target->is_declared(name)) return parse_element(name, trailers);
    if (name == "Sum") {
      if (trailers.size() != 1 || trailers[0]->DOT() != nullptr) return fail("Sum needs one argument list: " + text_of(e));
      return parse_sum(name, trailers[0]);
    }
    if (trailers.empty()) return std::make_shared<const_expr>(math_expr::name(name));
    if (trailers[0]->arguments() != nullptr && trailers[0]->arguments()->OPEN_BRACKET() != nullptr)
      return fail("'" + name + "' is not a declared variable array");
    return fail("unknown function '" + name + "' in: " + text_of(e));
  }
  if (!trailers.empty()) return fail("unsupported expression: " + text_of(e));
  if (a->number() != nullptr) {
    math_ptr m = parse_math(e);
    return m ? std::make_shared<const_expr>(m) : nullptr;
  }
  if (a->OPEN_PAREN() != nullptr || a->OPEN_BRACKET() != nullptr) return parse_atom_list(a);
  return fail("unsupported expression: " + text_of(e));
}

expr_ptr expression_analyzer::parse_atom_list(P::AtomContext* a) {
  P::Testlist_compContext* list = a->testlist_comp();
  const bool paren = a->OPEN_PAREN() != nullptr;
  if (list == nullptr) {
    if (paren) return fail("empty parentheses are not an expression");
    return std::make_shared<extract_array>();
  }
  if (!list->star_expr().empty()) return fail("starred list items are not supported: " + text_of(a));
  if (list->comp_for() != nullptr) return parse_generator(list->test(0), list->comp_for());
  if (paren) {
    if (list->test().size() != 1 || !list->COMMA().empty()) return fail("tuples are not supported: " + text_of(a));
    return parse_test(list->test(0));
  }
  auto node = std::make_shared<extract_array>();
  for (P::TestContext* t : list->test()) {
    expr_ptr x = parse_test(t);
    if (!x) return nullptr;
    node->children.push_back(x);
  }
  return node;
}

expr_ptr expression_analyzer::parse_generator(P::TestContext* body, P::Comp_forContext* f) {
  auto node = std::make_shared<operation_expr>();
  node->operation = expr_op_type::ranged;
  if (!parse_comp_for(f, node->ranges)) return nullptr;
  expr_ptr x = parse_test(body);
  if (!x) return nullptr;
  node->children.push_back(x);
  return node;
}

bool expression_analyzer::parse_comp_for(P::Comp_forContext* f, std::vector<range_ptr>& ranges) {
  for (; f != nullptr;) {
    P::ExprlistContext* vars = f->exprlist();
    if (vars == nullptr || vars->expr().size() != 1 || !vars->COMMA().empty() || vars->expr(0)->atom() == nullptr ||
        !is_name_token(vars->expr(0)->atom()->name()) || !vars->expr(0)->trailer().empty()) {
      fail("a generator needs one loop name: " + text_of(f));
      return false;
    }
    const std::string name = vars->expr(0)->getText();
    P::Logical_testContext* it = f->logical_test();
    if (it == nullptr || it->comparison() == nullptr || !it->comparison()->comparison().empty()) {
      fail("unsupported generator iterable: " + text_of(f));
      return false;
    }
    P::ExprContext* e = it->comparison()->expr();
    range_ptr r;
    if (e->atom() != nullptr && e->atom()->name() != nullptr && e->atom()->name()->getText() == "range") {
      r = parse_range_call(name, e);
    } else if (e->atom() != nullptr && e->trailer().empty() && (e->atom()->OPEN_BRACKET() || e->atom()->OPEN_PAREN())) {
      auto values = std::make_shared<range>();
      values->name = cut_name(name);
      values->type = range_type::values;
      P::Testlist_compContext* list = e->atom()->testlist_comp();
      if (list != nullptr) {
        if (list->comp_for() != nullptr || !list->star_expr().empty()) {
          fail("unsupported generator iterable: " + text_of(f));
          return false;
        }
        for (P::TestContext* t : list->test()) {
          math_ptr m = parse_math_test(t);
          if (!m) return false;
          values->values.push_back(m);
        }
      }
      r = values;
    } else {
      fail("a generator iterates over range(...) or a list of integers: " + text_of(f));
      return false;
    }
    if (!r) return false;
    ranges.push_back(r);
    P::Comp_iterContext* next = f->comp_iter();
    if (next == nullptr) break;
    if (next->IF() != nullptr) {
      fail("generator filters (if) are not supported: " + text_of(f));
      return false;
    }
    f = next->comp_for();
  }
  return true;
}

range_ptr expression_analyzer::parse_range_call(const std::string& name, P::ExprContext* e) {
  const auto trailers = e->trailer();
  if (trailers.size() != 1 || trailers[0]->arguments() == nullptr || trailers[0]->arguments()->OPEN_PAREN() == nullptr ||
      trailers[0]->DOT() != nullptr) {
    fail("malformed range: " + text_of(e));
    return nullptr;
  }
  P::ArglistContext* list = trailers[0]->arguments()->arglist();
  const auto args = list ? list->argument() : std::vector<P::ArgumentContext*>{};
  if (args.empty() || args.size() > 2) {
    fail(args.size() > 2 ? "range with a step is not supported: " + text_of(e) : "range needs a bound: " + text_of(e));
    return nullptr;
  }
  auto r = std::make_shared<range>();
  r->name = cut_name(name);
  r->type = range_type::interval;
  std::vector<math_ptr> bounds;
  for (P::ArgumentContext* a : args) {
    if (a->ASSIGN() != nullptr || a->STAR() != nullptr || a->POWER() != nullptr || a->comp_for() != nullptr) {
      fail("malformed range: " + text_of(e));
      return nullptr;
    }
    math_ptr m = parse_math_test(a->test(0));
    if (!m) return nullptr;
    bounds.push_back(m);
  }
  if (bounds.size() == 1) bounds.insert(bounds.begin(), math_expr::number(0));
  r->values = bounds;
  return r;
}

range_ptr expression_analyzer::parse_range_value(const std::string& name, P::TestContext* value) {
  P::ExprContext* e = plain_expr(value);
  if (e != nullptr && e->atom() != nullptr && e->atom()->name() != nullptr && e->atom()->name()->getText() == "range")
    return parse_range_call(name, e);
  if (e != nullptr && e->atom() != nullptr && e->trailer().empty() && (e->atom()->OPEN_BRACKET() || e->atom()->OPEN_PAREN())) {
    auto r = std::make_shared<range>();
    r->name = cut_name(name);
    r->type = range_type::values;
    P::Testlist_compContext* list = e->atom()->testlist_comp();
    if (list != nullptr) {
      if (list->comp_for() != nullptr || !list->star_expr().empty()) {
        fail("unsupported range value: " + text_of(value));
        return nullptr;
      }
      for (P::TestContext* t : list->test()) {
        math_ptr m = parse_math_test(t);
        if (!m) return nullptr;
        r->values.push_back(m);
      }
    }
    return r;
  }
  fail("a Foralls range is range(...) or a list of integers: " + text_of(value));
  return nullptr;
}

expr_ptr expression_analyzer::parse_element(const std::string& name, const std::vector<P::TrailerContext*>& trailers) {
  if (trailers.empty() || trailers[0]->DOT() != nullptr || trailers[0]->arguments() == nullptr)
    return fail("the variable array '" + name + "' needs an index");
  if (!only_dotted_conversions(trailers, 1)) return fail("unsupported use of the variable array '" + name + "'");
  auto node = std::make_shared<elem_array_expr>();
  node->array = name;
  P::ArgumentsContext* args = trailers[0]->arguments();
  if (args->OPEN_BRACKET() != nullptr) {
    for (P::SubscriptContext* s : args->subscriptlist()->subscript()) {
      if (s->COLON() != nullptr || s->ELLIPSIS() != nullptr || s->test().size() != 1)
        return fail("slices are not supported: " + name + args->getText());
      math_ptr m = parse_math_test(s->test(0));
      if (!m) return nullptr;
      node->indexes.push_back(m);
    }
  } else if (args->arglist() != nullptr) {
    for (P::ArgumentContext* a : args->arglist()->argument()) {
      if (a->test().size() != 1 || a->STAR() || a->POWER() || a->comp_for())
        return fail("malformed index of '" + name + "': " + args->getText());
      math_ptr m = parse_math_test(a->test(0));
      if (!m) return nullptr;
      node->indexes.push_back(m);
    }
  }
  if (node->indexes.empty()) return fail("the variable array '" + name + "' needs an index");
  return node;
}

bool expression_analyzer::parse_call_args(P::ArglistContext* list, std::vector<expr_ptr>& args,
                                          std::vector<range_ptr>* ranges) {
  if (list == nullptr) return true;
  for (P::ArgumentContext* a : list->argument()) {
    if (a->POWER() != nullptr) {
      fail("keyword unpacking is not supported: " + a->getText());
      return false;
    }
    if (a->ASSIGN() != nullptr) {
      P::ExprContext* key = plain_expr(a->test(0));
      if (ranges == nullptr || key == nullptr || key->atom() == nullptr || !is_name_token(key->atom()->name()) ||
          !key->trailer().empty()) {
        fail("unsupported keyword argument: " + a->getText());
        return false;
      }
      range_ptr r = parse_range_value(key->getText(), a->test(1));
      if (!r) return false;
      ranges->push_back(r);
      continue;
    }
    expr_ptr x = a->comp_for() != nullptr ? parse_generator(a->test(0), a->comp_for()) : parse_test(a->test(0));
    if (!x) return false;
    args.push_back(x);
  }
  return true;
}

expr_ptr expression_analyzer::parse_bx(P::ExprContext* e, const std::vector<P::TrailerContext*>& trailers) {
  if (trailers.size() != 1 || trailers[0]->DOT() == nullptr || trailers[0]->name() == nullptr)
    return fail("a Boolean function is written bx.name(...): " + text_of(e));
  std::string op = trailers[0]->name()->getText();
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
  if (args != nullptr && !parse_call_args(args->arglist(), node->children, nullptr)) return nullptr;
  return node;
}

ineq_kind expression_analyzer::parse_relation_word(P::ArgumentContext* a, bool& is_none) {
  is_none = false;
  P::ExprContext* e = a->test().size() == 1 && !a->ASSIGN() ? plain_expr(a->test(0)) : nullptr;
  if (e == nullptr || e->atom() == nullptr) return ineq_kind::none;
  if (e->atom()->NONE() != nullptr && e->trailer().empty()) {
    is_none = true;
    return ineq_kind::none;
  }
  const auto trailers = e->trailer();
  if (e->atom()->name() == nullptr || e->atom()->name()->getText() != "pb" || trailers.empty()) return ineq_kind::none;
  P::TrailerContext* last = trailers.back();
  for (P::TrailerContext* t : trailers)
    if (t->DOT() == nullptr || t->arguments() != nullptr) return ineq_kind::none;
  const std::string word = last->name()->getText();
  if (word == "BOTH") return ineq_kind::equal;
  if (word == "LEQ") return ineq_kind::leq;
  if (word == "GEQ") return ineq_kind::geq;
  return ineq_kind::none;
}

expr_ptr expression_analyzer::parse_formula_pb(P::ExprContext* e, const std::vector<P::TrailerContext*>& trailers) {
  if (trailers.empty() || trailers[0]->DOT() != nullptr || trailers[0]->arguments() == nullptr ||
      trailers[0]->arguments()->arglist() == nullptr || trailers[0]->arguments()->arglist()->argument().size() != 3)
    return fail("FormulaPB needs three arguments: " + text_of(e));
  const auto args = trailers[0]->arguments()->arglist()->argument();
  for (P::ArgumentContext* a : args)
    if (a->test().size() != 1 || a->ASSIGN() || a->STAR() || a->POWER() || a->comp_for())
      return fail("malformed FormulaPB argument: " + a->getText());
  bool is_none = false;
  const ineq_kind rel = parse_relation_word(args[1], is_none);
  std::string call;
  P::TrailerContext* tail = trailers.size() > 1 ? trailers[1] : nullptr;
  if (trailers.size() > 2 || (tail != nullptr && (tail->DOT() == nullptr || tail->name() == nullptr)))
    return fail("malformed FormulaPB call: " + text_of(e));
  if (tail != nullptr) call = tail->name()->getText();
  expr_ptr lhs = parse_test(args[0]->test(0));
  if (!lhs) return nullptr;
  if (is_none) {
    // The objective form: FormulaPB(e, None, None).to_maxsat(manager, minimize).
    P::ExprContext* b = plain_expr(args[2]->test(0));
    if (b == nullptr || b->atom() == nullptr || b->atom()->NONE() == nullptr || call != "to_maxsat")
      return fail("an objective is written FormulaPB(e, None, None).to_maxsat(manager, minimize): " + text_of(e));
    auto node = std::make_shared<objective_expr>();
    node->children.push_back(lhs);
    P::ArgumentsContext* targs = tail->arguments();
    const auto extra = targs && targs->arglist() ? targs->arglist()->argument() : std::vector<P::ArgumentContext*>{};
    if (extra.size() >= 2) {
      const std::string flag = extra[1]->getText();
      if (flag == "False" || flag == "0") node->minimize = false;
      else if (flag != "True" && flag != "1") return fail("the minimisation flag is True or False: " + flag);
    }
    return node;
  }
  if (rel == ineq_kind::none) return fail("the relation is pb.Comparator_type.LEQ, GEQ or BOTH: " + args[1]->getText());
  if (tail != nullptr && call != "to_bx") return fail("unsupported FormulaPB call ." + call);
  auto node = std::make_shared<inequality>();
  node->relation = rel;
  node->bound = parse_math_test(args[2]->test(0));
  if (!node->bound) return nullptr;
  node->children.push_back(lhs);
  return node;
}

expr_ptr expression_analyzer::parse_sum(const std::string& name, P::TrailerContext* call) {
  auto node = std::make_shared<operation_expr>();
  node->set_func_name(name);
  if (call->arguments() == nullptr || call->arguments()->OPEN_PAREN() == nullptr) return fail("malformed Sum");
  if (!parse_call_args(call->arguments()->arglist(), node->children, &node->ranges)) return nullptr;
  return node;
}

math_ptr expression_analyzer::parse_math_test(P::TestContext* t) {
  P::ExprContext* e = plain_expr(t);
  if (e == nullptr) {
    target->add_error("not an integer expression: " + text_of(t));
    return nullptr;
  }
  return parse_math(e);
}

math_ptr expression_analyzer::parse_math(P::ExprContext* e) {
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
      return math_expr::name(a->name()->getText());
    }
    if (a->number() != nullptr) {
      if (a->number()->integer() == nullptr) return bad();
      int64_t v = 0;
      std::string error;
      if (!read_integer(a->number()->integer(), a->MINUS() != nullptr, v, error)) {
        target->add_error(error);
        return nullptr;
      }
      return math_expr::number(v);
    }
    if (a->OPEN_PAREN() != nullptr && a->testlist_comp() != nullptr && a->testlist_comp()->comp_for() == nullptr &&
        a->testlist_comp()->test().size() == 1 && a->testlist_comp()->COMMA().empty())
      return parse_math_test(a->testlist_comp()->test(0));
    return bad();
  }
  const auto operands = e->expr();
  const size_t type = e->operator_token ? e->operator_token->getType() : 0;
  if (operands.size() == 1) {
    math_ptr x = parse_math(operands[0]);
    if (!x) return nullptr;
    if (type == P::MINUS) return math_expr::negate(x);
    if (type == P::ADD) return x;
    return bad();
  }
  if (operands.size() != 2) return bad();
  math_expr::op op;
  switch (type) {
    case P::ADD: op = math_expr::op::plus; break;
    case P::MINUS: op = math_expr::op::minus; break;
    case P::STAR: op = math_expr::op::multiply; break;
    case P::DIV: op = math_expr::op::div; break;
    default: return bad();
  }
  math_ptr x = parse_math(operands[0]);
  if (!x) return nullptr;
  math_ptr y = parse_math(operands[1]);
  if (!y) return nullptr;
  return math_expr::binary(op, x, y);
}

// ---- statements ----

P::Expr_stmtContext* stmt_analyzer::first_expr_stmt(P::StmtContext* s) {
  if (s == nullptr || s->simple_stmt() == nullptr || s->simple_stmt()->small_stmt().empty()) return nullptr;
  return dynamic_cast<P::Expr_stmtContext*>(s->simple_stmt()->small_stmt(0));
}

P::AtomContext* stmt_analyzer::get_atom_from_stmt(P::StmtContext* s, P::TestContext** test) {
  P::Expr_stmtContext* es = first_expr_stmt(s);
  if (es == nullptr || es->testlist_star_expr() == nullptr) return nullptr;
  antlr4::tree::ParseTree* first = es->testlist_star_expr()->children.empty() ? nullptr : es->testlist_star_expr()->children[0];
  if (first == nullptr || first->children.empty()) return nullptr;
  auto* t = dynamic_cast<P::TestContext*>(first->children[0]);
  P::ExprContext* e = plain_expr(t);
  if (e == nullptr) return nullptr;
  if (e->atom() == nullptr && e->operator_token != nullptr && e->operator_token->getType() == P::NOT_OP && e->expr().size() == 1)
    e = e->expr(0);
  if (test != nullptr) *test = t;
  return e->atom();
}

void stmt_analyzer::parse_foralls(P::Expr_stmtContext* es) {
  auto stmt = std::make_shared<foralls_stmt>();
  P::Assign_partContext* ap = es->assign_part();
  // Both the annotated form (Foralls: {...}) and the plain assignment (Foralls = {...}) carry ranges.
  P::TestContext* value = nullptr;
  if (ap->COLON() != nullptr) value = ap->test();
  else if (!ap->ASSIGN().empty() && ap->testlist_star_expr().size() == 1 && ap->testlist_star_expr(0)->testlist() != nullptr &&
           ap->testlist_star_expr(0)->testlist()->test().size() == 1)
    value = ap->testlist_star_expr(0)->testlist()->test(0);
  P::ExprContext* e = plain_expr(value);
  expression_analyzer analyzer(target);
  if (e == nullptr || e->atom() == nullptr || e->atom()->OPEN_BRACE() == nullptr || !e->trailer().empty()) {
    target->add_error("Foralls needs a dictionary of ranges: " + es->getText());
  } else if (P::DictorsetmakerContext* d = e->atom()->dictorsetmaker(); d != nullptr) {
    if (d->comp_for() != nullptr || d->testlist_comp() != nullptr || !d->POWER().empty()) {
      target->add_error("Foralls needs a dictionary of ranges: " + es->getText());
    } else {
      const auto tests = d->test();
      for (size_t k = 0; k + 1 < tests.size(); k += 2) {
        P::ExprContext* key = plain_expr(tests[k]);
        std::string name;
        if (key != nullptr && key->atom() != nullptr && key->trailer().empty()) {
          if (is_name_token(key->atom()->name())) name = key->atom()->getText();
          else if (key->atom()->STRING().size() == 1) name = strip_quotes(key->atom()->getText());
        }
        if (name.empty()) {
          target->add_error("a Foralls key is an index name: " + tests[k]->getText());
          continue;
        }
        if (range_ptr r = analyzer.parse_range_value(name, tests[k + 1])) stmt->ranges.push_back(r);
      }
    }
  }
  target->foralls = stmt;
}

void stmt_analyzer::parse_expr_ctx(P::StmtContext* s) {
  P::TestContext* test = nullptr;
  P::AtomContext* atom = get_atom_from_stmt(s, &test);
  if (atom == nullptr) return;
  P::Expr_stmtContext* es = first_expr_stmt(s);
  if (es->assign_part() != nullptr && atom->name() != nullptr && atom->name()->getText() == "Foralls") {
    parse_foralls(es);
    return;
  }
  if (atom->children.size() == 1 && dynamic_cast<antlr4::tree::TerminalNode*>(atom->children[0]) != nullptr) return;
  auto stmt = std::make_shared<foralls_stmt>();
  stmt->expression = expression_analyzer(target).parse_test(test);
  target->formula = stmt;
}

void antl_error_listener::syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t line, size_t column,
                                      const std::string& msg, std::exception_ptr) {
  // Errors after the first are mostly the recovery's echoes of it: one line per text.
  if (count++ > 0) return;
  antlr4::log_e("[line " + std::to_string(line) + ", pos " + std::to_string(column) + "] msg: " + msg);
}

}  // namespace zr::enc
