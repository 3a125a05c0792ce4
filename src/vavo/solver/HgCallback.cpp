// The callback object, its record conversions, the user-solution setters and repair, and the
// solver's callback operations.
#include "vavo/solver/HgCallback.hpp"

#include <cmath>
#include <memory>
#include <utility>

#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// Counters and times of -1 mean that no value was supplied. The primal bound of plus infinity and
// the dual bound of minus infinity say that nothing is known yet.
void HgCallbackOutput::clear() {
  log_type = 1;
  run_time = -1;
  simplex_iteration_count = -1;
  ipm_iteration_count = -1;
  pdlp_iteration_count = -1;
  objective_function_value = -kHgInf;
  mip_node_count = -1;
  mip_lp_iteration_count = 0;
  mip_primal_bound = kHgInf;
  mip_dual_bound = -kHgInf;
  mip_gap = -1;
  mip_solution_values.clear();
  cut_pool_start.clear();
  cut_pool_index.clear();
  cut_pool_value.clear();
  cut_pool_lower.clear();
  cut_pool_upper.clear();
  external_solution_origin = 0;
}

namespace {
// data() of an empty vector need not be null, so the plain structs get an explicit null when there
// is nothing to read.
template <typename T>
T* firstOrNull(std::vector<T>& v) {
  return v.empty() ? nullptr : v.data();
}
}  // namespace

// The arrays are lent and not copied: the pointers hold only while this record lives and its
// vectors are not resized. The sizes are taken from the vectors themselves, the number of cuts
// from the lower bounds and the number of nonzeros from the values.
HgCallbackDataOut HgCallbackOutput::toDataOut() const {
  auto& self = const_cast<HgCallbackOutput&>(*this);  // the plain struct hands out writable pointers
  HgCallbackDataOut out{};
  out.output_record = static_cast<void*>(&self);
  out.log_type = log_type;
  out.run_time = run_time;
  out.simplex_iteration_count = simplex_iteration_count;
  out.ipm_iteration_count = ipm_iteration_count;
  out.pdlp_iteration_count = pdlp_iteration_count;
  out.objective_function_value = objective_function_value;
  out.mip_node_count = mip_node_count;
  out.mip_lp_iteration_count = mip_lp_iteration_count;
  out.mip_primal_bound = mip_primal_bound;
  out.mip_dual_bound = mip_dual_bound;
  out.mip_gap = mip_gap;
  out.mip_solution_values = firstOrNull(self.mip_solution_values);
  out.mip_solution_size = static_cast<int>(mip_solution_values.size());
  out.cut_pool_num_col = cut_pool_num_col;
  out.cut_pool_num_cut = static_cast<int>(cut_pool_lower.size());
  out.cut_pool_num_nz = static_cast<int>(cut_pool_value.size());
  out.cut_pool_start = firstOrNull(self.cut_pool_start);
  out.cut_pool_index = firstOrNull(self.cut_pool_index);
  out.cut_pool_value = firstOrNull(self.cut_pool_value);
  out.cut_pool_lower = firstOrNull(self.cut_pool_lower);
  out.cut_pool_upper = firstOrNull(self.cut_pool_upper);
  out.external_solution_origin = external_solution_origin;
  return out;
}

// The user_solution pointer leads straight into this record's vector, so a C callback writes its
// values in place. It is null if the vector is empty.
HgCallbackDataIn HgCallbackInput::toDataIn() {
  HgCallbackDataIn in{};
  in.interrupt_requested = interrupt_requested ? 1 : 0;
  in.user_solution = firstOrNull(user_solution);
  in.input_record = static_cast<void*>(this);
  in.has_user_solution = has_user_solution ? 1 : 0;
  in.user_solution_size = static_cast<int>(user_solution.size());
  return in;
}

// Only the two flags are copied back, because the values were already written through the pointer
// given out by toDataIn(). Pointing data_in.user_solution at another array therefore has no
// effect.
HgCallbackInput& HgCallbackInput::operator=(const HgCallbackDataIn& data_in) {
  interrupt_requested = data_in.interrupt_requested != 0;
  has_user_solution = data_in.has_user_solution != 0;
  return *this;
}

namespace {
// Without a solver the count is 0, which makes the dense setSolution() refuse any positive number
// of entries.
int solverNumCol(const vavo_solver* solver) { return solver ? solver->model_.lp_.num_col_ : 0; }

// Columns may have been added since the record was last cleared: never write past its end.
void sizeUserSolution(HgCallbackInput& input) {
  // The vector only grows here, and the new entries get kHgInf, the mark for a column without a
  // user value. Values set earlier are kept.
  const int num_col = solverNumCol(input.solver);
  if (static_cast<int>(input.user_solution.size()) < num_col) input.user_solution.resize(num_col, kHgInf);
}
}  // namespace

// Dense form: sets the leading num_entries columns and leaves the rest as they were, so 3 values
// for 5 columns touch columns 0 to 2. Unlike the sparse form it does not compare the values with
// the column bounds.
HgStatus HgCallbackInput::setSolution(int num_entries, const double* value) {
  const int num_col = solverNumCol(solver);
  if (num_entries > num_col) {
    if (solver)
      hgLogUser(solver->options_.log_options, HgLogType::kError, "setSolution: num_entries %d is larger than num_col %d",
                num_entries, num_col);
    return HgStatus::Error;
  }
  sizeUserSolution(*this);
  for (int k = 0; k < num_entries; k++) user_solution[k] = value[k];
  has_user_solution = true;
  return HgStatus::Ok;
}

HgStatus HgCallbackInput::setSolution(int num_entries, const int* index, const double* value) {
  // Zero entries change nothing, not even the flag. A negative count, handled next, also reads
  // neither array but marks the values already in the vector as the user's solution.
  if (num_entries == 0) return HgStatus::Ok;
  if (num_entries < 0) {
    has_user_solution = true;
    return HgStatus::Ok;
  }
  if (solver == nullptr) return HgStatus::Error;
  const HgLp& lp = solver->model_.lp_;
  const HgLogOptions& log_options = solver->options_.log_options;
  const int num_col = lp.num_col_;
  const double t = solver->options_.primal_feasibility_tolerance;
  std::vector<bool> seen(num_col, false);
  int num_duplicates = 0;
  // All entries are checked before any is written, so a refused call leaves the stored solution
  // and its flag as they were. The index test has to come first, since the index is used on the
  // bounds and on seen.
  for (int k = 0; k < num_entries; k++) {
    const int i = index[k];
    const double v = value[k];
    if (i < 0 || i >= num_col) {
      hgLogUser(log_options, HgLogType::kError, "setSolution: User solution index %d has value %d out of range [0, %d)",
                k, i, num_col);
      return HgStatus::Error;
    }
    // kHgInf passes whatever the bounds are, because it means that the column is left open.
    if (v != kHgInf && (v < lp.col_lower_[i] - t || v > lp.col_upper_[i] + t)) {
      hgLogUser(log_options, HgLogType::kError,
                "setSolution: User solution value %d of %g is infeasible for bounds [%g, %g]", k, v,
                lp.col_lower_[i], lp.col_upper_[i]);
      return HgStatus::Error;
    }
    if (seen[i]) num_duplicates++;
    seen[i] = true;
  }
  if (num_duplicates > 0)
    hgLogUser(log_options, HgLogType::kWarning, "setSolution: User set of indices has %d duplicate%s: last value used\n",
              num_duplicates, num_duplicates == 1 ? "" : "s");
  sizeUserSolution(*this);
  // Written in the given order, which is what makes the last duplicate win: indices 4 and 4 with
  // values 1 and 2 leave 2 in column 4.
  for (int k = 0; k < num_entries; k++) user_solution[index[k]] = value[k];
  has_user_solution = true;
  return HgStatus::Ok;
}

// Completes a partial solution by fixing the given columns in a copy of the model and solving for
// the others. On success the stored solution is replaced by the complete one.
HgStatus HgCallbackInput::repairSolution() {
  if (solver == nullptr) return HgStatus::Error;
  const HgLogOptions& log_options = solver->options_.log_options;
  if (!has_user_solution) {
    hgLogUser(log_options, HgLogType::kError, "repairSolution: No user solution has been set\n");
    return HgStatus::Error;
  }
  const int num_col = solver->model_.lp_.num_col_;
  if (static_cast<int>(user_solution.size()) != num_col) {
    hgLogUser(log_options, HgLogType::kError,
              "repairSolution: User solution size %d does not match model number of columns %d\n",
              static_cast<int>(user_solution.size()), num_col);
    return HgStatus::Error;
  }
  // A separate solver does the work, so the bounds fixed below and the callbacks never touch the
  // solver that is running.
  vavo_solver repair;
  repair.setOptionValue("output_flag", false);
  repair.passModel(solver->model_);
  for (int i = 0; i < num_col; i++) {
    double v = user_solution[i];
    if (v == kHgInf) continue;
    HgVarType type = HgVarType::kContinuous;
    solver->getColIntegrality(i, type);
    if (type == HgVarType::kInteger) {
      // The smaller of f and 1 - f is the distance to the nearest integer. For 2.9999999 f is
      // 0.9999999 and the distance 1e-7; with a tolerance of 1e-6 the value is accepted and
      // rounded to 3 below.
      double f = std::fabs(v - std::trunc(v));
      if (std::fabs(v) >= 4503599627370496.0) f = 0;
      if (std::min(f, 1 - f) > solver->options_.mip_feasibility_tolerance) {
        hgLogUser(log_options, HgLogType::kError,
                  "repairSolution: User solution (index %d) is outside integrality tolerance (value %f)\n", i, v);
        return HgStatus::Error;
      }
      v = std::round(v);
    }
    // Equal bounds fix the column. Columns marked kHgInf were skipped above and keep their own
    // bounds, so the solve is free to choose them.
    repair.changeColBounds(i, v, v);
  }
  // The flag is shared because the solver stores copies of the callback, and all of them must see
  // the same value.
  auto found = std::make_shared<bool>(false);
  repair.setCallback(
      [found](int type, const std::string&, const HgCallbackOutput*, HgCallbackInput* input, void*) {
        // The first MIP solution sets the flag, and the next callback of another type then asks
        // for a stop. Any feasible completion is enough, so the solve need not go on to
        // optimality.
        if (type == kCallbackMipSolution)
          *found = true;
        else if (input)
          input->interrupt_requested = *found;
      },
      nullptr);
  // Each type has to be started after setCallback(), which switches all of them off; an inactive
  // type would never reach the lambda.
  for (int type : {kCallbackMipSolution, kCallbackMipInterrupt, kCallbackPresolveInterrupt,
                   kCallbackSimplexInterrupt, kCallbackIpmInterrupt})
    repair.startCallback(type);
  repair.run();
  const HgModelStatus status = repair.getModelStatus();
  // An interrupt counts as success here, since the lambda above requests one only after a solution
  // has been found.
  if (status == HgModelStatus::kOptimal || status == HgModelStatus::kInterrupt) {
    user_solution = repair.getSolution().col_value;
    has_user_solution = true;
    return HgStatus::Ok;
  }
  hgLogUser(log_options, HgLogType::kError, "repairSolution: No feasible solution found\n");
  // With the flag dropped, the values that could not be completed no longer count as a user
  // solution.
  has_user_solution = false;
  return HgStatus::Error;
}

// The answer is the request flag in the input record, which this method does not reset: a request
// stays until the callback or clearHgCallbackInput() takes it back. An inactive type returns false
// without looking at it.
bool HgCallback::callbackAction(int callback_type, const char* message) {
  if (!callbackActive(callback_type)) return false;
  const std::string text(message);
  user_callback(callback_type, text, &output, &input, user_callback_data);
  return input.interrupt_requested;
}

void HgCallback::clearHgCallbackInput() {
  if (input.solver != nullptr) {
    const int num_col = solverNumCol(input.solver);
    // The vector is refilled only if it was used or the number of columns has changed, which
    // spares a pass over all columns when nothing was set.
    if (input.has_user_solution || static_cast<int>(input.user_solution.size()) != num_col)
      input.user_solution.assign(num_col, kHgInf);
  } else {
    input.user_solution.clear();
  }
  input.interrupt_requested = false;
  input.has_user_solution = false;
}

void HgCallback::clear() {
  user_callback = nullptr;
  user_callback_data = nullptr;
  active.assign(kNumCallbackType, false);
  clearHgCallbackOutput();
  clearHgCallbackInput();
}

// ---- The solver's callback operations.

void vavo_solver::initialiseCallback() {
  // The solver pointers go in first, because clear() reads input.solver to size the user solution.
  callback_.solver = this;
  callback_.output.solver = this;
  callback_.input.solver = this;
  callback_.clear();
}

HgStatus vavo_solver::setCallback(HgUserCallback user_callback, void* user_callback_data) {
  // Clearing first also switches every callback type off, so types started for the former callback
  // must be started again. Done after the assignments, it would wipe out the new callback.
  callback_.clear();
  callback_.user_callback = std::move(user_callback);
  callback_.user_callback_data = user_callback_data;
  // The log options hold their own copy, taken from the member because the parameter has been
  // moved from. Logging through the callback stays off until startCallback() is called for that
  // type.
  options_.log_options.user_callback = callback_.user_callback;
  options_.log_options.user_callback_context = callback_.user_callback_data;
  options_.log_options.user_callback_logging = false;
  return HgStatus::Ok;
}

HgStatus vavo_solver::setCallback(HgCCallbackType c_callback, void* user_callback_data) {
  // A null pointer becomes an empty function. Wrapped in the lambda below it would look like a
  // defined callback, and startCallback() would accept it.
  if (c_callback == nullptr) return setCallback(HgUserCallback(), user_callback_data);
  HgUserCallback wrapped = [c_callback](int type, const std::string& message, const HgCallbackOutput* output,
                                        HgCallbackInput* input, void* data) {
    // The plain structs live on the stack for this one call, so a C callback must not keep their
    // addresses.
    HgCallbackDataOut data_out = output ? output->toDataOut() : HgCallbackDataOut{};
    if (input != nullptr) {
      HgCallbackDataIn data_in = input->toDataIn();
      c_callback(type, message.c_str(), &data_out, &data_in, data);
      *input = data_in;
    } else {
      // Without an input record the callback still gets a zeroed struct to write to, and what it
      // writes is dropped.
      HgCallbackDataIn data_in{};
      c_callback(type, message.c_str(), &data_out, &data_in, data);
    }
  };
  return setCallback(std::move(wrapped), user_callback_data);
}

HgStatus vavo_solver::startCallback(int callback_type) {
  // The unsigned comparison covers both ends of the range, since a negative type turns into a very
  // large number. It guards the index into active.
  if (static_cast<unsigned>(callback_type) >= static_cast<unsigned>(kNumCallbackType)) return HgStatus::Error;
  if (!callback_.user_callback) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot start callback when user_callback not defined\n");
    return HgStatus::Error;
  }
  callback_.active[callback_type] = true;
  // Logging needs a second switch because the log options carry their own flag. stopCallback()
  // must clear both as well.
  if (callback_type == kCallbackLogging) options_.log_options.user_callback_logging = true;
  return HgStatus::Ok;
}

HgStatus vavo_solver::startCallback(HgCallbackType callback_type) { return startCallback(static_cast<int>(callback_type)); }

HgStatus vavo_solver::stopCallback(int callback_type) {
  if (static_cast<unsigned>(callback_type) >= static_cast<unsigned>(kNumCallbackType)) return HgStatus::Error;
  // Having nothing to stop is only a warning, whereas starting without a callback is an error.
  if (!callback_.user_callback) {
    hgLogUser(options_.log_options, HgLogType::kWarning, "Cannot stop callback when user_callback not defined\n");
    return HgStatus::Warning;
  }
  callback_.active[callback_type] = false;
  if (callback_type == kCallbackLogging) options_.log_options.user_callback_logging = false;
  return HgStatus::Ok;
}

HgStatus vavo_solver::stopCallback(HgCallbackType callback_type) { return stopCallback(static_cast<int>(callback_type)); }

void vavo_solver::copy_callback_data(const HgCallback& callback) { callback_.copy(callback); }

}  // namespace vavo
