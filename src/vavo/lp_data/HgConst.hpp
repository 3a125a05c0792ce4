/*
 * Fixes the limits, sentinel values and status codes that other code compares against, and
 * declares the words whose text is in HgConst.cpp. The numbers are compile-time constants, while
 * the strings are objects built at program start. Every enumerator has an explicit number, so a
 * new one can be added without shifting the others.
 */
#pragma once
// Shared constants and small enumerations of VAVO.
#include <cstdint>
#include <limits>
#include <string>

namespace vavo {

inline constexpr double kHgInf = std::numeric_limits<double>::infinity();
// Equal to kHgInf, so a comparison cannot tell an undefined value from an infinite one.
inline constexpr double kHgUndefined = std::numeric_limits<double>::infinity();
inline constexpr int kHgIInf = std::numeric_limits<int>::max();
inline constexpr double kHgTiny = 1e-14;
inline constexpr double kHgZero = 1e-50;

// True for plus infinity only: minus infinity, NaN and the largest finite double all give false.
// Test a lower bound by passing its negation.
inline bool hg_isInfinity(double v) { return v > std::numeric_limits<double>::max(); }

// The values double as signs: okHessianDiagonal multiplies by them to treat maximization as
// minimization. They differ from lpfile::LpObjectiveSense (0 and 1), so map between the two by
// name.
enum class ObjSense : int { kMinimize = 1, kMaximize = -1 };

// Numbered differently from lpfile::VariableKind: there 2 is general, here it is semi-continuous,
// so a cast between them changes the type.
enum class HgVarType : uint8_t { kContinuous = 0, kInteger = 1, kSemiContinuous = 2, kSemiInteger = 3, kImplicitInteger = 4 };

enum class MatrixFormat : int { kColwise = 1, kRowwise = 2, kRowwisePartitioned = 3 };

// One byte wide, which keeps a vector with one status per column or row small.
enum class HgBasisStatus : uint8_t { kLower = 0, kBasic = 1, kUpper = 2, kZero = 3, kNonbasic = 4 };

enum class HgModelStatus : int {
  kNotset = 0, kLoadError = 1, kModelError = 2, kPresolveError = 3, kSolveError = 4, kPostsolveError = 5,
  kModelEmpty = 6, kOptimal = 7, kInfeasible = 8, kUnboundedOrInfeasible = 9, kUnbounded = 10,
  kObjectiveBound = 11, kObjectiveTarget = 12, kTimeLimit = 13, kIterationLimit = 14, kUnknown = 15,
  kSolutionLimit = 16, kInterrupt = 17, kMemoryLimit = 18, kSolverInterrupt = 19
};

// The numbers jump from 5 to 9, so they do not form a dense table index.
enum class HgPresolveStatus : int {
  kNotPresolved = -1, kNotReduced = 0, kInfeasible = 1, kUnboundedOrInfeasible = 2, kReduced = 3,
  kReducedToEmpty = 4, kTimeout = 5, kOutOfMemory = 9
};

enum class HgDebugStatus : int {
  kNotChecked = -1, kOk = 0, kSmallError = 1, kWarning = 2, kLargeError = 3, kError = 4, kExcessiveError = 5,
  kLogicalError = 6
};

// Solution status of a point: none, infeasible, feasible.
inline constexpr int kSolutionStatusNone = 0;
inline constexpr int kSolutionStatusInfeasible = 1;
inline constexpr int kSolutionStatusFeasible = 2;

// General words and option names shared by the option code and the drivers.
extern const std::string kHgTrueString, kHgFalseString, kHgAutoString, kHgBasisFileV1, kHgBasisFileV2,
    kHgFilenameDefault, kHgMinimalColNamePrefix, kHgMinimalrowNamePrefix, kHgUniqueColNamePrefix,
    kHgUniquerowNamePrefix, kHgRunLogFile, kSimplexString, kIpmString, kZipoString, kIpcxString, kPdlpString,
    kQpAsmString, kDaVivuString, kZipoAugmentedString, kZipoNormalEqString, kZipoTreeString, kZipoNodeString,
    kZipoBothString, kZipoMetisString, kZipoAmdString, kZipoRcmString, kModelFileString, kReadBasisFileString,
    kWriteBasisFileString, kPresolveString, kSolverString, kParallelString, kThreadsString, kRunCrossoverString,
    kTimeLimitString, kSimplexStrategyString, kOptionsFileString, kRandomSeedString, kRangingString,
    kReadSolutionFileString, kWriteSolutionFileString, kWriteModelFileString, kWritePresolvedModelFileString,
    kWriteIisModelFileString, kLogFileString, kMipImprovingSolutionFileString, kZipoSystemString,
    kMipLpSolverString, kMipIpmSolverString, kZipoParallelString, kZipoOrderingString,
    kLegalLpFileColRowNameFirstChar, kLegalLpFileColRowNameChar, default_non_chars;

// Simplex strategies.
inline constexpr int kSimplexStrategyChoose = 0;
inline constexpr int kSimplexStrategyDual = 1;
inline constexpr int kSimplexStrategyDualTasks = 2;
inline constexpr int kSimplexStrategyDualMulti = 3;
inline constexpr int kSimplexStrategyPrimal = 4;

}  // namespace vavo
