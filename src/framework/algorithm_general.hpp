#pragma once
// Implementation base of every algorithm family: inputs, results and the life cycle.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/algorithm_types.hpp"
#include "framework/model_types.hpp"

namespace zr {

class algorithm_general {
 public:
  explicit algorithm_general(const std::string& name) : name(name) {}
  virtual ~algorithm_general() = default;
  algorithm_general(const algorithm_general&) = delete;
  algorithm_general& operator=(const algorithm_general&) = delete;

  virtual bool init_memory();
  virtual bool init();
  virtual int app_main();
  virtual void destroy();
  virtual const char* get_full_name() = 0;
  virtual const char* get_lib_version() = 0;
  virtual const char* get_copyright() = 0;

  void show_start_info();
  void show_finish_info();

  std::string name;
  std::atomic<bool> initialised{false};
  std::string cnf_file_name;
  std::shared_ptr<sat::cnf_storage> cnf_storage;
  std::shared_ptr<sat::cnf_parser> cnf_parser;
  std::shared_ptr<wit::witness_data> witness_data;
  result_status status = result_status::unknown;
  std::string lp_file_name;
  std::shared_ptr<lp::lp_storage> lp_storage;
  std::shared_ptr<lp::lp_model> lp_model;
  std::shared_ptr<ulmo::lp_parser_system> lp_parser;
  // Error lines of the run's steps that do not bear on its answer (writing a model file): they do
  // not withdraw it. Set by the family during app_main.
  uint64_t error_lines_apart = 0;
};

}  // namespace zr
