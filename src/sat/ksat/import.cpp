// External literal import: the import table maps DIMACS indices to internal literals, the
// export table maps back.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// The new internal variable takes the current count as its index, so v must be read before the
// enlargement raises that count. Both tables are written together here, which keeps import and
// export inverse to each other.
void ksat_solver::adjust_exports_for_external_literal(unsigned eidx) {
  const unsigned v = vars;
  doveru_enlarge_variables(v + 1);
  import_t& entry = import[eidx];
  entry.set_lit(LIT(v));
  entry.set_imported(true);
  if (export_map.size() <= v) export_map.resize(static_cast<size_t>(v) + 1, 0);
  export_map[v] = static_cast<int>(eidx);
}

void ksat_solver::adjust_imports_for_external_literal(unsigned eidx) {
  if (import.size() <= eidx) import.resize(static_cast<size_t>(eidx) + 1);
}

// The table stores the positive literal, and the sign is applied on the way out. Negation runs in
// 64 bits so that the smallest int does not overflow. An eliminated variable yields INVALID_LIT.
unsigned ksat_solver::import_literal(int elit) {
  const unsigned x = static_cast<unsigned>(elit < 0 ? -static_cast<int64_t>(elit) : elit);
  adjust_imports_for_external_literal(x);
  if (import[x].eliminated()) return INVALID_LIT;
  if (!import[x].imported()) adjust_exports_for_external_literal(x);
  const unsigned lit = import[x].lit();
  return elit < 0 ? NOT(lit) : lit;
}

// Unless that option route is taken, missing indices are imported in ascending order: with a table
// of size 4, -7 imports 4, 5, 6 and 7, then negates the last.
unsigned ksat_solver::doveru_import_literal(int elit) {
  if (opts.present && opt_flag(tumble_use)) return import_literal(elit);
  const unsigned x = static_cast<unsigned>(elit < 0 ? -static_cast<int64_t>(elit) : elit);
  const size_t n = import.size();
  if (x < n) return import_literal(elit);
  unsigned start = static_cast<unsigned>(n);
  if (n == 0) {
    import.resize(1);
    start = 1;
  }
  unsigned lit = INVALID_LIT;
  for (unsigned i = start; i <= x; i++) lit = import_literal(static_cast<int>(i));
  return elit < 0 && lit != INVALID_LIT ? NOT(lit) : lit;
}

int ksat_solver::export_literal(unsigned lit) const {
  const unsigned idx = IDX(lit);
  const int e = idx < export_map.size() ? export_map[idx] : 0;
  return NEGATED(lit) ? -e : e;
}

}  // namespace kis
