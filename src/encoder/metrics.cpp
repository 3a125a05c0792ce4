/*
 * Counts clauses by size and gathers the totals of a run, then writes both as JSON fields and as
 * tab-terminated text. The start is stamped when a common_metric is built and the finish when
 * create_tree runs, so create_csv shows a finish time and a duration only after create_tree. The
 * CSV writers emit bare values in a fixed order, which has to match the headings from
 * metrics_store::create_header.
 */
#include "encoder/metrics.hpp"

#include "core/base_time.hpp"

namespace zr::enc {

namespace {

std::string now_text() {
  date_and_time dt;
  get_cur_date_time(dt);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(dt.year), dt.month, dt.day, dt.hour,
                dt.minute, dt.second);
  return buf;
}

void add(std::string& text, long long v) { text += std::to_string(v) + "\t"; }

}  // namespace

int64_t clauses_metric::calc_all_clauses_sum() const {
  int64_t sum = 0;
  for (auto [size, count] : sizes) sum += count;
  return sum;
}

void clauses_metric::fill_tree(json_box& tree) const {
  json_box child;
  child.create();
  for (auto [size, count] : sizes) child.set_int64(std::to_string(size), count);
  tree.add_child("clauses_sizes", child);
}

void clauses_metric::create_csv_header1(std::string& text, const std::vector<int>& list) {
  for (int size : list) text += "clauses_sizes_" + std::to_string(size) + "\t";
}

// Writes one field per list entry, in list order, with 0 for a size that has no clauses, so a row
// stays aligned under a header made from the same list. With sizes {2: 5} and the list 2, 3 the
// fields are 5 and 0.
void clauses_metric::fill_csv(std::string& text, const std::vector<int>& list) const {
  for (int size : list) {
    auto it = sizes.find(size);
    add(text, it == sizes.end() ? 0 : it->second);
  }
}

common_metric::common_metric() : start_time(static_cast<int64_t>(get_system_time())), start_time_text(now_text()) {}

void common_metric::create_tree(json_box& tree) {
  finish_time = static_cast<int64_t>(get_system_time());
  finish_time_text = now_text();
  tree.set_int64("number_of_constraints", number_of_constraints);
  tree.set_int64("number_of_iterations", number_of_iterations);
  tree.set_int64("number_of_clauses", number_of_clauses);
  tree.set_int_array("clauses_sizes", clauses_sizes);
  tree.set_int64("business_vars", business_vars);
  tree.set_int64("used_business_vars", used_business_vars);
  tree.set_int64("bx_vars", bx_vars);
  tree.set_int64("pb_vars", pb_vars);
  tree.set_int64("extra_vars", extra_vars);
  tree.set_string("start_time", start_time_text);
  tree.set_string("finish_time", finish_time_text);
  tree.set_int64("duration_ms", static_cast<int32_t>((finish_time - start_time) / 1000));
}

void common_metric::create_csv(std::string& text) const {
  add(text, number_of_constraints);
  add(text, number_of_iterations);
  add(text, number_of_clauses);
  // Spaces part the sizes, so the whole list fills a single tab-separated column.
  for (int size : clauses_sizes) text += std::to_string(size) + " ";
  text += "\t";
  for (int32_t v : {business_vars, used_business_vars, extra_vars, pb_vars, bx_vars}) add(text, v);
  text += start_time_text + "\t" + finish_time_text + "\t";
  // A finish time of 0 means create_tree has not run yet; the duration is then written as 0.
  add(text, finish_time == 0 ? 0 : (finish_time - start_time) / 1000);
}

}  // namespace zr::enc
