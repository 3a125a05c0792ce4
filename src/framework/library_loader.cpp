#include "framework/library_loader.hpp"

#include <dlfcn.h>

#include "core/log.hpp"
#include "core/string_utils.hpp"

namespace zr {

library_loader::~library_loader() {
  if (handle != nullptr) close_library();
}

void library_loader::close_library() {
  functions.clear();
  closed_ok = dlclose(handle) == 0;
  handle = nullptr;
  library_path.clear();
  library_name.clear();
}

bool library_loader::set_lib_path(const std::string& path) {
  library_path = path;
  return stru::get_file_name_from_path(path, library_name);
}

bool library_loader::load_dynamic_library(const std::string& path) {
  return load_dynamic_library(path, RTLD_LAZY, nullptr);
}

bool library_loader::load_dynamic_library(const std::string& path, int mode, std::string* failure) {
  if (path.empty()) {
    ZR_LOG(warning, core, "Dynamic library path for loading is empty.");
    return false;
  }
  if (handle != nullptr) close_library();
  set_lib_path(path);
  // The path comes from a parameter on purpose: loading it is this loader's whole job.
  void* h = dlopen(path.c_str(), mode);
  if (h != nullptr) {
    handle = h;
    return true;
  }
  const char* err = dlerror();
  if (failure != nullptr) *failure = err != nullptr ? err : "unknown reason";
  else ZR_LOG(error, core, "Failed to load SO <%s>, reason: %s", path, err != nullptr ? err : "");
  return false;
}

void* library_loader::find_function(const std::string& name) const {
  if (handle == nullptr || name.empty()) return nullptr;
  return dlsym(handle, name.c_str());
}

void* library_loader::get_function_link(const std::string& name) {
  if (name.empty()) {
    ZR_LOG(error, core, "Function name is empty.");
    return nullptr;
  }
  if (handle == nullptr) {
    ZR_LOG(error, core, "Unable to get function <%s> because Dynamic library <%s> is not loaded.", name,
           library_name);
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle, name.c_str());
  const char* err = dlerror();
  if (address == nullptr || err != nullptr) {
    std::string reason = err != nullptr ? err : "";
    ZR_LOG(error, core, "Unable to get function <%s> from Dynamic library <%s>. Reason: %s", name, library_name,
           reason);
    return nullptr;
  }
  return address;
}

bool library_loader::add_function_to_map(const std::string& name) {
  if (functions.count(name) != 0) {
    ZR_LOG(warning, core, "Function <%s> already exists in dynamic library <%s>.", name, library_name);
    return false;
  }
  void* address = get_function_link(name);
  if (address == nullptr) {
    ZR_LOG(warning, core, "Function <%s> in dynamic library <%s> not found.", name, library_name);
    return false;
  }
  functions.emplace(name, address);
  return true;
}

void* library_loader::get_function_from_map(const std::string& name) {
  auto it = functions.find(name);
  if (it != functions.end()) return it->second;
  ZR_LOG(warning, core, "Function <%s> in map not found.", name);
  return nullptr;
}

bool library_loader::free_library() {
  if (handle == nullptr) return false;
  close_library();
  return closed_ok;
}

}  // namespace zr
