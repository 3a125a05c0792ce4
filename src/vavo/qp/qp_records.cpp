/*
 * Maps the QP solver's model and working-set statuses to fixed English text through two
 * independent, stateless switches.
 */
#include "vavo/qp/qp_records.hpp"

namespace vavo {

// The model status handler in callSolveQp logs this text only for not set, undetermined, large
// nullspace and error.
std::string qpModelStatusToString(QpModelStatus status) {
  switch (status) {
    case QpModelStatus::kNotSet: return "Not set";
    case QpModelStatus::kUndetermined: return "Undetermined";
    case QpModelStatus::kOptimal: return "Optimal";
    case QpModelStatus::kUnbounded: return "Unbounded";
    case QpModelStatus::kInfeasible: return "Infeasible";
    case QpModelStatus::kIterationLimit: return "Iteration limit";
    case QpModelStatus::kTimeLimit: return "Time ;limit";
    case QpModelStatus::kLargeNullspace: return "Large nullspace";
    case QpModelStatus::kError: return "Error";
    // A value without a case above still yields a string, so callers need no check.
    default: return "Unidentified QP model status";
  }
}

std::string qpBasisStatusToString(BasisStatus status) {
  switch (status) {
    case BasisStatus::Inactive: return "Inactive";
    case BasisStatus::ActiveAtLowerBound: return "Active at lower bound";
    case BasisStatus::ActiveAtUpperBound: return "Active at upper bound";
    // Held at neither side, yet still a member of the basis matrix, unlike plain Inactive.
    case BasisStatus::InactiveInBasis: return "Inactive in basis";
    default: return "Unidentified QP basis status";
  }
}

}  // namespace vavo
