#pragma once
// Forward declaration of the growable array, for headers that only name it.

namespace zr {
template <class T>
class zr_vector;
}  // namespace zr
