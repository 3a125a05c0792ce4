#pragma once
// Service root of one manager: builds, initialises, hands out and shuts down its services.
#include <memory>
#include <string>

#include "runtime/host_services.hpp"

namespace zr {
class i_application;
struct global_root_impl;
namespace events { class i_dispatcher; }

// The current root is also the host of the runtime services and the sink of the log calls.
class global_root final : public i_host_services {
 public:
  static global_root* create_instance(i_application* app);
  explicit global_root(i_application* app);
  ~global_root() override;
  global_root(const global_root&) = delete;
  global_root& operator=(const global_root&) = delete;

  bool init();
  void finish();

  i_application* application() const;
  events::i_dispatcher* dispatcher() const;
  fs::i_file_system* file_system() const override;
  logs::i_log_manager* log_manager() const override;
  net::i_network_manager* network_manager() const override;
  store::i_param_manager* param_manager() const override;
  stat::i_profiler* profiler() const override;
  threads::i_thread_manager* thread_manager() const override;
  bool find_bool_param(uint32_t id, bool& value) const override;
  bool find_string_param(uint32_t id, std::string& value) const override;
  std::string app_name() const override;

  // The most recently constructed root that is still alive; null when none is. A destroyed
  // root hands the pointer back to the newest live root, so it never dangles. Changed only
  // through make_current.
  static inline global_root* s_instance = nullptr;
  static bool is_live(const global_root* root);

 private:
  friend class root_scope;
  // Points s_instance, the runtime's host and the log sink at root (null: at nothing).
  static void make_current(global_root* root);

  std::unique_ptr<global_root_impl> impl;
};

// Points s_instance at one manager's root for the length of a call into that manager, so
// two live managers log and register parameters each into its own services.
class root_scope {
 public:
  explicit root_scope(global_root* root);
  ~root_scope();
  root_scope(const root_scope&) = delete;
  root_scope& operator=(const root_scope&) = delete;

 private:
  global_root* saved;
};

}  // namespace zr
