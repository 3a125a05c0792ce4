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
  bool load_dynamic_library(const std::string& path);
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
