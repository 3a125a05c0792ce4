#pragma once
// Clause-size histograms and run totals of an encoding run, written as a JSON tree and as
// tab-separated CSV fields. A metrics store would hold them; the encoder creates none.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/json_box.hpp"

namespace zr::enc {

class clauses_metric {
 public:
  void append_len_clause(int32_t size, int32_t count) { sizes[size] += count; }
  void append_clauses_iteration(const std::map<int32_t, int32_t>& other) {
    for (auto [size, count] : other) sizes[size] += count;
  }
  int64_t calc_all_clauses_sum() const;
  void fill_tree(json_box& tree) const;
  static void create_csv_header1(std::string& text, const std::vector<int>& list);
  void fill_csv(std::string& text, const std::vector<int>& list) const;
  const std::map<int32_t, int32_t>& get_sizes() const { return sizes; }

 private:
  std::map<int32_t, int32_t> sizes;  // clause size -> clause count, ascending
};

class common_metric {
 public:
  common_metric();
  void create_tree(json_box& tree);
  void create_csv(std::string& text) const;

  int32_t number_of_constraints = 0, number_of_iterations = 0, number_of_clauses = 0;
  int32_t business_vars = 0, used_business_vars = 0, extra_vars = 0, pb_vars = 0, bx_vars = 0;
  int64_t start_time = 0, finish_time = 0;
  std::string start_time_text, finish_time_text;
  std::vector<int> clauses_sizes;
};

}  // namespace zr::enc
