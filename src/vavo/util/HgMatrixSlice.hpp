/*
 * Lets a caller loop over one row or column of a sparse matrix under five storage layouts, each a
 * specialization of one template picked by a tag type. A slice holds only pointers and bounds;
 * begin() and end() build iterators that carry the same pointers plus a cursor, and dereferencing
 * gives a small entry object aimed at the current index and value. The list and tree layouts use
 * position -1 for an empty start as well as for the end, so an absent list or tree gives begin()
 * == end(). An iterator already at the end must not be advanced.
 */
#pragma once
// Read-only views of one row or column of a sparse matrix kept in parallel arrays. Each view walks
// the arrays in place and yields (index, value) entries; a view stays valid until the arrays change.
#include <vector>

namespace vavo {

// Tags that are declared but have no body here; they serve only as template arguments that select
// a layout.
struct HgCompressedSlice;
struct HgTripletListSlice;
struct HgTripletTreeSlicePreOrder;
struct HgTripletTreeSliceInOrder;
struct HgTripletPositionSlice;

// The primary template has no definition, so using a tag without a specialization fails at compile
// time.
template <typename SliceType>
class HgMatrixSlice;

// One entry seen through a slice.
class HgSliceNonzero {
 public:
  // A default-built entry holds null pointers; index() and value() may be called only on one built
  // from real addresses.
  HgSliceNonzero() = default;
  // Keeps addresses, not copies, so a value changed in the array later shows through an entry
  // taken earlier.
  HgSliceNonzero(const int* index, const double* value) : index_(index), value_(value) {}
  int index() const { return *index_; }
  double value() const { return *value_; }

 protected:
  const int* index_ = nullptr;
  const double* value_ = nullptr;
};

// Contiguous range [start, end) of compressed arrays.
template <>
class HgMatrixSlice<HgCompressedSlice> {
 public:
  class iterator {
   public:
    iterator(const int* index, const double* value) : index_(index), value_(value) {}
    HgSliceNonzero operator*() const { return HgSliceNonzero(index_, value_); }
    iterator& operator++() {
      ++index_;
      ++value_;
      return *this;
    }
    // Comparing the index pointer is enough, because both pointers advance in step.
    bool operator==(const iterator& o) const { return index_ == o.index_; }
    bool operator!=(const iterator& o) const { return index_ != o.index_; }

   private:
    const int* index_;
    const double* value_;
  };
  HgMatrixSlice(const int* index, const double* value, int start, int end)
      : index_(index), value_(value), start_(start), end_(end) {}
  // With start 3 and end 5 the loop visits positions 3 and 4; equal bounds give an empty slice.
  iterator begin() const { return iterator(index_ + start_, value_ + start_); }
  iterator end() const { return iterator(index_ + end_, value_ + end_); }

 private:
  const int* index_;
  const double* value_;
  int start_, end_;
};

// Linked list: `head`, then next[pos] until -1.
template <>
class HgMatrixSlice<HgTripletListSlice> {
 public:
  class iterator {
   public:
    iterator(const int* index, const double* value, const int* next, int pos)
        : index_(index), value_(value), next_(next), pos_(pos) {}
    HgSliceNonzero operator*() const { return HgSliceNonzero(index_ + pos_, value_ + pos_); }
    iterator& operator++() {
      // The chain must reach -1, or the loop never meets end(). With head 4, next[4] = 1 and
      // next[1] = -1 the visit is 4, 1, end.
      pos_ = next_[pos_];
      return *this;
    }
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }
    bool operator!=(const iterator& o) const { return pos_ != o.pos_; }
    // Position of the current entry in the parallel arrays, for reaching data the entry does not
    // carry; it is -1 at the end.
    int position() const { return pos_; }

   private:
    const int* index_;
    const double* value_;
    const int* next_;
    int pos_;
  };
  HgMatrixSlice(const int* index, const double* value, const int* next, int head)
      : index_(index), value_(value), next_(next), head_(head) {}
  iterator begin() const { return iterator(index_, value_, next_, head_); }
  iterator end() const { return iterator(index_, value_, next_, -1); }

 private:
  const int* index_;
  const double* value_;
  const int* next_;
  int head_;
};

// Binary tree in pre-order: node, left subtree, right subtree; explicit stack with sentinel -1.
template <>
class HgMatrixSlice<HgTripletTreeSlicePreOrder> {
 public:
  class iterator {
   public:
    iterator(const int* index, const double* value, const int* left, const int* right, int pos)
        : index_(index), value_(value), left_(left), right_(right), pos_(pos) {
      stack_.reserve(16);
      // The sentinel is popped once no right subtree is left to visit, which sets pos_ to -1 and
      // so equals end().
      stack_.push_back(-1);
    }
    HgSliceNonzero operator*() const { return HgSliceNonzero(index_ + pos_, value_ + pos_); }
    iterator& operator++() {
      const int l = left_[pos_], r = right_[pos_];
      if (l != -1) {
        // A right child is set aside only when the walk goes left first. For root 0 with leaf
        // children 1 and 2, node 2 is pushed, 1 is visited, then 2 is popped, then -1 ends the
        // walk.
        if (r != -1) stack_.push_back(r);
        pos_ = l;
      } else if (r != -1) {
        pos_ = r;
      } else {
        pos_ = stack_.back();
        stack_.pop_back();
      }
      return *this;
    }
    // The stack is left out of the comparison: within one tree the position alone identifies the
    // step.
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }
    bool operator!=(const iterator& o) const { return pos_ != o.pos_; }
    int position() const { return pos_; }

   private:
    const int* index_;
    const double* value_;
    const int* left_;
    const int* right_;
    int pos_;
    std::vector<int> stack_;
  };
  HgMatrixSlice(const int* index, const double* value, const int* left, const int* right, int root)
      : index_(index), value_(value), left_(left), right_(right), root_(root) {}
  iterator begin() const { return iterator(index_, value_, left_, right_, root_); }
  iterator end() const { return iterator(index_, value_, left_, right_, -1); }

 private:
  const int* index_;
  const double* value_;
  const int* left_;
  const int* right_;
  int root_;
};

// Binary tree in order (ascending key).
template <>
class HgMatrixSlice<HgTripletTreeSliceInOrder> {
 public:
  class iterator {
   public:
    iterator(const int* index, const double* value, const int* left, const int* right, int root)
        : index_(index), value_(value), left_(left), right_(right) {
      stack_.reserve(16);
      stack_.push_back(-1);
      pos_ = -1;
      // Moves at once to the leftmost node, so the first entry is not the root unless the root
      // lacks a left child. A root of -1 just pops the sentinel, which is how end() gets position
      // -1.
      descend(root);
    }
    HgSliceNonzero operator*() const { return HgSliceNonzero(index_ + pos_, value_ + pos_); }
    iterator& operator++() {
      // The node's left subtree is already done, so what follows is the leftmost node of its right
      // subtree or, without one, the nearest ancestor still on the stack.
      const int r = right_[pos_];
      pos_ = -1;
      descend(r);
      return *this;
    }
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }
    bool operator!=(const iterator& o) const { return pos_ != o.pos_; }
    int position() const { return pos_; }

   private:
    // Stacks p and its chain of left children, then takes the top. For root 0 with leaf children 1
    // and 2, the pushes are 0, 1 and the visit order is 1, 0, 2.
    void descend(int p) {
      while (p != -1) {
        stack_.push_back(p);
        p = left_[p];
      }
      pos_ = stack_.back();
      stack_.pop_back();
    }
    const int* index_;
    const double* value_;
    const int* left_;
    const int* right_;
    int pos_;
    std::vector<int> stack_;
  };
  HgMatrixSlice(const int* index, const double* value, const int* left, const int* right, int root)
      : index_(index), value_(value), left_(left), right_(right), root_(root) {}
  iterator begin() const { return iterator(index_, value_, left_, right_, root_); }
  iterator end() const { return iterator(index_, value_, left_, right_, -1); }

 private:
  const int* index_;
  const double* value_;
  const int* left_;
  const int* right_;
  int root_;
};

// A list of positions into the arrays.
template <>
class HgMatrixSlice<HgTripletPositionSlice> {
 public:
  class iterator {
   public:
    iterator(const int* index, const double* value, const int* pos) : index_(index), value_(value), pos_(pos) {}
    HgSliceNonzero operator*() const { return HgSliceNonzero(index_ + *pos_, value_ + *pos_); }
    iterator& operator++() {
      ++pos_;
      return *this;
    }
    // Compares places in the position list, not the positions stored there, so a position listed
    // twice is visited twice.
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }
    bool operator!=(const iterator& o) const { return pos_ != o.pos_; }
    // Reads through the cursor, so unlike in the list and tree iterators it must not be called at
    // the end.
    int position() const { return *pos_; }

   private:
    const int* index_;
    const double* value_;
    const int* pos_;
  };
  HgMatrixSlice(const int* index, const double* value, const int* positions, int len)
      : index_(index), value_(value), positions_(positions), len_(len) {}
  iterator begin() const { return iterator(index_, value_, positions_); }
  iterator end() const { return iterator(index_, value_, positions_ + len_); }

 private:
  const int* index_;
  const double* value_;
  const int* positions_;
  int len_;
};

}  // namespace vavo
