// The parts of the SCIP bridge that need no SCIP library: the status table, the assembly of SCIP's
// output into log lines, the library path checks and the parameter table.
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "factory/base_factory.hpp"
#include "framework/i_param_manager.hpp"
#include "scip/scip_algorithm.hpp"
#include "scip/scip_param.hpp"
#include "scip/scip_wrapper.hpp"
#include "scip_test_support.hpp"

using zr::logs::level_type;
using zr::result_status;

// The SCIP library keeps allocations of its own until the process ends, and the failures the fault
// shim injects make the bridge leave SCIP objects unfreed on purpose (the shim counts those): the
// leak checker looks past everything allocated inside the library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libscip-\n"; }

TEST(ScipBridge, StatusTable) {
  // SCIP 10's status values by meaning (tests/python/test_scip.py checks the limits against SCIP
  // run on its own), and what each meaning is to the framework: a proof of optimality,
  // infeasibility or unboundedness is that answer; "infeasible or unbounded" decides nothing; the
  // time limit is the run's timeout; an interruption or any other limit is a failure of the run.
  enum class meaning { optimal, infeasible, unbounded, infeasible_or_unbounded, interrupted, limit, time_limit };
  const std::map<int, meaning> scip10 = {
      {1, meaning::optimal}, {2, meaning::infeasible}, {3, meaning::unbounded}, {4, meaning::infeasible_or_unbounded},
      {10, meaning::interrupted},  // user interrupt
      {11, meaning::interrupted},  // terminated by a signal
      {20, meaning::limit},        // nodes
      {21, meaning::limit},        // total nodes
      {22, meaning::limit},        // stall nodes
      {23, meaning::time_limit},   // time
      {24, meaning::limit},        // memory
      {25, meaning::limit},        // gap
      {26, meaning::limit},        // primal bound
      {27, meaning::limit},        // dual bound
      {28, meaning::limit},        // solutions
      {29, meaning::limit},        // best solutions
      {30, meaning::limit},        // restarts
  };
  const std::map<meaning, result_status> answer = {
      {meaning::optimal, result_status::optimum},
      {meaning::infeasible, result_status::unsat},
      {meaning::unbounded, result_status::unbounded},
      {meaning::infeasible_or_unbounded, result_status::unknown},
      {meaning::interrupted, result_status::error},
      {meaning::limit, result_status::error},
      {meaning::time_limit, result_status::timeout},
  };
  // Values with no meaning in SCIP 10 (0 is its "unknown") decide nothing either.
  for (int s = -2; s <= 33; ++s) {
    const auto it = scip10.find(s);
    EXPECT_EQ(scipa::scip_wrapper::scip_status_to_result_status(s),
              it != scip10.end() ? answer.at(it->second) : result_status::unknown)
        << s;
  }
  // The values are SCIP 10's: SCIP 9 gave 11 for an optimum and 2 for a node limit, which this
  // table would read as a failure and as infeasible. Only SCIP 10 is taken.
  for (int major : {7, 8, 9, 10, 11}) EXPECT_EQ(scipa::scip_status_numbers_known(major), major == 10) << major;
}

namespace {
enum class source { warning, dialog, info, error };
struct piece {
  source from;
  std::string text;
};
struct emitted {
  level_type level;
  std::string text;
};

void send(scipa::SCIP_MESSAGEHDLR* handler, const piece& p) {
  switch (p.from) {
    case source::warning: scipa::scp_message_warning(handler, nullptr, p.text.c_str()); break;
    case source::dialog: scipa::scp_message_dialog(handler, nullptr, p.text.c_str()); break;
    case source::info: scipa::scp_message_info(handler, nullptr, p.text.c_str()); break;
    case source::error: scipa::scp_message_error(handler, nullptr, p.text.c_str()); break;
  }
}
}  // namespace

TEST(ScipBridge, MessageAssembly) {
  struct row {
    const char* what;
    bool registered;
    std::vector<piece> pieces;
    std::vector<emitted> lines;
  };
  const std::string long_line(3000, 'x');
  const std::vector<row> rows = {
      {"pieces join into one line", true, {{source::info, "abc"}, {source::info, "def\n"}}, {{level_type::info, "abcdef"}}},
      {"a lone LF writes nothing", true, {{source::info, "\n"}}, {}},
      {"a lone CR writes an empty line", true, {{source::info, "\r"}}, {{level_type::info, ""}}},
      {"only the last character is cut", true, {{source::info, "abc\r\n"}}, {{level_type::info, "abc\r"}}},
      {"an LF before the last character ends the line", true, {{source::info, "abc\nd"}}, {{level_type::info, "abc\n"}}},
      {"the completing callback gives the level", true, {{source::warning, "abc"}, {source::info, "def\n"}},
       {{level_type::info, "abcdef"}}},
      {"each callback's level", true,
       {{source::warning, "w\n"}, {source::dialog, "d\n"}, {source::info, "i\n"}, {source::error, "e\n"}},
       {{level_type::warning, "w"}, {level_type::notice, "d"}, {level_type::info, "i"}, {level_type::error, "e"}}},
      {"a long line keeps 2042 characters, then loses the last", true, {{source::info, long_line + "\n"}},
       {{level_type::info, long_line.substr(0, 2041)}}},
      {"an empty text is ignored", true, {{source::info, ""}, {source::info, "a\n"}}, {{level_type::info, "a"}}},
      {"without a wrapper every piece goes out unchanged", false, {{source::info, "ab"}, {source::warning, "c\n"}},
       {{level_type::info, "ab"}, {level_type::warning, "c\n"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    scipa::scip_wrapper wrapper;
    int tag = 0;  // any address serves as a handler: the callbacks never read it
    auto* handler = reinterpret_cast<scipa::SCIP_MESSAGEHDLR*>(&tag);
    if (r.registered) scipa::register_message_handler(handler, &wrapper);
    scip_test::recording_sink sink;
    for (const piece& p : r.pieces) send(handler, p);
    scipa::forget_message_handler(handler);
    ASSERT_EQ(sink.lines.size(), r.lines.size());
    for (size_t k = 0; k < r.lines.size(); ++k) {
      EXPECT_EQ(sink.lines[k].level, r.lines[k].level) << k;
      EXPECT_EQ(sink.lines[k].text, r.lines[k].text) << k;
      EXPECT_EQ(sink.lines[k].module, zr::logs::module_type::scip);
      EXPECT_EQ(sink.lines[k].function, "print_scip_log");
    }
  }
  // No handler: nothing at all.
  scip_test::recording_sink sink;
  scipa::scp_message_info(nullptr, nullptr, "lost\n");
  EXPECT_TRUE(sink.lines.empty());
}

TEST(ScipBridge, WrapperWithoutLibrary) {
  scip_test::recording_sink sink;
  scipa::scip_wrapper wrapper;
  EXPECT_FALSE(wrapper.init_scip_log_handler());
  EXPECT_TRUE(sink.has("Unable to initialize log handler for SCIP: SCIP is null."));
  EXPECT_TRUE(wrapper.destroy_scip_objects());
  EXPECT_EQ(wrapper.solve(), result_status::unknown);
  EXPECT_FALSE(wrapper.load_model_from_file("x.lp"));
  int32_t value = 7;
  EXPECT_FALSE(wrapper.get_int_param("limits/nodes", value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(wrapper.exist_param("limits/time"));
  zr::library_loader closed;
  EXPECT_FALSE(wrapper.init(closed));
  EXPECT_TRUE(sink.has("SCIP dynamic library not initialized."));
  EXPECT_EQ(wrapper.get_gap(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(wrapper.get_dual_bound(), -std::numeric_limits<double>::infinity());
}

TEST(ScipBridge, LibraryPathChecks) {
  namespace fs = std::filesystem;
  const fs::path root = fs::absolute("scip_path_checks");
  fs::remove_all(root);
  const std::string good = scip_test::write_file((root / "safe" / "libgood.so").string(), "x");
  const std::string loose = scip_test::write_file((root / "safe" / "libloose.so").string(), "x");
  chmod(loose.c_str(), 0664);
  const std::string open_copy = scip_test::write_file((root / "open" / "libcopy.so").string(), "x");
  chmod((root / "open").c_str(), 0777);
  fs::create_symlink(open_copy, root / "safe" / "liblink.so");
  fs::create_symlink(good, root / "safe" / "libalias.so");
  struct row {
    std::string path;
    bool ok;
    std::string reason_part;
  };
  const std::vector<row> rows = {
      {good, true, ""},
      {(root / "safe" / "libalias.so").string(), true, ""},
      {"", false, "not absolute"},
      {"libscip.dll", false, "not absolute"},
      {"safe/libgood.so", false, "not absolute"},
      {(root / "safe" / "missing.so").string(), false, "cannot be resolved: No such file or directory"},
      {(root / "safe").string(), false, "is not a regular file"},
      {loose, false, "is writable by group or others"},
      {open_copy, false, "is writable by others"},
      {(root / "safe" / "liblink.so").string(), false, "open/> is writable by others"},
  };
  for (const row& r : rows) {
    std::string resolved, reason;
    EXPECT_EQ(scipa::check_library_path(r.path, resolved, reason), r.ok) << r.path;
    if (r.ok) EXPECT_EQ(resolved, fs::canonical(r.path).string());
    else EXPECT_NE(reason.find(r.reason_part), std::string::npos) << r.path << ": " << reason;
  }
  chmod((root / "open").c_str(), 0755);
  fs::remove_all(root);
}

TEST(ScipBridge, ParameterTable) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}}));
  auto* pm = m.get_root()->param_manager();
  struct row {
    zr::store::param id;
    const char* name;
    const char* def;
  };
  const std::vector<row> rows = {
      {scipa::pid::algorithm_enable, "scip.algorithm_enable", "false"},
      {scipa::pid::use_zr_reader, "scip.use_zr_reader", "true"},
      {scipa::pid::lib_scip_path, "scip.lib_scip_path", "libscip.dll"},
      {scipa::pid::saving_statistics, "scip.saving_statistics", "false"},
      {scipa::pid::solut_only_non_zeros, "scip.solut_only_non_zeros", "false"},
      {scipa::pid::write_solution_prefix, "scip.write_solution_prefix", "solut"},
      {scipa::pid::write_solution_dir, "scip.write_solution_dir", ""},
      {scipa::pid::statistics_prefix, "scip.statistics_prefix", "stat"},
      {scipa::pid::statistics_dir, "scip.statistics_dir", ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(pm->get_inverse_param(r.name), r.id) << r.name;
    std::string value;
    ASSERT_TRUE(pm->get_value_as_string(r.id, value)) << r.name;
    EXPECT_EQ(value, r.def) << r.name;
    EXPECT_FALSE(pm->get_param_desc(r.id).description.empty()) << r.name;
  }
}
