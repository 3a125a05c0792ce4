#pragma once
// Working set of the active-set QP solver and the LU factors of its basis matrix B.
//
// B is n x n; its column at position i is the normal of constraint factor_columns[i] (a row of A, or
// e_j for the bound of variable j). Active constraints hold the point at a bound; inactive-in-basis
// ones only complete B. Column i of the null-space basis Z is the column of B^-T at the position of
// inactive_in_basis[i]; Z is never formed.
#include <vector>

#include "vavo/qp/qp_records.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

// Removes every occurrence of x from v, keeping the order of the rest.
bool remove(std::vector<int>& v, const int& x);

class Basis {
 public:
  Basis(Runtime& rt, std::vector<int> active, std::vector<BasisStatus> status, std::vector<int> inactive);
  Basis(const Basis&) = delete;
  Basis& operator=(const Basis&) = delete;

  void build();
  // true where a rank-deficient factorisation changed the working set (replace_lost_members).
  bool rebuild();
  // 0, or 2 when c is already active (nothing changes then).
  int activate(const Settings& settings, int c, BasisStatus s, int p, Pricing* pricing);
  void deactivate(int c);
  void updatebasis(const Settings& settings, int q, int p, Pricing* pricing);

  // target = B^-T rhs / B^-1 rhs; keep stores the result for the next factor update.
  QpVector& btran(const QpVector& rhs, QpVector& target, bool keep = false, int p = -1);
  QpVector& ftran(const QpVector& rhs, QpVector& target, bool keep = false, int q = -1);
  QpVector btran(const QpVector& rhs, bool keep = false, int p = -1);
  QpVector ftran(const QpVector& rhs, bool keep = false, int q = -1);
  // target = Z' rhs (dimension k) and target = Z rhs (dimension n).
  QpVector& Ztprod(const QpVector& rhs, QpVector& target, bool keep = false, int q = -1);
  QpVector& Zprod(const QpVector& rhs, QpVector& target);
  // target = Z e_i, the i-th null-space column.
  QpVector& Zcolumn(int i, QpVector& target);
  // The vertex of n active constraints.
  QpVector recomputex(const Instance& instance);
  // Moves x (row_activity = Ax on entry) so that every active constraint holds exactly at its bound
  // while the inactive-in-basis ones keep their values: x += B^-T r, r the bound residuals (a row's
  // taken from row_residual where given). at_unit_scale solves for r over its largest entry, so that
  // the solve drops none of a small correction's entries.
  void correct_to_active(const Instance& instance, QpVector& x, const QpVector& row_activity,
                         const std::vector<double>* row_residual = nullptr, bool at_unit_scale = false);
  void report();

  int nullspace_dimension() const { return static_cast<int>(inactive_in_basis.size()); }
  int active_count() const { return static_cast<int>(active_constraints.size()); }

  HVector work_vector;      // carries each right-hand side into the factorisation
  QpVector ftran_result;    // the FTRAN inside Ztprod
  QpVector zprod_input;     // the scattered right-hand side inside Zprod
  Runtime& runtime;
  ZErevor factorisation;
  int updates_since_factorisation = 0;
  MatrixBase constraint_normals;  // A' (n x m): column c is the normal of row c; stays in place
  std::vector<int> active_constraints;
  std::vector<int> inactive_in_basis;
  std::vector<int> factor_columns;  // constraint at each position of B; the factorisation may reorder it
  std::vector<BasisStatus> status_of;  // per constraint number
  std::vector<int> factor_position;    // per constraint number, -1 when not in B
  HVector row_buffer;     // row of B^-1 at the leaving position, packed for the update
  HVector column_buffer;  // kept FTRAN of the entering normal, packed for the update
  bool refactor_wanted = false;

 private:
  void solve(HVector& vector, bool transposed);
  void to_qpvector(const HVector& from, QpVector& target) const;
  void read_positions();
  bool replace_lost_members();
  // Running result densities choose sparse or dense kernels. A fixed hint of 1.0 sends every solve to the
  // dense kernels, whose rounding QGROW7's ill-conditioned working sets do not survive (a solve error after
  // about 550 iterations).
  double ftran_density_ = 1.0;
  double btran_density_ = 1.0;
  QpVector aq_buffer_;
  QpVector ep_buffer_;
};

}  // namespace vavo
