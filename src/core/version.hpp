#pragma once
// The product version, set once by the build (project version in the top CMakeLists.txt).

#ifndef PLIVEX_VERSION
#error "PLIVEX_VERSION comes from the build: link the plivex_core target"
#endif

namespace zr {

// Shown in banners and version lines and as the Python module's __version__.
inline constexpr const char* c_zr_version = PLIVEX_VERSION;

// The notice of the start line of every run.
inline constexpr const char* c_copyright = "(c) the plivex developers";

}  // namespace zr
