#pragma once
// Formula graphs of AND, equivalence, if-then-else and full-adder nodes; negation is a flag bit.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PBConfigClass;

class FormulaClass;
using Formula = std::shared_ptr<FormulaClass>;

class FormulaClass {
 public:
  static constexpr uint32_t CONST = 0;
  static constexpr uint32_t FA_SUM = 1;
  static constexpr uint32_t LIT = 2;
  static constexpr uint32_t AND_ = 4;
  static constexpr uint32_t FA_CARRY = 8;
  static constexpr uint32_t EQUIV = 16;
  static constexpr uint32_t ITE_ = 32;
  static constexpr uint32_t MONO_ITE = 64;

  FormulaClass(uint32_t flags, std::vector<Formula> operands) : flags(flags), operands(std::move(operands)) {}

  void init(int value);

  uint32_t flags = 0;
  uint32_t data = 0;  // bit 0: negation; literals 4v+2(+1), other nodes 4*id(+1)
  std::vector<Formula> operands;

  static Formula newAND(std::vector<Formula>& nodes);
  static Formula newAND(const Formula& a, const Formula& b);
  static Formula newEquiv(const Formula& a, const Formula& b);
  static Formula newITE(const Formula& c, const Formula& t, const Formula& e);
  static Formula newMonotonic_ITE(const Formula& c, const Formula& t, const Formula& e);
  static Formula newFAs(const Formula& x, const Formula& y, const Formula& z);
  static Formula newFAc(const Formula& x, const Formula& y, const Formula& z);
  static Formula newNoNeg(const Formula& f);

  // The formula state is per thread, so encodings on different threads never share node ids,
  // the cache or the configuration; on one thread it behaves as one process-wide state.
  static std::shared_ptr<PBConfigClass>& config();
  static int& id();
  static void clearCache();
  static Formula literal(int lit);
};

const Formula& formula_true();
const Formula& formula_false();
const Formula& formula_undef();

Formula operator~(const Formula& f);
Formula AND(const Formula& a, const Formula& b);
Formula AND(std::vector<Formula>& v);
Formula XOR(const Formula& a, const Formula& b);
Formula ITE(const Formula& c, const Formula& t, const Formula& e);
Formula Pure_ITE(const Formula& c, const Formula& t, const Formula& e);
Formula Monotonic_ITE(const Formula& c, const Formula& t, const Formula& e);
Formula FAs(const Formula& x, const Formula& y, const Formula& z);
Formula FAc(const Formula& x, const Formula& y, const Formula& z);
std::string printFormula(const Formula& f);
void printFormulaBits(const Formula& f);
