/*
 * Writes the model held in `storage` as free-form MPS text. The text is built section by section
 * in `file_data` and reaches the disk in one write at the end, so a model that cannot be written
 * costs only the memory. One table of names serves all sections, which keeps a renamed row or
 * column the same wherever it is referred to. Row types are worked out once for ROWS and used
 * again for RHS, because the type decides which border is the right hand side and how a range is
 * read back. Doubtful values are logged as warnings and do not stop the save.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "core/math/value_text.hpp"
#include "formats/detail/file_names.hpp"
#include "formats/detail/storage_ops.hpp"
#include "formats/mps_parser.hpp"
#include "model/lp_storage.hpp"

namespace zr::ulmo {

namespace {

using zr::lp::ineq_type;
using zr::lp::var_type;

// Row type as the borders say; a typed ranged row keeps its type, since the range restores it.
ineq_type type_from_borders(const zr::lp::row_info& r) {
  double l = r.get_left_border(), u = r.get_right_border();
  // A border beyond c_max_finite counts as infinite, even when it is not INFINITY itself.
  bool lf = l >= -c_max_finite, uf = u <= c_max_finite;
  if (lf && uf) {
    // Equal finite borders give E whatever type is stored, so no range is needed for the row.
    if (l == u) return ineq_type::equality;
    ineq_type t = r.get_ineq_type();
    return (t == ineq_type::equality || t == ineq_type::less_equal || t == ineq_type::greater_equal)
               ? t
               : ineq_type::less_equal;
  }
  if (!lf && uf) return ineq_type::less_equal;
  if (lf && !uf) return ineq_type::greater_equal;
  // With no finite side the row is free and is written as N, the letter the objective row has too.
  return ineq_type::objective;
}

const char* type_letter(ineq_type t) {
  switch (t) {
    case ineq_type::equality: return "E";
    case ineq_type::less_equal: return "L";
    case ineq_type::greater_equal: return "G";
    case ineq_type::objective: return "N";
    default: return "";
  }
}

// Pads but never cuts: a text longer than `width` goes out whole. Callers therefore add their own
// blanks after it, or a long name would run into the next field.
void pad_append(std::string& out, std::string_view text, size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// Types that take no number (BV, FR, MI, PL) pass an empty `value`; the line then just ends in
// blanks.
void bound_line(std::string& out, const char* word, std::string_view name, const char* value) {
  out += ' ';
  out += word;
  out += " bnd       ";
  pad_append(out, name, 16);
  out += "    ";
  out += value;
  out += '\n';
}

}  // namespace

// Returns false when the target is refused or the final write fails. The storage's file name is
// set before anything is written, so it stays changed after a failed write. `file_data` is the
// buffer the reader parses from, so saving discards text loaded earlier.
bool mps_parser::save_data_to_file(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  std::string target = file_name;
  if (!basic_saving_to_file(target, "mps")) return false;
  zr::lp::lp_storage& s = *storage;
  s.set_file_name(target);
  file_data.clear();

  const size_t rows = s.get_row_count(), cols = s.get_col_count();
  const size_t lhs = s.calc_non_zero_inf_left_border_count(), rhs = s.calc_non_zero_inf_right_border_count();
  const size_t cached_bounds = s.calc_var_bound_count();
  const detail::file_names names = detail::writable_names(s, detail::name_format::mps);
  if (names.renamed_cols + names.renamed_rows != 0)
    ZR_FORMAT_LOG(warning,
           "%s file <%s>: %zd column and %zd row names are written under new names (empty, repeated or not valid in "
           "the format)",
           format_tag, target, names.renamed_cols, names.renamed_rows);
  const std::string& obj_name = names.objective;

  // Only an estimate to avoid regrowth: 10 rows, 20 columns and 70 cells reserve 64 * 100 + 256 =
  // 6656 bytes.
  file_data.reserve(64 * (rows + cols + s.get_cell_count()) + 256);
  file_data += "NAME        ";
  file_data += s.get_model_name().c_str();
  file_data += '\n';
  file_data += zr::ssb("* rows %zd; columns %zd; cells %zd; bounds %zd; lhs %zd; rhs %zd;\n", rows, cols,
                       s.get_cell_count(), cached_bounds, lhs, rhs)
                   .c_str();
  file_data += "OBJSENSE\n  ";
  file_data += s.get_maximization() ? "MAX" : "MIN";
  // The objective goes before the other rows, since readers commonly take the first N row as the
  // objective and free rows below are N as well.
  file_data += "\nROWS\n N  ";
  file_data += obj_name;
  file_data += '\n';
  std::vector<ineq_type> types(rows);
  for (size_t i = 0; i < rows; ++i) {
    const auto& r = s.get_row_info(i);
    types[i] = type_from_borders(r);
    file_data += ' ';
    file_data += type_letter(types[i]);
    file_data += "  ";
    file_data += names.rows[i];
    file_data += '\n';
  }

  // COLUMNS: objective entry first, then the rows by index, per column.
  file_data += "COLUMNS\n";
  struct item {
    uint64_t column;
    uint64_t row;  // UINT64_MAX: objective
    double value;
  };
  std::vector<item> items;
  items.reserve(s.get_cell_count() + s.get_objective_count());
  const auto& obj = s.get_objective();
  for (size_t j = 0; j < s.get_objective_count(); ++j) {
    double v = obj[j];
    // The index check also protects `has` and `names.cols`, which are indexed by this column
    // later.
    if (v == 0.0 || j >= cols) continue;
    items.push_back({j, UINT64_MAX, v});
  }
  // A position given twice keeps its later value, as the model loader reads it (two entries of
  // one pair would make the file unreadable).
  for (const auto& c : zr::lp::resolved_cells(s)) {
    if (c.value == 0.0) continue;
    if (c.col >= cols || c.row >= rows) {
      ZR_FORMAT_LOG(warning, "Cell (row %d, column %d) lies outside the model: it is not saved", static_cast<int>(c.row),
             static_cast<int>(c.col));
      continue;
    }
    items.push_back({c.col, c.row, c.value});
  }
  // A column without any coefficient gets a zero objective entry, so that it is still declared.
  {
    std::vector<char> has(cols, 0);
    for (const item& it : items) has[it.column] = 1;
    for (size_t j = 0; j < cols; ++j)
      if (!has[j]) items.push_back({j, UINT64_MAX, 0.0});
  }
  // Brings the entries of each column together, as COLUMNS requires. UINT64_MAX is the largest
  // index, so a plain comparison would put the objective last; the equality test comes first so
  // that two objective entries never each sort before the other.
  std::stable_sort(items.begin(), items.end(), [](const item& a, const item& b) {
    if (a.column != b.column) return a.column < b.column;
    if (a.row == b.row) return false;
    if (a.row == UINT64_MAX) return true;
    if (b.row == UINT64_MAX) return false;
    return a.row < b.row;
  });
  bool marker_on = false;
  int marker_count = 0;
  // Numbers the markers in one run through the section: MARK0000, MARK0001 and so on.
  auto marker = [&](const char* word) {
    file_data += zr::ssb("    MARK00%02d     'MARKER'                 '%s'\n", marker_count++, word).c_str();
  };
  for (const item& it : items) {
    var_type t = s.get_col_info(it.column).get_var_type();
    bool integral = t == var_type::integer || t == var_type::binary;
    // A marker is written only where integrality changes: for columns continuous, integer,
    // integer, continuous, INTORG precedes the second and INTEND the fourth. Semi-integer columns
    // stay outside the markers, as their SI bound carries the integrality.
    if (integral != marker_on) {
      marker(integral ? "INTORG" : "INTEND");
      marker_on = integral;
    }
    file_data += "    ";
    pad_append(file_data, names.cols[it.column], 16);
    file_data += "    ";
    pad_append(file_data, it.row == UINT64_MAX ? std::string_view(obj_name) : std::string_view(names.rows[it.row]), 20);
    file_data += "    ";
    file_data += math::value_to_exact_string(it.value).c_str();
    file_data += '\n';
  }
  if (marker_on) marker("INTEND");

  // RHS and the ranges it implies.
  file_data += "RHS\n";
  auto rhs_line = [&](std::string_view name, double v) {
    file_data += "    rhs       ";
    pad_append(file_data, name, 16);
    file_data += "    ";
    file_data += math::value_to_exact_string(v).c_str();
    file_data += '\n';
  };
  // By MPS convention the objective's right hand side is the negated constant: an offset of 5 is
  // written as -5.
  if (s.get_objective_offset() != 0.0) rhs_line(obj_name, -s.get_objective_offset());
  std::vector<std::pair<size_t, double>> ranges;
  for (size_t i = 0; i < rows; ++i) {
    const auto& r = s.get_row_info(i);
    double l = r.get_left_border(), u = r.get_right_border();
    // The range is laid off from this side. For borders [2, 5], an L row gets 5 and range 3, read
    // as [5 - 3, 5]; a G or E row gets 2 and range 3, read as [2, 2 + 3].
    double v = types[i] == ineq_type::less_equal ? u : l;
    if (v > c_max_finite || v < -c_max_finite) {
      ZR_FORMAT_LOG(warning, "Right hand side of row (index <%zd>, name <%s>, type <%s>) is infinite: it is not saved to %s file",
             i, names.rows[i], type_letter(types[i]), format_tag);
    } else if (v != 0.0) {
      rhs_line(names.rows[i], v);
    }
    if (l >= -c_max_finite && u <= c_max_finite && l != u) ranges.emplace_back(i, u - l);
  }
  if (!ranges.empty()) {
    file_data += "RANGES\n";
    for (const auto& [i, v] : ranges) {
      const std::string text = math::value_to_exact_string(v).c_str();
      // Two finite borders far apart: their difference overflows.
      if (v > c_max_finite || v < -c_max_finite)
        ZR_FORMAT_LOG(warning, "Error in row (name <%s>): range value = %s", names.rows[i], text);
      file_data += "    rng       ";
      pad_append(file_data, names.rows[i], 16);
      file_data += "    ";
      file_data += text;
      file_data += '\n';
    }
  }

  file_data += "BOUNDS\n";
  // Counts columns with at least one bound line, not lines: MI followed by UP adds one.
  size_t written_bounds = 0;
  const double inf = INFINITY;
  for (size_t j = 0; j < cols; ++j) {
    const auto& c = s.get_col_info(j);
    if (!c.is_valid()) continue;
    std::string_view name(names.cols[j]);
    double l = c.get_lower_var_bound(), u = c.get_upper_var_bound();
    const size_t before = file_data.size();
    var_type t = c.get_var_type();
    if (t == var_type::binary) {
      // BV stands for [0, 1], so LO and UP follow it to replace a side: a binary fixed at 1 gives
      // BV, then LO 1.
      bound_line(file_data, "BV", name, "");
      // Bounds of a binary column other than [0, 1] (a fixed binary) are kept too.
      if (l != 0.0) bound_line(file_data, "LO", name, math::value_to_exact_string(l).c_str());
      if (u != 1.0) bound_line(file_data, "UP", name, math::value_to_exact_string(u).c_str());
    } else if (t == var_type::semi || t == var_type::semi_int) {
      if (u == inf)
        ZR_FORMAT_LOG(warning, "Semi-variable <%s> has no upper bound: it cannot be saved to %s file correctly",
               names.cols[j], format_tag);
      bound_line(file_data, t == var_type::semi ? "SC" : "SI", name, math::value_to_exact_string(u).c_str());
      bound_line(file_data, "LO", name, math::value_to_exact_string(l).c_str());
    } else if (l == -inf && u == inf) {
      bound_line(file_data, "FR", name, "");
    } else if (l == -inf) {
      bound_line(file_data, "MI", name, "");
      bound_line(file_data, "UP", name, math::value_to_exact_string(u).c_str());
    } else if (u == l) {
      bound_line(file_data, "FX", name, math::value_to_exact_string(l).c_str());
    } else if (l != 0.0) {
      bound_line(file_data, "LO", name, math::value_to_exact_string(l).c_str());
      if (!(u > c_max_finite)) bound_line(file_data, "UP", name, math::value_to_exact_string(u).c_str());
    } else if (u != inf) {
      // [0, negative]: "UP" alone would read back with the lower bound -inf, another column.
      if (u < 0) bound_line(file_data, "LO", name, "0");
      bound_line(file_data, "UP", name, math::value_to_exact_string(u).c_str());
    } else if (t == var_type::integer) {
      // Some readers give an integer column without bounds the range [0, 1]; PL states the
      // infinite upper bound. A continuous column with [0, inf) needs no line, as that is the
      // default.
      bound_line(file_data, "PL", name, "");
    }
    if (file_data.size() != before) ++written_bounds;
  }
  if (written_bounds != cached_bounds)
    ZR_FORMAT_LOG(warning, "Real bound count(%zd) != cached bound count(%zd) when saving file <%s>", written_bounds,
           cached_bounds, target);

  if (s.is_objective_quadratic()) {
    file_data += "QUADOBJ\n";
    size_t count = 0;
    detail::for_each_quad(s, [&](uint64_t row, uint64_t col, double v) {
      file_data += "    ";
      pad_append(file_data, names.cols[row], 16);
      file_data += "    ";
      pad_append(file_data, names.cols[col], 16);
      file_data += "    ";
      // QUADOBJ holds one triangle of Q in 1/2 x'Qx. A term 3 x^2 is written as 6, while 3 x y
      // stays 3, because its mirrored entry supplies the other half.
      file_data += math::value_to_exact_string(row == col ? 2 * v : v).c_str();
      file_data += '\n';
      ++count;
    });
    if (count != s.get_objective_quad_count())
      ZR_FORMAT_LOG(warning, "Saved quadratic objective count(%zd) != stored count(%zd) when saving file <%s>", count,
             s.get_objective_quad_count(), target);
  }
  file_data += "ENDATA\n";

  if (!services::write_str_to_file(target, file_data)) return false;
  ZR_FORMAT_LOG(info, "%s data [size = %zd] successfully saved to file <%s>. Saving duration = %s", format_tag,
         file_data.size(), target, elapsed_text(now_microseconds() - t0));
  return true;
}

}  // namespace zr::ulmo
