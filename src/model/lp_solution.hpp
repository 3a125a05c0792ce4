/*
 * lp_solution keeps a point together with an objective value and a validity flag; editing single
 * elements of x updates neither, so the caller has to keep the three in step. lp_solution_info is
 * a plain record whose defaults stand for a run that has proved nothing yet: unknown status,
 * infinite gap and a dual bound of minus infinity.
 */
#pragma once
// A primal point with its objective value, and the summary of an LP-type run.
#include <cstdint>

#include "core/math/vec.hpp"
#include "framework/result_status.hpp"
#include "model/lp_types.hpp"

namespace zr::lp {

class lp_solution {
 public:
  lp_solution() = default;

  void init(size_t n) {
    x.assign(n, 0.0);
    valid = false;
    objective_value = c_infinity;
  }
  void clear() {
    x.clear(false);
    valid = false;
    objective_value = c_infinity;
  }
  void set(const lp_solution& other) {
    x.assign_from(other.x);
    objective_value = other.objective_value;
    valid = other.valid;
  }
  void resize_x(size_t n) { x.resize(n, 0.0); }
  size_t get_x_size() const { return x.size(); }
  size_t calc_non_zero_x_count() const {
    size_t n = 0;
    for (size_t i = 0; i < x.size(); ++i)
      if (!is_near_zero(x.get(i))) ++n;
    return n;
  }
  const zr::math::vec_t<double>& get_full_x() const { return x; }
  // Raises the flag but leaves objective_value as it was, so a caller replacing the point must
  // also pass the new objective to set_objective_value.
  void set_full_x(const zr::math::vec_t<double>& values) {
    x.assign_from(values);
    valid = true;
  }
  double get_x(size_t i) const { return x.get(i); }
  void set_x(size_t i, double v) { x.set(i, v); }
  void add_x(size_t i, double v) { x.add_one(i, v); }
  void mul_x(size_t i, double v) { x.mul_one(i, v); }
  // The flag alone is not enough: an empty point, or an objective above c_dbl_max, also makes the
  // solution invalid.
  bool is_valid() const { return valid && x.size() != 0 && !(objective_value > c_dbl_max); }
  void set_valid(bool flag) { valid = flag; }
  double get_objective_value() const { return objective_value; }
  void set_objective_value(double v) { objective_value = v; }

 private:
  zr::math::vec_t<double> x;
  double objective_value = c_infinity;
  bool valid = false;
};

class lp_solution_info {
 public:
  zr::result_status result_status = zr::result_status::unknown;
  double solving_time = 0.0;
  double solve_gap = c_infinity;
  double dual_bound = -c_infinity;
  uint64_t total_iterations = 0;

  void reset() { *this = lp_solution_info(); }
  void set(const lp_solution_info& other) { *this = other; }
  const char* to_string() const;
};

}  // namespace zr::lp
