// SCIP's output into the framework log: a message handler per instance, whose callbacks collect
// the pieces they get into whole lines.
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/log.hpp"
#include "scip/scip_wrapper.hpp"

namespace scipa {

namespace {
// Guards the handler map. The callbacks are plain C functions that get just a handler pointer, so
// a process-wide map has to lead them back to their wrapper, and several wrappers may use it at
// once.
std::mutex handler_mutex;
// Call this with handler_mutex held, for as long as the returned reference or an iterator into it
// is in use. The map does not own the wrappers.
std::unordered_map<const SCIP_MESSAGEHDLR*, scip_wrapper*>& handler_map() {
  static std::unordered_map<const SCIP_MESSAGEHDLR*, scip_wrapper*> map;
  return map;
}

// The text goes through "%s" because SCIP's output can hold percent signs, such as a gap of 0.00%,
// which must not be read as format directives.
void write_line(const char* text, zr::logs::level_type level) { ZR_LOGL(level, scip, "print_scip_log", "%s", text); }
}  // namespace

void register_message_handler(SCIP_MESSAGEHDLR* handler, scip_wrapper* wrapper) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  handler_map()[handler] = wrapper;
}

void forget_message_handler(const SCIP_MESSAGEHDLR* handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  handler_map().erase(handler);
}

// The lock ends with this call, so the returned wrapper must outlive its use by the callback. An
// unknown handler gives null.
scip_wrapper* find_message_handler_wrapper(const SCIP_MESSAGEHDLR* handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  auto it = handler_map().find(handler);
  return it != handler_map().end() ? it->second : nullptr;
}

bool scip_wrapper::init_scip_log_handler() {
  if (instance == nullptr || !functions) {
    ZR_LOG(warning, scip, "Unable to initialize log handler for SCIP: SCIP is null.");
    return false;
  }
  const scip_function_owner& f = *functions;
  SCIP_MESSAGEHDLR* handler = nullptr;
  // The handler is created unbuffered, without a log file, not quiet, and with neither a release
  // callback nor data: splitting into lines is done by print_message, not by SCIP.
  int code = f.SCIPmessagehdlrCreate(&handler, 0, nullptr, 0, scp_message_warning, scp_message_dialog,
                                     scp_message_info, nullptr, nullptr);
  if (code == scip_okay && handler != nullptr) {
    SCIP_MESSAGEHDLR* const installed = handler;
    // Registered before it is installed, so that the first message already finds its wrapper.
    register_message_handler(installed, this);
    // Error printing is set for the whole library, not per instance, so the wrapper initialized
    // last receives the error text.
    f.SCIPmessageSetErrorPrinting(scp_message_error, installed);
    code = f.SCIPsetMessagehdlr(instance, installed);
    // The instance holds its own reference from here on and frees the handler with itself; our
    // reference goes now (the release empties the pointer).
    const int released = f.SCIPmessagehdlrRelease(&handler);
    if (code == scip_okay) {
      message_handler = installed;
      if (released == scip_okay) return true;
      code = released;
    } else {
      // With the installation refused, the release above gave up the only reference, so the
      // address must not stay in the map.
      forget_message_handler(installed);
    }
  }
  ZR_LOG(warning, scip, "Unable to initialize SCIP message handler! (error code = %d)", code);
  return false;
}

void scp_message_error(void* data, FILE* file, const char* text) {
  print_scip_log(static_cast<SCIP_MESSAGEHDLR*>(data), file, text, zr::logs::level_type::error);
}
void scp_message_warning(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text) {
  print_scip_log(handler, file, text, zr::logs::level_type::warning);
}
void scp_message_dialog(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text) {
  print_scip_log(handler, file, text, zr::logs::level_type::notice);
}
void scp_message_info(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text) {
  print_scip_log(handler, file, text, zr::logs::level_type::info);
}

// Text from a handler without a wrapper is logged at once, unjoined. Otherwise the time spent here
// is added to the wrapper's own record, so the cost of logging can be told apart from solving.
void print_scip_log(SCIP_MESSAGEHDLR* handler, FILE*, const char* text, zr::logs::level_type level) {
  if (handler == nullptr || text == nullptr || text[0] == 0) return;
  const auto start = std::chrono::steady_clock::now();
  scip_wrapper* wrapper = find_message_handler_wrapper(handler);
  if (wrapper == nullptr) {
    write_line(text, level);
    return;
  }
  wrapper->print_message(text, level);
  wrapper->own_time.messages_ns +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  ++wrapper->own_time.message_count;
}

// Expects non-empty text, which print_scip_log ensures. The pieces "gap " and "5\n" give lengths 4
// and 6; the second ends the line, its newline is cut and "gap 5" is logged.
void scip_wrapper::print_message(const char* text, zr::logs::level_type level) {
  constexpr uint32_t capacity = decltype(message_line)::max_size();
  const size_t n = std::strlen(text);
  const size_t old = message_line.len;
  const size_t total = old + n;
  // Text beyond the buffer's capacity is dropped. Whether the line is complete is judged from the
  // piece, not the buffer, so an overlong line is still flushed.
  const size_t kept = total < capacity ? total : capacity;
  std::memcpy(message_line.chars + old, text, kept - old);
  message_line.len = static_cast<uint32_t>(kept);
  message_line.chars[kept] = 0;

  const char last = text[n - 1];
  bool complete = false;
  if (last == '\n' || last == '\r') {
    // A lone newline with nothing collected before it is swallowed, so blank lines from SCIP do
    // not reach the log.
    if (total == 1 && last == '\n') {
      message_line.clear();
      return;
    }
    complete = true;
  } else if (n >= 2 && text[n - 2] == '\n') {
    complete = true;
  }
  if (!complete) return;
  // Only the buffer's last character is cut: a CR before a closing LF stays in the line.
  message_line.chars[--message_line.len] = 0;
  write_line(message_line.c_str(), level);
  message_line.clear();
}

}  // namespace scipa
