/*
 * Builds and walks selections of matrix columns or rows, and checks and cleans packed matrices
 * held in start, index and value vectors. A selection is filled by one of the create overloads,
 * after which limits and updateOutInIndex turn its interval, set or mask into runs of selected and
 * unselected indices; newIndicesAfterDelete uses both to renumber what survives a deletion. The
 * matrix side checks sizes first, then starts, then entries, since each stage indexes with what
 * the stage before it has proved. Cleaning happens in place in the caller's vectors.
 */
#include "vavo/util/HgMatrixUtils.hpp"

#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/util/HgSort.hpp"

namespace vavo {

// Bounds are inclusive. from_col above to_col is not refused: 3 to 2 passes and denotes an empty
// selection, for which dataSize returns 0.
int create(HgIndexCollection& collection, int from_col, int to_col, int dimension) {
  if (from_col < 0 || to_col >= dimension) return 1;
  collection.dimension_ = dimension;
  collection.is_interval_ = true;
  collection.from_ = from_col;
  collection.to_ = to_col;
  return 0;
}

int create(HgIndexCollection& collection, int num_set_entries, const int* set, int dimension) {
  if (num_set_entries < 0) return 1;
  if (dimension < 0) return 2;
  collection.dimension_ = dimension;
  collection.is_set_ = true;
  collection.set_.assign(set, set + num_set_entries);
  collection.set_num_entries_ = num_set_entries;
  // Strict order rules out duplicates as well, and the walk in updateOutInIndex relies on sorted
  // entries.
  if (!increasingSetOk(collection.set_, 0, -1, true)) return 3;  // no bounds: lower above upper
  // The code is shifted by one so that a bad entry 0 gives -1 and not the success value 0; a bad
  // entry 2 gives -3.
  for (int i = 0; i < num_set_entries; i++)
    if (set[i] < 0 || set[i] >= dimension) return -1 - i;
  return 0;
}

int create(HgIndexCollection& collection, const int* mask, int dimension) {
  if (dimension < 0) return 1;
  collection.dimension_ = dimension;
  collection.is_mask_ = true;
  // Reads dimension elements from mask, which must hold at least that many; a nonzero element
  // selects its index.
  collection.mask_.assign(mask, mask + dimension);
  return 0;
}

// Gives the inclusive range of the loop variable k for a walk over the selection. For an interval
// k is an index, for a set it is a place in the set, and for a mask it runs over the whole
// dimension. With no kind chosen, both outputs keep the values the caller gave them.
void limits(const HgIndexCollection& collection, int& from_k, int& to_k) {
  if (collection.is_interval_) {
    from_k = collection.from_;
    to_k = collection.to_;
  } else if (collection.is_set_) {
    from_k = 0;
    to_k = collection.set_num_entries_ - 1;
  } else if (collection.is_mask_) {
    from_k = 0;
    to_k = collection.dimension_ - 1;
  }
}

// Each call moves one run forward, with the state held by the caller: current_set_entry for a set,
// in_to_ix for a mask. An interval has a single run, so every call returns the same one. For an
// interval or set, the unselected indices before the first run are not reported.
void updateOutInIndex(const HgIndexCollection& collection, int& out_from_ix, int& out_to_ix, int& in_from_ix,
                      int& in_to_ix, int& current_set_entry) {
  const int dim = collection.dimension_;
  if (collection.is_interval_) {
    out_from_ix = collection.from_;
    out_to_ix = collection.to_;
    in_from_ix = collection.to_ + 1;
    in_to_ix = dim - 1;
  } else if (collection.is_set_) {
    const std::vector<int>& set = collection.set_;
    const int n = collection.set_num_entries_;
    // The caller must stop before current_set_entry reaches the number of entries, as it is used
    // here without a test.
    out_from_ix = set[current_set_entry];
    out_to_ix = out_from_ix;
    // Neighbouring entries are merged into one run. Set {1, 2, 5} in dimension 8 gives out 1 to 2
    // and in 3 to 4, then out 5 to 5 and in 6 to 7.
    current_set_entry++;
    while (current_set_entry < n && set[current_set_entry] <= out_to_ix + 1) out_to_ix = set[current_set_entry++];
    in_from_ix = out_to_ix + 1;
    in_to_ix = current_set_entry < n ? set[current_set_entry] - 1 : dim - 1;
  } else {
    const std::vector<int>& mask = collection.mask_;
    // Resumes right after the previous unselected run. Mask {0, 1, 1, 0} first gives the empty run
    // 0 to -1 with in 0 to 0, then out 1 to 2 with in 3 to 3.
    out_from_ix = in_to_ix + 1;
    out_to_ix = dim - 1;
    // These defaults stand when the selected run reaches the last index: the unselected run is
    // then dim to dim - 1, which is empty.
    in_from_ix = dim;
    for (int ix = out_from_ix; ix < dim; ix++)
      if (!mask[ix]) {
        out_to_ix = ix - 1;
        in_from_ix = ix;
        break;
      }
    in_to_ix = dim - 1;
    for (int ix = out_to_ix + 1; ix < dim; ix++)
      if (mask[ix]) {
        in_to_ix = ix - 1;
        break;
      }
  }
}

// Number of data items that go with the selection, which for a mask is the full dimension and not
// the count of selected indices. An interval 2 to 5 gives 4.
int dataSize(const HgIndexCollection& collection) {
  if (collection.is_set_) return collection.set_num_entries_;
  if (collection.is_interval_) return collection.to_ - collection.from_ + 1;
  return collection.dimension_;
}

int newIndicesAfterDelete(const HgIndexCollection& collection, std::vector<int>& new_index) {
  // An unfilled collection has dimension -1, which would be an invalid vector size.
  const int dim = std::max(0, collection.dimension_);
  new_index.resize(dim);
  std::vector<char> deleted(dim, 0);
  // An empty range to start with, since limits leaves it alone when no kind is set; nothing is
  // deleted then.
  int from_k = 0, to_k = -1;
  limits(collection, from_k, to_k);
  // An empty set gives 0 to -1 and must skip the walk, which would otherwise read a first entry
  // that is not there.
  if (from_k <= to_k) {
    if (collection.is_mask_) {
      for (int i = 0; i < dim; i++) deleted[i] = collection.mask_[i] != 0;
    } else {
      int out_from = 0, out_to = -1, in_from = 0, in_to = -1, current = 0;
      // k only caps the number of runs; there are never more runs than set entries, and the loop
      // usually ends at the break below.
      for (int k = from_k; k <= to_k; k++) {
        updateOutInIndex(collection, out_from, out_to, in_from, in_to, current);
        for (int i = std::max(0, out_from); i <= std::min(out_to, dim - 1); i++) deleted[i] = 1;
        // The unselected run touches the end of the dimension, so no selected index is left.
        // Another call would step past the end of a set or repeat an interval.
        if (in_to >= dim - 1) break;
      }
    }
  }
  int count = 0;
  // Survivors are numbered in their old order. Deleting {1, 3} from dimension 5 gives {0, -1, 1,
  // -1, 2} and returns 3.
  for (int i = 0; i < dim; i++) new_index[i] = deleted[i] ? -1 : count++;
  return count;
}

// Unlike create, which checks its arguments, this checks the stored fields, including that exactly
// one kind is chosen. It logs the first problem found and returns false.
bool ok(const HgIndexCollection& collection) {
  auto fault = [](const std::string& text) {
    inner_log_i(text.c_str());
    return false;
  };
  if (collection.is_interval_) {
    if (collection.is_set_) return fault("Index collection is both interval and set");
    if (collection.is_mask_) return fault("Index collection is both interval and mask");
    if (collection.from_ < 0) return fault(hgFormatToString("Index interval lower limit is %d < 0", collection.from_));
    if (collection.to_ > collection.dimension_ - 1)
      return fault(hgFormatToString("Index interval upper limit is %d > %d", collection.to_, collection.dimension_ - 1));
  } else if (collection.is_set_) {
    if (collection.is_mask_) return fault("Index collection is both set and mask");
    if (collection.set_.empty()) return fault("Index set is NULL");
    // Takes the smaller of the two counts, so the loop stays inside the vector if set_num_entries_
    // disagrees with its size.
    const int n = std::min<int>(collection.set_num_entries_, static_cast<int>(collection.set_.size()));
    int previous = -1;
    for (int k = 0; k < n; k++) {
      const int entry = collection.set_[k];
      if (entry < 0 || entry > collection.dimension_ - 1)
        return fault(hgFormatToString("Index set entry set[%d] = %d is out of bounds [0, %d]", k, entry,
                                      collection.dimension_ - 1));
      if (k > 0 && entry <= previous)
        return fault(
            hgFormatToString("Index set entry set[%d] = %d is not greater than previous entry %d", k, entry, previous));
      previous = entry;
    }
  } else if (collection.is_mask_) {
    if (collection.mask_.empty()) return fault("Index mask is NULL");
  } else {
    return fault("Undefined index collection");
  }
  return true;
}

// Checks sizes only, and carries on after most failures so that one call can report several. It
// must pass before the starts or entries are indexed.
HgStatus assessMatrixDimensions(const HgLogOptions& log_options, int num_vec, bool partitioned,
                                const std::vector<int>& matrix_start, const std::vector<int>& matrix_p_end,
                                const std::vector<int>& matrix_index, const std::vector<double>& matrix_value) {
  bool fault = false;
  if (num_vec < 0) {
    hgLogUser(log_options, HgLogType::kError, "Matrix dimension validation fails on number of vectors = %d < 0\n",
              num_vec);
    fault = true;
  }
  const int start_size = static_cast<int>(matrix_start.size());
  // One start per vector plus a final one that holds the number of nonzeros, hence strictly
  // greater.
  const bool start_long_enough = start_size > num_vec;
  if (!start_long_enough) {
    hgLogUser(log_options, HgLogType::kError,
              "Matrix dimension validation fails on start size = %d < %d = num vectors + 1\n", start_size,
              num_vec + 1);
    fault = true;
  }
  // A partitioned matrix keeps one partition end per vector.
  if (partitioned && static_cast<int>(matrix_p_end.size()) < num_vec) {
    hgLogUser(log_options, HgLogType::kError,
              "Matrix dimension validation fails on p_end size = %d < %d = num vectors\n",
              static_cast<int>(matrix_p_end.size()), num_vec);
    fault = true;
  }
  int num_nz = 0;
  // Both tests are needed: with num_vec = -1 an empty start vector counts as long enough, and
  // matrix_start[-1] would be read. When skipped, num_nz stays 0 and the two size tests below
  // cannot fail.
  if (num_vec >= 0 && start_long_enough) {
    num_nz = matrix_start[num_vec];
    if (num_nz < 0) {
      hgLogUser(log_options, HgLogType::kError, "Matrix dimension validation fails on number of nonzeros = %d < 0\n",
                num_nz);
      return HgStatus::Error;
    }
  }
  // Longer vectors are accepted; only the first num_nz entries belong to the matrix.
  if (static_cast<int>(matrix_index.size()) < num_nz) {
    hgLogUser(log_options, HgLogType::kError,
              "Matrix dimension validation fails on index size = %d < %d = number of nonzeros\n",
              static_cast<int>(matrix_index.size()), num_nz);
    fault = true;
  }
  if (static_cast<int>(matrix_value.size()) < num_nz) {
    hgLogUser(log_options, HgLogType::kError,
              "Matrix dimension validation fails on value size = %d < %d = number of nonzeros\n",
              static_cast<int>(matrix_value.size()), num_nz);
    fault = true;
  }
  return fault ? HgStatus::Error : HgStatus::Ok;
}

// Validates the starts, then packs the entries to the front in place: duplicates are summed if
// allowed, and values not above small_matrix_value are dropped. Entry order within a vector is
// kept. An Error from the checks before the packing leaves the vectors untouched, while one from
// inside the loop leaves them partly rewritten.
HgStatus assessMatrix(const HgLogOptions& log_options, const std::string& matrix_name, int vec_dim, int num_vec,
                      bool partitioned, std::vector<int>& matrix_start, std::vector<int>& matrix_p_end,
                      std::vector<int>& matrix_index, std::vector<double>& matrix_value, double small_matrix_value,
                      double large_matrix_value, bool sum_duplicates) {
  if (assessMatrixDimensions(log_options, num_vec, partitioned, matrix_start, matrix_p_end, matrix_index,
                             matrix_value) == HgStatus::Error)
    return HgStatus::Error;
  const char* name = matrix_name.c_str();
  // Reading element 0 is valid even with no vectors, since the size check demands num_vec + 1
  // starts.
  if (matrix_start[0] != 0) {
    hgLogUser(log_options, HgLogType::kError, "%s matrix start vector begins with %d rather than 0\n", name,
              matrix_start[0]);
    return HgStatus::Error;
  }
  if (vec_dim < 0) {
    hgLogUser(log_options, HgLogType::kError, "%s matrix has vector dimension %d < 0\n", name, vec_dim);
    return HgStatus::Error;
  }
  const int num_nz = num_vec > 0 ? matrix_start[num_vec] : 0;
  // Logs a start that lies below its predecessor; k must be at least 1.
  auto previousStartError = [&](int k) {
    hgLogUser(log_options, HgLogType::kError, "%s matrix packed vector %d has illegal start of %d < %d = previous start\n",
              name, k, matrix_start[k], matrix_start[k - 1]);
    return HgStatus::Error;
  };
  if (num_vec > 0) {
    if (!partitioned) {
      // Stops before the final start, which is compared with the last vector's start further down.
      // Equal starts are fine and mean an empty vector.
      for (int k = 1; k < num_vec; k++)
        if (matrix_start[k] < matrix_start[k - 1]) return previousStartError(k);
    } else {
      for (int k = 0; k < num_vec; k++) {
        if (matrix_p_end[k] < matrix_start[k]) {
          hgLogUser(log_options, HgLogType::kError,
                    "%s matrix packed vector %d has illegal partition end of %d < %d =  start\n", name, k,
                    matrix_p_end[k], matrix_start[k]);
          return HgStatus::Error;
        }
        if (k < num_vec - 1 && matrix_start[k + 1] < matrix_start[k]) return previousStartError(k + 1);
      }
    }
    // With starts beginning at 0 and never falling, this bounds them all by num_nz, which the size
    // check has already bounded by the index and value sizes. The entry loop can therefore read
    // without further tests.
    if (num_nz < matrix_start[num_vec - 1]) {
      hgLogUser(log_options, HgLogType::kError,
                "%s matrix packed vector %d has illegal start of %d > %d = number of nonzeros\n", name, num_vec,
                matrix_start[num_vec - 1], num_nz);
      return HgStatus::Error;
    }
    if (partitioned && num_nz < matrix_p_end[num_vec - 1]) {
      hgLogUser(log_options, HgLogType::kError,
                "%s matrix packed vector %d has illegal partition end of %d > %d = number of nonzeros\n", name,
                num_vec, matrix_p_end[num_vec - 1], num_nz);
      return HgStatus::Error;
    }
  }
  // where[i]: the position of index i in the vector that owner[i] names (positions move when small
  // values are dropped, so a position alone cannot tell whether i was seen in this vector).
  std::vector<int> where(vec_dim, -1), owner(vec_dim, -1);
  int num_duplicate = 0, num_large = 0, num_small = 0;
  double min_large = kHgInf, max_large = 0, min_small = kHgInf, max_small = 0;
  // Next free slot for a kept entry. It never passes the entry being read, so writing there cannot
  // destroy unread input.
  int put = 0;
  int from = num_vec > 0 ? matrix_start[0] : 0;
  for (int k = 0; k < num_vec; k++) {
    // Original end of this vector. It is carried over in from, because matrix_start[k] is
    // overwritten with the packed start and can no longer tell where the input began.
    const int to = matrix_start[k + 1];
    matrix_start[k] = put;
    const int vector_start = put;
    for (int e = from; e < to; e++) {
      const int i = matrix_index[e];
      if (i < 0) {
        hgLogUser(log_options, HgLogType::kError, "%s matrix packed vector %d, entry %d, is illegal index %d\n", name,
                  k, e, i);
        return HgStatus::Error;
      }
      if (i >= vec_dim) {
        hgLogUser(log_options, HgLogType::kError,
                  "%s matrix packed vector %d, entry %d, is illegal index %12d >= %d = vector dimension\n", name, k,
                  e, i, vec_dim);
        return HgStatus::Error;
      }
      // A NaN would slip through both value thresholds and be dropped unseen: it is refused.
      if (std::isnan(matrix_value[e])) {
        hgLogUser(log_options, HgLogType::kError, "%s matrix packed vector %d, entry %d, is not a number\n", name, k,
                  e);
        return HgStatus::Error;
      }
      // Comparing with k avoids resetting the marks for each vector: a mark left by an earlier
      // vector simply does not match.
      if (owner[i] == k) {
        if (!sum_duplicates) {
          hgLogUser(log_options, HgLogType::kError, "%s matrix packed vector %d, entry %d, is duplicate index %d\n",
                    name, k, e, i);
          return HgStatus::Error;
        }
        // where[i] is still right here, as small values are removed only after the whole vector is
        // read. Indices {0, 2, 0} with values {1, 5, 2} become {0, 2} with {3, 5}.
        matrix_value[where[i]] += matrix_value[e];
        num_duplicate++;
        continue;
      }
      owner[i] = k;
      where[i] = put;
      matrix_index[put] = i;
      matrix_value[put++] = matrix_value[e];
    }
    from = to;
    // This second pass runs on summed values, so duplicates that cancel are dropped and ones that
    // add up past the large limit are caught. With a small limit of 1e-9, values {3, 1e-12, 4}
    // shrink to {3, 4} and the next vector starts two slots after this one.
    int keep = vector_start;
    for (int e = vector_start; e < put; e++) {
      const double v = std::fabs(matrix_value[e]);
      // A large value is only counted here and stays in the matrix; the Error comes after all
      // vectors are packed.
      if (v >= large_matrix_value) {
        num_large++;
        min_large = std::min(min_large, v);
        max_large = std::max(max_large, v);
      }
      if (v > small_matrix_value) {
        matrix_index[keep] = matrix_index[e];
        matrix_value[keep++] = matrix_value[e];
      } else {
        num_small++;
        min_small = std::min(min_small, v);
        max_small = std::max(max_small, v);
      }
    }
    put = keep;
  }
  // The final start becomes the new number of nonzeros. The index and value vectors keep their
  // length, so what lies beyond this count is leftover data.
  if (num_vec >= 0) matrix_start[num_vec] = put;
  HgStatus status = HgStatus::Ok;
  // Summing duplicates is reported but leaves the status at Ok.
  if (num_duplicate)
    hgLogUser(log_options, HgLogType::kInfo, "%s matrix packed vector contains %d duplicate entr%s: summed\n", name,
              num_duplicate, num_duplicate == 1 ? "y" : "ies");
  if (num_large) {
    hgLogUser(log_options, HgLogType::kError, "%s matrix packed vector contains %d |value| in [%g, %g] greater than %g\n",
              name, num_large, min_large, max_large, large_matrix_value);
    status = HgStatus::Error;
  }
  // Dropping shifts later entries while matrix_p_end is not rewritten here, so for a partitioned
  // matrix even a dropped zero is an Error.
  if (num_small && partitioned) {
    hgLogUser(log_options, HgLogType::kError,
              "%s matrix packed partitioned vector contains %d |value| in [%g, %g] less than or equal to %g: "
              "ignored\n",
              name, num_small, min_small, max_small, small_matrix_value);
    status = HgStatus::Error;
  }
  // Dropping nothing but exact zeros gives no message and no warning, because max_small is then 0.
  // A Warning never replaces an Error set above.
  if (num_small && max_small > 0) {
    hgLogUser(log_options, HgLogType::kWarning,
              "%s matrix packed vector contains %d |value| in [%g, %g] less than or equal to %g: ignored\n", name,
              num_small, min_small, max_small, small_matrix_value);
    if (status != HgStatus::Error) status = HgStatus::Warning;
  }
  return status;
}

// Passes false for partitioned, so matrix_p_end is neither checked nor read.
HgStatus assessMatrix(const HgLogOptions& log_options, const std::string& matrix_name, int vec_dim, int num_vec,
                      std::vector<int>& matrix_start, std::vector<int>& matrix_p_end, std::vector<int>& matrix_index,
                      std::vector<double>& matrix_value, double small_matrix_value, double large_matrix_value,
                      bool sum_duplicates) {
  return assessMatrix(log_options, matrix_name, vec_dim, num_vec, false, matrix_start, matrix_p_end, matrix_index,
                      matrix_value, small_matrix_value, large_matrix_value, sum_duplicates);
}

HgStatus assessMatrix(const HgLogOptions& log_options, const std::string& matrix_name, int vec_dim, int num_vec,
                      std::vector<int>& matrix_start, std::vector<int>& matrix_index,
                      std::vector<double>& matrix_value, double small_matrix_value, double large_matrix_value,
                      bool sum_duplicates) {
  std::vector<int> p_end;
  return assessMatrix(log_options, matrix_name, vec_dim, num_vec, false, matrix_start, p_end, matrix_index,
                      matrix_value, small_matrix_value, large_matrix_value, sum_duplicates);
}

namespace {
// Taking const void* lets one test serve the three typed guards below.
bool userDataNull(const HgLogOptions& log_options, const void* data, const std::string& name) {
  if (data != nullptr) return false;
  hgLogUser(log_options, HgLogType::kError, "User-supplied %s are NULL\n", name.c_str());
  return true;
}
}  // namespace

bool hgVarTypeUserDataNotNull(const HgLogOptions& log_options, const HgVarType* user_data, const std::string& name) {
  return userDataNull(log_options, user_data, name);
}
bool intUserDataNotNull(const HgLogOptions& log_options, const int* user_data, const std::string& name) {
  return userDataNull(log_options, user_data, name);
}
bool doubleUserDataNotNull(const HgLogOptions& log_options, const double* user_data, const std::string& name) {
  return userDataNull(log_options, user_data, name);
}

}  // namespace vavo
