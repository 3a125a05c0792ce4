#include "core/ssb.hpp"

namespace zr {
static_string_store sss;
}
