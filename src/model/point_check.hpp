#pragma once
// The check that a point handed back as an answer (an optimum, a feasible point, a limit's
// incumbent) meets the model in the user's units: every bound and row border within the primal
// tolerance times max(1, |side|), a row also within the rounding of its own terms, and integer
// columns integral. A row whose terms cancel (1e12 x - 1e12 y + z) is known from a point in double
// no closer than a few units in the last place of its largest term, and no further: an allowance of
// the tolerance times its terms would accept points that break it by far more than any rounding.
#include <string>

#include "core/math/vec.hpp"

namespace zr::lp {

class lp_model;

// A sum of products a * x summed without loss (each product split into its rounded value and its
// exact error, the sum compensated), with the largest |a * x| of the terms whose value a point in
// double can only approach. An integer column at its integer with an integral coefficient and a
// product exact in double (`integer_value`) is known to the last bit: its term leaves no rounding.
class exact_activity {
 public:
  void add(double a, double x, bool integer_value = false);
  double value() const { return hi + lo; }
  // The activity minus a side, with the compensation kept: beside a side of 2e11 a difference of 1e-5
  // lies below the last place of the sum in double.
  double minus(double side) const { return (hi - side) + lo; }
  double largest_term() const { return largest; }

 private:
  double hi = 0.0;
  double lo = 0.0;
  double largest = 0.0;
};

// The units in the last place that the rounding of a point in double leaves in a sum whose largest
// term is `largest`: two of them.
double term_rounding(double largest);

// Three units in the last place of v: what a point in double and a side in double each leave of a
// row's activity (a miss of 4 ulp of a 5.6e14 term beside a side of that size is such rounding).
double few_ulps(double v);

// What the answer check lets a row's activity pass its side by: the tolerance, one and a half times the
// `rounding` of its largest term (term_rounding) and a few units in the last place of the side.
double row_miss_allowed(double tolerance, double rounding, double side);

// What it lets a column pass its bound by: the tolerance and a few units in the last place of the bound.
double bound_miss_allowed(double tolerance, double bound);

// How far a value lies outside [lower, upper], over what it may: tolerance * max(1, |side|) plus
// `rounding` (0 inside; above 1 it fails). An infinite side is never broken.
double side_excess(double value, double lower, double upper, double tolerance, double rounding);

struct point_check {
  bool ok = true;
  double worst = 0.0;   // the largest violation over its allowance (above 1 fails)
  std::string culprit;  // the worst column or row with its figures, empty when nothing is broken
  // The largest violation of a bound or side in the user's units beyond the rounding of its row's
  // terms: above the tolerance itself, the point passes only by the tolerance's share of a large side.
  double miss = 0.0;
  // The largest violation over the tolerance in the user's units plus the rounding of the numbers that
  // place it (three ulp of a bound, or of a row's side and three of its largest term): above 1 the
  // point misses the model whatever its sides' size.
  double beyond = 0.0;
};

// Checks a point against the model (its first get_cols() columns and all rows). Integer and binary
// columns must lie within `integrality_tolerance` of an integer, and enter the rows at that integer:
// a value within the tolerance of an integer may still carry a large coefficient. Semi-continuous
// columns may also be zero. A negative integrality tolerance checks the continuous relaxation: no
// integrality, and semi-continuous columns anywhere between zero and their bounds.
point_check check_point(const lp_model& model, const zr::math::vec_t<double>& x, double tolerance,
                        double integrality_tolerance);

}  // namespace zr::lp
