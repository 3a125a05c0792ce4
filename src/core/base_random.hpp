#pragma once
// Seedable random source: one MT19937 engine shared by the copies of a generator.
#include <cstdint>
#include <memory>
#include <random>
#include <utility>

#include <vector>

namespace zr {

struct random_generator_impl {
  std::mt19937 engine;
  std::pair<int32_t, int32_t> bool_range{0, 1};
  std::pair<int32_t, int32_t> int_range{INT32_MIN, INT32_MAX};
  std::pair<int64_t, int64_t> s64_range{INT64_MIN, INT64_MAX};
  std::pair<double, double> unit_range{0.0, 1.0};
};

// zr_vector derives std::vector, so the weight overloads take the base.
class random_generator {
 public:
  random_generator();

  void set_seed(uint32_t seed) const;
  double generate_double() const;
  double pick_double(double a, double b) const;
  int32_t generate_int() const;
  bool generate_bool() const;
  int64_t generate_s64() const;
  int32_t pick_int(int32_t a, int32_t b) const;
  int64_t pick_s64(int64_t a, int64_t b) const;
  uint64_t pick_vector_index(uint64_t n) const;
  int32_t discrete_int(const std::vector<double>& weights) const;
  int32_t discrete_int(const std::vector<int32_t>& weights) const;
  int32_t discrete_int(const std::vector<uint32_t>& weights) const;

 private:
  uint64_t draw_range(uint64_t r) const;  // uniform in [0, r]
  double draw_real(double a, double b) const;
  template <class T>
  int32_t discrete(const T& weights) const;

  std::shared_ptr<random_generator_impl> impl;
};

}  // namespace zr
