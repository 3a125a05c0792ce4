#pragma once
// VAVO options files (one "name = value" per line) and the small text helpers they use.
#include <string>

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
bool is_empty(const std::string& s, const std::string& chars = default_non_chars);
bool is_end(const std::string& s, size_t start, const std::string& chars = default_non_chars);
size_t first_word_end(const std::string& s, size_t start);
std::string first_word(const std::string& s, size_t start);
// The whole text is one decimal number: sign, digits with at most one point, optional exponent.
bool isDecimalNumber(const std::string& s);

}  // namespace vavo
