#pragma once
// Service root of one manager: builds, initialises, hands out and shuts down its services.
#include <memory>

namespace zr {
class i_application;
struct global_root_impl;
namespace logs { class i_log_manager; }
namespace events { class i_dispatcher; }
namespace fs { class i_file_system; }
namespace net { class i_network_manager; }
namespace store { class i_param_manager; }
namespace stat { class i_profiler; }
namespace threads { class i_thread_manager; }

class global_root {
 public:
  static global_root* create_instance(i_application* app);
  explicit global_root(i_application* app);
  ~global_root();
  global_root(const global_root&) = delete;
  global_root& operator=(const global_root&) = delete;

  bool init();
  void finish();

  i_application* application() const;
  events::i_dispatcher* dispatcher() const;
  fs::i_file_system* file_system() const;
  logs::i_log_manager* log_manager() const;
  net::i_network_manager* network_manager() const;
  store::i_param_manager* param_manager() const;
  stat::i_profiler* profiler() const;
  threads::i_thread_manager* thread_manager() const;

  // The most recently constructed root that is still alive; null when none is. A destroyed
  // root hands the pointer back to the newest live root, so it never dangles.
  static inline global_root* s_instance = nullptr;
  static bool is_live(const global_root* root);

 private:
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
