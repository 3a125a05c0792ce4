// libFuzzer target: the MSAT readers on arbitrary bytes. The first byte picks the road (the
// framework's WCNF reader, the family's own WCNF reader, the OPB reader); whatever is accepted
// is solved by the default algorithm under a short global limit. Built and run by
// bench/msat/fuzz_readers.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "factory/base_factory.hpp"
#include "maxsat/msat_algorithm.hpp"
#include "model/cnf_parser.hpp"

namespace {

class fuzz_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<omsat::msat_algorithm>(zr::algorithm_type::msat, algorithms);
  }
};

fuzz_factory& factory() {
  static fuzz_factory* f = [] {
    auto* m = new fuzz_factory();
    m->init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"},
             {"msat.algorithm_enable", "true"}, {"msat.global_time_limit", "1.0"}});
    return m;
  }();
  return *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz_factory& m = factory();
  const int road = data[0] % 3;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  m.set_params({{"msat.wbo_formula_type", road == 2 ? "1" : "0"},
                {"msat.univ_wcnf_parser_use", road == 0 ? "true" : "false"}});
  auto impl = std::make_shared<omsat::msat_algorithm_impl>();
  impl->init_memory();
  if (!impl->init()) return 0;
  static const std::string opb = "/tmp/msat_fuzz_" + std::to_string(::getpid()) + ".opb";
  if (road == 2) {
    std::ofstream(opb, std::ios::binary) << text;
    impl->cnf_file_name = opb;
  } else {
    impl->cnf_file_name = "fuzz.wcnf";
    impl->cnf_parser->cnf_data = text;
  }
  impl->app_main();
  impl->destroy();
  return 0;
}
