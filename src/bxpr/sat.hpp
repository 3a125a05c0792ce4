#pragma once
// Satisfiability, model enumeration and equivalence over the glu core.
#include <memory>

#include "bxpr/bxp.hpp"
#include "bxpr/glu.hpp"

namespace bxpr {

using idx2var_t = std::map<uint32_t, var_t>;

// Loads a Tseytin form (an And of clauses and literals, or one Or clause) into the solver.
void encode_cmsat(idx2var_t& idx2var, glu::Solver* solver, const bx_t& cnf);

class sat_iter {
 public:
  sat_iter();
  explicit sat_iter(const bx_t& expr);
  sat_iter(const sat_iter&) = default;
  sat_iter& operator=(const sat_iter&) = default;

  const point_t& operator*() const { return soln; }
  const point_t& get_value() const { return soln; }
  sat_iter& operator++() {
    step();
    return *this;
  }
  const sat_iter& next() {
    step();
    return *this;
  }
  bool operator==(const sat_iter& o) const { return has_soln == o.has_soln; }
  bool operator!=(const sat_iter& o) const { return has_soln != o.has_soln; }
  bool done() const { return !has_soln; }
  void get_soln();

  // Shared so copies keep one enumeration and recognise the same auxiliary variables.
  std::shared_ptr<Context> ctx;
  idx2var_t idx2var;
  std::shared_ptr<glu::Solver> solver;
  bool has_soln = false;
  point_t soln;
  bool fixed = false;

 private:
  void step();
};

}  // namespace bxpr
