// Python classes lp_solution_info and lp_model.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>

#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::lp::ineq_type;
using zr::lp::lp_model;
using zr::lp::lp_solution;
using zr::lp::lp_solution_info;
using zr::lp::lp_storage;
using zr::lp::var_scope_type;
using vec_d = zr::math::vec_t<double>;
using sp_vec_d = zr::math::sparse_vector_t<double>;
using sp_mat_d = zr::math::sparse_matrix_t<double>;

// The model's accessors do not test indexes; every index from Python is tested here.
void check(size_t i, size_t n, const char* what) {
  // An index equal to the count is already refused, so the valid range is 0 to n - 1 and an empty
  // array refuses every index. For example check(5, 5, "column") raises IndexError with the text
  // "column index 5 out of range (count 5)". A negative Python index never gets this far: pybind11
  // does not convert it to size_t and raises TypeError, so -1 does not mean the last entry as it
  // does in a Python list.
  if (i >= n)
    throw py::index_error(std::string(what) + " index " + std::to_string(i) + " out of range (count " +
                          std::to_string(n) + ")");
}
// Column arrays (limits, objective, scope types) have one entry per column, slacks included.
void check_col(const lp_model& m, size_t i) { check(i, m.get_lower_limits().size(), "column"); }
// The length of the left border array stands for the row count of both border arrays. The right
// border accessors below rely on it too, so the two arrays must keep the same length. The size is
// read anew at each call, so the test follows the array when the model is resized.
void check_row(const lp_model& m, size_t i) { check(i, m.get_left_border_values().size(), "row"); }
// The limit is the length of the solution held at the time of the call, not the column count.
// While that solution is empty every index is refused.
void check_x(const lp_model& m, size_t i) { check(i, m.get_solution().get_x_size(), "solution value"); }

}  // namespace

// Registers the solve record as a Python class. The get_solution_info, solution_info and
// set_solution_info methods of lp_model pass this type, so it has to be registered by the time
// Python calls them. Registering it before bind_lp_model also lets the signatures there show the
// Python class name instead of the C++ one.
void bind_lp_solution_info(py::module_& m) {
  // The fields are plain read-write attributes of the record that the Python object holds. As
  // lp_model hands out its record by value, a write such as model.get_solution_info().solving_time
  // = 2.0 changes a temporary copy and leaves the model as it was. To change the model, edit the
  // copy and give it back through set_solution_info.
  py::class_<lp_solution_info>(m, "lp_solution_info",
                                "The record of a solve: status, time, gap, dual bound and iterations.")
      .def(py::init<>(), "A default record: status unknown, no time, gap, bound or iterations.")
      .def(py::init<const lp_solution_info&>(), py::arg("other"), "A copy of another record.")
      .def("reset", &lp_solution_info::reset, "Back to the default record.")
      .def("set", &lp_solution_info::set, py::arg("other"), "Copies all fields of another record.")
      .def_readwrite("result_status", &lp_solution_info::result_status, "The result_status of the solve.")
      .def_readwrite("solving_time", &lp_solution_info::solving_time, "The solving time.")
      .def_readwrite("solve_gap", &lp_solution_info::solve_gap,
                     "The relative gap between the objective value and the dual bound.")
      .def_readwrite("dual_bound", &lp_solution_info::dual_bound, "The dual (best) bound.")
      .def_readwrite("total_iterations", &lp_solution_info::total_iterations, "The number of iterations.")
      .def("to_string", [](const lp_solution_info& s) { return std::string(s.to_string()); },
           "A one-line summary of the record.");
}

// Three kinds of binding are mixed below. A plain member pointer is used where the member can take
// its Python arguments as they come. A lambda with a check stands before each accessor that
// indexes an array without a test. A lambda that returns vec_d, sp_mat_d or a new lp_solution
// copies a container, so that Python never holds a reference into the model's memory. A new
// accessor has to be put into the right one of these groups, or a bad index from Python reaches
// raw memory.
void bind_lp_model(py::module_& m) {
  // The holder is std::shared_ptr, so Python and C++ code can own one model together. Other
  // bindings that pass a model by smart pointer have to use the same holder type. Containers read
  // from the model are copies, so changing one in Python has no effect until it is handed back
  // through a setter.
  py::class_<lp_model, std::shared_ptr<lp_model>>(
      m, "lp_model",
      "The solver-side form of a model built from an lp_storage (init_from_storage): limits, borders, constraint "
      "matrix, objective, scaling and the solution, with its verification.")
      .def(py::init<>(), "An empty model without storage.")
      .def(py::init<const lp_model&>(), py::arg("other"), "A deep copy of another model (sharing its storage).")
      .def("assign_from", &lp_model::assign_from, py::arg("other"), "Makes this model a copy of another one.")
      .def("fill_data_from", &lp_model::fill_data_from,
           py::arg("other"), "Copies the data arrays of a model of the same shape.")
      .def("clear_data", &lp_model::clear_data, "Empties the model.")
      .def("fill_solution", &lp_model::fill_solution,
           py::arg("x"), "Sets the solution from a vec_double of values and computes its objective value.")
      .def("init_memory", &lp_model::init_memory,
           py::arg("rows"), py::arg("cols"), py::arg("with_slacks"), "Sizes and resets all arrays.")
      .def("init_from_storage", &lp_model::init_from_storage, py::arg("storage"), py::arg("check"),
           "Keeps the lp_storage and loads the model from it (with check, then tests the counts); False when the "
           "storage is missing, empty or unusable.")
      .def("show_data", &lp_model::show_data,
           py::arg("show_all"), "Writes the model's data to the log (with show_all, zero entries too).")
      .def("get_model_name", [](const lp_model& md) { return md.get_model_name(); }, "The storage's model name.")
      .def("get_objective_name", [](const lp_model& md) { return md.get_objective_name(); },
           "The storage's objective name.")
      .def("get_rows", &lp_model::get_rows, "The number of rows of the constraint matrix.")
      .def("get_cols", &lp_model::get_cols, "The number of columns of the constraint matrix.")
      .def("get_fucols", &lp_model::get_fucols, "Columns plus rows (one unit slack column per row).")
      .def("calc_average_cell_count", &lp_model::calc_average_cell_count,
           "Logs an error when the constraint matrix has no rows or no columns.")
      .def("get_nonzero_cell_count_in_col", &lp_model::get_nonzero_cell_count_in_col,
           py::arg("index"), "The non-zeros of a column (1 for a slack column, 0 beyond).")
      .def("get_storage", [](const lp_model& md) { return md.get_storage(); },
           "The lp_storage the model was built from (the same object), or None.")
      .def("check_sizes", &lp_model::check_sizes, "True when all arrays have matching lengths.")
      .def("get_constraint_matrix", [](const lp_model& md) { return sp_mat_d(md.get_constraint_matrix()); },
           "A copy of the constraint matrix as an sp_mat_double.")
      .def("get_maximization", &lp_model::get_maximization, "True when the objective is maximised.")
      .def("set_maximization", &lp_model::set_maximization, py::arg("flag"), "True to maximise, False to minimise.")
      .def("get_objective_sense_str", [](const lp_model& md) { return std::string(md.get_objective_sense_str()); },
           "'min', or 'max' when maximising.")
      .def("is_empty", &lp_model::is_empty, "True when the model holds no data.")
      .def("get_inequality_type", &lp_model::get_inequality_type, py::arg("index"),
           "The ineq_type of a storage row; unknown beyond the storage's rows or without a storage.")
      .def("get_var_type", &lp_model::get_var_type, py::arg("index"),
           "The var_type of a storage column; floating beyond the storage's columns or without a storage.")
      .def("get_var_scope_type",
           [](const lp_model& md, size_t i) {
             // The check measures the lower limit array and stands for all column arrays, which is
             // why they have to stay equally long. With 3 columns, 2 rows and one slack per row
             // there are 5 entries: index 4, the last slack, passes and index 5 raises.
             check_col(md, i);
             // This reads the stored value and compares it with nothing. The type that follows
             // from the limits comes from find_var_scope_type, so a caller who needs to know
             // whether the two agree has to ask for both.
             return md.get_var_scope_type(i);
           },
           py::arg("index"), "The stored var_scope_type of a column; IndexError beyond the columns (slacks included).")
      .def("set_var_scope_type",
           [](lp_model& md, size_t i, var_scope_type t) {
             // In a setter the check has to come before the call, because a bad index would be a
             // write outside the array and not just a wrong read. As it raises first, a refused
             // call leaves the model unchanged.
             check_col(md, i);
             // The scope is passed on as given. Nothing in this wrapper tests it against the
             // column's limits, so keeping the two in step is up to the caller.
             md.set_var_scope_type(i, t);
           },
           py::arg("index"), py::arg("scope"), "Sets the var_scope_type of a column; IndexError beyond the columns "
           "(slacks included).")
      .def("find_var_scope_type",
           [](const lp_model& md, size_t i) {
             // The answer is worked out from the limits, but the index is tested in the same way
             // as for the stored type, since the limit arrays have the same length as the scope
             // type array.
             check_col(md, i);
             return md.find_var_scope_type(i);
           },
           py::arg("index"), "The var_scope_type a column's limits make; IndexError beyond the columns (slacks "
           "included).")
      .def("is_var_free",
           [](const lp_model& md, size_t i) {
             // The five is_var_ tests that start here do not cover every column. By their
             // described conditions a column with limits 1 and inf is none of them: it is not
             // free, its lower limit is not 0, the limits differ, and they are not both finite.
             // Code that branches on these tests needs a last case for such one-sided limits.
             check_col(md, i);
             return md.is_var_free(i);
           },
           py::arg("index"), "True for limits -inf and inf; IndexError beyond the columns (slacks included).")
      .def("is_var_positive",
           [](const lp_model& md, size_t i) {
             // Only a lower limit of exactly 0 counts here. Limits 0 and 10 make a boxed column,
             // not a positive one, because the upper limit has to be inf.
             check_col(md, i);
             return md.is_var_positive(i);
           },
           py::arg("index"), "True for limits 0 and inf; IndexError beyond the columns (slacks included).")
      .def("is_var_negative",
           [](const lp_model& md, size_t i) {
             // This is the mirror image of is_var_positive: the upper limit has to be 0 and the
             // lower one -inf, so limits -10 and 0 count as boxed instead.
             check_col(md, i);
             return md.is_var_negative(i);
           },
           py::arg("index"), "True for limits -inf and 0; IndexError beyond the columns (slacks included).")
      .def("is_var_fixed",
           [](const lp_model& md, size_t i) {
             // Fixed and boxed exclude each other. Limits 2 and 2 are fixed, while limits 2 and 5
             // are boxed, because is_var_boxed asks for limits that differ.
             check_col(md, i);
             return md.is_var_fixed(i);
           },
           py::arg("index"), "True when both limits are equal; IndexError beyond the columns (slacks included).")
      .def("is_var_boxed",
           [](const lp_model& md, size_t i) {
             // Both limits have to be finite, so one infinite side is enough to make the answer
             // False.
             check_col(md, i);
             return md.is_var_boxed(i);
           },
           py::arg("index"), "True when both limits are finite and differ; IndexError beyond the columns (slacks "
           "included).")
      .def("get_lower_limit",
           [](const lp_model& md, size_t i) {
             // Slack columns are addressed through the same index range as the others, so a loop
             // over the constraint matrix's own column count leaves them out.
             check_col(md, i);
             return md.get_lower_limit(i);
           },
           py::arg("index"), "The lower limit of a column; IndexError beyond the columns (slacks included).")
      .def("set_lower_limit",
           [](lp_model& md, size_t i, double v) {
             // The value is a Python float, so float("-inf") can be given for a column without a
             // lower limit. The wrapper tests the index only and does not compare the new limit
             // with the upper one.
             check_col(md, i);
             md.set_lower_limit(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets the lower limit of a column; IndexError beyond the columns "
           "(slacks included).")
      .def("get_upper_limit",
           [](const lp_model& md, size_t i) {
             // The index is tested against the length of the lower limit array although the upper
             // one is read. This holds only as long as both arrays are resized together.
             check_col(md, i);
             return md.get_upper_limit(i);
           },
           py::arg("index"), "The upper limit of a column; IndexError beyond the columns (slacks included).")
      .def("set_upper_limit",
           [](lp_model& md, size_t i, double v) {
             // When both limits of a column are moved, the two setters are separate calls, so
             // between them the model can hold a lower limit above the upper one. No step in these
             // wrappers objects to that state.
             check_col(md, i);
             md.set_upper_limit(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets the upper limit of a column; IndexError beyond the columns "
           "(slacks included).")
      .def("get_lower_limits", [](const lp_model& md) { return vec_d(md.get_lower_limits()); },
           "A copy of all lower limits as a vec_double.")
      .def("get_upper_limits", [](const lp_model& md) { return vec_d(md.get_upper_limits()); },
           "A copy of all upper limits as a vec_double.")
      .def("get_objective_coef",
           [](const lp_model& md, size_t i) {
             // The objective is tested against its own length and not with check_col, because
             // set_objective_vector replaces the whole vector in one call. The test stays right
             // whatever length the vector has at the moment.
             check(i, md.get_objective_vector().size(), "objective");
             return md.get_objective_coef(i);
           },
           py::arg("index"), "An objective coefficient; IndexError beyond the objective vector.")
      .def("set_objective_coef",
           [](lp_model& md, size_t i, double v) {
             // The length is read from the vector that is about to be written, so this setter can
             // change an existing coefficient but never lengthen the objective. More entries need
             // set_objective_vector.
             check(i, md.get_objective_vector().size(), "objective");
             md.set_objective_coef(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets an objective coefficient; IndexError beyond the objective "
           "vector.")
      .def("get_objective_vector", [](const lp_model& md) { return vec_d(md.get_objective_vector()); },
           "A copy of the objective vector as a vec_double.")
      .def("set_objective_vector", &lp_model::set_objective_vector,
           py::arg("values"), "Replaces the objective vector.")
      .def("calc_non_zero_objective_cell_count", &lp_model::calc_non_zero_objective_cell_count,
           "The number of non-zero objective coefficients.")
      .def("get_objective_quad_item", &lp_model::get_objective_quad_item,
           py::arg("i"), py::arg("j"), "The quadratic objective coefficient of a column pair; 0 when absent.")
      .def("set_objective_quad_item", &lp_model::set_objective_quad_item, py::arg("i"), py::arg("j"),
           py::arg("value"), "Stores (or, with 0, removes) a quadratic objective coefficient of a column pair; "
           "nothing beyond the columns.")
      .def("get_objective_quad", [](const lp_model& md) { return sp_mat_d(md.get_objective_quad()); },
           "A copy of the quadratic objective as an sp_mat_double.")
      .def("get_objective_quad_count", &lp_model::get_objective_quad_count,
           "The number of quadratic objective coefficients.")
      .def("get_objective_quad_dim", &lp_model::get_objective_quad_dim, "The dimension of the quadratic objective.")
      .def("set_to_zero_objective_vector", &lp_model::set_to_zero_objective_vector,
           "Sets every objective coefficient to 0.")
      .def("get_objective_scale_factor", &lp_model::get_objective_scale_factor, "The objective scale factor.")
      .def("clear_objective_quad", &lp_model::clear_objective_quad, "Removes the quadratic objective.")
      .def("invert_objective_function", &lp_model::invert_objective_function,
           "Negates the objective and flips the sense.")
      .def("is_inverted_objective_function", &lp_model::is_inverted_objective_function,
           "True when the model's sense differs from its storage's.")
      .def("get_objective_offset", &lp_model::get_objective_offset, "The constant of the objective.")
      .def("get_left_border",
           [](const lp_model& md, size_t i) {
             // Rows have no slack entries of their own, so the range here is the plain row count,
             // unlike the column accessors, whose range includes the slacks.
             check_row(md, i);
             return md.get_left_border(i);
           },
           py::arg("index"), "The left border of a row; IndexError beyond the rows.")
      .def("get_right_border",
           [](const lp_model& md, size_t i) {
             // The count comes from the left border array, as explained at check_row, so a right
             // border array of another length would make this test wrong.
             check_row(md, i);
             return md.get_right_border(i);
           },
           py::arg("index"), "The right border of a row; IndexError beyond the rows.")
      .def("get_left_border_values", [](const lp_model& md) { return vec_d(md.get_left_border_values()); },
           "A copy of all left borders as a vec_double.")
      .def("get_right_border_values", [](const lp_model& md) { return vec_d(md.get_right_border_values()); },
           "A copy of all right borders as a vec_double.")
      .def("set_left_border",
           [](lp_model& md, size_t i, double v) {
             // The index is tested before the write, as for the column limits. The new border is
             // not compared with the right one, so the order in which a caller sets the two
             // borders does not matter here.
             check_row(md, i);
             md.set_left_border(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets the left border of a row; IndexError beyond the rows.")
      .def("set_right_border",
           [](lp_model& md, size_t i, double v) {
             // An equality row has two equal borders, so changing its right side takes a call of
             // both border setters.
             check_row(md, i);
             md.set_right_border(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets the right border of a row; IndexError beyond the rows.")
      .def("get_non_zero_inf_left_borders", &lp_model::get_non_zero_inf_left_borders,
           "The number of left borders neither 0 nor -inf.")
      .def("get_non_zero_inf_right_borders", &lp_model::get_non_zero_inf_right_borders,
           "The number of right borders neither 0 nor inf.")
      // These three answer false or 0 themselves for an index beyond the model.
      .def("get_a_column_data", &lp_model::get_a_column_data,
           py::arg("index"), py::arg("out"), "Fills the vec_double out with a dense column of [A | I]; False beyond "
           "the columns.")
      .def("get_a_column_sp_data", &lp_model::get_a_column_sp_data,
           py::arg("index"), py::arg("out"), "Fills the sp_vec_double out with a sparse column of [A | I]; False "
           "beyond the columns.")
      .def("get_cell_value", &lp_model::get_cell_value,
           py::arg("row"), py::arg("column"), "An entry of [A | I]; 0 when absent.")
      .def("set_scaling", &lp_model::set_scaling,
           py::arg("row_scale"), py::arg("col_scale"), "Stores the row and column scale vectors.")
      .def("get_row_scale", [](const lp_model& md) { return vec_d(md.get_row_scale()); },
           "A copy of the row scale vector.")
      .def("get_col_scale", [](const lp_model& md) { return vec_d(md.get_col_scale()); },
           "A copy of the column scale vector.")
      .def("reset_scaling", &lp_model::reset_scaling, "Empties both scale vectors.")
      .def("apply_scaling", &lp_model::apply_scaling, "Scales the model by the stored vectors.")
      .def("restore_solution_after_scaling", &lp_model::restore_solution_after_scaling,
           "Unscales the solution values.")
      .def("get_cells", &lp_model::get_cells, "The number of non-zero cells of the constraint matrix.")
      .def("clear_constraint_matrix", &lp_model::clear_constraint_matrix, "Removes all cells; the shape stays.")
      .def("add_row_to_constraint_matrix", &lp_model::add_row_to_constraint_matrix,
           py::arg("row"), py::arg("left"), py::arg("right"), "Appends a row (an sp_vec_double) with its borders.")
      .def("add_column_to_constraint_matrix", &lp_model::add_column_to_constraint_matrix,
           py::arg("column"), py::arg("lower"), py::arg("upper"), "Appends a column (an sp_vec_double) with its "
           "limits.")
      .def("load_cell_to_constraint_matrix",
           [](lp_model& md, size_t r, size_t j, double v) {
             // A cell past the rows would make the row mesh read past its rows (a crash); a column
             // past the columns the member refuses itself.
             check(r, md.get_rows(), "row");
             // The row was tested against get_rows(), the matrix's own count, and not with
             // check_row, since the cell goes into the matrix and not into the border arrays. The
             // two failures reach Python differently: a bad row raises IndexError, while a bad
             // column or a value of 0 comes back as False, so a caller has to look at the result
             // as well.
             return md.load_cell_to_constraint_matrix(r, j, v);
           },
           py::arg("row"), py::arg("column"), py::arg("value"), "Stores one cell; IndexError beyond the rows, "
           "False beyond the columns or for 0.")
      .def("set_initial_constraint_cell_count", &lp_model::set_initial_constraint_cell_count,
           py::arg("count"), "The expected cell count of the matrix (a memory hint).")
      .def("rebuild_constraint_matrix_mesh", &lp_model::rebuild_constraint_matrix_mesh,
           "Rebuilds the row index from the columns.")
      .def("get_solution", [](const lp_model& md) { return std::make_shared<lp_solution>(md.get_solution()); },
           "A copy of the solution as an lp_solution.")
      .def("get_objective_value", &lp_model::get_objective_value, "The solution's objective value.")
      .def("calc_objective_value", &lp_model::calc_objective_value,
           py::arg("solution"), "The objective value of an lp_solution under this model.")
      .def("calc_var_scope_type_count", &lp_model::calc_var_scope_type_count,
           py::arg("scope"), "The number of columns of that var_scope_type.")
      .def("calc_row_count_by_type", &lp_model::calc_row_count_by_type,
           py::arg("type"), "The number of rows of that ineq_type.")
      .def("calc_equality_count", &lp_model::calc_equality_count, "The number of equality rows.")
      .def("calc_less_inequality_count", &lp_model::calc_less_inequality_count, "The number of less_equal rows.")
      .def("calc_greater_inequality_count", &lp_model::calc_greater_inequality_count,
           "The number of greater_equal rows.")
      .def("check_inequality_counters", &lp_model::check_inequality_counters,
           "True when equality, less and greater rows add up to the row count.")
      .def("get_input_solution", [](const lp_model& md) { return std::make_shared<lp_solution>(md.get_input_solution()); },
           "A copy of the input (warm-start) solution.")
      .def("set_input_solution", &lp_model::set_input_solution,
           py::arg("solution"), "Sets the input solution (and the storage's).")
      .def("set_solution", &lp_model::set_solution,
           py::arg("solution"), py::arg("recalc"), "Sets the solution (with recalc, recomputing its objective "
           "value); False for a wrong length or, without recalc, an invalid solution.")
      .def("check_solution_size", &lp_model::check_solution_size,
           "True when the solution length equals the column count.")
      .def("is_solution_valid", &lp_model::is_solution_valid, "True when the solution is valid.")
      .def("calc_own_objective_value", &lp_model::calc_own_objective_value,
           "The objective value of the model's solution.")
      .def("calc_objective_quad_part", &lp_model::calc_objective_quad_part,
           py::arg("solution"), "The quadratic part of the objective at an lp_solution.")
      .def("get_solution_info", [](const lp_model& md) { return md.get_solution_info(); },
           "A copy of the solution record (lp_solution_info).")
      .def("solution_info", [](const lp_model& md) { return md.get_solution_info(); },
           "A copy of the solution record (lp_solution_info).")
      .def("set_solution_info", &lp_model::set_solution_info, py::arg("info"), "Replaces the solution record.")
      .def("get_solution_x",
           [](const lp_model& md, size_t i) {
             // The value is read from the model's own solution. get_solution returns a separate
             // copy, so this accessor is the cheaper way to read single values.
             check_x(md, i);
             return md.get_solution_x(i);
           },
           py::arg("index"), "One solution value; IndexError beyond the solution values.")
      .def("set_solution_x",
           [](lp_model& md, size_t i, double v) {
             // The write goes to the model's own solution, which an lp_solution obtained earlier
             // from get_solution does not see. Only an existing value can be set, because the
             // check refuses an index at or past the present length.
             check_x(md, i);
             md.set_solution_x(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets one solution value; IndexError beyond the solution values.")
      .def("add_solution_x",
           [](lp_model& md, size_t i, double v) {
             // The value is added to what is stored, so the entry has to exist already. With a
             // stored 1.5, adding 2.0 leaves 3.5.
             check_x(md, i);
             md.add_solution_x(i, v);
           },
           py::arg("index"), py::arg("value"), "Adds to one solution value; IndexError beyond the solution values.")
      .def("reset_solution", &lp_model::reset_solution, "Zero values, not valid, objective inf.")
      .def("get_result_status", &lp_model::get_result_status, "The result_status of the solution record.")
      .def("save_output_statistics", &lp_model::save_output_statistics,
           py::arg("unit"), "Records the solution statistics in a profiler unit.")
      .def("save_solution", &lp_model::save_solution, py::arg("folder"), py::arg("prefix"), py::arg("non_zero_only"),
           "Writes the solution file <folder>/<prefix>_<model file stem>.sol (with non_zero_only, without zero "
           "values).")
      .def("solution_verification", &lp_model::solution_verification, py::arg("show"), py::arg("in_eps") = 1e-06,
           "Checks the solution against the column limits, types and the rows within in_eps; True when it holds "
           "(the log names what fails).")
      .def("column_info_to_string", [](const lp_model& md) {
        // The member writes into a std::string reference. Python strings cannot be changed in
        // place, so a direct binding would fill a converted temporary and lose the text. The
        // lambda supplies the buffer and returns it instead.
        std::string text;
        md.column_info_to_string(text);
        // pybind11 decodes the text as UTF-8 on the way out, so column names in another encoding
        // raise UnicodeDecodeError here.
        return text;
      },
           "The column names as one line.");
}

}  // namespace plivex
