#pragma once
// The names a model file is written with: a column or row name that the format cannot hold, or
// that an earlier column (row) already has, gets a new one, so that the file reads back as the
// same model.
#include <cstddef>
#include <string>
#include <vector>

#include "model/lp_storage.hpp"

namespace zr::ulmo::detail {

enum class name_format { mps, lp };

struct file_names {
  std::vector<std::string> cols;
  std::vector<std::string> rows;
  std::string objective;
  size_t renamed_cols = 0;
  size_t renamed_rows = 0;
};

// Whether the format holds the name of a row (or the objective) or a column as it is (uniqueness aside).
bool name_fits(const std::string& name, name_format format, bool row);
file_names writable_names(const zr::lp::lp_storage& s, name_format format);

}  // namespace zr::ulmo::detail
