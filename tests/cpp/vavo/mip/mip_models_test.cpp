// Every MIP of the test data reaches its known optimum through the solver object; the point is
// checked against the model itself and the reported bounds enclose the optimum.
#include <chrono>

#include "common/test_files.hpp"
#include "vavo/mip/mip_test_util.hpp"
#include "vavo/vavo_test_util.hpp"

namespace vavo_mip_mip_models_test {

namespace {

using vavo::HgModelStatus;

struct ModelCase {
  std::string file;
  bool slow;
};

std::vector<ModelCase> modelCases() {
  return {{"mip/bell3a.mps.gz", false},  {"mip/dcmulti.mps.gz", false}, {"mip/enigma.mps.gz", false},
          {"mip/flugpl.mps.gz", false},  {"mip/khb05250.mps.gz", false}, {"mip/misc03.mps.gz", false},
          {"mip/mod008.mps.gz", false},  {"mip/p0201.mps.gz", false},   {"mip/p0548.mps.gz", false},
          {"mip/rgn.mps.gz", false},     {"mip/stein45.mps.gz", false}, {"mip/vpm2.mps.gz", false}};
}

class MipModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(MipModels, ReachesItsKnownOptimum) {
  const ModelCase& c = GetParam();
  double known = 0;
  ASSERT_TRUE(vavo_test::known_answer(c.file, known));
  std::string text;
  ASSERT_TRUE(test_files::read_text(vavo_test::data_dir() + "/" + c.file, text));
  const std::string path =
      test_files::write_file(vavo_test::temp_dir() / std::filesystem::path(c.file).stem(), text);
  vavo::vavo_solver s;
  mip_test::quiet(s);
  // The optimum is checked to 1e-6 relative: the search is asked to close the gap that far (the
  // default relative gap of 1e-4 lets dcmulti stop at a point 6e-5 above its optimum).
  s.setOptionValue("mip_rel_gap", 1e-6);
  ASSERT_NE(s.readModel(path), vavo::HgStatus::Error);
  const auto t0 = std::chrono::steady_clock::now();
  s.run();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal) << c.file;
  const vavo::HgLp& lp = s.getLp();
  const std::vector<double>& x = s.getSolution().col_value;
  EXPECT_LE(mip_test::violation(lp, x), 1e-6);
  const double obj = mip_test::objective(lp, x);
  const double tol = 1e-6 * std::max(1.0, std::fabs(known));
  EXPECT_NEAR(obj, known, tol) << c.file << " in " << secs << " s";
  EXPECT_NEAR(s.getInfo().objective_function_value, obj, tol);
  EXPECT_LE(s.getInfo().mip_dual_bound, known + tol);
  std::printf("[ model ] %s %.2f s nodes %lld\n", c.file.c_str(), secs,
              static_cast<long long>(s.getInfo().mip_node_count));
}

INSTANTIATE_TEST_SUITE_P(Shared, MipModels, ::testing::ValuesIn(modelCases()),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           std::string name = std::filesystem::path(info.param.file).stem().stem().string();
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace

}  // namespace vavo_mip_mip_models_test
