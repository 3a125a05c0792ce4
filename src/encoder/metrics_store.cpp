/*
 * Collects the measurements of a run and saves them as a JSON document or a tab-separated table.
 * Variables and constraints are registered first and get their position in the vector as id;
 * update_constraint_metrics then folds the constraint records into the run totals, and the save
 * functions write what the level admits. The list of clause sizes built in that folding step
 * decides which size columns the table has, so it has to run before save_csv. Saving JSON at level
 * 1 or higher also stamps the finish time that the table shows.
 */
#include "encoder/metrics_store.hpp"

#include <algorithm>
#include <cstdio>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "encoder/encoder_param.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::enc {

namespace {

// The index is the numeric level. Both lookups below stop at 5, so the last entry is neither
// returned as a name nor accepted as one.
const char* const c_level_names[] = {"none", "generation_info", "generation_detail", "generation_deep", "debug",
                                     "deep_debug", "metrics_level_count"};

// Returns false when the global root or its file system does not exist, so saving without a
// running framework fails quietly instead of crashing.
bool write_file(const std::string& path, const std::string& text) {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->file_system() == nullptr) return false;
  return root->file_system()->write_str_to_file(path, text);
}

}  // namespace

const char* metrics_level_name(uint8_t level) { return level <= 5 ? c_level_names[level] : "none"; }

uint8_t metrics_level_of(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (uint8_t k = 0; k <= 5; ++k)
    if (lower == c_level_names[k]) return k;
  return 0;
}

metrics_store::metrics_store() { init_params(); }

// Without a global root or parameter manager the members keep their defaults: level 0 and both
// flags false. A level text that is not a known name also gives 0.
void metrics_store::init_params() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->param_manager() == nullptr) return;
  store::i_param_manager* pm = root->param_manager();
  to_file = pm->get_bool(pid::metrics_to_file);
  to_log = pm->get_bool(pid::metrics_to_log);
  level = metrics_level_of(pm->get_string(pid::metrics_log_level));
}

uint64_t metrics_store::create_variable_metric(const std::string& name, const std::vector<int>& dims) {
  auto v = std::make_shared<variable_metric>();
  v->id = variables.size();
  v->name = cut_name(name);
  v->dims = dims;
  // An array without dimensions counts as 0 elements, not 1, which would otherwise be the value of
  // an empty product. Dimensions 3 and 4 add 12 to the total.
  int32_t count = dims.empty() ? 0 : 1;
  // The product is taken in unsigned arithmetic because a signed overflow would be undefined
  // behaviour; here it wraps.
  for (int d : dims) count = static_cast<int32_t>(static_cast<uint32_t>(count) * static_cast<uint32_t>(d));
  common.business_vars += count;
  variables.push_back(std::move(v));
  return variables.size() - 1;
}

uint64_t metrics_store::create_constraint_metric(const std::string& text, const std::string& foralls_text) {
  auto c = std::make_shared<constraint_metric>(text, foralls_text, this);
  c->id = constraints.size();
  constraints.push_back(std::move(c));
  common.number_of_constraints += 1;
  return constraints.size() - 1;
}

// The id is the position in the vector, so records must not be removed or reordered. An id past
// the end gives a null pointer, which callers have to check.
std::shared_ptr<constraint_metric> metrics_store::get_constraint_metric(uint64_t id) const {
  return id < constraints.size() ? constraints[id] : nullptr;
}

// Everything here is added to the current totals and nothing is reset, so it is meant to run once,
// after the constraints have been measured.
void metrics_store::update_constraint_metrics() {
  for (const auto& c : constraints) {
    const int32_t* v = c->var_metrics.counters;
    common.used_business_vars += v[0] + v[1];
    common.bx_vars += v[2] + v[3];
    common.pb_vars += v[4] + v[5];
    common.number_of_iterations += static_cast<int32_t>(c->iterations.size());
    for (auto [size, count] : c->clause_metrics.get_sizes()) {
      // Sizes are kept once each, in the order first met rather than sorted. The header and the
      // rows both walk this list, so it must not change between them.
      if (std::find(common.clauses_sizes.begin(), common.clauses_sizes.end(), size) == common.clauses_sizes.end())
        common.clauses_sizes.push_back(size);
      common.number_of_clauses += count;
    }
  }
  // This comes after the loop because it needs the finished bx and pb sums: 2 and 3 raise the
  // extra variables by 5.
  common.extra_vars += common.bx_vars + common.pb_vars;
}

// Builds a path next to the log file, from the current time and the level name. The time is read
// at each call, so two calls can give different names; keep the result if it is needed again.
std::string metrics_store::get_current_file_name() const {
  global_root* root = global_root::s_instance;
  std::string dir;
  if (root != nullptr && root->log_manager() != nullptr) {
    dir = root->log_manager()->get_log_file_name();
    const size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  }
  date_and_time dt;
  get_cur_date_time(dt);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", static_cast<int>(dt.year), dt.month, dt.day,
                dt.hour, dt.minute, dt.second);
  return dir + "/" + stamp + "_metrics[" + metrics_level_name(level) + "].metr";
}

bool metrics_store::save_json(const std::string& path) {
  const uint64_t start = get_system_time();
  ZR_LOGF(info, encd, "save_json", "%s", "Start generate metrics tree.");
  bst_ptree doc;
  if (level >= 1) {
    bst_ptree list;
    for (const auto& c : constraints) {
      bst_ptree n;
      c->fill_tree(n);
      list.push_back(n);
    }
    doc.add_child("constraints_info", list);
    bst_ptree totals;
    common.create_tree(totals);
    doc.add_child("common_info", totals);
  }
  // The per-array records need level 4, while constraints and totals appear from level 1. At level
  // 0 the document is still written, but without any of these sections.
  if (level >= 4) {
    bst_ptree vars;
    for (const auto& v : variables) {
      bst_ptree n;
      n.set_int_array("dims", v->dims);
      // Unlike the 32-bit running total, this count is multiplied in 64 bits.
      int64_t count = v->dims.empty() ? 0 : 1;
      for (int d : v->dims) count *= d;
      n.set_int64("count", count);
      vars.add_child(v->name, n);
    }
    doc.add_child("variables", vars);
  }
  std::string text;
  doc.get_dump(text);
  ZR_LOGF(info, encd, "save_json", "End generate metrics tree, time: %s", zr::elapsed_text(static_cast<double>(get_system_time() - start)).c_str());
  const bool ok = write_file(path, text);
  if (ok)
    ZR_LOGF(info, encd, "save_json", "Writing metrics to JSON file <%s> was successful. Elapsed time: %s", path.c_str(),
            zr::elapsed_text(static_cast<double>(get_system_time() - start)).c_str());
  return ok;
}

// The column order is a contract with the row writers. The level 2 columns stand between two
// groups of level 1 columns, which is why level 1 is tested twice. The last group names the fields
// of common_metric::create_csv in the order it writes them.
void metrics_store::create_header(std::string& text) const {
  auto cols = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      text += n;
      text += '\t';
    }
  };
  if (level >= 1) cols({"id", "constraint", "foralls", "time_execute"});
  if (level >= 2) cols({"common_clauses", "common_extra_vars"});
  if (level >= 1) {
    cols({"time_generated_ast", "time_check_ast", "time_generated_foralls", "time_generated_templates",
          "time_generated_offsets", "time_generated_constraints"});
    clauses_metric::create_csv_header1(text, common.clauses_sizes);
    constraint_variables_metric::create_csv_header2(text);
    cols({"constraints", "iterations", "clauses", "clauses_sizes", "business_vars", "used_business_vars", "extra_vars",
          "pb_vars", "bx_vars", "start_time", "finish_time", "duration_ms"});
  }
}

bool metrics_store::save_csv(const std::string& path) {
  std::string text;
  text.reserve(2048);
  const uint64_t start = get_system_time();
  ZR_LOGF(info, encd, "save_csv", "%s", "Start generate metrics csv.");
  create_header(text);
  text += "\n";
  if (level >= 1)
    for (size_t i = 0; i < constraints.size(); ++i) {
      constraints[i]->fill_csv(text, common.clauses_sizes);
      // The run totals fill the last columns of the first row only; later rows end after their own
      // fields. Without constraints there is no row, so the totals do not appear.
      if (i == 0) common.create_csv(text);
      text += "\n";
    }
  ZR_LOGF(info, encd, "save_csv", "End generate metrics CSV, time: %s", zr::elapsed_text(static_cast<double>(get_system_time() - start)).c_str());
  const bool ok = write_file(path, text);
  if (ok)
    ZR_LOGF(info, encd, "save_csv", "Writing metrics to CSV file <%s> was successful. Elapsed time: %s", path.c_str(),
            zr::elapsed_text(static_cast<double>(get_system_time() - start)).c_str());
  else
    ZR_LOGF(error, encd, "save_csv", "Cannot write data in CSV file: <%s>", path.c_str());
  return ok;
}

}  // namespace zr::enc
