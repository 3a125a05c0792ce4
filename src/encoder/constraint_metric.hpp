#pragma once
// What the encoder's stages measure for one constraint text, written into the metrics
// store's JSON document and into one line of its table. How much a record writes depends on
// its store's metrics level, read each time it writes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "encoder/expression.hpp"
#include "encoder/metrics.hpp"

namespace zr::enc {

class metrics_store;

// Literal counts by kind and sign: business (declared), bx and pb auxiliaries.
class constraint_variables_metric {
 public:
  enum : int { pos_business = 0, neg_business, pos_bx, neg_bx, pos_pb, neg_pb, count };
  void add(const constraint_variables_metric& other);
  void fill_tree(bst_ptree& tree) const;
  static void create_csv_header2(std::string& text);
  void fill_csv(std::string& text) const;
  int32_t extra() const { return counters[pos_bx] + counters[neg_bx] + counters[pos_pb] + counters[neg_pb]; }

  int32_t counters[count] = {};
};

struct inequality_metric {
  std::string expr;      // the short dump of the inequality as JSON text
  std::string pb_const;  // the pseudo-Boolean constraint made from it
  int32_t added_pb = 0;  // pb variables it added
};

class constraint_iteration_metric {
 public:
  void fill_tree(bst_ptree& tree) const;

  int32_t id = 0;
  std::vector<std::string> clauses;
  std::unordered_map<std::string, int32_t> known_indexes;
  clauses_metric clause_metrics;
  constraint_variables_metric var_metrics;
};

class constraint_metric {
 public:
  constraint_metric(const std::string& constraint_text, const std::string& foralls_text, metrics_store* owner)
      : constraint(constraint_text), foralls(foralls_text), store(owner) {}

  void append_iteration_metric(const std::shared_ptr<constraint_iteration_metric>& it);
  uint64_t total_duration() const;
  void fill_tree(bst_ptree& tree) const;
  void fill_csv(std::string& text, const std::vector<int>& sizes) const;

  std::string constraint, foralls;
  std::string lexical_ast, logical_ast, logical_ast_short;
  std::string template_non_simply, template_text;
  constraint_variables_metric var_metrics;
  std::vector<std::shared_ptr<inequality_metric>> ineqs;
  clauses_metric clause_metrics;
  std::vector<std::shared_ptr<constraint_iteration_metric>> iterations;
  // Durations in microseconds.
  uint64_t time_generated_ast = 0, time_check_ast = 0, time_generated_foralls = 0;
  uint64_t time_generated_templates = 0, time_generated_offsets = 0, time_generated_constraints = 0;
  uint64_t id = 0;
  metrics_store* store;

 private:
  int level() const;
};

}  // namespace zr::enc
