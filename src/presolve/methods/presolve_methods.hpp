/*
 * Declares the presolve methods as final subclasses of PresolveMethod, along with helpers that
 * several of them can share. Each execute receives the problem, the update engine and the
 * tolerances as const references and answers with a PresolveStatus, while its proposals go into
 * the Reductions it was given. Work on a single row, column or run is split into const or static
 * member functions that get their arrays as arguments. CliqueMerging, Probing and Substitution
 * also declare data of their own that lasts between calls. initialize and compress are overridden
 * only where a method has to look at the problem beforehand or follow changed row and column
 * mappings.
 */
#pragma once
// The eighteen presolve methods. Each reads the problem and the update engine only and writes its
// proposals into its own reduction list; the driver applies them.
#include <cstdint>
#include <functional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/param_store.hpp"
#include "presolve/presolve_method.hpp"
#include "presolve/problem_update.hpp"

namespace ppl {

class SingletonCols final : public PresolveMethod {
 public:
  SingletonCols();
  // The signature is the same for every method. cause is passed by non-const reference as a second
  // way to report back; the parallel row and column methods leave it untouched.
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

class CoefficientStrengthening final : public PresolveMethod {
 public:
  CoefficientStrengthening();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // Handles the single row it is given and cannot change the object. Only reductions and
  // candidates are writable, so calls running at the same time need a separate pair each.
  PresolveStatus perform_coefficient_tightening(const Num& num, const VariableDomains& domains,
                                                const std::vector<RowActivity>& activities, int row,
                                                const ConstraintMatrix& matrix, const std::vector<double>& lhs,
                                                const std::vector<double>& rhs, const std::vector<RowFlags>& rowFlags,
                                                const std::vector<ColFlags>& colFlags, Reductions& reductions,
                                                std::vector<std::pair<double, int>>& candidates) const;
};

class ConstraintPropagation final : public PresolveMethod {
 public:
  ConstraintPropagation();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

class FixContinuous final : public PresolveMethod {
 public:
  FixContinuous();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

class SimpleProbing final : public PresolveMethod {
 public:
  SimpleProbing();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // Takes one row and answers with a bool instead of a status, so the caller has to turn the
  // results for its rows into the PresolveStatus of execute. Anything it proposes can leave only
  // through reductions.
  bool perform_simple_probing_step(const Num& num, Reductions& reductions, const VariableDomains& domains,
                                   const std::vector<ColFlags>& colFlags, const std::vector<RowActivity>& activities,
                                   const ConstraintMatrix& matrix, const std::vector<double>& rhs,
                                   const std::vector<int>& rowSizes, const std::vector<RowFlags>& rowFlags,
                                   int row) const;
};

// Hash and equality of (length, index list) keys of the support maps.
struct SupportKey {
  // Number of entries behind indices. Zero is valid: hashing and comparison then do not read the
  // pointer at all.
  int length;
  // Borrowed, not owned. The array must stay in place and unchanged for as long as the key sits in
  // a map; support_ids meets this with a map that lives only during the call.
  const int* indices;
};
struct SupportHash {
  // Has to read the same data as SupportEqual, the length and the indices, so that equal keys
  // always share a hash. A change to one of the two functors needs the matching change in the
  // other.
  size_t operator()(const SupportKey& k) const;
};
struct SupportEqual {
  bool operator()(const SupportKey& a, const SupportKey& b) const;
};

// Finds rows that are multiples of each other by sorting on support id and hash, checks the
// coefficients, and merges the sides of each group into one kept row. The steps before the merge
// are static and can be called without an object.
class ParallelRowDetection final : public PresolveMethod {
 public:
  using SupportHash = ppl::SupportHash;
  using SupportEqual = ppl::SupportEqual;
  ParallelRowDetection();
  // Returns UNCHANGED when no group is found, INFEASIBLE when the sides of a group contradict each
  // other, and otherwise REDUCED, even if the kept row's sides stay as they were, since the other
  // rows become redundant.
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // ids needs room for one entry per row. The id of row i is never larger than i, because it names
  // the first row with the same index list.
  static void computeSupportId(const ConstraintMatrix& matrix, unsigned int* ids);
  // Needs one slot per row in hashes. Equal hashes only suggest parallel rows; findParallelRows
  // makes the decision on the coefficients.
  static void computeRowHashes(const ConstraintMatrix& matrix, unsigned int* hashes);
  // run must hold at least one row, and its rows must share one support id, since entries are
  // compared by position. group is cleared first, so a caller can reuse the same vector; if it
  // comes back filled, its first element is run[0].
  static void findParallelRows(const Num& num, const int* run, int length, const ConstraintMatrix& matrix,
                               std::vector<int>& group);
};

// Follows the same path as the row method, but the objective takes part in the hash and in the
// comparison, and integrality and bounds decide which merges are allowed. Each merge removes one
// column in favour of another.
class ParallelColDetection final : public PresolveMethod {
 public:
  using SupportHash = ppl::SupportHash;
  using SupportEqual = ppl::SupportEqual;
  ParallelColDetection();
  // Evaluates the conditions that switch the method off. Since execute does not test enabled
  // itself, skipping a disabled method is up to its caller.
  bool initialize(const Problem& problem) override;
  // Returns REDUCED as soon as the reduction list is not empty, so the list is expected to hold
  // only this call's proposals. It never reports infeasibility.
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // Calls execute only when the symmetry parameter is set and the method is disabled. With the
  // method still enabled it logs a warning and returns UNCHANGED.
  PresolveStatus execute_symmetries(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                    Reductions& reductions, const Timer& timer) override;
  static void computeSupportId(const ConstraintMatrix& matrix, unsigned int* ids);
  // objective needs an entry for every column, and hashes a slot for every column. A column with
  // fewer than two entries hashes to its length, so its cost has no effect there.
  static void computeColHashes(const ConstraintMatrix& matrix, const std::vector<double>& objective,
                               unsigned int* hashes);
  // run must be a stretch of the columnBefore order with equal support and hash and at least one
  // column. The position of the first integral column decides how the run is treated.
  // pseudoBoolean matters only when the whole run is integral: it then keeps the pair search from
  // stopping early.
  static void findParallelCols(const Num& num, const int* run, int length, const ConstraintMatrix& matrix,
                               const std::vector<double>& objective, const VariableDomains& domains,
                               bool pseudoBoolean, Reductions& reductions);
  // The order that brings candidate columns next to each other: a strict weak order over the columns'
  // flags, support ids, hashes, objective, first coefficients and ranks.
  static bool columnBefore(int a, int b, const ConstraintMatrix& matrix, const std::vector<double>& objective,
                           const VariableDomains& domains, const unsigned int* support, const unsigned int* hashes,
                           const std::vector<int>& rank);
};

class SingletonStuffing final : public PresolveMethod {
 public:
  SingletonStuffing();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

// The step of the singleton methods that takes a singleton column out through its row: lockColBounds,
// lockRow, optionally making the row an equation at v, the substitution out of the objective and the
// row's new sides. Returns true when it recorded a transaction.
bool singleton_substitution_step(const Problem& problem, const ProblemUpdate& update, Reductions& reductions,
                                 int col, bool lowerImplied, bool upperImplied, double a, int row, bool forced,
                                 double v);

// Whether v h is integral within epsilon in the units of v: a multiplier h below 1 shrinks the
// tolerance with it (3e9 x1 - 3e9 x0 + 2 x4 <= 0.7 divided by 3e9 leaves 2 / 3e9 for x4, no integer).
bool integral_ratio(const Num& num, double v, double h);

// Whether the integral column `col` with coefficient a in the equation `row` with side rhs stays
// integral when the equation takes it out: the side and every other coefficient are integral
// multiples of a, within epsilon in the row's units.
bool substitution_keeps_integral(const Num& num, const ConstraintMatrix& matrix, const VariableDomains& domains,
                                 int row, int col, double a, double rhs);

class DualFix final : public PresolveMethod {
 public:
  DualFix();
  bool initialize(const Problem& problem) override;
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // col is a reference, so the variable behind it must not change during the call. The two
  // switches and the offset come in as arguments, which lets the caller choose them anew for each
  // column.
  PresolveStatus perform_dual_fix_step(const Num& num, Reductions& reductions, const ConstraintMatrix& matrix,
                                       const std::vector<RowActivity>& activities,
                                       const std::vector<ColFlags>& colFlags, const std::vector<double>& objective,
                                       const std::vector<double>& lowerBounds,
                                       const std::vector<double>& upperBounds, const std::vector<RowFlags>& rowFlags,
                                       const std::vector<double>& lhs, const std::vector<double>& rhs, const int& col,
                                       bool skipZeroCost, bool keepBasis, double offset) const;
};

class SimplifyInequalities final : public PresolveMethod {
 public:
  SimplifyInequalities();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // coeffDelete and colOrder are work vectors owned by the caller, which can keep their capacity
  // from row to row. Calls running at the same time must not share them or reductions.
  PresolveStatus perform_simplify_ineq_task(const Num& num, const ConstraintMatrix& matrix,
                                            const std::vector<RowActivity>& activities,
                                            const std::vector<RowFlags>& rowFlags,
                                            const std::vector<ColFlags>& colFlags, const std::vector<double>& lhs,
                                            const std::vector<double>& rhs, const std::vector<double>& lowerBounds,
                                            const std::vector<double>& upperBounds, int row, Reductions& reductions,
                                            std::vector<int>& coeffDelete, std::vector<int>& colOrder) const;
  // Works on one row without access to an object. values and columns run in parallel, with length
  // entries each. There is no return value: the outcome comes back through gcd, change and the two
  // vectors, so the caller should read these only after the call.
  static void simplify(const double* values, const int* columns, int length, const RowActivity& activity,
                       RowFlags rowFlags, const std::vector<ColFlags>& colFlags, double lhs, double rhs,
                       const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
                       std::vector<int>& colOrder, std::vector<int>& coeffDelete, double& gcd, bool& change,
                       const Num& num);
  // The divisor of two coefficients (0 when none is found).
  static double divisor(double x, double y, const Num& num);
};

class SimpleSubstitution final : public PresolveMethod {
 public:
  SimpleSubstitution();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // Being const, it leaves the method object alone; what it finds goes into reductions and the
  // returned status.
  PresolveStatus perform_simple_substitution_step(const ProblemUpdate& update, const Num& num, Reductions& reductions,
                                                  const VariableDomains& domains,
                                                  const std::vector<ColFlags>& colFlags, const ConstraintMatrix& matrix,
                                                  const std::vector<double>& lhs, const std::vector<double>& rhs,
                                                  const std::vector<double>& lowerBounds,
                                                  const std::vector<double>& upperBounds,
                                                  const std::vector<RowFlags>& rowFlags,
                                                  const std::vector<int>& rowPerm, int i) const;
};

// g = gcd(m, n) with x m + y n = g for 64-bit integers; non-positive arguments are logged and answered
// with the larger argument.
std::tuple<int64_t, int64_t, int64_t> extended_euclidean(int64_t m, int64_t n);

class CliqueMerging final : public PresolveMethod {
 public:
  CliqueMerging();
  bool initialize(const Problem& problem) override;
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  using EdgeSet = std::set<std::pair<int, int>>;
  using NeighbourMap = std::unordered_map<int, std::set<int>>;
  // The pairs in edges are ordered, so (1, 2) and (2, 1) are different keys, and building and
  // lookup must use the same order. neighbours is const, which rules out operator[]; a column
  // without an entry has to be handled through find or at.
  std::pair<std::set<int>, std::vector<int>> greedyClique(const ConstraintMatrix& matrix, const EdgeSet& edges,
                                                          const NeighbourMap& neighbours, int row) const;

  // These limits are ordinary members with defaults, not constants, so each object can be given
  // its own values.
  int clique_max_edges_parall = 1000000;
  int clique_max_edges_sequen = 100000;
  int clique_max_clique_size = 100;
  int clique_max_greedy_calls = 10000;
  int clique_max_calls = 1;
  // Starts at zero with each new object and is kept between calls. greedyClique is const and
  // cannot advance it.
  int calls = 0;
};

class ImplIntDetection final : public PresolveMethod {
 public:
  ImplIntDetection();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // Returns an int, not a PresolveStatus, so the result must not be passed on as a status without
  // translating it. The column is examined without changing the object.
  int perform_implied_integer_task(const ProblemUpdate& update, const Num& num, Reductions& reductions,
                                   const std::vector<ColFlags>& colFlags, const ConstraintMatrix& matrix,
                                   const std::vector<double>& lhs, const std::vector<double>& rhs,
                                   const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
                                   const std::vector<RowFlags>& rowFlags, int col) const;
};

class DominatedCols final : public PresolveMethod {
 public:
  // All four fields are int and have no defaults. With brace initialization the order counts:
  // swapping the dominating and the dominated column still compiles, but reverses the meaning.
  struct DomcolReduction {
    int dominatingCol;
    int dominatedCol;
    int reasonRow;
    int fixAtLower;
  };
  DominatedCols();
  bool initialize(const Problem& problem) override;
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

class DualInfer final : public PresolveMethod {
 public:
  DualInfer();
  bool initialize(const Problem& problem) override;
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

class Probing final : public PresolveMethod {
 public:
  Probing();
  bool initialize(const Problem& problem) override;
  // Receives the row and column mappings so that data held between calls can follow a renumbering.
  // The other overrides here that take part in this are those of Substitution.
  void compress(const std::vector<int>& rowMapping, const std::vector<int>& colMapping) override;
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  // Belongs to the object, not to a single execute call, so what one call stores is there for the
  // next.
  std::vector<int> timesProbed;
};

class Substitution final : public PresolveMethod {
 public:
  Substitution();
  bool initialize(const Problem& problem) override;
  // Overridden because rowSubstitutions outlives a call; indices noted before a compression are
  // not valid afterwards without the mapping.
  void compress(const std::vector<int>& rowMapping, const std::vector<int>& colMapping) override;
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
  std::vector<int> rowSubstitutions;
};

class Sparsify final : public PresolveMethod {
 public:
  // Work space for one pass over the equations, kept together so that its vectors can be reused.
  // Objects used at the same time must be separate, as all members are writable.
  struct SparsifyData {
    // explicit keeps a plain int from turning into a work space unnoticed.
    explicit SparsifyData(int rows);
    // An entry holds at most 65535; one more wraps it to 0, the value that also stands for an
    // untouched row.
    std::vector<uint16_t> counts;                    // per row, 0 between equations
    std::vector<int> targets;                        // rows of the current equation
    std::vector<std::pair<int, double>> pairs;       // (row, scale)
    // Refers to pairs by position and not by pointer, so the entries stay valid when pairs grows
    // and moves its storage.
    std::vector<std::tuple<int, int, int>> triples;  // (equation, first pair, end pair)
  };
  Sparsify();
  PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num, Reductions& reductions,
                         const Timer& timer, int& cause) override;
};

// True when the parallel loops of a method with the given switch may run in parallel.
bool method_parallel(zr::store::param parallelSwitch);

}  // namespace ppl
