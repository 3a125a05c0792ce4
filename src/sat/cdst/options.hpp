#pragma once
// The cdst.* options the search core and the external layer read, with their defaults.
// Each field carries the option's name without the "cdst." prefix, so the registered option
// table can fill this record by name.
#include <cstdint>

#include "sat/cdst/option_table.hpp"

namespace cdst {

#define CDST_OPTION_TYPE_b bool
#define CDST_OPTION_TYPE_i int
#define CDST_OPTION_TYPE_l int64_t
#define CDST_OPTION_TYPE_d double

// Every cdst.* option as a field named after it, holding its registered default.
struct Options {
#define CDST_OPTION_FIELD(id, name, kind, default_value, min_value, max_value, text) \
  CDST_OPTION_TYPE_##kind name = default_value;
  CDST_OPTIONS(CDST_OPTION_FIELD)
#undef CDST_OPTION_FIELD
};

// Name-based access for the facade's get/set while no parameter table is wired in.
// Names may carry the "cdst." prefix. Returns false for an unknown name.
bool option_get(const Options& opts, const char* name, int64_t& value);
bool option_set(Options& opts, const char* name, int64_t value);

}  // namespace cdst
