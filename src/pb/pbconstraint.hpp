/*
 * Models sums of weighted literals compared with a lower bound, an upper bound or both.
 * PBConstraint holds the plain form, SimplePBConstraint adds a type and stored maxima, and
 * IncSimplePBConstraint adds the shift and initial bounds needed for later tightening.
 * IncPBConstraint stands outside that hierarchy: it keeps the caller's sum and points to one
 * simplified form, or to a separate one per side. Tightening runs from there through the
 * simplified form into IncrementalData. Simplified forms are held by shared pointer, so copies of
 * an IncPBConstraint act on the same ones.
 */
#pragma once
// Weighted literals and pseudo-Boolean constraints: plain, simplified and incremental.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Only references to these two are needed here, so a declaration is enough and the header stays
// free of their includes.
class ClauseDatabase;
class AuxVarManager;

namespace PBL {

// Decides which of the two stored bounds counts: leq for LEQ, geq for GEQ, and the range from geq
// to leq for BOTH.
enum class Comparator : int32_t { LEQ = 0, GEQ = 1, BOTH = 2 };

// One term of a sum. A negative lit stands for the negated variable, so 3 and -3 are different
// literals of the same variable.
struct WeightedLit {
  int32_t lit = 0;
  int64_t weight = 0;

  WeightedLit() = default;
  // The literal comes first although most texts show the weight first; swapped integers would
  // still compile through implicit conversion.
  WeightedLit(int32_t l, int64_t w) : lit(l), weight(w) {}
  virtual ~WeightedLit() = default;
  WeightedLit(const WeightedLit&) = default;
  WeightedLit& operator=(const WeightedLit&) = default;

  // The operators look at the literal alone: two terms on literal 4 with weights 1 and 9 are
  // equal, and sorting with them puts duplicates side by side.
  bool operator<(const WeightedLit& o) const { return lit < o.lit; }
  bool operator>(const WeightedLit& o) const { return lit > o.lit; }
  bool operator==(const WeightedLit& o) const { return lit == o.lit; }
  bool operator!=(const WeightedLit& o) const { return lit != o.lit; }

  // Orders by weight despite the name, as does compVariable_des; terms of equal weight count as
  // equivalent, so std::sort may leave them in any order.
  static bool compVariable_asc(const WeightedLit& a, const WeightedLit& b) { return a.weight < b.weight; }
  static bool compVariable_des(const WeightedLit& a, const WeightedLit& b) { return a.weight > b.weight; }
  // Compares magnitudes, so x and -x end up next to each other. The 64-bit cast keeps std::abs
  // defined for -2^31.
  static bool compVariable_des_var(const WeightedLit& a, const WeightedLit& b) {
    return std::abs(static_cast<int64_t>(a.lit)) > std::abs(static_cast<int64_t>(b.lit));
  }

  void to_string(std::string& out) const;
  std::string to_string_bind() const;
};

class PBConstraint {
 public:
  PBConstraint() = default;
  PBConstraint(const std::vector<WeightedLit>& literals, Comparator comparator, int64_t leq, int64_t geq);
  PBConstraint(const std::vector<WeightedLit>& literals, Comparator comparator, int64_t bound);
  PBConstraint(const PBConstraint&) = default;
  PBConstraint& operator=(const PBConstraint&) = default;
  virtual ~PBConstraint() = default;

  virtual void printGeq(bool error) const;
  virtual void print(bool error) const;
  virtual void printNoNL(bool error) const;

  const std::vector<WeightedLit>& getWeightedLiterals() const { return weighted_literals; }
  // Edits made through this reference do not update the type, max_sum or max_weight that a
  // SimplePBConstraint stores beside the terms.
  std::vector<WeightedLit>& weightedLiterals() { return weighted_literals; }
  Comparator getComparator() const { return comparator; }
  // Switches which bound is read without touching either, so the newly used side should have been
  // set beforehand.
  void setComparator(Comparator c) { comparator = c; }
  int64_t getLeq() const { return leq; }
  int64_t getGeq() const { return geq; }
  void setLeq(int64_t v) { leq = v; }
  void setGeq(int64_t v) { geq = v; }
  int32_t getN() const { return static_cast<int32_t>(weighted_literals.size()); }
  int64_t getMaxSum() const;
  int64_t getMinSum() const;

  void addConditional(int32_t lit) { conditionals.push_back(lit); }
  // Taking the list by value lets a constraint be given its own conditionals, since a vector may
  // not insert a range of itself. Repeated literals are kept.
  void addConditionals(std::vector<int32_t> lits) { conditionals.insert(conditionals.end(), lits.begin(), lits.end()); }
  void clearConditionals() { conditionals.clear(); }
  const std::vector<int32_t>& getConditionals() const { return conditionals; }

  PBConstraint getLeqConstraint() const;
  PBConstraint getGeqConstraint() const;

  // The text methods are not virtual, unlike the print methods: through a PBConstraint reference
  // the base version runs, even for a simplified constraint.
  void to_string(std::string& out) const;
  void to_string2(std::string& out) const;
  std::string to_string_bind() const;
  std::string to_string2_bind() const;

 protected:
  std::string print_text(bool with_conditionals) const;

  int64_t leq = 0;
  int64_t geq = 0;
  std::vector<WeightedLit> weighted_literals;
  Comparator comparator = Comparator::LEQ;
  std::vector<int32_t> conditionals;
};

// Appends the "[%d, %zd]  " form of each term.
void terms_to_string(const std::vector<WeightedLit>& lits, std::string& out);
// The print form of the terms and bounds: "2 x1 +3 -x2 =< 4".
std::string terms_print_text(const std::vector<WeightedLit>& lits, Comparator c, int64_t leq, int64_t geq);

}  // namespace PBL

// The kind of a simplified constraint. DONTCARE is also the value of a default-constructed one,
// and makes the print methods write a marker instead of the terms.
enum class PBTYPE : int32_t { DONTCARE = 0, AMO = 1, AMK = 2, PB = 3 };

// A constraint with its kind and maxima worked out beforehand; the constructors store these values
// as given and do not check them against the terms.
class SimplePBConstraint : public PBL::PBConstraint {
 public:
  SimplePBConstraint() = default;
  SimplePBConstraint(int64_t max_sum, int64_t max_weight, PBTYPE type, const std::vector<PBL::WeightedLit>& literals,
                     PBL::Comparator comparator, int64_t leq, int64_t geq)
      : PBConstraint(literals, comparator, leq, geq), type(type), max_sum(max_sum), max_weight(max_weight) {}
  SimplePBConstraint(int64_t max_sum, int64_t max_weight, PBTYPE type, const std::vector<PBL::WeightedLit>& literals,
                     PBL::Comparator comparator, int64_t bound)
      : PBConstraint(literals, comparator, bound), type(type), max_sum(max_sum), max_weight(max_weight) {}
  SimplePBConstraint(const SimplePBConstraint&) = default;
  SimplePBConstraint& operator=(const SimplePBConstraint&) = default;

  void print(bool error) const override;
  void printNoNL(bool error) const override;

  PBTYPE getType() const { return type; }
  // Hides the base method, which adds the weights up anew; a call through a PBConstraint reference
  // gets the computed sum instead of this stored one.
  int64_t getMaxSum() const { return max_sum; }
  int64_t getMaxWeight() const { return max_weight; }

  void to_string(std::string& out) const;
  std::string to_string_bind() const;

 protected:
  PBTYPE type = PBTYPE::DONTCARE;
  int64_t max_sum = 0;
  int64_t max_weight = 0;
};

// Interface to the state an encoder leaves behind so that a bound can be tightened later without
// encoding the constraint again.
class IncrementalData {
 public:
  virtual ~IncrementalData() = default;
  // IncSimplePBConstraint calls this with the shifted bound, and only when that is positive, above
  // init_geq and not above the current leq.
  virtual void encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager& auxVars,
                            std::vector<int32_t> conditionals) = 0;
  // IncSimplePBConstraint calls this with the shifted bound, and only when that is above 0, below
  // init_leq and not below the current geq.
  virtual void encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager& auxVars,
                            std::vector<int32_t> conditionals) = 0;
};

// A simplified constraint whose bounds can move after encoding. The inherited leq and geq hold the
// latest shifted bounds, while init_leq and init_geq record where the encoding began.
class IncSimplePBConstraint : public SimplePBConstraint {
 public:
  IncSimplePBConstraint() = default;
  IncSimplePBConstraint(int64_t max_sum, int64_t max_weight, int64_t normalized_offset, PBTYPE type,
                        const std::vector<PBL::WeightedLit>& literals, PBL::Comparator comparator, int64_t leq,
                        int64_t geq)
      : SimplePBConstraint(max_sum, max_weight, type, literals, comparator, leq, geq),
        normalized_offset(normalized_offset), init_leq(leq), init_geq(geq) {}
  // Suits an at-most form: with init_geq at 0, a positive shifted lower bound counts as a
  // tightening.
  IncSimplePBConstraint(int64_t max_sum, int64_t max_weight, int64_t normalized_offset, PBTYPE type,
                        const std::vector<PBL::WeightedLit>& literals, PBL::Comparator comparator, int64_t bound)
      : SimplePBConstraint(max_sum, max_weight, type, literals, comparator, bound),
        normalized_offset(normalized_offset), init_leq(bound), init_geq(0) {}
  IncSimplePBConstraint(const IncSimplePBConstraint& o)
      : SimplePBConstraint(o), normalized_offset(o.normalized_offset), init_leq(o.init_leq), init_geq(o.geq),
        inc_data(o.inc_data) {}

  // Has to be called before a bound that is neither trivial nor contradictory can be tightened;
  // until then such a request returns false.
  void setIncrementalData(std::shared_ptr<IncrementalData> data) { inc_data = std::move(data); }
  const std::shared_ptr<IncrementalData>& getIncrementalData() const { return inc_data; }
  int64_t getNormalizedOffset() const { return normalized_offset; }
  int64_t getInitLeq() const { return init_leq; }
  int64_t getInitGeq() const { return init_geq; }

  // Bounds in the caller's (unshifted) scale. Return false when the tightening needs encoding
  // state that was never attached.
  bool encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager& auxVars);
  bool encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager& auxVars);

 private:
  void add_guarded_unsat(ClauseDatabase& formula);

  // Added to a caller's bound to reach the scale of the simplified sum. For instance 3 x1 -2 x2 <=
  // 4 equals 3 x1 +2 -x2 <= 6, an offset of 2.
  int64_t normalized_offset = 0;
  int64_t init_leq = 0;
  int64_t init_geq = 0;
  // Copies share this state and do not clone it, so tightening one copy works on the same encoding
  // as the other.
  std::shared_ptr<IncrementalData> inc_data;
};

// The caller's handle on a constraint whose bounds may be tightened. Bounds here are in the
// caller's scale; conversion to the simplified form happens on the way down.
class IncPBConstraint {
 public:
  IncPBConstraint() = default;
  IncPBConstraint(const std::vector<PBL::WeightedLit>& literals, PBL::Comparator comparator, int64_t leq, int64_t geq)
      : leq(leq), geq(geq), init_leq(leq), init_geq(geq), weighted_literals(literals), comparator(comparator) {}
  IncPBConstraint(const std::vector<PBL::WeightedLit>& literals, PBL::Comparator comparator, int64_t bound);
  IncPBConstraint(const IncPBConstraint&) = default;
  IncPBConstraint& operator=(const IncPBConstraint&) = default;
  virtual ~IncPBConstraint() = default;

  const std::vector<PBL::WeightedLit>& getWeightedLiterals() const { return weighted_literals; }
  PBL::Comparator getComparator() const { return comparator; }
  void setComparator(PBL::Comparator c) { comparator = c; }
  int64_t getLeq() const { return leq; }
  int64_t getGeq() const { return geq; }
  int32_t getN() const { return static_cast<int32_t>(weighted_literals.size()); }
  void addConditional(int32_t lit) { conditionals.push_back(lit); }
  void addConditionals(std::vector<int32_t> lits) { conditionals.insert(conditionals.end(), lits.begin(), lits.end()); }
  void clearConditionals() { conditionals.clear(); }
  const std::vector<int32_t>& getConditionals() const { return conditionals; }

  PBL::PBConstraint getNonIncConstraint() const;
  // The new half takes the current leq as its initial bound too, so later requests are measured
  // against that value.
  IncPBConstraint getLeqConstraint() const { return IncPBConstraint(weighted_literals, PBL::Comparator::LEQ, leq); }
  IncPBConstraint getGeqConstraint() const { return IncPBConstraint(weighted_literals, PBL::Comparator::GEQ, geq); }

  void setIncSimplePBConstraint(std::shared_ptr<IncSimplePBConstraint> c) { inc_simple = std::move(c); }
  const std::shared_ptr<IncSimplePBConstraint>& getIncSimplePBConstraint() const { return inc_simple; }
  // Setting either half switches the object to dual mode, after which inc_simple is no longer
  // consulted. Both halves should be set, because tightening a side that has none logs an error
  // and returns false.
  void setLeqIncSimplePBConstraint(std::shared_ptr<IncSimplePBConstraint> c) {
    leq_inc_simple = std::move(c);
    is_dual_encoded = true;
  }
  void setGeqIncSimplePBConstraint(std::shared_ptr<IncSimplePBConstraint> c) {
    geq_inc_simple = std::move(c);
    is_dual_encoded = true;
  }

  // Return false (and change nothing) when the constraint was never encoded.
  bool encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager& auxVars);
  bool encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager& auxVars);

  void print() const;
  void to_string(std::string& out) const;
  void to_string2(std::string& out) const;
  std::string to_string_bind() const;
  std::string to_string2_bind() const;

 private:
  int64_t leq = 0;
  int64_t geq = 0;
  // Fixed at construction; a request on the constraint's own side that is no tighter than this
  // returns true at once and writes no clause.
  int64_t init_leq = 0;
  int64_t init_geq = 0;
  std::vector<PBL::WeightedLit> weighted_literals;
  PBL::Comparator comparator = PBL::Comparator::BOTH;
  // Used while is_dual_encoded is false. For a GEQ constraint it holds the negated sum as an
  // at-most, otherwise the caller's sum.
  std::shared_ptr<IncSimplePBConstraint> inc_simple;
  bool is_dual_encoded = false;
  std::shared_ptr<IncSimplePBConstraint> leq_inc_simple;
  // Holds the lower side as an at-most over the negated sum, so a new lower bound reaches it with
  // its sign flipped.
  std::shared_ptr<IncSimplePBConstraint> geq_inc_simple;
  std::vector<int32_t> conditionals;
};
