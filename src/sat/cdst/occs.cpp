// Occurrence lists and counters for the inprocessing techniques. They exist only while a
// technique runs, so the search pays nothing for them.
#include "sat/cdst/internal.hpp"

namespace cdst {

void InternalState::init_occs() {
  if (otab.empty()) otab.resize(2 * size_t(var_capacity + 1));
}

void InternalState::reset_occs() {
  std::vector<std::vector<Clause*>>().swap(otab);
}

void InternalState::init_noccs() {
  if (ntab.empty()) ntab.assign(2 * size_t(var_capacity + 1), 0);
}

void InternalState::reset_noccs() {
  std::vector<int64_t>().swap(ntab);
}

void InternalState::init_bins() {
  if (big.empty()) big.resize(2 * size_t(var_capacity + 1));
}

void InternalState::reset_bins() {
  std::vector<std::vector<bin_t>>().swap(big);
}

}  // namespace cdst
