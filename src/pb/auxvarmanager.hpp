#pragma once
// Hands out fresh auxiliary variables above the caller's problem variables.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <vector>

class AuxVarManager {
 public:
  explicit AuxVarManager(int first_free) : next_id(first_free) {}
  virtual ~AuxVarManager() = default;

  int getVariable() {
    int id;
    if (!free_pool.empty()) {
      auto it = free_pool.begin();
      id = *it;
      free_pool.erase(it);
    } else {
      if (next_id == std::numeric_limits<int>::max())
        throw std::overflow_error("AuxVarManager: no variable id is left below 2147483647");
      id = next_id++;
    }
    if (remember_list) remember_list->push_back(id);
    return id;
  }
  void freeVariable(int id) { free_pool.insert(id); }
  void freeVariables(int first, int last) {
    for (int64_t v = first; v <= last; ++v) freeVariable(static_cast<int>(v));
  }
  void freeVariables2(const std::vector<int>& ids) {
    for (int v : ids) freeVariable(v);
  }
  void resetAuxVarsTo(int v) {
    next_id = v;
    for (auto it = free_pool.begin(); it != free_pool.end();) {
      if (*it >= v) {
        it = free_pool.erase(it);
      } else {
        ++it;
      }
    }
  }
  int getBiggestReturnedAuxVar() const { return next_id - 1; }
  void startRememberReturnedVariables(std::vector<int>* list) { remember_list = list; }
  void stopRememerReturnedVariables() { remember_list = nullptr; }

 private:
  int next_id;                              // smallest id the counter has not handed out
  std::unordered_set<int> free_pool;        // ids given back, handed out first
  std::vector<int>* remember_list = nullptr;  // borrowed; every id handed out is appended
};
