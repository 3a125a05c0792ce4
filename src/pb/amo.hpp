/*
 * Declares a family of encoders that mostly share one control path: the frame's encode prepares
 * the literal list and calls the virtual encodeFramed, which hands it to the method's own
 * encode_intern. The sequential encoder stands outside the frame and repeats those steps itself.
 * Weights and the upper bound are not read, so callers must pass constraints with unit weights and
 * an upper bound of 1. The encoders keep working lists as members, so one object must not encode
 * two constraints at the same time.
 */
#pragma once
// At-most-one encoders: nested, pairwise, binary, bimander, commander, k-product and BDD-sequential.
#include <vector>

#include "pb/encoder.hpp"

// Shared frame: conditionals, info line, literal copy, at-least-one clause for exactly-one, then the encoding.
class AmoFrameEncoder : public Encoder {
 public:
  using Encoder::Encoder;
  using Encoder::encode;
  using Encoder::encodingValue;
  // Fixes the order for the derived classes, which supply the virtual steps and not their own
  // encode.
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;

 protected:
  virtual const char* infoLine() const = 0;
  virtual void encodeFramed(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) = 0;
  // The clause that at least one literal is true, for an exactly-one constraint.
  virtual void atLeastOne(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);
  // Tests just the lower side; the upper bound of 1 is taken as given.
  static bool exactlyOne(const SimplePBConstraint& c) {
    return c.getComparator() == PBL::Comparator::BOTH && c.getGeq() == 1;
  }
  // Refilled on each encode call; subclasses may change it while encoding.
  std::vector<int32_t> literals;
};

class Naive_amo_encoder : public AmoFrameEncoder {
 public:
  using AmoFrameEncoder::AmoFrameEncoder;
  using Encoder::encodingValue;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  // Static and without extra variables, so the other encoders can call it on any sublist.
  static void encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula);

 protected:
  const char* infoLine() const override { return "c encode with naive amo encoder"; }
  void encodeFramed(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager&) override {
    encode_intern(literals, formula);
  }
};

// Halves the list recursively, linking the halves with one new variable per split.
class AMO_Encoder : public AmoFrameEncoder {
 public:
  using AmoFrameEncoder::AmoFrameEncoder;
  using Encoder::encodingValue;
  int64_t encodingValue(const SimplePBConstraint& c) override { return valueFunction(clauseCount(c.getN()), 0); }
  void encode_intern(std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager& auxvars);
  static int64_t clauseCount(int64_t n);
  // Adds the clause of the constraint's literals: at least one is true.
  void encodeEq(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars);

 protected:
  const char* infoLine() const override { return "c encode with nested amo encoder"; }
  // Goes through encodeEq, which reads the literals again from the constraint and yields the same
  // clause.
  void atLeastOne(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override {
    encodeEq(c, formula, auxvars);
  }
  void encodeFramed(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager& auxvars) override {
    encode_intern(literals, formula, auxvars);
  }
};

// Gives each literal a binary code over about log2(n) new variables, which needs few variables but
// several clauses per literal.
class Binary_AMO_Encoder : public AmoFrameEncoder {
 public:
  using AmoFrameEncoder::AmoFrameEncoder;
  using Encoder::encodingValue;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  void encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager& auxvars);

 protected:
  const char* infoLine() const override { return "c encode with binary amo"; }
  void encodeFramed(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  std::vector<int32_t> bits;
  int numBits = 0;
  int numCodes = 0;
  // Number of codes handed out two at a time; the literals that receive them come first in the
  // list.
  int numPairedCodes = 0;
};

// Mixes two methods: pairwise inside a group, binary codes between groups. With one group no bits
// are needed and it is plain pairwise.
class Bimander_amo_encoding : public AmoFrameEncoder {
 public:
  using AmoFrameEncoder::AmoFrameEncoder;
  using Encoder::encodingValue;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  void encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager& auxvars);

 protected:
  const char* infoLine() const override { return "c encode with bimander amo"; }
  void encodeFramed(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager& auxvars) override {
    encode_intern(literals, formula, auxvars);
  }
  // Used by both the encoding and its estimate, so the two agree on the number of groups.
  int64_t groupCount(int64_t n) const;
  std::vector<std::vector<int32_t>> groups;
  std::vector<int32_t> bits;
  int numBits = 0;
  int numCodes = 0;
  int numPairedCodes = 0;
  int numGroups = 0;
};

// Groups literals under commander variables, level by level. The group size is copied at
// construction, while the estimate reads the configuration at call time; changing the
// configuration in between makes them differ.
class commander_encoding : public AmoFrameEncoder {
 public:
  explicit commander_encoding(const std::shared_ptr<PBConfigClass>& config)
      : AmoFrameEncoder(config), groupSize(config->commander_encoding_k) {}
  using Encoder::encodingValue;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  // Works on the member literals, which must be filled first, and leaves the top-level commanders
  // in it when the list was longer than a group.
  void encode_intern(ClauseDatabase& formula, AuxVarManager& auxvars, bool exactlyOne);

 protected:
  const char* infoLine() const override { return "c encode with command encoder amo"; }
  void encodeFramed(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override {
    encode_intern(formula, auxvars, exactlyOne(c));
  }
  int groupSize;
  std::vector<int32_t> group;
  std::vector<int32_t> commanders;
};

// Arranges the literals in a grid and encodes each dimension recursively. As with the commander
// encoder, the settings used for encoding are those from construction, while the estimate takes
// the number of dimensions from the current configuration.
class k_Product : public AmoFrameEncoder {
 public:
  explicit k_Product(const std::shared_ptr<PBConfigClass>& config)
      : AmoFrameEncoder(config),
        minLits(config->k_product_minimum_lit_count_for_splitting),
        dimensions(config->k_product_k) {}
  using Encoder::encodingValue;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  void encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager& auxvars);

 protected:
  const char* infoLine() const override { return "c encode with k-product amo"; }
  void encodeFramed(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager& auxvars) override {
    std::vector<int32_t> vars = literals;
    encode_intern(vars, formula, auxvars);
  }
  // Lists shorter than this are encoded pairwise instead of being split.
  int minLits;
  int dimensions;
};

// Links neighbouring literals through a chain of variables, so clauses and variables both grow
// linearly.
class BDD_Seq_Amo : public Encoder {
 public:
  using Encoder::Encoder;
  using Encoder::encode;
  using Encoder::encodingValue;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override {
    int64_t n = c.getN();
    // Three clauses for each of the first n - 2 links and two for the last, with n - 1 chain
    // variables: n = 4 gives 8 and 3.
    return valueFunction(3 * n - 4, n - 1);
  }
  void encode_intern(std::vector<int32_t>& lits, ClauseDatabase& formula, AuxVarManager& auxvars);

 private:
  std::vector<int32_t> literals;
  // Separate from the literal list, which encode_intern still reads while the chain is built.
  std::vector<int32_t> chainVars;
};
