/*
 * Produces distinct parameter vectors that lie near the defaults of a region. Each attempt starts
 * from the default values, picks parameters at random and redraws those, favouring values listed
 * close to the default. A vector equal to an earlier one is thrown away. The region has to be set
 * through init first, otherwise generate logs an error and returns false.
 */
#include "model/one_plus_one_generator.hpp"

#include <algorithm>

#include "core/log.hpp"

namespace zr::opo {

bool one_plus_one_generator::init(const std::shared_ptr<zr::region_data>& r) {
  if (!r || r->units.empty()) {
    ZR_LOG(error, core, "{1+1} Vector of input parameters(region data) is empty.");
    return false;
  }
  region = r;
  return true;
}

// NaN slips through the range test, but the comparison with it is false, so the event does not
// happen.
bool one_plus_one_generator::is_random_event_happens(double p) {
  if (p < 0 || p > 1) {
    ZR_LOG(warning, core, "{1+1} Invalid probability (%.3f) for random generator: valid range = [0, 1]", p);
    return false;
  }
  return random.generate_double() < p;
}

// The weight doubles with each step towards index, and index itself gets 0 so that it is not meant
// to be drawn. For count 5 and index 1 the result is {4, 0, 4, 2, 1}.
bool one_plus_one_generator::calc_weights(zr::zr_vector<uint32_t>& weights, size_t index, size_t count) {
  if (index >= count) {
    ZR_LOG(warning, core, "{1+1} index (%zd) >= array_size (%zd)", index, count);
    return false;
  }
  weights.assign(count, 0);
  // Distance from index to the farther end of the list; no d exceeds it, so m - d cannot wrap
  // around.
  const size_t m = std::max(index, count - 1 - index);
  for (size_t i = 0; i < count; ++i) {
    if (i == index) continue;
    const size_t d = i > index ? i - index : index - i;
    // Exponents beyond 31 would not fit: the nearest values keep the largest weight.
    const size_t e = std::min<size_t>(m - d, 31);
    weights[i] = 1u << e;
  }
  return true;
}

int64_t one_plus_one_generator::calc_new_param_value(const zr::region_unit& unit) {
  auto it = std::find(unit.values.begin(), unit.values.end(), unit.default_value);
  if (it == unit.values.end()) return 0;
  const size_t k = static_cast<size_t>(it - unit.values.begin());
  zr::zr_vector<uint32_t> weights;
  if (!calc_weights(weights, k, unit.values.size())) return 0;
  const size_t i = static_cast<size_t>(random.discrete_int(weights));
  if (i == k) {
    ZR_LOG(warning, core, "{1+1} New index (%zd) is invalid.", i);
    return 0;
  }
  const int64_t v = unit.values[i];
  // The list may hold the default value a second time at another position.
  if (v == unit.default_value) {
    ZR_LOG(warning, core, "{1+1} New value (%zd) is not unique.", static_cast<size_t>(v));
    return 0;
  }
  return v;
}

bool one_plus_one_generator::is_unique_result_params(const zr::zr_vector<zr::zr_vector<zr::result_unit>>& results,
                                                     const zr::zr_vector<zr::result_unit>& candidate) const {
  for (const auto& r : results)
    if (r.size() == candidate.size() && std::equal(r.begin(), r.end(), candidate.begin())) return false;
  return true;
}

bool one_plus_one_generator::generate(zr::zr_vector<zr::zr_vector<zr::result_unit>>& results, uint64_t agent_count) {
  if (!region || region->units.empty()) {
    ZR_LOG(error, core, "{1+1} generate: Vector of input parameters (region data) is empty.");
    return false;
  }
  if (agent_count == 0) {
    ZR_LOG(error, core, "{1+1} generate: Agent count is zero.");
    return false;
  }
  results.clear();
  const auto& units = region->units;
  // On average one parameter is picked per attempt. With 4 units each has a chance of 0.25, and
  // about 32% of the attempts pick none.
  const double p = 1.0 / static_cast<double>(units.size());
  random.set_seed(static_cast<uint32_t>(seed));
  // A region cannot always supply agent_count distinct vectors (one bool parameter, units whose
  // draws all fail): the attempts are bounded and the vectors found so far are handed out.
  const uint64_t max_attempts = std::max<uint64_t>(1000, 100 * agent_count);
  uint64_t attempts = 0;
  zr::zr_vector<size_t> drawn;
  while (results.size() < agent_count && attempts < max_attempts) {
    ++attempts;
    zr::zr_vector<zr::result_unit> candidate;
    candidate.reserve(units.size());
    for (const auto& u : units) candidate.push_back({u.param_id, u.default_value});
    drawn.clear();
    // The picks are made before any value is drawn; mixing the two steps would change the vectors
    // a given seed yields.
    for (size_t j = 0; j < units.size(); ++j)
      if (is_random_event_happens(p)) drawn.push_back(j);
    if (drawn.empty()) continue;
    for (size_t j : drawn) candidate[j].value = calc_new_param_value(units[j]);
    if (is_unique_result_params(results, candidate)) results.push_back(std::move(candidate));
  }
  if (results.size() < agent_count)
    ZR_LOG(warning, core, "{1+1} generate: only %zd distinct parameter vectors of %zd requested after %zd attempts.",
           results.size(), static_cast<size_t>(agent_count), static_cast<size_t>(attempts));
  // True already with one vector, so callers must read results.size() and not assume agent_count.
  return !results.empty();
}

}  // namespace zr::opo
