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

constexpr double inf = std::numeric_limits<double>::infinity();

name_string to_name(const std::string& s) { return name_string(s.c_str(), 250); }

template <class T>
zr::zr_vector<T> to_zr(const std::vector<T>& v) {
  zr::zr_vector<T> out;
  out.reserve(v.size());
  for (const T& x : v) out.push_back(x);
  return out;
}

}  // namespace

void bind_expressions(py::module_& m) {
  using E = linear_expression;
  py::class_<E, row_info>(m, "linear_expression")
      .def(py::init<>())
      .def(py::init<const E&>())
      .def(py::init([](const std::string& name, ineq_type t, double l, double r) { return E(to_name(name), t, l, r); }),
           py::arg("name"), py::arg("iet"), py::arg("left_border") = -inf, py::arg("right_border") = inf)
      .def("init", [](E& e, const std::string& name, ineq_type t, double l, double r) { e.init(to_name(name), t, l, r); })
      .def("clear_data", &E::clear_data)
      .def("set_var_count", &E::set_var_count)
      .def("get_var_count", &E::get_var_count)
      .def("is_empty", &E::is_empty)
      .def("are_all_coefficients_integers", &E::are_all_coefficients_integers)
      .def("get_1_coefficient_count", &E::get_1_coefficient_count)
      .def("all_coefficients_equal_to_one", &E::all_coefficients_equal_to_one)
      .def("set_var", &E::set_var)
      .def("get_var", &E::get_var)
      .def("update_var", &E::update_var)
      .def("set_one", &E::set_one)
      .def("set_ones",
           [](E& e, const std::vector<size_t>& indexes, size_t shift) { e.set_ones(to_zr(indexes), shift); })
      .def("set_constant", &E::set_constant)
      .def("get_constant", &E::get_constant)
      .def("add_num", &E::add_num)
      .def("add_num_new", &E::add_num_new)
      .def("sub_num", &E::sub_num)
      .def("sub_num_new", &E::sub_num_new)
      .def("mul_num", &E::mul_num)
      .def("mul_num_new", &E::mul_num_new)
      .def("get_linear_coefficients", [](const E& e) { return sp_vec_d(e.get_linear_coefficients()); })
      .def("sum_expr", &E::sum_expr)
      .def("diff_expr", &E::diff_expr)
      .def("add_expr", [](E& e, const E& o) { return E(e.add_expr(o)); })
      .def("add_expr_new", &E::add_expr_new)
      .def("sub_expr", [](E& e, const E& o) { return E(e.sub_expr(o)); })
      .def("sub_expr_new", &E::sub_expr_new)
      .def("set_by_coefs",
           [](E& e, const std::vector<size_t>& idx, const std::vector<double>& coefs) {
             return e.set_by_coefs(to_zr(idx), to_zr(coefs));
           })
      .def("mul_by_coefs",
           [](E& e, const std::vector<size_t>& idx, const std::vector<double>& coefs) {
             return e.mul_by_coefs(to_zr(idx), to_zr(coefs));
           })
      .def("set_by_sp_coefs", &E::set_by_sp_coefs)
      .def("mul_by_sp_coefs", &E::mul_by_sp_coefs);

  using A = linear_expression_array;
  py::class_<A>(m, "linear_expression_array")
      .def(py::init<>())
      .def(py::init<const A&>())
      .def("create_individual_expressions_by_one_var",
           [](A& a, const std::vector<size_t>& indexes) {
             a.clear();
             for (size_t d : indexes) {
               E e;
               e.set_one(d);
               a.add_linear_expression(e);
             }
             return true;
           })
      .def("init_all_expressions_by_name", &A::init_all_expressions_by_name)
      .def("init_all_expressions_with_borders",
           [](A& a, const std::vector<std::string>& names, const std::vector<ineq_type>& types,
              const std::vector<double>& lefts, const std::vector<double>& rights) {
             return a.init_all_expressions_with_borders(names, to_zr(types), to_zr(lefts), to_zr(rights));
           })
      .def("reserve", &A::reserve)
      .def("clear", &A::clear)
      .def("size", &A::size)
      .def("get_item_count", &A::get_item_count)
      .def("__len__", &A::size)
      .def("is_empty", &A::is_empty)
      .def("get_linear_expression_vector",
           [](const A& a) {
             std::vector<E> out;
             out.reserve(a.size());
             for (size_t i = 0; i < a.size(); ++i) out.push_back(a[i]);
             return out;
           })
      .def("get_linear_expression",
           [](const A& a, size_t i) { return i < a.size() ? py::make_tuple(true, E(a[i])) : py::make_tuple(false, E()); })
      .def("add_linear_expression", &A::add_linear_expression)
      .def("reset_border", &A::reset_border)
      .def("is_border_free", &A::is_border_free)
      .def("get_max_var_count", &A::get_max_var_count)
      .def("clear_data", &A::clear_data)
      .def("set_var_count", &A::set_var_count)
      .def("get_var_count", &A::get_var_count)
      .def("set_one_for_each_separately",
           [](A& a, const std::vector<size_t>& indexes) { return a.set_one_for_each_separately(to_zr(indexes)); })
      .def("add_num", &A::add_num)
      .def("add_num_new", &A::add_num_new)
      .def("sub_num", &A::sub_num)
      .def("sub_num_new", &A::sub_num_new)
      .def("mul_num", &A::mul_num)
      .def("mul_num_new", &A::mul_num_new)
      .def("sum_expr", &A::sum_expr)
      .def("diff_expr", &A::diff_expr)
      .def("add_expr", [](A& a, const A& o) { return A(a.add_expr(o)); })
      .def("add_expr_new", &A::add_expr_new)
      .def("sub_expr", [](A& a, const A& o) { return A(a.sub_expr(o)); })
      .def("sub_expr_new", &A::sub_expr_new);

  using Q = quad_expression;
  py::class_<Q, E>(m, "quad_expression")
      .def(py::init<>())
      .def(py::init<const Q&>())
      .def(py::init([](const std::string& name, ineq_type t, double l, double r) { return Q(to_name(name), t, l, r); }),
           py::arg("name"), py::arg("iet"), py::arg("left_border") = -inf, py::arg("right_border") = inf)
      .def(
          "init",
          [](Q& q, size_t vars, const std::string& name, ineq_type t, double l, double r) {
            q.init(vars, to_name(name), t, l, r);
          },
          py::arg("vars"), py::arg("name"), py::arg("iet"), py::arg("left_border") = -inf,
          py::arg("right_border") = inf)
      .def("reset_quad_part", &Q::reset_quad_part)
      .def("clear_data", &Q::clear_data)
      .def("set_var_count", &Q::set_var_count)
      .def("get_var_count", &Q::get_var_count)
      .def("get_quad_var_count", &Q::get_quad_var_count)
      .def("is_empty_quad_part", &Q::is_empty_quad_part)
      .def("get_quad_coefficients", [](const Q& q) { return sp_mat_d(q.get_quad_coefficients()); })
      .def("get_quad_count", &Q::get_quad_count)
      .def("init_quad", &Q::init_quad)
      .def("clear_quad", &Q::clear_quad)
      .def("get_quad_item", &Q::get_quad_item)
      .def("set_quad_item", &Q::set_quad_item)
      .def("add_num_new", &Q::add_num_new)
      .def("sub_num_new", &Q::sub_num_new)
      .def("mul_num", &Q::mul_num)
      .def("mul_num_new", &Q::mul_num_new)
      .def("sum_expr", &Q::sum_expr)
      .def("diff_expr", &Q::diff_expr)
      .def("add_expr", [](Q& q, const Q& o) { return Q(q.add_expr(o)); })
      .def("add_expr_new", &Q::add_expr_new)
      .def("sub_expr", [](Q& q, const Q& o) { return Q(q.sub_expr(o)); })
      .def("sub_expr_new", &Q::sub_expr_new)
      .def("set_as_product", &Q::set_as_product);
}

}  // namespace plivex
