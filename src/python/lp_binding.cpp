// Python classes of the LP data model: row, column and block records, lp_solution, lp_storage.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/math/value_text.hpp"
#include "model/linear_expression_array.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::lp::column_info;
using zr::lp::ineq_type;
using zr::lp::lp_solution;
using zr::lp::lp_storage;
using zr::lp::name_string;
using zr::lp::row_info;
using zr::lp::var_type;
using zr::lp::variable_block_info;

// The one way from a Python text to the fixed-length name type. Reading through c_str() ends the
// name at the first zero character. The name lookups further down convert their search text here
// as well, so an overlong name is cut the same way on storing and on searching and is still found.
// The other side of this is that two long names which differ just beyond the cut become the same
// name.
name_string to_name(const std::string& s) { return zr::lp::make_name(s.c_str()); }

// Meant for display: by the printf rules %g keeps six significant digits, so 1234567 reads
// 1.23457e+06. Code that needs the exact number should call the numeric getter instead of parsing
// this text.
std::string value_text(double v) { return std::string(zr::math::value_to_string(v, "%g").c_str()); }

// The accessors that read an element without a range check of their own (the solution values,
// col_info, var_block_info) raise IndexError naming the index and the count instead of reading past
// the storage; the other indexed members answer with the storage's default record or False.
void check_index(size_t i, size_t n, const char* what) {
  // With n = 3 the indexes 0 to 2 pass, and 3 raises "solution value index 3 out of range (count
  // 3)"; with n = 0 each index is refused. A negative Python index does not get this far, because
  // pybind11 already refuses it when converting to size_t. So -1 does not mean the last element
  // here.
  if (i >= n) throw py::index_error(std::string(what) + " index " + std::to_string(i) + " out of range (count " +
                                    std::to_string(n) + ")");
}

}  // namespace

// Registers the three record classes that the storage getters hand out as copies. Changing such a
// record in Python leaves the model it came from untouched; the model is changed through the
// index-based setters of lp_storage. The enums must be registered before this runs, because
// var_type serves as a default argument.
void bind_lp_infos(py::module_& m) {
  // pybind11 turns default arguments into Python objects while the def calls run, so these local
  // constants need not outlive the function.
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The same number that the module exports as no_index, so a script can compare
  // get_var_block_index() with that constant.
  constexpr uint64_t no_block = std::numeric_limits<uint64_t>::max();
  // Records are held by value with pybind11's default holder, so each Python row_info owns its row
  // alone. The name methods go through lambdas because the C++ class works with name_string, while
  // Python passes and expects ordinary text.
  py::class_<row_info>(m, "row_info", "One constraint row: name, ineq_type and the two borders of the row activity.")
      .def(py::init<>(), "A row without name and borders, of type unknown.")
      .def(py::init<const row_info&>(), py::arg("other"), "A copy of another row.")
      .def(py::init([](const std::string& name, ineq_type t, double left, double right) {
             // A factory lambda instead of a plain py::init, because the text has to become a
             // name_string first. With the defaults left alone the row has no limit on either
             // side; right=10 alone limits the activity from above.
             return row_info(to_name(name), t, left, right);
           }),
           py::arg("name"), py::arg("iet"), py::arg("left") = -inf, py::arg("right") = inf,
           "A row of the given name, ineq_type and borders.")
      .def("set_left_border", &row_info::set_left_border, py::arg("value"), "Sets the left border.")
      .def("get_left_border", &row_info::get_left_border,
           "The left border (lower limit of the row activity); -inf for none.")
      .def("set_right_border", &row_info::set_right_border, py::arg("value"), "Sets the right border.")
      .def("get_right_border", &row_info::get_right_border,
           "The right border (upper limit of the row activity); inf for none.")
      .def("set_borders", &row_info::set_borders, py::arg("left"), py::arg("right"), "Sets both borders.")
      .def("reset_borders", &row_info::reset_borders, "Borders back to -inf and inf, type unknown.")
      .def("get_range", &row_info::get_range, "The right border minus the left border.")
      .def("left_border_to_string", [](const row_info& r) { return value_text(r.get_left_border()); },
           "The left border as text ('-inf' for none).")
      .def("right_border_to_string", [](const row_info& r) { return value_text(r.get_right_border()); },
           "The right border as text ('+inf' for none).")
      .def("is_border_free", &row_info::is_border_free, "True when the row has no finite border.")
      .def("validate_border", &row_info::validate_border, "True when the right border is not below the left one.")
      .def("add_left_border", &row_info::add_left_border, py::arg("value"), "Adds the value to the left border.")
      .def("add_right_border", &row_info::add_right_border, py::arg("value"), "Adds the value to the right border.")
      .def("is_border_fixed", &row_info::is_border_fixed, "True for an equality whose borders are equal.")
      .def("set_name_iet",
           [](row_info& r, const std::string& n, ineq_type t) {
             // Name and type change together in one call; this lambda itself sets no border.
             r.set_name(to_name(n));
             r.set_ineq_type(t);
           },
           py::arg("name"), py::arg("iet"), "Sets the name and the ineq_type.")
      .def("set_name", [](row_info& r, const std::string& n) { r.set_name(to_name(n)); },
           py::arg("name"), "Sets the row name (cut to 250 characters).")
      .def("get_name", [](const row_info& r) { return std::string(r.get_name().c_str()); }, "The row name.")
      .def("get_ineq_type", &row_info::get_ineq_type, "The ineq_type of the row.")
      .def("set_ineq_type", &row_info::set_ineq_type, py::arg("iet"), "Sets the ineq_type of the row.")
      .def("get_ineq_char", [](const row_info& r) { return std::string(r.get_ineq_char()); },
           "'E', 'L', 'G', 'N' or '' for equality, less_equal, greater_equal, objective, unknown.")
      .def("to_string", [](const row_info& r) { return std::string(r.to_string()); }, "A one-line text of the row.");

  // Binary columns get the bounds 0 and 1 whatever was passed (the data model's constructor).
  py::class_<column_info>(m, "column_info", "One variable: name, var_type, lower and upper bound and owning block.")
      .def(py::init<>(), "A column named 'invalid_column_name', bounds 0 and inf, floating, without block.")
      .def(py::init<const column_info&>(), py::arg("other"), "A copy of another column.")
      .def(py::init([](const std::string& name, double lower, double upper, uint64_t block, var_type t) {
             // Argument order in Python and C++ is the same, with the type last. To give a type
             // and leave out the block, pass it by keyword: column_info("n", 0, 8,
             // var_tp=var_type.integer). A fourth positional argument is taken as the block index.
             return column_info(to_name(name), lower, upper, block, t);
           }),
           py::arg("name"), py::arg("lower_var_bound") = 0.0, py::arg("upper_var_bound") = inf,
           py::arg("var_block_index") = no_block, py::arg("var_tp") = var_type::floating,
           "A column of the given name, bounds, block index and var_type (binary forces the bounds 0 and 1).")
      .def("is_valid", &column_info::is_valid, "True unless the name is 'invalid_column_name'.")
      .def("is_default_bound", &column_info::is_default_bound, "True for the default bounds 0 and inf.")
      .def("set_name", [](column_info& c, const std::string& n) { c.set_name(to_name(n)); },
           py::arg("name"), "Sets the column name (cut to 250 characters).")
      .def("get_name", [](const column_info& c) { return std::string(c.get_name().c_str()); }, "The column name.")
      .def("set_var_type", &column_info::set_var_type,
           py::arg("var_tp"), "Sets the var_type; binary also sets the bounds 0 and 1.")
      .def("get_var_type", &column_info::get_var_type, "The var_type of the column.")
      .def("is_double", &column_info::is_double, "True for a floating (continuous) column.")
      .def("is_integer", &column_info::is_integer, "True for an integer column.")
      .def("is_binary", &column_info::is_binary, "True for a binary column.")
      .def("is_semi", &column_info::is_semi, "True for a semi-continuous column.")
      .def("set_double", &column_info::set_double, "Type floating (the bounds stay).")
      .def("set_integer", &column_info::set_integer, "Type integer (the bounds stay).")
      .def("set_binary", &column_info::set_binary, "Type binary (the bounds stay).")
      .def("set_semi", &column_info::set_semi, "Type semi (the bounds stay).")
      .def("set_var_block_index", &column_info::set_var_block_index,
           py::arg("index"), "Sets the index of the owning variable block.")
      .def("get_var_block_index", &column_info::get_var_block_index,
           "The index of the owning variable block; no_index for none.")
      .def("get_lower_var_bound", &column_info::get_lower_var_bound, "The lower bound.")
      .def("get_upper_var_bound", &column_info::get_upper_var_bound, "The upper bound.")
      .def("lower_var_bound_to_str", [](const column_info& c) { return value_text(c.get_lower_var_bound()); },
           "The lower bound as text ('-inf' for none).")
      .def("upper_var_bound_to_str", [](const column_info& c) { return value_text(c.get_upper_var_bound()); },
           "The upper bound as text ('+inf' for none).")
      .def("set_var_bound", &column_info::set_var_bound, py::arg("lower"), py::arg("upper"), "Sets both bounds.")
      .def("is_valid_var_bound", &column_info::is_valid_var_bound,
           "True when the upper bound is not below the lower one.")
      .def("set_lower_var_bound", &column_info::set_lower_var_bound, py::arg("value"), "Sets the lower bound.")
      .def("set_upper_var_bound", &column_info::set_upper_var_bound, py::arg("value"), "Sets the upper bound.")
      .def("set_var_as_free", &column_info::set_var_as_free, "Bounds -inf and inf.")
      .def("set_var_as_positive", &column_info::set_var_as_positive, "Bounds 0 and inf.")
      .def("set_var_as_negative", &column_info::set_var_as_negative, "Bounds -inf and 0.")
      .def("set_var_as_fixed", &column_info::set_var_as_fixed, py::arg("value"), "Both bounds the value.")
      .def("is_var_free", &column_info::is_var_free, "True for bounds -inf and inf.")
      .def("is_var_positive", &column_info::is_var_positive, "True for bounds 0 and inf.")
      .def("is_var_negative", &column_info::is_var_negative, "True for bounds -inf and 0.")
      .def("is_var_fixed", &column_info::is_var_fixed, "True when both bounds are equal.")
      .def("is_var_boxed", &column_info::is_var_boxed, "True when both bounds are finite and differ.")
      .def("validate_integer", &column_info::validate_integer,
           "An integer column with both bounds in {0, 1} becomes binary.")
      .def("validate_binary", &column_info::validate_binary,
           "Brings the bounds of a binary column into {0, 1}; the result tells whether they were acceptable.")
      .def("validate_bound", &column_info::validate_bound, "True when the upper bound is not below the lower one.")
      .def("is_semi_int", &column_info::is_semi_int, "True for a semi-integer column.")
      .def("set_semi_int", &column_info::set_semi_int, "Type semi_int (the bounds stay).")
      .def("add_lower_var_bound", &column_info::add_lower_var_bound,
           py::arg("value"), "Adds the value to the lower bound.")
      .def("add_upper_var_bound", &column_info::add_upper_var_bound,
           py::arg("value"), "Adds the value to the upper bound.")
      .def("get_var_scope_type", &column_info::get_var_scope_type,
           "The var_scope_type its bounds make (positive, negative, free, fixed, boxed).")
      .def("to_string", [](const column_info& c) { return std::string(c.to_string()); },
           "A one-line text of the column.");

  // Naming column_info as the base gives a block all column methods in Python, among them
  // get_name, the bounds and is_valid(). pybind11 needs a base class to be registered already, so
  // this definition must stay below the one of column_info.
  py::class_<variable_block_info, column_info>(
      m, "variable_block_info",
      "A named block of variables laid out over an mdn_shape; its columns start at the initial shift.")
      .def(py::init<>(), "A default block: one variable, no name ('invalid_column_name'), bounds 0 and inf.")
      .def(py::init<const variable_block_info&>(), py::arg("other"), "A copy of another block.")
      .def(py::init([](const std::string& name, const zr::math::mdn_shape& shape, double lower, double upper,
                       uint64_t block, var_type t) {
             // The position of the block among the columns is not an argument of the constructor.
             // For a block built by hand it has to be given with set_initial_shift before the
             // index lookups return useful column numbers.
             return variable_block_info(to_name(name), shape, lower, upper, block, t);
           }),
           py::arg("name"), py::arg("in_shape"), py::arg("lower_bound") = 0.0, py::arg("upper_bound") = inf,
           py::arg("block_index") = no_block, py::arg("var_tp") = var_type::floating,
           "A block of the given name, mdn_shape, bounds, block index and var_type.")
      .def("init", [](variable_block_info& b, const std::string& name, const zr::math::mdn_shape& shape, double lower,
                      double upper, uint64_t block, var_type t) {
        // Re-initialised in place with the bounds exactly as passed, also for a binary type.
        b = variable_block_info(to_name(name), shape, lower, upper, block, t);
        // Needed because the constructor replaces the bounds of a binary block by 0 and 1. For a
        // binary block passed with the bounds 0 and 0, which fixes it at zero, the assignment
        // alone would leave 0 and 1; this call puts 0 and 0 back. The new value is also built
        // without knowing the previous initial shift, so set the shift again after init().
        b.set_var_bound(lower, upper);
      },
           py::arg("name"), py::arg("in_shape"), py::arg("lower_bound"), py::arg("upper_bound"), py::arg("block_index"),
           py::arg("var_tp"), "Re-initialises the block in place, with the bounds exactly as given (also for binary).")
      .def("get_shape", [](const variable_block_info& b) { return std::make_shared<zr::math::mdn_shape>(b.get_shape()); },
           "A copy of the block's mdn_shape.")
      .def("get_item_count", &variable_block_info::get_item_count, "The number of variables of the block.")
      .def("set_initial_shift", &variable_block_info::set_initial_shift,
           py::arg("shift"), "Sets the column index of the block's first variable.")
      .def("get_initial_shift", &variable_block_info::get_initial_shift,
           "The column index of the block's first variable.")
      .def("get_var_index_by_pos", &variable_block_info::get_var_index_by_pos,
           py::arg("pos"), "The column index of the variable at a position inside the block, or no_index.")
      .def("get_var_index_by_ushape",
           [](const variable_block_info& b, const std::vector<uint32_t>& idx) {
             // The test also protects the loop below, which reads nine entries without looking at
             // the length. The entries are unsigned, so pybind11 refuses a negative index before
             // the lambda runs; get_var_index_by_uinfo is the variant that takes short lists and
             // negative numbers.
             if (idx.size() != 9) throw py::type_error("a list of exactly nine indexes is required");
             zr::math::shape_t s;
             // s is declared without an initial value, so each of its nine slots has to be written
             // before the lookup.
             for (size_t k = 0; k < 9; ++k) s[k] = idx[k];
             return b.get_var_index_by_ushape(s);
           },
           py::arg("indexes"), "The column index of the variable at nine indexes, or no_index.")
      .def("get_var_index_by_uinfo",
           [](const variable_block_info& b, const std::vector<int64_t>& idx) -> uint64_t {
             // The braces set all nine indexes to 0. This is what makes short lists work: for [1,
             // 2] the slots from the third on keep their 0.
             zr::math::shape_t s{};
             // An empty list and a list of more than nine entries both skip the loop. All indexes
             // then stay 0, and the answer is the one for index 0 in each dimension, not an error.
             if (!idx.empty() && idx.size() <= 9)
               for (size_t k = 0; k < idx.size(); ++k) {
                 // Compared before the cast to 32 bits below. 4294967296 would wrap to 0 in the
                 // cast and name an existing variable; here it gives no_index.
                 if (idx[k] > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
                   return std::numeric_limits<uint64_t>::max();
                 // Zero and negative entries are not written, so the slot keeps its 0: [-1, 2] is
                 // looked up as [0, 2].
                 if (idx[k] > 0) s[k] = static_cast<uint32_t>(idx[k]);
               }
             const auto& shape = b.get_shape();
             const unsigned long pos = shape.get_pos(s);
             // The position counts inside the block and must be below the item count before the
             // shift turns it into a column index. With shift 10 and 6 variables, position 5 gives
             // column 15, while position 6 gives no_index instead of a column that belongs to
             // something else.
             return pos < shape.get_item_count() ? b.get_initial_shift() + pos : std::numeric_limits<uint64_t>::max();
           },
           py::arg("indexes"), "The column index of the variable at a short index list (missing entries 0), or "
           "no_index.");

}

// The accessors for a single value go through check_index first, because the C++ methods read and
// write without a range check. The vector of values is handed out as a copy, so a change to it
// takes effect only after set_full_x puts it back.
void bind_lp_solution(py::module_& m) {
  // The shared_ptr holder has to match how solutions travel elsewhere: lp_storage's
  // get_input_solution returns one made with make_shared, and pybind11 needs the registered holder
  // to be of the same kind.
  py::class_<lp_solution, std::shared_ptr<lp_solution>>(
      m, "lp_solution", "The column values of an LP solution, its objective value and its validity flag.")
      .def(py::init<>(), "An empty solution, not valid.")
      .def(py::init<const lp_solution&>(), py::arg("other"), "A copy of another solution.")
      .def("init", &lp_solution::init, py::arg("size"), "size zero values, not valid, objective inf.")
      .def("clear", &lp_solution::clear, "No values, not valid, objective inf.")
      .def("set", &lp_solution::set,
           py::arg("other"), "Copies the values, the objective value and the validity flag of another solution.")
      .def("resize_x", &lp_solution::resize_x, py::arg("size"), "Appends zeros or cuts to size values.")
      .def("get_x_size", &lp_solution::get_x_size, "The number of values.")
      .def("calc_non_zero_x_count", &lp_solution::calc_non_zero_x_count, "The number of non-zero values.")
      .def("get_full_x", [](const lp_solution& s) { return zr::math::vec_t<double>(s.get_full_x()); },
           "A copy of the values as a vec_double.")
      .def("set_full_x", &lp_solution::set_full_x,
           py::arg("x"), "Replaces the values by a vec_double and marks the solution valid.")
      .def("get_x",
           [](const lp_solution& s, size_t i) {
             check_index(i, s.get_x_size(), "solution value");
             return s.get_x(i);
           },
           py::arg("index"), "One column value; IndexError beyond the values.")
      .def("set_x",
           [](lp_solution& s, size_t i, double v) {
             // Writing does not extend the vector. On a new solution set_x(0, 1.0) raises
             // IndexError; call init(n) or resize_x(n) first, after which the indexes 0 to n - 1
             // can be written.
             check_index(i, s.get_x_size(), "solution value");
             s.set_x(i, v);
           },
           py::arg("index"), py::arg("value"), "Sets one column value; IndexError beyond the values.")
      .def("add_x",
           [](lp_solution& s, size_t i, double v) {
             // The check runs before the value is touched, so a refused index leaves the solution
             // unchanged. With 2.0 stored, adding 1.5 leaves 3.5.
             check_index(i, s.get_x_size(), "solution value");
             s.add_x(i, v);
           },
           py::arg("index"), py::arg("value"), "Adds the value to one column value; IndexError beyond the values.")
      .def("is_valid", &lp_solution::is_valid,
           "True when the solution is marked valid, has values and a finite objective value.")
      .def("set_valid", &lp_solution::set_valid, py::arg("flag"), "Sets the validity flag.")
      .def("get_objective_value", &lp_solution::get_objective_value, "The objective value.")
      .def("set_objective_value", &lp_solution::set_objective_value, py::arg("value"), "Sets the objective value.")
      .def("mul_x",
           [](lp_solution& s, size_t i, double v) {
             // Same check as for add_x, for scaling in place: a stored 4.0 with factor 0.5 becomes
             // 2.0. The factor applies to this one entry, so scaling a whole solution takes one
             // call per index.
             check_index(i, s.get_x_size(), "solution value");
             s.mul_x(i, v);
           },
           py::arg("index"), py::arg("factor"), "Multiplies one column value; IndexError beyond the values.");
}

// Rows, columns, cells, the objective and the blocks refer to each other by index. A model is
// therefore built with its rows and columns first, since add_cell refuses an index that does not
// exist yet, and the two resize methods refuse to cut what is still in use. Getters return copies.
// Many index members answer a bad index with a default or False, whereas col_info and
// var_block_info raise IndexError. A finished model goes to the manager through
// set_input_lp_storage.
void bind_lp_storage(py::module_& m) {
  // The manager takes and returns storages as shared_ptr, so this class must be registered with
  // that holder. Python and the manager can then own the same model together, without a copy at
  // the call.
  py::class_<lp_storage, std::shared_ptr<lp_storage>>(
      m, "lp_storage",
      "An LP, MIP or QP model in memory: rows, columns, variable blocks, matrix cells, the linear and quadratic "
      "objective and an input solution.")
      .def(py::init<>(), "An empty storage.")
      .def(py::init<const lp_storage&>(), py::arg("other"), "A deep copy of another storage.")
      .def("resize_row_infos_memory", [](lp_storage& s, size_t n) {
        // The cells are scanned just when the list shrinks, so growing costs no pass over the
        // matrix. Cutting 5 rows to 3 is refused if a cell sits in row 3 or 4. The exception
        // leaves before the resize, so the model stays as it was.
        if (n < s.get_row_count())
          for (const auto& c : s.get_cells())
            if (c.row >= n) throw py::value_error("resize_row_infos_memory: a cell uses a row that would be cut");
        s.resize_row_infos_memory(n);
      },
           py::arg("count"), "Grows the row list with default rows or cuts it to count; ValueError when a cut row "
           "holds a cell.")
      .def("get_row_infos",
           [](const lp_storage& s) {
             // The rows are copied twice, into this vector and then into Python objects of a list.
             // For a large model that is read row by row, get_row_info avoids building the whole
             // list.
             std::vector<row_info> out;
             for (size_t i = 0; i < s.get_row_count(); ++i) out.push_back(s.get_row_info(i));
             return out;
           },
           "Copies of all rows, in index order.")
      .def("get_row_info", &lp_storage::get_row_info,
           py::arg("index"), "A copy of the row_info; a default row (no name, type unknown, borders -inf and inf) for an index beyond the rows.")
      .def("get_row_count", &lp_storage::get_row_count, "The number of rows.")
      .def("get_row_name",
           [](const lp_storage& s, size_t i) { return std::string(s.get_row_info(i).get_name().c_str()); },
           py::arg("index"), "The name of a row; '' for an index beyond the rows.")
      .def("get_ineq_type", &lp_storage::get_ineq_type,
           py::arg("index"), "The ineq_type of a row; unknown for an index beyond the rows.")
      .def("set_row_left_border", &lp_storage::set_row_left_border,
           py::arg("index"), py::arg("value"), "Sets the left border of a row; False for an index beyond the rows.")
      .def("set_row_right_border", &lp_storage::set_row_right_border,
           py::arg("index"), py::arg("value"), "Sets the right border of a row; False for an index beyond the rows.")
      .def("get_row_left_border", &lp_storage::get_row_left_border,
           py::arg("index"), "The left border of a row; -inf for an index beyond the rows.")
      .def("get_row_right_border", &lp_storage::get_row_right_border,
           py::arg("index"), "The right border of a row; inf for an index beyond the rows.")
      .def("add_row_info",
           [](lp_storage& s, ineq_type t, const std::string& name) {
             // The row starts unlimited on both sides, whatever type is passed. An equality or
             // less_equal row gets its limit afterwards, through set_row_rhs or set_row_borders,
             // so the type alone does not restrict anything yet.
             return s.add_row(to_name(name), t, -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity());
           },
           py::arg("type"), py::arg("name"), "Appends a row without borders (its name cut to 250 bytes); returns "
           "its index.")
      .def("add_row_from_expression",
           [](lp_storage& s, const zr::lp::linear_expression& e, const std::string& name) {
             // The cast fixes the Python result to an unsigned 64-bit number, so a failed call
             // compares equal to the module's no_index.
             return static_cast<uint64_t>(s.add_row_from_expression(e, to_name(name)));
           },
           py::arg("expr"), py::arg("name"), "Appends a row and its cells from a linear_expression; returns its "
           "index, or no_index.")
      .def(
          "add_rows_from_expressions",
          [](lp_storage& s, const zr::lp::linear_expression_array& a, const std::vector<std::string>& names) {
            // pybind11 tries overloads in the order of registration. A linear_expression_array is
            // taken here, while a plain Python list of expressions does not fit this argument and
            // goes on to the overload below.
            return s.add_rows_from_expressions(a.get_items(), names);
          },
          py::arg("expr_array"), py::arg("row_names") = std::vector<std::string>(),
          "Appends one row per expression of a linear_expression_array, named by row_names when given.")
      .def(
          "add_rows_from_expressions",
          [](lp_storage& s, const std::vector<zr::lp::linear_expression>& list, const std::vector<std::string>& names) {
            // The storage method takes the project's own vector type, while pybind11 delivers a
            // std::vector, so the expressions are copied over. The Python objects in the list are
            // not changed by the call.
            zr::zr_vector<zr::lp::linear_expression> items;
            // The final length is known, so reserving it spares repeated moves of the expressions
            // while the vector grows.
            items.reserve(list.size());
            for (const auto& e : list) items.push_back(e);
            return s.add_rows_from_expressions(items, names);
          },
          py::arg("expr_list"), py::arg("row_names") = std::vector<std::string>(),
          "Appends one row per listed linear_expression, named by row_names when given.")
      .def("set_row_info_by_index",
           [](lp_storage& s, size_t i, ineq_type t, const std::string& name) {
             // Checked first because row_info_ref gives direct access to the element. On False
             // nothing has been changed.
             if (i >= s.get_row_count()) return false;
             // The reference is essential: a row_info taken by value would receive the new name
             // and type and then be dropped, leaving the model as before.
             row_info& r = s.row_info_ref(i);
             r.set_name(to_name(name));
             r.set_ineq_type(t);
             return true;
           },
           py::arg("index"), py::arg("type"), py::arg("name"), "Renames and retypes a row; False when it does not "
           "exist.")
      .def("set_row_rhs", &lp_storage::set_row_rhs,
           py::arg("index"), py::arg("value"), "Sets the borders of a row from a right-hand side by its type; False for an index beyond the rows.")
      .def("set_row_borders", &lp_storage::set_row_borders,
           py::arg("index"), py::arg("left"), py::arg("right"), "Sets both borders of a row; False for an index beyond the rows.")
      .def("set_row_range", &lp_storage::set_row_range,
           py::arg("index"), py::arg("range"), "Applies an MPS-style range to a row; False for an index beyond the rows.")
      .def("calc_non_zero_inf_left_border_count", &lp_storage::calc_non_zero_inf_left_border_count,
           "The number of rows whose left border is neither 0 nor -inf.")
      .def("calc_non_zero_inf_right_border_count", &lp_storage::calc_non_zero_inf_right_border_count,
           "The number of rows whose right border is neither 0 nor inf.")
      .def("get_row_range", &lp_storage::get_row_range,
           py::arg("index"), "The right minus the left border of a row; 0 for an index beyond the rows.")
      .def("is_row_border_fixed", &lp_storage::is_row_border_fixed,
           py::arg("index"), "True when a row is an equality with equal borders; False for an index beyond the rows.")
      .def("resize_col_infos_memory",
           [](lp_storage& s, size_t n) {
             // Cutting columns that cells, objective entries or blocks still use would leave
             // the storage pointing past its column list.
             if (n < s.get_col_count()) {
               // All checks come before the resize at the end, so a ValueError from any of them
               // leaves the model as it was. With 4 columns cut to 2, a cell in column 2 or 3 is
               // enough to refuse; cells in columns 0 and 1 do not matter.
               for (const auto& c : s.get_cells())
                 if (c.col >= n) throw py::value_error("resize_col_infos_memory: a cell uses a column that would be cut");
               // The objective vector has a length of its own and may be shorter than the column
               // list, so the loop ends at that length and not at the column count. Zeros do not
               // block the cut: with coefficients [1, 0, 3, 0], cutting to 3 passes, while cutting
               // to 2 is refused because of the 3 at index 2.
               for (size_t j = n; j < s.get_objective_count(); ++j)
                 if (s.get_objective().get(j) != 0.0)
                   throw py::value_error("resize_col_infos_memory: the objective uses a column that would be cut");
               // a Hessian wider than the columns fails the storage's validation, entries or none
               if (s.get_objective_quad_count() > 0 && s.get_objective_quad().get_cols() > n)
                 throw py::value_error("resize_col_infos_memory: the quadratic objective uses a column that would be cut");
               // A block is a contiguous range of columns and cannot lose a part of it. It counts
               // as in use even when no cell or objective entry touches its columns.
               for (size_t b = 0; b < s.get_var_block_info_count(); ++b) {
                 const auto& blk = s.get_var_block_info(b);
                 // The sum is the index just past the block's last column. A block with shift 2
                 // and 4 variables covers the columns 2 to 5, so the sum is 6: cutting to 6
                 // columns passes and cutting to 5 is refused.
                 if (blk.get_initial_shift() + blk.get_item_count() > n)
                   throw py::value_error("resize_col_infos_memory: a variable block uses a column that would be cut");
               }
             }
             // Growing, or keeping the same count, comes straight here without any of the scans
             // above.
             s.resize_col_infos_memory(n);
           },
           py::arg("count"), "Grows the column list with default columns or cuts it to count; ValueError when a cut "
           "column is in use.")
      .def("get_col_infos",
           [](const lp_storage& s) {
             // Each element is an independent copy, so editing an entry of the returned list does
             // not rename or rebound a column of the model. Use the setters that take an index for
             // that.
             std::vector<column_info> out;
             for (size_t i = 0; i < s.get_col_count(); ++i) out.push_back(s.get_col_info(i));
             return out;
           },
           "Copies of all columns, in index order.")
      .def("get_col_info", &lp_storage::get_col_info,
           py::arg("index"), "A copy of the column_info; the default column ('invalid_column_name', bounds 0 and inf, floating, no block) for an index beyond the columns.")
      .def("col_info",
           [](lp_storage& s, size_t i) { check_index(i, s.get_col_count(), "column");
             // The C++ accessor gives access to the stored column itself, which is why
             // set_col_name_by_index can write through it. Here the explicit column_info(...)
             // makes a copy, so Python never holds a reference into the column list that a later
             // resize could leave dangling. The check has to come first, as the accessor has none.
             return column_info(s.col_info(i)); },
           py::arg("index"), "A copy of the column_info; IndexError for an index beyond the columns.")
      .def("get_col_count", &lp_storage::get_col_count, "The number of columns.")
      .def("get_var_name",
           [](const lp_storage& s, size_t i) { return std::string(s.get_col_info(i).get_name().c_str()); },
           py::arg("index"), "The name of a column; 'invalid_column_name' for an index beyond the columns.")
      .def("get_var_type", &lp_storage::get_var_type,
           py::arg("index"), "The var_type of a column; floating for an index beyond the columns.")
      .def("get_lower_var_bound", &lp_storage::get_lower_var_bound,
           py::arg("index"), "The lower bound of a column; 0 for an index beyond the columns.")
      .def("get_upper_var_bound", &lp_storage::get_upper_var_bound,
           py::arg("index"), "The upper bound of a column; inf for an index beyond the columns.")
      .def("calc_vars_by_type_count", &lp_storage::calc_vars_by_type_count,
           py::arg("type"), "The number of columns of that var_type.")
      .def("is_mip", &lp_storage::is_mip, "True when some column is integer or binary.")
      .def("add_var", [](lp_storage& s, const std::string& name) { return s.add_var(to_name(name)); },
           py::arg("name"), "Appends a column of bounds 0 and inf (its name cut to 250 bytes); returns its index.")
      .def("set_col_name_by_index",
           [](lp_storage& s, size_t i, const std::string& name) {
             // A bad index answers False here instead of raising, so a script that renames columns
             // has to look at the result.
             if (i >= s.get_col_count()) return false;
             // Writes through the reference into the stored column. The variable-name map is not
             // touched by this lambda, so after renaming call build_var_map() before looking up a
             // column by its new name.
             s.col_info(i).set_name(to_name(name));
             return true;
           },
           py::arg("index"), py::arg("name"), "Renames a column; False when it does not exist.")
      .def("create_variable_block",
           [](lp_storage& s, const std::string& name, const std::vector<int>& dims, var_type t, double lower,
              double upper) {
             // The extents are copied into the vector type the storage expects and are not checked
             // here. A shape of [2, 3] stands for 6 columns, with the last index running fastest:
             // x[0,0], x[0,1], x[0,2], x[1,0] and so on.
             zr::zr_vector<int> d;
             for (int v : dims) d.push_back(v);
             // The result counts blocks and not columns. To reach the columns, take the block with
             // get_var_block_info and use its initial shift or one of its index lookups.
             return s.create_variable_block(to_name(name), d, t, lower, upper);
           },
           py::arg("name"), py::arg("shape"), py::arg("type"), py::arg("lower"), py::arg("upper"),
           "Creates a named block of columns over the extents in shape (named like x[0,1], row-major); returns the "
           "block index (that of an existing block of the name), or no_index.")
      .def("exist_block_name",
           [](const lp_storage& s, const std::string& name) {
             // The search text is cut just like a stored name; without this a name longer than the
             // limit would never match the block created from it.
             const name_string n = to_name(name);
             // A linear scan over the blocks, compared as text and case-sensitive. The
             // variable-name map is of no help here, since it holds column names.
             for (size_t i = 0; i < s.get_var_block_info_count(); ++i)
               if (std::string(s.get_var_block_info(i).get_name().c_str()) == n.c_str()) return true;
             return false;
           },
           py::arg("name"), "True when a variable block of that name exists.")
      .def("get_var_block_by_name",
           [](const lp_storage& s, const std::string& name) {
             const name_string n = to_name(name);
             // Stops at the first match, so with equal names the block of the lowest index is
             // returned. The result is a copy; changes to it do not reach the storage.
             for (size_t i = 0; i < s.get_var_block_info_count(); ++i)
               if (std::string(s.get_var_block_info(i).get_name().c_str()) == n.c_str()) return s.get_var_block_info(i);
             // Stands in for "not found", so the method returns the same type in both cases. The
             // special name is what makes is_valid() answer False; a script should test that and
             // not compare with None. The rest is the neutral block: one variable, bounds 0 and
             // inf, no block index, floating.
             return variable_block_info(to_name("invalid_column_name"), zr::math::mdn_shape(1u), 0.0,
                                        std::numeric_limits<double>::infinity(), std::numeric_limits<uint64_t>::max(),
                                        var_type::floating);
           },
           py::arg("name"), "A copy of the first block of that name, or a default block (is_valid() False).")
      .def("get_var_block_infos",
           [](const lp_storage& s) {
             // The position in the returned list is the block index, the same number that
             // create_variable_block returns and get_var_block_info takes.
             std::vector<variable_block_info> out;
             for (size_t i = 0; i < s.get_var_block_info_count(); ++i) out.push_back(s.get_var_block_info(i));
             return out;
           },
           "Copies of all variable blocks, in index order.")
      .def("get_var_block_info", &lp_storage::get_var_block_info,
           py::arg("index"), "A copy of the variable_block_info; the default block for an index beyond the blocks.")
      .def("var_block_info",
           [](const lp_storage& s, size_t i) { check_index(i, s.get_var_block_info_count(), "variable block");
             // The strict counterpart of get_var_block_info: a wrong index raises IndexError,
             // while that method answers with the default block. The copy keeps Python independent
             // of the storage's own list.
             return variable_block_info(s.get_var_block_info(i)); },
           py::arg("index"), "A copy of the variable_block_info; IndexError for an index beyond the blocks.")
      .def("get_var_block_info_count", &lp_storage::get_var_block_info_count, "The number of variable blocks.")
      .def("get_new_row_name",
           [](const lp_storage& s, size_t i) {
             // An existing row answers with its stored name, even when that name is empty; the
             // generated form is used just for an index at or beyond the count.
             if (i < s.get_row_count()) return std::string(s.get_row_info(i).get_name().c_str());
             // Offers a name for a row about to be appended. With 2 rows, index 2 gives "row_2".
             // The name is built from the index alone and is not compared with the names in use,
             // and nothing is added to the model.
             return "row_" + std::to_string(i);
           },
           py::arg("index"), "The name of a row, or 'row_<index>' beyond the rows.")
      .def("get_new_var_name",
           [](const lp_storage& s, size_t i) {
             // Follows the pattern of get_new_row_name for columns: with 3 columns, index 1 gives
             // the stored name and index 3 gives "var_3".
             if (i < s.get_col_count()) return std::string(s.get_col_info(i).get_name().c_str());
             return "var_" + std::to_string(i);
           },
           py::arg("index"), "The name of a column, or 'var_<index>' beyond the columns.")
      .def("clear_cells", &lp_storage::clear_cells, "Removes every matrix cell.")
      .def("check_cleaning_cells", &lp_storage::check_cleaning_cells,
           "clear_cells() when the cell-cleaning switch is on.")
      .def("get_cells",
           [](const lp_storage& s) {
             // Taken by reference, so the internal list is copied once, into the vector below, and
             // not twice.
             const auto& cells = s.get_cells();
             // The result is a snapshot: cells added or cleared later do not show up in a list
             // fetched before. A loop over the whole matrix is better served by one call of this
             // than by get_cell for each index.
             return std::vector<lp_storage::cell_type>(cells.begin(), cells.end());
           },
           "Copies of all matrix cells (mat_cell_double), in the order they were added.")
      .def("get_cell",
           [](const lp_storage& s, size_t i) {
             // Copies the cell, so that setting a field of the Python object leaves the matrix as
             // it is.
             return lp_storage::cell_type(s.get_cell(i));
           },
           py::arg("index"), "A copy of a matrix cell (mat_cell_double); a cell with row and column no_index and value 0 beyond the cells.")
      .def("get_cell_count", &lp_storage::get_cell_count, "The number of matrix cells.")
      .def("get_common_cell_count", &lp_storage::get_common_cell_count, "The row count times the column count.")
      .def("add_mat_cell", &lp_storage::add_mat_cell,
           py::arg("cell"), "Appends a matrix cell from a mat_cell_double when its row and column exist and it is "
           "not 0.")
      .def("add_cell", &lp_storage::add_cell,
           py::arg("row"), py::arg("column"), py::arg("value"), "Appends a matrix cell; False for a row or column that does not exist or a zero value.")
      .def("get_objective", [](const lp_storage& s) { return zr::math::vec_t<double>(s.get_objective()); },
           "A copy of the linear objective as a vec_double.")
      .def("get_objective_coef", &lp_storage::get_objective_coef,
           py::arg("index"), "The objective coefficient of a column; 0 for an index beyond the columns.")
      .def("get_objective_count", &lp_storage::get_objective_count, "The length of the objective vector.")
      .def("update_objective_size", &lp_storage::update_objective_size,
           py::arg("size"), "Pads the objective vector with zeros up to size (never shortens).")
      .def("calc_non_zero_objective_cell_count", &lp_storage::calc_non_zero_objective_cell_count,
           "The number of non-zero objective coefficients.")
      .def("add_objective_item", &lp_storage::add_objective_item,
           py::arg("index"), py::arg("value"), "Sets one objective coefficient; False for an index beyond the columns or a zero value.")
      .def("add_objective_from_expression", &lp_storage::add_objective_from_expression,
           py::arg("expr"), py::arg("name"), "Sets the linear objective (coefficients, offset, name) from a "
           "linear_expression.")
      .def("add_objective_from_quad_expression", &lp_storage::add_objective_from_quad_expression,
           py::arg("expr"), py::arg("name"), "Sets the linear and quadratic objective from a quad_expression.")
      .def("init_objective_quad", &lp_storage::init_objective_quad,
           py::arg("size"), "Empties the quadratic objective and sizes it size x size.")
      .def("get_objective_quad",
           [](const lp_storage& s) { return zr::math::sparse_matrix_t<double>(s.get_objective_quad()); },
           "A copy of the quadratic objective as an sp_mat_double.")
      .def("get_objective_quad_count", &lp_storage::get_objective_quad_count,
           "The number of quadratic objective coefficients.")
      .def("is_objective_quadratic", &lp_storage::is_objective_quadratic,
           "True when the objective has a quadratic coefficient.")
      .def("get_objective_quad_item", &lp_storage::get_objective_quad_item,
           py::arg("i"), py::arg("j"), "The quadratic objective coefficient of the column pair, 0 when absent; 0 for an index beyond the columns.")
      .def("set_objective_quad_item", &lp_storage::set_objective_quad_item,
           py::arg("i"), py::arg("j"), py::arg("value"), "Stores the quadratic objective coefficient of the column pair; False for an index beyond the columns or a zero value.")
      .def("clear_objective_quad", &lp_storage::clear_objective_quad, "Removes every quadratic objective coefficient.")
      .def("create_ineq_type_by_borders", &lp_storage::create_ineq_type_by_borders,
           "Derives each row's type from its borders.")
      .def("get_objective_offset", &lp_storage::get_objective_offset, "The constant of the objective.")
      .def("set_objective_offset", &lp_storage::set_objective_offset,
           py::arg("value"), "Sets the constant of the objective.")
      .def("add_objective_offset", &lp_storage::add_objective_offset,
           py::arg("value"), "Adds the value to the constant of the objective.")
      .def("get_objective_scale_factor", &lp_storage::get_objective_scale_factor, "The objective scale factor.")
      .def("set_objective_scale_factor", &lp_storage::set_objective_scale_factor,
           py::arg("value"), "Sets the objective scale factor.")
      .def("reset_data", &lp_storage::reset_data, "Empties the whole model.")
      .def("set_var_bound_info", &lp_storage::set_var_bound_info,
           py::arg("index"), py::arg("lower"), py::arg("upper"), "Sets both bounds of a column; False for an index beyond the columns.")
      .def("set_lower_var_bound", &lp_storage::set_lower_var_bound,
           py::arg("index"), py::arg("value"), "Sets the lower bound of a column; False for an index beyond the columns.")
      .def("set_upper_var_bound", &lp_storage::set_upper_var_bound,
           py::arg("index"), py::arg("value"), "Sets the upper bound of a column; False for an index beyond the columns.")
      .def("set_var_as_free", &lp_storage::set_var_as_free,
           py::arg("index"), "Bounds -inf and inf; False for an index beyond the columns.")
      .def("set_var_as_positive", &lp_storage::set_var_as_positive,
           py::arg("index"), "Bounds 0 and inf; False for an index beyond the columns.")
      .def("set_var_as_negative", &lp_storage::set_var_as_negative,
           py::arg("index"), "Bounds -inf and 0; False for an index beyond the columns.")
      .def("set_var_as_fixed", &lp_storage::set_var_as_fixed,
           py::arg("index"), py::arg("value"), "Both bounds the value; False for an index beyond the columns.")
      .def("set_spec_var_type", &lp_storage::set_spec_var_type,
           py::arg("index"), py::arg("type"), "Sets the var_type of a column (binary also sets the bounds 0 and 1); False for an index beyond the columns.")
      .def("set_var_as_double", &lp_storage::set_var_as_double,
           py::arg("index"), "Type floating (bounds stay); False for an index beyond the columns.")
      .def("set_var_as_binary", &lp_storage::set_var_as_binary,
           py::arg("index"), "Type binary (bounds stay); False for an index beyond the columns.")
      .def("set_var_as_integer", &lp_storage::set_var_as_integer,
           py::arg("index"), "Type integer (bounds stay); False for an index beyond the columns.")
      .def("set_var_as_semi", &lp_storage::set_var_as_semi,
           py::arg("index"), "Type semi (bounds stay); False for an index beyond the columns.")
      .def("set_var_as_semi_int", &lp_storage::set_var_as_semi_int,
           py::arg("index"), "Type semi_int (bounds stay); False for an index beyond the columns.")
      .def("get_variable_min", &lp_storage::get_variable_min, "The smallest coefficient value recorded.")
      .def("get_variable_max", &lp_storage::get_variable_max, "The largest coefficient value recorded.")
      .def("set_variable_min", &lp_storage::set_variable_min,
           py::arg("value"), "Sets the smallest coefficient value recorded.")
      .def("set_variable_max", &lp_storage::set_variable_max,
           py::arg("value"), "Sets the largest coefficient value recorded.")
      .def("set_maximization", &lp_storage::set_maximization,
           py::arg("flag"), "True to maximise the objective, False to minimise it.")
      .def("get_maximization", &lp_storage::get_maximization, "True when the objective is maximised.")
      .def("set_input_solutionv", &lp_storage::set_input_solutionv,
           py::arg("x"), py::arg("objective"), "Sets a valid input solution from a vec_double of values and its "
           "objective value.")
      .def("set_input_solution", &lp_storage::set_input_solution,
           py::arg("solution"), "Sets the input (warm-start) solution from an lp_solution.")
      .def("get_input_solution", [](const lp_storage& s) { return std::make_shared<lp_solution>(s.get_input_solution()); },
           "A copy of the input (warm-start) solution as an lp_solution.")
      .def("clear_input_solution", &lp_storage::clear_input_solution, "Removes the input solution.")
      .def("get_objective_sense_str", [](const lp_storage& s) { return std::string(s.get_objective_sense_str()); },
           "'min', or 'max' when maximising.")
      .def("get_file_name", &lp_storage::get_file_name, "The name of the file the model was read from.")
      .def("set_file_name", &lp_storage::set_file_name, py::arg("name"), "Sets the file name.")
      .def("get_file_size", &lp_storage::get_file_size, "The size of the model file it was read from, 0 otherwise.")
      .def("get_model_name", &lp_storage::get_model_name, "The model name.")
      .def("set_model_name", &lp_storage::set_model_name, py::arg("name"), "Sets the model name.")
      .def("get_objective_name", &lp_storage::get_objective_name, "The objective name.")
      .def("set_objective_name", &lp_storage::set_objective_name, py::arg("name"), "Sets the objective name.")
      .def("calc_var_bound_count", &lp_storage::calc_var_bound_count,
           "The number of columns whose bounds are not 0 and inf.")
      .def("is_empty", &lp_storage::is_empty, "True unless rows, columns, cells and objective are all present.")
      .def("check_counters",
           [](const lp_storage& s, int64_t count) {
             // The sum takes the non-zero linear coefficients and the stored matrix cells;
             // quadratic coefficients are not part of it. With 3 objective entries and 10 cells
             // the expected count is 13.
             const size_t n_obj = s.calc_non_zero_objective_cell_count();
             const size_t n_mat = s.get_cell_count();
             // Brought to a signed type because the difference below may be negative. Against a
             // sum of 13, a count of 15 reports a difference of 2 and a count of 10 reports -3.
             const int64_t all = static_cast<int64_t>(n_obj + n_mat);
             if (all == count) return py::make_tuple(true, std::string());
             // The message is a fixed text with five numbers and stays far below this size;
             // snprintf also keeps within the buffer and ends the text with a zero in any case.
             char text[2042];
             std::snprintf(text, sizeof text,
                           "wrong number of non-zero cells: read cells from lines(%lld) != common cell count{ all(%zd) "
                           "= mat(%zd) + objs(%zd) } _ Difference = %lld.",
                           static_cast<long long>(count), static_cast<size_t>(all), n_mat, n_obj,
                           static_cast<long long>(count - all));
             // Both outcomes are a pair of a bool and a text, so the caller can unpack the result
             // without looking first. A mismatch is reported this way and not raised.
             return py::make_tuple(false, std::string(text));
           },
           py::arg("count"), "(True, '') when count equals the non-zero cells of matrix and objective, else (False, "
           "the mismatch).")
      .def("check_column_infos", &lp_storage::check_column_infos,
           "True when no column is named 'invalid_column_name'.")
      .def("validate_data", &lp_storage::validate_data,
           "Checks the model for consistency, with corrections; False when it is unusable.")
      .def("build_var_map", &lp_storage::build_var_map, "Enters every column name in the variable-name map.")
      .def("save_input_statistics", &lp_storage::save_input_statistics,
           "Records the model's statistics in the profiler.")
      .def("get_var_map",
           [](const lp_storage& s) {
             // The keys are turned into ordinary strings, because Python has no use for the name
             // type of the internal map. The result is a dict in name order, and a copy: entries
             // put into it do not reach the storage.
             std::map<std::string, uint64_t> out;
             for (const auto& [name, index] : s.get_var_map()) out[std::string(name.c_str())] = index;
             return out;
           },
           "The variable-name map (column name -> index), filled by build_var_map().")
      .def("get_var_index_by_full_name",
           [](const lp_storage& s, const std::string& name) -> uint64_t {
             // Looks in the map and not through the column list, so a name that was not entered
             // there is not found even if a column bears it. The text goes through to_name to
             // match keys that were cut to the length limit.
             const auto it = s.get_var_map().find(to_name(name));
             // The test against end() has to precede the access. Failure is reported as the
             // largest 64-bit value and not as 0, because 0 is the index of the first column.
             return it != s.get_var_map().end() ? it->second : std::numeric_limits<uint64_t>::max();
           },
           py::arg("name"), "The column index of a name in the variable-name map, or no_index.")
      .def("to_string", [](const lp_storage& s) { return std::string(s.to_string()); }, "A one-line summary.")
      .def("to_string_ex", [](const lp_storage& s) { return std::string(s.to_string_ex()); },
           "An extended one-line summary.");
}

}  // namespace plivex
