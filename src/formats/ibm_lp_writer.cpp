#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "core/math/value_text.hpp"
#include "formats/detail/file_names.hpp"
#include "formats/detail/storage_ops.hpp"
#include "formats/ibm_lp_parser.hpp"
#include "model/lp_storage.hpp"

namespace zr::ulmo {

namespace {

using zr::lp::ineq_type;
using zr::lp::var_type;

constexpr size_t c_line_limit = 591;

// Numbers are written so that they read back as the same doubles (six digits would give the
// file another model).
std::string value_text(double v) { return math::value_to_exact_string(v).c_str(); }

// Coefficient of a term: 1 and -1 without digits, "+ " before positive non-first values.
std::string coef_text(double v, bool first) {
  if (near_zero(v - 1)) return first ? "" : "+";
  if (near_zero(v + 1)) return "-";
  std::string t = value_text(v);
  if (!first && !(v < 0)) return "+ " + t;
  return t;
}

// The sign of a row: its own for equality, less_equal and greater_equal. A row of another type
// takes the sign its borders give, since a row written without one would run into the next row
// when read (that row would lose its name and its terms).
ineq_type written_type(const zr::lp::row_info& r) {
  const ineq_type t = r.get_ineq_type();
  if (t == ineq_type::equality || t == ineq_type::less_equal || t == ineq_type::greater_equal) return t;
  const double l = r.get_left_border(), u = r.get_right_border();
  const bool lf = l >= -c_max_finite, uf = u <= c_max_finite;
  if (lf && uf && l == u) return ineq_type::equality;
  if (!lf && uf) return ineq_type::less_equal;
  return ineq_type::greater_equal;  // a free row is written as ">= -inf"
}

}  // namespace

bool ibm_lp_parser::save_data_to_file(const std::string& file_name) {
  const int64_t t0 = now_microseconds();
  std::string target = file_name;
  if (!basic_saving_to_file(target, "lp")) return false;
  zr::lp::lp_storage& s = *storage;
  s.set_file_name(target);
  const size_t rows = s.get_row_count(), cols = s.get_col_count();
  // Names that are empty, repeated or not readable as one name of the format are written under
  // new ones: as they are, their terms would be lost or joined to other columns.
  const detail::file_names names = detail::writable_names(s, detail::name_format::lp);
  if (names.renamed_cols + names.renamed_rows != 0)
    ZR_FORMAT_LOG(warning,
                  "%s file <%s>: %zd column and %zd row names are written under new names (empty, repeated or not "
                  "valid in the format)",
                  format_tag, target, names.renamed_cols, names.renamed_rows);
  auto col_name = [&](uint64_t j) -> const std::string& {
    static const std::string invalid = "invalid_column_name";
    return j < cols ? names.cols[j] : invalid;
  };

  file_data.clear();
  file_data += comment_char;
  file_data += " name ";
  file_data += s.get_model_name().c_str();
  file_data += " \n";
  file_data += s.get_maximization() ? c_sense_max2 : c_sense_min2;
  file_data += " \n";

  std::string buf;
  buf.reserve(1600);
  auto add_piece = [&](const std::string& piece, const char* cont) {
    buf += piece;
    if (buf.size() >= c_line_limit) {
      file_data += buf;
      file_data += cont;
      buf.clear();
    }
  };

  // A column given twice in a row keeps its later value, as the model loader reads it (the reader
  // would add the two up), written at its first place.
  const std::vector<zr::lp::lp_storage::cell_type> cells = zr::lp::resolved_cells(s);
  // The cells of each row in their stored order, found through one index instead of a pass over
  // all cells per row (rows x cells steps would stall on large models).
  std::vector<size_t> start(rows + 1, 0);
  const size_t ncells = cells.size();
  for (size_t k = 0; k < ncells; ++k) {
    const auto& c = cells[k];
    if (c.row < rows) ++start[c.row + 1];
  }
  for (size_t i = 0; i < rows; ++i) start[i + 1] += start[i];
  std::vector<size_t> order(start.back());
  {
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t k = 0; k < ncells; ++k) {
      const auto& c = cells[k];
      if (c.row < rows) order[fill[c.row]++] = k;
    }
  }
  file_data += "   ";
  file_data += names.objective;
  file_data += ": ";
  // Columns that no term would name: a reader knows a column only from its terms (or a bound
  // line, for bounds other than [0, +inf)), so such a column is written with a zero cost.
  std::vector<bool> named(cols, false);
  for (const auto& c : cells) {
    if (c.col < cols && c.row < rows && !near_zero(c.value)) named[c.col] = true;
  }
  if (s.is_objective_quadratic())
    detail::for_each_quad(s, [&](uint64_t row, uint64_t col, double v) {
      if (near_zero(v)) return;
      if (row < cols) named[row] = true;
      if (col < cols) named[col] = true;
    });
  const auto& objective = s.get_objective();
  auto cost_of = [&](size_t j) { return j < objective.size() ? objective.get(j) : 0.0; };
  // A reader numbers the columns as they first appear (objective, quadratic group, rows): when
  // that is not the model's order, every column is written in the objective, zero costs too, so
  // that the file reads back with its columns in their order.
  bool in_order = true;
  {
    std::vector<bool> seen(cols, false);
    size_t next = 0;
    auto visit = [&](uint64_t j) {
      if (j >= cols || seen[j]) return;
      seen[j] = true;
      if (j != next) in_order = false;
      ++next;
    };
    for (size_t j = 0; j < cols; ++j)
      if (!near_zero(cost_of(j)) || !named[j]) visit(j);
    if (s.is_objective_quadratic())
      detail::for_each_quad(s, [&](uint64_t row, uint64_t col, double v) {
        if (near_zero(v)) return;
        visit(col);
        visit(row);
      });
    for (size_t i = 0; i < rows && in_order; ++i) {
      bool empty = true;
      for (size_t q = start[i]; q < start[i + 1]; ++q) {
        const auto& c = cells[order[q]];
        if (near_zero(c.value) || c.col >= cols) continue;
        visit(c.col);
        empty = false;
      }
      if (empty && cols != 0) visit(0);
    }
  }
  bool first = true;
  for (size_t j = 0; j < std::max<size_t>(objective.size(), cols); ++j) {
    const double c = cost_of(j);
    if (near_zero(c)) {
      if (j >= cols || (named[j] && in_order)) continue;
      add_piece(std::string(first ? "" : "+ ") + "0 " + col_name(j) + " ", "\n   ");
    } else {
      add_piece(coef_text(c, first) + " " + col_name(j) + " ", "\n   ");
    }
    first = false;
  }
  // The constant too: left out, the file would read back with another objective value.
  if (!near_zero(s.get_objective_offset())) {
    const double c0 = s.get_objective_offset();
    std::string piece = value_text(c0);
    if (!first && !(c0 < 0)) piece = "+ " + piece;
    add_piece(piece + " ", "\n   ");
  }
  if (s.is_objective_quadratic()) {
    buf += "+ [ ";
    bool qfirst = true;
    detail::for_each_quad(s, [&](uint64_t row, uint64_t col, double v) {
      if (near_zero(v)) return;
      buf += coef_text(2 * v, qfirst) + " " + col_name(col) + " * " + col_name(row) + " ";
      qfirst = false;
    });
    buf += "] / 2";
  }
  file_data += buf;
  buf.clear();
  file_data += "\nsubject to \n";

  for (size_t i = 0; i < rows; ++i) {
    const auto& r = s.get_row_info(i);
    file_data += "   ";
    file_data += names.rows[i];
    file_data += ": ";
    // The sign comes from the borders whenever the row's type would drop one: two different
    // finite borders are written "lower <= terms <= upper", two equal ones (a range of 0 on an L
    // or G row) "= value"; one border alone would give the file another model.
    const double left = r.get_left_border(), right = r.get_right_border();
    const bool lf = left >= -c_max_finite, uf = right <= c_max_finite;
    const bool ranged = lf && uf && left != right;
    ineq_type t = written_type(r);
    if (lf && uf)
      t = ranged ? ineq_type::less_equal : ineq_type::equality;
    else if (lf)
      t = ineq_type::greater_equal;
    else if (uf)
      t = ineq_type::less_equal;
    else if (t == ineq_type::equality)
      t = ineq_type::greater_equal;  // "= +inf" reads back as no model: the row holds everywhere
    if (ranged) {
      file_data += value_text(left);
      file_data += " <= ";
    }
    buf.clear();
    bool rfirst = true;
    for (size_t q = start[i]; q < start[i + 1]; ++q) {
      const auto& c = cells[order[q]];
      if (c.col >= cols || near_zero(c.value)) continue;
      add_piece(coef_text(c.value, rfirst) + " " + names.cols[c.col] + " ", "\n     ");
      rfirst = false;
    }
    // A row without terms gets a zero term: an empty left side between two signs is refused
    // by VAVO's reader.
    if (rfirst && cols != 0) add_piece("0 " + names.cols[0] + " ", "\n     ");
    file_data += buf;
    buf.clear();
    const double rhs = t == ineq_type::greater_equal ? left : right;
    file_data += ' ';
    file_data += get_inequality_str(t);
    file_data += ' ';
    file_data += value_text(rhs);
    file_data += " \n";
  }

  size_t bound_count = 0;
  for (size_t j = 0; j < cols; ++j) {
    const auto& c = s.get_col_info(j);
    if (!near_zero(c.get_lower_var_bound()) || c.get_upper_var_bound() != INFINITY) ++bound_count;
  }
  if (bound_count != 0) {
    file_data += "bounds \n";
    for (size_t j = 0; j < cols; ++j) {
      const auto& c = s.get_col_info(j);
      // A binary column gets its line only when its bounds are not [0, 1] (fixed at 0 or 1):
      // listed under binaries alone it would read back as [0, 1].
      if (c.get_var_type() == var_type::binary && c.get_lower_var_bound() == 0.0 && c.get_upper_var_bound() == 1.0)
        continue;
      file_data += "   ";
      file_data += value_text(c.get_lower_var_bound());
      file_data += " <= ";
      file_data += names.cols[j];
      file_data += " <= ";
      file_data += value_text(c.get_upper_var_bound());
      file_data += " \n";
    }
  }

  // A semi-integer column is listed under generals and under semi-continuous, which both LP
  // readers take as semi-integer; VAVO's reader knows no semi-integer section.
  static const struct {
    var_type type, also;
    const char* word;
  } sections[] = {{var_type::binary, var_type::binary, "binaries"},
                  {var_type::integer, var_type::semi_int, "generals"},
                  {var_type::semi, var_type::semi_int, "semi-continuous"}};
  for (const auto& sec : sections) {
    bool any = false;
    for (size_t j = 0; j < cols; ++j) {
      const auto& c = s.get_col_info(j);
      if (c.get_var_type() != sec.type && c.get_var_type() != sec.also) continue;
      if (!any) {
        file_data += sec.word;
        file_data += " \n   ";
        any = true;
      }
      add_piece(names.cols[j] + " ", "\n   ");
    }
    if (any) {
      file_data += buf;
      buf.clear();
      file_data += '\n';
    }
  }
  file_data += "end \n";

  if (!services::write_str_to_file(target, file_data)) return false;
  ZR_FORMAT_LOG(info, "%s data [size = %zd] successfully saved to file <%s>. Saving duration = %s", format_tag,
                file_data.size(), target, elapsed_text(now_microseconds() - t0));
  return true;
}

}  // namespace zr::ulmo
