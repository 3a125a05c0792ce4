#pragma once
// The cdst.* option table (ids 1001..1186) registered with the parameter manager, and the
// bridge that fills the solver's option record from the manager's current values.
#include <cstddef>
#include <cstdint>

#include "framework/param_store.hpp"
#include "sat/cdst/options.hpp"

namespace zr::store { class i_param_manager; }

namespace cdst {

// Option ids, named after the option without its "cdst." prefix.
namespace opt {
#define CDST_OPTION_ID(id_, name, kind, default_value, min_value, max_value, text) name = id_,
enum id : zr::store::param { CDST_OPTIONS(CDST_OPTION_ID) };
#undef CDST_OPTION_ID
}  // namespace opt

struct cdst_param_entry {
  zr::store::param id;
  const char* name;
  zr::store::value_type type;
  const char* default_value;
  const char* min_value;
  const char* max_value;
  const char* description;
};

class cdst_param {
 public:
  static constexpr zr::store::param first_id = 1001;
  static constexpr zr::store::param last_id = 1186;

  // Registers all 186 options with the manager in one merge.
  static void init_map(zr::store::i_param_manager& manager);
  // The static table, sorted by id.
  static const cdst_param_entry* table();
  static size_t table_size();
  // Null when the id is outside the table.
  static const cdst_param_entry* find(zr::store::param id);
  // The solver's option record filled from the manager's current values; a field without a
  // registered option keeps its built-in default.
  static Options make_options(const zr::store::i_param_manager& manager);
  // One switch as the manager holds it now; fallback when the manager lacks it.
  static bool read_bool(const zr::store::i_param_manager& manager, zr::store::param id, bool fallback);
  // The service root's parameter manager when it holds the cdst.* options, else null.
  static zr::store::i_param_manager* registered_manager();
  // "default" for CDST: every cdst.* option back to its registered default, nothing else.
  static void reset_to_defaults(zr::store::i_param_manager& manager);
  // "plain": the twelve preprocessing switches set to false; true whatever the writes answer.
  static bool disable_preprocessing(zr::store::i_param_manager& manager);
};

}  // namespace cdst
