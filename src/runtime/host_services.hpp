#pragma once
// What the runtime services and the data model need of the service root that hosts them:
// its other services, its parameters and the application name. The root installs itself
// while it is the current one; with none installed the helpers below fall back to harmless
// defaults, so every service also works on its own.
#include <cstdint>
#include <string>

namespace zr::fs { class i_file_system; }
namespace zr::logs { class i_log_manager; }
namespace zr::net { class i_network_manager; }
namespace zr::threads { class i_thread_manager; }
namespace zr::store { class i_param_manager; }
namespace zr::stat { class i_profiler; }

namespace zr {

class i_host_services {
 public:
  virtual fs::i_file_system* file_system() const = 0;
  virtual logs::i_log_manager* log_manager() const = 0;
  virtual net::i_network_manager* network_manager() const = 0;
  virtual threads::i_thread_manager* thread_manager() const = 0;
  // For the layers that see the parameter and profiler classes (the data model and up).
  virtual store::i_param_manager* param_manager() const = 0;
  virtual stat::i_profiler* profiler() const = 0;
  // The value of a parameter registered with that type; false (value untouched) otherwise.
  virtual bool find_bool_param(uint32_t id, bool& value) const = 0;
  virtual bool find_string_param(uint32_t id, std::string& value) const = 0;
  virtual std::string app_name() const = 0;
  virtual ~i_host_services() = default;
};

namespace host {

// Null uninstalls; the caller keeps the services alive while they are installed.
void install(i_host_services* services);
// Null while no host is installed.
i_host_services* current();

// A process-wide stand-in while no host is installed.
fs::i_file_system* file_system();
net::i_network_manager* network_manager();
// Null while no host is installed.
threads::i_thread_manager* thread_manager();
logs::i_log_manager* log_manager();

// The host's value of a parameter registered with that type; the fallback otherwise.
bool param_bool(uint32_t id, bool fallback);
std::string param_string(uint32_t id, const char* fallback);
// Empty while no host is installed.
std::string app_name();

// Sleeps the whole time, resuming after signals.
void sleep_ms(uint64_t ms);

}  // namespace host
}  // namespace zr
