#pragma once
// Named bundles of cdst.* option values. "default" and "plain" are applied by the solver
// facade itself; this class applies "sat" and "unsat".
#include <map>
#include <string>

namespace cdst {

class cdst_config {
 public:
  cdst_config();
  bool has(const char* name) const;
  // Applies "sat" or "unsat" to the service root's parameter manager; false for any other
  // name, and false when a write of the bundle was refused (the other writes still happen).
  bool set(const char* name) const;
  void usage() const {}
  const std::map<std::string, std::string>& entries() const { return configs; }

 private:
  std::map<std::string, std::string> configs;
};

}  // namespace cdst
