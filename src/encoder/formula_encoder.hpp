/*
 * Keeps the state of one encoding session behind a shareable handle. formula_encoder owns nothing
 * but a shared pointer and passes each call unchanged to formula_encoder_impl, so copies of a
 * handle see the same arrays, constraints and results. The implementation holds arrays in a
 * dictionary and constraints as compilers, and callers receive the clause storage as a shared
 * pointer. Dictionary, storage and metrics store start out null, and the inline getters that read
 * through the dictionary or the metrics store test for that first.
 */
#pragma once
// The formula encoder: declared Boolean variable arrays and constraint texts in, one
// weighted CNF storage and the name-to-number mapping out. The handle forwards to its
// implementation, which the manager and Python share.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/var_mapping.hpp"
#include "core/zr_vector.hpp"
#include "encoder/compiler.hpp"
#include "encoder/metrics_store.hpp"
#include "encoder/var_dictionary.hpp"
#include "model/cnf_storage.hpp"

namespace zr::enc {

// The automatic thread rule asks for at most this many workers per stage (a thread parameter's maximum).
constexpr uint32_t c_max_auto_threads = 64;

class formula_encoder_impl {
 public:
  bool init_encoder(const std::string& name);
  void set_force_wcnf_mode(bool on) { weighted_mode = on; }
  bool get_force_wcnf_mode() const { return weighted_mode; }
  const std::string& get_model_name() const { return model_name; }
  // The storage is null until the encoder has made one. A caller's copy of the pointer keeps that
  // storage alive even after the encoder drops its own.
  std::shared_ptr<sat::wcnf_storage> get_cnf_storage() const { return result; }
  void set_witness(const zr_vector<int>& w) { witness = w; }
  void set_another_witness(const zr_vector<int>& w) { another_witness = w; }
  void create_variables(const std::string& name, const zr_vector<int>& dims);
  // Without a dictionary the count reads as 0, so 0 alone does not tell a missing dictionary from
  // one with no elements.
  uint64_t get_business_var_count() const { return dictionary ? dictionary->business_var_count() : 0; }
  void append_hard_constraint_str_to_file(const std::string& expression, const std::string& foralls);
  void append_soft_constraint_str_to_file(const std::string& expression, const std::string& foralls, uint64_t weight,
                                          bool minimize);
  void add_to_file_constraint(const std::string& file_name, const std::string& first, const std::string& second);
  void add_constraint(const std::string& expression, const std::string& foralls);
  void add_target(const std::string& expression);
  void add_soft_constraint(const std::string& expression, const std::string& foralls, uint64_t weight, bool minimize);
  bool generate_cnf();
  bool check_another_witness();
  bool run_print(const std::string& file_name);
  void reset();
  // Metrics exist only with a store, made when "encd.metrics_log_level" is above "none".
  bool save_metrics_json(const std::string& path) { return metrics ? metrics->save_json(path) : false; }
  // False stands for a missing store as well as for a false from save_csv; a null
  // get_metrics_store() tells the two apart.
  bool save_metrics_csv(const std::string& path) { return metrics ? metrics->save_csv(path) : false; }
  // Hands out a reference to the member itself: copy the pointer to keep the store alive beyond
  // the encoder.
  const std::shared_ptr<metrics_store>& get_metrics_store() const { return metrics; }
  std::shared_ptr<zr::var_mapping> get_var_mapping() const { return dictionary ? dictionary->mapping : nullptr; }

  // Constraints of the last generate_cnf that failed, and their messages.
  uint64_t get_failed_count() const { return failed_count; }
  // The list stays the encoder's own, so a caller that wants these messages beyond the encoder's
  // life has to copy it.
  const std::vector<std::string>& get_failures() const { return failures; }
  uint32_t get_stage_number() const { return stage_number; }
  size_t get_constraint_count() const { return compilers.size(); }

 private:
  bool init_params();
  std::shared_ptr<compiler> add_base_constraint(type_expr kind, const std::string& expression, const std::string& foralls);
  // Only declared here, so it can be used only where the template's body is visible or already
  // instantiated.
  template <class F>
  uint64_t run_stage(uint32_t threads, const char* prefix, size_t count, const F& work);
  void stage_front();
  void stage_offsets();
  void stage_constraints();
  void stage_build();

  bool weighted_mode = false;
  bool show_expression = false;
  bool clear_compiles = true;
  bool auto_threads = true;
  uint32_t stage_number = 0;
  // Each stage starts from a single worker until its count is set.
  uint32_t parse_threads = 1, check_threads = 1, forall_threads = 1, template_threads = 1, constraint_threads = 1;
  std::string model_name;
  std::vector<std::shared_ptr<compiler>> compilers;
  // Null at first; get_business_var_count and get_var_mapping check it before use, and new getters
  // must do the same.
  std::shared_ptr<var_dictionary> dictionary;
  std::shared_ptr<sat::wcnf_storage> result;
  zr_vector<int> another_witness;
  zr_vector<int> witness;
  std::vector<uint64_t> offsets;
  compiler_init_param compiler_params;
  std::string hard_file_name, soft_file_name;
  uint64_t failed_count = 0;
  std::vector<std::string> failures;
  std::shared_ptr<metrics_store> metrics;
};

// Copying the handle copies the pointer, not the encoder: after b = a, b.reset() acts on the
// encoder that a uses too. Default construction is the way to an independent encoder.
class formula_encoder {
 public:
  formula_encoder() : impl(std::make_shared<formula_encoder_impl>()) {}

  bool init_encoder(const std::string& name) { return impl->init_encoder(name); }
  void set_force_wcnf_mode(bool on) { impl->set_force_wcnf_mode(on); }
  const std::string& get_model_name() const { return impl->get_model_name(); }
  // A second name for the same string as get_model_name.
  const std::string& get_name() const { return impl->get_model_name(); }
  std::shared_ptr<sat::wcnf_storage> get_cnf_storage() const { return impl->get_cnf_storage(); }
  void set_witness(const zr_vector<int>& w) { impl->set_witness(w); }
  void set_another_witness(const zr_vector<int>& w) { impl->set_another_witness(w); }
  void create_variables(const std::string& name, const zr_vector<int>& dims) { impl->create_variables(name, dims); }
  uint64_t get_business_var_count() const { return impl->get_business_var_count(); }
  void append_hard_constraint_str_to_file(const std::string& e, const std::string& f) {
    impl->append_hard_constraint_str_to_file(e, f);
  }
  void append_soft_constraint_str_to_file(const std::string& e, const std::string& f, uint64_t w, bool m) {
    impl->append_soft_constraint_str_to_file(e, f, w, m);
  }
  void add_to_file_constraint(const std::string& file, const std::string& a, const std::string& b) {
    impl->add_to_file_constraint(file, a, b);
  }
  void add_constraint(const std::string& e, const std::string& f) { impl->add_constraint(e, f); }
  void add_target(const std::string& e) { impl->add_target(e); }
  void add_soft_constraint(const std::string& e, const std::string& f, uint64_t w, bool m) {
    impl->add_soft_constraint(e, f, w, m);
  }
  bool generate_cnf() { return impl->generate_cnf(); }
  bool check_another_witness() { return impl->check_another_witness(); }
  bool run_print(const std::string& file_name) { return impl->run_print(file_name); }
  void reset() { impl->reset(); }
  bool save_metrics_json(const std::string& f) { return impl->save_metrics_json(f); }
  bool save_metrics_csv(const std::string& f) { return impl->save_metrics_csv(f); }
  std::shared_ptr<zr::var_mapping> get_var_mapping() const { return impl->get_var_mapping(); }
  uint64_t get_failed_count() const { return impl->get_failed_count(); }
  const std::vector<std::string>& get_failures() const { return impl->get_failures(); }
  // A plain reference that does not share ownership, so it is valid only as long as something
  // keeps the implementation alive.
  formula_encoder_impl& implementation() { return *impl; }

 private:
  std::shared_ptr<formula_encoder_impl> impl;
};

}  // namespace zr::enc
