// Satisfiability, model enumeration and equivalence.
#include "bxpr/sat.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "bxpr/glu.hpp"

namespace bxpr {

namespace {

const_t c_zero() { return std::static_pointer_cast<const Constant>(zero()); }
const_t c_one() { return std::static_pointer_cast<const Constant>(one()); }

// Literal table keyed by (context, id), as the literal order compares them.
struct LitKeyHash {
  size_t operator()(const std::pair<const Context*, uint32_t>& k) const {
    // Equal ids occur in different contexts, so the context address is mixed into the hash as
    // well.
    return std::hash<const void*>()(k.first) * 31u + k.second;
  }
};
using lit_code_t = std::unordered_map<std::pair<const Context*, uint32_t>, uint32_t, LitKeyHash>;

// Appends the clause's solver literals; false when an argument is not a known literal
// (a constant the simplification left, or a foreign node): true constants drop the
// clause, false constants drop the literal.
enum class ClauseKind { normal, satisfied };
ClauseKind clause_lits(const bx_t& a, const lit_code_t& codes, glu::vec<glu::Lit>& out) {
  if (a->kind == BaseExpr::ONE) return ClauseKind::satisfied;
  // X and ? arguments are dropped just like 0: nothing is pushed and the clause stays in force.
  if (a->kind == BaseExpr::ZERO || a->kind == BaseExpr::LOG || a->kind == BaseExpr::ILL) return ClauseKind::normal;
  const Literal* l = lit_ptr(a.get());
  if (l == nullptr) return ClauseKind::normal;
  auto it = codes.find({l->ctx, l->id});
  if (it == codes.end()) return ClauseKind::normal;
  // The table gives a variable's complement the even code and the variable the odd one, while the
  // solver sets the low bit for negation. For solver variable 3 the positive literal has code 7
  // and becomes 6; the complement has 6 and becomes 7.
  out.push(static_cast<glu::Lit>(it->second ^ 1u));
  return ClauseKind::normal;
}

void add_clause(glu::Solver* solver, const glu::vec<glu::Lit>& lits) {
  // addClause_ edits the vector it is given, so the literals go through the solver's own buffer
  // and the caller's vector stays intact.
  lits.copyTo(solver->addBuffer);
  solver->addClause_(solver->addBuffer);
}

void add_one(glu::Solver* solver, const bx_t& clause, const lit_code_t& codes, glu::vec<glu::Lit>& buf) {
  // The buffer is reused between clauses and must start empty. If every argument is dropped it
  // stays empty, and the empty clause makes the problem unsatisfiable, which is how a form of 0 is
  // handled.
  buf.clear();
  if (clause->kind == BaseExpr::OR) {
    auto op = dynamic_cast<const Operator*>(clause.get());
    if (op == nullptr) return;
    for (const auto& a : op->args)
      if (clause_lits(a, codes, buf) == ClauseKind::satisfied) return;
  } else if (clause_lits(clause, codes, buf) == ClauseKind::satisfied) {
    return;
  }
  add_clause(solver, buf);
}

void solve_setup(glu::Solver& s) {
  // Negative budgets mean no limit, so the search ends with a definite answer.
  s.conflictBudget = -1;
  s.propagationBudget = -1;
  s.assumptions.clear();
}

}  // namespace

namespace {
// Clause arguments of a Tseytin form: the And's arguments, or the form itself.
const std::vector<bx_t>* clause_list(const bx_t& cnf) {
  if (cnf->kind != BaseExpr::AND) return nullptr;
  auto op = dynamic_cast<const Operator*>(cnf.get());
  return op ? &op->args : nullptr;
}

template <class F>
void for_each_clause_literal(const bx_t& clause, F f) {
  // Looks one level deep: a lone literal, or the literals directly under an Or. Anything else is
  // skipped.
  if (const Literal* l = lit_ptr(clause.get())) {
    f(l);
  } else if (clause->kind == BaseExpr::OR) {
    if (auto op = dynamic_cast<const Operator*>(clause.get()))
      for (const auto& a : op->args)
        if (const Literal* x = lit_ptr(a.get())) f(x);
  }
}

// The support of a clause-shaped form, in the support set's order (node identity).
std::vector<var_t> clause_support(const bx_t& cnf) {
  std::unordered_set<const Literal*> seen;
  std::vector<var_t> vars;
  auto visit = [&](const Literal* l) {
    // Filters repeated literal nodes only. A variable and its complement are different nodes, so x
    // and ~x both pass and add x twice.
    if (!seen.insert(l).second) return;
    vars.push_back(l->variable_of());
  };
  if (auto list = clause_list(cnf))
    for (const auto& c : *list) for_each_clause_literal(c, visit);
  else
    for_each_clause_literal(cnf, visit);
  // Sorting brings those repeats together for unique and fixes the order in which solver indices
  // are handed out.
  std::sort(vars.begin(), vars.end(), IdLess());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  return vars;
}
}  // namespace

// Expects an empty map and a solver without variables: indices here start at 0 and must match the
// numbers newVar hands out.
void encode_cmsat(idx2var_t& idx2var, glu::Solver* solver, const bx_t& cnf) {
  lit_code_t codes;
  std::vector<var_t> vars = clause_support(cnf);
  codes.reserve(vars.size() * 2);
  uint32_t n = 0;
  for (const auto& v : vars) {
    // The complement's id is one below its variable's id, so both keys come from v without
    // creating the complement node.
    codes.emplace(std::make_pair(v->ctx, v->id - 1), 2 * n);
    codes.emplace(std::make_pair(v->ctx, v->id), 2 * n + 1);
    idx2var.emplace_hint(idx2var.end(), n, v);
    ++n;
  }
  // Every variable must exist before a clause mentions it.
  for (uint32_t i = 0; i < n; ++i) solver->newVar(true, true);
  glu::vec<glu::Lit> buf;
  // Shapes other than And-of-clauses or one Or (a literal, a constant) become one clause.
  if (auto list = clause_list(cnf)) {
    for (const auto& a : *list) add_one(solver, a, codes, buf);
    return;
  }
  add_one(solver, cnf, codes, buf);
}

sat_iter::sat_iter() : ctx(std::make_shared<Context>()), solver(std::make_shared<glu::Solver>()) {}

// Delegating first guarantees that the context and solver exist when the expression's kind fills
// in the iterator.
sat_iter::sat_iter(const bx_t& expr) : sat_iter() { expr->sat_iter_init(this); }

// Finds the next solution and then adds a clause forbidding it, so each later call yields a
// different one or none. After a=1, b=0 the clause is ~a | b.
void sat_iter::get_soln() {
  soln.clear();
  solve_setup(*solver);
  has_soln = solver->solve_(true, false) == glu::l_True;
  if (!has_soln) return;
  glu::vec<glu::Lit> block;
  for (int i = 0; i < solver->nVars(); ++i) {
    auto it = idx2var.find(static_cast<uint32_t>(i));
    // Variables of the iterator's own context are Tseytin auxiliaries. Leaving them out of the
    // blocking clause as well keeps one input assignment from being reported again with other
    // auxiliary values.
    if (it == idx2var.end() || it->second->ctx == ctx.get()) continue;
    const glu::lbool v = solver->model[static_cast<uint64_t>(i)];
    if (v == glu::l_False) {
      soln.emplace(it->second, c_zero());
      block.push(glu::mkLit(i, false));
    } else if (v == glu::l_True) {
      soln.emplace(it->second, c_one());
      block.push(glu::mkLit(i, true));
    }
  }
  // If no input variable received a value the clause is empty, which ends the enumeration after
  // this solution.
  add_clause(solver.get(), block);
}

void sat_iter::step() {
  if (!has_soln) return;  // exhausted (or the end iterator): stays so
  // Constants and literals have at most one solution, set at construction, so the solver is not
  // consulted.
  if (fixed) {
    has_soln = false;
    soln.clear();
  } else {
    get_soln();
  }
}

// ---- per kind ----
void Zero::sat_iter_init(sat_iter* it) const {
  it->fixed = false;
  it->has_soln = false;
}
void Unknown::sat_iter_init(sat_iter* it) const {
  it->fixed = false;
  it->has_soln = false;
}
void One::sat_iter_init(sat_iter* it) const {
  // The constant 1 has exactly one solution, the empty point.
  it->fixed = true;
  it->has_soln = true;
}
void Variable::sat_iter_init(sat_iter* it) const {
  it->fixed = true;
  it->has_soln = true;
  it->soln.clear();
  it->soln.emplace(std::static_pointer_cast<const Variable>(self()), c_one());
}
void Complement::sat_iter_init(sat_iter* it) const {
  var_t v = variable_of();
  it->fixed = true;
  it->has_soln = true;
  it->soln.clear();
  it->soln.emplace(std::move(v), c_zero());
}

std::pair<bool, soln_t> Variable::_sat() const {
  return {true, point_t{{std::static_pointer_cast<const Variable>(self()), c_one()}}};
}
std::pair<bool, soln_t> Complement::_sat() const { return {true, point_t{{variable_of(), c_zero()}}}; }

void Operator::sat_iter_init(sat_iter* it) const {
  it->fixed = false;
  // Auxiliaries must be created in the iterator's context, because get_soln recognises them by
  // that pointer.
  bx_t cnf = tseytin(*it->ctx, "a");
  encode_cmsat(it->idx2var, it->solver.get(), cnf);
  // Solves at once so that the new iterator already stands on its first solution, or is done.
  it->get_soln();
}

std::pair<bool, soln_t> Operator::_sat() const {
  glu::Solver solver;
  // Declared before the form and the index map, so it is destroyed after them.
  Context ctx;
  bx_t cnf = tseytin(ctx, "a");
  idx2var_t idx2var;
  encode_cmsat(idx2var, &solver, cnf);
  solve_setup(solver);
  if (solver.solve_(true, false) != glu::l_True) return {false, std::nullopt};
  point_t point;
  for (int i = 0; i < solver.nVars(); ++i) {
    auto it = idx2var.find(static_cast<uint32_t>(i));
    // Auxiliaries live in the local context and must not leak into the returned point.
    if (it == idx2var.end() || it->second->ctx == &ctx) continue;
    const glu::lbool v = solver.model[static_cast<uint64_t>(i)];
    if (v == glu::l_True)
      point.emplace(it->second, c_one());
    else if (v == glu::l_False)
      point.emplace(it->second, c_zero());
  }
  return {true, std::move(point)};
}

// Simplifying first lets an expression that folds to a constant or a literal be answered without
// the solver.
std::pair<bool, soln_t> BaseExpr::sat() const { return need(simplify())->_sat(); }

// Two expressions are equivalent when no assignment makes their xor true.
bool BaseExpr::equiv(const bx_t& other) const { return !(self() ^ other)->sat().first; }

}  // namespace bxpr
