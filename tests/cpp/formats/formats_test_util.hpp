/*
 * Supplies both ends of a file round trip: text goes into a temporary folder, and the path that
 * comes back is read by a freshly initialised parser system into a model. Two such models, or a
 * hand-built one and its re-read copy, then go to the comparison, which first pairs the columns
 * and rows of the first model with those of the second. Cells and quadratic terms are checked last
 * because they are looked up through these pairings. Differences are reported as gtest failures
 * inside the helpers, so a fatal one ends only the comparison and the calling test runs on.
 */
#pragma once
// Helpers of the LP file-format tests: temporary files, gzip input and a model comparison by names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "common/test_files.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/lp_storage.hpp"

namespace fmt_test {

inline std::string data_dir() { return test_files::data_dir(); }

inline std::filesystem::path temp_dir() {
  // The folder is requested once per process, so a file name used again in a later test means the
  // same path.
  static const std::filesystem::path dir = test_files::temp_dir("formats");
  return dir;
}

inline std::string write_temp(const std::string& name, const std::string& text) {
  return test_files::write_file(temp_dir() / name, text);
}

// Decompresses a .gz file of the shared data into the temporary folder under `name`.
inline std::string gunzip_to_temp(const std::string& gz_path, const std::string& name) {
  std::string text;
  // An unreadable archive gives an empty path and no test failure; the caller has to check for it.
  if (!test_files::read_text(gz_path, text)) return {};
  return write_temp(name, text);
}

inline std::shared_ptr<zr::lp::lp_storage> load(const std::string& path) {
  zr::ulmo::lp_parser_system sys;
  // EXPECT, since gtest's ASSERT macros need a function returning void. The system is new on each
  // call, so no parser state passes from one file to the next.
  EXPECT_TRUE(sys.init());
  return sys.load_file_data(path);
}

inline bool same_value(double a, double b, double rel) {
  // Needed for equal infinities: inf - inf is NaN, which would fail the comparison below.
  if (a == b) return true;
  // Relative for large values, absolute below magnitude 1: with rel 1e-6, 1000 and 1000.0005 match
  // (0.0005 <= 0.001), and so do 0 and 1e-7.
  return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

struct compare_options {
  double rel = 0;                 // 0: bit-exact
  bool row_types = true;          // compare inequality types
  bool ranged_rows = true;        // compare both borders of rows with two finite borders
  bool column_order = true;       // the same column at the same index
  bool by_index = false;          // rows and columns matched by index (names may differ)
  // When false, the column counts may differ and an unused column of the first model may be absent
  // from the second.
  bool empty_columns = true;      // columns without any coefficient are in both models
};

// Compares two models through their names (rows, columns, cells, objective, quadratic part).
inline void expect_same_model(const zr::lp::lp_storage& a, const zr::lp::lp_storage& b, const compare_options& o) {
  ASSERT_EQ(a.get_row_count(), b.get_row_count());
  if (o.empty_columns) {
    ASSERT_EQ(a.get_col_count(), b.get_col_count());
  }
  // A column counts as used once it has a cell, a nonzero cost or a nonzero quadratic item.
  std::vector<bool> used(a.get_col_count(), false);
  for (size_t k = 0; k < a.get_cell_count(); ++k) used[a.get_cell(k).col] = true;
  for (size_t j = 0; j < a.get_col_count(); ++j) {
    if (a.get_objective_coef(j) != 0) used[j] = true;
    for (size_t i = 0; i < a.get_col_count() && a.is_objective_quadratic(); ++i)
      if (a.get_objective_quad_item(i, j) != 0) used[j] = true;
  }
  EXPECT_EQ(a.get_maximization(), b.get_maximization());
  EXPECT_TRUE(same_value(a.get_objective_offset(), b.get_objective_offset(), o.rel));
  std::map<std::string, size_t> bcols, brows;
  // A repeated name keeps its last index.
  for (size_t j = 0; j < b.get_col_count(); ++j) bcols[b.get_col_info(j).get_name().c_str()] = j;
  for (size_t i = 0; i < b.get_row_count(); ++i) brows[b.get_row_info(i).get_name().c_str()] = i;
  std::vector<size_t> colmap(a.get_col_count()), rowmap(a.get_row_count());
  for (size_t j = 0; j < a.get_col_count(); ++j) {
    const auto& ca = a.get_col_info(j);
    if (o.by_index) {
      colmap[j] = j;
    } else {
      auto it = bcols.find(ca.get_name().c_str());
      if (!o.empty_columns && !used[j] && it == bcols.end()) {
        // SIZE_MAX marks a column without a partner. Being unused, it has no cell, so the mark
        // cannot reach the cell positions built below.
        colmap[j] = SIZE_MAX;
        continue;
      }
      ASSERT_NE(it, bcols.end()) << "column " << ca.get_name().c_str();
      colmap[j] = it->second;
    }
    if (o.column_order) {
      EXPECT_EQ(j, colmap[j]) << ca.get_name().c_str();
    }
    const auto& cb = b.get_col_info(colmap[j]);
    EXPECT_EQ(ca.get_var_type(), cb.get_var_type()) << ca.get_name().c_str();
    EXPECT_TRUE(same_value(ca.get_lower_var_bound(), cb.get_lower_var_bound(), o.rel)) << ca.get_name().c_str();
    EXPECT_TRUE(same_value(ca.get_upper_var_bound(), cb.get_upper_var_bound(), o.rel)) << ca.get_name().c_str();
    EXPECT_TRUE(same_value(a.get_objective_coef(j), b.get_objective_coef(colmap[j]), o.rel)) << ca.get_name().c_str();
  }
  for (size_t i = 0; i < a.get_row_count(); ++i) {
    const auto& ra = a.get_row_info(i);
    if (o.by_index) {
      rowmap[i] = i;
    } else {
      auto it = brows.find(ra.get_name().c_str());
      ASSERT_NE(it, brows.end()) << "row " << ra.get_name().c_str();
      rowmap[i] = it->second;
    }
    const auto& rb = b.get_row_info(rowmap[i]);
    // [-2, 4] is ranged; [3, 3] and [-inf, 4] are not.
    bool ranged = std::isfinite(ra.get_left_border()) && std::isfinite(ra.get_right_border()) &&
                  ra.get_left_border() != ra.get_right_border();
    // Skips the type and borders only: rowmap is already set, so the row's cells are still
    // compared.
    if (ranged && !o.ranged_rows) continue;
    if (o.row_types) {
      EXPECT_EQ(ra.get_ineq_type(), rb.get_ineq_type()) << ra.get_name().c_str();
    }
    EXPECT_TRUE(same_value(ra.get_left_border(), rb.get_left_border(), o.rel)) << ra.get_name().c_str();
    EXPECT_TRUE(same_value(ra.get_right_border(), rb.get_right_border(), o.rel)) << ra.get_name().c_str();
  }
  // Cells summed per position (repeated positions add up in both readers' models alike).
  std::map<std::pair<size_t, size_t>, double> ca, cb;
  for (size_t k = 0; k < a.get_cell_count(); ++k) {
    const auto& c = a.get_cell(k);
    // Positions are translated to b's indices, so the order in which either model stores its cells
    // does not matter.
    ca[{rowmap[c.row], colmap[c.col]}] += c.value;
  }
  for (size_t k = 0; k < b.get_cell_count(); ++k) {
    const auto& c = b.get_cell(k);
    cb[{c.row, c.col}] += c.value;
  }
  // Equal sizes, together with finding each position of a in b, rule out extra positions in b.
  ASSERT_EQ(ca.size(), cb.size());
  for (const auto& [pos, v] : ca) {
    auto it = cb.find(pos);
    ASSERT_NE(it, cb.end()) << pos.first << "," << pos.second << ": " << v;
    EXPECT_TRUE(same_value(v, it->second, o.rel)) << pos.first << "," << pos.second << ": " << v << " vs " << it->second;
  }
  // The loop below does nothing when a has no quadratic part, so this count is what reveals terms
  // present only in b.
  EXPECT_EQ(a.get_objective_quad_count(), b.get_objective_quad_count());
  for (size_t i = 0; i < a.get_col_count(); ++i)
    for (size_t j = 0; j <= i && a.is_objective_quadratic(); ++j) {
      if (colmap[i] == SIZE_MAX || colmap[j] == SIZE_MAX) continue;
      EXPECT_TRUE(same_value(a.get_objective_quad_item(i, j), b.get_objective_quad_item(colmap[i], colmap[j]), o.rel));
    }
}

}  // namespace fmt_test
