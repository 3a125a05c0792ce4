#pragma once
// mxpr::TouchedList: time-stamped change records of a ProblemInstance, read per named reader
// ("UP", "BVE", ...). A read returns what changed since that reader's previous read, each
// index once, newest first; the first read of a name returns the whole domain ascending.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "core/zr_vector.hpp"

namespace mxpr {

class ProblemInstance;

class TouchedList {
 public:
  using record = std::pair<uint64_t, int>;  // (stamp, literal code or clause index)

  std::deque<record> touchedLitQueue;
  std::deque<record> modLitQueue;
  std::deque<record> touchedClauseQueue;
  std::deque<record> modClauseQueue;
  std::map<std::string, uint64_t> iterators;  // smallest stamp each reader has not read
  zr::zr_vector<int> seen;
  uint64_t stamp = 0;
  uint64_t trimStamp = 0;
  int generation = 0;
  int varCount = 0;
  const ProblemInstance& instance;

  explicit TouchedList(const ProblemInstance& inst) : instance(inst) {}

  void init(int vars);
  void addVar();

  void touchLiteral(int lit) { touchedLitQueue.emplace_back(stamp++, lit); }
  void modLiteral(int lit) { modLitQueue.emplace_back(stamp++, lit); }
  void touchClause(int c) { touchedClauseQueue.emplace_back(stamp++, c); }
  void modClause(int c) { modClauseQueue.emplace_back(stamp++, c); }

  zr::zr_vector<int> getModClauses(const std::string& name);
  zr::zr_vector<int> getModVariables(const std::string& name);
  zr::zr_vector<int> getModLiterals(const std::string& name);
  zr::zr_vector<int> getTouchedVariables(const std::string& name);
  zr::zr_vector<int> getTouchedLiterals(const std::string& name);
  zr::zr_vector<int> getBinaryLiterals(const std::string& name);

  void getModVarsCh(uint64_t from, zr::zr_vector<int>& out);
  void getModLiteralsCh(uint64_t from, zr::zr_vector<int>& out);
  void getTouchedVarsCh(uint64_t from, zr::zr_vector<int>& out);
  void getTouchedLiteralsCh(uint64_t from, zr::zr_vector<int>& out);

  void setItr(const std::string& name) { iterators[name] = stamp; }
  void shrink_list(bool flag);

 private:
  // Registers `name` and answers true on its first read; else moves it to now and sets `from`.
  bool beginRead(const std::string& name, uint64_t& from);
  void mark(int index, zr::zr_vector<int>& out) {
    if (seen[index] != generation) {
      seen[index] = generation;
      out.push_back(index);
    }
  }
};

}  // namespace mxpr
