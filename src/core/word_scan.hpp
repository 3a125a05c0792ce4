#pragma once
// Eight-byte steps for the model file readers' field scans: whole words of a line are passed at
// once, and the byte that ends the run is found in the word that holds it.
#include <cstdint>
#include <cstring>

namespace zr {

// From `pos`, passes spaces eight at a time (the gaps of fixed-layout files) and stops at the first
// non-space of the first word that is not all spaces, or at the last whole word's end (at most `n`).
inline size_t pass_space_words(const char* d, size_t pos, size_t n) {
  constexpr uint64_t spaces = 0x2020202020202020ull;
  while (pos + 8 <= n) {
    uint64_t v;
    std::memcpy(&v, d + pos, 8);
    if (v != spaces) return pos + (static_cast<size_t>(__builtin_ctzll(v ^ spaces)) >> 3);
    pos += 8;
  }
  return pos;
}

// From `pos`, passes bytes of '!' and above eight at a time and stops at the first byte below '!'
// (every blank and control byte is one), or at the last whole word's end (at most `n`).
inline size_t pass_printable_words(const char* d, size_t pos, size_t n) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  while (pos + 8 <= n) {
    uint64_t v;
    std::memcpy(&v, d + pos, 8);
    const uint64_t low = (v - ones * 0x21) & ~v & highs;  // exact at its lowest byte
    if (low != 0) return pos + (static_cast<size_t>(__builtin_ctzll(low)) >> 3);
    pos += 8;
  }
  return pos;
}

}  // namespace zr
