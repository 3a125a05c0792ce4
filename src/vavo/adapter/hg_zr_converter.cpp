/*
 * Translates linear and quadratic models and solution points between the framework's lp_model and
 * lp_storage and VAVO's HgModel and HgSolution. Towards VAVO, the model's columns are flattened
 * into compressed column arrays; in the other direction a storage is built first and the model is
 * then initialised from it. Both directions rescale the quadratic terms, because VAVO's objective
 * carries a factor of one half and the framework's does not. The model functions return false when
 * they give up, and their output may by then be partly filled, so a caller must discard it.
 */
#include "vavo/adapter/hg_zr_converter.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/log.hpp"

namespace linhg {

namespace {

// Applied when a VAVO model is read into the framework: linear costs and matrix cells of at most
// this magnitude are left out. The opposite direction copies values as they are.
constexpr double kZero = 4.440892098500626e-16;  // 2^-51: smaller magnitudes are zero in the framework
constexpr size_t kMaxName = 250;

std::string cut_name(const std::string& name) { return name.size() > kMaxName ? name.substr(0, kMaxName) : name; }

}  // namespace

// Binary has no counterpart among the target types used here, so it becomes integer and its 0 and
// 1 limits must travel with the column bounds. Any type not listed becomes continuous.
vavo::HgVarType convert_var_type(zr::lp::var_type type) {
  switch (type) {
    case zr::lp::var_type::integer:
    case zr::lp::var_type::binary: return vavo::HgVarType::kInteger;
    case zr::lp::var_type::semi: return vavo::HgVarType::kSemiContinuous;
    case zr::lp::var_type::semi_int: return vavo::HgVarType::kSemiInteger;
    default: return vavo::HgVarType::kContinuous;
  }
}

// Reverses convert_var_type except for binary: a binary column sent to VAVO and back returns as
// integer, still with its bounds.
zr::lp::var_type convert_hg_var_type(vavo::HgVarType type) {
  switch (type) {
    case vavo::HgVarType::kInteger: return zr::lp::var_type::integer;
    case vavo::HgVarType::kSemiContinuous: return zr::lp::var_type::semi;
    case vavo::HgVarType::kSemiInteger: return zr::lp::var_type::semi_int;
    default: return zr::lp::var_type::floating;
  }
}

// Returns a storage that a model can be initialised from. Null or column-less input gives null, a
// storage that isn't empty comes back as the same shared object, and otherwise a filled-up copy is
// returned. Callers must therefore use the returned pointer, as the changes are made to the copy
// and not to the argument.
std::shared_ptr<zr::lp::lp_storage> holdable_storage(const std::shared_ptr<zr::lp::lp_storage>& storage) {
  if (!storage || storage->get_col_count() == 0) return nullptr;
  if (!storage->is_empty()) return storage;
  auto copy = std::make_shared<zr::lp::lp_storage>(*storage);
  copy->update_objective_size(copy->get_col_count());
  if (copy->get_row_count() == 0 || copy->get_cell_count() == 0) {
    // The row runs from minus to plus infinity, so it excludes no point. Its one cell sits in
    // column 0, which exists because column-less storages were turned away above. For example, 3
    // columns and 0 rows become 3 columns, 1 row and 1 cell.
    const size_t row = copy->add_row("free_placeholder_row", zr::lp::ineq_type::less_equal, -zr::lp::c_infinity,
                                     zr::lp::c_infinity);
    copy->add_cell(row, 0, 1.0);
  }
  return copy;
}

// Expects a fresh hg_model: the Hessian is written only if the model has quadratic cells, so an
// old one would remain otherwise. Returns false for a non-finite offset or cost, for a matrix
// without cells, and for a cell count that disagrees with the column lists.
bool hg_zr_converter::read_hg_model_from_lp_model(const zr::lp::lp_model& model, vavo::HgModel& hg_model) {
  const std::shared_ptr<zr::lp::lp_storage>& storage = model.get_storage();
  vavo::HgLp& lp = hg_model.lp_;
  const int n = static_cast<int>(model.get_cols());
  const int m = static_cast<int>(model.get_rows());
  lp.num_col_ = n;
  lp.num_row_ = m;
  if (storage) {
    lp.model_name_ = storage->get_model_name();
    lp.objective_name_ = storage->get_objective_name();
  }
  lp.sense_ = model.get_maximization() ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  lp.offset_ = model.get_objective_offset();
  // An infinite constant makes every point's objective infinite: the solves end without a verdict.
  if (!std::isfinite(lp.offset_)) {
    ZR_LOG(error, vavo, "Objective offset is %g: not a finite number.", lp.offset_);
    return false;
  }
  // The storage may be missing or have fewer columns or rows than the model. Names then fall back
  // to "var_<j>" and "row_<i>", and the columns beyond it stay continuous.
  const size_t storage_cols = storage ? storage->get_col_count() : 0;
  const size_t storage_rows = storage ? storage->get_row_count() : 0;
  lp.col_cost_.assign(n, 0.0);
  // Bounded by both sizes, because the objective vector may be shorter than the column count;
  // columns past its end keep the cost 0.
  for (int j = 0; j < n && j < static_cast<int>(model.get_objective_vector().size()); j++) {
    lp.col_cost_[j] = model.get_objective_coef(j);
    // A non-finite cost is refused: VAVO settles a column of infinite cost at a bound, and a
    // minimisation of -inf x over x <= 3 was answered optimal with the objective -inf.
    if (!std::isfinite(lp.col_cost_[j])) {
      ZR_LOG(error, vavo, "Objective coefficient of column %d is %g: not a finite number.", j, lp.col_cost_[j]);
      return false;
    }
  }
  lp.col_names_.assign(n, "");
  lp.col_lower_.assign(n, 0.0);
  lp.col_upper_.assign(n, vavo::kHgInf);
  lp.integrality_.assign(n, vavo::HgVarType::kContinuous);
  bool typed = false;
  for (int j = 0; j < n; j++) {
    lp.col_names_[j] = static_cast<size_t>(j) < storage_cols ? std::string(storage->get_col_info(j).get_name().c_str())
                                                           : "var_" + std::to_string(j);
    lp.col_lower_[j] = model.get_lower_limit(j);
    lp.col_upper_[j] = model.get_upper_limit(j);
    if (static_cast<size_t>(j) < storage_cols) {
      const vavo::HgVarType type = convert_var_type(storage->get_var_type(j));
      if (type != vavo::HgVarType::kContinuous) {
        lp.integrality_[j] = type;
        typed = true;
      }
    }
  }
  // An empty list marks a purely continuous model. convert_to_lp_model follows the same convention
  // and reads types only if there is one for each column.
  if (!typed) lp.integrality_.clear();
  lp.row_names_.assign(m, "");
  lp.row_lower_.assign(m, -vavo::kHgInf);
  lp.row_upper_.assign(m, vavo::kHgInf);
  for (int i = 0; i < m; i++) {
    lp.row_names_[i] = static_cast<size_t>(i) < storage_rows ? std::string(storage->get_row_info(i).get_name().c_str())
                                                           : "row_" + std::to_string(i);
    lp.row_lower_[i] = model.get_left_border(i);
    lp.row_upper_[i] = model.get_right_border(i);
  }
  // The matrix from the model's column lists, sized by its cell count.
  const auto& matrix = model.get_constraint_matrix();
  const size_t cells = matrix.get_cell_count();
  // A model with no cells is refused, which is why row-less models are given a placeholder row
  // with a cell by holdable_storage.
  if (cells == 0) return false;
  vavo::HgSparseMatrix& a = lp.a_matrix_;
  a.format_ = vavo::MatrixFormat::kColwise;
  a.num_col_ = n;
  a.num_row_ = m;
  // One entry more than there are columns: column j owns the cells from start_[j] up to but not
  // including start_[j + 1]. Columns with 2, 0 and 3 cells give 0, 2, 2, 5.
  a.start_.assign(n + 1, 0);
  a.index_.assign(cells, 0);
  a.value_.assign(cells, 0.0);
  size_t written = 0;
  for (int j = 0; j < n; j++) {
    // Set before the check for missing columns, so that a column without a list still gets a start
    // and reads as empty.
    a.start_[j] = static_cast<int>(std::min(written, cells));
    if (static_cast<size_t>(j) >= matrix.columns.size()) continue;
    for (const auto& cell : matrix.columns[j].cells) {
      // Cells beyond the announced count are not stored but still counted. With 5 announced and 7
      // found, the arrays stay within their 5 places, written ends at 7 and the check after the
      // loop refuses the model.
      if (written < cells) {
        a.index_[written] = static_cast<int>(cell.row);
        a.value_[written] = cell.value;
      }
      ++written;
    }
  }
  if (written != cells) {
    ZR_LOG(warning, vavo, "HG-ZR converter: Cell count (%zd) != last index (%zd)", cells, written);
    return false;
  }
  a.start_[n] = static_cast<int>(written);
  a.ensureColwise();
  // Quadratic objective: one coefficient per pair of columns, the diagonal doubled (1/2 x'Qx).
  const auto& quad = model.get_objective_quad();
  if (quad.get_cell_count() > 0) {
    vavo::HgHessian& h = hg_model.hessian_;
    h.dim_ = n;
    h.format_ = vavo::HessianFormat::kTriangular;
    const size_t q = quad.get_cell_count();
    h.start_.assign(n + 1, 0);
    h.index_.assign(q, 0);
    h.value_.assign(q, 0.0);
    size_t written = 0;
    for (int c = 0; c < n; c++) {
      h.start_[c] = static_cast<int>(std::min(written, q));
      if (static_cast<size_t>(c) >= quad.columns.size()) continue;
      for (const auto& cell : quad.columns[c].cells) {
        if (written < q) {
          h.index_[written] = static_cast<int>(cell.row);
          // The framework stores the plain coefficient, VAVO the entry of Q in 1/2 x'Qx. A term 3
          // x^2 is stored as 6, since half of 6 is 3. A term 4 xy stays 4: the triangle holds it
          // once, but it stands for two symmetric entries, and half of 4 + 4 is 4.
          h.value_[written] = static_cast<int>(cell.row) == c ? 2 * cell.value : cell.value;
        }
        ++written;
      }
    }
    if (written != q)
      ZR_LOG(warning, vavo, "HG-ZR converter: Quadratic cell count (%zd) != last index (%zd)", q, written);
    h.start_[n] = static_cast<int>(q);
  }
  return true;
}

// Fills a new storage with names, types, bounds, costs and rows, then initialises the model from
// it and loads the matrix. The checks for an empty model and for long names come before the model
// is touched, so a refusal there leaves it as it was.
bool hg_zr_converter::convert_to_lp_model(const vavo::HgModel& hg_model, zr::lp::lp_model& model) {
  const vavo::HgLp& lp = hg_model.lp_;
  const int n = lp.num_col_, m = lp.num_row_;
  auto storage = std::make_shared<zr::lp::lp_storage>();
  storage->set_model_name(lp.model_name_);
  storage->set_objective_name(lp.objective_name_);
  storage->set_maximization(lp.sense_ == vavo::ObjSense::kMaximize);
  storage->set_objective_offset(lp.offset_);
  // A model without rows is one of its bounds alone, and is taken (read by VAVO's own reader, such a
  // model file was refused as empty and answered 101 where it has an optimum).
  if (n == 0 || lp.col_cost_.empty() || lp.col_names_.empty() || (m > 0 && lp.row_names_.empty())) {
    ZR_LOG(error, vavo, "Input Hg-model is empty");
    return false;
  }
  // The storage keeps 250 bytes of a name: two longer names that begin alike would become one
  // (VAVO's own readers take names of any length; the framework's refuse them the same way).
  for (const auto* names : {&lp.col_names_, &lp.row_names_}) {
    for (size_t k = 0; k < names->size(); k++) {
      const std::string& name = (*names)[k];
      if (name.size() <= kMaxName) continue;
      ZR_LOG(error, vavo, "Name <%s...> of %s %zd is %zd bytes long; names are limited to %zd bytes.",
             name.substr(0, 40), names == &lp.col_names_ ? "column" : "row", k, name.size(), kMaxName);
      return false;
    }
  }
  auto col_name = [&](int j) {
    return j < static_cast<int>(lp.col_names_.size()) ? cut_name(lp.col_names_[j]) : "var_" + std::to_string(j);
  };
  auto row_name = [&](int i) {
    return i < static_cast<int>(lp.row_names_.size()) ? cut_name(lp.row_names_[i]) : "row_" + std::to_string(i);
  };
  // A list of any other length is ignored as a whole, and the columns keep the type add_var gave
  // them.
  const bool typed = static_cast<int>(lp.integrality_.size()) == n;
  for (int j = 0; j < n; j++) {
    const size_t col = storage->add_var(col_name(j).c_str());
    if (typed) storage->set_spec_var_type(col, convert_hg_var_type(lp.integrality_[j]));
    storage->set_var_bound_info(col, lp.col_lower_[j], lp.col_upper_[j]);
    // The objective is grown to cover column j before its cost is added. Columns whose cost is
    // skipped as zero still get their place.
    storage->update_objective_size(j + 1);
    if (j < static_cast<int>(lp.col_cost_.size()) && std::fabs(lp.col_cost_[j]) > kZero)
      storage->add_objective_item(col, lp.col_cost_[j]);
  }
  for (int i = 0; i < m; i++)
    storage->add_row(row_name(i).c_str(), zr::lp::ineq_type::unknown, lp.row_lower_[i], lp.row_upper_[i]);
  // A copy, because the input is const and ensureColwise may rearrange the matrix. The loops below
  // rely on the column-wise layout.
  vavo::HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  // Starts with the limits inverted, as usual for a minimum and maximum search. If the start array
  // is too short for the columns, the search is skipped and these infinities are what the storage
  // receives.
  double smallest = zr::lp::c_infinity, largest = -zr::lp::c_infinity;
  if (a.start_.size() > static_cast<size_t>(a.num_col_)) a.range(smallest, largest);
  storage->set_variable_min(smallest);
  storage->set_variable_max(largest);
  // The rows were added with an unknown type, so this has to follow the row loop, once both
  // borders of each row are known.
  storage->create_ineq_type_by_borders();
  const vavo::HgHessian& h = hg_model.hessian_;
  // A Hessian with a dimension other than 0 or n is dropped with a warning, and the conversion
  // goes on with the linear objective alone.
  if (h.dim_ != 0 && h.dim_ != n) {
    ZR_LOG(warning, vavo, "Input Hg-model has Hessian dim (%zd) != vars (%zd)", static_cast<size_t>(h.dim_),
           static_cast<size_t>(n));
  } else if (h.dim_ != 0) {
    storage->clear_objective_quad();
    storage->init_objective_quad(n);
    int accepted = 0;
    for (int c = 0; c < n; c++) {
      for (int k = h.start_[c]; k < h.start_[c + 1]; k++) {
        const int r = h.index_[k];
        const double v = h.value_[k];
        if (h.format_ == vavo::HessianFormat::kTriangular) {
          // Undoes the doubling of read_hg_model_from_lp_model: a diagonal entry of 6 becomes the
          // coefficient 3, while an off-diagonal 4 is kept.
          if (storage->set_objective_quad_item(r, c, r == c ? v / 2 : v)) accepted++;
        } else if (h.format_ == vavo::HessianFormat::kSquare) {
          // A square Hessian lists both halves, so each entry adds half its value to what is
          // already there. Entries of 4 at (0,1) and (1,0) contribute 2 + 2 = 4 to the product of
          // the two variables, and a diagonal 6 gives 3.
          if (storage->set_objective_quad_item(r, c, storage->get_objective_quad_item(r, c) + v / 2)) accepted++;
        }
      }
    }
    if (static_cast<size_t>(accepted) != storage->get_objective_quad_count())
      ZR_LOG(warning, vavo, "HG-ZR converter: input Hg quadratic cells (%d) != LP storage non-zero cells (%d)",
             accepted, static_cast<int>(storage->get_objective_quad_count()));
  }
  // With no rows there are no matrix cells to load, so this branch finishes without the loading
  // steps below.
  if (m == 0) {
    // Held with a free row of its own: a framework model has rows.
    storage->validate_data();
    const auto holdable = holdable_storage(storage);
    if (!holdable || !model.init_from_storage(holdable, false)) {
      ZR_LOG(warning, vavo, "Error in rebuild constraint matrix mesh from model <%s>", lp.model_name_);
      return false;
    }
    return true;
  }
  // A placeholder cell makes the storage count as not empty for the model's set-up; the matrix is
  // then loaded column by column and its row lists built once.
  storage->add_cell(0, 0, 1.0);
  storage->validate_data();
  if (!model.init_from_storage(storage, false)) {
    ZR_LOG(warning, vavo, "Error in rebuild constraint matrix mesh from model <%s>", lp.model_name_);
    return false;
  }
  // Both holders are emptied, since the placeholder was added to the storage and the model was
  // initialised from it. Otherwise its 1.0 at row 0, column 0 would remain among the real
  // coefficients.
  model.clear_constraint_matrix();
  storage->clear_cells();
  // This count is an upper limit, as the loop below leaves out cells that are zero by kZero.
  model.set_initial_constraint_cell_count(static_cast<size_t>(a.numNz()));
  const size_t storage_rows = storage->get_row_count(), storage_cols = storage->get_col_count();
  for (int j = 0; j < n; j++)
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      const double v = a.value_[k];
      if (std::fabs(v) <= kZero) continue;
      const size_t r = static_cast<size_t>(a.index_[k]);
      model.load_cell_to_constraint_matrix(r, static_cast<size_t>(j), v);
      // Each cell goes to the storage as well as the model, so that the two describe the same
      // matrix.
      if (r < storage_rows && static_cast<size_t>(j) < storage_cols) storage->add_cell(r, j, v);
    }
  if (!model.rebuild_constraint_matrix_mesh()) {
    ZR_LOG(warning, vavo, "Error in rebuild constraint matrix mesh from model <%s>", lp.model_name_);
    return false;
  }
  return true;
}

// Copies the column values only. The target is cleared first, so after a refusal it holds no
// values from an earlier solve.
bool hg_zr_converter::convert_to_hg_solution(const zr::lp::lp_solution& solution, vavo::HgSolution& hg_solution) {
  hg_solution.clear();
  if (solution.get_x_size() == 0) {
    ZR_LOG(warning, vavo, "Input LP solution is empty.");
    return false;
  }
  hg_solution.col_value.resize(solution.get_x_size());
  for (size_t j = 0; j < solution.get_x_size(); j++) hg_solution.col_value[j] = solution.get_x(j);
  hg_solution.value_valid = true;
  return true;
}

// Carries over the point and nothing else; a solution flagged invalid or without columns is
// refused before the target is changed.
bool hg_zr_converter::convert_to_lp_solution(const vavo::HgSolution& hg_solution, zr::lp::lp_solution& solution) {
  if (!hg_solution.value_valid) {
    ZR_LOG(warning, vavo, "H-solution has invalid values.");
    return false;
  }
  if (hg_solution.col_value.empty()) {
    ZR_LOG(warning, vavo, "H-solution is empty.");
    return false;
  }
  solution.init(hg_solution.col_value.size());
  for (size_t j = 0; j < hg_solution.col_value.size(); j++) solution.set_x(j, hg_solution.col_value[j]);
  // The copied point has not been measured against the model, so it is marked not valid and its
  // objective set to infinity. The caller has to evaluate both before relying on them.
  solution.set_valid(false);
  solution.set_objective_value(zr::lp::c_infinity);
  return true;
}

}  // namespace linhg
