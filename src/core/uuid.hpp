#pragma once
// 128-bit identifier in text byte order; all zero is nil.
#include <cstdint>
#include <string>

namespace zr {

class uuid {
 public:
  bool set(const std::string& text);
  std::string to_string() const;
  uint64_t hash() const;
  uuid& generate_uuid();
  bool generate_new_uuid();
  bool is_nil() const;
  const uint8_t* bytes() const { return data; }

 private:
  uint8_t data[16] = {};
};

}  // namespace zr
