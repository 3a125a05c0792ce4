#pragma once
// What the SCIP bridge tests share: the real SCIP library (the pyscipopt package's, in the project's
// virtual environment), the fault shim and its counters, a recording log sink and small fixtures.
#include <dlfcn.h>
#include <glob.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "framework/test_support.hpp"

namespace scip_test {

// The SCIP library the bridge loads: PLIVEX_SCIP_LIBRARY, or the one the pyscipopt package of the
// project's virtual environment ships.
inline std::string real_library() {
  static const std::string found = [] {
    std::string path;
    if (const char* given = std::getenv("PLIVEX_SCIP_LIBRARY")) {
      path = given;
    } else {
      const std::string pattern =
          std::string(PLIVEX_SOURCE_DIR) + "/.venv/lib/python3*/site-packages/pyscipopt.libs/libscip-*.so*";
      glob_t g{};
      if (glob(pattern.c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0) path = g.gl_pathv[0];
      globfree(&g);
    }
    if (path.empty()) return path;
    path = std::filesystem::canonical(path).string();
    // Held for the whole program: the library stays mapped however often the bridge closes it,
    // so the leak checker can name it in the stacks of what it keeps until the process ends.
    dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return path;
  }();
  return found;
}

// Live SCIP objects and call counts as the fault shim sees them; the shim stays loaded (and keeps
// counting) while this object holds it.
class shim_counters {
 public:
  shim_counters() {
    handle = dlopen(PLIVEX_SCIP_FAULT_SHIM, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    live_fn = reinterpret_cast<long (*)(const char*)>(dlsym(handle, "plivex_scip_shim_live"));
    calls_fn = reinterpret_cast<long (*)(const char*)>(dlsym(handle, "plivex_scip_shim_calls"));
  }
  ~shim_counters() {
    if (handle != nullptr) dlclose(handle);
  }
  bool ok() const { return live_fn != nullptr && calls_fn != nullptr; }
  long live(const char* kind) const { return live_fn(kind); }
  long calls(const char* name) const { return calls_fn(name); }
  // Every kind of SCIP object the caller holds, summed.
  long all_live() const {
    long n = 0;
    for (const char* kind : {"instance", "var", "cons", "handler", "sol"}) n += live(kind);
    return n;
  }

 private:
  void* handle = nullptr;
  long (*live_fn)(const char*) = nullptr;
  long (*calls_fn)(const char*) = nullptr;
};

// Sets an environment variable for a scope.
class env_setting {
 public:
  env_setting(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
  ~env_setting() { unsetenv(name); }

 private:
  const char* name;
};

// Records log lines (level, component, operation, text) for as long as it is installed.
class recording_sink final : public zr::logs::log_sink {
 public:
  struct line {
    zr::logs::level_type level;
    zr::logs::module_type module;
    std::string function;
    std::string text;
  };
  recording_sink() : previous(zr::logs::installed_log_sink()) { zr::logs::install_log_sink(this); }
  ~recording_sink() { zr::logs::install_log_sink(previous); }
  void print_log(zr::logs::level_type level, zr::logs::module_type module, int32_t, const char* function, int32_t,
                 const std::function<const char*()>& message) override {
    lines.push_back({level, module, function != nullptr ? function : "", message()});
  }
  bool has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<line> lines;

 private:
  zr::logs::log_sink* previous;
};

inline std::string write_file(const std::string& path, const std::string& text) {
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  std::ofstream(path) << text;
  return path;
}

// A small LP whose optimum is -1 (x + y = 2 at every optimum, z = 3 + y).
inline const char* tiny_lp =
    "\\ tiny\nMinimize\n obj: x + 2 y - z\nSubject To\n c1: x + y >= 2\n c2: x + z <= 6\n c3: - y + z = 3\n"
    "Bounds\n 0 <= x <= 4\n -1 <= y <= 1\n z <= 9\nEnd\n";

}  // namespace scip_test
