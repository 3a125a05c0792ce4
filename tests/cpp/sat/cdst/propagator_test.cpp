// The external-propagator protocol inside the search, driven by small test propagators and
// checked against brute force.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "common/cnf_oracle.hpp"
#include "common/log_capture.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_propagator_test {

namespace {

using cnf_oracle::Cnf;

// At most k of the observed variables are true; propagates the rest false once k are true,
// with the k true ones as the reason, and checks every final model.
class AtMostK : public cdst::ExternalPropagator {
 public:
  AtMostK(std::vector<int> vars, int k) : vars_(std::move(vars)), k_(k) {}

  void notify_assignment(int lit, bool is_fixed) override {
    int v = std::abs(lit);
    if (is_fixed) fixed_[v] = lit > 0;
    else {
      value_[v] = lit > 0;
      trail_.back().push_back(v);
    }
  }
  void notify_new_decision_level() override { trail_.emplace_back(); }
  void notify_backtrack(int new_level) override {
    while (int(trail_.size()) > new_level + 1) {
      for (int v : trail_.back()) value_.erase(v);
      trail_.pop_back();
    }
    notified_levels_ok_ &= !trail_.empty();
  }
  bool cb_check_found_model(const zr::zr_vector<int>& model) override {
    int count = 0;
    for (int lit : model) count += lit > 0 ? 1 : 0;
    checks_++;
    if (count <= k_) return true;
    // block: not all of these true ones
    pending_.clear();
    for (int lit : model)
      if (lit > 0 && int(pending_.size()) <= k_) pending_.push_back(-lit);
    return false;
  }
  int cb_propagate() override {
    std::vector<int> trues;
    for (int v : vars_)
      if (is_true(v)) trues.push_back(v);
    if (int(trues.size()) < k_) return 0;
    for (int v : vars_)
      if (!is_true(v) && !is_false(v)) {
        implied_[v] = trues;
        return -v;
      }
    return 0;
  }
  int cb_add_reason_clause_lit(int propagated_lit) override {
    int v = std::abs(propagated_lit);
    auto& reason = reason_pos_[v];
    if (reason == 0) reason_buf_[v] = {propagated_lit};
    if (reason == 0)
      for (int t : implied_[v]) reason_buf_[v].push_back(-t);
    if (size_t(reason) < reason_buf_[v].size()) return reason_buf_[v][size_t(reason++)];
    reason = 0;
    return 0;
  }
  bool cb_has_external_clause() override { return !pending_.empty(); }
  int cb_add_external_clause_lit() override {
    if (pending_pos_ < pending_.size()) return pending_[pending_pos_++];
    pending_.clear();
    pending_pos_ = 0;
    return 0;
  }
  int checks_ = 0;
  bool notified_levels_ok_ = true;

 private:
  bool is_true(int v) const {
    auto f = fixed_.find(v);
    if (f != fixed_.end()) return f->second;
    auto it = value_.find(v);
    return it != value_.end() && it->second;
  }
  bool is_false(int v) const {
    auto f = fixed_.find(v);
    if (f != fixed_.end()) return !f->second;
    auto it = value_.find(v);
    return it != value_.end() && !it->second;
  }
  std::vector<int> vars_;
  int k_;
  std::map<int, bool> value_, fixed_;
  std::vector<std::vector<int>> trail_{1};
  std::map<int, std::vector<int>> implied_;
  std::map<int, std::vector<int>> reason_buf_;
  std::map<int, int> reason_pos_;
  std::vector<int> pending_;
  size_t pending_pos_ = 0;
};

// Only looks at complete models: requires an even number of true observed variables.
class ParityChecker : public cdst::ExternalPropagator {
 public:
  ParityChecker() { checks_models_only = true; }
  void notify_assignment(int, bool) override {}
  void notify_new_decision_level() override {}
  void notify_backtrack(int) override {}
  bool cb_check_found_model(const zr::zr_vector<int>& model) override {
    int count = 0;
    for (int lit : model) count += lit > 0;
    if (count % 2 == 0) return true;
    pending_.clear();
    for (int lit : model) pending_.push_back(-lit);
    return false;
  }
  bool cb_has_external_clause() override { return !pending_.empty(); }
  int cb_add_external_clause_lit() override {
    if (pos_ < pending_.size()) return pending_[pos_++];
    pending_.clear();
    pos_ = 0;
    return 0;
  }

 private:
  std::vector<int> pending_;
  size_t pos_ = 0;
};

// Rejects every model and never offers a clause.
class Refuser : public cdst::ExternalPropagator {
 public:
  void notify_assignment(int, bool) override {}
  void notify_new_decision_level() override {}
  void notify_backtrack(int) override {}
  bool cb_check_found_model(const zr::zr_vector<int>&) override { return false; }
  bool cb_has_external_clause() override { return false; }
  int cb_add_external_clause_lit() override { return 0; }
};

// Lazy: shown complete models only. Rejects every model; with its first rejection it offers one clause
// that the model already satisfies.
class SatisfiedClauseRefuser : public cdst::ExternalPropagator {
 public:
  explicit SatisfiedClauseRefuser(std::vector<int> clause) : clause_(std::move(clause)) { checks_models_only = true; }
  void notify_assignment(int, bool) override {}
  void notify_new_decision_level() override {}
  void notify_backtrack(int) override {}
  bool cb_check_found_model(const zr::zr_vector<int>&) override {
    rejected_ = true;
    return false;
  }
  bool cb_has_external_clause() override { return rejected_ && !offered_; }
  int cb_add_external_clause_lit() override {
    if (pos_ < clause_.size()) return clause_[pos_++];
    offered_ = true;
    return 0;
  }

 private:
  std::vector<int> clause_;
  size_t pos_ = 0;
  bool rejected_ = false;
  bool offered_ = false;
};

// Misbehaves in one of two ways: propagates a literal of a variable the solver never saw (again and
// again, as a propagator repeats a literal until it sees it assigned), or offers a clause with a literal
// no variable has; accepts every model.
class BadLiteralPropagator : public cdst::ExternalPropagator {
 public:
  explicit BadLiteralPropagator(bool in_clause) : in_clause_(in_clause) {}
  void notify_assignment(int, bool) override {}
  void notify_new_decision_level() override {}
  void notify_backtrack(int) override {}
  bool cb_check_found_model(const zr::zr_vector<int>&) override { return true; }
  int cb_propagate() override { return in_clause_ ? 0 : 50; }
  bool cb_has_external_clause() override { return in_clause_ && !offered_; }
  int cb_add_external_clause_lit() override {
    static const int lits[] = {INT32_MIN, -1, 0};
    const int l = lits[pos_++];
    if (!l) offered_ = true;
    return l;
  }

 private:
  bool in_clause_;
  size_t pos_ = 0;
  bool offered_ = false;
};

// Offers a fixed list of clauses during the search and accepts every model.
class ClauseFeeder : public cdst::ExternalPropagator {
 public:
  explicit ClauseFeeder(std::vector<std::vector<int>> clauses) : clauses_(std::move(clauses)) {}
  void notify_assignment(int, bool) override {}
  void notify_new_decision_level() override {}
  void notify_backtrack(int) override {}
  bool cb_check_found_model(const zr::zr_vector<int>&) override { return true; }
  bool cb_has_external_clause() override { return next_ < clauses_.size(); }
  int cb_add_external_clause_lit() override {
    const std::vector<int>& c = clauses_[next_];
    if (pos_ < c.size()) return c[pos_++];
    next_++;
    pos_ = 0;
    return 0;
  }

 private:
  std::vector<std::vector<int>> clauses_;
  size_t next_ = 0, pos_ = 0;
};

TEST(CdstPropagator, AtMostKAgainstBruteForce) {
  std::mt19937 gen(31337);
  int64_t propagations = 0;
  for (int round = 0; round < 150; round++) {
    int n = 5 + int(gen() % 7);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * (1.5 + double(gen() % 200) / 100.0)), 2, 3);
    std::vector<int> vars;
    for (int v = 1; v <= n; v++)
      if (gen() % 2) vars.push_back(v);
    if (vars.empty()) vars.push_back(1);
    int k = int(gen() % 3);
    bool expected = cnf_oracle::brute_force_sat(n, cnf.clauses, [&](const std::vector<int8_t>& val) {
      int c = 0;
      for (int v : vars) c += val[size_t(v)] > 0;
      return c <= k;
    });
    cdst::cd_solver s;
    s.init();
    for (auto& c : cnf.clauses) s.add_clause(c);
    auto prop = std::make_shared<AtMostK>(vars, k);
    ASSERT_TRUE(s.connect_external_propagator(prop));
    for (int v : vars) s.add_observed_var(v);
    int res = s.solve();
    ASSERT_EQ(res, expected ? 10 : 20) << "round " << round;
    if (res == 10) {
      std::vector<int8_t> val(size_t(n) + 1);
      int c = 0;
      for (int v = 1; v <= n; v++) val[size_t(v)] = s.val(v) > 0 ? 1 : -1;
      for (int v : vars) c += val[size_t(v)] > 0;
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, val));
      EXPECT_LE(c, k);
    }
    EXPECT_TRUE(prop->notified_levels_ok_);
    propagations += s.get_internal()->stats.external_propagations;
  }
  EXPECT_GT(propagations, 50);  // the protocol really propagated, not just checked models
}

TEST(CdstPropagator, ModelsOnlyParityAgainstBruteForce) {
  std::mt19937 gen(2718);
  for (int round = 0; round < 100; round++) {
    int n = 4 + int(gen() % 6);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * 2.5), 2, 3);
    bool expected = cnf_oracle::brute_force_sat(n, cnf.clauses, [&](const std::vector<int8_t>& val) {
      int c = 0;
      for (int v = 1; v <= n; v++) c += val[size_t(v)] > 0;
      return c % 2 == 0;
    });
    cdst::cd_solver s;
    s.init();
    for (auto& c : cnf.clauses) s.add_clause(c);
    ASSERT_TRUE(s.connect_external_propagator(std::make_shared<ParityChecker>()));
    for (int v = 1; v <= n; v++) s.add_observed_var(v);
    int res = s.solve();
    ASSERT_EQ(res, expected ? 10 : 20) << "round " << round;
    if (res == 10) {
      int c = 0;
      for (int v = 1; v <= n; v++) c += s.val(v) > 0;
      EXPECT_EQ(c % 2, 0);
    }
  }
}

TEST(CdstPropagator, RejectionWithoutClauseIsNeverSatisfiable) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  ASSERT_TRUE(s.connect_external_propagator(std::make_shared<Refuser>()));
  s.add_observed_var(1);
  EXPECT_NE(s.solve(), 10);
  EXPECT_FALSE(s.connect_external_propagator(nullptr));
  EXPECT_TRUE(s.disconnect_external_propagator());
  EXPECT_EQ(s.solve(), 10);
}

// A rejected model whose clause assigns nothing is shown again, not left standing: the lazy propagator's
// (1 2) beside the formula's (1 2) is satisfied by every model; finishing the check there answered 10
// for a model the propagator refused.
TEST(CdstPropagator, RejectionWhoseClausesAssignNothingIsNeverSatisfiable) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  ASSERT_TRUE(s.connect_external_propagator(std::make_shared<SatisfiedClauseRefuser>(std::vector<int>{1, 2})));
  s.add_observed_var(1);
  s.add_observed_var(2);
  EXPECT_NE(s.solve(), 10);
}

// A literal the solver cannot take ends the run in an error: dropped from the clause (INT32_MIN, -1) the
// propagator's clause became (-1), and the satisfiable (1 2) with it was answered 20; an unknown
// propagated literal asked for again and again never let the search go on.
TEST(CdstPropagator, LiteralsTheSolverCannotTakeEndTheRunInAnError) {
  for (const bool in_clause : {true, false}) {
    SCOPED_TRACE(in_clause);
    cdst::cd_solver s;
    s.init();
    s.add_clause({1, 2});
    ASSERT_TRUE(s.connect_external_propagator(std::make_shared<BadLiteralPropagator>(in_clause)));
    s.add_observed_var(1);
    s.add_observed_var(2);
    EXPECT_EQ(s.solve(), 101);
  }
}

// (1) and (2 3) on a solver whose proof goes through the internal LRAT checker.
cdst::Options lrat_checked() {
  cdst::Options o;
  o.lrat_use = true;
  o.check_internal = o.check_proof = o.check_proof_lrat = true;
  return o;
}

void add_one_and_two_or_three(cdst::cd_solver& s) {
  s.add_clause({1});
  s.add_clause({2, 3});
}

// Propagator clauses shortened by root units carry chains the internal LRAT checker accepts:
// (1) and (2 3) with the propagator's (-1 -2), (-1 -1 -3) and (-1 -2 -3) are unsatisfiable
// (by hand: 1 forces -2 and -3, which falsify (2 3)).
TEST(CdstPropagator, ShortenedClausesPassTheLratChecker) {
  cdst::cd_solver s(lrat_checked());
  ASSERT_TRUE(s.init());
  add_one_and_two_or_three(s);
  ASSERT_TRUE(s.get_internal()->lrat_checker);
  ASSERT_TRUE(s.connect_external_propagator(
      std::make_shared<ClauseFeeder>(std::vector<std::vector<int>>{{-1, -2, -3}, {-1, -2}, {-1, -1, -3}})));
  s.add_observed_var(2);
  test_log::warnings log;
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A propagation at the root is explained at once; a reason that the root values shorten to a unit
// makes that unit the root assignment, under the id its shortened clause took, with no second unit:
// (1) and (2 3) with at most one of 1, 2 true: 1 implies -2 through (-2 -1), shortened to (-2); a
// second (-2) derived with an empty chain and (3) resting on it both failed the LRAT check.
TEST(CdstPropagator, RootPropagationsKeepTheUnitOfTheirReason) {
  cdst::cd_solver s(lrat_checked());
  ASSERT_TRUE(s.init());
  add_one_and_two_or_three(s);
  ASSERT_TRUE(s.get_internal()->lrat_checker);
  ASSERT_TRUE(s.connect_external_propagator(std::make_shared<AtMostK>(std::vector<int>{1, 2}, 1)));
  s.add_observed_var(1);
  s.add_observed_var(2);
  test_log::warnings log;
  ASSERT_EQ(s.solve(), 10);
  EXPECT_EQ(s.val(2), -2);
  EXPECT_EQ(s.val(3), 3);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The core check of failed assumptions replays the formula with the propagator's clauses:
// assuming 1 fails only through the propagator's (-1 -2) with the original (2 3) and (2 -3).
TEST(CdstPropagator, FailedAssumptionsFormACoreWithPropagatorClauses) {
  cdst::Options o;
  o.check_internal = o.check_failed = true;
  cdst::cd_solver s(o);
  ASSERT_TRUE(s.init());
  s.add_clause({2, 3});
  s.add_clause({2, -3});
  ASSERT_TRUE(s.connect_external_propagator(std::make_shared<ClauseFeeder>(std::vector<std::vector<int>>{{-1, -2}})));
  s.add_observed_var(1);
  s.assume(1);
  test_log::warnings log;
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(s.failed(1));
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A propagator clause shortened by a root unit is checked against a held expected solution
// (1, 2, 3 false, 4 true): (1 2) becomes (2), false in it; (1 4) becomes (4), true in it.
TEST(CdstPropagator, ShortenedClausesMeetTheHeldSolution) {
  struct Row {
    std::vector<int> clause;
    bool error;
  };
  const Row rows[] = {{{1, 2}, true}, {{1, 4}, false}};
  for (const Row& r : rows) {
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    s.add_clause({-1});
    s.reserve_vars(4);
    cdst::External& ext = *s.get_external();
    ext.create_solution_vector(5);
    for (int v : {1, 2, 3}) ext.set_solution_value(uint64_t(v), -1);
    ext.set_solution_value(4, 1);
    ASSERT_TRUE(s.connect_external_propagator(std::make_shared<ClauseFeeder>(std::vector<std::vector<int>>{r.clause})));
    s.add_observed_var(2);
    test_log::warnings log;
    EXPECT_EQ(s.solve(), 10);
    bool caught = false;
    for (const std::string& e : log.errors) caught |= e.find("Learned clause unsatisfied by solution") != std::string::npos;
    EXPECT_EQ(caught, r.error) << r.clause[1];
  }
}

// An observed variable stays frozen while it is observed: melting it to zero is refused;
// once it is no longer observed it can be molten.
TEST(CdstPropagator, ObservedVariableIsNeverCompletelyMolten) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  ASSERT_TRUE(s.connect_external_propagator(std::make_shared<ParityChecker>()));
  s.add_observed_var(1);
  ASSERT_TRUE(s.frozen(1));
  s.melt(1);
  EXPECT_TRUE(s.frozen(1));
  EXPECT_TRUE(s.remove_observed_var(1));
  EXPECT_FALSE(s.frozen(1));
  EXPECT_EQ(s.solve(), 10);
}

}  // namespace

}  // namespace sat_cdst_propagator_test
