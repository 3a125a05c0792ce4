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
double vectorNorm(const std::vector<double>& v, double p = 2.0);
std::vector<double> vectorSubtract(const std::vector<double>& a, const std::vector<double>& b);
double diffNorm(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace vavo::linalg
