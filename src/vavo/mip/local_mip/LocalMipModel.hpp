#pragma once
// The model of the local-search MIP heuristic: variables and records (the objective at index 0,
// then the constraints), every record of the form sum(coefficient * variable) <= rhs. The search
// reads it through const pointers and never changes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vavo {

enum class var_type : uint8_t { Binary = 0, Integer = 1, Real = 2, Fixed = 3 };

inline constexpr size_t kLmNone = static_cast<size_t>(-1);

struct model_var {
  std::string name;
  size_t idx;
  double upperBound;
  double lowerBound;
  std::vector<size_t> conIdxSet;  // records holding a term of this variable (0: objective)
  std::vector<size_t> posInCon;   // parallel: the term's position in that record
  size_t termNum;
  var_type type;
  double feasibilityTol;

  model_var(const std::string& name, size_t idx, bool integer, double tol);
  bool InBound(double x) const { return x > lowerBound - feasibilityTol && x < upperBound + feasibilityTol; }
  void SetType(var_type t) { type = t; }
  // Both round to the inside for non-real variables below 2^52 in magnitude.
  double SetLowerBound(double x);
  double SetUpperBound(double x);
  bool IsFixed() const;
  bool IsBinary() const;
  void clear();
  void print() const;
};

struct model_con {
  std::string name;
  size_t idx;
  bool isEqual = false;  // one half of an equality row
  bool isLarge = false;  // made from the lower side of a row: stored negated
  std::vector<double> coeffSet;
  std::vector<size_t> varIdxSet;  // parallel to coeffSet
  std::vector<size_t> posInVar;   // parallel: this record's position in the variable's conIdxSet
  double rhs = 0;
  bool inferSAT = false;  // no terms left and the rhs holds
  size_t termNum = kLmNone;

  model_con(const std::string& name, size_t idx) : name(name), idx(idx) {}
  void clear();
  void print() const;
};

class model_con_util {
 public:
  std::unordered_map<std::string, size_t> name2idx;
  std::vector<model_con> conSet;
  std::string objName;
  size_t conNum = kLmNone;
  int MIN = 1;  // 1 minimise, -1 maximise: objective coefficients are stored times MIN

  size_t MakeCon(const std::string& name);
  // Appends a record whatever its name, so that rows without names or with repeated names stay
  // apart; the name is recorded only when it is not empty and not yet known.
  size_t AddCon(const std::string& name);
  size_t GetConIdx(const std::string& name) const;
  model_con& GetCon(size_t i) { return conSet[i]; }
  const model_con& GetCon(size_t i) const { return conSet[i]; }
  const model_con& GetCon(const std::string& name) const;
  void clear();
  void print() const;
};

class model_var_util {
 public:
  std::unordered_map<std::string, size_t> name2idx;
  std::vector<model_var> varSet;
  std::vector<size_t> varIdx2ObjIdx;  // per variable: position in the objective's terms, or kLmNone
  std::vector<std::string> colNames;  // the HgLp's, in column order
  std::vector<double> colCost;        // the HgLp's, in column order and sense
  std::vector<size_t> colIdx2VarIdx;  // per HgLp column: its variable, or kLmNone
  std::vector<double> idleColValue;   // per HgLp column without a variable: the value reported for it
  bool isBin = true;
  size_t varNum = 0;
  size_t integerNum = 0;
  size_t binaryNum = 0;
  size_t fixedNum = 0;
  size_t realNum = 0;
  double objBias = 0;  // constant of the minimisation-form objective

  size_t MakeVar(const std::string& name, bool integer, double tol);
  // The variable of HgLp column col, made on first use; columns never share a variable.
  size_t MakeColVar(size_t col, const std::string& name, bool integer, double tol);
  model_var& GetVar(size_t i) { return varSet[i]; }
  const model_var& GetVar(size_t i) const { return varSet[i]; }
  const model_var& GetVar(const std::string& name) const;
  void clear();
  void print() const;
};

}  // namespace vavo
