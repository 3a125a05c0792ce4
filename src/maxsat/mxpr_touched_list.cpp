// mxpr::TouchedList: reads walk the queues from the newest record back to the reader's
// position; the rising `generation` makes each index appear once per read without clearing.
#include "maxsat/mxpr_touched_list.hpp"

#include <algorithm>

#include "maxsat/mxpr_problem_instance.hpp"

namespace mxpr {

// Serves named readers that poll for changed variables, literals and clauses. All four queues draw
// from one stamp counter, so each is sorted by stamp and a backward walk can stop at the first
// record older than the reader's position. A getter calls beginRead first and then collects
// through mark, which relies on the generation just raised. init restarts the stamps and forgets
// records and readers alike, while shrink_list drops records the slowest reader has passed.
void TouchedList::init(int vars) {
  varCount = vars;
  generation = 1;
  stamp = 1;
  trimStamp = 1;
  touchedLitQueue.clear();
  modLitQueue.clear();
  touchedClauseQueue.clear();
  modClauseQueue.clear();
  iterators.clear();
  seen.assign(2 * static_cast<size_t>(vars), 0);
}

// New slots hold 0, which matches no generation because counting starts at 1. If getModClauses
// widened the table beyond 2 * varCount, this cuts it back and the next clause read widens it
// again.
void TouchedList::addVar() {
  ++varCount;
  seen.resize(2 * static_cast<size_t>(varCount), 0);
}

bool TouchedList::beginRead(const std::string& name, uint64_t& from) {
  auto it = iterators.find(name);
  if (it == iterators.end()) {
    iterators.emplace(name, stamp);
    return true;
  }
  ++generation;
  from = it->second;
  // The next free stamp becomes the position: with from = 5 and stamp = 9, this read covers 5 to
  // 8. Getters called with the same name share that position.
  it->second = stamp;
  return false;
}

static zr::zr_vector<int> whole_range(int n) {
  zr::zr_vector<int> out(n);
  for (int i = 0; i < n; ++i) out[i] = i;
  return out;
}

void TouchedList::getModVarsCh(uint64_t from, zr::zr_vector<int>& out) {
  for (auto it = modLitQueue.rbegin(); it != modLitQueue.rend() && it->first >= from; ++it) mark(it->second >> 1, out);
  // Clause records hold an index, so the literals come from the clause as it stands now, not as it
  // was when recorded.
  for (auto it = modClauseQueue.rbegin(); it != modClauseQueue.rend() && it->first >= from; ++it)
    for (int l : instance.clauses[it->second].lits) mark(l >> 1, out);
}

void TouchedList::getModLiteralsCh(uint64_t from, zr::zr_vector<int>& out) {
  for (auto it = modLitQueue.rbegin(); it != modLitQueue.rend() && it->first >= from; ++it) mark(it->second, out);
  for (auto it = modClauseQueue.rbegin(); it != modClauseQueue.rend() && it->first >= from; ++it)
    for (int l : instance.clauses[it->second].lits) mark(l, out);
}

void TouchedList::getTouchedVarsCh(uint64_t from, zr::zr_vector<int>& out) {
  for (auto it = touchedLitQueue.rbegin(); it != touchedLitQueue.rend() && it->first >= from; ++it)
    mark(it->second >> 1, out);
  for (auto it = touchedClauseQueue.rbegin(); it != touchedClauseQueue.rend() && it->first >= from; ++it)
    for (int l : instance.clauses[it->second].lits) mark(l >> 1, out);
}

void TouchedList::getTouchedLiteralsCh(uint64_t from, zr::zr_vector<int>& out) {
  for (auto it = touchedLitQueue.rbegin(); it != touchedLitQueue.rend() && it->first >= from; ++it)
    mark(it->second, out);
  for (auto it = touchedClauseQueue.rbegin(); it != touchedClauseQueue.rend() && it->first >= from; ++it)
    for (int l : instance.clauses[it->second].lits) mark(l, out);
}

zr::zr_vector<int> TouchedList::getModClauses(const std::string& name) {
  uint64_t from = 0;
  zr::zr_vector<int> out;
  if (beginRead(name, from)) {
    for (size_t c = 0; c < instance.clauses.size(); ++c)
      if (!instance.clauseRemoved[c]) out.push_back(static_cast<int>(c));
    return out;
  }
  // Clause indexes share the mark table with literal codes, so it must cover the highest clause
  // index before mark runs.
  if (seen.size() < instance.clauses.size()) seen.resize(instance.clauses.size(), 0);
  for (auto it = modClauseQueue.rbegin(); it != modClauseQueue.rend() && it->first >= from; ++it)
    if (!instance.clauseRemoved[it->second]) mark(it->second, out);
  return out;
}

zr::zr_vector<int> TouchedList::getModVariables(const std::string& name) {
  uint64_t from = 0;
  if (beginRead(name, from)) return whole_range(varCount);
  zr::zr_vector<int> out;
  getModVarsCh(from, out);
  return out;
}

zr::zr_vector<int> TouchedList::getModLiterals(const std::string& name) {
  uint64_t from = 0;
  if (beginRead(name, from)) return whole_range(2 * varCount);
  zr::zr_vector<int> out;
  getModLiteralsCh(from, out);
  return out;
}

zr::zr_vector<int> TouchedList::getTouchedVariables(const std::string& name) {
  uint64_t from = 0;
  if (beginRead(name, from)) return whole_range(varCount);
  zr::zr_vector<int> out;
  getModVarsCh(from, out);
  // Both walks run under one generation, so a variable already reported as modified isn't repeated
  // for being touched.
  getTouchedVarsCh(from, out);
  return out;
}

zr::zr_vector<int> TouchedList::getTouchedLiterals(const std::string& name) {
  uint64_t from = 0;
  if (beginRead(name, from)) return whole_range(2 * varCount);
  zr::zr_vector<int> out;
  getModLiteralsCh(from, out);
  getTouchedLiteralsCh(from, out);
  return out;
}

zr::zr_vector<int> TouchedList::getBinaryLiterals(const std::string& name) {
  uint64_t from = 0;
  if (beginRead(name, from)) return whole_range(2 * varCount);
  zr::zr_vector<int> out;
  // Length is checked at read time: a clause recorded with three literals that now holds two
  // counts.
  for (auto it = modClauseQueue.rbegin(); it != modClauseQueue.rend() && it->first >= from; ++it) {
    const auto& lits = instance.clauses[it->second].lits;
    if (lits.size() == 2) {
      mark(lits[0], out);
      mark(lits[1], out);
    }
  }
  return out;
}

void TouchedList::shrink_list(bool) {
  uint64_t m = 1000000000000000000ULL;
  for (const auto& kv : iterators) m = std::min(m, kv.second);
  // Trimming waits until the slowest reader is at least varCount stamps past the last trim. With
  // varCount 100 and trimStamp 1, a minimum of 60 does nothing and 101 trims.
  if (m <= trimStamp || m - trimStamp < static_cast<uint64_t>(std::max(varCount, 0))) return;
  trimStamp = m;
  // Stamps rise from front to back, so popping stops at the first record still wanted. A reader
  // registered later doesn't need the dropped ones, as its first read bypasses the queues.
  auto drop = [this](std::deque<record>& q) {
    while (!q.empty() && q.front().first < trimStamp) q.pop_front();
    q.shrink_to_fit();
  };
  drop(touchedLitQueue);
  drop(touchedClauseQueue);
  drop(modLitQueue);
  drop(modClauseQueue);
}

}  // namespace mxpr
