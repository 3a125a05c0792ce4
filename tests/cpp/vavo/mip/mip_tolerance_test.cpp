#include "vavo/mip/mip_test_util.hpp"

namespace {

TEST(Scratch, Debug) {
  const char* path = std::getenv("SCRATCH_LP");
  if (path == nullptr) GTEST_SKIP();
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", true);
  s.setOptionValue("log_dev_level", 3);
  s.setOptionValue("log_to_console", true);
  if (std::getenv("SCRATCH_PRESOLVE")) s.setOptionValue("presolve", std::getenv("SCRATCH_PRESOLVE"));
  if (std::getenv("SCRATCH_RULEOFF")) s.setOptionValue("presolve_rule_off", std::atoi(std::getenv("SCRATCH_RULEOFF")));
  ASSERT_NE(s.readModel(path), vavo::HgStatus::Error);
  s.run();
  for (double v : s.getSolution().col_value) std::printf("%g ", v);
  std::printf("\nobj %g status %d\n", s.getInfo().objective_function_value, static_cast<int>(s.getModelStatus()));
}

}  // namespace
