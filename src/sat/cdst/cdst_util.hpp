#pragma once
// Small text helpers of the CDST front end.
#include <cstdint>
#include <string>

namespace cdst {

// Strict integer text ("true"/"false", optional '-', digits, optional 'e' exponent up to 10),
// clamped to the 32-bit range. 'value' is written only on success.
bool parse_int_str(const char* text, int& value);
bool has_prefix(const std::string& text, const std::string& prefix);
bool has_suffix(const std::string& text, const std::string& suffix);
uint64_t hash_string(const std::string& text);


}  // namespace cdst
