#pragma once
// The two rows of a MIP whose optimum (-3, 2, 3, 1) meets its second row exactly, though that row's
// terms of 4.3e11 summed in doubles read 3.8e-5 past its side; and an exact miss to judge points by.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace test_rows {

struct huge_row_case {
  std::vector<double> e{-18000000007.0, -4000000005.0, -18000000009.0, 0.0};
  std::vector<double> r{143064514024.99826, 31792114254.578472, 143064514036.1337, 1.0};
  double e_side = -8000000016.0, r_side = 63584228543.563255;
};

// sum a_j x_j - side, exact: every double here is an integer multiple of 2^-52 below 2^75.
inline double exact_miss(const std::vector<double>& a, const std::vector<double>& x, double side) {
  auto fixed = [](double v) {
    const double scaled = std::ldexp(v, 52);
    EXPECT_EQ(scaled, std::nearbyint(scaled)) << v;
    return static_cast<__int128>(scaled);
  };
  __int128 sum = -fixed(side);
  for (size_t j = 0; j < a.size(); ++j) {
    if (x[j] == std::nearbyint(x[j])) sum += fixed(a[j]) * static_cast<__int128>(x[j]);
    else if (a[j] == std::nearbyint(a[j])) sum += fixed(x[j]) * static_cast<__int128>(a[j]);
    else ADD_FAILURE() << "no exact product";
  }
  return std::ldexp(static_cast<double>(sum), -52);
}

}  // namespace test_rows
