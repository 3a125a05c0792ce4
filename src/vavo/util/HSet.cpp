/*
 * Keeps a set of nonnegative ints in two mirrored arrays: members sit packed at the front of
 * entry_, and pointer_ maps a value to its slot there, or to no_pointer. add and remove update
 * both sides together with count_, and debug checks that they still agree. When setup has not
 * succeeded, add, remove or clear runs it with default settings.
 */
#include "vavo/util/HSet.hpp"

namespace vavo {

bool HSet::setup(int size, int max_entry, bool output_flag, FILE* log_file, bool debug, bool allow_assert) {
  // Cleared first, so rejected arguments leave the set marked as not set up even after an earlier
  // success.
  setup_ = false;
  if (size <= 0 || max_entry < 0) return false;
  max_entry_ = max_entry;
  debug_ = debug;
  allow_assert_ = allow_assert;
  output_flag_ = output_flag;
  log_file_ = log_file;
  entry_.resize(size);
  pointer_.assign(max_entry_ + 1, no_pointer);
  count_ = 0;
  setup_ = true;
  return true;
}

void HSet::clear() {
  if (!setup_) setup(1, 0);
  pointer_.assign(max_entry_ + 1, no_pointer);
  count_ = 0;
}

bool HSet::add(int entry) {
  if (entry < 0) return false;
  if (!setup_) setup(1, entry);
  // The sizes given to setup are only starting capacities: with max_entry_ 3, adding 7 extends
  // pointer_ to 8 elements. A value above the old maximum cannot be a duplicate, so that branch
  // skips the lookup.
  if (entry > max_entry_) {
    pointer_.resize(entry + 1, no_pointer);
    max_entry_ = entry;
  } else if (pointer_[entry] > no_pointer) {
    if (debug_) debug();
    return false;
  }
  if (count_ == static_cast<int>(entry_.size())) entry_.resize(count_ + 1);
  pointer_[entry] = count_;
  entry_[count_++] = entry;
  if (debug_) debug();
  return true;
}

bool HSet::remove(int entry) {
  if (!setup_) {
    setup(1, 0);
    return false;
  }
  if (entry < 0 || entry > max_entry_) return false;
  const int p = pointer_[entry];
  if (p == no_pointer) return false;
  pointer_[entry] = no_pointer;
  // The last member fills the hole, so nothing shifts but the order may change: from 5, 2, 9,
  // removing 5 leaves 9, 2 with pointer_[9] = 0.
  if (p < count_ - 1) {
    const int last = entry_[count_ - 1];
    entry_[p] = last;
    pointer_[last] = p;
  }
  count_--;
  if (debug_) debug();
  return true;
}

bool HSet::in(int entry) const {
  if (entry < 0 || entry > max_entry_) return false;
  return pointer_[entry] != no_pointer;
}

bool HSet::debug() const {
  const bool report = output_flag_ && log_file_ != nullptr;
  if (!setup_) {
    if (report) std::fprintf(log_file_, "HSet: ERROR setup_ not called\n");
    return false;
  }
  auto fail = [&]() {
    if (report) print();
    return false;
  };
  if (max_entry_ < 0) {
    if (report) std::fprintf(log_file_, "HSet: ERROR max_entry_ = %d < %d\n", max_entry_, 0);
    return fail();
  }
  const int size = static_cast<int>(entry_.size());
  // Has to precede the loop, which indexes entry_ with any p below count_.
  if (size < count_) {
    if (report) std::fprintf(log_file_, "HSet: ERROR entry_.size() = %d is less than count_ = %d\n", size, count_);
    return fail();
  }
  int count = 0;
  for (int ix = 0; ix <= max_entry_; ix++) {
    const int p = pointer_[ix];
    if (p == no_pointer) continue;
    if (p < 0 || p >= count_) {
      if (report) std::fprintf(log_file_, "HSet: ERROR pointer_[%d] = %d is not in [0, %d]\n", ix, p, count_);
      return fail();
    }
    if (entry_[p] != ix) {
      if (report) std::fprintf(log_file_, "HSet: ERROR entry_[%d] is %d, not %d\n", p, entry_[p], ix);
      return fail();
    }
    count++;
  }
  // Each accepted pointer leads to a slot holding its own index, so no two share a slot; equal
  // totals mean that all count_ slots are covered.
  if (count != count_) {
    if (report) std::fprintf(log_file_, "HSet: ERROR pointer_ has %d pointers, not %d\n", count, count_);
    return fail();
  }
  return true;
}

void HSet::print() const {
  if (!setup_ || log_file_ == nullptr) return;
  std::fprintf(log_file_, "\nSet(%d, %d):\n", static_cast<int>(entry_.size()), max_entry_);
  std::fprintf(log_file_, "Pointers: Pointers|");
  for (int ix = 0; ix <= max_entry_; ix++)
    if (pointer_[ix] != no_pointer) std::fprintf(log_file_, " %4d", pointer_[ix]);
  std::fprintf(log_file_, "\n");
  std::fprintf(log_file_, "          Entries |");
  for (int ix = 0; ix <= max_entry_; ix++)
    if (pointer_[ix] != no_pointer) std::fprintf(log_file_, " %4d", ix);
  std::fprintf(log_file_, "\n");
  std::fprintf(log_file_, "Entries:  Indices |");
  for (int p = 0; p < count_; p++) std::fprintf(log_file_, " %4d", p);
  std::fprintf(log_file_, "\n");
  std::fprintf(log_file_, "          Entries |");
  for (int p = 0; p < count_; p++) std::fprintf(log_file_, " %4d", entry_[p]);
  std::fprintf(log_file_, "\n");
}

}  // namespace vavo
