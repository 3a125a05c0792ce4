// Variable blocks, expressions, validation and input statistics of the LP storage.
#include <charconv>
#include <cstring>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "model/detail/services.hpp"
#include "model/lp_storage.hpp"

namespace zr::lp {

namespace {

// Each extent is written with a leading space, so {3, 4} becomes " 3 4". The 24-byte buffer has
// room for a space, a signed 32-bit number and the terminator.
std::string dims_text(const zr::zr_vector<int>& dims) {
  std::string s;
  char buf[24];
  for (int d : dims) {
    std::snprintf(buf, sizeof buf, " %d", d);
    s += buf;
  }
  return s;
}

// Fills nine extents that start at 1, so trailing dimensions the caller did not give count as 1
// and leave the number of items unchanged. An extent below 1 is taken as 1, which also keeps a
// negative int from turning into a huge unsigned one.
zr::math::mdn_shape shape_from_dims(const zr::zr_vector<int>& dims) {
  zr::math::shape_t ext{1, 1, 1, 1, 1, 1, 1, 1, 1};
  if (dims.size() <= 9)
    for (size_t k = 0; k < dims.size(); ++k) ext[k] = dims[k] < 1 ? 1u : static_cast<unsigned int>(dims[k]);
  return zr::math::mdn_shape(ext);
}

}  // namespace

// Returns the position of the block in var_block_infos, or c_unknown_var_block when nothing was
// added. A name that is already taken yields the old block as it stands: the new dimensions, type
// and bounds are not compared with it, so a caller that needs them must look at the returned
// block.
size_t lp_storage::create_variable_block(const name_string& name, const zr::zr_vector<int>& dims, var_type t,
                                         double lower, double upper) {
  if (name.empty() || dims.empty()) {
    ZR_LOG(warning, core, "Variable block name or dimension is empty! No new variable will be added.");
    return c_unknown_var_block;
  }
  for (int d : dims)
    if (d == 0) {
      ZR_LOG(error, core, "Variable block dimension has zero! No new variable will be added. Block dimension: {%s}",
             dims_text(dims).c_str());
      return c_unknown_var_block;
    }
  for (size_t i = 0; i < var_block_infos.size(); ++i) {
    const auto& b = var_block_infos[i];
    if (b.get_name().compare(name) == 0 && b.get_var_block_index() != c_unknown_var_block) {
      ZR_LOG(warning, core,
             "Variable block with name <%s> already exists! No new variable will be added. Will be returned old "
             "block.",
             name.c_str());
      return i;
    }
  }
  // The current size of var_block_infos is the index this block will have once it is pushed below,
  // so nothing may be pushed to that list in between.
  variable_block_info block(name, shape_from_dims(dims), lower, upper, var_block_infos.size(), t);
  // The shift has to be taken before the columns are appended, because it is the index of the
  // block's first column. With 10 columns present, a block of 2 x 3 gets shift 10 and owns columns
  // 10 to 15.
  block.set_initial_shift(col_infos.size());
  if (!create_variables_from_block(block)) {
    ZR_LOG(error, core,
           "Variable block with name <%s> is empty! No new variable will be added. (Function returns block index = "
           "-1)",
           name.c_str());
    return c_unknown_var_block;
  }
  // The block is recorded after its columns exist, so a refused block leaves no entry behind.
  var_block_infos.push_back(block);
  return var_block_infos.size() - 1;
}

// Appends one column per item in the order of the flat position k, which is what lets
// variable_block_info turn a position into a column by adding its shift. Each column takes bounds,
// type and block index from the block, and its name is the block name plus the indexes: block x at
// indexes 1 and 2 becomes x[1,2].
bool lp_storage::create_variables_from_block(const variable_block_info& block) {
  const uint64_t count = block.get_item_count();
  if (count == 0) return false;
  col_infos.reserve(col_infos.size() + count);
  var_map.reserve(var_map.size() + count);  // one allocation of the buckets instead of repeated rehashing
  const auto& shape = block.get_shape();
  const size_t dims = shape.get_dimension();
  zr::math::shape_t idx{};
  char index_text[196];
  for (uint64_t k = 0; k < count; ++k) {
    // Indexes come from the shape itself, so inner extents of 1 keep their place.
    shape.get_indexes(k, idx);
    char* out = index_text;
    // The end mark stays two bytes short of the array. When a number does not fit, to_chars
    // returns this mark, the loop stops, and the terminating zero still lands inside the buffer.
    char* const end = index_text + 194;
    for (size_t d = 0; d < dims && out < end; ++d) {
      if (d > 0) *out++ = ',';
      out = std::to_chars(out, end, idx[d]).ptr;
    }
    *out = 0;
    name_string full(block.get_name());
    full.append("[");
    full.append(index_text);
    full.append("]");
    col_infos.emplace_back(full, block.get_lower_var_bound(), block.get_upper_var_bound(),
                           block.get_var_block_index(), block.get_var_type());
    // Plain assignment lets the newest column own the name, whereas build_var_map keeps the index
    // that came first.
    var_map[full] = col_infos.size() - 1;
  }
  return true;
}

// Adds the names of the columns to var_map without clearing it, so a name already present keeps
// its index. Duplicates are logged and do not make the call fail; an empty column list does.
bool lp_storage::build_var_map() {
  if (col_infos.empty()) {
    ZR_LOG(error, core, "Failed build variable map because column info list is empty");
    return false;
  }
  var_map.reserve(var_map.size() + col_infos.size());  // no rehash of a million long keys on the way
  for (size_t i = 0; i < col_infos.size(); ++i) {
    auto [it, inserted] = var_map.try_emplace(col_infos[i].get_name(), i);
    if (!inserted)
      ZR_LOG(warning, core, "Column info has duplicate variable names (%s): first column index = %zd; second index = %zd",
             col_infos[i].get_name().c_str(), it->second, i);
  }
  return true;
}

// Returns the index of the new row, or c_unknown_var_block on refusal. The expression must have
// been built for exactly the present number of columns, so add the variables before the rows that
// use them.
size_t lp_storage::add_row_from_expression(const linear_expression& expr, const name_string& name) {
  const ineq_type t = expr.get_ineq_type();
  if (t == ineq_type::objective || t == ineq_type::unknown) {
    ZR_LOG(warning, core, "Add row from expression: <linear_expression> has invalid equality type: <%s> (%d)!",
           ineq_type_letter(t), static_cast<int>(t));
    return c_unknown_var_block;
  }
  // Every check runs before the row is appended, so a refused expression leaves the storage as it was.
  if (expr.get_var_count() != col_infos.size()) {
    ZR_LOG(warning, core, "Add row from expression: <linear_expression> variable count (%zd) != storage variable count (%zd)",
           expr.get_var_count(), col_infos.size());
    return c_unknown_var_block;
  }
  const size_t row = row_infos.size();
  name_string row_name = name;
  // An unnamed row is named after its zero-based index: the fifth row becomes row_4.
  if (row_name.empty()) row_name = name_string(zr::ssb("row_%zd", row).c_str());
  const double k = expr.get_constant();
  // The constant of the expression moves to the borders, since a row stores coefficients alone: x
  // + y + 3 <= 10 is kept as x + y <= 7. A border at infinity stays there for a finite constant.
  row_infos.emplace_back(row_name, t, expr.get_left_border() - k, expr.get_right_border() - k);
  const size_t ncols = col_infos.size();
  for (const auto& c : expr.get_linear_coefficients().cells)
    if (c.idx < ncols && !is_near_zero(c.value)) {
      cells.emplace_back(row, c.idx, c.value);
      widen(c.value);
    }
  return row;
}

bool lp_storage::add_rows_from_expressions(const zr::zr_vector<linear_expression>& exprs,
                                           const std::vector<std::string>& names) {
  if (exprs.empty()) {
    ZR_LOG(warning, core, "Add rows from expressions: list of <linear_expression> is empty.");
    return false;
  }
  if (!names.empty() && names.size() != exprs.size()) {
    ZR_LOG(warning, core, "Add rows from expressions: linear expression count (%zd) != row name count (%zd)",
           exprs.size(), names.size());
    return false;
  }
  // All rows or none: a block that stops half-way would leave the caller unsure which rows exist.
  for (size_t i = 0; i < exprs.size(); ++i) {
    const ineq_type t = exprs[i].get_ineq_type();
    // These tests mirror the refusals in add_row_from_expression. The loop that adds the rows
    // ignores its return value, so a new reason for refusal there has to be tested here as well,
    // or the all-or-none promise breaks.
    if (t == ineq_type::objective || t == ineq_type::unknown || exprs[i].get_var_count() != col_infos.size()) {
      ZR_LOG(warning, core,
             "Add rows from expressions: expression [%zd] <%s> is refused (type <%s>, variable count %zd, storage "
             "variable count %zd); no row added",
             i, exprs[i].get_name().c_str(), ineq_type_letter(t), exprs[i].get_var_count(), col_infos.size());
      return false;
    }
  }
  row_infos.reserve(row_infos.size() + exprs.size());
  for (size_t i = 0; i < exprs.size(); ++i)
    add_row_from_expression(exprs[i], names.empty() ? name_string() : name_string(names[i].c_str()));
  return true;
}

// Returns true when the objective holds linear entries afterwards. False therefore has two
// meanings, a refused expression or an empty linear part, and the quadratic variant compares the
// variable counts to tell them apart.
bool lp_storage::add_objective_from_expression(const linear_expression& expr, const std::string& name) {
  if (!name.empty()) objective_name = name;
  else if (objective_name.empty()) objective_name = "target";
  if (expr.get_var_count() != col_infos.size()) {
    ZR_LOG(warning, core,
           "Add objective from expression: <linear_expression> variable count (%zd) != storage variable count (%zd)",
           expr.get_var_count(), col_infos.size());
    return false;
  }
  // The constant replaces the stored offset and is not added to it.
  objective_offset = expr.get_constant();
  for (const auto& c : expr.get_linear_coefficients().cells) {
    if (c.idx >= col_infos.size()) continue;
    // Runs before the zero test, so it also sees the columns whose coefficient is then dropped.
    update_objective_size(c.idx + 1);
    if (!is_near_zero(c.value)) {
      objective.set(c.idx, c.value);
      widen(c.value);
    }
  }
  return objective.size() != 0;
}

bool lp_storage::add_objective_from_quad_expression(const quad_expression& qexpr, const std::string& name) {
  // A purely quadratic objective leaves no linear entry: only a refused expression stops here.
  if (!add_objective_from_expression(qexpr, name) && qexpr.get_var_count() != col_infos.size()) {
    ZR_LOG(warning, core, "Addition of objective coef from expression failed");
    return false;
  }
  init_objective_quad(col_infos.size());
  const auto& q = qexpr.get_quad_coefficients();
  // The linear part and the offset are already stored at this point, and returning false here does
  // not take them back.
  if (q.get_cell_count() == 0 || q.get_cols() != q.get_rows()) {
    ZR_LOG(error, core, "Sparse matrix of quadratic coefficients of objective function is not square: rows = %zd, cols = %zd",
           q.get_rows(), q.get_cols());
    return false;
  }
  for (size_t c = 0; c < q.get_cols(); ++c)
    for (const auto& cell : q.columns[c].cells) set_objective_quad_item(cell.row, c, cell.value);
  return objective_quad.get_cell_count() > 0;
}

// Checks the model and also corrects it in place: column types and binary bounds may change, and
// the quadratic matrix may be resized. False can mean a correction as well as a contradiction;
// input_infeasible is what separates the two, and this method sets it but does not clear it.
bool lp_storage::validate_data() {
  bool result = true;
  for (auto& col : col_infos) {
    // The copy keeps the bounds as they were given, so the warnings show the input and not the
    // corrected values.
    const column_info before = col;
    bool valid = true;
    // The order matters. An integer column with bounds [0, 1] first becomes binary and is then
    // checked as one, and the bound test below must see the rounded bounds. A binary column with
    // [2, 1] keeps its lower bound 2 through both calls and is reported there as contradictory.
    col.validate_integer();
    if (col.is_binary() && !col.validate_binary()) {
      ZR_LOG(warning, core, "Validation of LP storage for binary variable: %s", before.to_string());
      valid = false;
    }
    // A semi column may be 0 whatever its bounds: crossed bounds leave it that 0, the solver fixes it there.
    if (col.get_upper_var_bound() < col.get_lower_var_bound() && !col.is_semi() && !col.is_semi_int()) {
      ZR_LOG(warning, core, "Model is infeasible: variable has contradictory bounds [lower > upper]: %s",
             before.to_string());
      input_infeasible = true;
      valid = false;
    }
    if (!valid) result = false;
  }
  for (const auto& r : row_infos) {
    // Written as a negated comparison so that a border that is NaN is refused too; a plain right <
    // left would let it pass.
    if (!(r.get_right_border() >= r.get_left_border())) {
      ZR_LOG(warning, core, "Model is infeasible: row has contradictory borders [left > right]: %s", r.to_string());
      input_infeasible = true;
      result = false;
    }
  }
  if (objective_quad.get_cell_count() > 0 && objective_quad.get_rows() > 0 && objective_quad.get_cols() > 0) {
    const size_t qc = objective_quad.get_cols(), qr = objective_quad.get_rows(), n = col_infos.size();
    if (qc != qr)
      ZR_LOG(warning, core,
             "Validation of quadratic coefficients of objective function in LP storage failed: quad_cols (%zd) != "
             "quad_rows (%zd)",
             qc, qr);
    if (n < qc) {
      ZR_LOG(warning, core, "Number of quadratic coefficients of objective function (%zd) in LP storage > variable count (%zd)",
             qc, n);
      result = false;
    } else {
      // A quadratic part may cover fewer columns than the model has. With a 3 x 3 matrix and 5
      // variables, both counts are set to 5 to match the columns.
      objective_quad.update_column_count(n);
      objective_quad.update_row_count(n);
    }
  }
  if (input_infeasible) {
    ZR_LOG(warning, core, "Validation of LP storage: model <%s> is infeasible by its input data.", model_name.c_str());
    return false;
  }
  if (result) return true;
  ZR_LOG(warning, core, "Validation of LP storage was completed and corrected.");
  return false;
}

// Writes the figures of the model as they are at the time of the call, so running it after
// validate_data counts corrected types and bounds. It fails when the statistics unit cannot be
// opened.
bool lp_storage::save_input_statistics() const {
  model_detail::stat_writer u;
  if (!u.open("input_model")) {
    ZR_LOG(error, core, "Statistical unit <%s> not found.", "input_model");
    return false;
  }
  const size_t rows = row_infos.size(), cols = col_infos.size();
  u.set("lp_path", file_name);
  u.set("lp_file", model_detail::file_name_from_path(file_name));
  u.set("model_name", model_name);
  u.set("obj_sense", get_objective_sense_str());
  u.set("file_size", static_cast<int64_t>(file_size));
  u.set("rows", static_cast<int64_t>(rows));
  u.set("cols", static_cast<int64_t>(cols));
  u.set("nz_cells", static_cast<int64_t>(cells.size()));
  u.set("nz_objs", static_cast<int64_t>(calc_non_zero_objective_cell_count()));
  u.set("nz_quad_objs", static_cast<int64_t>(get_objective_quad_count()));
  u.set("int_vars", static_cast<int64_t>(calc_vars_by_type_count(var_type::integer)));
  u.set("bin_vars", static_cast<int64_t>(calc_vars_by_type_count(var_type::binary)));
  u.set("var_bounds", static_cast<int64_t>(calc_var_bound_count()));
  u.set("var_block_infos", static_cast<int64_t>(var_block_infos.size()));
  u.set("nz_lhs", static_cast<int64_t>(calc_non_zero_inf_left_border_count()));
  u.set("nz_rhs", static_cast<int64_t>(calc_non_zero_inf_right_border_count()));
  // Share of the row by column grid that holds a stored cell: 400 cells in 100 rows and 200
  // columns give 0.02. A model without rows or columns gives 0 instead of a division by zero.
  u.set("occupancy", rows * cols == 0 ? 0.0 : static_cast<double>(cells.size()) / static_cast<double>(rows * cols));
  u.set("obj_offet", objective_offset);
  u.set("obj_scale", objective_scale_factor);
  u.set("min_value", variable_min);
  u.set("max_value", variable_max);
  return true;
}

}  // namespace zr::lp
