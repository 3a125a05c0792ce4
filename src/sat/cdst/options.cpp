/*
 * Reads and writes Options fields by name, using a table of names, kinds and byte offsets
 * generated from CDST_OPTIONS. Both accessors look up the entry, then cast the field address
 * according to its kind, so the kind must match the field's real type. Unknown or null names
 * return false and change nothing. The listed minimum and maximum are not applied here.
 */
#include "sat/cdst/options.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cdst {
namespace {

enum class kind : uint8_t { b, i, l, d };
struct entry { const char* name; kind k; size_t offset; };

// For example, seed becomes {"seed", kind::i, offsetof(Options, seed)}.
#define CDST_OPTION_ENTRY(id, name, kind_, default_value, min_value, max_value, text) \
  {#name, kind::kind_, offsetof(Options, name)},
const entry s_entries[] = {CDST_OPTIONS(CDST_OPTION_ENTRY)};
#undef CDST_OPTION_ENTRY

const entry* find(const char* name) {
  if (!name) return nullptr;
  // The prefix is optional: "cdst.seed" and "seed" find the same entry.
  if (std::strncmp(name, "cdst.", 5) == 0) name += 5;
  for (const entry& e : s_entries)
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

}  // namespace

bool option_get(const Options& opts, const char* name, int64_t& value) {
  const entry* e = find(name);
  if (!e) return false;
  const char* p = reinterpret_cast<const char*>(&opts) + e->offset;
  switch (e->k) {
    case kind::b: value = *reinterpret_cast<const bool*>(p); break;
    case kind::i: value = *reinterpret_cast<const int*>(p); break;
    case kind::l: value = *reinterpret_cast<const int64_t*>(p); break;
    // The fraction is cut off, so 1.5 reads as 1.
    case kind::d: value = static_cast<int64_t>(*reinterpret_cast<const double*>(p)); break;
  }
  return true;
}

bool option_set(Options& opts, const char* name, int64_t value) {
  const entry* e = find(name);
  if (!e) return false;
  char* p = reinterpret_cast<char*>(&opts) + e->offset;
  switch (e->k) {
    case kind::b: *reinterpret_cast<bool*>(p) = value != 0; break;
    case kind::i:
      // Saturates instead of wrapping: 3000000000 is stored as 2147483647.
      if (value > INT32_MAX) value = INT32_MAX;
      if (value < INT32_MIN) value = INT32_MIN;
      *reinterpret_cast<int*>(p) = static_cast<int>(value);
      break;
    case kind::l: *reinterpret_cast<int64_t*>(p) = value; break;
    case kind::d: *reinterpret_cast<double*>(p) = static_cast<double>(value); break;
  }
  return true;
}

}  // namespace cdst
