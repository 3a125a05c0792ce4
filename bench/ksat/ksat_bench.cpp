// KSAT timing and differential runs outside the unit tests (driven by bench/ksat/*.sh).
//   bench_ksat solve FILE [time limit s] [name=value,...] [proof path]
//       one instance, prints "result R time T conflicts C ..."; a SAT model is checked; with a
//       proof path a binary DRAT proof is written there
//   bench_ksat portfolio FILE [time limit s] [instances]
//       the portfolio through a manager, the witness checked against the clauses
//   bench_ksat differential LIST
//       LIST holds lines "path answer" (10 or 20, agreed by the peers); every formula runs under
//       every configuration of the search tests, each model is checked against the clauses and
//       each UNSAT answer against its DRAT proof (text and binary in turn)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/cnf_oracle.hpp"
#include "common/proof_check.hpp"
#include "common/test_files.hpp"
#include "factory/base_factory.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/ksat/ksat_configs.hpp"
#include "sat/ksat/ksat_algorithm.hpp"
#include "sat/ksat/ksat_harness.hpp"

namespace {

// Prints the complaint itself, so callers only have to return their status 2.
bool read_or_complain(const char* path, cnf_oracle::Cnf& cnf) {
  if (cnf_oracle::read_dimacs(path, cnf)) return true;
  std::fprintf(stderr, "bench_ksat: cannot read %s\n", path);
  return false;
}

// Null for the limit, the options or the proof path means not given. Bad input ends with status 2
// before any solving, a model that fails a clause with 1, and every other outcome with 0.
int solve_file(const char* path, const char* lim, const char* o, const char* proof) {
  cnf_oracle::Cnf cnf;
  if (!read_or_complain(path, cnf)) return 2;
  ksat_test::options opts;
  // "name=value,name=value" with option names without the "ksat." prefix
  if (o != nullptr) {
    // Cuts the list at commas. For "a=1,b=2" the first item is [0,3), start moves to 4, no further
    // comma is found, so the second item runs to the end at 7 and start = 8 stops the loop. A
    // trailing comma adds no item, but an empty item between two commas has no '=' and is refused.
    std::string all(o);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(',', start);
      if (end == std::string::npos) end = all.size();
      const std::string item = all.substr(start, end - start);
      const size_t eq = item.find('=');
      bool known = false;
      if (eq != std::string::npos) {
        const std::string name = "ksat." + item.substr(0, eq);
        for (size_t i = 0; i < kis::ksat_params::table_size(); i++)
          if (name == kis::ksat_params::table()[i].name) {
            // The number is read from just behind the '='. atoll stops at the first character that
            // does not fit, so "x=" gives 0 and "x=5k" gives 5.
            opts.push_back({static_cast<kis::ksat_param>(kis::ksat_params::table()[i].id), std::atoll(item.c_str() + eq + 1)});
            known = true;
          }
      }
      // An unknown name stops the run. Otherwise a mistyped option would yield a timing of the
      // default settings that looks like a measurement of the option.
      if (!known) {
        std::fprintf(stderr, "bench_ksat: bad option '%s'\n", item.c_str());
        return 2;
      }
      start = end + 1;
    }
  }
  // Pushed after the named options. The limit is read as a whole number: "2.5" becomes 2.
  if (lim != nullptr) opts.push_back({kis::search_time_limit, std::atoll(lim)});
  ksat_test::run_setup setup;
  if (proof != nullptr) {
    setup.proof_path = proof;
    setup.binary_proof = true;
  }
  // The clock covers everything ksat_test::solve does, including the writing of a proof when one
  // is asked for, but not the reading of the file.
  auto begin = std::chrono::steady_clock::now();
  ksat_test::solved r = ksat_test::solve(cnf, opts, setup);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (r.status == 10 && !cnf_oracle::satisfies(cnf.clauses, r.model)) {
    std::printf("result -1 model does not satisfy the clauses\n");
    return 1;
  }
  // A reference into the solver owned by the result, so r has to stay alive until the line is
  // printed.
  const kis::statistic_store& st = r.solver->statistics;
  std::printf("result %d time %.3f conflicts %llu decisions %llu propagations %llu restarts %llu reductions %llu "
              "ticks %llu eliminated %llu substituted %llu sweep_eq %llu sweep_units %llu vivified %llu "
              "backbone_units %llu\n",
              r.status, secs, (unsigned long long)st.get(kis::st::conflicts),
              (unsigned long long)st.get(kis::st::decisions), (unsigned long long)st.get(kis::st::propagations),
              (unsigned long long)st.get(kis::st::restarts), (unsigned long long)st.get(kis::st::reductions),
              (unsigned long long)st.get(kis::st::search_ticks), (unsigned long long)st.get(kis::st::eliminated),
              (unsigned long long)st.get(kis::st::substituted), (unsigned long long)st.get(kis::st::sweep_equivalences),
              (unsigned long long)st.get(kis::st::sweep_units), (unsigned long long)st.get(kis::st::vivified),
              (unsigned long long)st.get(kis::st::backbone_units));
  return 0;
}

// Creates KSAT and nothing else, so the status and time of a portfolio run come from KSAT
// instances alone.
class ksat_bench_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<kis::ksat_algorithm>(zr::algorithm_type::ksat, algorithms);
  }
};
}  // namespace

namespace {

// Solves through the manager instead of the test harness: parameters go in as text, clauses
// through a shared storage, and the result comes back as a status and a witness.
int portfolio(const char* path, const char* limit, const char* instances) {
  cnf_oracle::Cnf cnf;
  if (!read_or_complain(path, cnf)) return 2;
  // The parameter file lists the allowed values in braces and the default in brackets:
  // restart_interval may be 1, 2, 10 or 50 and defaults to 1. Its path is passed as input_pcs_file
  // below.
  const std::string pcs = test_files::write_file(test_files::temp_dir("ksat_bench") / "bench.pcs",
                                                 "restart_interval {1,2,10,50}[1]\ntier2 {2,6,10}[6]\n");
  ksat_bench_factory m;
  if (!m.init({{"c", "(no)"},
                      {"log_file_enable", "false"},
                      {"log_console_enable", "false"},
                      {"ksat.algorithm_enable", "true"},
                      {"ksat.log_level", "0"},
                      {"ksat.one_plus_one_use", "true"},
                      {"ksat.instance", instances ? instances : "3"},
                      {"ksat.search_time_limit", limit ? limit : "60"},
                      {"input_pcs_file", pcs}}))
    return 2;
  auto storage = std::make_shared<zr::sat::cnf_storage>();
  // The storage is one flat list of integers in which a 0 closes each clause: (1 or -2) goes in as
  // 1, -2, 0. Without the closing 0 two neighbouring clauses would run together.
  for (const auto& c : cnf.clauses) {
    for (int l : c) storage->add_int(l);
    storage->add_int(0);
  }
  // Set from the header count, because the highest variables need not occur in any clause.
  storage->set_variable_count(static_cast<uint64_t>(cnf.num_vars));
  m.set_input_cnf_storage(storage);
  auto begin = std::chrono::steady_clock::now();
  const int status = m.run();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (status == 10) {
    auto w = m.get_witness_data(zr::algorithm_type::ksat);
    if (!w) {
      std::printf("result -1 no witness\n");
      return 1;
    }
    // Index 0 is unused, as the checker looks values up by DIMACS variable. Variables the witness
    // does not reach keep the value 1: with three variables and a witness of two entries, value[3]
    // stays true.
    std::vector<int8_t> value(static_cast<size_t>(cnf.num_vars) + 1, 1);
    // The second bound keeps i + 1 inside value even if the witness is longer than the variable
    // count.
    for (size_t i = 0; i < w->get_witness().size() && i < value.size() - 1; i++)
      value[i + 1] = w->get_witness()[i] > 0 ? 1 : -1;
    if (!cnf_oracle::satisfies(cnf.clauses, value)) {
      std::printf("result -1 witness does not satisfy the clauses\n");
      return 1;
    }
  }
  // Status 102 is printed as 0, so the output holds one number for a run without an answer.
  std::printf("result %d time %.3f\n", status == 102 ? 0 : status, secs);
  return 0;
}

// Faults are collected, not fatal: the run goes on to the last file and returns 1 if there were
// any. A list or a listed formula that cannot be read ends it at once with 2.
int differential(const char* list) {
  std::ifstream in(list);
  if (!in.good()) {
    std::fprintf(stderr, "bench_ksat: cannot read %s\n", list);
    return 2;
  }
  const std::vector<ksat_test::config> configs = ksat_test::configurations();
  // All runs share this one path, so a proof must be checked before the next solve starts.
  const std::string proof = (test_files::temp_dir("ksat_diff") / "proof.drat").string();
  size_t files = 0, runs = 0, proofs = 0, faults = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string path;
    int expected = 0;
    // Blank lines and lines without a path followed by a number are passed over.
    if (!(fields >> path >> expected)) continue;
    cnf_oracle::Cnf cnf;
    if (!read_or_complain(path.c_str(), cnf)) return 2;
    files++;
    for (size_t k = 0; k < configs.size(); k++) {
      const ksat_test::config& c = configs[k];
      ksat_test::run_setup setup;
      setup.mode = c.mode;
      setup.proof_path = proof;
      // files is already 1 for the first formula, so its configurations go binary, text, binary
      // and so on, and the second formula starts with text. Each configuration thus meets both
      // formats on neighbouring formulas.
      setup.binary_proof = (files + k) % 2 == 1;
      const ksat_test::solved r = ksat_test::solve(cnf, c.opts, setup);
      runs++;
      std::string fault;
      // The answer is compared first, so a model or proof is looked at only when the status is the
      // expected one. At most one fault is recorded per run.
      if (r.status != expected) fault = "answer " + std::to_string(r.status);
      else if (r.status == 10 && !cnf_oracle::satisfies(cnf.clauses, r.model)) fault = "model fails a clause";
      else if (r.status == 20) {
        std::string text, why;
        test_files::read_text(proof, text);
        proofs++;
        if (!proof_check::check_drat(cnf.clauses, text, setup.binary_proof, &why)) fault = "proof refused: " + why;
      }
      if (!fault.empty()) {
        faults++;
        std::printf("FAULT %s config %s expected %d: %s\n", path.c_str(), c.name, expected, fault.c_str());
      }
    }
  }
  std::remove(proof.c_str());
  std::printf("differential files %zu runs %zu proofs %zu faults %zu\n", files, runs, proofs, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // An empty argument counts as absent, which lets a caller skip a position: solve f.cnf "" ""
  // out.drat writes a proof without setting a limit or options.
  auto arg = [&](int i) -> const char* { return argc > i && argv[i][0] != '\0' ? argv[i] : nullptr; };
  if (mode == "solve" && argc > 2) return solve_file(argv[2], arg(3), arg(4), arg(5));
  if (mode == "portfolio" && argc > 2) return portfolio(argv[2], arg(3), arg(4));
  if (mode == "differential" && argc > 2) return differential(argv[2]);
  std::fprintf(stderr,
               "usage: bench_ksat solve FILE [time limit s] [name=value,...] [proof path]\n"
               "       bench_ksat portfolio FILE [time limit s] [instances]\n"
               "       bench_ksat differential LIST\n");
  return 2;
}
