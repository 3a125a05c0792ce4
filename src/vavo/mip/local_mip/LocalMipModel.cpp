/*
 * Holds the data of the local-search model: variables with bounds and types, records with their
 * terms, and the utilities that own both lists. New entries are appended and given their position
 * as index, so an index handed out stays good until clear(). Variables and records refer to each
 * other by such indices, and the name maps serve lookups by name only. Bounds pass through setters
 * that round them for non-real types, which the simplifying steps of the loader rely on.
 */
#include "vavo/mip/local_mip/LocalMipModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"

namespace vavo {

namespace {

// From 2^52 upwards every double is already a whole number, so the setters skip rounding there;
// infinities pass unchanged for the same reason.
constexpr double kTwoTo52 = 4503599627370496.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

void log_line(const char* text) { inner_log_i(text); }

// Sorts a copy, because an unordered_map has no fixed order and two dumps could not be compared
// otherwise.
void print_name_map(const std::unordered_map<std::string, size_t>& map) {
  std::vector<std::pair<std::string, size_t>> sorted(map.begin(), map.end());
  std::sort(sorted.begin(), sorted.end());
  log_line("name2idx:");
  for (size_t k = 0; k < sorted.size(); ++k)
    log_line(zr::ssb("#%zu, name2idx[ %s ] = %zu", k, sorted[k].first, sorted[k].second).c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// model_var

model_var::model_var(const std::string& varName, size_t index, bool integer, double tol)
    : name(varName),
      idx(index),
      upperBound(integer ? 1.0 : kInf),
      lowerBound(0),
      termNum(0),
      type(integer ? var_type::Binary : var_type::Real),
      feasibilityTol(tol) {}

double model_var::SetLowerBound(double x) {
  if (type != var_type::Real && std::fabs(x) < kTwoTo52) x = std::ceil(x);
  lowerBound = x;
  return x;
}

// Mirror of SetLowerBound: 2.7 becomes 2 unless the type is Real. The return value is the bound as
// stored.
double model_var::SetUpperBound(double x) {
  if (type != var_type::Real && std::fabs(x) < kTwoTo52) x = std::floor(x);
  upperBound = x;
  return x;
}

// The absolute difference also accepts bounds that cross by less than the tolerance. Two equal
// infinities give NaN, which compares false, so such a variable is not fixed.
bool model_var::IsFixed() const { return std::fabs(upperBound - lowerBound) < feasibilityTol; }

// A Binary type is enough on its own, whatever the bounds say; only an Integer is judged by its
// bounds. Fixed and Real give false.
bool model_var::IsBinary() const {
  if (type == var_type::Binary) return true;
  if (type != var_type::Integer) return false;
  return std::fabs(lowerBound) < feasibilityTol && std::fabs(upperBound - 1.0) < feasibilityTol;
}

// Returns to the state of a new non-integer variable; name, idx and tolerance stay.
void model_var::clear() {
  upperBound = kInf;
  lowerBound = 0;
  conIdxSet.clear();
  posInCon.clear();
  termNum = 0;
  type = var_type::Real;
}

void model_var::print() const {
  log_line(zr::ssb("name = %s", name).c_str());
  log_line(zr::ssb("idx = %zu", idx).c_str());
  log_line(zr::ssb("upperBound = %f", upperBound).c_str());
  log_line(zr::ssb("lowerBound = %f", lowerBound).c_str());
  log_line(zr::ssb("termNum = %zu", termNum).c_str());
  log_line(zr::ssb("type = %d", static_cast<int>(type)).c_str());
  log_line("conIdxSet:");
  for (size_t k = 0; k < conIdxSet.size(); ++k) log_line(zr::ssb("conIdxSet[ %zu ] = %zu", k, conIdxSet[k]).c_str());
  log_line("posInCon:");
  for (size_t k = 0; k < posInCon.size(); ++k) log_line(zr::ssb("posInCon[ %zu ] = %zu", k, posInCon[k]).c_str());
}

// ---------------------------------------------------------------------------------------------------
// model_con

void model_con::clear() {
  // Name and idx survive, so the record keeps its place in conSet.
  isEqual = false;
  isLarge = false;
  coeffSet.clear();
  varIdxSet.clear();
  posInVar.clear();
  rhs = 0;
  inferSAT = false;
  // Marks the terms as not yet counted; SetVarType fills in the number once fixed variables are
  // gone.
  termNum = kLmNone;
}

void model_con::print() const {
  log_line(zr::ssb("name = %s", name).c_str());
  log_line(zr::ssb("idx = %zu", idx).c_str());
  log_line(zr::ssb("isEqual = %d", static_cast<int>(isEqual)).c_str());
  log_line(zr::ssb("isLarge = %d", static_cast<int>(isLarge)).c_str());
  log_line(zr::ssb("RHS = %f", rhs).c_str());
  log_line(zr::ssb("inferSAT = %d", static_cast<int>(inferSAT)).c_str());
  log_line(zr::ssb("termNum = %zu", termNum).c_str());
  log_line("coeffSet:");
  for (size_t k = 0; k < coeffSet.size(); ++k) log_line(zr::ssb("coeffSet[ %zu ] = %f", k, coeffSet[k]).c_str());
  log_line("varIdxSet:");
  for (size_t k = 0; k < varIdxSet.size(); ++k) log_line(zr::ssb("varIdxSet[ %zu ] = %zu", k, varIdxSet[k]).c_str());
  log_line("posInVar:");
  for (size_t k = 0; k < posInVar.size(); ++k) log_line(zr::ssb("posInVar[ %zu ] = %zu", k, posInVar[k]).c_str());
}

// ---------------------------------------------------------------------------------------------------
// model_con_util

size_t model_con_util::MakeCon(const std::string& name) {
  // Finds or creates: a repeated name returns the existing record, whereas AddCon would append
  // another.
  const auto found = name2idx.find(name);
  if (found != name2idx.end()) return found->second;
  const size_t idx = conSet.size();
  conSet.emplace_back(name, idx);
  name2idx.emplace(name, idx);
  return idx;
}

// Appends even when the name is taken, so two calls in a row give neighbouring indices, which the
// loader needs for the pair of an equality or ranged row. For a repeated name the map keeps the
// first record, as emplace does not overwrite; an unnamed record can be reached by index only.
size_t model_con_util::AddCon(const std::string& name) {
  const size_t idx = conSet.size();
  conSet.emplace_back(name, idx);
  if (!name.empty()) name2idx.emplace(name, idx);
  return idx;
}

// The objective name is tested first and so hides a row of the same name. An unknown name makes
// at() throw std::out_of_range.
size_t model_con_util::GetConIdx(const std::string& name) const {
  if (name == objName) return 0;
  return name2idx.at(name);
}

const model_con& model_con_util::GetCon(const std::string& name) const { return conSet[GetConIdx(name)]; }

void model_con_util::clear() {
  name2idx.clear();
  conSet.clear();
  objName.clear();
  conNum = kLmNone;
  MIN = 1;
}

void model_con_util::print() const {
  print_name_map(name2idx);
  log_line("conSet:");
  for (size_t i = 0; i < conSet.size(); ++i) {
    log_line(zr::ssb("conSet[ %zu ]:", i).c_str());
    conSet[i].print();
  }
  log_line(zr::ssb("objName = %s", objName).c_str());
  log_line(zr::ssb("conNum = %zu", conNum).c_str());
  log_line(zr::ssb("MIN = %d", MIN).c_str());
}

// ---------------------------------------------------------------------------------------------------
// model_var_util

size_t model_var_util::MakeVar(const std::string& name, bool integer, double tol) {
  // On a repeated name the integer flag and tolerance are ignored; they count only at creation.
  const auto found = name2idx.find(name);
  if (found != name2idx.end()) return found->second;
  const size_t idx = varSet.size();
  varSet.emplace_back(name, idx, integer, tol);
  name2idx.emplace(name, idx);
  return idx;
}

// The column number decides identity, so two columns with the same name remain two variables. If
// column 7 is the first to arrive after three variables exist, it gets index 3 and
// colIdx2VarIdx[7] becomes 3; later calls for it return 3.
size_t model_var_util::MakeColVar(size_t col, const std::string& name, bool integer, double tol) {
  if (col >= colIdx2VarIdx.size()) colIdx2VarIdx.resize(col + 1, kLmNone);
  if (colIdx2VarIdx[col] != kLmNone) return colIdx2VarIdx[col];
  const size_t idx = varSet.size();
  varSet.emplace_back(name, idx, integer, tol);
  if (!name.empty()) name2idx.emplace(name, idx);
  colIdx2VarIdx[col] = idx;
  return idx;
}

// Throws std::out_of_range for an unknown name; for a shared name it gives the variable registered
// first.
const model_var& model_var_util::GetVar(const std::string& name) const { return varSet[name2idx.at(name)]; }

void model_var_util::clear() {
  name2idx.clear();
  varSet.clear();
  varIdx2ObjIdx.clear();
  colNames.clear();
  colCost.clear();
  colIdx2VarIdx.clear();
  idleColValue.clear();
  // SetVarType only ever turns this off and only increments the counters below, so a reload
  // depends on this reset.
  isBin = true;
  varNum = 0;
  integerNum = 0;
  binaryNum = 0;
  fixedNum = 0;
  realNum = 0;
  objBias = 0;
}

void model_var_util::print() const {
  print_name_map(name2idx);
  log_line("varSet:");
  for (size_t i = 0; i < varSet.size(); ++i) {
    log_line(zr::ssb("varSet[ %zu ]:", i).c_str());
    varSet[i].print();
  }
  log_line("varIdx2ObjIdx:");
  for (size_t i = 0; i < varIdx2ObjIdx.size(); ++i)
    log_line(zr::ssb("varIdx2ObjIdx[ %zu ] = %zu", i, varIdx2ObjIdx[i]).c_str());
  log_line(zr::ssb("isBin = %d", static_cast<int>(isBin)).c_str());
  log_line(zr::ssb("varNum = %zu", varNum).c_str());
  log_line(zr::ssb("integerNum = %zu", integerNum).c_str());
  log_line(zr::ssb("binaryNum = %zu", binaryNum).c_str());
  log_line(zr::ssb("fixedNum = %zu", fixedNum).c_str());
  log_line(zr::ssb("realNum = %zu", realNum).c_str());
  log_line(zr::ssb("objBias = %f", objBias).c_str());
}

}  // namespace vavo
