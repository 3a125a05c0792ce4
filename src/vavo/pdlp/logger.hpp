/*
 * Declares the logger that is set up with initialise and then called through the level shorthands
 * and the table printers. Messages are filtered by their level, and the counters and times pace
 * the iteration table. Before initialise the level is 1 and there is no timer, so times read as 0.
 */
#pragma once
// DaVIVU's log: levels 1 info, 2 detailed, 3 verbose, 4 debug, written through VAVO's user log.
#include <climits>
#include <ios>
#include <limits>
#include <string>

#include "vavo/pdlp/pdlp_types.hpp"

namespace vavo {
class HgTimer;

// The order matters: a message is written when its number is at most log_level_.
enum class LogLevel : int { NONE = 0, INFO = 1, DETAILED = 2, VERBOSE = 3, DEBUG = 4 };

class Logger {
 public:
  void initialise(int dev_level, HgLogOptions log_options, HgTimer* timer);
  void log(LogLevel level, const std::string& text) const;
  void info(const std::string& text) const { log(LogLevel::INFO, text); }
  void detailed(const std::string& text) const { log(LogLevel::DETAILED, text); }
  void verbose(const std::string& text) const { log(LogLevel::VERBOSE, text); }
  void debug(const std::string& text) const { log(LogLevel::DEBUG, text); }
  void printHeader() const;
  void printIterationHeader();
  void printIterationStats(int iteration, const SolverResults& results, double primal_weight, bool force);
  void printParams(const PrimalDualParams& params) const;
  void printSummary(const SolverResults& results, int iterations, double seconds) const;
  static std::string format(double value, int width, int precision, std::ios_base::fmtflags flags);
  static std::string integer(int value, int width);
  int logLevel() const { return log_level_; }

 private:
  double now() const;
  int log_level_ = 1;
  HgLogOptions log_options_;
  // Not owned; it has to outlive the logging, because now() reads it for the table lines.
  HgTimer* timer_ = nullptr;
  int lines_since_header_ = INT_MAX;
  int header_interval_ = 50;
  double last_log_time_ = -std::numeric_limits<double>::infinity();
  double log_interval_ = 5.0;  // seconds between table lines below detailed logging
};

}  // namespace vavo
