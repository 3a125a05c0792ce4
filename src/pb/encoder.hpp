#pragma once
// Base of every constraint encoder; the cost of an encoding is its expected clause count.
#include <cstdint>
#include <memory>

#include "pb/auxvarmanager.hpp"
#include "pb/clausedatabase.hpp"
#include "pb/pbconfig.hpp"
#include "pb/pbconstraint.hpp"

class Encoder {
 public:
  explicit Encoder(const std::shared_ptr<PBConfigClass>& config) : config(config) {}
  virtual ~Encoder() = default;
  virtual void encode(const SimplePBConstraint& pbconstraint, ClauseDatabase& formula, AuxVarManager& auxvars) = 0;
  virtual void encode(const std::shared_ptr<IncSimplePBConstraint>&, ClauseDatabase&, AuxVarManager&) {}
  virtual int64_t encodingValue(const SimplePBConstraint& pbconstraint) = 0;
  virtual int64_t encodingValue(const std::shared_ptr<IncSimplePBConstraint>&) { return -1; }

  static int64_t valueFunction(int64_t clauses, int64_t /*variables*/) { return clauses; }

 protected:
  // Guard the clauses that follow with the constraint's conditionals / end that guard.
  static void pushConditionals(const PBL::PBConstraint& c, ClauseDatabase& formula) {
    formula.addConditionals(c.getConditionals());
  }
  static void popConditionals(const PBL::PBConstraint& c, ClauseDatabase& formula) {
    formula.popConditionals(c.getConditionals().size());
  }
  void logUse(const char* text) const {
    if (config->print_used_encodings) PBL::log_i(text);
  }

  std::shared_ptr<PBConfigClass> config;
};
