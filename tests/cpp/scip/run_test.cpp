// The SCIP family under the manager: failures injected on every call path through the fault shim,
// libraries that are refused, and the solution and statistics files.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "factory/base_factory.hpp"
#include "model/lp_solution.hpp"
#include "scip_test_support.hpp"

namespace scip_run_test {

namespace fs = std::filesystem;

namespace {

// The shim forwards to the real library.
const bool shim_target_set = [] {
  if (!scip_test::real_library().empty()) setenv("PLIVEX_SCIP_SHIM_TARGET", scip_test::real_library().c_str(), 1);
  return true;
}();

std::map<std::string, std::string> settings(const std::string& library, const std::string& lp_file, bool zr_reader) {
  return {{"c", "(no)"},
          {"log_file_enable", "false"},
          {"scip.algorithm_enable", "true"},
          {"scip.lib_scip_path", library},
          {"scip.use_zr_reader", zr_reader ? "true" : "false"},
          {"lp", lp_file}};
}

std::string tiny_file() { return fs::absolute(scip_test::write_file("scip_run_test/tiny.lp", scip_test::tiny_lp)).string(); }

// A maximisation with an objective offset: its optimum is 13 (x = 3, y = 1); minimised, or without
// the offset, it would be 4 or 9.
std::string max_file() {
  return fs::absolute(scip_test::write_file("scip_run_test/max.lp",
                                            "max\n obj: 2 x + 3 y + 4\nst\n c1: x + y <= 4\n c2: x + 3 y <= 6\n"
                                            "bounds\n x <= 3\nend\n"))
      .string();
}

const char* const kinds[] = {"instance", "var", "cons", "handler", "sol"};

}  // namespace

TEST(ScipRun, InjectedFailures) {
  ASSERT_FALSE(scip_test::real_library().empty());
  scip_test::shim_counters shim;
  ASSERT_TRUE(shim.ok());
  const std::string lp = tiny_file(), max_lp = max_file();
  const std::string cfg = scip_test::write_file("scip_run_test/gap.cfg", "scip_limits/gap = 0.1\n");
  struct row {
    const char* fail;   // the shim's failure setting
    bool zr_reader;
    int first, second;  // statuses of the two runs
    std::string text;   // a line the runs (or the release of the manager) write
    bool solves;        // whether a solve starts
    const char* left = nullptr;  // the kinds of SCIP object failed releases leave behind, and how many of each
    long left_count = 0;
    bool with_config = false;  // a configuration file with one "scip_" setting
    bool maximise = false;     // the maximisation with an offset instead of the small model
  };
  const std::string no_handler = "Unable to initialize SCIP message handler! (error code = 0)";
  // A family that cannot be initialised does not run and decides nothing (0).
  const std::vector<row> rows = {
      {"SCIPcreate", true, 0, 0, "Error creating SCIP solver! (error code = 0)", false},
      {"SCIPincludeDefaultPlugins", true, 0, 0, "Error including default plugins of SCIP! (error code = 0)", false},
      {"SCIPresetParams", true, 0, 0, "Unable to reset parameters to their default values (error code = 0)", false},
      {"SCIPsetHeuristics", true, 0, 0, "Error setting heuristics (error code = 0)", false},
      {"SCIPsetPresolving", true, 0, 0, "Error setting presolve strategy (error code = 0)", false},
      {"SCIPmessagehdlrCreate", true, 30, 30, no_handler, true},
      {"SCIPsetMessagehdlr", true, 30, 30, no_handler, true},
      {"SCIPmessagehdlrRelease", true, 30, 30, no_handler, true, "handler", 2},
      // A setting SCIP refuses is reported, and the run goes on without it.
      {"SCIPsetParam", true, 30, 30, "Unable to set parameter <limits/gap> in SCIP solver! (error code = 0)", true,
       nullptr, 0, true},
      {"SCIPsetParam", false, 30, 30, "Unable to set parameter <limits/gap> in SCIP solver! (error code = 0)", true,
       nullptr, 0, true},
      {"SCIPreadProb", false, 101, 101, "Unable to load model from file <" + lp + ">! (error code = 0)", false},
      {"SCIPgetNConss", false, 101, 101, "SCIP model after loading is empty (vars = 3, constraints = 0).", false},
      // The problem does not come back, so neither does a solution: no status without one.
      {"SCIPgetNOrigVars", false, 101, 101, "SCIP model is empty (vars = 0, constraints = 3).", true},
      {"SCIPcreateProbBasic", true, 101, 101, "Unable to set sc_model name <", false},
      // The problem would be solved in the wrong sense, or without its offset: 30 with 4 or 9.
      {"SCIPsetObjsense", true, 101, 101, "Unable to set objective sense! (error code = 0)", false, nullptr, 0, false,
       true},
      {"SCIPfreeTransform", true, 30, 30, "Unable to free transform! (error code = 0)", true},
      {"SCIPcreateVarBasic#2", true, 101, 30, "Unable to create SCIP variable <1>! (error code = 0)", true},
      {"SCIPaddVar#1", true, 101, 30, "Unable to add variable <0> to SCIP solver! (error code = 0)", true},
      {"SCIPaddOrigObjoffset", true, 101, 101, "Unable to set objective offset <4.000000>! (error code = 0)", false,
       nullptr, 0, false, true},
      {"SCIPcreateConsBasicLinear#1", true, 101, 30, "Unable to create SCIP constraint <0>! (error code = 0)", true},
      {"SCIPaddCons#3", true, 101, 30, "Unable to add constraint <2> to SCIP solver! (error code = 0)", true},
      {"SCIPsolve", true, 0, 0, "Unable to solve SCIP model! (error code = 0) Solution duration = ", true},
      {"SCIPgetBestSol", true, 101, 101, "SCIP reported status 30 (OPTIMUM) without a solution", true},
      {"SCIPcheckSolOrig", false, 101, 101, "Error checking SCIP solution! (error code = 0)", true},
      {"SCIPcreateFiniteSolCopy", true, 30, 30,
       "Unable to create finite solution, using best solution. (code = 0; copying success = false)", true},
      // The copy is left behind; the answer stands.
      {"SCIPfreeSol", true, 30, 30, "Unable to free memory of SCIP solution! (error code = 0)", true, "sol", 2},
      {"SCIPgetStatus", true, 0, 0, "{SCIP_Status = 0}", true},
      {"SCIPreleaseVar#1", true, 30, 30, "Error freeing SCIP variable! (error code = 0)", true, "var", 1},
      {"SCIPreleaseCons#1", true, 30, 30, "Error freeing SCIP constraint! (error code = 0)", true, "cons", 1},
      // The instance kept keeps its message handler.
      {"SCIPfree#1", true, 30, 30, "Error freeing SCIP solver! (error code = 0)", true, "instance handler", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.fail) + (r.zr_reader ? " (framework reader)" : " (SCIP reader)"));
    std::map<std::string, long> before;
    for (const char* kind : kinds) before[kind] = shim.live(kind);
    const long solves = shim.calls("SCIPsolve");
    std::string out;
    int first = -1, second = -1;
    {
      scip_test::env_setting fail("PLIVEX_SCIP_SHIM_FAIL", r.fail);
      auto params = settings(PLIVEX_SCIP_FAULT_SHIM, r.maximise ? max_lp : lp, r.zr_reader);
      if (r.with_config) params["c"] = cfg;
      log_capture cap;
      {
        zr::base_factory m;
        ASSERT_TRUE(m.init(params));
        first = m.run();
        second = m.run();
        if (second == 30) {
          auto solution = m.get_lp_solution(zr::algorithm_type::scip);
          ASSERT_TRUE(solution && solution->is_valid());
          EXPECT_NEAR(solution->get_objective_value(), r.maximise ? 13.0 : -1.0, 1e-9);
        }
      }
      out = cap.take();
    }
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(second, r.second);
    EXPECT_TRUE(has(out, r.text)) << r.text;
    EXPECT_TRUE(has(out, "Previous <scip_wrapper> will be destroyed."));
    EXPECT_EQ(shim.calls("SCIPsolve") > solves, r.solves);
    // Every SCIP object is freed with the manager but what a failed release kept.
    for (const char* kind : kinds)
      EXPECT_EQ(shim.live(kind) - before[kind],
                r.left != nullptr && has(" " + std::string(r.left) + " ", " " + std::string(kind) + " ") ? r.left_count : 0)
          << kind;
  }
}

TEST(ScipRun, RefusedLibrariesThenTheGoodOne) {
  ASSERT_FALSE(scip_test::real_library().empty());
  const fs::path root = fs::absolute("scip_refused");
  fs::remove_all(root);
  fs::create_directories(root / "safe");
  fs::create_directories(root / "open");
  chmod((root / "open").c_str(), 0777);
  const std::string text = scip_test::write_file((root / "safe" / "libtext.so").string(), "not a library\n");
  const fs::path copy = root / "open" / "libscip.so";
  fs::copy_file(scip_test::real_library(), copy);
  fs::create_symlink(copy, root / "safe" / "liblink.so");
  struct row {
    std::string path;
    std::string reason;
    const char* major = nullptr;  // the version the shim reports
  };
  const std::vector<row> rows = {
      {(root / "safe" / "missing.so").string(), "the path cannot be resolved: No such file or directory"},
      {(root / "safe").string(), "<" + (root / "safe").string() + "> is not a regular file"},
      {"safe/libtext.so", "the path is not absolute"},
      {"libscip.dll", "the path is not absolute"},
      {text, "the library cannot be loaded: "},
      {copy.string(), "its folder <" + (root / "open").string() + "/> is writable by others"},
      {(root / "safe" / "liblink.so").string(), "its folder <" + (root / "open").string() + "/> is writable by others"},
      {PLIVEX_SCIP_LACKING_SHIM, "the library lacks the entry points SCIPgetRhsLinear"},
      // SCIP 9 numbered its statuses otherwise: its optimum would read as a failure here.
      {PLIVEX_SCIP_FAULT_SHIM, "SCIP major version 9: the bridge decodes the statuses of SCIP 10 only", "9"},
      {PLIVEX_SCIP_FAULT_SHIM, "SCIP major version 7: the bridge decodes the statuses of SCIP 10 only", "7"},
      {PLIVEX_SCIP_FAULT_SHIM, "SCIP major version 11: the bridge decodes the statuses of SCIP 10 only", "11"},
  };
  zr::base_factory m;
  ASSERT_TRUE(m.init(settings(scip_test::real_library(), tiny_file(), true)));
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    std::unique_ptr<scip_test::env_setting> major;
    if (r.major != nullptr) major = std::make_unique<scip_test::env_setting>("PLIVEX_SCIP_SHIM_MAJOR", r.major);
    m.set_params({{"scip.lib_scip_path", r.path}});
    log_capture cap;
    // The family is not run: it decides nothing.
    EXPECT_EQ(m.run(), 0);
    const std::string out = cap.take();
    EXPECT_EQ(count_of(out, "{ERROR}|"), 1) << out;
    EXPECT_TRUE(has(out, "Dynamic library <" + r.path + "> loading error. Parameter <scip.lib_scip_path>: " + r.reason))
        << out;
    EXPECT_TRUE(has(out, "Failed to load SCIP library!"));
  }
  for (bool zr_reader : {true, false}) {
    m.set_params({{"scip.lib_scip_path", scip_test::real_library()}, {"scip.use_zr_reader", zr_reader ? "true" : "false"}});
    log_capture cap;
    EXPECT_EQ(m.run(), 30);
    const std::string out = cap.take();
    EXPECT_TRUE(has(out, "   SCIP library : <" + scip_test::real_library() + ">"));
    EXPECT_TRUE(has(out, "SCIP result cod : 30 (OPTIMUM)"));
    EXPECT_EQ(count_of(out, "{ERROR}|"), 0);
    auto solution = m.get_lp_solution(zr::algorithm_type::scip);
    ASSERT_TRUE(solution && solution->is_valid());
    EXPECT_NEAR(solution->get_objective_value(), -1.0, 1e-9);
  }
  chmod((root / "open").c_str(), 0755);
  fs::remove_all(root);
}

TEST(ScipRun, SolutionAndStatisticsFiles) {
  ASSERT_FALSE(scip_test::real_library().empty());
  const fs::path root = fs::absolute("scip_files");
  struct row {
    std::string solution_dir, solution_prefix, statistics_dir, statistics_prefix;
    bool saving;
    std::vector<std::string> files;  // every file the run writes below root
  };
  const std::string r = root.string();
  const std::vector<row> rows = {
      {r + "/a", "solut", r + "/s", "stat", true, {"a/solut_tiny.sol", "s/stat_tiny.json"}},
      {r + "/b/", "", r + "/t/", "", true, {"b/tiny.sol", "t/tiny.json"}},
      {"", "solut", "", "stat", true, {}},
      {r + "/c", "x", r + "/u", "stat", false, {"c/x_tiny.sol"}},
  };
  for (bool zr_reader : {true, false}) {
    for (const row& w : rows) {
      SCOPED_TRACE(w.solution_dir + " " + w.statistics_dir + (zr_reader ? " zr" : " scip"));
      fs::remove_all(root);
      auto params = settings(scip_test::real_library(), tiny_file(), zr_reader);
      params["scip.write_solution_dir"] = w.solution_dir;
      params["scip.write_solution_prefix"] = w.solution_prefix;
      params["scip.statistics_dir"] = w.statistics_dir;
      params["scip.statistics_prefix"] = w.statistics_prefix;
      params["scip.saving_statistics"] = w.saving ? "true" : "false";
      // The statistics file is named after the reader's record of the input, which the framework's
      // reader keeps only when asked.
      params["ulmo.saving_statistics"] = w.saving ? "true" : "false";
      log_capture cap;
      {
        zr::base_factory m;
        ASSERT_TRUE(m.init(params));
        EXPECT_EQ(m.run(), 30);
      }
      const std::string out = cap.take();
      std::vector<std::string> written;
      if (fs::exists(root))
        for (const auto& e : fs::recursive_directory_iterator(root))
          if (e.is_regular_file()) written.push_back(fs::relative(e.path(), root).string());
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, w.files);
      EXPECT_EQ(has(out, "statistics data : for <SCIP> algorithm has been successfully filled in."), w.saving);
      EXPECT_TRUE(has(out, "  full solution : has 3 values; model objective value = -1.000000000000 {obj_sense=min}"));
      for (const std::string& f : w.files) {
        std::ifstream in(root / f);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (f.ends_with(".json")) {
          EXPECT_TRUE(has(content, "\"SCIP\"") && has(content, "\"input_model\"") && has(content, "\"application\""));
        } else {
          EXPECT_TRUE(has(content, "x") && has(content, "z")) << content;
        }
      }
    }
  }
  fs::remove_all(root);
}

}  // namespace scip_run_test
