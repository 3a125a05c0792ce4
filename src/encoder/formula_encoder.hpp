#pragma once
// The formula encoder facade as the manager creates it by name. The compiler behind it is
// added by the encoder's own work; this holds only the name it was prepared for.
#include <string>

namespace zr::enc {

class formula_encoder {
 public:
  formula_encoder() = default;
  bool init_encoder(const std::string& name);
  const std::string& get_name() const { return name; }

 private:
  std::string name;
};

}  // namespace zr::enc
