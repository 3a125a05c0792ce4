#pragma once
// Basis changes kept in product form: one eta column per change (pivot row, pivot value, off-pivot
// entries of the entering column). A solve with the updated basis is the base solve followed (FTRAN)
// or preceded (BTRAN) by the etas. At most kMaxUpdates changes.
#include <vector>

#include "vavo/util/HVector.hpp"

namespace vavo {

class ProductFormUpdate {
 public:
  static constexpr int kMaxUpdates = 50;
  void setup(int num_row, double expected_density);
  void clear();
  // Stores the eta of the entering column (FTRANned with the current basis) at pivot row *row_out;
  // returns 0, or the rebuild reason when it cannot (1 update limit, 7 possibly singular).
  int update(const HVector* aq, const int* row_out);
  void ftran(HVector& rhs) const;
  void btran(HVector& rhs) const;
  bool valid() const { return valid_; }
  int updateCount() const { return update_count_; }

 private:
  bool valid_ = false;
  int num_row_ = 0;
  int update_count_ = 0;
  std::vector<int> pivot_index_;
  std::vector<double> pivot_value_;
  std::vector<int> start_;
  std::vector<int> index_;
  std::vector<double> value_;
};

}  // namespace vavo
