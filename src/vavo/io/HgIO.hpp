#pragma once
// VAVO's logging bridge: every message that passes the gates of HgLogOptions becomes one line of
// component vavo in the framework's log; small text helpers beside it.
#include <array>
#include <cstdio>
#include <functional>
#include <string>

namespace vavo {

enum class HgLogType : int { kInfo = 1, kDetailed = 2, kVerbose = 3, kWarning = 4, kError = 5 };

struct HgCallbackOutput;
struct HgCallbackInput;
using HgUserCallback = std::function<void(int, const std::string&, const HgCallbackOutput*, HgCallbackInput*, void*)>;

struct HgLogOptions {
  FILE* log_stream = nullptr;
  bool* output_flag = nullptr;
  bool* log_to_console = nullptr;
  int* log_dev_level = nullptr;
  void (*log_callback)(HgLogType, const char*, void*) = nullptr;
  void* log_callback_data = nullptr;
  HgUserCallback user_callback;
  void* user_callback_context = nullptr;
  bool user_callback_logging = false;
  void clear();
};

#if defined(__GNUC__)
#define VAVO_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define VAVO_PRINTF(a, b)
#endif

void hgLogUser(const HgLogOptions& log_options, HgLogType type, const char* format, ...) VAVO_PRINTF(3, 4);
void hgLogDev(const HgLogOptions& log_options, HgLogType type, const char* format, ...) VAVO_PRINTF(3, 4);

// Forwarders into the framework log at error, warning, info and debug level.
void inner_log_e(const char* text);
void inner_log_w(const char* text);
void inner_log_i(const char* text);
void inner_log_d(const char* text);

// Writes the text into `file` (nothing for a null one); standard output goes to the log instead. A
// failed write stays in the stream's error flag for whoever closes it.
void hgFprintfString(FILE* file, const HgLogOptions& log_options, const std::string& s);
void hgReportDevInfo(const HgLogOptions* log_options, const std::string& info);
void hgReportLogOptions(const HgLogOptions& log_options);

std::array<char, 32> hgDoubleToString(double value, double tolerance);
std::string hgFormatToString(const char* format, ...) VAVO_PRINTF(1, 2);
std::string hgBoolToString(bool b, int width = 0);
std::string hgTimeToString(double seconds);
std::string hgTimeSecondToString(double seconds);
std::string hgInsertMdEscapes(const std::string& from);
std::string hgInsertMdId(const std::string& from);
std::string getFilenameExt(const std::string& filename);

}  // namespace vavo
