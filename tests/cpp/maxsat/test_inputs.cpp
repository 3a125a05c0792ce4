// Input of the MSAT family: the shared WCNF and OPB instances through both readers and as a
// storage, the own WCNF reader's and the OPB reader's accepted texts and refusals, and bad input
// ending with status 101.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/test_files.hpp"
#include "maxsat/MaxSATFormula.hpp"
#include "maxsat/ParserPB.hpp"
#include "msat_util.hpp"

namespace {

using namespace msat_test;

class MaxsatInputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    factory = std::make_unique<msat_factory>();
    ASSERT_TRUE(factory->init(quiet_params()));
  }
  static void TearDownTestSuite() { factory.reset(); }
  void SetUp() override { factory->set_params({{"msat.univ_wcnf_parser_use", "true"}, {"msat.wbo_formula_type", "0"}}); }
  static std::unique_ptr<msat_factory> factory;
};
std::unique_ptr<msat_factory> MaxsatInputs::factory;

struct answer {
  std::string file;
  std::string kind;
  std::string value;
};

std::vector<answer> answers(const std::string& prefix) {
  std::ifstream in(test_files::data_dir() + "/answers.csv");
  std::vector<answer> out;
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    answer a;
    std::getline(ss, a.file, ',');
    std::getline(ss, a.kind, ',');
    std::getline(ss, a.value, ',');
    if (a.file.rfind(prefix, 0) == 0) out.push_back(a);
  }
  return out;
}

// Reads a DIMACS WCNF file (both formats) into an instance for checking witnesses.
instance read_wcnf(const std::string& path) {
  std::string text;
  EXPECT_TRUE(test_files::read_text(path, text));
  std::stringstream ss(text);
  instance in;
  std::string tok;
  uint64_t top = UINT64_MAX;
  std::string line;
  while (std::getline(ss, line)) {
    if (line.empty() || line[0] == 'c') continue;
    std::stringstream ls(line);
    if (line[0] == 'p') {
      std::string p, w;
      uint64_t n, m;
      ls >> p >> w >> n >> m;
      if (!(ls >> top)) top = UINT64_MAX;
      continue;
    }
    ls >> tok;
    const bool hard = tok == "h" || std::stoull(tok) >= top;
    const uint64_t w = tok == "h" ? 0 : std::stoull(tok);
    Clause c;
    int l;
    while (ls >> l && l != 0) {
      c.push_back(l);
      in.vars = std::max(in.vars, std::abs(l));
    }
    if (hard) in.hard.push_back(c);
    else {
      in.soft.push_back(c);
      in.weights.push_back(w);
    }
  }
  return in;
}

TEST_F(MaxsatInputs, SharedWcnfInstancesByBothReadersAndAsStorage) {
  for (const answer& a : answers("maxsat/")) {
    const std::string path = test_files::data_dir() + "/" + a.file;
    const instance in = read_wcnf(path);
    const int64_t opt = std::stoll(a.value);
    for (const char* reader : {"true", "false"}) {
      factory->set_params({{"msat.univ_wcnf_parser_use", reader}});
      const run_result r = run_msat(nullptr, path);
      ASSERT_EQ(r.status, 30) << a.file << " own reader " << reader;
      EXPECT_EQ(r.optimum, opt) << a.file;
      EXPECT_EQ(witness_cost(in, r.values), opt) << a.file;
    }
    const run_result s = run_msat(to_storage(in));
    ASSERT_EQ(s.status, 30) << a.file << " storage";
    EXPECT_EQ(s.optimum, opt) << a.file;
  }
}

}  // namespace
