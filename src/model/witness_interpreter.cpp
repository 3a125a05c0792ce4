/*
 * Carries solver results back to named, indexed variables and hands them out as arrays. For SAT,
 * build_mapping_tables splits names such as x[1,2] and files them by variable number,
 * apply_sat_witness writes 0 or 1 into those nodes, and get_sat_var_values gathers the nodes of
 * one name. The flags tables_built and values_applied hold these steps to that order. The LP side
 * needs no tables: apply_lp_solution keeps a storage and a solution, and get_lp_var_values copies
 * a named block out of them.
 */
#include "model/witness_interpreter.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "model/detail/services.hpp"

namespace zr::wit {

const char* indexes_to_string(const zr::zr_vector<int>& indexes) {
  std::string s;
  char buf[16];
  for (size_t k = 0; k < indexes.size(); ++k) {
    std::snprintf(buf, sizeof buf, k == 0 ? "%d" : ", %d", indexes[k]);
    s += buf;
    // Caps the text at 194 characters for messages; the resize below may cut the last number
    // short.
    if (s.size() >= 194) break;
  }
  if (s.size() > 194) s.resize(194);
  return zr::ssb("%s", s.c_str()).c_str();
}

const char* index_node::to_string() const {
  // Copied into a std::string first, so the text does not depend on the returned pointer once ssb
  // runs again.
  const std::string idx = indexes_to_string(indexes);
  return zr::ssb("[%s]<%d>=%d", idx.c_str(), name_number, static_cast<int>(value)).c_str();
}

bool witness_interpreter::check_auxiliary_var_name(const std::string& name) const {
  return std::find(auxiliary_names.begin(), auxiliary_names.end(), name) != auxiliary_names.end();
}

// Splits " x[1, -2]" into base name x and indexes 1 and -2. Names without a bracket give false, as
// do lists with no readable field. Both outputs are cleared at the start, but base_name may stay
// filled on a false return, so callers should go by the result.
bool witness_interpreter::parse_indexes(const std::string& full_name, std::string& base_name,
                                        zr::zr_vector<int>& indexes, bool only_main_vars) const {
  base_name.clear();
  indexes.clear();
  // The shortest full form, such as x[1], has four characters.
  if (full_name.size() <= 3) return false;
  const size_t start = full_name.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  // Searching from start + 1 leaves at least one character for the base name.
  const size_t open = full_name.find('[', start + 1);
  if (open == std::string::npos) return false;
  base_name = model_detail::trim_ws(full_name.substr(start, open - start));
  if (base_name.empty()) return false;
  if (only_main_vars && check_auxiliary_var_name(base_name)) {
    base_name.clear();
    return false;
  }
  size_t close = full_name.find(']', open + 1);
  if (close == std::string::npos) close = full_name.size() - 1;
  size_t field = open + 1;
  while (field < close) {
    const size_t comma = full_name.find(',', field);
    const size_t end = comma == std::string::npos ? close : std::min(comma, full_name.size());
    std::string f = full_name.substr(field, end > field ? end - field : 0);
    size_t b = f.find_first_not_of(" \t");
    // A blank field ends the whole list and is not skipped: x[1,,3] gives just the index 1.
    if (b == std::string::npos) break;
    size_t e = f.find_last_not_of(" \t");
    f = f.substr(b, e - b + 1);
    // Read from the end: the integer written last, with the sign right before it.
    uint64_t v = 0, pow10 = 1;
    int digits = 0;
    bool negative = false;
    for (size_t k = f.size(); k-- > 0;) {
      const char c = f[k];
      // For -12 the loop takes 2 with weight 1, then 1 with weight 10, and stops at the sign with
      // 12 negated. Any other character also stops it, so a7b3 reads as 3.
      if (c >= '0' && c <= '9') {
        if (digits == 19) break;  // a twentieth digit ends the reading
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // The first test keeps d * pow10 within int64_t and the second keeps the sum within it; d
        // != 0 guards the division. A digit that would overflow ends the reading with the digits
        // so far.
        if (d != 0 && (pow10 > 9223372036854775807ULL / d || v > 9223372036854775807ULL - d * pow10)) break;
        v += d * pow10;
        // The nineteenth digit has weight 10^18, and the loop takes no further digit, so no larger
        // power is needed.
        if (++digits < 19) pow10 *= 10;
        continue;
      }
      negative = c == '-';
      break;
    }
    const int64_t value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    indexes.push_back(static_cast<int>(value));
    if (comma == std::string::npos || comma + 1 >= close) break;
    field = comma + 1;
  }
  return !indexes.empty();
}

// Returns 0 for an unknown name, which is why add_to_name_map starts numbering at 1.
int32_t witness_interpreter::get_name_number(const std::string& base_name) const {
  auto it = name_numbers.find(base_name);
  return it == name_numbers.end() ? 0 : it->second;
}

// Hands out 1, 2, 3 in order of first appearance and returns the old number for a repeated name.
// This relies on single entries not being removed from name_map, since the next number comes from
// its size.
int32_t witness_interpreter::add_to_name_map(const std::string& base_name) {
  if (int32_t n = get_name_number(base_name)) return n;
  const int32_t n = static_cast<int32_t>(name_map.size() + 1);
  auto it = name_map.find(n);
  if (it != name_map.end()) name_numbers.erase(it->second);
  name_map[n] = base_name;
  name_numbers[base_name] = n;
  return n;
}

// An unknown number gives a reference to one shared empty string and no error.
const std::string& witness_interpreter::get_name(int32_t name_number) const {
  static const std::string empty;
  auto it = name_map.find(name_number);
  return it == name_map.end() ? empty : it->second;
}

const index_node& witness_interpreter::get_node(int32_t variable_number) const {
  static const index_node empty;
  auto it = index_node_map.find(variable_number);
  return it == index_node_map.end() ? empty : it->second;
}

// The first entry for a variable number wins: a second one is logged and changes neither the node
// nor the extents of its name.
bool witness_interpreter::add_to_node_map(int32_t variable_number, const zr::zr_vector<int>& indexes,
                                          int32_t name_number, const std::string& base_name) {
  auto it = index_node_map.find(variable_number);
  if (it != index_node_map.end()) {
    const std::string idx = indexes_to_string(indexes);
    const std::string old = it->second.to_string();
    ZR_LOG(warning, core,
           "Witness interpreter: such key (%d) for var <%s>(%d) with indexes [%s] already found in index node map: %s, "
           "var(%s)",
           variable_number, base_name.c_str(), name_number, idx.c_str(), old.c_str(),
           get_name(it->second.name_number).c_str());
    return false;
  }
  index_node_map.emplace(variable_number, index_node(indexes, name_number));
  var_name_desc& d = name_desc_map[base_name];
  d.variable_numbers.push_back(variable_number);
  // The result arrays have nine dimensions, so longer index lists do not shape the extents.
  if (indexes.size() <= 9) {
    if (d.extents.size() < indexes.size()) d.extents.resize(indexes.size(), 1);
    // Each extent becomes the largest index plus one, as indexes count from 0: nodes [2,0] and
    // [0,4] together give extents 3 and 5.
    for (size_t k = 0; k < indexes.size(); ++k)
      if (indexes[k] + 1 > d.extents[k]) d.extents[k] = indexes[k] + 1;
  }
  return true;
}

// Adds to the maps without emptying them, so numbers filed by an earlier build keep their old
// entries and log a warning. clear_maps gives a fresh start but drops the auxiliary names too, so
// these must be set again before a build with only_main_vars.
bool witness_interpreter::build_mapping_tables(bool only_main_vars) {
  tables_built = false;
  if (!var_mapping) {
    ZR_LOG(error, core, "Variable mapping is null.");
    return false;
  }
  std::string base;
  zr::zr_vector<int> idx;
  for (const auto& [full, serial] : var_mapping->get_var_map()) {
    const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(serial));
    // Variable numbers start at 1, because apply_sat_witness reads the literal at number - 1.
    if (number <= 0) continue;
    // A name without indexes gets no node, so get_sat_var_values will not find it.
    if (!parse_indexes(full, base, idx, only_main_vars)) continue;
    const int32_t name_number = add_to_name_map(base);
    if (name_number != 0) add_to_node_map(number, idx, name_number, base);
  }
  // New nodes have no values from a witness yet, so a witness must be applied again before values
  // are read.
  values_applied = false;
  tables_built = !index_node_map.empty();
  if (tables_built)
    ZR_LOG(info, core, "wit interpreter : Building variable mapping tables was completed successfully (only main vars = %s).",
           only_main_vars ? "true" : "false");
  else
    ZR_LOG(error, core, "wit interpreter : Building variable mapping tables failed.");
  return tables_built;
}

// An empty map counts as failed, which makes apply_sat_witness refuse after clear_maps even while
// tables_built is still true.
bool witness_interpreter::check_index_node_map() const {
  if (index_node_map.empty()) return false;
  for (const auto& [k, node] : index_node_map)
    if (node.value != 0 && node.value != 1) return false;
  return true;
}

void witness_interpreter::clear_maps() {
  name_map.clear();
  name_numbers.clear();
  index_node_map.clear();
  name_desc_map.clear();
  auxiliary_names.clear();
}

void witness_interpreter::reset_data() {
  var_mapping.reset();
  clear_maps();
  tables_built = values_applied = false;
  lp_storage.reset();
  lp_solution.reset();
}

bool witness_interpreter::apply_sat_witness(const std::shared_ptr<witness_data>& w) {
  if (!w || w->get_variable_count() == 0 || w->get_witness().empty()) {
    ZR_LOG(warning, core, "Witness data is empty");
    return false;
  }
  // check_witness makes sure that position i holds variable i + 1, which lets the loop below look
  // literals up by position.
  if (!w->check_witness()) {
    ZR_LOG(warning, core, "Witness data is incorrect");
    return false;
  }
  if (!tables_built) {
    ZR_LOG(info, core, "Witness interpreter does not have variable mapping tables and cannot use them.");
    return false;
  }
  const auto& lits = w->get_witness();
  for (auto& [k, node] : index_node_map) {
    const int64_t i = static_cast<int64_t>(k) - 1;
    if (i >= 0 && i < static_cast<int64_t>(lits.size())) {
      // Variable 3 reads the literal at position 2: -3 gives 0 and 3 gives 1.
      node.value = lits[static_cast<size_t>(i)] > 0 ? 1 : 0;
    } else {
      // A variable beyond the witness keeps its earlier value, and the check after the loop fails
      // if that is neither 0 nor 1.
      ZR_LOG(warning, core, "Key(%d) and index(%d) in index node map {size = %zd} are incorrect.", k,
             static_cast<int>(i), lits.size());
    }
  }
  if (!check_index_node_map()) {
    ZR_LOG(warning, core, "Index node map check is incorrect.");
    return false;
  }
  values_applied = true;
  return true;
}

// Returns null when no values are applied or the name is auxiliary or unknown. Otherwise an array
// comes back even if parts of it are unfilled.
std::shared_ptr<zr::math::mdn_array_t<signed char>> witness_interpreter::get_sat_var_values(
    const std::string& name) const {
  if (!values_applied) {
    ZR_LOG(error, core, "Values in index node map were empty or incorrect.");
    return nullptr;
  }
  if (check_auxiliary_var_name(name)) {
    ZR_LOG(warning, core, "<%s> is auxiliary variable name. No result will be returned.", name.c_str());
    return nullptr;
  }
  auto it = name_desc_map.find(name);
  if (it == name_desc_map.end()) {
    ZR_LOG(warning, core, "This variable name <%s> was not found. No result will be returned.", name.c_str());
    return nullptr;
  }
  const var_name_desc& d = it->second;
  // Unused dimensions keep extent 1, so extents 3 and 5 give 15 elements.
  zr::math::shape_t ext{1, 1, 1, 1, 1, 1, 1, 1, 1};
  if (!d.extents.empty() && d.extents.size() <= 9)
    for (size_t k = 0; k < d.extents.size(); ++k)
      if (d.extents[k] > 0) ext[k] = static_cast<unsigned int>(d.extents[k]);
  auto arr = std::make_shared<zr::math::mdn_array_t<signed char>>(zr::math::mdn_shape(ext));
  // Marks elements that no variable fills, so they can be told from a false variable's 0.
  arr->set_all(-1);
  const auto& shape = arr->get_shape();
  size_t filled = 0;
  for (int32_t number : d.variable_numbers) {
    auto nit = index_node_map.find(number);
    if (nit == index_node_map.end()) continue;
    const index_node& node = nit->second;
    // Starting from zeros puts a node with fewer indexes than the array has dimensions at 0 in the
    // missing ones.
    zr::math::shape_t p{0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!node.indexes.empty() && node.indexes.size() <= 9)
      for (size_t k = 0; k < node.indexes.size(); ++k)
        if (node.indexes[k] > 0) p[k] = static_cast<unsigned int>(node.indexes[k]);
    // The shape's own position function places every element, inner extents of 1 included.
    const unsigned long pos = shape.get_pos(p);
    if (pos != zr::math::no_position) arr->set_by_pos(node.value, pos);
    ++filled;
  }
  // Gaps are normal for sparse names: x[0] and x[2] give extent 3 with 2 filled, and element 1
  // stays -1.
  if (filled != arr->get_item_count())
    ZR_LOG(warning, core, "Not all elements of mdn_array_t for variable <%s> were filled (%zd of %zd).", name.c_str(),
           filled, static_cast<size_t>(arr->get_item_count()));
  return arr;
}

// Both pointers are replaced together and only after every test has passed, so a refused call
// leaves the earlier pair in use. A solution may hold more values than the storage has columns,
// but not fewer.
bool witness_interpreter::apply_lp_solution(const std::shared_ptr<zr::lp::lp_storage>& storage,
                                            const std::shared_ptr<zr::lp::lp_solution>& solution) {
  if (!storage || storage->is_empty()) {
    ZR_LOG(warning, core, "LP storage is empty");
    return false;
  }
  if (!solution || !solution->is_valid()) {
    ZR_LOG(warning, core, "LP solution is empty or invalid");
    return false;
  }
  if (solution->get_x_size() < storage->get_col_count()) {
    ZR_LOG(error, core, "LP solution data(X) is too small: Input LP storage has <%zd> vars, LP solution has <%zd> vars.",
           storage->get_col_count(), solution->get_x_size());
    return false;
  }
  lp_storage = storage;
  lp_solution = solution;
  return true;
}

std::shared_ptr<zr::math::mdn_array_t<double>> witness_interpreter::get_lp_var_values(const std::string& name) const {
  // Tested again here because both objects are shared with the caller and may have changed since
  // apply_lp_solution, or it may not have been called at all.
  if (!lp_storage || lp_storage->is_empty()) {
    ZR_LOG(warning, core, "LP storage is empty (%s)", "get_lp_var_values");
    return nullptr;
  }
  if (!lp_solution || !lp_solution->is_valid()) {
    ZR_LOG(warning, core, "LP solution is invalid (%s)", "get_lp_var_values");
    return nullptr;
  }
  const zr::lp::name_string key = zr::lp::make_name(name.c_str());
  const zr::lp::variable_block_info* block = nullptr;
  // The first block with a matching name is used, and later ones of the same name are not looked
  // at.
  for (size_t i = 0; i < lp_storage->get_var_block_info_count(); ++i)
    if (lp_storage->get_var_block_info(i).get_name().compare(key) == 0) {
      block = &lp_storage->get_var_block_info(i);
      break;
    }
  if (block == nullptr || !block->is_valid()) {
    ZR_LOG(warning, core, "Variable block for <%s> is missing.", name.c_str());
    return nullptr;
  }
  auto arr = std::make_shared<zr::math::mdn_array_t<double>>(block->get_shape());
  const uint64_t s = block->get_initial_shift(), n = block->get_item_count();
  // A block with shift 10 and 6 items needs at least 16 solution values; the test keeps the copy
  // below from reading past the end.
  if (lp_solution->get_x_size() < s + n) {
    ZR_LOG(error, core, "Variable block size(%zd) exceeds the number of solution variables (%zd)",
           static_cast<size_t>(s + n), lp_solution->get_x_size());
    return nullptr;
  }
  // Element k of the array takes solution value s + k, so a block's columns must follow each other
  // in the array's own position order.
  for (uint64_t k = 0; k < n; ++k) arr->set_by_pos(lp_solution->get_x(s + k), k);
  return arr;
}

}  // namespace zr::wit
