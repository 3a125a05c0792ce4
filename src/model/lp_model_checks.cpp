// Model checks, counters, solution verification, solution files, dumps and statistics.
#include <algorithm>
#include <cmath>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/math/value_text.hpp"
#include "model/detail/services.hpp"
#include "model/lp_model.hpp"
#include "model/point_check.hpp"

namespace zr::lp {

// Counts with the is_near_zero tolerance, so a tiny coefficient left by arithmetic is treated as
// zero, as it is in show_data.
size_t lp_model::calc_non_zero_objective_cell_count() const {
  size_t n = 0;
  for (size_t i = 0; i < objective.size(); ++i)
    if (!is_near_zero(objective.get(i))) ++n;
  return n;
}
// Minus infinity is the absent left side and is left out along with zeros; plus infinity would
// still be counted. Borders 0, -inf, 5 and -3 give 2.
size_t lp_model::get_non_zero_inf_left_borders() const {
  size_t n = 0;
  for (size_t i = 0; i < left_borders.size(); ++i)
    if (!is_near_zero(left_borders.get(i)) && left_borders.get(i) != -c_infinity) ++n;
  return n;
}
// Mirror of the left count: here plus infinity is the absent side. Borders 0, +inf, 5 and -3 give
// 2.
size_t lp_model::get_non_zero_inf_right_borders() const {
  size_t n = 0;
  for (size_t i = 0; i < right_borders.size(); ++i)
    if (!is_near_zero(right_borders.get(i)) && right_borders.get(i) != c_infinity) ++n;
  return n;
}
// Walks the scope vector itself and not the matrix columns. A vector of the wrong length therefore
// shows up in check_model_data as a sum that differs from the column count.
size_t lp_model::calc_var_scope_type_count(var_scope_type scope) const {
  size_t n = 0;
  for (auto t : var_scope_types)
    if (t == scope) ++n;
  return n;
}
// The row count comes from the matrix and the types from the storage, so the storage must have a
// record for each matrix row. Without a storage the count is 0.
size_t lp_model::calc_row_count_by_type(ineq_type type) const {
  if (!storage) return 0;
  size_t n = 0;
  for (size_t i = 0; i < get_rows(); ++i)
    if (storage->get_row_info(i).get_ineq_type() == type) ++n;
  return n;
}
// An empty model passes. With rows but no storage, the three counts are 0 and the check fails.
// Each counter walks the rows again, so the cost is three passes.
bool lp_model::check_inequality_counters() const {
  if (get_rows() == 0) return true;
  return calc_equality_count() + calc_less_inequality_count() + calc_greater_inequality_count() == get_rows();
}
// Without a storage the type is unknown, which none of the three row counters matches.
ineq_type lp_model::get_inequality_type(size_t index) const {
  return storage ? storage->get_row_info(index).get_ineq_type() : ineq_type::unknown;
}
// Without a storage a column is taken as continuous, so no integrality is implied for it.
var_type lp_model::get_var_type(size_t index) const {
  return storage ? storage->get_col_info(index).get_var_type() : var_type::floating;
}

// Logs a summary and compares three sets of counts with the matrix dimensions. An empty model ends
// the check at once; mismatches in row types or scope types are remembered so that the later
// groups are still reported.
bool lp_model::check_model_data() const {
  // Tested before anything else because the code after the empty-model return uses the storage
  // without another null test.
  const bool storage_ok = storage && !storage->is_empty();
  if (objective.size() == 0 || constraint_matrix.get_cell_count() == 0 || get_rows() == 0 || get_cols() == 0 ||
      !storage_ok) {
    auto ok = [](const vector_type& v) { return v.size() == 0 ? "empty" : "ok"; };
    ZR_LOG(warning, core,
           "Model is empty: objective(%s), low_limit(%s), upper_limit(%s), RHS(%s), cells(%zd), storage(%s)",
           ok(objective), ok(lower_limits), ok(upper_limits), ok(right_borders), get_rows() * get_cols(),
           !storage ? "no!" : (storage->is_empty() ? "empty" : "ok"));
    return false;
  }
  ZR_LOG(info, core,
         "    input model : [rows=%zd, cols=%zd]; obj_coefs=%zd (non-zero=%zd); LHS=%zd (nz left=%zd), RHS=%zd (nz "
         "right=%zd); cells=%zd; {obj_sense=%s}",
         get_rows(), get_cols(), objective.size(), calc_non_zero_objective_cell_count(), left_borders.size(),
         get_non_zero_inf_left_borders(), right_borders.size(), get_non_zero_inf_right_borders(), get_cells(),
         get_objective_sense_str());
  // Cleared by the row and scope checks and returned at the end, so one run can report both kinds
  // of mismatch.
  bool ok = true;
  // A row whose type is none of the three is missing from the sum: 6 E, 3 L and 1 unknown row give
  // 9 against 10 rows, and the check fails.
  const size_t e = calc_equality_count(), l = calc_less_inequality_count(), g = calc_greater_inequality_count();
  if (e + l + g == get_rows()) {
    ZR_LOG(info, core, "inequalty types : E(%zd) + L(%zd) + G(%zd) = rows(%zd)", e, l, g, get_rows());
  } else {
    ZR_LOG(warning, core, "Error checking number of inequalitie types: E(%zd) + L(%zd) + G(%zd) != rows(%zd)", e, l,
           g, get_rows());
    ok = false;
  }
  // The scope types are the model's own data, so this tests the vector in this object against the
  // matrix and does not involve the storage.
  const size_t sp = calc_var_scope_type_count(var_scope_type::positive),
               sn = calc_var_scope_type_count(var_scope_type::negative),
               sf = calc_var_scope_type_count(var_scope_type::free),
               sx = calc_var_scope_type_count(var_scope_type::fixed),
               sb = calc_var_scope_type_count(var_scope_type::boxed);
  if (sp + sn + sf + sx + sb == get_cols()) {
    ZR_LOG(info, core, "var scope types : pos(%zd) + neg(%zd) + free(%zd) + fixed(%zd) + boxed(%zd) = cols(%zd)", sp,
           sn, sf, sx, sb, get_cols());
  } else {
    ZR_LOG(warning, core,
           "Error checking number of var scope types: (pos(%zd) + neg(%zd) + free(%zd) + fixed(%zd) + boxed(%zd)) != "
           "cols(%zd)",
           sp, sn, sf, sx, sb, get_cols());
    ok = false;
  }
  // These counts come from the storage while get_cols() comes from the matrix, so the comparison
  // also notices when the two disagree about the number of columns.
  const size_t vf = storage->calc_vars_by_type_count(var_type::floating),
               vi = storage->calc_vars_by_type_count(var_type::integer),
               vb = storage->calc_vars_by_type_count(var_type::binary),
               vs = storage->calc_vars_by_type_count(var_type::semi),
               vt = storage->calc_vars_by_type_count(var_type::semi_int);
  if (vf + vi + vb + vs + vt != get_cols()) {
    ZR_LOG(warning, core,
           "Error checking number of var types: (float(%zd) + int(%zd) + bin(%zd) + semi(%zd)+ semi_int(%zd)) != "
           "cols(%zd)",
           vf, vi, vb, vs, vt, get_cols());
    return false;
  }
  ZR_LOG(info, core, " variable types : float(%zd) + int(%zd) + bin(%zd) + semi(%zd) + semi_int(%zd) = cols(%zd)", vf,
         vi, vb, vs, vt, get_cols());
  return ok;
}

// Checks the current point against column limits first and then row borders. Failures are logged
// one by one and counted, and the result is decided after both passes, so a single call lists the
// offending columns and rows together.
bool lp_model::solution_verification(bool, double in_eps) const {
  if (!storage) {
    ZR_LOG(warning, core, "LP storage for solution verification is null.");
    return false;
  }
  // The sign of the tolerance is ignored: -1e-6 works like 1e-6. A negative value used directly
  // would narrow the limits instead of widening them.
  const double eps = std::fabs(in_eps);
  if (!solution.is_valid()) {
    ZR_LOG(warning, core, "LP solution is invalid during verification. Model name = <%s>; objective value = %s",
           storage->get_model_name().c_str(),
           zr::math::value_to_string(solution.get_objective_value(), "%g").c_str());
    return false;
  }
  const auto& x = solution.get_full_x();
  size_t bad_cols = 0;
  for (size_t j = 0; j < get_cols(); ++j) {
    // A solution shorter than the model leaves the missing columns unchecked (the row pass
    // stops at the end of the values too).
    if (j >= x.size()) break;
    const double v = x.get(j), l = lower_limits.get(j), u = upper_limits.get(j);
    const var_type t = storage->get_col_info(j).get_var_type();
    // A semi-continuous column at 0 is off, which meets its bounds.
    const bool off = (t == var_type::semi || t == var_type::semi_int) && std::fabs(v) <= eps;
    bool failed = false;
    // Written as a negated comparison so that NaN fails: every comparison with NaN is false, and
    // the plain form v < l - eps would let it pass. With a lower limit of 0 and eps 1e-6, -5e-7
    // passes and -2e-6 fails.
    if (!off && !(v >= l - eps)) {
      ZR_LOG(warning, core, "var %3zd: lower (%12g) <= x (%12g) \t <--- failed", j, l, v);
      failed = true;
    }
    if (!off && !(v <= u + eps)) {
      ZR_LOG(warning, core, "var %3zd: x (%12g) <= upper (%12g) \t <--- failed", j, v, u);
      failed = true;
    }
    // Counted once per column even if both limits failed, as happens for NaN.
    if (failed) ++bad_cols;
    if (t == var_type::binary) {
      // Each pair of comparisons means a distance of at most eps from 0 or from 1. With eps 1e-6
      // the value 0.9999995 counts as one, while 0.5 is neither.
      const bool zero = v + eps >= 0 && v - eps <= 0, one = v + eps >= 1 && v - eps <= 1;
      if (!zero && !one) ZR_LOG(warning, core, "var %3zd: x (%12g) is not binary (boolean) variable \t <--- failed", j, v);
    } else if (t == var_type::integer) {
      double ip = 0;
      // modf gives the fraction the sign of v, so the absolute value lets negative numbers share
      // the test below.
      const double f = std::fabs(std::modf(v, &ip));
      // The fraction may lie near 0 or near 1, since a value just under a whole number has a
      // fraction close to 1. With eps 1e-6, 2.9999999 has the fraction 0.9999999 and passes by the
      // second half; 3.0000001 passes by the first.
      const bool integral = (f + eps >= 0 && f - eps <= 0) || (f + eps >= 1 && f - eps <= 1);
      if (!integral)
        ZR_LOG(warning, core, "var %3zd: x (%12g = %.12f) is not integer (integral) variable; eps = %f \t <--- failed",
               j, v, v, eps);
    }
  }
  if (bad_cols > 0) ZR_LOG(warning, core, "Verification of variable limits failed: invalid vars = %zd", bad_cols);

  const double obj = solution.get_objective_value();
  // Tolerance for rows with a range or one side, scaled by the size of the objective: eps 1e-6 and
  // an objective of 5000 give 5e-5. An objective near zero would bring it down to nothing, so eps
  // * 0.01 is used there, 1e-8 in this example.
  const double tau = is_near_zero(obj) ? eps * 0.01 : std::fabs(eps * obj * 0.01);
  size_t bad_rows = 0;
  for (size_t i = 0; i < get_rows(); ++i) {
    // The activity summed without loss: in plain doubles a row of 4e11 terms whose exact activity is
    // its side read 3.8e-5 past it. A point in double is known no closer than the rounding of the
    // row's own numbers, so each side is held to its tolerance plus that rounding.
    exact_activity act;
    if (constraint_matrix.check_values(true, i, 0, x, false))
      for (const auto& item : constraint_matrix.rows[i].items) {
        // Stopping instead of skipping relies on the row items being in ascending column order:
        // after the first column beyond the point, the remaining ones are beyond it too.
        if (item.column >= x.size()) break;
        // The row item supplies the column and the position of the cell, and the value is read
        // from the column side, so both sides of the matrix must agree here.
        act.add(constraint_matrix.columns[item.column].cells[item.position].value, x.get(item.column));
      }
    const double a = act.value();
    const double l = left_borders.get(i), r = right_borders.get(i);
    // The rounding allowance grows with the largest number involved, be it a term or the side
    // itself. An infinite side is replaced by 0, because it would otherwise make the allowance
    // infinite and accept any activity.
    auto rounding = [&](double side) {
      return term_rounding(std::max(act.largest_term(), std::isfinite(side) ? std::fabs(side) : 0.0));
    };
    // how far the activity misses a side; a side at the free infinity is none, one at the other
    // infinity is missed by every point
    auto below = [&](double side) {
      if (std::isfinite(side)) return static_cast<double>(-act.minus(side));
      return side < 0 && !std::isnan(a) ? 0.0 : INFINITY;
    };
    // The same measure for the right side, positive when the activity is too high: activity 7
    // against 5 gives 2. Plus infinity gives 0 for an activity that is a number.
    auto above = [&](double side) {
      if (std::isfinite(side)) return static_cast<double>(act.minus(side));
      return side > 0 && !std::isnan(a) ? 0.0 : INFINITY;
    };
    const ineq_type t = storage->get_row_info(i).get_ineq_type();
    // Both start as failed, so a row whose type is none of the three handled below is reported as
    // a violation.
    bool left_ok = false, right_ok = false;
    // With equal borders there is one target value, and the distance from it is held to eps, not
    // to the objective-scaled tau. One two-sided test decides both flags.
    if (t == ineq_type::equality && l == r) {
      left_ok = std::fabs(act.minus(l)) <= eps + rounding(l);
      right_ok = left_ok;
    } else if (t == ineq_type::equality || t == ineq_type::less_equal || t == ineq_type::greater_equal) {
      // an E row with a range keeps its type and the two borders of its range: a point between them
      // meets it (each border held to within eps of the activity called every such point a violation)
      left_ok = below(l) <= tau + rounding(l);
      // A point inside the borders gives a negative miss and passes. For a row with borders -inf
      // and 10 and an activity of 9, the left miss is 0 and the right miss is -1.
      right_ok = above(r) <= tau + rounding(r);
    }
    if (!left_ok || !right_ok) {
      ZR_LOG(warning, core,
             "row %3zd: left (%12g) <= row_res (%12g) <= right (%12g) \t <--- boundaries violation: %s %s;\t row_name "
             "<%s>",
             i, l, a, r, left_ok ? "" : "left", right_ok ? "" : "right",
             storage->get_row_info(i).get_name().c_str());
      ++bad_rows;
    }
  }
  if (bad_rows > 0) {
    ZR_LOG(warning, core, "Verification of equation bounds failed: invalid rows = %zd", bad_rows);
    return false;
  }
  // Reached when the rows are fine. Column failures are held back until here so that the row pass
  // still runs and logs its findings.
  if (bad_cols > 0) return false;
  ZR_LOG(info, core, "solution verify : successful. Variable limits = %zd (columns); equation bounds = %zd (rows)",
         get_cols(), get_rows());
  return true;
}

// Writes the current point as text, with a header and then one line per variable. The
// preconditions are tested before the file is opened, so a refused call leaves an existing file
// untouched. Once it is open, a short write makes the result false but does not stop the loop.
bool lp_model::save_solution(const std::string& dir, const std::string& prefix, bool only_non_zeros) const {
  if (dir.empty()) {
    ZR_LOG(error, core, "File path for LP solution saving is empty.");
    return false;
  }
  if (!storage) {
    ZR_LOG(error, core, "LP storage for LP solution saving is null.");
    return false;
  }
  const std::string& fname = storage->get_file_name();
  std::string base = model_detail::file_name_without_ext(fname);
  if (base.empty()) {
    ZR_LOG(warning, core, "Failed to get file name from path: <%s>", fname.c_str());
    return false;
  }
  if (!solution.is_valid()) {
    ZR_LOG(warning, core, "LP solution is invalid. File name: <%s>", fname.c_str());
    return false;
  }
  const auto& x = solution.get_full_x();
  // Variable names are fetched from the storage with the index of the value, so the point must
  // have exactly as many entries as the storage has columns.
  if (storage->get_col_count() != x.size()) {
    ZR_LOG(warning, core, "LP solution saving: column count (%zd) != solution size (%zd)", storage->get_col_count(),
           x.size());
    return false;
  }
  std::string path = dir;
  // back() needs a non-empty string, which the test of dir at the top guarantees.
  if (path.back() != '/') path += '/';
  // The underscore is added with the prefix, so an empty one leaves no stray separator. Directory
  // out, prefix best and base name model give out/best_model.sol.
  if (!prefix.empty()) path += prefix + "_";
  path += base + ".sol";
  auto file = model_detail::open_write_file(path);
  if (!file) {
    ZR_LOG(warning, core, "Failed to open LP solution file <%s> for writing", path.c_str());
    return false;
  }
  // Taken after the file is open, so the reported time covers formatting and writing but not the
  // opening.
  const uint64_t start = model_detail::system_time_us();
  const size_t nz = solution.calc_non_zero_x_count();
  // What the loop should write: 4 values of which 2 are non-zero give 2 or 4, depending on the
  // flag. It is compared with the lines actually produced.
  const size_t expected = only_non_zeros ? nz : x.size();
  const uint8_t code = static_cast<uint8_t>(solution_info_.result_status);
  char line[2100];
  // snprintf returns the length the full text would have had, which can exceed the buffer, or a
  // negative number on error. The cap keeps later reads inside line, and an error counts as no
  // text: a result of 5000 becomes 2042 and -1 becomes 0.
  auto capped = [&line](int w) { return w < 0 ? size_t(0) : std::min<size_t>(static_cast<size_t>(w), 2042); };
  // Each header line is cut at the capacity of a message text, like the value lines.
  std::string header;
  // The snprintf call is the argument, so line is already filled when the append reads it. That
  // lets one buffer serve all header lines.
  auto add_line = [&](int w) { header.append(line, capped(w)); };
  add_line(std::snprintf(line, sizeof line, "# File_name = %s\n", base.c_str()));
  add_line(std::snprintf(line, sizeof line, "# Model_name = %s\n", storage->get_model_name().c_str()));
  add_line(std::snprintf(line, sizeof line, "# Result_status = %s (%d)\n\n", zr::result_status_word(code),
                         static_cast<int>(code)));
  add_line(std::snprintf(line, sizeof line, "Objective %.12f\n", solution.get_objective_value()));
  add_line(std::snprintf(line, sizeof line, "# vars %zd\n", x.size()));
  add_line(std::snprintf(line, sizeof line, "# non_zero_vars %zd\n\n", nz));
  // The header is gathered first and goes out in a single write, so one comparison covers all of
  // it.
  bool good = file->write_buf(header.data(), header.size()) == header.size();
  size_t written = 0;
  for (size_t j = 0; j < x.size(); ++j) {
    const double v = x.get(j);
    // Skipped values leave gaps in the printed indices, which stay the column numbers: the point
    // 0, 2.5, 0, 1 gives lines for 1 and 3.
    if (only_non_zeros && is_near_zero(v)) continue;
    std::string vt = zr::math::value_to_string(v, "%.9f").c_str();
    // The number text holds 42 characters: a larger value ("%.9f" of 1e50 has 61) is written whole,
    // cut it would be another number.
    if (vt.size() >= 42) {
      // Large enough for any finite double in this format: a sign, 309 digits, the point and 9
      // decimals make 320 characters plus the terminator.
      char wide[400];
      std::snprintf(wide, sizeof wide, "%.9f", v);
      vt = wide;
    }
    size_t n = capped(std::snprintf(line, sizeof line, "%zd %s %s\n", j, storage->get_col_info(j).get_name().c_str(),
                                    vt.c_str()));
    // A failed write is remembered and the loop goes on, so written still counts the lines
    // produced and the comparison below keeps its meaning.
    if (file->write_buf(line, n) != n) good = false;
    ++written;
  }
  const uint64_t elapsed = model_detail::system_time_us() - start;
  // The expected number comes from the solution's own count and the other from the is_near_zero
  // test in the loop. A difference is logged as a warning and does not change the result.
  if (written != expected)
    ZR_LOG(warning, core,
           "LP solution saving: number of non-zero solution values from calculation (%zd) != from increment (%zd)",
           expected, written);
  if (!good) ZR_LOG(error, core, "LP solution saving error: model_name <%s>", storage->get_model_name().c_str());
  ZR_LOG(notice, core, "    LP solution : saved to file <%s>; model name = <%s>; vars = %zd (non-zero %zd); save time = %s",
         path.c_str(), storage->get_model_name().c_str(), x.size(), nz, zr::elapsed_text(elapsed).c_str());
  return good;
}

// Appends to text without clearing it. The label has five characters, like the row prefix "[ 0] "
// in show_data, and a name takes eight plus two spaces, like a matrix cell, so names stand above
// their columns. Names over eight characters push the rest to the right. Without a storage text is
// left as it was.
void lp_model::column_info_to_string(std::string& text) const {
  if (!storage) {
    ZR_LOG(warning, core, "LP storage is null.");
    return;
  }
  text += "name:";
  char buf[300];
  for (size_t j = 0; j < get_cols(); ++j) {
    std::snprintf(buf, sizeof buf, "%8s  ", storage->get_col_info(j).get_name().c_str());
    text += buf;
  }
}

// Logs the objective as a formula, then its raw coefficients, then the matrix row by row. The
// show_all flag acts on the formula terms alone; the matrix is printed in full, with one lookup
// per row and column pair, which is costly for large models.
void lp_model::show_data(bool show_all) const {
  std::string f;
  char buf[1024];
  for (size_t i = 0; i < objective.size(); ++i) {
    const double c = objective.get(i);
    if (!show_all && is_near_zero(c)) continue;
    std::string name;
    if (storage) {
      const auto& ci = storage->get_col_info(i);
      name = ci.get_name().c_str();
      // The suffix marks variables that are not plain continuous ones, so x<i> in the formula is
      // an integer variable and a bare x is continuous.
      switch (ci.get_var_type()) {
        case var_type::integer: name += "<i>"; break;
        case var_type::binary: name += "<b>"; break;
        case var_type::semi: name += "<m>"; break;
        case var_type::semi_int: name += "<t>"; break;
        default: break;
      }
    } else {
      ZR_LOG(warning, core, "LP storage is null (show data).");
      name = "v" + std::to_string(i);
    }
    // snprintf cuts a term that does not fit into buf, so a very long name shortens its own term
    // and does not overrun the buffer.
    std::snprintf(buf, sizeof buf, "%s * %s ", zr::math::value_to_string_plus(c, i == 0, false).c_str(), name.c_str());
    f += buf;
  }
  // The storage is part of the condition because the products are written with variable names, and
  // unlike the linear part there is no fallback name here.
  if (objective_quad.get_cell_count() > 0 && objective_quad.get_rows() > 0 && objective_quad.get_cols() > 0 &&
      storage) {
    // Occupancy is the share of stored cells in the full rectangle: 3 cells in a 3 by 3 matrix
    // give 3 / 9, about 0.33.
    const size_t qr = objective_quad.get_rows(), qc = objective_quad.get_cols(), common = qr * qc;
    const size_t cells = objective_quad.get_cell_count();
    ZR_LOG(info, core, "Quadratic coefficients of objective function info: %s",
           zr::ssb("[rows=%zd; cols=%zd]; cells=%zd; {common=%zd; occupancy=%g}", qr, qc, cells, common,
                   common == 0 ? 0.0 : static_cast<double>(cells) / static_cast<double>(common))
               .c_str());
    // Walks the stored cells column by column. A cell stands for a product of two variables, the
    // one of its column k and the one of its row, both looked up among the model's columns.
    for (size_t k = 0; k < qc; ++k)
      for (const auto& cell : objective_quad.columns[k].cells) {
        if (!show_all && is_near_zero(cell.value)) continue;
        std::snprintf(buf, sizeof buf, "%s * %s * %s ", zr::math::value_to_string_plus(cell.value, false, false).c_str(),
                      storage->get_col_info(k).get_name().c_str(), storage->get_col_info(cell.row).get_name().c_str());
        f += buf;
      }
  }
  f += zr::math::value_to_string_plus(objective_offset, false, false).c_str();
  ZR_LOG(info, core, "Objective funct = %s", f.c_str());
  std::string lp;
  if (objective.size() == 0) {
    lp = "{empty}";
  } else {
    // Lists the coefficients by position with zeros included, so a place in this line is the
    // column index even when the formula above left terms out.
    for (size_t i = 0; i < objective.size(); ++i) {
      std::snprintf(buf, sizeof buf, i == 0 ? "%.5g" : " %.5g", objective.get(i));
      lp += buf;
    }
  }
  ZR_LOG(info, core, "LP part of objective: %s", lp.c_str());
  const std::string rule(102, '-');
  // 53 dashes, 14 characters of title and 35 dashes make 102, the same width as the plain rule.
  const std::string top = std::string(53, '-') + " [by columns] " + std::string(35, '-');
  ZR_LOG(info, core, "%s", top.c_str());
  std::string header;
  column_info_to_string(header);
  ZR_LOG(info, core, "%s", header.c_str());
  ZR_LOG(info, core, "%s", rule.c_str());
  for (size_t i = 0; i < get_rows(); ++i) {
    std::string row;
    std::snprintf(buf, sizeof buf, "[%2zd] ", i);
    row += buf;
    for (size_t j = 0; j < get_cols(); ++j) {
      // Whole values print without decimals: 3.0 shows as 3, -2.0 as -2 and 2.5 as 2.500. The
      // upper bound below is strict because 2^63 itself does not fit a signed 64-bit integer. NaN
      // is not equal to its own truncation and takes the decimal form.
      const double v = get_cell_value(i, j);
      // Whole values as 64-bit integers; past 2^63 (and for infinities) the cast has no result.
      if (v == std::trunc(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0)
        std::snprintf(buf, sizeof buf, "%8zd  ", static_cast<size_t>(static_cast<int64_t>(v)));
      else
        std::snprintf(buf, sizeof buf, "%8.3f  ", v);
      row += buf;
    }
    std::string name, rel = "_";
    if (storage) {
      const auto& ri = storage->get_row_info(i);
      name = ri.get_name().c_str();
      // The equals sign needs both an equality type and equal borders, so an equality row with a
      // range from 2 to 5 is shown with <= between its borders. Without a storage the sign stays
      // an underscore.
      rel = ri.get_left_border() == ri.get_right_border() && ri.get_ineq_type() == ineq_type::equality ? "=" : "<=";
    }
    // The borders printed are the model's own, while the relation sign was chosen from those in
    // the storage.
    std::snprintf(buf, sizeof buf, "  {%s} %s %s %s", name.c_str(),
                  zr::math::value_to_string(left_borders.get(i), "%g").c_str(), rel.c_str(),
                  zr::math::value_to_string(right_borders.get(i), "%g").c_str());
    row += buf;
    ZR_LOG(info, core, "%s", row.c_str());
  }
  ZR_LOG(info, core, "%s", rule.c_str());
}

// Fills a statistics unit that must be found under the given name; with no storage or no such unit
// nothing is set and the result is false.
bool lp_model::save_output_statistics(const std::string& unit_name) const {
  if (!storage) {
    ZR_LOG(error, core, "LP storage is null.");
    return false;
  }
  model_detail::stat_writer u;
  if (!u.open(unit_name)) {
    ZR_LOG(error, core, "Statistical unit <%s> not found.", unit_name.c_str());
    return false;
  }
  u.set("algorithm_name", unit_name);
  // The input point is optional, so its count is set when that point is valid and otherwise left
  // out, rather than reported as 0.
  if (input_solution.is_valid())
    u.set("solution_nz_input_x", static_cast<int64_t>(input_solution.calc_non_zero_x_count()));
  u.set("solution_nz_x", static_cast<int64_t>(solution.calc_non_zero_x_count()));
  u.set("obj_value", solution.get_objective_value());
  // Stored as a number, the same one that save_solution prints in brackets after the status word.
  u.set("solution_result", static_cast<int64_t>(solution_info_.result_status));
  u.set("solution_time", solution_info_.solving_time);
  // An infinite gap or bound means there is no finite figure to report, so the entry is omitted.
  // Readers of the unit have to allow for solve_gap and dual_bound being absent.
  if (!is_pos_inf(solution_info_.solve_gap) && !is_neg_inf(solution_info_.solve_gap))
    u.set("solve_gap", solution_info_.solve_gap);
  if (!is_pos_inf(solution_info_.dual_bound) && !is_neg_inf(solution_info_.dual_bound))
    u.set("dual_bound", solution_info_.dual_bound);
  u.set("total_iters", static_cast<int64_t>(solution_info_.total_iterations));
  return true;
}

}  // namespace zr::lp
