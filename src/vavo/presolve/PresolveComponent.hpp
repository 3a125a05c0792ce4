#pragma once
// The solver object's presolve step: a private copy of the LP that presolve reduces, the postsolve
// stack it fills, and the slots through which a reduced solution is mapped back. Also the two free
// entry points for callers that only want "reduce this LP" and "map this solution back".
#include <string>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/presolve/HPresolveAnalysis.hpp"
#include "vavo/presolve/HgPostsolveStack.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

class HgComponentData {
 public:
  virtual ~HgComponentData() = default;
  bool isValid = false;
};

class HgComponentInfo {
 public:
  virtual ~HgComponentInfo() = default;
};

class HgComponent {
 public:
  virtual void clear() = 0;
  virtual ~HgComponent() = default;
};

class PresolveComponentInfo : public HgComponentInfo {};

class PresolveComponentData : public HgComponentData {
 public:
  HgLp reducedLp;
  presolve::HgPostsolveStack postsolveStack;
  HgSolution postsolvedSolution;
  HgBasis postsolvedBasis;
  HgPresolveLog presolveLog;
};

class PresolveComponent : public HgComponent {
 public:
  int init(const HgLp& lp, HgTimer& timer, bool mip = false);
  HgPresolveStatus run();
  void clear() override;
  void negateReducedLpColDuals();

  PresolveComponentInfo info;
  PresolveComponentData data;
  const HgOptions* options = nullptr;
  HgTimer* timer = nullptr;
  std::string modelName;
  HgPresolveStatus presolveStatus = HgPresolveStatus::kNotPresolved;
  int postsolveStatus = -1;
};

namespace presolve {

// Outcome of presolving one LP.
struct LpPresolveResult {
  // kNotPresolved: solve the original LP (the stack is then the identity); kReduced/kNotReduced:
  // solve reducedLp and postsolve; kReducedToEmpty, kInfeasible, kUnboundedOrInfeasible: decided.
  HgPresolveStatus presolveStatus = HgPresolveStatus::kNotPresolved;
  // kOptimal, kInfeasible or kUnboundedOrInfeasible when presolve decided the model, else kNotset.
  HgModelStatus modelStatus = HgModelStatus::kNotset;
  HgLp reducedLp;  // minimising, column-wise
  HgPostsolveStack postsolveStack;
  HgPresolveLog presolveLog;
};

// Presolves a copy of lp. reductionLimit < 0: no limit.
LpPresolveResult presolveLp(const HgLp& lp, const HgOptions& options, HgTimer* timer = nullptr,
                            int reductionLimit = -1, const std::string& modelName = "");

// Maps a solution (and basis, when valid) of the reduced LP back to originalLp: values, row
// activities recomputed from the original matrix, duals in the original objective sense. False
// when the reduced solution is not sized for the stack.
bool postsolveLp(const HgLp& originalLp, HgPostsolveStack& postsolveStack, const HgOptions& options,
                 const HgSolution& reducedSolution, const HgBasis& reducedBasis, HgSolution& solution,
                 HgBasis& basis);

}  // namespace presolve
}  // namespace vavo
