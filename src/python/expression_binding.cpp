// Python classes linear_expression, linear_expression_array and quad_expression.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <limits>
#include <string>
#include <vector>

#include "model/linear_expression.hpp"
#include "model/linear_expression_array.hpp"
#include "model/quad_expression.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::lp::ineq_type;
using zr::lp::linear_expression;
using zr::lp::linear_expression_array;
using zr::lp::name_string;
using zr::lp::quad_expression;
using zr::lp::row_info;
using sp_vec_d = zr::math::sparse_vector_t<double>;
using sp_mat_d = zr::math::sparse_matrix_t<double>;

// Stands for a missing border in the default arguments below. With only a name and a type, a new
// expression gets the borders -inf and inf; with a left border of 0.0 added, it ranges from 0 to
// inf. The init() of linear_expression has no such defaults, so there an open side must be passed
// as an infinite float.
constexpr double inf = std::numeric_limits<double>::infinity();

// Turns a Python name into the name type of the expressions, for their constructors and init()
// methods. The text passes as a C string, so a name ends at its first NUL character: "ab", NUL,
// "cd" becomes "ab". The array's init_all_expressions_with_borders() does not use this helper and
// hands over its std::string names directly.
name_string to_name(const std::string& s) { return zr::lp::make_name(s.c_str()); }

// Copies a vector made by pybind11 into the vector type passed to the model methods, keeping order
// and duplicates. T follows from the argument, so one template serves the size_t indexes, the
// double values and the ineq_type lists. The result has no tie to the Python list, and later
// changes to that list have no effect on it. A negative index never gets this far, because
// pybind11 refuses it for size_t with TypeError.
template <class T>
zr::zr_vector<T> to_zr(const std::vector<T>& v) {
  zr::zr_vector<T> out;
  // Makes room without adding elements, so push_back() below starts at position 0. Giving the
  // vector its size up front instead would leave v.size() default values in front of the copied
  // ones.
  out.reserve(v.size());
  for (const T& x : v) out.push_back(x);
  return out;
}

}  // namespace

// The order of registration matters. pybind11 raises an error when a class names a base that is
// not registered yet, so row_info must be bound before this function runs, and linear_expression
// must come before quad_expression. The ineq_type and the sparse vector and matrix types must be
// known to pybind11 by the time a method that takes or returns them is called.
void bind_expressions(py::module_& m) {
  using E = linear_expression;
  // The in-place methods add_expr() and sub_expr() change the object and return a separate copy,
  // so Python never holds a reference into it. This matters when calls are chained:
  // a.add_expr(b).add_expr(c) leaves a as a + b, while c is added only to the returned copy. To
  // add both to a, call a.add_expr(b) and then a.add_expr(c). The coefficients from
  // get_linear_coefficients() are a copy too, and editing them leaves the expression as it was.
  py::class_<E, row_info>(m, "linear_expression",
                          "A row or objective: sum of coefficient * variable plus a constant, with the row's name, "
                          "inequality type and borders.")
      .def(py::init<>(), "An empty expression without name, type or borders.")
      .def(py::init<const E&>(), py::arg("other"), "A copy of another expression.")
      .def(py::init([](const std::string& name, ineq_type t, double l, double r) { return E(to_name(name), t, l, r); }),
           py::arg("name"), py::arg("iet"), py::arg("left_border") = -inf, py::arg("right_border") = inf,
           "An empty expression of the given name, ineq_type and borders.")
      .def(
          "init", [](E& e, const std::string& name, ineq_type t, double l, double r) { e.init(to_name(name), t, l, r); },
          py::arg("name"), py::arg("iet"), py::arg("left_border"), py::arg("right_border"),
          "Re-initialises name, type and borders and removes the constant and every coefficient; the variable "
          "count stays.")
      .def("clear_data", &E::clear_data,
           "Removes the constant, the coefficients, the variable count, the borders and the type; the name stays.")
      .def("set_var_count", &E::set_var_count, py::arg("count"),
           "Sets the number of variables; shrinking drops the coefficients beyond it.")
      .def("get_var_count", &E::get_var_count, "The number of variables the expression ranges over.")
      .def("is_empty", &E::is_empty, "True when there is no coefficient or no variable.")
      .def("are_all_coefficients_integers", &E::are_all_coefficients_integers,
           "True when every coefficient is integral.")
      .def("get_1_coefficient_count", &E::get_1_coefficient_count, "The number of coefficients equal to 1.")
      .def("all_coefficients_equal_to_one", &E::all_coefficients_equal_to_one,
           "True when every coefficient equals 1.")
      .def("set_var", &E::set_var, py::arg("index"), py::arg("value"),
           "Sets the coefficient of a variable (0 removes it); the variable count grows as needed.")
      .def("get_var", &E::get_var, py::arg("index"), "The coefficient of a variable; 0.0 when it has none.")
      .def("update_var", &E::update_var, py::arg("index"), py::arg("value"),
           "Multiplies an existing coefficient by the value; nothing when the variable has none.")
      .def("set_one", &E::set_one, py::arg("index"),
           "Sets the coefficient of a variable to 1; the variable count grows as needed.")
      .def(
          "set_ones", [](E& e, const std::vector<size_t>& indexes, size_t shift) { e.set_ones(to_zr(indexes), shift); },
          py::arg("indexes"), py::arg("shift"), "Sets the coefficient of each variable shift + k to 1.")
      .def("set_constant", &E::set_constant, py::arg("value"), "Sets the constant term.")
      .def("get_constant", &E::get_constant, "The constant term.")
      .def("add_num", &E::add_num, py::arg("value"), "Adds the value to the constant.")
      .def("add_num_new", &E::add_num_new, py::arg("value"), "A copy with the value added to the constant.")
      .def("sub_num", &E::sub_num, py::arg("value"), "Subtracts the value from the constant.")
      .def("sub_num_new", &E::sub_num_new, py::arg("value"), "A copy with the value subtracted from the constant.")
      .def("mul_num", &E::mul_num, py::arg("value"),
           "Scales the constant, the coefficients and the borders by the value.")
      .def("mul_num_new", &E::mul_num_new, py::arg("value"), "A copy scaled by the value.")
      .def(
          "get_linear_coefficients", [](const E& e) { return sp_vec_d(e.get_linear_coefficients()); },
          "A copy of the coefficients as an sp_vec_double.")
      .def("sum_expr", &E::sum_expr, py::arg("a"), py::arg("b"),
           "Makes this expression a + b (its name stays).")
      .def("diff_expr", &E::diff_expr, py::arg("a"), py::arg("b"),
           "Makes this expression a - b (its name stays).")
      .def(
          "add_expr", [](E& e, const E& o) { return E(e.add_expr(o)); }, py::arg("other"),
          "Adds another expression in place and returns a copy of the result (coefficients add only over the "
          "same variable count).")
      .def("add_expr_new", &E::add_expr_new, py::arg("other"), "A new expression, this one plus other, without name.")
      .def(
          "sub_expr", [](E& e, const E& o) { return E(e.sub_expr(o)); }, py::arg("other"),
          "Subtracts another expression in place and returns a copy of the result.")
      .def("sub_expr_new", &E::sub_expr_new, py::arg("other"), "A new expression, this one minus other, without name.")
      .def(
          "set_by_coefs",
          [](E& e, const std::vector<size_t>& idx, const std::vector<double>& coefs) {
            // The lists pair up by position: indexes [0, 3] with values [2.0, -1.0] give variable
            // 0 the coefficient 2 and variable 3 the coefficient -1. Unlike set_var(), this does
            // not grow the variable count, so call set_var_count() with at least 4 first. A
            // failure comes back as False and not as an exception, so the caller has to look at
            // the result.
            return e.set_by_coefs(to_zr(idx), to_zr(coefs));
          },
          py::arg("indexes"), py::arg("values"),
          "Sets the coefficients of the listed variables; False (logged) on a length mismatch or an index beyond "
          "the variable count.")
      .def(
          "mul_by_coefs",
          [](E& e, const std::vector<size_t>& idx, const std::vector<double>& coefs) {
            // Pairs the lists as set_by_coefs() does, but touches only coefficients that exist. If
            // variable 0 has 2 and variable 1 has none, indexes [0, 1] with values [3.0, 5.0] turn
            // the first into 6 and leave the second absent.
            return e.mul_by_coefs(to_zr(idx), to_zr(coefs));
          },
          py::arg("indexes"), py::arg("values"),
          "Multiplies the existing coefficients of the listed variables; False (logged) on a length mismatch or an "
          "index beyond the variable count.")
      .def("set_by_sp_coefs", &E::set_by_sp_coefs, py::arg("offset"), py::arg("coefs"),
           "Sets coefficients from an sp_vec_double placed at the variable offset; False (logged) when it does not "
           "fit.")
      .def("mul_by_sp_coefs", &E::mul_by_sp_coefs, py::arg("offset"), py::arg("coefs"),
           "Multiplies existing coefficients by an sp_vec_double placed at the variable offset; False (logged) when "
           "it does not fit.");

  using A = linear_expression_array;
  // Rows are read as copies and there is no item assignment, so changing a single row from Python
  // means taking the copies, editing one, calling clear() and adding them again.
  // get_linear_expression() returns a tuple that is true in a Python condition even when the index
  // is out of range; test its first element. sum_expr() and diff_expr() append: summing two arrays
  // of 3 rows twice into the same empty array leaves 6 rows, unless clear() comes between.
  py::class_<A>(m, "linear_expression_array", "An ordered list of linear_expression rows, combined element by element.")
      .def(py::init<>(), "An empty array.")
      .def(py::init<const A&>(), py::arg("other"), "A copy of another array.")
      .def(
          "create_individual_expressions_by_one_var",
          [](A& a, const std::vector<size_t>& indexes) {
            // Old rows go first, otherwise the new ones would line up behind them and row k would
            // no longer belong to indexes[k]. An empty list therefore leaves an empty array.
            a.clear();
            // Indexes [2, 0] give row 0 the variable 2 and row 1 the variable 0; a repeated index
            // gives equal rows. Each row's variable count grows only as far as its own index
            // needs, so the counts can differ between rows. Call set_var_count() on the array
            // before adding rows to others, since coefficients add only over the same count.
            for (size_t d : indexes) {
              // A fresh expression is needed in each pass. If one were reused, the second row for
              // [2, 0] would hold variable 2 as well as variable 0. The array keeps its own copy,
              // so e may end with the pass.
              E e;
              e.set_one(d);
              a.add_linear_expression(e);
            }
            // No index list is turned down here, not even an empty one, so the result carries no
            // information beyond the call having finished without an exception.
            return true;
          },
          py::arg("indexes"),
          "Replaces the content by one expression per index, holding that variable with coefficient 1.")
      .def("init_all_expressions_by_name", &A::init_all_expressions_by_name, py::arg("names"),
           "Replaces the content by one empty expression per name.")
      .def(
          "init_all_expressions_with_borders",
          [](A& a, const std::vector<std::string>& names, const std::vector<ineq_type>& types,
             const std::vector<double>& lefts, const std::vector<double>& rights) {
            // The four lists pair up by position: names ["a", "b"] with left borders [0, -inf] and
            // right borders [10, 5] give row a the range 0 to 10 and row b no lower limit and 5 as
            // its upper one. There are no default borders here. Check the returned bool before
            // using the array, because a False also means that the earlier rows are gone.
            return a.init_all_expressions_with_borders(names, to_zr(types), to_zr(lefts), to_zr(rights));
          },
          py::arg("names"), py::arg("iets"), py::arg("left_borders"), py::arg("right_borders"),
          "Replaces the content by one empty expression per name with its type and borders; False (logged, array "
          "left empty) when the lists differ in length.")
      .def("reserve", &A::reserve, py::arg("count"), "Reserves room for that many expressions.")
      .def("clear", &A::clear, "Removes every expression.")
      .def("size", &A::size, "The number of expressions.")
      .def("get_item_count", &A::get_item_count, "The number of expressions.")
      .def("__len__", &A::size, "The number of expressions.")
      .def("is_empty", &A::is_empty, "True without expressions.")
      .def(
          "get_linear_expression_vector",
          [](const A& a) {
            // Rows are copied one by one, and pybind11 then turns the vector into a Python list of
            // separate linear_expression objects. Editing one of them does not reach the array. An
            // empty array gives an empty list.
            std::vector<E> out;
            out.reserve(a.size());
            for (size_t i = 0; i < a.size(); ++i) out.push_back(a[i]);
            return out;
          },
          "Copies of every expression, in order.")
      .def(
          "get_linear_expression",
          [](const A& a, size_t i) { return i < a.size() ? py::make_tuple(true, E(a[i])) : py::make_tuple(false, E()); },
          py::arg("index"), "(True, a copy of the expression at index), or (False, an empty expression).")
      .def("add_linear_expression", &A::add_linear_expression, py::arg("expression"),
           "Appends a copy of the expression; True.")
      .def("reset_border", &A::reset_border, "Removes the borders and the type of every expression.")
      .def("clear_data", &A::clear_data, "Clears every expression as linear_expression.clear_data() does.")
      .def("set_var_count", &A::set_var_count, py::arg("count"), "Sets the variable count of every expression.")
      .def("get_var_count", &A::get_var_count, "The variable count of the first expression; 0 when empty.")
      .def(
          "set_one_for_each_separately",
          [](A& a, const std::vector<size_t>& indexes) { return a.set_one_for_each_separately(to_zr(indexes)); },
          py::arg("indexes"),
          "Sets in expression k the coefficient of variable indexes[k] to 1; False (logged) when the list length "
          "differs from the size.")
      .def("add_num", &A::add_num, py::arg("value"), "Adds the value to every constant.")
      .def("add_num_new", &A::add_num_new, py::arg("value"), "A copy with the value added to every constant.")
      .def("sub_num", &A::sub_num, py::arg("value"), "Subtracts the value from every constant.")
      .def("sub_num_new", &A::sub_num_new, py::arg("value"), "A copy with the value subtracted from every constant.")
      .def("mul_num", &A::mul_num, py::arg("value"), "Scales every expression by the value.")
      .def("mul_num_new", &A::mul_num_new, py::arg("value"), "A copy with every expression scaled by the value.")
      .def("sum_expr", &A::sum_expr, py::arg("a"), py::arg("b"),
           "Appends the element-wise sums a + b; False (logged) when the sizes differ.")
      .def("diff_expr", &A::diff_expr, py::arg("a"), py::arg("b"),
           "Appends the element-wise differences a - b; False (logged) when the sizes differ.")
      .def(
          "add_expr", [](A& a, const A& o) { return A(a.add_expr(o)); }, py::arg("other"),
          "Adds another array element by element in place and returns a copy of the result.")
      .def("add_expr_new", &A::add_expr_new, py::arg("other"), "A new array of the element-wise sums.")
      .def(
          "sub_expr", [](A& a, const A& o) { return A(a.sub_expr(o)); }, py::arg("other"),
          "Subtracts another array element by element in place and returns a copy of the result.")
      .def("sub_expr_new", &A::sub_expr_new, py::arg("other"), "A new array of the element-wise differences.");

  using Q = quad_expression;
  // Naming linear_expression as the base makes set_var(), set_constant(), set_by_coefs() and the
  // other methods not defined again here work on the linear part. A method that is defined again
  // hides the base one in pybind11 and does not become a further overload, so add_expr() here is
  // matched against a quad_expression only. Set the variable count before the quadratic items, as
  // set_var_count() empties them. Pairs have no direction: setting (1, 3) to 5 and then (3, 1) to
  // 7 leaves one item, 7.
  py::class_<Q, E>(m, "quad_expression",
                   "A linear_expression with a quadratic part: one item per variable pair (i, j), the same as (j, i).")
      .def(py::init<>(), "An empty expression with an empty quadratic part.")
      .def(py::init<const Q&>(), py::arg("other"), "A copy of another quad_expression.")
      .def(py::init([](const std::string& name, ineq_type t, double l, double r) { return Q(to_name(name), t, l, r); }),
           py::arg("name"), py::arg("iet"), py::arg("left_border") = -inf, py::arg("right_border") = inf,
           "An empty expression of the given name, ineq_type and borders.")
      .def(
          "init",
          [](Q& q, size_t vars, const std::string& name, ineq_type t, double l, double r) {
            // The variable count comes first, ahead of the name, and this form hides the init() of
            // linear_expression, which starts with the name. The count also fixes the quadratic
            // dimension: with vars = 3 the valid indexes are 0 to 2, and set_quad_item(3, 0, 1.0)
            // returns False.
            q.init(vars, to_name(name), t, l, r);
          },
          py::arg("vars"), py::arg("name"), py::arg("iet"), py::arg("left_border") = -inf,
          py::arg("right_border") = inf,
          "Re-initialises over vars variables: name, type and borders, no constant, no coefficients, an empty "
          "vars x vars quadratic part.")
      .def("reset_quad_part", &Q::reset_quad_part, "Removes every quadratic item; the dimension stays.")
      .def("clear_data", &Q::clear_data,
           "Clears the linear part as linear_expression.clear_data() does and removes the quadratic items.")
      .def("set_var_count", &Q::set_var_count, py::arg("count"),
           "Sets the variable count; the quadratic part becomes empty of that dimension.")
      .def("get_var_count", &Q::get_var_count, "The number of variables of the linear part.")
      .def("get_quad_var_count", &Q::get_quad_var_count, "The dimension of the quadratic part.")
      .def("is_empty_quad_part", &Q::is_empty_quad_part, "True when the quadratic part holds no item.")
      .def(
          "get_quad_coefficients", [](const Q& q) { return sp_mat_d(q.get_quad_coefficients()); },
          "A copy of the quadratic part as an sp_mat_double (lower triangle).")
      .def("get_quad_count", &Q::get_quad_count, "The number of quadratic items.")
      .def("init_quad", &Q::init_quad, py::arg("count"),
           "Replaces the quadratic part by an empty one of that dimension.")
      .def("clear_quad", &Q::clear_quad, "Removes every quadratic item.")
      .def("get_quad_item", &Q::get_quad_item, py::arg("i"), py::arg("j"),
           "The quadratic item of the pair (i, j); 0.0 when absent.")
      .def("set_quad_item", &Q::set_quad_item, py::arg("i"), py::arg("j"), py::arg("value"),
           "Sets the quadratic item of the pair (i, j); False when outside the dimension or the value is 0.")
      .def("add_num_new", &Q::add_num_new, py::arg("value"), "A copy with the value added to the constant.")
      .def("sub_num_new", &Q::sub_num_new, py::arg("value"), "A copy with the value subtracted from the constant.")
      .def("mul_num", &Q::mul_num, py::arg("value"), "Scales the linear part and every quadratic item by the value.")
      .def("mul_num_new", &Q::mul_num_new, py::arg("value"), "A copy scaled by the value.")
      .def("sum_expr", &Q::sum_expr, py::arg("a"), py::arg("b"),
           "Makes this expression a + b, quadratic parts included.")
      .def("diff_expr", &Q::diff_expr, py::arg("a"), py::arg("b"),
           "Makes this expression a - b, quadratic parts included.")
      .def(
          "add_expr", [](Q& q, const Q& o) { return Q(q.add_expr(o)); }, py::arg("other"),
          "Adds another quad_expression in place and returns a copy of the result.")
      .def("add_expr_new", &Q::add_expr_new, py::arg("other"), "A new expression, this one plus other.")
      .def(
          "sub_expr", [](Q& q, const Q& o) { return Q(q.sub_expr(o)); }, py::arg("other"),
          "Subtracts another quad_expression in place and returns a copy of the result.")
      .def("sub_expr_new", &Q::sub_expr_new, py::arg("other"), "A new expression, this one minus other.")
      .def("set_as_product", &Q::set_as_product, py::arg("a"), py::arg("b"),
           "Makes this expression the product of two linear expressions; False (logged) when it cannot.");
}

}  // namespace plivex
