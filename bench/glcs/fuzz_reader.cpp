// libFuzzer target: the GLCS DIMACS reader on arbitrary bytes, and a short solve of whatever
// it accepts. Built and run by bench/glcs/fuzz_reader.sh.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/glcs/gs_solver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto parser = std::make_shared<zr::sat::cnf_parser>();
  parser->cnf_file_name = "fuzz.cnf";
  parser->cnf_data.assign(reinterpret_cast<const char*>(data), size);
  glcs::gs_solver reader("fuzz");
  reader.set_dimacs_parser(parser);
  if (!reader.parse_dimacs() || !parser->storage) return 0;
  const auto& lits = parser->storage->get_input_lits();
  uint64_t used = parser->storage->get_received_variable_max_value();
  if (used > 2000) return 0;
  glcs::gs_solver s("fuzz");
  s.init();
  for (uint64_t v = 0; v < used; ++v) s.newVar(true, true);
  zr::zr_vector<glcs::Lit> clause;
  for (int l : lits) {
    if (l == 0) {
      s.addClause_g(clause);
      clause.clear();
    } else {
      clause.push_back(glcs::mkLit((l < 0 ? -l : l) - 1, l < 0));
    }
  }
  s.conflict_budget = 2000;
  s.solve_(true, false);
  return 0;
}
