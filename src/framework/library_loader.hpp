#pragma once
// Opens one shared library at run time and keeps the addresses of its functions by name.
#include <string>
#include <unordered_map>

namespace zr {

class library_loader {
 public:
  library_loader() = default;
  ~library_loader();
  library_loader(const library_loader&) = delete;
  library_loader& operator=(const library_loader&) = delete;

  bool set_lib_path(const std::string& path);
  // Opens with lazy binding; a failure is logged.
  bool load_dynamic_library(const std::string& path);
  // Opens with the given dlopen mode; with `failure` set, the system's reason is handed back there
  // instead of being logged, for a caller that reports it in its own line.
  bool load_dynamic_library(const std::string& path, int mode, std::string* failure);
  // The address of a name in the open library, without a log line; null when it is absent.
  void* find_function(const std::string& name) const;
  // A library is open: path and file name are set and the handle is held.
  bool is_open() const { return handle != nullptr && !library_path.empty() && !library_name.empty(); }
  void* get_function_link(const std::string& name);
  bool add_function_to_map(const std::string& name);
  void* get_function_from_map(const std::string& name);
  bool free_library();

 private:
  void close_library();  // empties map, handle, path and name; returns dlclose's result through `closed_ok`
  std::string library_path;
  std::string library_name;
  void* handle = nullptr;
  std::unordered_map<std::string, void*> functions;
  bool closed_ok = false;
};

}  // namespace zr
