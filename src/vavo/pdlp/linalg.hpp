#pragma once
// Vector kernels of DaVIVU. Two vectors of different sizes are refused with std::invalid_argument.
#include <vector>

namespace vavo {
class HgLp;
}

namespace vavo::linalg {

double projectBox(double x, double lo, double hi);
double projectNonNegative(double x);
void projectBounds(const HgLp& lp, std::vector<double>& x);
// ax = A x and aty = A'y with the column-wise matrix of lp; the caller sizes the outputs.
void ax(const HgLp& lp, const std::vector<double>& x, std::vector<double>& ax);
void aTy(const HgLp& lp, const std::vector<double>& y, std::vector<double>& aty);
double dot(const std::vector<double>& a, const std::vector<double>& b);
double norm2(const std::vector<double>& v);
double vectorNormSquared(const std::vector<double>& v);
// q = +-inf: the largest magnitude; q = 1: the sum of magnitudes; otherwise (sum |p_i|^q)^(1/q).
double vectorNorm(const double* p, int n, double q);
double vectorNorm(const std::vector<double>& v, double q = 2.0);
void scale(std::vector<double>& v, double factor);
// Scaled to unit 2-norm unless the norm is at most 1e-9 (or NaN).
void normalize(std::vector<double>& v);
double diffTwoNorm(const std::vector<double>& a, const std::vector<double>& b);
std::vector<double> vectorSubtract(const std::vector<double>& a, const std::vector<double>& b);
double computeCostNorm(const HgLp& lp, double q);
// Norm of row_lower_ over its finite entries.
double computeRhsNorm(const HgLp& lp, double q);
std::vector<double> computeColumnNorms(const HgLp& lp, double q);
// One pass over the column-wise matrix, no transpose.
std::vector<double> computeRowNorms(const HgLp& lp, double q);

}  // namespace vavo::linalg
