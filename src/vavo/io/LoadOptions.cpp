/*
 * Reads an options file line by line into an HgOptions, and holds the trimming, word and number
 * helpers for such text. loadOptionsFromFile splits a line at its equals sign, trims both halves
 * and passes them to setLocalOptionValue, stopping at the first line that fails. The trimming
 * helpers share two searches that take a faster way for the default blank set.
 */
#include "vavo/io/LoadOptions.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace vavo {

void tolower(std::string& s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 may have.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
}

void toupper(std::string& s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
}

namespace {

// The default set is tested by a range check instead of a search of the set per character.
size_t first_not_of(std::string_view s, const std::string& chars, size_t start = 0) {
  // The set is recognised by its address, not its content: a copy of the default set takes the
  // general search, with the same result.
  return &chars == &default_non_chars ? find_first_not_non_char(s, start) : s.find_first_not_of(chars, start);
}

size_t last_not_of(const std::string& s, const std::string& chars) {
  if (&chars != &default_non_chars) return s.find_last_not_of(chars);
  for (size_t k = s.size(); k-- > 0;)
    if (!is_non_char(s[k])) return k;
  return std::string::npos;
}

}  // namespace

std::string& ltrim(std::string& s, const std::string& chars) {
  // With nothing to keep the search returns npos, which min turns into the length, so the whole
  // text is erased.
  s.erase(0, std::min(s.size(), first_not_of(s, chars)));
  return s;
}

std::string& rtrim(std::string& s, const std::string& chars) {
  const size_t last = last_not_of(s, chars);
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

std::string& trim(std::string& s, const std::string& chars) { return ltrim(rtrim(s, chars), chars); }

bool is_empty(char c, const std::string& chars) {
  return &chars == &default_non_chars ? is_non_char(c) : chars.find(c) != std::string::npos;
}

bool is_empty(std::string_view s, const std::string& chars) {
  return first_not_of(s, chars) == std::string::npos;
}

bool is_end(std::string_view s, size_t start, const std::string& chars) {
  return start >= s.size() || first_not_of(s, chars, start) == std::string::npos;
}

// Blanks before the word are passed first: for "  ab cd" from 0 the result is 4. With only blanks
// left it is the length of the text.
size_t first_word_end(std::string_view s, size_t start) {
  const size_t begin = find_first_not_non_char(s, start);
  if (begin == std::string::npos) return s.size();
  const size_t end = find_first_non_char(s, begin);
  return end == std::string::npos ? s.size() : end;
}

std::string first_word(std::string_view s, size_t start) {
  if (start >= s.size()) return "";
  const size_t begin = find_first_not_non_char(s, start);
  // Callers check with is_end that a word follows: only blanks left throw out_of_range here.
  return std::string(s.substr(begin, first_word_end(s, begin) - begin));
}

// Digits are counted on both sides of the point together, so "5." and ".5" pass and "." fails. An
// exponent needs a digit of its own, and blanks, "inf" or trailing text are refused.
bool isDecimalNumber(const std::string& s) {
  size_t k = 0;
  const size_t n = s.size();
  if (k < n && (s[k] == '+' || s[k] == '-')) k++;
  size_t digits = 0;
  while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) k++, digits++;
  if (k < n && s[k] == '.') {
    k++;
    while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) k++, digits++;
  }
  if (digits == 0) return false;
  if (k < n && (s[k] == 'e' || s[k] == 'E')) {
    k++;
    if (k < n && (s[k] == '+' || s[k] == '-')) k++;
    size_t exponent = 0;
    while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) k++, exponent++;
    if (exponent == 0) return false;
  }
  return k == n;
}

// An empty filename is only a warning. After an error the lines already applied stay applied, as
// nothing here undoes them.
HgStatus loadOptionsFromFile(const HgLogOptions& report, HgOptions& options, const std::string& filename) {
  if (filename.empty()) return HgStatus::Warning;
  std::ifstream file(filename);
  if (!file.is_open()) {
    hgLogUser(report, HgLogType::kError, "Options file not found\n");
    return HgStatus::Error;
  }
  // Quotes are trimmed along with blanks, so a value written as "on" in quotes arrives without
  // them.
  const std::string trim_chars = default_non_chars + "\"'";
  std::string line;
  int line_count = 0;
  while (std::getline(file, line)) {
    line_count++;
    // A comment needs its '#' in the first column. A line of blanks is not empty and fails below
    // for want of an equals sign.
    if (line.empty() || line[0] == '#') continue;
    // The split is at the first equals sign, so a value may contain further ones: "a=b=c" gives
    // the name a and the value b=c.
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals + 1 == line.size()) {
      hgLogUser(report, HgLogType::kError, "Error on line %d of options file.\n", line_count);
      return HgStatus::Error;
    }
    std::string name = line.substr(0, equals), value = line.substr(equals + 1);
    trim(name, trim_chars);
    trim(value, trim_chars);
    if (setLocalOptionValue(report, name, options.log_options, options.records, value) != OptionStatus::kOk) {
      hgLogUser(report, HgLogType::kError, "Cannot read value <%s> for option <%s>", value.c_str(), name.c_str());
      return HgStatus::Error;
    }
  }
  return HgStatus::Ok;
}

}  // namespace vavo
