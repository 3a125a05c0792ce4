/*
 * Passes plain int literal codes on to one gs_solver, creating missing variables first. Clauses
 * and assumptions go through ensure_var, so max_var tracks the highest variable made here and the
 * solver sees no code above it. Solve calls meet in run, which times the search on solve_timer;
 * the time-limited solve_limited reads that timer and the solver's counters to turn seconds into
 * propagation and conflict budgets. The owning pointer solver serves the interface calls, while gs
 * reaches the same object for budgets, assumptions and propagation checks.
 */
#include "sat/glcs/solver_wrapper.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace glcs {
namespace {

// Budget arithmetic saturates: a huge or non-finite time gives "no practical limit", never UB.
long to_long(double x) {
  // NaN fails both range tests below and would reach the cast, where its conversion is undefined.
  if (std::isnan(x)) return -1;
  // With a 64-bit long the maximum rounds up to 2^63 as a double, one past the range, so equality
  // must be caught here too.
  if (x >= static_cast<double>(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
  if (x <= static_cast<double>(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
  return static_cast<long>(x);
}

// Turns an allowance into an absolute limit on a running counter: counter 500 with extra 200 gives
// 700.
int64_t budget(uint64_t counter, long extra) {
  const int64_t top = std::numeric_limits<int64_t>::max();
  const int64_t c = counter > static_cast<uint64_t>(top) ? top : static_cast<int64_t>(counter);
  // c is not negative, so a negative extra cannot underflow the sum; only a positive one needs
  // this test, written as a subtraction so that the test itself cannot overflow.
  if (extra > 0 && c > top - extra) return top;
  return c + extra;
}

}  // namespace

solver_wrapper::solver_wrapper(const std::string& name) {
  auto s = std::make_shared<gs_solver>(name);
  // Taken before the move, which leaves s empty. gs owns nothing and lives as long as solver holds
  // the object.
  gs = s.get();
  solver = std::move(s);
}

solver_wrapper::~solver_wrapper() = default;

std::shared_ptr<i_solver> solver_wrapper::create_solver(const std::string& name) {
  auto s = std::make_shared<gs_solver>(name.empty() ? std::string("glu_solver") : name);
  s->init();
  return s;
}

bool release_in_steps(i_solver& solver, const std::function<bool()>& stop) {
  // every GLCS solver is a gs_solver
  return static_cast<gs_solver&>(solver).release_in_steps(stop);
}

void solver_wrapper::bools_to_lbools(const zr::zr_vector<bool>& in, zr::zr_vector<lbool>& out) {
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = in[i] ? l_True : l_False;
}

bool solver_wrapper::init() { return solver ? solver->init() : false; }

bool solver_wrapper::set_time_limit(double seconds) {
  if (!solver) return false;
  solver->set_search_time_limit(seconds);
  return true;
}

void solver_wrapper::reserve_vars(std::size_t n) {
  if (solver) solver->reserve_vars(n);
}

// A negative code names no variable: it makes none and goes on to the solver, whose own checks
// refuse it.
void solver_wrapper::ensure_var(int code) {
  // Variables are made in order without gaps: with max_var at -1, code 7 names variable 3 and
  // creates 0 to 3. Variables added directly on the solver are not counted in max_var.
  const int v = code >> 1;
  while (max_var < v) {
    solver->newVar(true, true);
    ++max_var;
  }
}

void solver_wrapper::addClause1(int a) {
  ensure_var(a);
  solver->addClause1(a);
}

void solver_wrapper::addClause2(int a, int b) {
  ensure_var(a);
  ensure_var(b);
  solver->addClause2(a, b);
}

void solver_wrapper::addClause3(int a, int b, int c) {
  ensure_var(a);
  ensure_var(b);
  ensure_var(c);
  solver->addClause3(a, b, c);
}

void solver_wrapper::addClause(const zr::zr_vector<int>& lits) {
  for (int x : lits) ensure_var(x);
  // An empty clause also takes the default branch and reaches the solver as an empty literal list.
  switch (lits.size()) {
    case 1: addClause1(lits[0]); return;
    case 2: addClause2(lits[0], lits[1]); return;
    case 3: addClause3(lits[0], lits[1], lits[2]); return;
    default: {
      zr::zr_vector<Lit> ps;
      intsToLits(lits, ps);
      solver->addClause_g(ps);
    }
  }
}

void solver_wrapper::addClauses(std::vector<zr::zr_vector<int>>::const_iterator first,
                                std::vector<zr::zr_vector<int>>::const_iterator last) {
  for (; first != last; ++first) addClause(*first);
}

void solver_wrapper::addClauses(const zr::zr_vector<zr::zr_vector<int>>& clauses) {
  for (const auto& c : clauses) addClause(c);
}

void solver_wrapper::intsToLits(const zr::zr_vector<int>& in, zr::zr_vector<Lit>& out) {
  // Appends to out without clearing it, so a caller that reuses a buffer, as the solve methods do
  // with lits_tmp, must empty it first.
  out.reserve(out.size() + in.size());
  for (int x : in) {
    ensure_var(x);
    out.push_back(static_cast<Lit>(x));
  }
}

void solver_wrapper::litsToInts(const zr::zr_vector<Lit>& in, zr::zr_vector<int>& out) {
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<int>(in[i]);
}

void solver_wrapper::lboolsToBools(const zr::zr_vector<lbool>& in, zr::zr_vector<bool>& out) {
  out.resize(in.size());
  // An undefined value becomes false, so the values 0, 1, 2 come out as true, false, false.
  for (size_t i = 0; i < in.size(); ++i) out[i] = in[i] == l_True;
}

void solver_wrapper::getModel(zr::zr_vector<bool>& out) const { lboolsToBools(solver->get_model(), out); }

void solver_wrapper::getCore(zr::zr_vector<int>& out) const { litsToInts(solver->get_conflict_list(), out); }

int solver_wrapper::propagate(zr::zr_vector<int>& assumptions, zr::zr_vector<int>& implied, int phase_saving) {
  zr::zr_vector<Lit> lits;
  zr::zr_vector<Lit> implied_lits;
  intsToLits(assumptions, lits);
  const bool r = gs->prop_check(lits, implied_lits, phase_saving);
  litsToInts(implied_lits, implied);
  return r ? 1 : 0;
}

int solver_wrapper::testUPConflict(zr::zr_vector<int>& lits, int phase_saving) {
  zr::zr_vector<Lit> ps;
  intsToLits(lits, ps);
  return gs->prop_confl_check(ps, phase_saving) ? 1 : 0;
}

unsigned solver_wrapper::run(const zr::zr_vector<Lit>* assumptions, bool limited) {
  solve_timer.start();
  unsigned r;
  // The limited path dereferences assumptions, so it needs a non-null pointer; a null one is
  // accepted only when limited is false.
  if (limited) {
    r = solver->solveLimited(*assumptions, true, false);
  } else {
    solver->budgetOff();
    // Cleared even when no assumptions are given, or those of an earlier call would still apply to
    // this one.
    gs->assumptions.clear();
    if (assumptions != nullptr) gs->assumptions = *assumptions;
    r = solver->solve_(true, false);
  }
  solve_timer.stop();
  return r;
}

unsigned solver_wrapper::solve() { return run(nullptr, false); }

unsigned solver_wrapper::solve(zr::zr_vector<int>& assumptions) {
  lits_tmp.clear();
  intsToLits(assumptions, lits_tmp);
  return run(&lits_tmp, false);
}

unsigned solver_wrapper::solve_limited(zr::zr_vector<int>& assumptions, long extra_propagations, long extra_conflicts) {
  lits_tmp.clear();
  intsToLits(assumptions, lits_tmp);
  // Both budgets are limits on the solver's lifetime counters, not on this call alone, so the
  // current counts are added before the search starts.
  gs->conflict_budget = budget(gs->conflicts, extra_conflicts);
  gs->propagation_budget = budget(gs->propagations, extra_propagations);
  return run(&lits_tmp, true);
}

unsigned solver_wrapper::solve_limited(zr::zr_vector<int>& assumptions, double seconds) {
  // Up to 20 seconds the whole time is used; beyond that, half of it plus 10, so 100 seconds
  // become 60.
  const double t = std::min(0.5 * seconds + 10.0, seconds);
  const double e = static_cast<double>(solve_timer.elapsed());
  // Scales the work done so far to the time t, with elapsed time in microseconds. The added
  // constants avoid a division by zero and supply a starting rate: with nothing run yet and t =
  // 10, f is 1000, which allows 10,000,000 propagations and 99,999 conflicts.
  const double f = t / (e / 1000000.0 + 0.01);
  const long extra_propagations = to_long((static_cast<double>(gs->propagations) + 10000.0) * f);
  const long extra_conflicts = to_long((static_cast<double>(gs->conflicts) + 100.0) * f - 1.0);
  return solve_limited(assumptions, extra_propagations, extra_conflicts);
}

unsigned solver_wrapper::solve_limited(double seconds) {
  zr::zr_vector<int> none;
  return solve_limited(none, seconds);
}

}  // namespace glcs
