#pragma once
// Checks of packed matrix data handed in as raw vectors, the selection of columns or rows as an
// interval, a set or a mask (HgIndexCollection) with its run-by-run walk, and null guards of user
// data pointers.
#include <string>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

struct HgLogOptions;

struct HgIndexCollection {
  int dimension_ = -1;
  bool is_interval_ = false;
  int from_ = -1;
  int to_ = -2;
  bool is_set_ = false;
  int set_num_entries_ = -1;
  std::vector<int> set_;
  bool is_mask_ = false;
  std::vector<int> mask_;
};

// Interval: 1 when from < 0 or to >= dimension. Set: 1 for a negative count, 2 for a negative
// dimension, 3 for entries not strictly increasing, -1 - i when entry i is out of range. Mask: 1 for a
// negative dimension. 0 on success; a caller discards the collection on any other code.
int create(HgIndexCollection& collection, int from_col, int to_col, int dimension);
int create(HgIndexCollection& collection, int num_set_entries, const int* set, int dimension);
int create(HgIndexCollection& collection, const int* mask, int dimension);
void limits(const HgIndexCollection& collection, int& from_k, int& to_k);
// The next run of selected indices (out) and the run of unselected ones after it (in). Start with
// in_to = -1 and current_set_entry = 0.
void updateOutInIndex(const HgIndexCollection& collection, int& out_from_ix, int& out_to_ix, int& in_from_ix,
                      int& in_to_ix, int& current_set_entry);
int dataSize(const HgIndexCollection& collection);
// New number of every index of the collection's dimension once the selected ones are deleted (-1 for
// those); returns the number kept.
int newIndicesAfterDelete(const HgIndexCollection& collection, std::vector<int>& new_index);
bool ok(const HgIndexCollection& collection);

HgStatus assessMatrixDimensions(const HgLogOptions& log_options, int num_vec, bool partitioned,
                                const std::vector<int>& matrix_start, const std::vector<int>& matrix_p_end,
                                const std::vector<int>& matrix_index, const std::vector<double>& matrix_value);
HgStatus assessMatrix(const HgLogOptions& log_options, const std::string& matrix_name, int vec_dim, int num_vec,
                      bool partitioned, std::vector<int>& matrix_start, std::vector<int>& matrix_p_end,
                      std::vector<int>& matrix_index, std::vector<double>& matrix_value, double small_matrix_value,
                      double large_matrix_value, bool sum_duplicates);
HgStatus assessMatrix(const HgLogOptions& log_options, const std::string& matrix_name, int vec_dim, int num_vec,
                      std::vector<int>& matrix_start, std::vector<int>& matrix_p_end, std::vector<int>& matrix_index,
                      std::vector<double>& matrix_value, double small_matrix_value, double large_matrix_value,
                      bool sum_duplicates);
HgStatus assessMatrix(const HgLogOptions& log_options, const std::string& matrix_name, int vec_dim, int num_vec,
                      std::vector<int>& matrix_start, std::vector<int>& matrix_index,
                      std::vector<double>& matrix_value, double small_matrix_value, double large_matrix_value,
                      bool sum_duplicates);

// True, after the error line "User-supplied <name> are NULL", when the pointer is null.
bool hgVarTypeUserDataNotNull(const HgLogOptions& log_options, const HgVarType* user_data, const std::string& name);
bool intUserDataNotNull(const HgLogOptions& log_options, const int* user_data, const std::string& name);
bool doubleUserDataNotNull(const HgLogOptions& log_options, const double* user_data, const std::string& name);

}  // namespace vavo
