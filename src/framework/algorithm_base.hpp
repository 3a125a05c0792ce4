#pragma once
// Front end of an algorithm family, kept in the manager's algorithm map.
#include <map>
#include <memory>
#include <string>

#include "framework/algorithm_general.hpp"

namespace zr {

class algorithm_base {
 public:
  algorithm_base() = default;
  virtual ~algorithm_base();
  algorithm_base(const algorithm_base&) = delete;
  algorithm_base& operator=(const algorithm_base&) = delete;

  virtual bool is_enabled() = 0;

  bool init_memory();
  bool init();
  int app_main();
  void destroy();
  // Forgets the status and results of an earlier run, so only this run's families can win.
  void reset_results();
  // A run that ended in an exception answers an error, whatever status it had reached.
  void mark_failed();
  const std::string& get_algorithm_name() const;
  void set_cnf_file_name(const std::string& name);
  void set_lp_file_name(const std::string& name);
  void set_cnf_storage(const std::shared_ptr<sat::cnf_storage>& storage);
  void set_lp_storage(const std::shared_ptr<lp::lp_storage>& storage);
  std::shared_ptr<wit::witness_data> get_witness_data() const;
  void set_witness_data(const std::shared_ptr<wit::witness_data>& data);
  std::shared_ptr<lp::lp_storage> get_lp_storage() const;
  std::shared_ptr<lp::lp_model> get_lp_model() const;
  result_status get_result_status() const;
  const char* get_full_name() const;
  const char* get_lib_version() const;
  const char* get_copyright() const;

 protected:
  std::shared_ptr<algorithm_general> implementation;
};

using algorithm_map = std::map<algorithm_type, std::shared_ptr<algorithm_base>>;

// Makes a front end of class T and files it under `type`, replacing an earlier one.
template <class T>
bool create_one_algorithm(algorithm_type type, algorithm_map& algorithms) {
  std::shared_ptr<algorithm_base> front = std::make_shared<T>();
  algorithms[type] = std::move(front);
  return true;
}

}  // namespace zr
