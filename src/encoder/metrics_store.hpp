#pragma once
// The measurements of one encoding run: a record per constraint text, a record per declared
// array and the run totals, written as a JSON document and as a tab-separated table. The
// level ("encd.metrics_log_level") is read once, when the store is made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encoder/constraint_metric.hpp"
#include "encoder/metrics.hpp"

namespace zr::sat {
class wcnf_storage;
}

namespace zr::enc {

enum class metrics_level : uint8_t { none = 0, generation_info, generation_detail, generation_deep, debug, deep_debug };
const char* metrics_level_name(uint8_t level);
// The level of a name, matched without regard to ASCII case; 0 for any other text.
uint8_t metrics_level_of(const std::string& name);

struct variable_metric {
  uint64_t id = 0;
  std::string name;  // at most 194 characters
  std::vector<int> dims;
};

class metrics_store {
 public:
  metrics_store();
  void init_params();

  uint64_t create_variable_metric(const std::string& name, const std::vector<int>& dims);
  uint64_t create_constraint_metric(const std::string& text, const std::string& foralls_text);
  std::shared_ptr<constraint_metric> get_constraint_metric(uint64_t id) const;
  void update_constraint_metrics();
  void calc_clauses(const std::shared_ptr<zr::sat::wcnf_storage>&) {}
  std::string get_current_file_name() const;
  bool save_json(const std::string& path);
  bool save_csv(const std::string& path);
  void create_header(std::string& text) const;

  uint8_t get_level() const { return level; }
  void set_level(uint8_t l) { level = l; }
  const common_metric& totals() const { return common; }
  size_t constraint_count() const { return constraints.size(); }

 private:
  common_metric common;
  std::vector<std::shared_ptr<variable_metric>> variables;
  std::vector<std::shared_ptr<constraint_metric>> constraints;
  clauses_metric clause_counts;  // only its header writer is used
  uint8_t level = 0;
  bool to_file = false;
  bool to_log = false;
};

}  // namespace zr::enc
