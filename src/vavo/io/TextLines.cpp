/*
 * Reads a whole file into text_ in binary mode, so CR bytes survive, and resets the position and
 * line count that next() advances.
 */
#include "vavo/io/TextLines.hpp"

#include <cstdio>

namespace vavo {

bool TextLines::open(const std::string& filename) {
  text_.clear();
  pos_ = 0;
  line_number_ = 0;
  std::FILE* f = std::fopen(filename.c_str(), "rb");
  if (f == nullptr) return false;
  // The size only feeds reserve; if seeking fails, the read loop still collects the text.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0) text_.reserve(static_cast<size_t>(size));
  }
  std::rewind(f);
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text_.append(buffer, got);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  if (!ok) text_.clear();
  return ok;
}

}  // namespace vavo
