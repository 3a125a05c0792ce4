/*
 * Carries an LP model into the presolve library's own Problem, runs presolve cycles on it and
 * carries a point of the reduced model back. load_from_lp_model fills problem_builder,
 * run_presolver builds input_problem from it and adds one result_info per cycle to result_list,
 * and run_postsolver undoes those entries from last to first before it stores the point in
 * input_lp_model. The calls must come in that order, because each step reads the members the step
 * before it left. Objectives are minimised on the Problem side, so a maximisation objective
 * changes sign on the way in and again on the way out.
 */
#include "presolve/dizo_wrapper.hpp"

#include <climits>
#include <cmath>
#include <new>
#include <string>

#include "core/log.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/postsolve.hpp"
#include "presolve/presolve.hpp"

namespace ppl {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kZero = 4.440892098500626e-16;  // 2^-51, the data model's zero

std::string name_text(const zr::lp::name_string& s) { return std::string(s.c_str(), s.size()); }

}  // namespace

dizo_wrapper::~dizo_wrapper() {
  free();
  result_list.clear();
  input_problem.reset();
  problem_builder.reset();
  optimized_lp_model.reset();
  input_lp_model.reset();
}

// Drops the builder only. The input problem, the cycle results and both LP models stay, so a
// finished presolve can still be postsolved, while run_presolver refuses to start until a model is
// loaded again.
void dizo_wrapper::free() { problem_builder.reset(); }

// Falls back to UNCHANGED when the list is empty or its last entry is incomplete, so callers can
// ask before a first run without a check of their own.
PresolveStatus dizo_wrapper::last_status() const {
  if (result_list.empty() || !result_list.back() || !result_list.back()->presolve_result)
    return PresolveStatus::UNCHANGED;
  return result_list.back()->presolve_result->status;
}

// Validates the model and copies it into a fresh builder. The checks on shape, objective and
// column types come before any numbers are copied; NaN is looked for during the copy, so a hit
// there has to throw the half-filled builder away.
bool dizo_wrapper::load_from_lp_model(const std::shared_ptr<zr::lp::lp_model>& model) {
  if (!model) {
    ZR_LOG(error, dizo, "Empty LP model for DIZO wrapper");
    return false;
  }
  // Kept for run_postsolver, which writes the rebuilt solution into this same model object.
  input_lp_model = model;
  if (problem_builder) ZR_LOG(warning, dizo, "Previous problem builder will be destroyed.");
  const std::shared_ptr<zr::lp::lp_storage>& storage = model->get_storage();
  const std::string modelName = storage ? storage->get_model_name() : std::string();
  // A refused model leaves a builder with the names and the sense only.
  auto start_builder = [&]() {
    // The old builder is released before the new one is allocated, so the two never exist side by
    // side. The lambda returns false on both paths: nan_found passes that on as the refusal, while
    // the first call ignores it and tests the pointer instead.
    problem_builder.reset();
    try {
      problem_builder = std::make_shared<ProblemBuilder>();
    } catch (const std::bad_alloc&) {
      ZR_LOGF(error, dizo, "load_from_lp_model", "Unable to allocate ProblemBuilder< double >");
      return false;
    }
    problem_builder->name = modelName.empty() ? std::string("dizo_model") : modelName + "_presolved";
    problem_builder->objectiveName = storage ? storage->get_objective_name() : std::string();
    problem_builder->maximization = model->get_maximization();
    return false;
  };
  start_builder();
  if (!problem_builder) return false;
  ProblemBuilder& b = *problem_builder;
  const auto& matrix = model->get_constraint_matrix();
  const size_t n = matrix.get_cols();
  const size_t m = matrix.get_rows();
  const size_t cells = matrix.get_cell_count();
  if (n == 0 || m == 0 || cells == 0) {
    ZR_LOG(error, dizo, "Input LP model is empty: rows = %d; cols = %d; non-zero cells = %d", static_cast<int>(m),
           static_cast<int>(n), static_cast<int>(cells));
    return false;
  }
  const size_t objCount = model->get_objective_vector().size();
  // The copy loop reads one objective coefficient per matrix column, so the two counts have to
  // agree.
  if (n != objCount) {
    ZR_LOG(error, dizo, "Input LP model is invalid: cols (%d) != obj coefs (%d)", static_cast<int>(n),
           static_cast<int>(objCount));
    return false;
  }
  // The presolve problem has a linear objective and continuous or integral columns: a quadratic
  // objective or a semi-continuous column (whose value 0 lies outside its bounds) would be lost,
  // and the optimized model would have another optimum.
  if (model->get_objective_quad_count() > 0) {
    ZR_LOG(error, dizo, "Input LP model <%s> has a quadratic objective (%zd entries): DIZO does not presolve it",
           modelName, model->get_objective_quad_count());
    return false;
  }
  // The storage may be absent or describe fewer columns and rows than the matrix has. Indices past
  // these counts get generated names, and such columns are taken as continuous.
  const size_t colInfos = storage ? storage->get_col_count() : 0;
  const size_t rowInfos = storage ? storage->get_row_count() : 0;
  for (size_t j = 0; j < n && j < colInfos; ++j) {
    const zr::lp::var_type t = storage->get_var_type(j);
    if (t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int) {
      ZR_LOG(error, dizo, "Input LP model <%s> has semi-continuous column <%zd>: DIZO does not presolve it",
             modelName, j);
      return false;
    }
  }
  // A NaN in the data would be presolved as a number and the run would end with a model: refused.
  auto nan_found = [&](const char* what, size_t index) {
    ZR_LOGF(error, dizo, "load_from_lp_model", "Input LP model <%s> is invalid: %s %zd is NaN", modelName, what,
            index);
    // Restarting the builder discards whatever was copied before the NaN turned up; its false
    // becomes the result of the load.
    return start_builder();
  };
  if (std::isnan(model->get_objective_offset())) return nan_found("objective offset", 0);
  // Turns maximisation into minimisation: max 3x + 5 is stored as -3x - 5. The maximization flag
  // stays set on the builder so that the way back can undo the sign.
  const double s = b.maximization ? -1.0 : 1.0;
  b.objective.offset = s * model->get_objective_offset();
  b.objective.coefficients.assign(n, 0.0);
  b.variableDomains.lowerBounds.assign(n, 0.0);
  b.variableDomains.upperBounds.assign(n, 0.0);
  b.variableDomains.columnFlags.assign(n, ColFlags());
  b.columnNames.assign(n, std::string());
  for (size_t j = 0; j < n; ++j) {
    const double c = model->get_objective_coef(j);
    if (std::isnan(c)) return nan_found("objective coefficient", j);
    b.objective.coefficients[j] = s * c;
    const double l = model->get_lower_limit(j);
    const double u = model->get_upper_limit(j);
    if (std::isnan(l)) return nan_found("lower bound of column", j);
    if (std::isnan(u)) return nan_found("upper bound of column", j);
    ColFlags& f = b.variableDomains.columnFlags[j];
    // An infinite bound lives in the flag alone and its number stays 0.0, so a bound must not be
    // read without testing its flag first. Row sides differ: they keep the infinite value as well
    // as the flag.
    if (l == -kInf) f.set(ColFlag::LowerBoundInfinite);
    else b.variableDomains.lowerBounds[j] = l;
    if (u == kInf) f.set(ColFlag::UpperBoundInfinite);
    else b.variableDomains.upperBounds[j] = u;
    // A column the storage doesn't describe becomes, for index 7, "var_7"; one that is described
    // but has an empty name becomes "x_7".
    std::string name = j < colInfos ? name_text(storage->get_col_info(j).get_name()) : "var_" + std::to_string(j);
    if (name.empty()) name = "x_" + std::to_string(j);
    b.columnNames[j] = std::move(name);
    const zr::lp::var_type t = j < colInfos ? storage->get_var_type(j) : zr::lp::var_type::floating;
    // Semi-continuous types were refused above, so whatever is not integer or binary here is
    // continuous. A binary column gets no mark of its own: it is an integral column with the
    // bounds the model gave it.
    if (t == zr::lp::var_type::integer || t == zr::lp::var_type::binary) f.set(ColFlag::IntegralColumn);
  }
  b.leftSides.assign(m, 0.0);
  b.rightSides.assign(m, 0.0);
  b.rowFlags.assign(m, RowFlags());
  b.rowNames.assign(m, std::string());
  for (size_t i = 0; i < m; ++i) {
    const double l = model->get_left_border(i);
    const double r = model->get_right_border(i);
    if (std::isnan(l) || std::isnan(r)) return nan_found("border of row", i);
    b.leftSides[i] = l;
    b.rightSides[i] = r;
    // The flags follow the values, so a ranged row keeps both of its sides.
    if (l == -kInf) b.rowFlags[i].set(RowFlag::LeftSideInfinite);
    if (r == kInf) b.rowFlags[i].set(RowFlag::RightSideInfinite);
    b.rowNames[i] = i < rowInfos ? name_text(storage->get_row_info(i).get_name()) : "row_" + std::to_string(i);
  }
  for (size_t j = 0; j < n; ++j) {
    for (const auto& cell : matrix.columns[j].cells) {
      if (std::isnan(cell.value)) return nan_found("matrix cell of column", j);
      // The buffer accepts entries in any order and appends without merging, so two cells at one
      // position would stay two entries.
      b.matrixBuffer.addEntry(static_cast<int>(cell.row), static_cast<int>(j), cell.value);
    }
  }
  ZR_LOG(info, dizo, "Problem builder : filled from LP model <%s>", modelName);
  return true;
}

// Prepares the record of one cycle. The problem is copied because the cycle reduces it in place,
// and the caller still needs the unreduced one to measure progress.
bool dizo_wrapper::create_result_info(std::shared_ptr<result_info>& info, const Problem& problem) const {
  info = std::make_shared<result_info>();
  if (!info) {
    ZR_LOG(error, dizo, "Unable to create new presolve result info");
    return false;
  }
  info->presolve_result = std::make_shared<PresolveResult>();
  if (!info->presolve_result) {
    ZR_LOG(error, dizo, "Unable to create new presolve result struct");
    return false;
  }
  info->problem = std::make_shared<Problem>(problem);
  if (!info->problem) {
    ZR_LOG(error, dizo, "Unable to create new problem for result_info");
    return false;
  }
  return true;
}

// Gives the smallest of the three relative reductions in rows, columns and nonzeros, despite the
// name. Going from 100 rows, 100 columns and 400 nonzeros to 50, 90 and 300 gives 0.5, 0.1 and
// 0.25, so the result is 0.1.
double dizo_wrapper::get_max_diff_problems(const std::shared_ptr<Problem>& a, const std::shared_ptr<Problem>& b) const {
  if (!a || !b) return 0.0;
  const int ra = a->constraintMatrix.rowStorage.rowCount;
  const int ca = a->constraintMatrix.rowStorage.colCount;
  const int na = a->constraintMatrix.rowStorage.nonzeros;
  const int rb = b->constraintMatrix.rowStorage.rowCount;
  const int cb = b->constraintMatrix.rowStorage.colCount;
  const int nb = b->constraintMatrix.rowStorage.nonzeros;
  // Keeps the divisions below away from zero. An empty problem on either side counts as no
  // progress, which ends the cycles under any positive threshold.
  if (ra == 0 || ca == 0 || na == 0 || rb == 0 || cb == 0 || nb == 0) return 0.0;
  const double dr = static_cast<double>(ra - rb) / ra;
  const double dc = static_cast<double>(ca - cb) / ca;
  const double dn = static_cast<double>(na - nb) / na;
  return std::fabs(std::min(dr, std::min(dc, dn)));
}

std::shared_ptr<zr::lp::lp_model> dizo_wrapper::run_presolver() {
  if (!problem_builder) {
    ZR_LOG(error, dizo, "No LP model is loaded for presolve: load_from_lp_model has not succeeded");
    return {};
  }
  // Stays as built, since the cycles work on copies. reduced_to_nothing compares against its size
  // and run_postsolver takes its objective to check the final value.
  input_problem = std::make_shared<Problem>(problem_builder->build());
  if (!input_problem) {
    ZR_LOG(error, dizo, "Unable to create new input problem");
    return {};
  }
  const int cycles = dizo_param::get_int(dizo_param::presolve_cycles);
  const double threshold = dizo_param::get_double(dizo_param::cycle_threshold);
  std::shared_ptr<Problem> current = input_problem;
  for (int k = 1; k <= cycles; ++k) {
    std::shared_ptr<result_info> info;
    if (!create_result_info(info, *current)) return {};
    // Listed before the cycle runs, so last_status also sees the outcome of a cycle that fails or
    // proves the problem infeasible.
    result_list.push_back(info);
    const bool ok = presolve_and_solve(info->problem, *info->presolve_result, k, deadline);
    const double r = get_max_diff_problems(current, info->problem);
    // The entry of a cycle that stops the loop remains in the list: its reductions, however small,
    // are part of the final problem and must be undone too. With a threshold of 0.05, a cycle that
    // removes half the rows but only 0.02 of the columns is the last one.
    if (r < threshold || !ok) break;
    // The next cycle copies this problem, so each entry keeps the state its own cycle ended with.
    current = info->problem;
    if (!current) break;
  }
  ZR_LOG(info, dizo, "DIZO presolving is finished: steps(cycles) = %zd", result_list.size());
  // Clears the model of an earlier run first, so that the early return below cannot leave it
  // behind for run_postsolver to measure against.
  optimized_lp_model.reset();
  // A cycle that proved the problem infeasible or unbounded hands out no model: the problem as that
  // run left it may look feasible.
  if (is_terminal(last_status())) {
    ZR_LOG(notice, dizo, "DIZO presolve %s: no optimized LP model is made.", status_word(last_status()));
    return {};
  }
  if (!result_list.empty() && result_list.back()->problem)
    optimized_lp_model = get_lp_model_from_problem(*result_list.back()->problem);
  return optimized_lp_model;
}

// Tells a problem that presolve solved completely from the other reasons for getting no model. An
// input that was empty from the start doesn't count, and neither does a terminal status.
bool dizo_wrapper::reduced_to_nothing() const {
  if (!input_problem || input_problem->getNCols() == 0 || input_problem->getNRows() == 0) return false;
  if (result_list.empty() || !result_list.back() || !result_list.back()->problem || is_terminal(last_status()))
    return false;
  const Problem& p = *result_list.back()->problem;
  return p.getNRows() == 0 || p.getNCols() == 0;
}

bool dizo_wrapper::postsolve_empty_model() {
  if (!reduced_to_nothing()) return false;
  // Without rows every column left is free of the others: it takes the bound its cost favours.
  const Problem& p = *result_list.back()->problem;
  const VariableDomains& d = p.variableDomains;
  const int n = p.getNCols();
  zr::lp::lp_solution interim;
  // One value per remaining column. With no column left the point is empty, the loop is skipped,
  // and postsolve rebuilds everything from the recorded reductions.
  interim.init(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const ColFlags f = d.columnFlags[j];
    const bool hasLower = !f.test(ColFlag::LowerBoundInfinite);
    const bool hasUpper = !f.test(ColFlag::UpperBoundInfinite);
    const double c = p.objective.coefficients[j];
    double v = 0.0;
    // Costs are in minimising form here, so a positive cost wants the lower bound and a negative
    // one the upper. At zero cost the value nearest to 0 is taken: bounds [2, 5] give 2, [-4, -1]
    // give -1 and [-1, 3] give 0. If the bound wanted by a nonzero cost is infinite, there is no
    // optimum to postsolve.
    if (c > 0 || (c == 0 && hasLower && d.lowerBounds[j] > 0)) {
      if (!hasLower) return false;
      v = d.lowerBounds[j];
    } else if (c < 0 || (c == 0 && hasUpper && d.upperBounds[j] < 0)) {
      if (!hasUpper) return false;
      v = d.upperBounds[j];
    }
    interim.set_x(static_cast<size_t>(j), v);
  }
  return run_postsolver(interim);
}

// Copies the column values only. Marking the solution PRIMAL goes with that, as no dual values or
// basis are supplied.
bool dizo_wrapper::get_solp_from_lp_solution(Solution& out, const zr::lp::lp_solution& in) const {
  out.type = SolutionType::PRIMAL;
  const size_t n = in.get_x_size();
  out.primal.resize(n);
  for (size_t k = 0; k < n; ++k) out.primal[k] = in.get_x(k);
  return true;
}

bool dizo_wrapper::get_lp_solution_from_solp(zr::lp::lp_solution& out, const Solution& in) const {
  out.resize_x(in.primal.size());
  for (size_t k = 0; k < in.primal.size(); ++k) out.set_x(k, in.primal[k]);
  return true;
}

// Rebuilds a point of the input model from one of the reduced model. True means that a point was
// stored, not that it passed the check: the caller has to ask postsolve_check_failed as well.
bool dizo_wrapper::run_postsolver(const zr::lp::lp_solution& interim) {
  // Reset on entry, so a violation found by an earlier call doesn't stick to this one.
  postsolve_failed = false;
  if (result_list.empty()) {
    ZR_LOG(warning, dizo, "DIZO result list is empty.");
    return false;
  }
  // The interim solution must be one of the optimized model: a shorter one would be read past its end.
  const size_t expected = optimized_lp_model ? optimized_lp_model->get_cols()
                          : result_list.back()->problem ? static_cast<size_t>(result_list.back()->problem->getNCols())
                                                        : 0;
  if (interim.get_x_size() != expected) {
    ZR_LOG(error, dizo, "Postsolve refused: interim solution has %zd values, the optimized model has %zd columns",
           interim.get_x_size(), expected);
    return false;
  }
  Solution reduced;
  get_solp_from_lp_solution(reduced, interim);
  reduced.hasBasis = false;
  // Each entry maps the output of its cycle to the input of that cycle, so they are undone in
  // reverse. After three cycles the order is entry 2, 1, 0, and the result of entry 0 has the
  // columns of input_problem.
  for (size_t i = result_list.size(); i-- > 0;) {
    const std::shared_ptr<result_info>& entry = result_list[i];
    if (!entry || !entry->presolve_result) {
      ZR_LOG(error, dizo, "Presolve result is invalid! (index = %zd)", i);
      return false;
    }
    Postsolve postsolve(entry->presolve_result->postsolve.num);
    Solution rebuilt;
    rebuilt.type = SolutionType::PRIMAL;
    rebuilt.hasBasis = false;
    const int status = postsolve.undo(reduced, rebuilt, entry->presolve_result->postsolve);
    if (status != 0) {
      // A violation in any step sets the flag, and the later steps go on from the rebuilt point
      // without clearing it.
      postsolve_failed = true;
      ZR_LOG(warning, dizo,
             "Postsolve feasibility check reported a violation (step %d, interim solution size = %zd); keeping "
             "reconstructed solution for host verification.",
             static_cast<int>(i), interim.get_x_size());
    }
    reduced = std::move(rebuilt);
  }
  zr::lp::lp_solution full;
  get_lp_solution_from_solp(full, reduced);
  full.set_objective_value(kInf);
  // The model recomputes the objective value; the caller verifies the point in its own model.
  full.set_valid(true);
  input_lp_model->set_solution(full, true);
  if (input_problem) {
    // Computes the objective a second time from the presolve problem's own coefficients, to
    // compare it with what the LP model reports. A mismatch is only logged.
    CompensatedSum s;
    s.add(input_problem->objective.offset);
    const int n = input_problem->constraintMatrix.rowStorage.colCount;
    for (int j = 0; j < n && j < static_cast<int>(reduced.primal.size()); ++j)
      s.add(input_problem->objective.coefficients[j] * reduced.primal[j]);
    double zp = s.get();
    // Undoes the sign flip of the load: max 3x + 5 at x = 2 sums to -11 here and is compared as
    // 11.
    if (input_problem->maximization) zp = -zp;
    const double zm = input_lp_model->get_objective_value();
    const double tol = std::fabs(1e-8 * zp);
    // The tolerance is relative, so an objective of exactly 0 must match exactly. Writing the test
    // as a negated range makes a NaN on either side warn as well, since comparisons with NaN are
    // false.
    if (!(zm >= zp - tol && zm <= zp + tol))
      ZR_LOG(warning, dizo, "Objective value in DIZO problem (%f) != objective value in LP model (%f)", zp, zm);
  }
  return true;
}

// Builds the LP model in two passes: columns and rows go into a storage from which the model is
// initialised, then the real cells go into both model and storage. Every failure gives an empty
// pointer.
std::shared_ptr<zr::lp::lp_model> dizo_wrapper::get_lp_model_from_problem(const Problem& p) const {
  const int m = p.getNRows();
  const int n = p.getNCols();
  const double s = p.maximization ? -1.0 : 1.0;
  // This is also the way out for a problem that presolve emptied; reduced_to_nothing recognises
  // that case and postsolve_empty_model answers it.
  if (n == 0 || m == 0) {
    ZR_LOG(error, dizo, "Input problem (%s) is empty", p.name);
    return {};
  }
  auto model = std::make_shared<zr::lp::lp_model>();
  auto storage = std::make_shared<zr::lp::lp_storage>();
  storage->set_file_name("dizo");
  storage->set_model_name(p.name);
  storage->set_objective_name(p.objectiveName);
  storage->set_maximization(p.maximization);
  storage->set_objective_offset(s * p.objective.offset);
  if (p.objective.coefficients.empty() || p.columnNames.empty() || p.rowNames.empty()) {
    ZR_LOG(error, dizo, "Input problem <%s> is empty", p.name);
    return {};
  }
  // Names may outnumber the columns or rows but not fall short, as they are indexed by position
  // below. The objective must match the column count exactly.
  if (p.columnNames.size() < static_cast<size_t>(n) || p.rowNames.size() < static_cast<size_t>(m)) {
    ZR_LOG(error, dizo,
           "Input problem: variable names count(%zd) < column count(%zd)  or row(constraint) names count(%zd) < row "
           "count(%zd)",
           p.columnNames.size(), static_cast<size_t>(n), p.rowNames.size(), static_cast<size_t>(m));
    return {};
  }
  if (p.objective.coefficients.size() != static_cast<size_t>(n)) {
    ZR_LOG(error, dizo, "Input problem: objective coefficients count(%zd) != column count(%zd)",
           p.objective.coefficients.size(), static_cast<size_t>(n));
    return {};
  }
  storage->resize_col_infos_memory(0);
  const VariableDomains& d = p.variableDomains;
  size_t ints = 0;
  size_t reals = 0;
  for (int j = 0; j < n; ++j) {
    // Names are cut to 250 characters. The cells further down are addressed by j, so columns have
    // to be added in this order, without gaps.
    const size_t k = storage->add_var(zr::lp::name_string(p.columnNames[j].substr(0, 250).c_str()));
    const ColFlags f = d.columnFlags[j];
    const double lb = f.test(ColFlag::LowerBoundInfinite) ? -kInf : d.lowerBounds[j];
    const double ub = f.test(ColFlag::UpperBoundInfinite) ? kInf : d.upperBounds[j];
    storage->set_var_bound_info(k, lb, ub);
    // Binary needs exact bounds 0 and 1 and none of the listed flags. An integral column with
    // bounds 0 and 5 fails this test and is left to the integer one below.
    if (f.test(ColFlag::IntegralColumn) &&
        !f.test(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge, ColFlag::UpperBoundInfinite,
                ColFlag::UpperBoundHuge, ColFlag::FixedColumn, ColFlag::EliminatedColumn) &&
        lb == 0.0 && ub == 1.0) {
      storage->set_var_as_binary(k);
      ++ints;
    } else if (f.test_mask(kIntegral)) {
      storage->set_var_as_integer(k);
      ++ints;
    } else {
      ++reals;
    }
    const double c = s * p.objective.coefficients[j];
    storage->add_objective_item(k, c);
  }
  if (static_cast<int>(ints) != p.integralColumnCount)
    ZR_LOG(warning, dizo, "Integer variables(%d) in LP storage != Integer variables(%d) in Problem",
           static_cast<int>(ints), p.integralColumnCount);
  if (static_cast<int>(reals) != p.continuousColumnCount)
    ZR_LOG(warning, dizo, "Double(REAL) variables(%d) in LP storage != Double(REAL) variables(%d) in Problem",
           static_cast<int>(reals), p.continuousColumnCount);
  const ConstraintMatrix& cm = p.constraintMatrix;
  // Maps a row of the problem to its row in the storage, with -1 for a dropped one. If row 1 of
  // four is redundant and the storage counts from 0, the map is 0, -1, 1, 2.
  std::vector<int64_t> rowMap(static_cast<size_t>(m), -1);
  int dropped = 0;
  for (int i = 0; i < m; ++i) {
    const RowFlags f = cm.rowFlags[i];
    if (f.all(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite) || f.test(RowFlag::RedundantRow)) {
      ++dropped;
      continue;
    }
    const double l = f.test(RowFlag::LeftSideInfinite) ? -kInf : cm.leftSides[i];
    const double r = f.test(RowFlag::RightSideInfinite) ? kInf : cm.rightSides[i];
    rowMap[i] = static_cast<int64_t>(
        storage->add_row(zr::lp::name_string(p.rowNames[i].substr(0, 250).c_str()), zr::lp::ineq_type::unknown, l, r));
  }
  if (dropped > 0)
    ZR_LOG(info, dizo, "DIZO output model: dropped <%d> non-constraining rows (redundant/free) of <%d>", dropped, m);
  storage->create_ineq_type_by_borders();
  // The model is made only from a storage with cells: a placeholder cell lets it be made with every
  // row and column, also when no entry of a kept row survived, and the matrix is then filled anew.
  if (storage->get_row_count() > 0 && storage->get_col_count() > 0) storage->add_cell(0, 0, 1.0);
  storage->validate_data();
  model->init_from_storage(storage, false);
  // The placeholder has to leave both the model and the storage before the real cells arrive, or
  // position (0, 0) would carry a 1.0 that belongs to no constraint.
  model->clear_constraint_matrix();
  storage->clear_cells();
  // An upper estimate: cells of dropped rows and negligible values are counted here but not
  // loaded.
  model->set_initial_constraint_cell_count(static_cast<size_t>(cm.getNnz()));
  for (int j = 0; j < n; ++j) {
    const SparseVectorView col = cm.getColumnCoefficients(j);
    for (int k = 0; k < col.length; ++k) {
      const int64_t row = rowMap[col.indices[k]];
      const double v = col.values[k];
      // Cells of dropped rows have no target row, and values within 2^-51 of zero count as absent.
      if (row < 0 || std::fabs(v) <= kZero) continue;
      model->load_cell_to_constraint_matrix(static_cast<size_t>(row), static_cast<size_t>(j), v);
      storage->add_cell(static_cast<size_t>(row), static_cast<size_t>(j), v);
    }
  }
  model->rebuild_constraint_matrix_mesh();
  if (model->get_rows() == 0) {
    ZR_LOG(warning, dizo, "Error in rebuild constraint matrix mesh from model <%s>", p.name);
    return {};
  }
  return model;
}

}  // namespace ppl
