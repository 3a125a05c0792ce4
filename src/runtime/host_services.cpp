#include "runtime/host_services.hpp"

#include <atomic>
#include <cerrno>
#include <ctime>

#include "runtime/file_system.hpp"
#include "runtime/network_manager.hpp"

namespace zr::host {

namespace {
std::atomic<i_host_services*> s_current{nullptr};

// Stand-ins used while no host is installed; both keep no state that matters between calls.
fs::file_system& own_file_system() {
  static fs::file_system instance;
  return instance;
}
net::network_manager& own_network_manager() {
  static net::network_manager instance;
  static const bool ready = instance.init();
  (void)ready;
  return instance;
}
}  // namespace

void install(i_host_services* services) { s_current.store(services, std::memory_order_release); }

i_host_services* current() { return s_current.load(std::memory_order_acquire); }

fs::i_file_system* file_system() {
  if (i_host_services* h = current()) return h->file_system();
  return &own_file_system();
}

net::i_network_manager* network_manager() {
  if (i_host_services* h = current()) return h->network_manager();
  return &own_network_manager();
}

threads::i_thread_manager* thread_manager() {
  i_host_services* h = current();
  return h != nullptr ? h->thread_manager() : nullptr;
}

logs::i_log_manager* log_manager() {
  i_host_services* h = current();
  return h != nullptr ? h->log_manager() : nullptr;
}

bool param_bool(uint32_t id, bool fallback) {
  i_host_services* h = current();
  bool value = fallback;
  if (h == nullptr || !h->find_bool_param(id, value)) return fallback;
  return value;
}

std::string param_string(uint32_t id, const char* fallback) {
  i_host_services* h = current();
  std::string value;
  if (h == nullptr || !h->find_string_param(id, value)) return fallback;
  return value;
}

std::string app_name() {
  i_host_services* h = current();
  return h != nullptr ? h->app_name() : std::string();
}

void sleep_ms(uint64_t ms) {
  timespec wanted{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  timespec left{};
  while (::nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

}  // namespace zr::host
