// Progress report lines: an event character and fifteen columns, with a header every 20 lines.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/profile.hpp"

namespace cdst {

namespace {

// One column of a report line: its title, its formatted value, and the position its title is
// centred on in the header.
struct report_data {
  std::string name;
  std::string text;
  int pos = 0;

  // Width is a minimum, so long values push the line wider. With precision 2 and width 5, 7.5 is
  // first "7.50", which is too short, and becomes " 7.50". A negative precision selects a rounded
  // percentage, whose sign comes on top of the width: 7 at width 2 gives " 7%".
  report_data(const char* title, int precision, int width, double value) : name(title) {
    char buf[64];
    if (precision >= 0) {
      std::snprintf(buf, sizeof buf, "%.*f", precision, value);
      if (int(std::strlen(buf)) < width) std::snprintf(buf, sizeof buf, "%*.*f", width, precision, value);
    } else {
      std::snprintf(buf, sizeof buf, "%.0f", value);
      if (int(std::strlen(buf)) < width) std::snprintf(buf, sizeof buf, "%*.0f", width, value);
      std::strncat(buf, "%", sizeof buf - std::strlen(buf) - 1);
    }
    text = buf;
  }
};

// A zero denominator yields 0, which covers a solver without variables.
double percent(double a, double b) { return b ? 100.0 * a / b : 0.0; }

}  // namespace

void InternalState::report_line(char type, int /*verbose*/) {
  if (!report_started) {
    // The choice of clock is fixed at the first line after init_report_limits(), so the seconds
    // column keeps one meaning throughout a solve.
    report_started = true;
    report_solve_time = opts.report_solve;
  }
  double seconds = report_solve_time ? (profiler ? profiler->solve_time() : 0.0)
                                     : zr::get_system_time_sec() - stats.start_time;
  double mb = double(zr::user_and_system_info().get_app_ram_size(false)) / 1048576.0;
  int evars = external ? external->max_var : max_var;
  std::vector<report_data> cols;
  cols.reserve(15);
  cols.emplace_back("seconds", 2, 5, seconds);
  cols.emplace_back("MB", 0, 2, mb);
  cols.emplace_back("level", 0, 2, averages.level.value);
  cols.emplace_back("reductions", 0, 1, double(stats.reductions));
  cols.emplace_back("restarts", 0, 3, double(stats.restarts));
  cols.emplace_back("conflicts", 0, 4, double(stats.conflicts));
  cols.emplace_back("redundant", 0, 4, double(stats.current_redundant));
  cols.emplace_back("trail", -1, 2, percent(averages.trail_slow.value, max_var));
  cols.emplace_back("glue", 0, 1, averages.glue_slow.value);
  cols.emplace_back("irredundant", 0, 4, double(stats.current_irredundant));
  cols.emplace_back("variables", 0, 3, double(stats.active));
  cols.emplace_back("remaining", -1, 2, percent(double(stats.active), evars));
  cols.emplace_back("best", -1, 2, percent(double(best_assigned), max_var));
  cols.emplace_back("target", -1, 2, percent(double(target_assigned), max_var));
  cols.emplace_back("maxvar", 0, 2, double(evars));

  if (lim_report == 0) {
    // For a first value "12.30", pos is 4 + 3 = 7. The title "seconds" then starts at 7 - 4 - 2 =
    // 1 and covers positions 1 to 7, centred over the value at 2 to 6.
    size_t total = 4;
    for (report_data& c : cols) {
      c.pos = int(total + (c.text.size() + 1) / 2);
      total += c.text.size() + 1;
    }
    // Titles are wider than most values, so they are spread over three rows, each taking every
    // third column.
    for (int k = 0; k < 3; k++) {
      std::string line(total + 20, ' ');
      for (size_t i = size_t(k); i < cols.size(); i += 3) {
        int s = cols[i].pos - int(cols[i].name.size() + 1) / 2;
        // the blank before a title keeps it apart from an earlier one that runs into it
        if (s - 3 >= 0 && size_t(s - 3) < line.size()) line[size_t(s - 3)] = ' ';
        int at = s - 2;
        if (at < 0) at = 0;
        if (size_t(at) + cols[i].name.size() > line.size()) line.resize(size_t(at) + cols[i].name.size(), ' ');
        line.replace(size_t(at), cols[i].name.size(), cols[i].name);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      ZR_LOG(info, cdst, "%s", line.c_str());
    }
    // This line and the 19 that count down to zero share the header just printed.
    lim_report = 19;
  } else {
    lim_report--;
  }
  std::string line(1, type);
  for (const report_data& c : cols) {
    line += ' ';
    line += c.text;
  }
  ZR_LOG(info, cdst, "%s", line.c_str());
  // Flushing after each line keeps the log current during long runs; without a root object or log
  // manager it is skipped.
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::logs::i_log_manager* lm = root->log_manager()) lm->flush_log_file();
}

}  // namespace cdst
