// Every core header compiles on its own and instantiates for its element types (the arrays and
// vectors in headers_arrays_test.cpp, so that the two halves compile side by side).
#include "core/math/cells.hpp"
#include "core/math/mat.hpp"
#include "core/math/mdn_array.hpp"
#include "core/math/reorder_sparse_matrix.hpp"
#include "core/math/sparse_matrix.hpp"
#include "core/math/sparse_vector.hpp"
#include "core/math/value_text.hpp"
#include "core/math/vec.hpp"
#include "core/var_mapping.hpp"
#include "core/zr_vector.hpp"

template class zr::math::vec_t<double>;
template class zr::math::vec_t<float>;
template class zr::math::mat_t<double>;
template class zr::math::mat_t<float>;
template class zr::math::sparse_vector_t<double>;
template class zr::math::sparse_vector_t<float>;
template class zr::math::sparse_matrix_t<double>;
template class zr::math::sparse_matrix_t<float>;
template class zr::math::reorder_sparse_matrix_t<double>;
