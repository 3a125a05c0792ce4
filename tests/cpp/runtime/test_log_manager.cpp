/*
 * Checks the log manager from the gate that decides whether a line is built at all, through its
 * layout for console and file, to the buffer that holds file lines until a flush. Tests name a log
 * file base first, since without one the lines only wait in the buffer. They then log through a
 * helper that counts how often the text is asked for, flush, and read the file back. Console
 * output is read from a capture, which must still be alive at that moment because it deletes its
 * file when it ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>
#include <regex>
#include <string>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "runtime/log_manager.hpp"
#include "runtime_test_util.hpp"

namespace runtime_test_log_manager {

namespace {

using zr::logs::level_type;
using zr::logs::module_type;
using rt_test::contains;

class LogManager : public rt_test::root_fixture {
 protected:
  void print(level_type level, module_type module, const char* text, int verbose = 0, const char* fn = "fn",
             int line = 42) {
    // The text is passed as a callable, so the manager can skip building it. Counting the calls
    // shows whether a line was formatted even when no output shows it.
    log().print_log(level, module, verbose, fn, line, [&]() -> const char* {
      ++calls;
      return text;
    });
  }
  void set_format(bool func, bool thread, bool time, bool global) {
    params().set_bool(zr::core_ids::log_func_name, func);
    params().set_bool(zr::core_ids::log_thread_id, thread);
    params().set_bool(zr::core_ids::log_time, time);
    params().set_bool(zr::core_ids::log_global_time, global);
  }
  // a fresh root with the core's options, for one row of a table
  void fresh_root() {
    // The old root is destroyed before the new one is created. With only the next line,
    // create_instance would run while the old root was still alive. The ASSERT below leaves just
    // this helper, so callers have to check HasFatalFailure() themselves.
    root.reset();
    root.reset(zr::global_root::create_instance(nullptr));
    ASSERT_TRUE(root->init());
    zr::core_param::init_map(params());
  }
  // How often the text callable has run; table tests set it to 0 before each row.
  int calls = 0;
  // Outlives the root, which TearDown drops first, so the manager is gone before its log folder is
  // removed.
  rt_test::scratch_dir dir;
};

// Hours, minutes, seconds and milliseconds since the start, as in (00:00:01.250). Times of a day
// or more use another form, tested separately.
const char* const c_elapsed = R"(\(\d{2}:\d{2}:\d{2}\.\d{3}\))";
const char* const c_local = R"(\[\d{4}-\d{2}-\d{2}_\d{2}:\d{2}:\d{2}\.\d{3}\])";
// The thread number takes at least five places and may be padded with blanks.
const char* const c_thread = R"(\[th:[ \d]{5,}\])";

TEST_F(LogManager, LineFormatsFollowTheSwitches) {
  struct row {
    bool func, thread, time, global;
    std::string file, console;
  };
  const std::string e = c_elapsed, l = c_local, t = c_thread;
  // The file's function column is 80 wide with the text at the right: 74 blanks and the 6
  // characters of "fn(42)".
  const std::string column = std::string(74, ' ') + R"(fn\(42\))";
  // The switches mostly shape the file line. The console keeps its elapsed time in every row and
  // has neither function column nor local time; only the thread switch changes it. In the file,
  // local time appears only when the time switch is on too, as the fourth row shows.
  const row rows[] = {
      {false, false, true, false, e + R"(\{INFOR\} \|\[core\] hello)", e + R"(\{INFOR\}\|\[core\] hello)"},
      {false, false, true, true, l + e + R"(\{INFOR\} \|\[core\] hello)", e + R"(\{INFOR\}\|\[core\] hello)"},
      {false, false, false, true, R"(\{INFOR\} \|\[core\] hello)", e + R"(\{INFOR\}\|\[core\] hello)"},
      {false, false, false, false, R"(\{INFOR\} \|\[core\] hello)", e + R"(\{INFOR\}\|\[core\] hello)"},
      {true, false, true, false, e + R"(\{INFOR\})" + column + R"(\|\[core\] hello)", e + R"(\{INFOR\}\|\[core\] hello)"},
      {false, true, true, false, e + R"(\{INFOR\} )" + t + R"(\|\[core\] hello)", e + R"(\{INFOR\})" + t + R"(\|\[core\] hello)"},
      {true, true, true, true, l + e + R"(\{INFOR\})" + column + t + R"(\|\[core\] hello)",
       e + R"(\{INFOR\})" + t + R"(\|\[core\] hello)"},
      {true, true, false, false, R"(\{INFOR\})" + column + t + R"(\|\[core\] hello)",
       e + R"(\{INFOR\})" + t + R"(\|\[core\] hello)"},
  };
  int n = 0;
  for (const row& r : rows) {
    // Names the row in failure messages; it has to come before n++ in the file name below.
    SCOPED_TRACE(n);
    set_format(r.func, r.thread, r.time, r.global);
    // A separate file for each row, so that each must hold exactly one line.
    const std::string base = dir / ("fmt" + std::to_string(n++));
    ASSERT_TRUE(log().set_log_file(base));
    std::vector<std::string> console;
    {
      rt_test::stdout_capture capture;
      print(level_type::info, module_type::core, "hello");
      // Read inside the block, because the capture removes its file on leaving it.
      console = capture.lines();
    }
    ASSERT_TRUE(log().flush_log_file());
    auto file = rt_test::lines_of(rt_test::read_file(base + ".log"));
    ASSERT_EQ(file.size(), 1u);
    // regex_match has to cover the whole line, so a stray column or blank fails the row.
    EXPECT_TRUE(std::regex_match(file[0], std::regex(r.file))) << file[0];
    ASSERT_EQ(console.size(), 1u);
    EXPECT_TRUE(std::regex_match(console[0], std::regex(r.console))) << console[0];
  }
}

// Another manager constructed later moves the process's time base past this log manager's start:
// its lines show no time elapsed rather than a count wrapped round to hundreds of days.
TEST_F(LogManager, TimeBaseMovedPastTheStartShowsNoElapsedTime) {
  // The time base is a global that other tests use too, so it is saved here and put back below.
  const int64_t saved = zr::s_start_time_mks;
  zr::s_start_time_mks = zr::get_global_time() - 10000000;  // this manager starts 10 s into the run
  zr::logs::log_manager first;
  // The manager noted a start of about 10,000,000 microseconds. With the base moved to now, the
  // clock reads close to 0, so the difference is negative and has to be shown as zero.
  zr::init_system_time();  // a second manager is constructed
  std::vector<std::string> console;
  {
    rt_test::stdout_capture capture;
    first.print_log(level_type::info, module_type::core, 0, "fn", 1, [] { return "late"; });
    console = capture.lines();
  }
  // Put back before the first ASSERT, which would leave the test early and skip it.
  zr::s_start_time_mks = saved;
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0], "(00:00:00.000){INFOR}|[core] late");
}

// An elapsed time of 26 hours is shown in the days form.
TEST_F(LogManager, ElapsedTimeOfMoreThanADayShowsTheDayCount) {
  const int64_t saved = zr::s_start_time_mks;
  zr::logs::log_manager manager;
  // 26 hours are 93,600,000,000 microseconds, too many for a 32-bit int, hence the int64_t first
  // factor. The base moves only after the manager has taken its start time, so the whole shift
  // counts as elapsed: one day and two hours, shown as 1d.02:00:00.
  zr::s_start_time_mks -= int64_t{26} * 3600 * 1000000;  // the clock reads 26 hours later
  std::vector<std::string> console;
  {
    rt_test::stdout_capture capture;
    manager.print_log(level_type::info, module_type::core, 0, "fn", 1, [] { return "a day on"; });
    console = capture.lines();
  }
  zr::s_start_time_mks = saved;
  ASSERT_EQ(console.size(), 1u);
  EXPECT_TRUE(std::regex_match(console[0], std::regex(R"(\(1d\.02:00:00\.\d{3}\)\{INFOR\}\|\[core\] a day on)")))
      << console[0];
}

TEST_F(LogManager, FunctionColumnKeepsLastEightyAndTextIsCut) {
  set_format(true, false, false, false);
  const std::string base = dir / "long";
  ASSERT_TRUE(log().set_log_file(base));
  // 90 letters, "tail" and "(7)" make 97 characters. The column keeps the last 80, so 17 letters
  // go from the front and the end of the name and the line number survive.
  const std::string function = std::string(90, 'a') + "tail";
  const std::string message(3000, 'm');
  rt_test::stdout_capture capture;
  print(level_type::info, module_type::core, message.c_str(), 0, function.c_str(), 7);
  ASSERT_TRUE(log().flush_log_file());
  auto file = rt_test::lines_of(rt_test::read_file(base + ".log"));
  ASSERT_EQ(file.size(), 1u);
  const std::string full_column = function + "(7)";
  const std::string expected_head = "{INFOR}" + full_column.substr(full_column.size() - 80) + "|[core] ";
  EXPECT_EQ(file[0].substr(0, expected_head.size()), expected_head);
  // The limit covers the whole line, not just the message. The file's prefix takes 95 characters
  // and leaves 1947 for the text; the console's shorter prefix takes 29 and leaves 2013. Both
  // lines end up at 2042.
  EXPECT_EQ(file[0].size(), 2042u);
  auto console = capture.lines();
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0].size(), 2042u);
}

TEST_F(LogManager, GateTable) {
  struct row {
    level_type console, file, syslog, level;
    module_type module;
    int verbose, limit;
    bool filtered_out, individual;
    int calls;
    bool on_console, in_file;
  };
  const auto I = level_type::info, E = level_type::error, T = level_type::trace, D = level_type::debug,
             W = level_type::warning, A = level_type::alert;
  const auto core = module_type::core, vavo = module_type::vavo;
  // A line reaches an output when its level is at least as severe as that output's level. The
  // console_only and file_only levels choose the output themselves: the third row prints even with
  // the console at alert. Verbosity passes up to and including the limit, so 1 passes with a limit
  // of 1 or 2.
  const row rows[] = {
      {E, T, I, D, core, 0, 0, false, false, 1, false, true},  // debug reaches the file only
      {I, I, I, level_type::console_only, core, 0, 0, false, false, 1, true, false},
      {A, A, A, level_type::console_only, core, 0, 0, false, false, 1, true, false},
      {I, I, I, level_type::file_only, core, 0, 0, false, false, 1, false, true},
      {I, I, I, D, core, 1, 0, false, false, 0, false, false},  // verbosity above the limit
      {D, D, D, D, core, 1, 1, false, false, 1, true, true},
      {D, D, D, D, core, 1, 2, false, false, 1, true, true},
      {I, I, I, I, core, 0, 0, true, false, 0, false, false},  // component filtered out
      {I, I, I, W, vavo, 0, 0, false, true, 1, false, true},   // own file, never the console
      {W, W, W, I, core, 0, 0, false, false, 0, false, false},
      // Only the syslog level lets it through, and the syslog output is off: not even formatted.
      {E, W, I, I, core, 0, 0, false, false, 0, false, false},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(n);
    // Levels, filters, verbosity limits and file marks stay in the manager, so each row needs a
    // new one; otherwise a component filtered out in one row would stay silent in the next.
    fresh_root();
    if (HasFatalFailure()) return;
    const std::string base = dir / ("gate" + std::to_string(n++));
    // Comes before the levels are set, because set_log_file reads level parameters itself and
    // could replace them.
    ASSERT_TRUE(log().set_log_file(base));
    log().set_console_output_level(r.console);
    log().set_file_output_level(r.file);
    log().set_syslog_output_level(r.syslog);
    log().set_module_verbose(r.module, r.limit);
    if (r.filtered_out) log().del_module_filter(zr::logs::module_bit(r.module));
    if (r.individual) log().mark_individual_file(r.module);
    // The gate's answer has to agree with whether the text gets built.
    EXPECT_EQ(log().filter_log(r.level, r.module, r.verbose), r.calls == 1);
    calls = 0;
    std::vector<std::string> console;
    {
      rt_test::stdout_capture capture;
      print(r.level, r.module, "gate line", r.verbose);
      console = capture.lines();
    }
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(contains(console, "gate line"), r.on_console);
    log().flush_log_file();
    // A marked component writes to a file of its own, with its name in brackets after the base.
    const std::string file_name = r.individual ? base + "_[vavo].log" : base + ".log";
    // A file that was never created reads as empty text, so rows that expect nothing in it need no
    // special case.
    EXPECT_EQ(rt_test::read_file(file_name).find("gate line") != std::string::npos, r.in_file);
    if (r.individual) {
      EXPECT_EQ(rt_test::read_file(base + ".log").find("gate line"), std::string::npos);
    }
  }
}

// Levels that let a line through do not make it cost its formatting when the outputs are
// switched off: a run with the log off would spend its time building lines no one writes.
TEST_F(LogManager, ALineNoOutputTakesIsNotFormatted) {
  struct row {
    bool console, file, individual;
    int calls;
  };
  const row rows[] = {
      {false, false, false, 0},
      {true, false, true, 0},  // the console never shows a component with its own file
      {false, true, false, 1},
      {true, false, false, 1},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(n);
    fresh_root();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(log().set_log_file(dir / ("off" + std::to_string(n++))));
    // Both levels would let a notice through, so the result depends only on the switches and the
    // file mark.
    log().set_console_output_level(level_type::info);
    log().set_file_output_level(level_type::info);
    log().enable_console_output(r.console);
    log().enable_file_output(r.file);
    if (r.individual) log().mark_individual_file(module_type::cdst);
    EXPECT_EQ(log().filter_log(level_type::notice, module_type::cdst, 0), r.calls == 1);
    calls = 0;
    {
      rt_test::stdout_capture capture;
      print(level_type::notice, module_type::cdst, "cb_propagate()");
    }
    EXPECT_EQ(calls, r.calls);
  }
}

TEST_F(LogManager, FlushIsDueAfterTwentySixLines) {
  const std::string base = dir / "due";
  ASSERT_TRUE(log().set_log_file(base));
  log().enable_console_output(false);
  // A flush becomes due by time or by line count. This call uses up the timed one, so the checks
  // below depend on the count alone.
  log().check_flush_log_file();  // settles the timed flush
  for (int i = 0; i < 25; ++i) print(level_type::info, module_type::core, "x");
  EXPECT_FALSE(log().check_flush_log_file());
  // The file is created by the first flush that writes, not by naming it.
  EXPECT_FALSE(std::filesystem::exists(base + ".log"));
  // The 26th line: a flush is due once more than 25 are waiting.
  print(level_type::info, module_type::core, "x");
  EXPECT_TRUE(log().check_flush_log_file());
  EXPECT_EQ(rt_test::lines_of(rt_test::read_file(base + ".log")).size(), 26u);
}

TEST_F(LogManager, LinesBeforeTheLogFileReachItAtTheFirstFlush) {
  // The buffer size is read through the concrete class. A reference cast throws if the manager is
  // of another type, rather than giving null.
  auto& manager = dynamic_cast<zr::logs::log_manager&>(log());
  log().enable_console_output(false);
  // The temporary string lives until the end of the full statement, so its c_str() stays valid
  // during print.
  for (int i = 0; i < 10; ++i) print(level_type::info, module_type::core, ("early " + std::to_string(i)).c_str());
  EXPECT_EQ(manager.get_file_buffer_size(), 10u);  // kept until a log file is named
  // Without a log file the flush fails but drops nothing; the next size check still finds the ten
  // lines.
  EXPECT_FALSE(log().flush_log_file());
  EXPECT_FALSE(log().set_log_file(""));  // an empty base keeps them buffered too
  EXPECT_EQ(manager.get_file_buffer_size(), 10u);

  const std::string base = dir / "early";
  ASSERT_TRUE(log().set_log_file(base));
  print(level_type::info, module_type::core, "after the name");
  EXPECT_TRUE(log().flush_log_file());
  EXPECT_EQ(manager.get_file_buffer_size(), 0u);
  auto lines = rt_test::lines_of(rt_test::read_file(base + ".log"));
  // Ten early lines and the later one, in the order they were logged.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_NE(lines[0].find("early 0"), std::string::npos);
  EXPECT_NE(lines[10].find("after the name"), std::string::npos);

  // With the file output off nothing is appended.
  log().enable_file_output(false);
  print(level_type::info, module_type::core, "not kept");
  EXPECT_EQ(manager.get_file_buffer_size(), 0u);
}

TEST_F(LogManager, LogFileNamesAndSecondBase) {
  // A base without a folder part is refused and leaves the name empty, so the full name is just
  // the extension.
  EXPECT_FALSE(log().set_log_file("nofolder"));
  EXPECT_TRUE(log().get_log_file_name().empty());
  EXPECT_EQ(log().get_full_log_file_name(), ".log");

  const std::string first = dir / "a/b/first";  // folders are created
  ASSERT_TRUE(log().set_log_file(first));
  EXPECT_EQ(log().get_full_log_file_name(), first + ".log");
  rt_test::stdout_capture capture;
  print(level_type::info, module_type::core, "to first");
  const std::string second = dir / "second";
  // "to first" is still in the buffer here. Changing the base writes waiting lines to the old file
  // first, otherwise they would end up in the new one.
  ASSERT_TRUE(log().set_log_file(second));
  print(level_type::info, module_type::core, "to second");
  log().flush_log_file();
  EXPECT_NE(rt_test::read_file(first + ".log").find("to first"), std::string::npos);
  EXPECT_EQ(rt_test::read_file(first + ".log").find("to second"), std::string::npos);
  EXPECT_NE(rt_test::read_file(second + ".log").find("to second"), std::string::npos);

  // Empties the current file but does not remove it.
  log().clear_log_file();
  EXPECT_EQ(std::filesystem::file_size(second + ".log"), 0u);
}

TEST_F(LogManager, FailedOpenDropsLinesAndSwitchesFileOutputOff) {
  const std::string base = dir / "gone/run";
  ASSERT_TRUE(log().set_log_file(base));
  // The folder goes after the base was accepted, so the failure shows only when the flush tries to
  // open the file.
  std::filesystem::remove_all(dir / "gone");
  rt_test::stdout_capture capture;
  print(level_type::info, module_type::core, "lost line");
  EXPECT_FALSE(log().flush_log_file());
  EXPECT_FALSE(log().get_file_output_status());
  // File output is off by now, so the second flush fails without trying the file again and the
  // error is printed once, not twice.
  print(level_type::info, module_type::core, "later line");
  EXPECT_FALSE(log().flush_log_file());
  auto console = capture.lines();
  EXPECT_EQ(rt_test::count_containing(console, "Error writing to log file: <" + base + ".log>"), 1u);
}

TEST_F(LogManager, StdoutDumpIsRestoredByDestroy) {
  log().enable_stdout_file(true);  // no log file yet: nothing happens
  EXPECT_TRUE(log().get_stdout_file_name().empty());
  const std::string base = dir / "dump";
  ASSERT_TRUE(log().set_log_file(base));
  // Has to start before the dump: the dump then saves the capture as the output to return to, and
  // destroy() leads back into it.
  rt_test::stdout_capture capture;
  log().enable_stdout_file(true);
  EXPECT_EQ(log().get_stdout_file_name(), base + "_out.log");
  EXPECT_EQ(log().get_stderr_file_name(), base + "_err.log");
  std::printf("into the dump\n");
  std::fprintf(stderr, "error into the dump\n");
  print(level_type::info, module_type::core, "console line while dumped");
  // Restores the standard output and also writes the buffered lines; no flush is called in this
  // test, yet the log file holds the line checked last.
  log().destroy();
  std::printf("after restore\n");
  std::fflush(stdout);
  EXPECT_NE(rt_test::read_file(base + "_out.log").find("into the dump"), std::string::npos);
  EXPECT_NE(rt_test::read_file(base + "_err.log").find("error into the dump"), std::string::npos);
  const std::string captured = capture.text();
  EXPECT_NE(captured.find("after restore"), std::string::npos);
  EXPECT_EQ(captured.find("into the dump"), std::string::npos);
  EXPECT_EQ(captured.find("console line while dumped"), std::string::npos);
  EXPECT_NE(rt_test::read_file(base + ".log").find("console line while dumped"), std::string::npos);
}

TEST_F(LogManager, LevelParametersAreReadBySetLogFile) {
  struct row {
    const char* text;
    level_type console_expected;
  };
  // Only the exact names "error" to "trace" are taken; any other word leaves the level as it was.
  const row rows[] = {{"error", level_type::error},       {"trace", level_type::trace},
                      {"warning", level_type::warning},   {"notice", level_type::notice},
                      {"debug", level_type::debug},       {"alert", level_type::info},
                      {"critical", level_type::info},     {"CRITICAL", level_type::info},
                      {"Notice", level_type::info},       {" debug", level_type::info},
                      {"bogus", level_type::info},        {"console_only", level_type::info},
                      {"empty", level_type::info},        {"unknown", level_type::info}};
  for (const row& r : rows) {
    // Back to info for every row. Without it the "alert" row, which changes nothing, would still
    // show the debug level of the row before.
    log().set_console_output_level(level_type::info);
    params().set_string(zr::core_ids::log_console_output_level, r.text);
    params().set_string(zr::core_ids::log_file_output_level, r.text);
    // The parameters take effect here, not when they are set.
    log().set_log_file(dir / "levels");
    EXPECT_EQ(log().get_console_output_level(), r.console_expected) << r.text;
    EXPECT_EQ(log().get_file_output_level(), r.console_expected) << r.text;
    log().set_file_output_level(level_type::info);
  }
}

TEST_F(LogManager, IndividualFileMarks) {
  EXPECT_FALSE(log().is_marked_individual_file(module_type::vavo));
  log().mark_individual_file(module_type::vavo);
  // Marking twice counts once: a single unmark clears it and the next one finds nothing.
  log().mark_individual_file(module_type::vavo);
  EXPECT_TRUE(log().is_marked_individual_file(module_type::vavo));
  EXPECT_TRUE(log().unmark_individual_file(module_type::vavo));
  EXPECT_FALSE(log().unmark_individual_file(module_type::vavo));
}

TEST_F(LogManager, ConcurrentLoggingAndFlushingKeepEveryLineWhole) {
  const std::string base = dir / "threads";
  ASSERT_TRUE(log().set_log_file(base));
  log().enable_console_output(false);
  std::atomic<bool> done{false};
  // Keeps checking for a due flush while the writers run, so appending and writing out overlap.
  std::thread flusher([&] {
    while (!done) log().check_flush_log_file();
  });
  // 240 messages stay within one turn of the message ring, whose slots are reused after 250.
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < 60; ++i)
        ZR_LOG(info, core, "writer %d line %d end", t, i);
    });
  for (auto& w : writers) w.join();
  // Set only after the writers have joined, so the flusher stays active for as long as lines are
  // being added.
  done = true;
  flusher.join();
  // Writes whatever was left below the flush threshold.
  log().flush_log_file();
  auto lines = rt_test::lines_of(rt_test::read_file(base + ".log"));
  ASSERT_EQ(lines.size(), 240u);
  // Each line has to match in full, so text from two writers mixed into one line fails. The order
  // between writers is left open.
  const std::regex whole(std::string(c_elapsed) + R"(\{INFOR\} \|\[core\] writer \d line \d+ end)");
  for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

// Uses no fixture: the manager stands alone without a root. Destroying it before init has to be
// harmless, and init still succeeds afterwards.
TEST(LogManagerAlone, DestroyWithoutInitTouchesNothing) {
  zr::logs::log_manager manager;
  manager.destroy();
  EXPECT_TRUE(manager.init());
  EXPECT_TRUE(manager.get_log_file_name().empty());
}

}  // namespace

}  // namespace runtime_test_log_manager
