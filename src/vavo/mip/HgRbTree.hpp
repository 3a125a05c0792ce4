/*
 * Keeps elements ordered by key in a balanced binary tree whose nodes are array indices, with -1
 * for none. link() descends by keyLess, attaches the element as a red leaf and restores the colour
 * rules through insertFixup(); unlink() splices an element out and calls deleteFixup() when a
 * black node has left its place. Both reshape the tree through rotate(), which keeps the order.
 * Root and first belong to the owner and must outlive the tree object, and root must be -1 for an
 * empty tree. A linked element's key must not change in a way that alters its order.
 */
#pragma once
// Red-black trees over integer indices into an owner's array: every element carries its own link
// record, the tree only refers to the owner's root (and cached first) variable, so nothing is
// allocated and the owner may reallocate its array.
#include <cstdint>
#include <type_traits>

namespace linhg {

// Parent and colour share one word. With a 32-bit index, a red node under parent 4 holds
// 0x80000005 and a black root holds 0.
template <typename Idx>
struct RbTreeLinks {
  using UIdx = std::make_unsigned_t<Idx>;
  static constexpr UIdx kRedBit = UIdx{1} << (sizeof(Idx) * 8 - 1);
  Idx child[2];
  UIdx parentAndColour;  // parent + 1 (0 for the root) below the top bit; top bit set = red

  Idx parent() const { return static_cast<Idx>(parentAndColour & ~kRedBit) - 1; }
  // Keeps the colour bit, so the word must already hold a value; link() zeroes it first.
  void setParent(Idx p) { parentAndColour = (parentAndColour & kRedBit) | static_cast<UIdx>(p + 1); }
  bool isRed() const { return (parentAndColour & kRedBit) != 0; }
  void makeRed() { parentAndColour |= kRedBit; }
  void makeBlack() { parentAndColour &= ~kRedBit; }
  void setColourOf(const RbTreeLinks& o) { parentAndColour = (parentAndColour & ~kRedBit) | (o.parentAndColour & kRedBit); }
};

// Impl supplies linksOf(Idx) -> RbTreeLinks<Idx>& and keyLess(Idx, Idx) (a strict total order).
// With a first variable the smallest element is cached there.
template <typename Impl, typename Idx>
class RbTree {
 public:
  RbTree(Idx& root, Idx& first) : root_(root), first_(&first) {}
  explicit RbTree(Idx& root) : root_(root), first_(nullptr) {}

  bool empty() const { return root_ == -1; }
  Idx root() const { return root_; }

  Idx first(Idx x) const {
    if (x == -1) return -1;
    while (links(x).child[0] != -1) x = links(x).child[0];
    return x;
  }
  Idx last(Idx x) const {
    if (x == -1) return -1;
    while (links(x).child[1] != -1) x = links(x).child[1];
    return x;
  }
  Idx first() const { return first_ ? *first_ : first(root_); }
  Idx last() const { return last(root_); }
  // Without a right subtree, the next element is the first ancestor reached from its left side.
  // The largest element gives -1.
  Idx successor(Idx x) const {
    if (links(x).child[1] != -1) return first(links(x).child[1]);
    Idx p = links(x).parent();
    while (p != -1 && x == links(p).child[1]) {
      x = p;
      p = links(x).parent();
    }
    return p;
  }
  Idx predecessor(Idx x) const {
    if (links(x).child[0] != -1) return last(links(x).child[0]);
    Idx p = links(x).parent();
    while (p != -1 && x == links(p).child[0]) {
      x = p;
      p = links(x).parent();
    }
    return p;
  }

  // An element already linked is met on the way down and left alone. This relies on the strict
  // total order: equal keys need a tie-break, for example by index.
  void link(Idx z) {
    Idx y = -1;
    Idx x = root_;
    while (x != -1) {
      if (x == z) return;
      y = x;
      x = links(x).child[keyLess(x, z) ? 1 : 0];
    }
    auto& lz = links(z);
    lz.child[0] = -1;
    lz.child[1] = -1;
    lz.parentAndColour = 0;
    lz.setParent(y);
    if (y == -1) {
      root_ = z;
      if (first_) *first_ = z;
    } else {
      links(y).child[keyLess(y, z) ? 1 : 0] = z;
      // A new smallest element can only attach as left child of the old smallest, so this test is
      // enough to keep the cache right.
      if (first_ && y == *first_ && keyLess(z, y)) *first_ = z;
    }
    lz.makeRed();
    insertFixup(z);
  }

  void unlink(Idx z) {
    // Must come before the splice, because successor() reads the links of z.
    if (first_ && *first_ == z) *first_ = successor(z);
    Idx y = z;
    bool yWasRed = links(y).isRed();
    // x fills the gap and may be -1, which has no link record, so its parent is tracked
    // separately.
    Idx x, xParent;
    if (links(z).child[0] == -1) {
      x = links(z).child[1];
      xParent = links(z).parent();
      transplant(z, x);
    } else if (links(z).child[1] == -1) {
      x = links(z).child[0];
      xParent = links(z).parent();
      transplant(z, x);
    } else {
      // With two children, the successor y takes the place of z. It has no left child, so its own
      // place can be filled by its right subtree x.
      y = first(links(z).child[1]);
      yWasRed = links(y).isRed();
      x = links(y).child[1];
      if (links(y).parent() == z) {
        xParent = y;
      } else {
        xParent = links(y).parent();
        transplant(y, x);
        links(y).child[1] = links(z).child[1];
        links(links(y).child[1]).setParent(y);
      }
      transplant(z, y);
      links(y).child[0] = links(z).child[0];
      links(links(y).child[0]).setParent(y);
      // With z's colour on y, black counts change only at the place y left, whose colour yWasRed
      // has kept.
      links(y).setColourOf(links(z));
    }
    if (!yWasRed) deleteFixup(x, xParent);
  }

  // Rotation at x towards direction dir: x's child on the other side takes x's place.
  void rotate(Idx x, int dir) {
    // The child y on the other side must exist. With dir 0, y is the right child: its left subtree
    // becomes x's right one, and x becomes its left child.
    const int other = 1 - dir;
    Idx y = links(x).child[other];
    links(x).child[other] = links(y).child[dir];
    if (links(y).child[dir] != -1) links(links(y).child[dir]).setParent(x);
    const Idx p = links(x).parent();
    links(y).setParent(p);
    if (p == -1)
      root_ = y;
    else
      links(p).child[x == links(p).child[0] ? 0 : 1] = y;
    links(y).child[dir] = x;
    links(x).setParent(y);
  }

 private:
  RbTreeLinks<Idx>& links(Idx x) const { return static_cast<const Impl*>(this)->linksOf(x); }
  bool keyLess(Idx a, Idx b) const { return static_cast<const Impl*>(this)->keyLess(a, b); }
  bool isRed(Idx x) const { return x != -1 && links(x).isRed(); }

  // Leaves u's own links untouched, since unlink() still reads the children and colour of z
  // afterwards.
  void transplant(Idx u, Idx v) {
    const Idx p = links(u).parent();
    if (p == -1)
      root_ = v;
    else
      links(p).child[u == links(p).child[0] ? 0 : 1] = v;
    if (v != -1) links(v).setParent(p);
  }

  void insertFixup(Idx z) {
    // The root is black before an insertion, so a red parent has a parent itself and g is not -1.
    // A red uncle moves the conflict up two levels; otherwise one or two rotations end the loop.
    while (isRed(links(z).parent())) {
      Idx p = links(z).parent();
      Idx g = links(p).parent();
      const int side = p == links(g).child[0] ? 0 : 1;  // side of the parent under g
      const Idx u = links(g).child[1 - side];
      if (isRed(u)) {
        links(p).makeBlack();
        links(u).makeBlack();
        links(g).makeRed();
        z = g;
      } else {
        if (z == links(p).child[1 - side]) {
          z = p;
          rotate(z, side);
          p = links(z).parent();
        }
        links(p).makeBlack();
        links(g).makeRed();
        rotate(g, 1 - side);
      }
    }
    links(root_).makeBlack();
  }

  // Paths through x are one black node short. The sibling w is therefore not -1, which also makes
  // the side clear when x is -1. A red x, or the root, absorbs the shortage by turning black.
  void deleteFixup(Idx x, Idx xParent) {
    while (x != root_ && !isRed(x)) {
      const int side = x == links(xParent).child[0] ? 0 : 1;
      Idx w = links(xParent).child[1 - side];
      if (isRed(w)) {
        links(w).makeBlack();
        links(xParent).makeRed();
        rotate(xParent, side);
        w = links(xParent).child[1 - side];
      }
      // With no red child, w can turn red itself: both sides are then equally short, and the
      // shortage moves up to the parent.
      if (!isRed(links(w).child[0]) && !isRed(links(w).child[1])) {
        links(w).makeRed();
        x = xParent;
        xParent = links(x).parent();
      } else {
        // The closing rotation needs a red child on the far side of w, so a red one on the near
        // side is rotated there first.
        if (!isRed(links(w).child[1 - side])) {
          links(links(w).child[side]).makeBlack();
          links(w).makeRed();
          rotate(w, 1 - side);
          w = links(xParent).child[1 - side];
        }
        links(w).setColourOf(links(xParent));
        links(xParent).makeBlack();
        links(links(w).child[1 - side]).makeBlack();
        rotate(xParent, side);
        x = root_;
        xParent = -1;
      }
    }
    if (x != -1) links(x).makeBlack();
  }

  Idx& root_;
  Idx* first_;
};

}  // namespace linhg
