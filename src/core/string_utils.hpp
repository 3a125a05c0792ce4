#pragma once
// Stateless string helpers: number scanners, line scanner, paths, argument parsing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/static_string.hpp"

namespace zr::stru {

int scan_int(const std::string& text, bool& error);
int64_t scan_int64(const std::string& text, bool& error);
double scan_double(const std::string& text, bool& error);
template <uint32_t N>
double scan_double(const static_string_t<N>& text, bool& error) {
  return scan_double(std::string(text.chars, text.len), error);
}

// Returns where the next call starts; a NUL inside the text counts as the end of the text
// so every call either advances or reports the end.
size_t get_next_line(const std::string& text, size_t start, std::string& line, size_t& count, char separator,
                     bool skip_blanks);
void split_string(const std::string& text, char separator, std::vector<std::string>& pieces);
void crop_braces(std::string& text, const std::string& leading, const std::string& trailing);
void replace_string(std::string& text, const std::string& from, const std::string& to);
bool case_insensitive_compare(const std::string& a, const std::string& b);

size_t get_directory_name_pos(const std::string& path);
bool get_directory_from_path(const std::string& path, std::string& directory);
bool get_file_name_from_path(const std::string& path, std::string& name);
bool get_file_extension(const std::string& path, std::string& extension);
void crop_file_extension(std::string& path);
bool get_file_name_without_ext(const std::string& path, std::string& name);

// zr_vector<int> derives std::vector<int>.
void int_vector_to_string(std::string& text, const std::vector<int>& values, const char* separator);

bool wstr_from_string(const std::string& text, std::wstring& wide);
bool str_from_wstring(const std::wstring& wide, std::string& text);
bool wstr_from_utf8(const std::string& text, std::wstring& wide);
bool utf8_from_wstring(const std::wstring& wide, std::string& text);
bool str_locale_from_utf8(const std::string& text, std::string& out);
bool utf8_from_str_locale(const std::string& text, std::string& out);

bool parse_cmd_args(int argc, const char* const* argv, std::map<std::string, std::string>& parameters);

// Trims " \t\n\r" at both ends.
std::string trim_blanks(const std::string& text);
// The boolean words; `known` tells whether the word was one of them.
bool parse_bool_word(const std::string& text, bool& known);

}  // namespace zr::stru
