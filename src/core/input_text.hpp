#pragma once
// Outside input as the logs show it and as readers open it.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace zr {

// The text with every byte a terminal could act on (control bytes, DEL, bytes >= 0x80) written as
// "\xNN"; line feeds and tabs stay, so an echoed file still shows its lines.
inline std::string printable_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\t' || (u >= 32 && u < 127)) {
      out.push_back(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    }
  }
  return out;
}

enum class input_path_state { missing, directory, not_regular, empty, regular };

// What a path names, so a reader can say why it cannot read it.
inline input_path_state check_input_path(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return input_path_state::missing;
  if (S_ISDIR(st.st_mode)) return input_path_state::directory;
  if (!S_ISREG(st.st_mode)) return input_path_state::not_regular;
  return st.st_size == 0 ? input_path_state::empty : input_path_state::regular;
}

// Reason text for a path that is not a readable non-empty file; empty for one that is.
inline const char* input_path_problem(input_path_state s) {
  switch (s) {
    case input_path_state::missing: return "does not exist";
    case input_path_state::directory: return "is a directory, not a file";
    case input_path_state::not_regular: return "is not a regular file";
    case input_path_state::empty: return "is empty";
    case input_path_state::regular: return "";
  }
  return "";
}

}  // namespace zr
