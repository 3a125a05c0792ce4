#pragma once
// Implementation base of every algorithm family: inputs, results and the life cycle.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/log.hpp"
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

  // Reads this run's input through `read` (the family's file readers). An error line logged while
  // it reads means the input was misread, even where the reader read on: the run then gives no
  // answer (the front end withdraws it). Error lines of the solvers afterwards leave it standing.
  template <class Read>
  auto read_input(Read&& read) -> decltype(read()) {
    const uint64_t before = logged_error_lines(), side_before = logs::side_file_error_lines();
    auto result = read();
    const uint64_t logged = logged_error_lines() - before;
    input_error_lines += logged - std::min(logged, logs::side_file_error_lines() - side_before);
    return result;
  }
  // Error lines logged so far through the manager's log.
  static uint64_t logged_error_lines();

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
  // Error lines logged while this run read its input; the front end clears it before each run.
  uint64_t input_error_lines = 0;
};

}  // namespace zr
