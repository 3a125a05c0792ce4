#pragma once
// Runs one KSAT instance directly (no manager): options from the table's defaults with
// overrides, clauses added literal by literal, one search.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "core/log.hpp"
#include "framework/param_store.hpp"
#include "sat/ksat/ksat_param.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace ksat_test {

// Every log line while the object lives, as "level function: text".
struct Lines : zr::logs::log_sink {
  std::vector<std::string> lines;
  std::vector<int32_t> line_numbers;  // the source line each record carries
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  Lines() { zr::logs::install_log_sink(this); }
  ~Lines() { zr::logs::install_log_sink(saved); }
  void print_log(zr::logs::level_type level, zr::logs::module_type, int32_t, const char* function, int32_t line,
                 const std::function<const char*()>& message) override {
    lines.push_back(std::to_string(static_cast<int>(level)) + " " + function + ": " + message());
    line_numbers.push_back(line);
  }
  // Lines at the levels critical and error.
  size_t errors() const {
    size_t n = 0;
    for (const std::string& l : lines) n += l.rfind("3 ", 0) == 0 || l.rfind("2 ", 0) == 0;
    return n;
  }
  void clear() {
    lines.clear();
    line_numbers.clear();
  }
  // "function(line)" of the first record whose line holds 'text'; empty when none does.
  std::string place_of(const std::string& text) const {
    for (size_t i = 0; i < lines.size(); i++)
      if (lines[i].find(text) != std::string::npos) {
        const size_t from = lines[i].find(' ') + 1;
        return lines[i].substr(from, lines[i].find(':', from) - from) + "(" + std::to_string(line_numbers[i]) + ")";
      }
    return "";
  }
  bool has(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

// Option overrides by id; bool options take 0/1.
using options = std::vector<std::pair<kis::ksat_param, int64_t>>;

inline std::shared_ptr<zr::store::param_store> option_store(const options& overrides) {
  auto store = kis::ksat_params::default_store();
  // quiet tests: no phase lines
  store->int_values[kis::log_level] = 0;
  for (const auto& [id, value] : overrides) {
    const kis::ksat_param_entry& e = kis::ksat_params::table()[id - kis::c_first_param];
    if (e.type == zr::store::value_type::bool_t) store->bool_values[id] = value != 0;
    else if (e.type == zr::store::value_type::int_t) store->int_values[id] = value;
    else if (e.type == zr::store::value_type::double_t) store->double_values[id] = static_cast<double>(value);
  }
  return store;
}

struct solved {
  int status = 0;
  std::vector<int8_t> model;  // index = variable (1-based), 1 true / -1 false
  std::unique_ptr<kis::ksat_solver> solver;
};

struct run_setup {
  kis::configuration_mode mode = kis::configuration_mode::none;
  zr::zr_vector<zr::result_unit> user_settings;  // the settings of the user mode
  std::string proof_path;  // empty: no proof
  bool binary_proof = false;
};

inline std::unique_ptr<kis::ksat_solver> load(const cnf_oracle::Cnf& cnf, const options& overrides,
                                              const run_setup& setup = {}) {
  auto s = std::make_unique<kis::ksat_solver>();
  options all = overrides;
  if (!setup.proof_path.empty()) all.push_back({kis::proof_use, 1});
  s->set_option_store(option_store(all));
  s->config_mode = setup.mode;
  s->user_settings = setup.user_settings;
  kis::start_param p;
  p.proof_path = setup.proof_path;
  p.proof_mode = setup.binary_proof ? 0 : -1;
  s->set_start_param(p);
  s->init();
  if (s->proof) s->write_proof();
  s->doveru_reserve(static_cast<unsigned>(cnf.num_vars));
  for (const auto& c : cnf.clauses) {
    for (int lit : c) s->doveru_add(lit);
    s->doveru_add(0);
  }
  return s;
}

inline solved solve(const cnf_oracle::Cnf& cnf, const options& overrides = {}, const run_setup& setup = {}) {
  solved r;
  r.solver = load(cnf, overrides, setup);
  r.status = r.solver->doveru_solve();
  r.solver->doveru_release_proof();
  if (r.status == 10) {
    r.model.assign(static_cast<size_t>(cnf.num_vars) + 1, 1);
    for (int v = 1; v <= cnf.num_vars; v++) {
      const int value = r.solver->get_ksat_value(v);
      r.model[static_cast<size_t>(v)] = value < 0 ? -1 : 1;  // unassigned reads as true
    }
  }
  return r;
}

}  // namespace ksat_test
