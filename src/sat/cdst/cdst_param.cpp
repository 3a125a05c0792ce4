/*
 * Turns the CDST_OPTIONS list into a static table, registers that table with a parameter manager
 * and copies the manager's values back into an Options record. The table and the reads expand the
 * same list, so names, types and fields stay in step. Registration through init_map has to come
 * first: make_options and read_bool keep defaults for whatever the manager lacks, without
 * reporting it.
 */
#include "sat/cdst/cdst_param.hpp"

#include <algorithm>
#include <map>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"

namespace cdst {
namespace {

// The one-letter kind of an option is pasted onto this prefix to pick its type. Kinds i and l both
// register as int_t; read_option tells int from int64_t by the receiving field.
#define CDST_VALUE_TYPE_b zr::store::value_type::bool_t
#define CDST_VALUE_TYPE_i zr::store::value_type::int_t
#define CDST_VALUE_TYPE_l zr::store::value_type::int_t
#define CDST_VALUE_TYPE_d zr::store::value_type::double_t
#define CDST_OPTION_ENTRY(id, name, kind, default_value, min_value, max_value, text) \
  {id, "cdst." #name, CDST_VALUE_TYPE_##kind, #default_value, min_value, max_value, text},
const cdst_param_entry s_table[] = {CDST_OPTIONS(CDST_OPTION_ENTRY)};
#undef CDST_OPTION_ENTRY

constexpr size_t s_table_size = sizeof(s_table) / sizeof(s_table[0]);
// find() indexes by id - first_id, which needs 1186 - 1001 + 1 = 186 entries. Adding or removing
// an option stops the build here until this number, and last_id with it, is adjusted.
static_assert(s_table_size == 186, "the cdst option table holds 186 options");

}  // namespace

const cdst_param_entry* cdst_param::table() { return s_table; }
size_t cdst_param::table_size() { return s_table_size; }

const cdst_param_entry* cdst_param::find(zr::store::param id) {
  if (id < first_id || id > last_id) return nullptr;
  // Id 1003 gives index 2. The comparison below yields null should an entry's id and position ever
  // disagree.
  const cdst_param_entry* e = &s_table[id - first_id];  // the table is dense and sorted by id
  return e->id == id ? e : nullptr;
}

void cdst_param::init_map(zr::store::i_param_manager& manager) {
  // Built completely before the single hand-over, so a failed allocation registers nothing.
  std::map<zr::store::param, zr::store::param_desc> table;
  for (const cdst_param_entry& e : s_table)
    table[e.id] = zr::store::param_desc(e.name, e.default_value, e.min_value, e.max_value, e.type, e.description,
                                        false);
  manager.merge_map(table);
}

void cdst_param::reset_to_defaults(zr::store::i_param_manager& manager) {
  for (const cdst_param_entry& e : s_table) manager.reset_to_default_value(e.id);
}

bool cdst_param::disable_preprocessing(zr::store::i_param_manager& manager) {
  static constexpr opt::id plain[] = {opt::block_use,       opt::compact_use, opt::cover_use,  opt::decompose_use,
                                      opt::deduplicate_use, opt::elim_use,    opt::instantiate, opt::probe_use,
                                      opt::subsume,         opt::ternary_mode, opt::trans_reduct_mode, opt::vivify};
  // The answers are dropped, so a refused write does not keep the later switches from being set.
  for (opt::id id : plain) manager.set_bool(id, false);
  return true;
}

namespace {
// Only options the manager really holds as cdst options override the record's defaults.
void read_option(const zr::store::i_param_manager& m, zr::store::param id, bool& field) {
  if (m.is_value_exist(id, zr::store::value_type::bool_t)) field = m.get_bool(id);
}
void read_option(const zr::store::i_param_manager& m, zr::store::param id, int& field) {
  if (m.is_value_exist(id, zr::store::value_type::int_t)) field = m.get_int(id);
}
void read_option(const zr::store::i_param_manager& m, zr::store::param id, int64_t& field) {
  if (m.is_value_exist(id, zr::store::value_type::int_t)) field = m.get_int64(id);
}
void read_option(const zr::store::i_param_manager& m, zr::store::param id, double& field) {
  if (m.is_value_exist(id, zr::store::value_type::double_t)) field = m.get_double(id);
}
}  // namespace

zr::store::i_param_manager* cdst_param::registered_manager() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  // This one option stands for the whole table, because init_map registers all entries in a single
  // merge.
  return pm && pm->is_registered("cdst.algorithm_enable") ? pm : nullptr;
}

Options cdst_param::make_options(const zr::store::i_param_manager& manager) {
  Options opts;
// Expands to one read_option call per option; the type of the field picks the overload, and with
// it the value type that must be registered.
#define CDST_OPTION_READ(id, name, kind, default_value, min_value, max_value, text) \
  read_option(manager, id, opts.name);
  CDST_OPTIONS(CDST_OPTION_READ)
#undef CDST_OPTION_READ
  return opts;
}

bool cdst_param::read_bool(const zr::store::i_param_manager& manager, zr::store::param id, bool fallback) {
  bool value = fallback;
  read_option(manager, id, value);
  return value;
}

}  // namespace cdst
