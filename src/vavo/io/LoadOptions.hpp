#pragma once
// VAVO options files (one "name = value" per line) and the small text helpers they use.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/word_scan.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

HgStatus loadOptionsFromFile(const HgLogOptions& report_log_options, HgOptions& options, const std::string& filename);

void tolower(std::string& s);
void toupper(std::string& s);
std::string& ltrim(std::string& s, const std::string& chars = default_non_chars);
std::string& rtrim(std::string& s, const std::string& chars = default_non_chars);
std::string& trim(std::string& s, const std::string& chars = default_non_chars);
bool is_empty(char c, const std::string& chars = default_non_chars);
bool is_empty(std::string_view s, const std::string& chars = default_non_chars);
bool is_end(std::string_view s, size_t start, const std::string& chars = default_non_chars);
size_t first_word_end(std::string_view s, size_t start);
std::string first_word(std::string_view s, size_t start);
// One of default_non_chars ("\t\n\v\f\r "): codes 9 to 13 and the blank.
inline bool is_non_char(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= 4; }
// First position at or after `start` that is not (not_of) or is (of) a default non-char; npos when none.
inline size_t find_first_not_non_char(std::string_view s, size_t start) {
  // Runs of blanks (fixed-layout gaps) are passed eight at a time.
  start = zr::pass_space_words(s.data(), start, s.size());
  for (size_t k = start; k < s.size(); ++k)
    if (!is_non_char(s[k])) return k;
  return std::string::npos;
}
inline size_t find_first_non_char(std::string_view s, size_t start) {
  // Words are passed eight bytes at a time up to the first byte below '!' (all non-chars are).
  start = zr::pass_printable_words(s.data(), start, s.size());
  for (size_t k = start; k < s.size(); ++k)
    if (is_non_char(s[k])) return k;
  return std::string::npos;
}
// The whole text is one decimal number: sign, digits with at most one point, optional exponent.
bool isDecimalNumber(const std::string& s);

}  // namespace vavo
