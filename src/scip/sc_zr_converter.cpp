/*
 * Carries an LP model into a SCIP problem, and SCIP's problem and best point back into the
 * framework. On the way in, everything that can be judged from the model is refused first; then
 * variables are made, cells are gathered by row, and each row becomes one linear constraint. The
 * handles land in the wrapper by column and row index, and reading the solution relies on that
 * order. On the way back, SCIP's own variable order is undone through creation indices, so columns
 * keep the order they were made in. The conversions report failure by a log line and false, and
 * need a wrapper whose function table and instance are set.
 */
#include "scip/sc_zr_converter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/log.hpp"
#include "model/lp_storage.hpp"
#include "scip/scip_wrapper.hpp"

namespace scipa {

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();

// Semi columns lose their special type here, which is right only because
// read_sc_model_from_lp_model has already turned away the domains where it would matter.
SCIP_VARTYPE to_scip_type(zr::lp::var_type t) {
  switch (t) {
    case zr::lp::var_type::integer: return vartype_integer;
    case zr::lp::var_type::binary: return vartype_binary;
    // A semi-integer column reaches SCIP only when its domain is a plain integer range: as a
    // continuous column it would take fractional values.
    case zr::lp::var_type::semi_int: return vartype_integer;
    // Semi-continuous columns end here with the continuous ones: limits [0, 5] already contain the
    // 0, so a continuous variable on [0, 5] has the same domain.
    default: return vartype_continuous;
  }
}

bool is_semi(zr::lp::var_type t) { return t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int; }

// SCIP takes a NaN and an infinite objective offset without a word and answers with a wrong
// status or objective (a NaN cost gives "unbounded", a NaN bound or side an optimum, a NaN
// coefficient numerical trouble): such a model is bad input, refused before SCIP sees any of it.
// An infinite cost or coefficient SCIP refuses itself, naming the column or row.
bool defined_values(const zr::lp::lp_model& model) {
  // The storage is dereferenced unchecked: the caller must have ruled out a model without one.
  const auto& storage = *model.get_storage();
  // Logs and returns false, so that each check below can refuse in a single return statement.
  auto refuse = [&](const char* what, size_t index) {
    ZR_LOG(error, scip, "LP model <%s> has a value SCIP cannot take: %s <%zd> is NaN.", storage.get_model_name(), what,
           index);
    return false;
  };
  // The offset must be finite, while the loops below test for NaN alone: an infinite bound or side
  // is legal and means there is no limit.
  if (!std::isfinite(model.get_objective_offset())) {
    ZR_LOG(error, scip, "LP model <%s> has a value SCIP cannot take: the objective offset is %g.",
           storage.get_model_name(), model.get_objective_offset());
    return false;
  }
  for (size_t i = 0; i < model.get_objective_vector().size(); ++i)
    if (std::isnan(model.get_objective_coef(i))) return refuse("the cost of column", i);
  for (size_t i = 0; i < model.get_cols(); ++i)
    if (std::isnan(model.get_lower_limit(i)) || std::isnan(model.get_upper_limit(i))) return refuse("a bound of column", i);
  for (size_t i = 0; i < model.get_rows(); ++i)
    if (std::isnan(model.get_left_border(i)) || std::isnan(model.get_right_border(i))) return refuse("a side of row", i);
  // These are the storage's own cells, not the resolved ones: a NaN at a repeated position is
  // refused even if a later value would replace it. The index logged is the cell's place in this
  // list, not a row or column.
  const auto& cells = storage.get_cells();
  for (size_t k = 0; k < cells.size(); ++k)
    if (std::isnan(cells[k].value)) return refuse("the coefficient of cell", k);
  return true;
}

// SCIP's infinity value and beyond become IEEE infinities.
double from_scip(double v, double scip_inf) {
  // With a SCIP infinity of 1e20, 3e20 becomes inf, -1e20 becomes -inf and 7.5 stays as it is.
  if (v >= scip_inf) return inf;
  if (v <= -scip_inf) return -inf;
  return v;
}
}  // namespace

// The value is a setting of the instance, so it is asked for rather than assumed; both the
// function table and the instance must be present.
double get_infinity_value(const scip_wrapper& w) { return w.functions->SCIPinfinity(w.instance); }
int SCIPgetStatus1(const scip_wrapper& w) { return w.functions->SCIPgetStatus(w.instance); }
const char* SCIPvarGetName1(const scip_function_owner& f, SCIP_VAR* var) { return f.SCIPvarGetName(var); }
double SCIPvarGetObj1(const scip_function_owner& f, SCIP_VAR* var) { return f.SCIPvarGetObj(var); }
double SCIPvarGetLbOriginal1(const scip_function_owner& f, SCIP_VAR* var) { return f.SCIPvarGetLbOriginal(var); }
double SCIPvarGetUbOriginal1(const scip_function_owner& f, SCIP_VAR* var) { return f.SCIPvarGetUbOriginal(var); }
int SCIPvarGetType1(const scip_function_owner& f, SCIP_VAR* var) { return f.SCIPvarGetType(var); }
int SCIPvarGetProbindex1(const scip_function_owner& f, SCIP_VAR* var) { return f.SCIPvarGetProbindex(var); }
const char* SCIPconsGetName1(const scip_function_owner& f, SCIP_CONS* cons) { return f.SCIPconsGetName(cons); }

// Sorts a copy by SCIP's creation index, leaving the array SCIP owns in the order SCIP needs. The
// pointers stay SCIP's: the caller gets no reference to release.
std::vector<SCIP_VAR*> orig_vars_as_made(const scip_function_owner& f, SCIP* scip) {
  const int n = f.SCIPgetNOrigVars(scip);
  SCIP_VAR** vars = f.SCIPgetOrigVars(scip);
  // A negative count is taken as zero, which keeps the range valid and gives an empty result.
  std::vector<SCIP_VAR*> made(vars, vars + std::max(n, 0));
  std::stable_sort(made.begin(), made.end(),
                   [&f](SCIP_VAR* a, SCIP_VAR* b) { return f.SCIPvarGetIndex(a) < f.SCIPvarGetIndex(b); });
  return made;
}
SCIP_CONSHDLR* SCIPconsGetHdlr1(const scip_function_owner& f, SCIP_CONS* cons) { return f.SCIPconsGetHdlr(cons); }

// ---- framework model into SCIP ----

bool sc_zr_converter::read_sc_model_from_lp_model(const zr::lp::lp_model& model,
                                                   const std::vector<zr::lp::lp_storage::cell_type>& cells,
                                                   scip_wrapper& wrapper) {
  const std::shared_ptr<zr::lp::lp_storage>& storage = model.get_storage();
  if (model.is_empty() || !storage) {
    ZR_LOG(error, scip, "Unable to load LP model to SCIP wrapper: LP storage is empty.");
    return false;
  }
  if (!wrapper.functions || wrapper.instance == nullptr) {
    ZR_LOG(warning, scip, "Unable to load LP model to SCIP wrapper: SCIP solver is not initialized.");
    return false;
  }
  const size_t cols = model.get_cols(), rows = model.get_rows();
  // SCIP would be given a different problem and its optimum reported: the quadratic part would be
  // dropped, and a semi-continuous domain {0} u [l, u] that is no interval would lose the 0.
  if (model.get_objective_quad_count() > 0) {
    ZR_LOG(error, scip, "LP model <%s> has a quadratic objective, which is not passed to SCIP: the model is not loaded.",
           storage->get_model_name());
    return false;
  }
  // Limits [2, 5] are refused, [0, 5] pass, and crossed limits [5, 2] pass to become [0, 0] below.
  // A NaN limit makes the comparisons false, so a semi column with one is refused here already.
  for (size_t i = 0; i < cols; ++i) {
    const double lower = model.get_lower_limit(i), upper = model.get_upper_limit(i);
    // Crossed bounds leave a semi column only its 0, an interval SCIP is given.
    if (is_semi(storage->get_col_info(i).get_var_type()) && !(lower > upper) && !(lower <= 0.0 && upper >= 0.0)) {
      ZR_LOG(error, scip,
             "Column <%s> is semi-continuous with limits [%g, %g], a domain SCIP is not given here: the model is not "
             "loaded.",
             storage->get_col_info(i).get_name(), lower, upper);
      return false;
    }
  }
  // The last check before SCIP is touched: a model refused up to this point leaves the instance
  // and the wrapper's handles as they were.
  if (!defined_values(model)) return false;
  const scip_function_owner& f = *wrapper.functions;
  SCIP* scip = wrapper.instance;
  // Comes before the sense is set, because a new SCIP problem starts as a minimization.
  int code = f.SCIPcreateProbBasic(scip, storage->get_model_name().c_str());
  if (code != scip_okay)
    ZR_LOG(warning, scip, "Unable to set sc_model name <%s>! (error code = %d)", storage->get_model_name(), code);
  // A problem solved in the wrong sense, or without its offset, gives a wrong optimum: either
  // failure ends the conversion.
  code = f.SCIPsetObjsense(scip, model.get_maximization() ? objsense_maximize : objsense_minimize);
  if (code != scip_okay) {
    ZR_LOG(error, scip, "Unable to set objective sense! (error code = %d)", code);
    return false;
  }
  code = f.SCIPfreeTransform(scip);
  if (code != scip_okay) ZR_LOG(warning, scip, "Unable to free transform! (error code = %d)", code);

  // Sized up front so that slot i belongs to column i whatever fails later. A slot left null marks
  // a variable that was not created, which both the cell loop and convert_to_lp_solution test for.
  wrapper.vars.assign(cols, nullptr);
  wrapper.conss.assign(rows, nullptr);
  // A failed variable or row clears this flag but does not end its loop, so one run logs all such
  // failures.
  bool result = true;
  const size_t objective_count = model.get_objective_vector().size();
  for (size_t i = 0; i < cols; ++i) {
    // Costs are read by column index, so a short objective vector would be read past its end.
    // Breaking leaves the remaining variable slots null.
    if (i >= objective_count) {
      ZR_LOG(error, scip, "Variable index(%zd) >= objective coefficient count(%zd)", i, objective_count);
      result = false;
      break;
    }
    const zr::lp::column_info& info = storage->get_col_info(i);
    SCIP_VAR* var = nullptr;
    double lower = model.get_lower_limit(i), upper = model.get_upper_limit(i);
    // A semi column with limits [5, 2] can still be 0, so SCIP gets [0, 0] instead of an empty
    // interval.
    if (is_semi(info.get_var_type()) && lower > upper) lower = upper = 0.0;
    code = f.SCIPcreateVarBasic(scip, &var, info.get_name().c_str(), lower, upper, model.get_objective_coef(i),
                                to_scip_type(info.get_var_type()));
    if (code == scip_okay && var != nullptr) {
      // Stored before the variable is added, so the wrapper can release the handle even when
      // SCIPaddVar fails.
      wrapper.vars[i] = var;
      code = f.SCIPaddVar(scip, var);
      if (code != scip_okay) {
        ZR_LOG(error, scip, "Unable to add variable <%zd> to SCIP solver! (error code = %d)", i, code);
        result = false;
      }
    } else {
      ZR_LOG(error, scip, "Unable to create SCIP variable <%zd>! (error code = %d)", i, code);
      result = false;
    }
  }
  // SCIP adds this to the offset it holds, which is zero in a new problem; a second call on the
  // same problem would count it twice.
  code = f.SCIPaddOrigObjoffset(scip, model.get_objective_offset());
  if (code != scip_okay) {
    ZR_LOG(error, scip, "Unable to set objective offset <%f>! (error code = %d)", model.get_objective_offset(), code);
    result = false;
  }

  // Cells may come in any row order, but SCIP takes a row's variables and coefficients together,
  // so they are sorted into rows first.
  std::vector<scip_linear_constraint> gathered(rows);
  bool cells_ok = true;
  for (const auto& cell : cells) {
    const size_t r = cell.row, c = cell.col;
    if (r >= wrapper.conss.size()) {
      ZR_LOG(error, scip, "Error in row index of sparse matrix cell: {row <%d>, col <%d>, value <%f>}",
             static_cast<int>(r), static_cast<int>(c), cell.value);
      cells_ok = false;
      break;
    }
    if (c >= wrapper.vars.size()) {
      ZR_LOG(error, scip, "Error in column index of sparse matrix cell: {row <%d>, col <%d>, value <%f>}",
             static_cast<int>(r), static_cast<int>(c), cell.value);
      cells_ok = false;
      break;
    }
    // SCIP is never handed a null variable: the conversion stops at the first such cell.
    if (wrapper.vars[c] == nullptr) {
      ZR_LOG(error, scip,
             "No SCIP variable for the column of sparse matrix cell: {row <%d>, col <%d>, value <%f>}: no constraint "
             "is created.",
             static_cast<int>(r), static_cast<int>(c), cell.value);
      cells_ok = false;
      break;
    }
    // The two vectors grow together: entry k of values is the coefficient of entry k of vars, as
    // the constraint call below expects.
    gathered[r].vars.push_back(wrapper.vars[c]);
    gathered[r].values.push_back(cell.value);
  }
  // A bad cell ends the conversion before any constraint exists, since rows with missing terms
  // would state another problem. The variables already added stay with SCIP and the wrapper.
  if (!cells_ok) return false;
  // A row without cells still becomes a constraint, with no terms and activity 0, so conss[r]
  // keeps matching row r and sides that exclude 0 still make the model infeasible. SCIP copies the
  // arrays, so gathered need not outlive this call.
  for (size_t r = 0; r < rows; ++r) {
    scip_linear_constraint& row = gathered[r];
    SCIP_CONS* cons = nullptr;
    code = f.SCIPcreateConsBasicLinear(scip, &cons, storage->get_row_info(r).get_name().c_str(),
                                       static_cast<int>(row.vars.size()), row.vars.data(), row.values.data(),
                                       model.get_left_border(r), model.get_right_border(r));
    if (code == scip_okay && cons != nullptr) {
      // As with the variables, kept before the add so that a failed add does not lose the handle.
      wrapper.conss[r] = cons;
      code = f.SCIPaddCons(scip, cons);
      if (code != scip_okay) {
        ZR_LOG(error, scip, "Unable to add constraint <%zd> to SCIP solver! (error code = %d)", r, code);
        result = false;
      }
    } else {
      ZR_LOG(error, scip, "Unable to create SCIP constraint <%zd>! (error code = %d)", r, code);
      result = false;
    }
  }
  // False may come with a partly built problem in SCIP, which must not be solved as if it were the
  // model.
  return result;
}

// ---- SCIP's problem back into the framework ----

bool sc_zr_converter::convert_to_lp_model(const scip_wrapper& wrapper, zr::lp::lp_model& model) {
  if (!wrapper.functions || wrapper.instance == nullptr) {
    ZR_LOG(error, scip, "Unable to convert SCIP model to LP: SCIP solver is not initialized.");
    return false;
  }
  const scip_function_owner& f = *wrapper.functions;
  SCIP* scip = wrapper.instance;
  const int var_count = f.SCIPgetNOrigVars(scip);
  const int cons_count = f.SCIPgetNOrigConss(scip);
  // At least one variable and one constraint are needed: a problem with bounds alone is refused as
  // empty.
  if (var_count < 1 || cons_count < 1) {
    ZR_LOG(error, scip, "SCIP model is empty (vars = %d, constraints = %d).", var_count, cons_count);
    return false;
  }
  // The user's columns in the order of the file, whatever order SCIP keeps them in.
  const std::vector<SCIP_VAR*> vars = orig_vars_as_made(f, scip);
  // Maps SCIP's problem index to our column. If x (continuous) was made before b (binary), SCIP
  // puts b first: vars is {x, b}, b has index 0 and x index 1, so column_of becomes {1, 0}.
  std::vector<int> column_of(static_cast<size_t>(var_count), -1);
  for (int i = 0; i < var_count; ++i) {
    const int index = SCIPvarGetProbindex1(f, vars[i]);
    if (index >= 0 && index < var_count) column_of[static_cast<size_t>(index)] = i;
  }
  SCIP_CONS** conss = f.SCIPgetOrigConss(scip);
  const double scip_inf = get_infinity_value(wrapper);

  auto storage = std::make_shared<zr::lp::lp_storage>();
  const char* problem_name = f.SCIPgetProbName(scip);
  storage->set_model_name(problem_name != nullptr ? problem_name : "");
  storage->set_maximization(f.SCIPgetObjsense(scip) == objsense_maximize);
  storage->set_objective_offset(f.SCIPgetOrigObjoffset(scip));

  // Columns are added in the order of vars, because the cells below name a column by its place
  // there.
  for (int i = 0; i < var_count; ++i) {
    SCIP_VAR* var = vars[i];
    const char* name = SCIPvarGetName1(f, var);
    const size_t col = storage->add_var(zr::lp::name_string(name != nullptr ? name : ""));
    zr::lp::column_info& info = storage->col_info(col);
    info.set_lower_var_bound(from_scip(SCIPvarGetLbOriginal1(f, var), scip_inf));
    info.set_upper_var_bound(from_scip(SCIPvarGetUbOriginal1(f, var), scip_inf));
    switch (SCIPvarGetType1(f, var)) {
      case vartype_binary:
        info.set_binary();
        // Binary bounds stay inside [0, 1]; a fixing SCIP holds is kept.
        info.set_var_bound(std::max(0.0, info.get_lower_var_bound()), std::min(1.0, info.get_upper_var_bound()));
        break;
      case vartype_integer: info.set_integer(); break;
      // Whatever SCIP reports as neither binary nor integer becomes a double column.
      default: info.set_double(); break;
    }
    storage->add_objective_item(col, SCIPvarGetObj1(f, var));
  }

  // Cells wait here because the model must first be set up from the storage; only then is its
  // matrix loaded.
  std::vector<zr::lp::lp_storage::cell_type> collected;
  double smallest = inf, largest = -inf;
  for (int j = 0; j < cons_count; ++j) {
    SCIP_CONS* cons = conss[j];
    SCIP_CONSHDLR* handler = SCIPconsGetHdlr1(f, cons);
    const char* handler_name = handler != nullptr ? f.SCIPconshdlrGetName(handler) : nullptr;
    const char* name = SCIPconsGetName1(f, cons);
    // Each constraint gets a row, even one whose coefficients are skipped, so that row j stays
    // constraint j. Until borders are set, the row is free and restricts nothing.
    const size_t row = storage->add_row(zr::lp::name_string(name != nullptr ? name : ""), zr::lp::ineq_type::unknown,
                                        -inf, inf);
    if (handler_name != nullptr && std::strcmp(handler_name, "linear") == 0) {
      storage->set_row_borders(row, from_scip(f.SCIPgetLhsLinear(scip, cons), scip_inf),
                               from_scip(f.SCIPgetRhsLinear(scip, cons), scip_inf));
      const int n = f.SCIPgetNVarsLinear(scip, cons);
      SCIP_VAR** row_vars = f.SCIPgetVarsLinear(scip, cons);
      const double* row_values = f.SCIPgetValsLinear(scip, cons);
      for (int k = 0; k < n; ++k) {
        // SCIP's index is translated before use: in the x, b example, a term on b carries index 0
        // and is stored in column 1.
        const int index = SCIPvarGetProbindex1(f, row_vars[k]);
        if (index < 0 || index >= var_count || column_of[static_cast<size_t>(index)] < 0) {
          ZR_LOG(warning, scip, "SCIP cell with bad variable probindex (%d) in row <%d>.", index, j);
          continue;
        }
        collected.emplace_back(static_cast<size_t>(j), static_cast<size_t>(column_of[static_cast<size_t>(index)]),
                               row_values[k]);
        // Signed values are compared, not magnitudes: coefficients -3 and 2 give a smallest of -3
        // and a largest of 2.
        smallest = std::min(smallest, row_values[k]);
        largest = std::max(largest, row_values[k]);
      }
    } else {
      ZR_LOG(warning, scip, "SCIP constraint <%s> has non-linear handler <%s>: coefficients skipped.",
             name != nullptr ? name : "", handler_name != nullptr && handler_name[0] != 0 ? handler_name : "(empty)");
    }
  }
  // Without a coefficient the two would still hold their starting infinities, inf and -inf.
  if (collected.empty()) smallest = largest = 0.0;
  storage->set_variable_min(smallest);
  storage->set_variable_max(largest);
  // Needs the final borders, since rows were added with an unknown type; it must stay after the
  // loop over the constraints.
  storage->create_ineq_type_by_borders();

  // init_from_storage takes only a storage with cells: one placeholder, replaced below.
  storage->add_cell(0, 0, 1.0);
  storage->validate_data();
  model.init_from_storage(storage, false);

  // The placeholder sits in both the matrix and the storage, so both are emptied; otherwise a
  // false 1.0 would remain at row 0, column 0.
  model.clear_constraint_matrix();
  storage->clear_cells();
  // An upper bound: near-zero coefficients are counted here but skipped in the loop.
  model.set_initial_constraint_cell_count(collected.size());
  const size_t rows = storage->get_row_count(), cols = storage->get_col_count();
  for (const auto& cell : collected) {
    if (zr::lp::is_near_zero(cell.value)) continue;
    // Each kept cell goes to the matrix and to the storage, so the two describe the same problem.
    model.load_cell_to_constraint_matrix(cell.row, cell.col, cell.value);
    if (cell.row < rows && cell.col < cols) storage->add_cell(cell.row, cell.col, cell.value);
  }
  // Runs after the last cell is loaded. On failure the model has already been overwritten, so the
  // caller must not go on using it.
  if (!model.rebuild_constraint_matrix_mesh()) {
    ZR_LOG(warning, scip, "Error rebuilding constraint matrix mesh from SCIP model <%s>", storage->get_model_name());
    return false;
  }
  return true;
}

bool sc_zr_converter::convert_to_lp_solution(const scip_wrapper& wrapper, zr::lp::lp_solution& solution) {
  if (!wrapper.functions || wrapper.instance == nullptr) {
    ZR_LOG(warning, scip, "Unable to load LP model to SCIP wrapper: SCIP solver is not initialized.");
    return false;
  }
  const scip_function_owner& f = *wrapper.functions;
  SCIP* scip = wrapper.instance;
  const int n = f.SCIPgetNOrigVars(scip);
  if (n == 0) {
    ZR_LOG(warning, scip, "Unable to load LP model to SCIP wrapper: SCIP variable count = 0");
    return false;
  }
  // This point belongs to SCIP and is not freed here, unlike the copy made below.
  SCIP_SOL* best = f.SCIPgetBestSol(scip);
  if (best == nullptr) {
    ZR_LOG(warning, scip, "No best solution from SCIP solver.");
    return false;
  }
  SCIP_Bool feasible = 0;
  // The two ones ask SCIP to print the reasons for violations and to check everything instead of
  // stopping at the first. Here only a failed call ends the conversion; app_main judges the point
  // against the model itself.
  int code = f.SCIPcheckSolOrig(scip, best, &feasible, 1, 1);
  if (code != scip_okay) {
    ZR_LOG(warning, scip, "Error checking SCIP solution! (error code = %d)", code);
    return false;
  }
  SCIP_SOL* copy = nullptr;
  SCIP_Bool success = 0;
  // SCIP's best point may hold infinite values; the copy replaces them with finite ones where SCIP
  // can. If it cannot, the best point itself is read.
  code = f.SCIPcreateFiniteSolCopy(scip, &copy, best, &success);
  SCIP_SOL* read = best;
  if (code == scip_okay && success != 0) {
    if (copy != nullptr) read = copy;
  } else {
    ZR_LOG(info, scip, "Unable to create finite solution, using best solution. (code = %d; copying success = %s)", code,
           success != 0 ? "true" : "false");
  }
  // SCIP keeps its variables sorted by type, binaries first: a model the bridge loaded reads its
  // values through its own handles, in column order; a problem SCIP read, in the order its variables
  // were made, the file's, which its converted model has too.
  std::vector<SCIP_VAR*> made;
  // The wrapper's handles serve only if they cover exactly the n original variables with no gap;
  // otherwise slot i could not be trusted to be column i.
  const bool own = wrapper.vars.size() == static_cast<size_t>(n) &&
                   std::find(wrapper.vars.begin(), wrapper.vars.end(), nullptr) == wrapper.vars.end();
  if (!own) made = orig_vars_as_made(f, scip);
  SCIP_VAR* const* vars = own ? wrapper.vars.data() : made.data();
  zr::math::vec_t<double> values;
  values.assign(static_cast<size_t>(n), 0.0);
  // Position i in the result is column i, whichever of the two handle lists is in use.
  for (int i = 0; i < n; ++i) values.set(static_cast<size_t>(i), f.SCIPgetSolVal(scip, read, vars[i]));
  // Taken from the same point as the values, so the two agree, and in the original problem's
  // terms, with its sense and offset.
  const double objective = f.SCIPgetSolOrigObj(scip, read);
  // Freed only after the values and objective have been read from it. A failure here is logged but
  // does not discard the answer already in hand.
  if (copy != nullptr) {
    code = f.SCIPfreeSol(scip, &copy);
    if (code != scip_okay) ZR_LOG(error, scip, "Unable to free memory of SCIP solution! (error code = %d)", code);
  }
  // The first write to the caller's solution: every failing return lies above, so a false result
  // leaves it unchanged.
  solution.set_full_x(values);
  solution.set_objective_value(objective);
  solution.set_valid(true);
  return true;
}

}  // namespace scipa
