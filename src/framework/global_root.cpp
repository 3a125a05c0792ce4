#include "framework/global_root.hpp"

namespace zr {

global_root::global_root(logs::i_log_manager* log) : log_manager_(log), previous_(s_instance) {
  s_instance = this;
}

global_root::~global_root() {
  if (s_instance == this) s_instance = previous_;
}

}  // namespace zr
