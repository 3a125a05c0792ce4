/*
 * Declares a set whose members are walked through count() and entry(), while lookups go through
 * pointer_.
 */
#pragma once
// Index set over 0..max_entry with O(1) add, remove and membership.
#include <cstdio>
#include <vector>

namespace vavo {

class HSet {
 public:
  bool setup(int size, int max_entry, bool output_flag = false, FILE* log_file = nullptr, bool debug = false,
             bool allow_assert = true);
  void clear();
  bool add(int entry);
  bool remove(int entry);
  bool in(int entry) const;
  int count() const { return count_; }
  // Only the first count() elements are members; slots after them are spare or stale.
  const std::vector<int>& entry() const { return entry_; }
  bool debug() const;
  void print() const;

 private:
  static constexpr int no_pointer = -1;
  int count_ = 0;
  std::vector<int> entry_;
  bool setup_ = false;
  bool debug_ = false;
  bool allow_assert_ = true;
  bool output_flag_ = false;
  FILE* log_file_ = nullptr;
  // Starting at -1 makes in() return false while pointer_ is still empty.
  int max_entry_ = -1;
  std::vector<int> pointer_;
};

}  // namespace vavo
