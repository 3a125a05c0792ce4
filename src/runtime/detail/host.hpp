#pragma once
// What the runtime services need of their host: the service root's other services and
// parameters, the application name, process and thread ids. Falls back to harmless
// defaults while no root is alive, so every service also works on its own.
#include <cstdint>
#include <string>

namespace zr::fs {
class i_file_system;
}
namespace zr::net {
class i_network_manager;
}
namespace zr::threads {
class i_thread_manager;
}

namespace zr::runtime_detail {

fs::i_file_system* file_system();
net::i_network_manager* network_manager();
// Null while no root is alive.
threads::i_thread_manager* thread_manager();

bool core_param_bool(uint32_t id, bool fallback);
std::string core_param_string(uint32_t id, const char* fallback);
std::string app_name();

uint32_t process_id();
uint64_t thread_id();
uint32_t cpu_cores();

// Sleeps the whole time, resuming after signals.
void sleep_ms(uint64_t ms);

}  // namespace zr::runtime_detail
