/*
 * Declares a generator whose methods work on one shared region, one random source and one seed, so
 * an object carries its state from call to call.
 */
#pragma once
// (1+1)-style generator of distinct parameter vectors from a parameter region.
#include <cstdint>
#include <memory>

#include "core/base_random.hpp"

#include "core/zr_vector.hpp"
#include "model/input_data.hpp"

namespace zr {

struct result_unit {
  uint32_t param_id = 0;
  int64_t value = 0;
  // Both fields must match: the same value under another param_id, such as {1, 5} against {2, 5},
  // counts as different.
  bool operator==(const result_unit& o) const { return param_id == o.param_id && value == o.value; }
};

namespace opo {

class one_plus_one_generator {
 public:
  bool init(const std::shared_ptr<zr::region_data>& region);
  bool generate(zr::zr_vector<zr::zr_vector<zr::result_unit>>& results, uint64_t agent_count);
  bool is_random_event_happens(double p);
  bool calc_weights(zr::zr_vector<uint32_t>& weights, size_t index, size_t count);
  int64_t calc_new_param_value(const zr::region_unit& unit);
  bool is_unique_result_params(const zr::zr_vector<zr::zr_vector<zr::result_unit>>& results,
                               const zr::zr_vector<zr::result_unit>& candidate) const;
  // Only stores the number; the random source is not touched here.
  void set_seed(uint64_t s) { seed = s; }

 private:
  uint64_t seed = 1;
  std::shared_ptr<zr::region_data> region;
  zr::random_generator random;
};

}  // namespace opo
}  // namespace zr
