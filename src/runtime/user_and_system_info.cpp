#include "runtime/user_and_system_info.hpp"

#include <algorithm>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <thread>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/version.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"

namespace zr {

std::string user_and_system_info::s_py_version;
std::atomic<uint64_t> user_and_system_info::sink{0};

namespace {
// The host's file system; none while no host is installed.
fs::i_file_system* file_system() {
  i_host_services* host = host::current();
  return host != nullptr ? host->file_system() : nullptr;
}

bool read_whole(const char* function, const std::string& path, std::string& content, const char* open_msg,
                const char* empty_msg) {
  fs::i_file_system* fsys = file_system();
  std::shared_ptr<fs::i_file> file = fsys != nullptr ? fsys->open_read_file(path) : nullptr;
  if (!file || !file->is_open()) {
    ZR_LOGL(logs::level_type::warning, core, function, open_msg, path);
    return false;
  }
  uint64_t size = file->get_file_size();
  if (size == 0) {
    ZR_LOGL(logs::level_type::warning, core, function, empty_msg, path);
    return false;
  }
  content.assign(size, '\0');
  return file->read_buf(content.data(), size) == size;
}
}  // namespace

uint32_t user_and_system_info::get_cur_process_id() const { return static_cast<uint32_t>(getpid()); }
uint32_t user_and_system_info::get_parent_process_id(uint32_t) const { return static_cast<uint32_t>(getppid()); }
uint64_t user_and_system_info::get_cur_thread_id() const { return static_cast<uint64_t>(syscall(SYS_gettid)); }
uint64_t user_and_system_info::get_cur_thread_id2() const { return static_cast<uint64_t>(pthread_self()); }

bool user_and_system_info::get_process_name(uint32_t pid, std::string& out) const {
  out.clear();
  if (pid == 0 || pid == 4294967295U) return false;
  // The name the program was invoked with, resolved; the pid does not choose the process.
  char resolved[PATH_MAX + 1] = {};
  if (program_invocation_name != nullptr && realpath(program_invocation_name, resolved) != nullptr) out = resolved;
  return !out.empty();
}

int32_t user_and_system_info::get_session_id(uint32_t pid) const {
  pid_t sid = getsid(static_cast<pid_t>(pid));
  if (sid < 0) {
    int err = errno;
    ZR_LOG(error, core, "Getting session ID failed! Error: %d", err);
    return -1;
  }
  return sid;
}

int32_t user_and_system_info::get_cur_console_session_id() const {
  pid_t sid = getsid(0);
  if (sid < 0) {
    int err = errno;
    ZR_LOG(error, core, "Getting current session ID failed! Error: %d", err);
    return -1;
  }
  return sid;
}

bool user_and_system_info::get_host_name(std::string& out) const {
  out.clear();
  char buf[1000] = {};
  int rc = gethostname(buf, 999);
  if (rc != 0) {
    ZR_LOG(error, core, "gethostname() error: %d", rc);
    return false;
  }
  out = buf;
  return !out.empty();
}

bool user_and_system_info::get_user_name_by_type(uint32_t, std::string& out) const {
  out.clear();
  char buf[1000] = {};
  int rc = getlogin_r(buf, 999);
  if (rc != 0) {
    ZR_LOG(warning, core, "getlogin_r() error: %d", rc);
    return false;
  }
  out = buf;
  return true;
}

bool user_and_system_info::get_user_and_domain(std::string& user, std::string& domain) const {
  user.clear();
  domain.clear();
  char buf[1000] = {};
  int rc = getdomainname(buf, 999);
  if (rc != 0) {
    int err = errno;
    ZR_LOG(warning, core, "Cannot get domain name by function getdomainname(). Error code: %d;    err_no: %d", rc,
           err);
    return false;
  }
  domain = buf;
  return true;
}

bool user_and_system_info::get_ext_user_name(std::string& out) const {
  out.clear();
  return false;
}

bool user_and_system_info::get_fqdn(std::string& out) const {
  out.clear();
  char buf[1000] = {};
  if (gethostname(buf, 999) != 0) {
    int err = errno;
    ZR_LOG(warning, core, "Cannot get domain name: gethostname() error: %d", err);
    return false;
  }
  int err = errno;
  ZR_LOG(warning, core, "Cannot get full domain name: gethostbyname() error: %d", err);
  return false;
}

bool user_and_system_info::get_os_version_desc(std::string& description, std::string& domain,
                                               std::string& node) const {
  description.clear();
  domain.clear();
  node.clear();
  struct utsname u {};
  if (uname(&u) == 0) {
    char buf[2043];
    std::snprintf(buf, sizeof buf, "%s, %s, release: %s, version: %s", u.sysname, u.machine, u.release, u.version);
    description = buf;
#ifdef _GNU_SOURCE
    domain = u.domainname;
#endif
    node = u.nodename;
  }
  const std::string path = "/etc/lsb-release";
  fs::i_file_system* fsys = file_system();
  if (fsys == nullptr || !fsys->access_to_file_or_dir(path, fs::access_mode::read)) return !description.empty();
  std::shared_ptr<fs::i_file> file = fsys->open_read_file(path);
  if (!file || !file->is_open()) {
    ZR_LOG(warning, core, "Cannot open Linux version file: <%s>", path);
    return false;
  }
  const uint64_t size = file->get_file_size();
  if (size == 0) {
    ZR_LOG(warning, core, "Linux version file is empty: <%s>", path);
    return false;
  }
  // A short read keeps the kernel text alone.
  std::string content(size, '\0');
  if (file->read_buf(content.data(), size) == size) {
    std::string value = get_spec_value(content, "DISTRIB_DESCRIPTION");
    if (!value.empty()) description = value + " - " + description;
  }
  return !description.empty();
}

std::string user_and_system_info::get_spec_value(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return std::string();
  size_t eq = text.find('=', at + 1);
  if (eq == std::string::npos) return std::string();
  size_t lf = text.find('\n', eq + 2);
  std::string value = text.substr(eq + 1, lf == std::string::npos ? std::string::npos : lf - eq - 1);
  size_t b = value.find_first_not_of(" \t\"'");
  if (b == std::string::npos) return std::string();
  size_t e = value.find_last_not_of(" \t\"'");
  return value.substr(b, e - b + 1);
}

bool user_and_system_info::get_unique_id(unique_id_type type, std::string& out) const {
  out.clear();
  if (type != unique_id_type::machine_id) return false;
  std::string content;
  if (!read_whole(__func__, "/etc/machine-id", content, "Cannot open id file: %s", "Id file size = 0!   File: %s")) return false;
  size_t n = 0;
  while (n < content.size() && std::isxdigit(static_cast<unsigned char>(content[n]))) ++n;
  out = content.substr(0, n);
  return !out.empty();
}

std::string user_and_system_info::get_program_data_product_folder() const { return "/var/opt/korvsolve/"; }

std::string user_and_system_info::sys_ctl(const std::string&) const { return std::string(); }

std::string user_and_system_info::get_error_message(int32_t error_number) const {
  std::string text = std::strerror(error_number);
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

uint32_t user_and_system_info::get_cpu_cores() const { return std::thread::hardware_concurrency(); }

uint64_t user_and_system_info::get_ram_total_size() const {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return 0;
  return (static_cast<uint64_t>(pages) * static_cast<uint64_t>(page)) >> 20;
}

uint64_t user_and_system_info::get_app_ram_size(bool peak) const {
  if (peak) {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%zu/statm", static_cast<size_t>(getpid()));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return 0;
  size_t total = 0, resident = 0;
  int got = std::fscanf(f, "%zu %zu", &total, &resident);
  std::fclose(f);
  if (got < 2) return 0;
  return static_cast<uint64_t>(resident) * static_cast<uint64_t>(sysconf(_SC_PAGE_SIZE));
}

int64_t user_and_system_info::now_mks() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint64_t user_and_system_info::freq_spin_chain(uint64_t start, uint64_t n) {
  uint64_t v = start;
#if defined(__x86_64__)
  // Ten dependent additions per iteration, in a loop aligned to a cache line: where the compiler
  // placed its own loop across a line boundary, the chain ran at half speed and each sample took
  // twice its time (a build whose layout moved the loop by 32 bytes spent 160 ms per manager run
  // where the one before spent 75).
  if (n != 0) {
    uint64_t i = n;
    asm volatile(
        ".p2align 6\n"
        "1:\n\t"
        "addq $1, %0\n\taddq $1, %0\n\taddq $1, %0\n\taddq $1, %0\n\taddq $1, %0\n\t"
        "addq $1, %0\n\taddq $1, %0\n\taddq $1, %0\n\taddq $1, %0\n\taddq $1, %0\n\t"
        "decq %1\n\t"
        "jnz 1b"
        : "+r"(v), "+r"(i)
        :
        : "cc");
  }
#else
  for (uint64_t i = 0; i < n; ++i) {
    // Ten dependent additions the compiler may not fold.
    for (int k = 0; k < 10; ++k) {
      v += 1;
      asm volatile("" : "+r"(v));
    }
  }
#endif
  return v;
}

double user_and_system_info::freq_run_chain_hz(uint64_t n) {
  int64_t t0 = now_mks();
  sink = freq_spin_chain(static_cast<uint64_t>(t0) & 15, n);
  int64_t elapsed = now_mks() - t0;
  if (elapsed <= 0) return 1.0;
  return static_cast<double>(10 * n) / (static_cast<double>(elapsed) * 1e-6);
}

bool user_and_system_info::get_cpu_freq_hz(const std::shared_ptr<cpu_freq_info>& info) const {
  // Sampled where the calling thread runs: pinning it to a fixed processor would put the control
  // threads of every process on that one core, outside the CPUs a process was given, and each
  // sample would slow every other process's runs.
  // A chain of 10^7 additions (a few ms): every run waits for the sample in progress when it ends,
  // and one of 10^8 held runs 30 ms past their end on an idle core, 90 ms on a shared one.
  if (!info) return true;
  constexpr uint64_t iterations = 1000000;
  const int64_t first = now_mks();
  const int64_t second = now_mks();
  sink = freq_spin_chain(static_cast<uint64_t>(first) & 15, iterations);
  const int64_t elapsed = now_mks() - second;
  const double hz = elapsed > 0 ? 10.0 * iterations / (static_cast<double>(elapsed) * 1e-6) : 1.0;
  if (hz < info->min_hz.load() || info->min_hz.load() == 1.0) info->min_hz = hz;
  if (hz > info->max_hz.load()) info->max_hz = hz;
  return true;
}

void user_and_system_info::close_cpu_freq_info(const std::shared_ptr<cpu_freq_info>&) const {}

bool user_and_system_info::pin_to_cpu(uint32_t cpu) const {
  cpu_set_t* set = CPU_ALLOC(1024);
  if (set == nullptr) return false;
  size_t size = CPU_ALLOC_SIZE(1024);
  CPU_ZERO_S(size, set);
  if (cpu < 1024) CPU_SET_S(cpu, size, set);
  bool ok = sched_setaffinity(0, size, set) == 0;
  CPU_FREE(set);
  return ok;
}

std::string user_and_system_info::exec(const std::string& command) const {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ZR_LOG(warning, core, "exec warning: no pipe from cmd: <%s>", command.c_str());
    return out;
  }
  char piece[256];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece - 1, pipe)) > 0) out.append(piece, got);
  pclose(pipe);
  return out;
}

bool user_and_system_info::get_clipboard_data(std::string& out) const {
  out.clear();
  return false;
}

bool user_and_system_info::get_registry_value(uint32_t, const std::string&, const std::string&, std::string&,
                                              uint64_t& value) const {
  value = 0;
  return false;
}

bool user_and_system_info::set_file_permission_all(const std::string&) const { return false; }

void user_and_system_info::set_py_version(const std::string& text) { s_py_version = text; }
const std::string& user_and_system_info::get_py_version() { return s_py_version; }

void user_and_system_info::show_version() const {
  const std::string name = host::app_name();
  date_and_time bt = get_build_time(__DATE__, __TIME__);
  std::printf("%s version: %s / build time: %04d-%02d-%02d, %02d:%02d\n", name.c_str(), c_zr_version, bt.year,
              bt.month, bt.day, bt.hour, bt.minute);
}

}  // namespace zr
