#pragma once
// The few storage edits the readers and writers need beyond the storage's editing members,
// kept in one place.
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/static_string.hpp"
#include "model/lp_storage.hpp"

namespace zr::ulmo::detail {

// Appends a row with free borders; returns its index.
inline uint64_t append_row(zr::lp::lp_storage& s, std::string_view name, zr::lp::ineq_type t) {
  zr::lp::name_string n;
  n.setn(name.data(), static_cast<uint32_t>(name.size() > 250 ? 250 : name.size()));
  return s.add_row(n, t, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

inline void set_file_size(zr::lp::lp_storage& s, uint64_t n) { s.file_size = n; }

// Objective coefficient set as is (0 included), the vector grown as needed.
inline void set_objective_coef(zr::lp::lp_storage& s, uint64_t j, double v) {
  s.update_objective_size(j + 1);
  if (v == 0.0) {
    // add_objective_item refuses zeros; a zero is stored by replacing the whole entry.
    zr::math::vec_t<double>& obj = const_cast<zr::math::vec_t<double>&>(s.get_objective());
    obj[j] = 0.0;
  } else {
    s.add_objective_item(j, v);
  }
}

// Room for n cells; the storage keeps its cell list to itself, so this is a hint only.
inline void reserve_cells(zr::lp::lp_storage&, size_t) {}

// Calls f(row, col, value) for every stored quadratic objective entry (row >= col),
// by column and, within a column, by row.
template <class F>
void for_each_quad(const zr::lp::lp_storage& s, F&& f) {
  const auto& q = s.get_objective_quad();
  for (size_t c = 0; c < q.columns.size(); ++c)
    for (const auto& cell : q.columns[c].cells) f(static_cast<uint64_t>(cell.row), static_cast<uint64_t>(c), cell.value);
}

}  // namespace zr::ulmo::detail
