#include "encoder/formula_encoder.hpp"

namespace zr::enc {

bool formula_encoder::init_encoder(const std::string& encoder_name) {
  name = encoder_name;
  return true;
}

}  // namespace zr::enc
