/*
 * Checks that a log line goes to the sink installed at that moment, and that its text is not built
 * when there is none. A local sink stores the level, module, function and finished text of each
 * call in order, and a scope object installs it and takes it out. The stored lines are then
 * compared by position with a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.hpp"

namespace core_log_sink_test {

namespace {

struct line {
  zr::logs::level_type level;
  zr::logs::module_type module;
  std::string function;
  std::string text;
};

class recording_sink final : public zr::logs::log_sink {
 public:
  void print_log(zr::logs::level_type level, zr::logs::module_type module, int32_t, const char* function, int32_t,
                 const std::function<const char*()>& message) override {
    // Calling message() builds the text, and the std::string copy keeps it independent of the
    // producer's buffer.
    lines.push_back({level, module, function, message()});
  }
  std::vector<line> lines;
};

// Installs a sink for one test and always takes it out again.
struct sink_scope {
  explicit sink_scope(zr::logs::log_sink* sink) { zr::logs::install_log_sink(sink); }
  ~sink_scope() { zr::logs::install_log_sink(nullptr); }
};

TEST(log_sink, lines_reach_the_installed_sink_only) {
  int produced = 0;
  auto producer = [&]() -> const char* {
    ++produced;
    return "x";
  };
  zr::log_line(zr::logs::level_type::error, zr::logs::module_type::core, 0, "f", 1, producer);
  EXPECT_EQ(produced, 0);  // no sink: the text is never built

  // Declared outside the inner block so that its lines can still be read after the scope has
  // removed it.
  recording_sink sink;
  {
    sink_scope scope(&sink);
    const std::string name = "rows";
    ZR_LOG(warning, cdst, "%s: %d of %zu", name, 5, size_t{7});
    ZR_LOG(info, core, "a format that stands alone");
    ZR_LOGF(error, fctr, "caller", "100%% done");
    ZR_LOGL(zr::logs::level_type::debug, pyth, "logl", "%s", std::string("from python"));
  }
  ZR_LOG(error, core, "after the sink is gone");

  using zr::logs::level_type;
  using zr::logs::module_type;
  // A line logged after the scope would make this five; stopping here also keeps the loop below
  // inside the vector.
  ASSERT_EQ(sink.lines.size(), 4u);
  const line expected[] = {{level_type::warning, module_type::cdst, "TestBody", "rows: 5 of 7"},
                           {level_type::info, module_type::core, "TestBody", "a format that stands alone"},
                           {level_type::error, module_type::fctr, "caller", "100% done"},
                           {level_type::debug, module_type::pyth, "logl", "from python"}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(sink.lines[k].level, expected[k].level) << k;
    EXPECT_EQ(sink.lines[k].module, expected[k].module) << k;
    EXPECT_EQ(sink.lines[k].function, expected[k].function) << k;
    EXPECT_EQ(sink.lines[k].text, expected[k].text) << k;
  }
}

}  // namespace

}  // namespace core_log_sink_test
