// Log texts of literals and clauses, and the debug dump of the solver state.
#include <string>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

const char* ksat_solver::lit_to_string(unsigned lit) const {
  if (log_level <= 1 || renumbering) return zr::ssb("%d", static_cast<int>(lit)).c_str();
  std::string s = std::to_string(lit) + "(" + std::to_string(export_literal(lit)) + ")";
  if (lit < values.size() && values[lit]) {
    s += "=" + std::to_string(values[lit]);
    if (IDX(lit) < assigned.size()) s += "@" + std::to_string(assigned[IDX(lit)].level);
  }
  return zr::ssb("%s", s.c_str()).c_str();
}

std::string ksat_solver::clause_to_string(const clause& c) const {
  std::string s;
  if (&c == reinterpret_cast<const clause*>(conflict_words))
    return std::string("static ") + (c.redundant() ? "redundant" : "irredundant") + " binary conflict clause";
  if (c.redundant()) s = "redundant glue <" + std::to_string(c.glue) + ">";
  else s = "irr";
  s += " <size=" + std::to_string(c.size) + ">";
  if (c.reason()) s += " reason";
  if (c.garbage()) s += " garbage";
  s += " clause";
  const uint32_t* p = reinterpret_cast<const uint32_t*>(&c);
  if (!arena.empty() && p >= arena.data() && p < arena.data() + arena.size())
    s += "[index=" + std::to_string(p - arena.data()) + "]";
  return s;
}

void ksat_solver::dump_all() const {
  if (!debug_mode) return;
  zr::global_root* root = zr::global_root::s_instance;
  if (!root || !root->log_manager() ||
      !root->log_manager()->filter_log(zr::logs::level_type::debug, zr::logs::module_type::ksat, 0))
    return;
  print_section("dump");
  ZR_LOGF(debug, ksat, "dump_all", "vars = %u, size = %u, level = %u, active = %u, assigned = %u, unassigned = %u ",
          vars, var_capacity, level, active, vars - unassigned, unassigned);
  for (size_t e = 1; e < import.size(); e++) {
    const import_t& entry = import[e];
    if (!entry.imported()) ZR_LOGF(debug, ksat, "dump_import", "     import[%u] = undefined", static_cast<unsigned>(e));
    else if (entry.eliminated())
      ZR_LOGF(debug, ksat, "dump_import", "     import[%u] = eliminated[%u]", static_cast<unsigned>(e), entry.lit());
    else ZR_LOGF(debug, ksat, "dump_import", "     import[%u] = %u ", static_cast<unsigned>(e), entry.lit());
  }
  for (size_t i = 0; i < extension_stack.size(); i++)
    ZR_LOGF(debug, ksat, "dump_extend", "extend[%zu] %d%s", i, extension_stack[i].lit(),
            extension_stack[i].witness() ? " (witness)" : "");
  for (size_t i = 0; i < trail.size(); i++) {
    const unsigned lit = trail[i];
    const assigned_t& a = assigned[IDX(lit)];
    const char* kind = a.level == 0 ? "UNIT" : a.reason == DECISION_REASON ? "DECISION" : a.binary() ? "binary" : "large";
    ZR_LOGF(debug, ksat, "dump_trail", "     trail[%zu] %s @%u %s", i, lit_to_string(lit), a.level, kind);
  }
  for (unsigned v = 0; v < vars; v++) {
    const int8_t value = values[LIT(v)];
    if (value) ZR_LOGF(debug, ksat, "dump_values", "     val[%u] = %d ", LIT(v), static_cast<int>(value));
    else ZR_LOGF(debug, ksat, "dump_values", "     val[%u] = unassigned. ", LIT(v));
  }
}

}  // namespace kis
