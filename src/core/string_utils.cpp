/*
 * Trims, parses, splits and rewrites std::string text, takes paths apart and turns command line
 * arguments into a map. The number scanners trim first and report failure through a bool
 * reference, apart from the returned value. split_string drives get_next_line, which returns the
 * position to continue from. The path functions rest on get_directory_name_pos, the index where
 * the file name starts. Letter case is folded for A to Z only.
 */
#include "core/string_utils.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zr::stru {

std::string trim_blanks(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\n\r");
  if (b == std::string::npos) return std::string();
  size_t e = text.find_last_not_of(" \t\n\r");
  return text.substr(b, e - b + 1);
}

// Case and surrounding blanks are ignored, so " Yes " is true. A false result alone is ambiguous:
// known tells a word such as "off" from one that was not recognised.
bool parse_bool_word(const std::string& text, bool& known) {
  std::string s = text;
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  s = trim_blanks(s);
  known = true;
  if (s == "true" || s == "1" || s == "yes" || s == "y" || s == "on") return true;
  if (s == "false" || s == "0" || s == "no" || s == "n" || s == "off") return false;
  known = false;
  return false;
}

namespace {
// Shared integer rule: optional "+", optional "-", digits; limit is the largest magnitude
// of the positive side, the negative side may reach limit + 1.
template <class T>
T scan_integer(const std::string& text, bool& error) {
  using U = std::make_unsigned_t<T>;
  std::string s = trim_blanks(text);
  size_t i = 0;
  if (i < s.size() && s[i] == '+') ++i;
  bool negative = false;
  // Because the plus is tested first, "+-5" reads as -5, while "-+5" has no digit after the minus
  // and is an error.
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  size_t first_digit = i;
  U value = 0;
  const U pos_limit = static_cast<U>(std::numeric_limits<T>::max());
  const U neg_limit = pos_limit + 1;
  const U limit = negative ? neg_limit : pos_limit;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    U digit = static_cast<U>(s[i] - '0');
    // Tests before multiplying, so value cannot wrap. For int32_t and value 214748364, a further
    // digit 7 passes, since (2147483647 - 7) / 10 is 214748364, but 8 gives 214748363 and is an
    // error. With a minus the limit is one higher and 8 passes.
    if (value > (limit - digit) / 10) {
      error = true;
      return 0;
    }
    value = value * 10 + digit;
    ++i;
  }
  if (i == first_digit) {
    error = true;
    return 0;
  }
  // Trailing characters set the error but keep the number read so far: "12ab" returns 12 with
  // error true.
  error = i != s.size();
  // Negating in the unsigned type avoids signed overflow for the lowest value, whose magnitude
  // does not fit in T.
  if (negative) return static_cast<T>(U(0) - value);
  return static_cast<T>(value);
}
}  // namespace

int scan_int(const std::string& text, bool& error) { return scan_integer<int32_t>(text, error); }
int64_t scan_int64(const std::string& text, bool& error) { return scan_integer<int64_t>(text, error); }

double scan_double(const std::string& text, bool& error) {
  error = false;
  std::string s = trim_blanks(text);
  // strtod sets errno on a range error but does not clear it, so an old ERANGE would be taken for
  // a new one.
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(s.c_str(), &end);
  // Fails when nothing was read, when characters remain, or when the value is out of range; "1.5x"
  // still returns 1.5.
  if (end == s.c_str() || static_cast<size_t>(end - s.c_str()) != s.size() || errno == ERANGE) error = true;
  return value;
}

// count receives the line ends passed both before and after the piece, so a caller can keep a line
// number. For "a", two newlines and "b", the first call gives line "a", count 2 and returns 3, the
// position of "b".
size_t get_next_line(const std::string& text, size_t start, std::string& line, size_t& count, char separator,
                     bool skip_blanks) {
  count = 0;
  line.clear();
  const size_t size = text.size();
  if (start >= size) return size - 1;
  size_t pos = start;
  while (pos < size) {
    char c = text[pos];
    if (c == '\n') ++count;
    else if (c == '\r' || (skip_blanks && (c == ' ' || c == '\t'))) {
    } else break;
    ++pos;
  }
  if (pos >= size) return size;
  // A NUL ends the readable text: report the end so no caller can loop on it.
  if (text[pos] == 0) return size;
  size_t begin = pos;
  while (pos < size) {
    char c = text[pos];
    if (c == '\n' || c == '\r' || c == separator || c == 0) break;
    ++pos;
  }
  line.assign(text, begin, pos - begin);
  // Passes the whole run of separators and line ends, so "a,,b" yields no empty piece between a
  // and b.
  while (pos < size) {
    char c = text[pos];
    if (c == 0) return size;
    if (c == '\n') ++count;
    else if (c != '\r' && c != separator) break;
    ++pos;
  }
  return pos;
}

// Appends to pieces without clearing it, and line ends split the text as well as the separator.
// "1, 2,,3" split at commas gives 1, 2 and 3; blanks before a piece are dropped, blanks after it
// stay.
void split_string(const std::string& text, char separator, std::vector<std::string>& pieces) {
  if (text.empty()) return;
  size_t pos = 0;
  std::string line;
  size_t count = 0;
  while (pos < text.size()) {
    size_t next = get_next_line(text, pos, line, count, separator, true);
    pieces.push_back(line);
    // Ends the loop if the position has not moved forward.
    if (next <= pos) break;
    pos = next;
  }
}

// leading and trailing are sets of characters, not fixed prefixes: "{ x }" with the sets "{ " and
// " }" becomes "x".
void crop_braces(std::string& text, const std::string& leading, const std::string& trailing) {
  if (text.empty()) return;
  size_t b = text.find_first_not_of(leading);
  if (b == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(0, b);
  size_t e = text.find_last_not_of(trailing);
  // Text left after the first step can still consist of trailing characters alone, as with "{}}",
  // and then becomes empty.
  if (e == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(e + 1);
}

void replace_string(std::string& text, const std::string& from, const std::string& to) {
  // An empty from would match at every position, and the loop would not end.
  if (from.empty() || from == to) return;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Continues behind the inserted text, so replacing "a" with "aa" in "aba" gives "aabaa"
    // instead of matching its own output.
    pos += to.size();
  }
}

bool case_insensitive_compare(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Accepts both slash kinds: "a/b.txt" gives 2, and a path without a slash gives 0.
size_t get_directory_name_pos(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? 0 : p + 1;
}

// The directory keeps its final slash; a bare file name gives an empty directory and false.
bool get_directory_from_path(const std::string& path, std::string& directory) {
  directory = path.substr(0, get_directory_name_pos(path));
  return !directory.empty();
}

bool get_file_name_from_path(const std::string& path, std::string& name) {
  name = path.substr(get_directory_name_pos(path));
  return !name.empty();
}

// Gives the last extension in small letters without its dot, "gz" for "x.tar.GZ". path and
// extension must be different strings, since extension is cleared before path is read.
bool get_file_extension(const std::string& path, std::string& extension) {
  extension.clear();
  size_t dir = get_directory_name_pos(path);
  size_t dot = path.rfind('.');
  // Rejects a dot in a directory name, as in "a.d/file", one that starts the file name, and one
  // with nothing after it.
  if (dot == std::string::npos || dot <= dir || dot + 1 >= path.size()) return false;
  extension = path.substr(dot + 1);
  for (auto& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return true;
}

void crop_file_extension(std::string& path) {
  size_t dir = get_directory_name_pos(path);
  size_t dot = path.rfind('.');
  // A dot that starts the file name marks a hidden file, not an extension.
  if (dot == std::string::npos || dot <= dir) return;
  path.erase(dot);
}

// Removes only the last extension: "d/a.tar.gz" gives "a.tar". Returns false when the path ends in
// a slash.
bool get_file_name_without_ext(const std::string& path, std::string& name) {
  name.clear();
  std::string file;
  if (!get_file_name_from_path(path, file)) return false;
  crop_file_extension(file);
  name = file;
  return true;
}

// Appends to text, with the separator between items only. A separator and its number together are
// cut at 42 characters.
void int_vector_to_string(std::string& text, const std::vector<int>& values, const char* separator) {
  char piece[43];
  bool first = true;
  for (int v : values) {
    if (first) std::snprintf(piece, sizeof piece, "%d", v);
    else std::snprintf(piece, sizeof piece, "%s%d", separator ? separator : "", v);
    first = false;
    text += piece;
  }
}

bool wstr_from_string(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return false;
  // Widens byte by byte without decoding. Going through signed char makes byte 0xE9 count as -23
  // whether or not plain char is signed.
  for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
  return true;
}

bool str_from_wstring(const std::wstring&, std::string& text) {
  text.clear();
  return false;
}
bool wstr_from_utf8(const std::string&, std::wstring& wide) {
  wide.clear();
  return false;
}
bool utf8_from_wstring(const std::wstring&, std::string& text) {
  text.clear();
  return false;
}
bool str_locale_from_utf8(const std::string&, std::string&) { return false; }
bool utf8_from_str_locale(const std::string&, std::string&) { return false; }

// "prog -n 5 -x=1 -v" gives arg0 = prog, n = 5, x = 1 and v empty. A word after an option without
// "=" becomes its value; any other word becomes a name with an empty value. emplace keeps the
// first value when a name occurs twice.
bool parse_cmd_args(int argc, const char* const* argv, std::map<std::string, std::string>& parameters) {
  parameters.clear();
  if (argc < 1) return false;
  parameters.emplace("arg0", argv[0]);
  if (argc == 1) return true;
  std::string pending;
  bool has_pending = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.empty()) continue;
    if (arg[0] == '-') {
      // A new dash argument closes the waiting option with an empty value, so in "-n -5" the 5
      // becomes a name of its own.
      if (has_pending) parameters.emplace(pending, "");
      has_pending = false;
      if (arg.size() == 1) continue;
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        // eq is at least 1 because the dash is at 0. Only one dash is removed, so "--x=1" is
        // stored under "-x".
        parameters.emplace(arg.substr(1, eq - 1), arg.substr(eq + 1));
      } else {
        pending = arg.substr(1);
        has_pending = true;
      }
    } else if (has_pending) {
      parameters.emplace(pending, arg);
      has_pending = false;
    } else {
      parameters.emplace(arg, "");
    }
  }
  // An option at the very end has no following argument to close it.
  if (has_pending) parameters.emplace(pending, "");
  return true;
}

}  // namespace zr::stru
