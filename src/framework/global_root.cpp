#include "framework/global_root.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/log.hpp"
#include "framework/i_application.hpp"
#include "framework/param_manager.hpp"
#include "framework/profiler.hpp"
#include "runtime/dispatcher.hpp"
#include "runtime/file_system.hpp"
#include "runtime/log_manager.hpp"
#include "runtime/network_manager.hpp"
#include "runtime/thread_manager.hpp"

namespace zr {

// Services in construction order; members are destroyed in reverse.
struct global_root_impl {
  explicit global_root_impl(i_application* app) : application(app) {}
  i_application* application;
  events::dispatcher dispatcher;
  fs::file_system file_system;
  logs::log_manager log_manager;
  net::network_manager network_manager;
  store::param_manager param_manager;
  stat::profiler profiler;
  threads::thread_manager thread_manager;
};

namespace {
// Live roots, oldest first: s_instance falls back to the newest of them.
std::mutex& live_mutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
std::vector<global_root*>& live_roots() {
  static std::vector<global_root*>* v = new std::vector<global_root*>();
  return *v;
}
}  // namespace

void global_root::make_current(global_root* root) {
  s_instance = root;
  host::install(root);
  logs::install_log_sink(root != nullptr ? &root->impl->log_manager : nullptr);
}

global_root* global_root::create_instance(i_application* app) { return new global_root(app); }

global_root::global_root(i_application* app) : impl(std::make_unique<global_root_impl>(app)) {
  std::lock_guard<std::mutex> guard(live_mutex());
  live_roots().push_back(this);
  make_current(this);
}

global_root::~global_root() {
  if (!impl) return;
  global_root* saved = s_instance;
  make_current(this);  // the shutdown's own lines go to this root's log manager
  finish();
  {
    std::lock_guard<std::mutex> guard(live_mutex());
    auto& roots = live_roots();
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    bool saved_live = std::find(roots.begin(), roots.end(), saved) != roots.end();
    make_current(saved_live ? saved : (roots.empty() ? nullptr : roots.back()));
  }
  impl.reset();
}

bool global_root::is_live(const global_root* root) {
  std::lock_guard<std::mutex> guard(live_mutex());
  auto& roots = live_roots();
  return std::find(roots.begin(), roots.end(), root) != roots.end();
}

bool global_root::init() {
  bool ok = impl->file_system.init();
  ok = impl->network_manager.init() && ok;
  ok = impl->log_manager.init() && ok;
  ok = impl->param_manager.init() && ok;
  ok = impl->thread_manager.init() && ok;
  ok = impl->profiler.init() && ok;
  return ok;
}

void global_root::finish() {
  impl->profiler.clear();
  impl->dispatcher.stop();
  impl->log_manager.close_network();
  impl->thread_manager.destroy();
  impl->network_manager.clear();
  impl->log_manager.destroy();
}

i_application* global_root::application() const { return impl->application; }
events::i_dispatcher* global_root::dispatcher() const { return &impl->dispatcher; }
fs::i_file_system* global_root::file_system() const { return &impl->file_system; }
logs::i_log_manager* global_root::log_manager() const { return &impl->log_manager; }
net::i_network_manager* global_root::network_manager() const { return &impl->network_manager; }
store::i_param_manager* global_root::param_manager() const { return &impl->param_manager; }
stat::i_profiler* global_root::profiler() const { return &impl->profiler; }
threads::i_thread_manager* global_root::thread_manager() const { return &impl->thread_manager; }

bool global_root::find_bool_param(uint32_t id, bool& value) const {
  if (!impl->param_manager.is_value_exist(id, store::value_type::bool_t)) return false;
  value = impl->param_manager.get_bool(id);
  return true;
}

bool global_root::find_string_param(uint32_t id, std::string& value) const {
  if (!impl->param_manager.is_value_exist(id, store::value_type::string_t)) return false;
  value = impl->param_manager.get_string(id);
  return true;
}

std::string global_root::app_name() const {
  return impl->application != nullptr ? impl->application->get_app_name() : std::string();
}

root_scope::root_scope(global_root* root) : saved(global_root::s_instance) {
  if (root != nullptr) global_root::make_current(root);
}

root_scope::~root_scope() {
  if (global_root::is_live(saved)) {
    global_root::make_current(saved);
  } else {
    std::lock_guard<std::mutex> guard(live_mutex());
    auto& roots = live_roots();
    global_root::make_current(roots.empty() ? nullptr : roots.back());
  }
}

}  // namespace zr
