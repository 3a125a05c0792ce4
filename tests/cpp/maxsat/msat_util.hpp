#pragma once
// Shared by the MaxSAT tests: random instances, the brute-force oracle, and one MSAT run on a
// storage or a file through the family's implementation (a manager provides the services).
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "factory/base_factory.hpp"
#include "maxsat/msat_algorithm.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"

namespace msat_test {

using Clause = std::vector<int>;

struct instance {
  int vars = 0;
  std::vector<Clause> hard;
  std::vector<Clause> soft;
  std::vector<uint64_t> weights;  // one per soft clause
};

// Optimum over all assignments; -1 when the hard clauses are unsatisfiable. A soft clause
// without literals is falsified by every assignment; one of weight 0 costs nothing.
inline int64_t brute_force(const instance& in) {
  int64_t best = -1;
  for (uint32_t bits = 0; bits < (1u << in.vars); ++bits) {
    auto value = [&](int l) { return (((bits >> (std::abs(l) - 1)) & 1) != 0) == (l > 0); };
    bool ok = true;
    for (const Clause& c : in.hard) {
      bool sat = false;
      for (int l : c) sat |= value(l);
      if (!sat) {
        ok = false;
        break;
      }
    }
    if (!ok) continue;
    int64_t cost = 0;
    for (size_t i = 0; i < in.soft.size(); ++i) {
      bool sat = false;
      for (int l : in.soft[i]) sat |= value(l);
      if (!sat) cost += static_cast<int64_t>(in.weights[i]);
    }
    if (best < 0 || cost < best) best = cost;
  }
  return best;
}

// Cost of a witness (values +-(i+1)) on the instance; -1 when it breaks a hard clause.
inline int64_t witness_cost(const instance& in, const std::vector<int>& values) {
  auto value = [&](int l) {
    const size_t v = static_cast<size_t>(std::abs(l) - 1);
    return v < values.size() && ((values[v] > 0) == (l > 0));
  };
  for (const Clause& c : in.hard) {
    bool sat = false;
    for (int l : c) sat |= value(l);
    if (!sat) return -1;
  }
  int64_t cost = 0;
  for (size_t i = 0; i < in.soft.size(); ++i) {
    bool sat = false;
    for (int l : in.soft[i]) sat |= value(l);
    if (!sat) cost += static_cast<int64_t>(in.weights[i]);
  }
  return cost;
}

// The searched formula is unweighted when, after unit soft clauses of one literal are summed and
// complementary ones cancelled, every soft weight is 1.
inline bool searched_unweighted(const instance& in) {
  std::map<int, uint64_t> units;
  std::vector<uint64_t> ws;
  for (size_t i = 0; i < in.soft.size(); ++i) {
    if (in.weights[i] == 0 || in.soft[i].empty()) continue;
    if (in.soft[i].size() == 1) units[in.soft[i][0]] += in.weights[i];
    else ws.push_back(in.weights[i]);
  }
  for (const auto& [l, w] : units) {
    if (l < 0 && units.count(-l)) continue;
    auto o = units.find(-l);
    const uint64_t other = o == units.end() ? 0 : o->second;
    if (w != other) ws.push_back(w > other ? w - other : other - w);
  }
  for (uint64_t w : ws)
    if (w != 1) return false;
  return true;
}

// MSU3 and PartMSU3 search unit weights only: they take an input whose soft weights are all 1 (a
// unit written twice stays two clauses of weight 1), or one whose searched formula is unweighted.
inline bool unit_weight_search(const instance& in) {
  bool ones = true;
  for (uint64_t w : in.weights) ones &= w == 0 || w == 1;
  return ones || searched_unweighted(in);
}

inline std::shared_ptr<zr::sat::wcnf_storage> to_storage(const instance& in) {
  auto s = std::make_shared<zr::sat::wcnf_storage>();
  for (const Clause& c : in.hard) {
    for (int l : c) s->add_int(l);
    s->add_int(0);
  }
  for (size_t i = 0; i < in.soft.size(); ++i) {
    zr::sat::soft_clause c;
    c.weight = static_cast<double>(in.weights[i]);
    c.lits.assign(in.soft[i].begin(), in.soft[i].end());
    s->insert_soft_clause(c);
  }
  s->set_variable_count(static_cast<uint64_t>(in.vars));
  s->set_clause_count(in.hard.size() + s->get_soft_clause_count());
  s->set_model_name("random");
  s->set_cleaning_clauses(false);
  return s;
}

inline std::string to_wcnf(const instance& in, bool old_format) {
  std::string text;
  uint64_t top = 1;
  for (uint64_t w : in.weights) top += w;
  if (old_format) text += "p wcnf " + std::to_string(in.vars) + " " + std::to_string(in.hard.size() + in.soft.size()) +
                          " " + std::to_string(top) + "\n";
  for (const Clause& c : in.hard) {
    text += old_format ? std::to_string(top) : std::string("h");
    for (int l : c) text += " " + std::to_string(l);
    text += " 0\n";
  }
  for (size_t i = 0; i < in.soft.size(); ++i) {
    text += std::to_string(in.weights[i]);
    for (int l : in.soft[i]) text += " " + std::to_string(l);
    text += " 0\n";
  }
  return text;
}

class msat_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<omsat::msat_algorithm>(zr::algorithm_type::msat, algorithms);
  }
};

inline std::map<std::string, std::string> quiet_params() {
  if (std::getenv("MSAT_LOG")) return {{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "true"}, {"msat.algorithm_enable", "true"}};
  return {{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"}, {"msat.algorithm_enable", "true"}};
}

// The process's processor time over f, in seconds.
template <class F>
double cpu_seconds_of(F&& f) {
  const std::clock_t start = std::clock();
  f();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct run_result {
  int status = -1;
  std::vector<int> values;
  int64_t optimum = -1;
  int decimals = 0;  // the optimum is optimum * 10^-decimals
  double seconds = 0;  // wall clock of the run itself, without building and freeing the family
  double cpu_seconds = 0;  // the process's processor time over the same run
};

// One run of the family's implementation on a storage or a file, as the framework drives it.
inline run_result run_msat(const std::shared_ptr<zr::sat::cnf_storage>& storage, const std::string& file = "",
                           const std::function<void(omsat::msat_algorithm_impl&)>& before = nullptr) {
  auto impl = std::make_shared<omsat::msat_algorithm_impl>();
  run_result r;
  impl->init_memory();
  if (!impl->init()) return r;
  impl->cnf_storage = storage;
  impl->cnf_file_name = file;
  if (before) before(*impl);
  const auto start = std::chrono::steady_clock::now();
  r.cpu_seconds = cpu_seconds_of([&] { r.status = impl->app_main(); });
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (impl->witness_data) {
    const auto& w = impl->witness_data->get_witness();
    r.values.assign(w.begin(), w.end());
    r.optimum = impl->witness_data->get_optimum_value();
    r.decimals = impl->witness_data->optimum_decimals;
  }
  impl->destroy();
  return r;
}

}  // namespace msat_test
