// Test-only stand-in for the SCIP library, never installed. It exports every entry point the
// bridge binds and forwards each call to the real library named by PLIVEX_SCIP_SHIM_TARGET, except
// that it fails the entry point PLIVEX_SCIP_SHIM_FAIL names ("SCIPsolve": every call; "SCIPsolve#2":
// the second call after the setting changed) without calling the library: a return code of 0, a
// null pointer or zero. PLIVEX_SCIP_SHIM_MAJOR replaces the major version the library reports.
// It counts the SCIP objects the caller holds (instances, variable and constraint references,
// solution copies), the message handlers the library has not freed, and every call, for the tests to read through
// plivex_scip_shim_live and plivex_scip_shim_calls.
// Built with PLIVEX_SHIM_LACKING it leaves one entry point out.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>

#include "scip/scip_api.hpp"

using namespace scipa;

#define SHIM_EXPORT __attribute__((visibility("default")))

namespace {

std::mutex shim_mutex;
std::string fail_setting;                    // PLIVEX_SCIP_SHIM_FAIL as last seen
std::map<std::string, long> calls_since_setting;
std::map<std::string, long> total_calls;
std::map<std::string, long> live_objects;

void* target_library() {
  static void* handle = [] {
    const char* path = std::getenv("PLIVEX_SCIP_SHIM_TARGET");
    void* h = path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (h == nullptr) {
      std::fprintf(stderr, "fault shim: PLIVEX_SCIP_SHIM_TARGET (%s) names no loadable library\n",
                   path != nullptr ? path : "unset");
      std::abort();
    }
    return h;
  }();
  return handle;
}

void* target(const char* name) {
  void* f = dlsym(target_library(), name);
  if (f == nullptr) {
    std::fprintf(stderr, "fault shim: the target library lacks %s\n", name);
    std::abort();
  }
  return f;
}

bool should_fail(const char* name) {
  std::lock_guard<std::mutex> lock(shim_mutex);
  const char* env = std::getenv("PLIVEX_SCIP_SHIM_FAIL");
  const std::string setting = env != nullptr ? env : "";
  if (setting != fail_setting) {
    fail_setting = setting;
    calls_since_setting.clear();
  }
  ++total_calls[name];
  const long nth = ++calls_since_setting[name];
  const size_t hash = setting.find('#');
  if (setting.compare(0, hash, name) != 0) return false;
  return hash == std::string::npos || std::atol(setting.c_str() + hash + 1) == nth;
}

template <class R>
R failed() {
  if constexpr (std::is_void_v<R>) return;
  else return R{};
}

void count(const char* name, int rc, bool copy_made) {
  static const std::map<std::string, std::pair<const char*, int>> effects = {
      {"SCIPcreate", {"instance", 1}},           {"SCIPfree", {"instance", -1}},
      {"SCIPcreateVarBasic", {"var", 1}},        {"SCIPreleaseVar", {"var", -1}},
      {"SCIPcreateConsBasicLinear", {"cons", 1}}, {"SCIPreleaseCons", {"cons", -1}},
      {"SCIPmessagehdlrCreate", {"handler", 1}},
      {"SCIPcreateFiniteSolCopy", {"sol", 1}},   {"SCIPfreeSol", {"sol", -1}}};
  auto it = effects.find(name);
  if (rc != scip_okay || it == effects.end()) return;
  if (std::strcmp(name, "SCIPcreateFiniteSolCopy") == 0 && !copy_made) return;
  std::lock_guard<std::mutex> lock(shim_mutex);
  live_objects[it->second.first] += it->second.second;
}

// A message handler counts as freed when the library frees it (the free callback the shim gives
// it), not when the caller drops a reference: the library's own count decides.
SCIP_RETCODE handler_freed(SCIP_MESSAGEHDLR*) {
  std::lock_guard<std::mutex> lock(shim_mutex);
  --live_objects["handler"];
  return scip_okay;
}

template <class R, class F, class Args>
R forward(const char* name, F real, Args args) {
  if constexpr (std::tuple_size_v<Args> == 9)
    if constexpr (std::is_same_v<std::tuple_element_t<7, Args>, scip_messagehdlr_free_callback>)
      if (std::get<7>(args) == nullptr) std::get<7>(args) = handler_freed;
  if constexpr (std::is_void_v<R>) {
    std::apply(real, args);
  } else {
    R r = std::apply(real, args);
    if constexpr (std::is_same_v<R, int>) {
      bool copy_made = false;
      if constexpr (std::tuple_size_v<Args> >= 2)
        if constexpr (std::is_same_v<std::tuple_element_t<1, Args>, SCIP_SOL**>) copy_made = *std::get<1>(args) != nullptr;
      count(name, r, copy_made);
      if (std::strcmp(name, "SCIPmajorVersion") == 0)
        if (const char* major = std::getenv("PLIVEX_SCIP_SHIM_MAJOR")) r = std::atoi(major);
    }
    return r;
  }
}

}  // namespace

extern "C" SHIM_EXPORT long plivex_scip_shim_live(const char* kind) {
  std::lock_guard<std::mutex> lock(shim_mutex);
  auto it = live_objects.find(kind);
  return it != live_objects.end() ? it->second : 0;
}

extern "C" SHIM_EXPORT long plivex_scip_shim_calls(const char* name) {
  std::lock_guard<std::mutex> lock(shim_mutex);
  auto it = total_calls.find(name);
  return it != total_calls.end() ? it->second : 0;
}

#ifdef PLIVEX_SHIM_LACKING
#define SCIPgetRhsLinear SCIPgetRhsLinear_left_out
#endif

#define SHIM_FORWARD(name, ret, params, args)                                 \
  extern "C" SHIM_EXPORT ret name params {                                    \
    static const auto real = reinterpret_cast<name##_fn>(target(#name));      \
    if (should_fail(#name)) return failed<ret>();                             \
    return forward<ret>(#name, real, std::make_tuple args);                   \
  }
PLIVEX_SCIP_ENTRY_POINTS(SHIM_FORWARD)
