// The multi-dimensional arrays and the vector instantiate for their element types.
#include "core/math/mdn_array.hpp"
#include "core/zr_vector.hpp"

// Explicit instantiation makes the compiler generate the ordinary members of both templates for
// each listed element type, so a member that fails for one type breaks the build although nothing
// calls it.
template class zr::math::mdn_array_t<signed char>;
template class zr::math::mdn_array_t<int>;
template class zr::math::mdn_array_t<float>;
template class zr::math::mdn_array_t<double>;
template class zr::zr_vector<signed char>;
template class zr::zr_vector<unsigned char>;
template class zr::zr_vector<int>;
template class zr::zr_vector<unsigned int>;
template class zr::zr_vector<long>;
template class zr::zr_vector<unsigned long>;
template class zr::zr_vector<float>;
template class zr::zr_vector<double>;
