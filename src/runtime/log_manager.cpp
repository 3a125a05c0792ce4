/*
 * Sends each log line to up to three outputs: the console at once, a file buffer that a later
 * flush writes out, and a syslog queue drained by the sender. print_log asks the gate and takes()
 * which outputs want the line before the message text is produced. File records wait in file_items
 * under buffer_mutex; a flush holds name_mutex throughout and swaps them into flush_items. Where
 * both mutexes are held, name_mutex is taken first. Two thread-local flags keep a thread that logs
 * from inside a flush or the syslog path from entering it again. Syslog output and destroy() do
 * nothing until init() has succeeded.
 */
#include "runtime/log_manager.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "runtime/core_param_ids.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/syslog_sender.hpp"
#include "runtime/user_and_system_info.hpp"

namespace zr::logs {

namespace {

constexpr size_t c_text_buffer = 2058;  // formatting buffer; results are cut at 2042
// Same figure as the size of log_item::text, so a line cut here matches the record that stores it.
constexpr uint32_t c_text_capacity = 2042;

// A line logged from inside the syslog path on this thread stays out of that path.
thread_local bool t_in_syslog_path = false;
// Set while this thread runs a flush of the log file.
thread_local bool t_in_flush = false;

// printf into a fixed buffer and cut at the ring capacity, as every line text is.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void format_text(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out, size, format, args);
  va_end(args);
  // A negative result means the format failed; the buffer becomes an empty string so that strlen
  // below reads terminated text.
  if (n < 0) out[0] = 0;
  // vsnprintf already ends the text within size, so a 2058-byte buffer can hold up to 2057
  // characters here; those past 2042 are dropped.
  if (std::strlen(out) > c_text_capacity) out[c_text_capacity] = 0;
}

// Flushed on each line, so the text appears at once even when stdout is a pipe with full
// buffering. print_log calls this under buffer_mutex, which keeps a text and its newline together.
void write_console(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// start_time is the zero point of the elapsed time printed in each line.
log_manager::log_manager() : syslog(std::make_shared<syslog_sender>()) {
  for (auto& v : module_verbose) v.store(0);
  start_time = get_system_time();
}

// Does not write waiting file records: an owner that wants them on disk calls destroy() or
// flush_log_file() first.
log_manager::~log_manager() {
  restore_std_streams();
  if (syslog && syslog->is_opened()) syslog->close();
}

// Verbosity set before this call is lost, because every module goes back to 0.
bool log_manager::init() {
  if (!syslog) return false;
  for (auto& v : module_verbose) v.store(0);
  is_init = true;
  process_id = static_cast<int32_t>(user_and_system_info().get_cur_process_id());
  return true;
}

// Debug lines pass the gate when their verbose value is at most the number stored here: with 2
// stored, 0 to 2 pass and 3 is dropped. The unsigned cast turns a negative module into a huge
// number, so one comparison rejects both ends of the range.
void log_manager::set_module_verbose(module_type module, int verbose) {
  auto m = static_cast<uint32_t>(module);
  if (m < c_module_count) module_verbose[m] = verbose;
}

int log_manager::get_module_verbose(module_type module) const {
  auto m = static_cast<uint32_t>(module);
  return m < c_module_count ? module_verbose[m].load() : 0;
}

// The four switches are stored one by one, so a line being built at the same moment can see a mix
// of old and new settings.
void log_manager::set_line_format(bool func_name, bool thread_id, bool time, bool global_time) {
  show_func_name = func_name;
  show_thread_id = thread_id;
  show_time = time;
  show_global_time = global_time;
}

// With the fallback values a file line carries the elapsed time, the label, the tag and the text.
void log_manager::refresh_line_format() {
  set_line_format(host::param_bool(core_ids::log_func_name, false),
                  host::param_bool(core_ids::log_thread_id, false),
                  host::param_bool(core_ids::log_time, true),
                  host::param_bool(core_ids::log_global_time, false));
}

// Returns false without touching out, so callers keep the level they had. Larger numbers are less
// severe: with lowest at error (3) the values 3 to 8 are accepted, with warning (4) the value 3 is
// refused.
bool log_manager::read_level_param(uint32_t id, level_type lowest, level_type& out) {
  // The word must be one of the level names exactly; only error (or warning) to trace are taken.
  const std::string text = host::param_string(id, "info");
  // Runs up to index 11, so the name table needs an entry for each value through empty.
  for (uint32_t v = 0; v <= static_cast<uint32_t>(level_type::empty); ++v) {
    if (text != c_level_type_name[v]) continue;
    if (v < static_cast<uint32_t>(lowest) || v > static_cast<uint32_t>(level_type::trace)) return false;
    out = static_cast<level_type>(v);
    return true;
  }
  return false;
}

// An output takes a line whose number is not above its own level: at info (6), error (3) and info
// pass and debug (7) does not. console_only (9) and file_only (10) lie above the ordinary levels,
// so each is let through to its own output by an explicit test. A module marked for an individual
// file stays off the console. Syslog also needs init() and a thread that is not already in the
// syslog path.
log_manager::outputs log_manager::takes(level_type level, module_type module) const {
  const bool individual = (individual_modules.load() & static_cast<uint32_t>(module_bit(module))) != 0;
  outputs to{};
  to.console = console_output && (level == level_type::console_only || console_level >= level) && !individual;
  to.file = file_output && (level == level_type::file_only || file_level >= level);
  to.syslog = is_init && !t_in_syslog_path && syslog_output && level != level_type::file_only && syslog_level >= level;
  return to;
}

void log_manager::print_log(level_type level, module_type module, int32_t verbose, const char* function,
                            int32_t line, const std::function<const char*()>& message) {
  // Counted ahead of the gate, so errors that no output takes are included. Relaxed order is
  // enough because no other data depends on this counter.
  if (level >= level_type::alert && level <= level_type::error) error_lines.fetch_add(1, std::memory_order_relaxed);
  if (!gate(level, module, verbose)) return;
  const outputs to = takes(level, module);
  // Leaving here spares the call to message(), so a line nobody wants costs no formatting.
  if (!to.any()) return;
  // Copied at once: a ring text can be reused by other threads while this line is built.
  char text[c_text_capacity + 1];
  {
    const char* produced = message();
    // A null message becomes an empty text, and strnlen reads no further than 2042 characters even
    // when no terminator comes earlier.
    size_t n = produced == nullptr ? 0 : strnlen(produced, c_text_capacity);
    if (n > 0) std::memcpy(text, produced, n);
    text[n] = 0;
  }

  date_and_time local;
  get_cur_date_time(local);
  date_and_time elapsed;
  uint64_t now = get_system_time();
  // If the clock has been set back before start_time, the elapsed time is 0 rather than a wrapped
  // unsigned value.
  convert_to_days_and_date_time(now > start_time ? now - start_time : 0, elapsed);

  char local_text[64];
  std::snprintf(local_text, sizeof local_text, "%04d-%02d-%02d_%02d:%02d:%02d.%03d", local.year, local.month,
                local.day, local.hour, local.minute, local.second, static_cast<int>(local.millisecond));
  char elapsed_text[64];
  // The day part appears only when it is not zero: "1d.02:03:04.005" against "02:03:04.005".
  if (elapsed.day != 0)
    std::snprintf(elapsed_text, sizeof elapsed_text, "%dd.%02d:%02d:%02d.%03d", elapsed.day, elapsed.hour,
                  elapsed.minute, elapsed.second, static_cast<int>(elapsed.millisecond));
  else
    std::snprintf(elapsed_text, sizeof elapsed_text, "%02d:%02d:%02d.%03d", elapsed.hour, elapsed.minute,
                  elapsed.second, static_cast<int>(elapsed.millisecond));
  char thread_text[48] = "";
  if (show_thread_id) std::snprintf(thread_text, sizeof thread_text, "[th:%5zu]", static_cast<size_t>(user_and_system_info().get_cur_thread_id()));

  const char* label = level_label(level);
  const char* tag = module_tag(module);

  // Shared by the three outputs in turn. keep() copies whatever it holds at that moment, so each
  // branch must format its own layout before calling it.
  char buffer[c_text_buffer];
  // The formatted line and its record, appended to a list of records waiting for their output.
  auto keep = [&](auto& items) {
    log_item& item = items.emplace_back();
    item.text.set(buffer);
    item.function.set(function);
    item.level = level;
    item.module = module;
    item.line = line;
    item.local_time = local;
    item.elapsed_time = elapsed;
  };
  if (to.console) {
    std::lock_guard<std::mutex> guard(buffer_mutex);
    // A stored name means stdout currently goes to a dump file; console lines are then left out
    // instead of being mixed into it.
    if (stdout_file_name.empty()) {
      format_text(buffer, sizeof buffer, "(%s){%s}%s|[%s] %s", elapsed_text, label, thread_text, tag, text);
      write_console(buffer);
    }
  }

  if (to.file) {
    char function_column[c_text_buffer];
    int width = 1;
    if (show_func_name) {
      format_text(function_column, sizeof function_column, "%s(%d)", function ? function : "", line);
      size_t n = std::strlen(function_column);
      // Keeps the last 80 characters, so the line number at the end survives: a column of 100
      // loses its first 20. The ranges overlap, hence memmove, and the extra byte carries the
      // terminator.
      if (n > static_cast<size_t>(c_function_width))
        std::memmove(function_column, function_column + (n - c_function_width), c_function_width + 1);
      width = c_function_width;
    } else {
      // With the function column off, one space at width 1 separates the label from what follows.
      std::strcpy(function_column, " ");
    }
    // The global time appears only together with the elapsed time; show_global_time alone prints
    // neither.
    if (show_time && show_global_time)
      format_text(buffer, sizeof buffer, "[%s](%s){%s}%*s%s|[%s] %s", local_text, elapsed_text, label, width,
                  function_column, thread_text, tag, text);
    else if (show_time)
      format_text(buffer, sizeof buffer, "(%s){%s}%*s%s|[%s] %s", elapsed_text, label, width, function_column,
                  thread_text, tag, text);
    else
      format_text(buffer, sizeof buffer, "{%s}%*s%s|[%s] %s", label, width, function_column, thread_text, tag,
                  text);
    {
      // The line is formatted before the lock is taken, so other logging threads wait only for the
      // append.
      std::lock_guard<std::mutex> guard(buffer_mutex);
      keep(file_items);
    }
  }

  if (to.syslog) {
    std::lock_guard<std::mutex> guard(syslog_mutex);
    // Set while syslog_mutex is held: if the sender logs something on this thread, takes() refuses
    // syslog for that line, which would otherwise lock the same mutex twice. takes() has also
    // ensured that the flag was false on entry, so it can simply be cleared at the end.
    t_in_syslog_path = true;
    syslog_busy = true;
    format_text(buffer, sizeof buffer, "[%s](%s){%s}|[%s] %s", local_text, elapsed_text, label, tag, text);
    keep(syslog_items);
    // If the server is not available the record stays queued and is tried again with the next
    // syslog line.
    flush_syslog_locked();
    syslog_busy = false;
    t_in_syslog_path = false;
  }
}

// ---- log file ----

const std::string& log_manager::get_log_file_name() {
  std::lock_guard<std::mutex> guard(name_mutex);
  return log_file_name;
}

std::string log_manager::get_full_log_file_name() {
  std::lock_guard<std::mutex> guard(name_mutex);
  return log_file_name + ".log";
}

// Reads log_file_name without locking, so the caller must hold name_mutex, as flush_locked does. A
// base of "logs/run" and a tag of "core" give "logs/run_[core].log".
std::string log_manager::file_name_for(module_type module) const {
  return log_file_name + "_[" + module_tag(module) + "]" + ".log";
}

size_t log_manager::get_file_buffer_size() {
  std::lock_guard<std::mutex> guard(buffer_mutex);
  return file_items.size();
}

bool log_manager::set_log_file(const std::string& base_name) {
  refresh_line_format();
  level_type level = console_level;
  if (read_level_param(core_ids::log_console_output_level, level_type::error, level)) console_level = level;
  // Waiting lines belong to the old file, so they are written before the name changes.
  flush_log_file();
  {
    std::lock_guard<std::mutex> guard(name_mutex);
    log_file_name.clear();
    stdout_file_name.clear();
    stderr_file_name.clear();
  }
  // An empty name ends file logging: the old file has been flushed, the names are cleared and the
  // result is false.
  if (base_name.empty()) return false;
  std::string directory;
  {
    std::lock_guard<std::mutex> guard(name_mutex);
    log_file_name = base_name;
  }
  if (!stru::get_directory_from_path(base_name, directory)) {
    std::lock_guard<std::mutex> guard(name_mutex);
    // On each failure the name is cleared again, so flushes do nothing and do not aim at a path
    // that could not be prepared.
    log_file_name.clear();
    return false;
  }
  bool created = false;
  try {
    created = host::file_system()->create_path(directory);
  } catch (const std::exception&) {
    created = false;
  }
  if (!created) {
    std::string full = base_name + ".log";
    ZR_LOG(warning, core, "Unable to create folder for log file: <%s>", full);
    std::lock_guard<std::mutex> guard(name_mutex);
    log_file_name.clear();
    return false;
  }
  level = file_level;
  if (read_level_param(core_ids::log_file_output_level, level_type::error, level)) file_level = level;
  {
    std::lock_guard<std::mutex> guard(buffer_mutex);
    if (file_items.capacity() < c_buffer_reserve) file_items.reserve(c_buffer_reserve);
  }
  return true;
}

// A flush is due with more than 25 waiting lines (26, not 25) or once the period has passed. The
// result says that a flush was due, not that it wrote anything.
bool log_manager::check_flush_log_file() {
  bool over = false;
  {
    std::lock_guard<std::mutex> guard(buffer_mutex);
    over = file_items.size() > c_flush_line_count;
  }
  uint64_t now = get_system_time();
  uint64_t last = last_flush_time;
  // Taking the smaller value avoids unsigned wraparound when the clock steps back: now 100 and
  // last 130 give a difference of 0. last starts at 0, so the first check normally finds a flush
  // due.
  bool due = over || now - std::min(now, last) > c_flush_period_us;
  if (due) {
    flush_log_file();
    last_flush_time = now;
  }
  return due;
}

// False also covers an empty buffer, file output switched off and no file name, so it does not by
// itself mean a write error. The thread flag is tested before the lock because a flushing thread
// already holds name_mutex.
bool log_manager::flush_log_file() {
  if (t_in_flush) return false;  // a line logged while this thread flushes waits for the next flush
  std::lock_guard<std::mutex> names(name_mutex);
  return flush_locked();
}

bool log_manager::flush_locked() {
  if (!file_output || log_file_name.empty()) return false;
  {
    std::lock_guard<std::mutex> guard(buffer_mutex);
    if (file_items.empty()) return false;
  }
  // The destructor clears the flag on every way out, including exceptions; a flag left set would
  // block later flushes from this thread.
  struct flush_scope {
    flush_scope() { t_in_flush = true; }
    ~flush_scope() { t_in_flush = false; }
  } scope;

  const std::string full_name = log_file_name + ".log";
  fs::i_file_system* files = host::file_system();
  std::map<module_type, std::shared_ptr<fs::i_file>> module_files;
  // A single snapshot of the marks serves the whole flush; a change made meanwhile counts from the
  // next one.
  uint32_t marked = individual_modules.load();
  for (uint32_t m = 0; m < c_module_count; ++m) {
    if ((marked & (uint32_t{1} << m)) == 0) continue;
    auto module = static_cast<module_type>(m);
    std::string name = file_name_for(module);
    if (auto file = files->open_log_file(name)) {
      module_files[module] = std::move(file);
    } else {
      // A module whose own file cannot be opened gets no map entry, so its lines go to the main
      // file below. The report is console_only to keep it out of the file output being flushed.
      ZR_LOGF(console_only, core, "flush_log_file", "Error writing to individual log file: <%s>", name);
    }
  }
  std::shared_ptr<fs::i_file> log_file = files->open_log_file(full_name);
  if (!log_file) {
    // Without the main file, output is switched off and the waiting lines are dropped, so the
    // buffer does not keep growing. enable_file_output(true) turns it on again.
    file_output = false;
    {
      std::lock_guard<std::mutex> guard(buffer_mutex);
      file_items.clear();
    }
    ZR_LOGF(console_only, core, "flush_log_file", "Error writing to log file: <%s>", full_name);
    return false;
  }

  // Take the records out so that logging threads never wait for the disk.
  {
    std::lock_guard<std::mutex> guard(buffer_mutex);
    std::swap(file_items, flush_items);
  }
  std::map<module_type, std::string> module_text;
  std::string main_text;
  for (const log_item& item : flush_items) {
    // Lines of a module with an open individual file go there instead of the main file, not to
    // both.
    auto it = module_files.find(item.module);
    std::string& out = it == module_files.end() ? main_text : module_text[item.module];
    out.append(item.text.c_str(), item.text.size());
    out.push_back('\n');
  }
  // Emptied so that the next swap hands the logging threads a list with no old records in it.
  flush_items.clear();

  // The records have already left the buffer, so a failed write is reported through this flag but
  // not repeated.
  bool written = true;
  auto write_all = [&](fs::i_file& file, const std::string& text) {
    if (text.empty()) return;
    // A short write counts as a failure just like a failed flush. The other files are still tried
    // afterwards.
    if (file.write_buf(text.data(), text.size()) != text.size() || !file.flush()) {
      written = false;
      ZR_LOGF(console_only, core, "flush_log_file", "Error writing to log file: <%s>", file.get_file_name());
    }
  };
  write_all(*log_file, main_text);
  for (auto& [module, text] : module_text) write_all(*module_files[module], text);
  if (!log_file->close()) written = false;
  log_file.reset();
  module_files.clear();
  // Changed format parameters take effect from here on; lines already waiting keep the layout they
  // were built with.
  refresh_line_format();
  return written;
}

// Acts on the main file only. Lines still in the buffer are untouched and arrive with the next
// flush.
void log_manager::clear_log_file() {
  std::string full = get_full_log_file_name();
  if (auto file = host::file_system()->open_log_file(full)) file->clear();
}

// Switching off only clears the names; the descriptors themselves are put back by
// restore_std_streams(). Switching on needs a log file name, since the dump files take it as their
// prefix.
void log_manager::enable_stdout_file(bool on) {
  std::string out_name;
  std::string err_name;
  bool out_ok = false;
  bool err_ok = false;
  {
    std::lock_guard<std::mutex> names(name_mutex);
    if (!on) {
      std::lock_guard<std::mutex> guard(buffer_mutex);
      stdout_file_name.clear();
      stderr_file_name.clear();
      return;
    }
    if (log_file_name.empty()) return;
    out_name = log_file_name + "_out" + ".log";
    err_name = log_file_name + "_err" + ".log";
    // Redirect a standard stream onto its dump file, keeping a copy of the original once.
    auto redirect = [](FILE* stream, int fd, int& saved, const std::string& name) {
      int target = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (target < 0) return false;
      // Text still buffered by the stream must leave before the descriptor changes, or it would
      // end up in the dump file.
      std::fflush(stream);
      // Saved only on the first redirection; a later call would otherwise store the dump file as
      // the original stream.
      if (saved < 0) saved = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      bool ok = saved >= 0 && ::dup2(target, fd) >= 0;
      ::close(target);
      return ok;
    };
    out_ok = redirect(stdout, STDOUT_FILENO, saved_stdout, out_name);
    err_ok = redirect(stderr, STDERR_FILENO, saved_stderr, err_name);
    std::lock_guard<std::mutex> guard(buffer_mutex);
    stdout_dumped = out_ok || stdout_dumped;
    stderr_dumped = err_ok || stderr_dumped;
    stdout_file_name = out_ok ? out_name : std::string();
    stderr_file_name = err_ok ? err_name : std::string();
  }
  // Logged after both locks are released, because print_log takes buffer_mutex itself and would
  // deadlock here.
  if (!out_ok) ZR_LOG(error, core, "Unable to open file for stdout: <%s>", out_name);
  if (!err_ok) ZR_LOG(error, core, "Unable to open file for stderr: <%s>", err_name);
}

// Each stream is flushed first so that its pending text still reaches the dump file. Resetting the
// saved descriptor to -1 makes a second call harmless, as happens when the destructor follows
// destroy().
void log_manager::restore_std_streams() {
  if (saved_stdout >= 0) {
    std::fflush(stdout);
    ::dup2(saved_stdout, STDOUT_FILENO);
    ::close(saved_stdout);
    saved_stdout = -1;
  }
  if (saved_stderr >= 0) {
    std::fflush(stderr);
    ::dup2(saved_stderr, STDERR_FILENO);
    ::close(saved_stderr);
    saved_stderr = -1;
  }
  stdout_dumped = false;
  stderr_dumped = false;
}

// The order matters: the network closes first, so lines logged meanwhile can still reach the file,
// and the flush comes before the names are cleared because it needs them. A second call returns at
// once.
void log_manager::destroy() {
  if (!is_init) return;
  close_network();
  flush_log_file();
  {
    std::lock_guard<std::mutex> names(name_mutex);
    std::lock_guard<std::mutex> guard(buffer_mutex);
    log_file_name.clear();
    stdout_file_name.clear();
    stderr_file_name.clear();
    file_items.clear();
  }
  // The dumped streams go back to where they pointed before, so the host process keeps them.
  restore_std_streams();
  is_init = false;
}

void log_manager::mark_individual_file(module_type module) {
  individual_modules.fetch_or(static_cast<uint32_t>(module_bit(module)));
}

// fetch_and returns the mask from before the change, so the result tells whether the module was
// marked: the first call after a mark gives true, a repeat gives false.
bool log_manager::unmark_individual_file(module_type module) {
  auto bit = static_cast<uint32_t>(module_bit(module));
  return (individual_modules.fetch_and(~bit) & bit) != 0;
}

bool log_manager::is_marked_individual_file(module_type module) const {
  return (individual_modules.load() & static_cast<uint32_t>(module_bit(module))) != 0;
}

// ---- syslog ----

bool log_manager::set_syslog_server(const std::string& host, int port) {
  if (!syslog) return false;
  if (port == -1) port = 514;
  if (!syslog->init(host, port)) return false;
  level_type level = syslog_level;
  if (read_level_param(core_ids::log_syslog_output_level, level_type::warning, level)) syslog_level = level;
  return true;
}

void log_manager::enable_syslog_output(bool on) {
  syslog_output = on;
  std::lock_guard<std::mutex> guard(syslog_mutex);
  if (syslog_items.capacity() < c_buffer_reserve) syslog_items.reserve(c_buffer_reserve);
}

// info is untyped but must point to a net::socket_info, since it is cast without a check. Null
// asks for availability alone.
bool log_manager::get_syslog_availability(void* info) {
  if (!syslog) return false;
  if (info != nullptr) return syslog->get_status(*static_cast<net::socket_info*>(info));
  net::socket_info ignored;
  return syslog->get_status(ignored);
}

bool log_manager::flush_syslog() {
  // The flag is set only while this thread holds syslog_mutex, so locking again here would
  // deadlock.
  if (t_in_syslog_path) return flush_syslog_locked();
  std::lock_guard<std::mutex> guard(syslog_mutex);
  t_in_syslog_path = true;
  bool done = flush_syslog_locked();
  t_in_syslog_path = false;
  return done;
}

// Returning false leaves the records queued for a later attempt. Once the server is available the
// queue is emptied whatever send() reports.
bool log_manager::flush_syslog_locked() {
  if (!syslog_output || syslog_items.empty() || !syslog) return false;
  if (!get_syslog_availability(nullptr)) return false;
  for (const log_item& item : syslog_items) {
    if (item.level > level_type::debug) continue;  // trace and the routing levels are never sent
    // The values 1 (alert) to 7 (debug) equal the standard syslog severities, so the level is
    // passed on as it is.
    syslog->send(static_cast<int>(item.level), item.text);
  }
  syslog_items.clear();
  return true;
}

// Queued records get a last chance to go out before the sender closes. The flag stays set during
// the close, so lines it logs on this thread do not come back to syslog.
void log_manager::close_network() {
  std::lock_guard<std::mutex> guard(syslog_mutex);
  bool outer = t_in_syslog_path;
  t_in_syslog_path = true;
  flush_syslog_locked();
  if (syslog) syslog->close();
  t_in_syslog_path = outer;
}

}  // namespace zr::logs
