#pragma once
// Argument sets: fold the arguments of one n-ary operator while it is simplified.
#include <unordered_map>
#include <unordered_set>

#include "bxpr/bxp.hpp"

namespace bxpr {

class ArgSet {
 public:
  virtual bx_t reduce() const = 0;
  virtual void insert(const bx_t& x) = 0;
  virtual bx_t to_op() const = 0;

 protected:
  ~ArgSet() = default;
};

class LatticeArgSet : public ArgSet {
 public:
  LatticeArgSet(const std::vector<bx_t>& args, BaseExpr::Kind kind, bx_t identity, bx_t dominator);
  bx_t reduce() const override;
  void insert(const bx_t& x) override;

 protected:
  ~LatticeArgSet() = default;
  void insert_simplified(const bx_t& x);

  std::vector<bx_t> args;
  std::unordered_set<const BaseExpr*> literals;  // the literals among args: complements in O(1)
  int32_t state = 0;  // 0 empty, 1 args kept, 2 LOG met, 3 dominator met, 4 ILL met
  BaseExpr::Kind kind;
  bx_t identity;
  bx_t dominator;
};

class OrArgSet final : public LatticeArgSet {
 public:
  explicit OrArgSet(const std::vector<bx_t>& a) : LatticeArgSet(a, BaseExpr::OR, Or::identity(), Or::dominator()) {}
  bx_t to_op() const override;
};

class AndArgSet final : public LatticeArgSet {
 public:
  explicit AndArgSet(const std::vector<bx_t>& a)
      : LatticeArgSet(a, BaseExpr::AND, And::identity(), And::dominator()) {}
  bx_t to_op() const override;
};

class XorArgSet final : public ArgSet {
 public:
  explicit XorArgSet(const std::vector<bx_t>& args);
  bx_t reduce() const override;
  void insert(const bx_t& x) override;
  bx_t to_op() const override;

 private:
  std::vector<bx_t> kept() const;

  // Arguments in insertion order; one that a later equal or complementary argument cancels
  // leaves an empty slot, so that each insertion costs O(1).
  std::vector<bx_t> slots;
  std::unordered_map<const BaseExpr*, size_t> slot_of;
  int32_t state = 0;  // 0 collecting, 1 LOG met, 2 ILL met
  bool parity = true;
};

class EqArgSet final : public ArgSet {
 public:
  explicit EqArgSet(const std::vector<bx_t>& args);
  bx_t reduce() const override;
  void insert(const bx_t& x) override;
  bx_t to_op() const override;

 private:
  std::vector<bx_t> args;
  std::unordered_set<const BaseExpr*> literals;  // the literals among args
  int32_t state = 0;  // 0 collecting, 1 LOG met, 2 ILL met
  bool has_zero = false;
  bool has_one = false;
};

}  // namespace bxpr
