/*
 * Walks expression nodes and enumerates the 2^n assignments of n variables, exposing them as
 * points, literal terms or cofactors. A single binary counter drives every enumeration: the point
 * and term iterators translate its bits, and the domain and cofactor iterators sit on top of the
 * point iterator. Each iterator stands on its first value once constructed, and a
 * default-constructed one serves as the end. Dereferencing returns a reference to a member that
 * the next step overwrites, so a value that must outlive the step has to be copied.
 */
#pragma once
// Forward iterators over nodes, points, terms and cofactors.
#include <map>
#include <vector>

#include "bxpr/bxp.hpp"

namespace bxpr {

class dfs_iter {
 public:
  // UNSEEN nodes still need their operands pushed, EXPANDED ones wait for those operands, FINISHED
  // ones have been yielded.
  enum Color { UNSEEN = 0, EXPANDED = 1, FINISHED = 2 };

  dfs_iter() = default;
  explicit dfs_iter(const bx_t& expr);

  const bx_t& operator*() const { return current; }
  const bx_t& get_value() const { return current; }
  dfs_iter& operator++() {
    step();
    return *this;
  }
  const dfs_iter& next() {
    step();
    return *this;
  }
  // Compares the current node by address; two exhausted iterators match because both hold null.
  bool operator==(const dfs_iter& o) const { return current_node() == o.current_node(); }
  bool operator!=(const dfs_iter& o) const { return !(*this == o); }
  bool done() const { return current == nullptr; }

 private:
  void step();
  const BaseExpr* current_node() const { return current.get(); }

  std::map<const BaseExpr*, Color> colors;  // by node identity; the stack and root keep nodes alive
  bx_t root;
  std::vector<bx_t> stack;
  bx_t current;  // null when exhausted
};

class space_iter {
 public:
  // With n = 0 the only bit is the end flag, already set, so this iterator is done from the start.
  space_iter() : n(0), bits{true} {}
  explicit space_iter(uint64_t num);

  const std::vector<bool>& operator*() const { return bits; }
  const std::vector<bool>& get_value() const { return bits; }
  space_iter& operator++() {
    step();
    return *this;
  }
  const space_iter& next() {
    step();
    return *this;
  }
  // Only the end flags are compared, so two unfinished iterators are equal even at different
  // assignments. The test is meaningful against an end iterator, not for comparing positions.
  bool operator==(const space_iter& o) const { return bits[n] == o.bits[o.n]; }
  bool operator!=(const space_iter& o) const { return !(*this == o); }
  bool parity() const;
  bool done() const { return bits[n]; }

 private:
  void step();
  uint64_t n;
  std::vector<bool> bits;  // bits[n] is the overflow flag
};

class points_iter {
 public:
  points_iter() = default;
  explicit points_iter(const std::vector<var_t>& vs);

  const point_t& operator*() const { return point; }
  const point_t& get_value() const { return point; }
  points_iter& operator++() {
    step();
    return *this;
  }
  const points_iter& next() {
    step();
    return *this;
  }
  // Inherits the counter's rule: equal means both finished or both unfinished.
  bool operator==(const points_iter& o) const { return space == o.space; }
  bool operator!=(const points_iter& o) const { return !(*this == o); }
  bool done() const { return space.done(); }

 private:
  void step();
  space_iter space;
  std::vector<var_t> vars;
  point_t point;
};

class terms_iter {
 public:
  terms_iter() = default;
  explicit terms_iter(const std::vector<bx_t>& lits);
  explicit terms_iter(const std::vector<var_t>& vs);

  const std::vector<bx_t>& operator*() const { return term; }
  const std::vector<bx_t>& get_value() const { return term; }
  terms_iter& operator++() {
    step();
    return *this;
  }
  const terms_iter& next() {
    step();
    return *this;
  }
  bool operator==(const terms_iter& o) const { return space == o.space; }
  bool operator!=(const terms_iter& o) const { return !(*this == o); }
  bool done() const { return space.done(); }

 private:
  void step();
  void fill();
  space_iter space;
  std::vector<bx_t> lits;
  std::vector<bx_t> term;
};

class domain_iter {
 public:
  domain_iter() = default;
  explicit domain_iter(const bx_t& f);

  const point_t& operator*() const { return *points; }
  const point_t& get_value() const { return *points; }
  domain_iter& operator++() {
    ++points;
    return *this;
  }
  const domain_iter& next() {
    ++points;
    return *this;
  }
  bool operator==(const domain_iter& o) const { return points == o.points; }
  bool operator!=(const domain_iter& o) const { return !(*this == o); }
  bool done() const { return points.done(); }

 private:
  // Declared before points because the constructor builds points from this set.
  var_set support;
  points_iter points;
};

class cf_iter {
 public:
  cf_iter() = default;
  cf_iter(const bx_t& f, const std::vector<var_t>& vs);

  const bx_t& operator*() const { return cofactor; }
  const bx_t& get_value() const { return cofactor; }
  cf_iter& operator++() {
    step();
    return *this;
  }
  const cf_iter& next() {
    step();
    return *this;
  }
  bool operator==(const cf_iter& o) const { return points == o.points; }
  bool operator!=(const cf_iter& o) const { return !(*this == o); }
  bool done() const { return points.done(); }

 private:
  void step();
  bx_t f;
  points_iter points;
  // Recomputed from f at each step rather than derived from the previous cofactor.
  bx_t cofactor;
};

}  // namespace bxpr
