#pragma once
// OPB reader: constraints, objective and the largest variable index of a pseudo-Boolean file.
#include <cstdint>
#include <string>
#include <vector>

#include "pb/pbconstraint.hpp"

class PBParser {
 public:
  PBParser() = default;
  std::vector<PBL::PBConstraint> parseFile(const std::string& path);
  int64_t getMaxVarID() const { return max_var_id; }
  bool hasObjectiveFunction() const { return has_objective; }
  PBL::PBConstraint getObjConstraint() const { return objective; }
  bool isOk() const { return ok; }

 private:
  bool has_objective = false;
  int64_t max_var_id = 0;
  PBL::PBConstraint objective;
  bool ok = true;
};
