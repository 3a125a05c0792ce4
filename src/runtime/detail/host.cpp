/*
 * Reads global_root::s_instance anew on each lookup, so the answer follows the root as it comes
 * and goes. With a root, a lookup goes to its services, parameters or application; without one,
 * file and network access fall to function-local objects and parameters to the caller's fallback.
 * The id, core count and sleep functions do not look at the root here.
 */
#include "runtime/detail/host.hpp"

#include <cerrno>
#include <ctime>

#include "framework/global_root.hpp"
#include "framework/i_application.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/user_and_system_info.hpp"
#include "runtime/file_system.hpp"
#include "runtime/network_manager.hpp"

namespace zr::runtime_detail {

namespace {
// Stand-ins used while no root is alive; both keep no state that matters between calls.
fs::file_system& own_file_system() {
  static fs::file_system instance;
  return instance;
}
net::network_manager& own_network_manager() {
  static net::network_manager instance;
  // A static initializer runs once, on the first call, so init() is done before the instance is
  // handed out and is not repeated.
  static const bool ready = instance.init();
  (void)ready;
  return instance;
}
}  // namespace

fs::i_file_system* file_system() {
  if (global_root* root = global_root::s_instance) return root->file_system();
  return &own_file_system();
}

net::i_network_manager* network_manager() {
  if (global_root* root = global_root::s_instance) return root->network_manager();
  return &own_network_manager();
}

threads::i_thread_manager* thread_manager() {
  if (global_root* root = global_root::s_instance) return root->thread_manager();
  return nullptr;
}

bool core_param_bool(uint32_t id, bool fallback) {
  global_root* root = global_root::s_instance;
  if (root == nullptr) return fallback;
  store::i_param_manager* params = root->param_manager();
  // get_bool() is reached only when the id exists with type bool; an unknown id or one stored with
  // another type gives the fallback.
  if (params == nullptr || !params->is_value_exist(id, store::value_type::bool_t)) return fallback;
  return params->get_bool(id);
}

std::string core_param_string(uint32_t id, const char* fallback) {
  global_root* root = global_root::s_instance;
  if (root == nullptr) return fallback;
  store::i_param_manager* params = root->param_manager();
  if (params == nullptr || !params->is_value_exist(id, store::value_type::string_t)) return fallback;
  return params->get_string(id);
}

std::string app_name() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->application() == nullptr) return {};
  return root->application()->get_app_name();
}

uint32_t process_id() { return user_and_system_info().get_cur_process_id(); }

uint64_t thread_id() { return user_and_system_info().get_cur_thread_id(); }

uint32_t cpu_cores() { return user_and_system_info().get_cpu_cores(); }

void sleep_ms(uint64_t ms) {
  // 1500 ms becomes 1 s and 500000000 ns, since nanosleep refuses a nanosecond part of a full
  // second or more. After a signal, left holds the rest and becomes the next wait; other errors
  // end the loop.
  timespec wanted{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  timespec left{};
  while (::nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

}  // namespace zr::runtime_detail
