// Debug dump of the solver state: maps, extension stack, trail with reasons, values and binary
// clauses as debug lines. It only reads the solver, and in ordinary runs costs one flag test.
#include <cstdlib>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

namespace {

void write_dump_line(const char* function, const log_text& line) { ZR_LOGF(debug, ksat, function, "%s", line); }

// The text of a watch unit: its value, b(inary), r(edundant), a place no flag of this store uses,
// v(alid, as every unit in use is).
}  // namespace

// Gives texts such as "7(-4)@2=1": internal literal 7, external literal -4, assigned at level 2
// with value 1. The "@" part is left out while the literal has no value.
const char* ksat_solver::dump_literal(unsigned lit) const {
  const unsigned idx = IDX(lit);
  const int e = export_map.at(idx);
  log_text s(zr::ssb("%u(%d)", lit, NEGATED(lit) ? -e : e).c_str());
  if (lit < values.size() && values[lit])
    s.append(zr::ssb("@%u=%d", assigned.at(idx).level, static_cast<int>(values[lit])).c_str());
  // The text is built in a local buffer, so it is stored elsewhere before a pointer to it is
  // returned.
  return zr::sss.store(s.c_str()).c_str();
}

const char* ksat_solver::dump_binary(unsigned a, unsigned b) const {
  const log_text sa(dump_literal(a)), sb(dump_literal(b));
  return zr::ssb("binary clause { %s %s }", sa, sb).c_str();
}

log_text ksat_solver::dump_clause(const clause& c) const {
  log_text s(clause_to_string(c).c_str());
  for (unsigned lit : c) {
    s.append(" ");
    s.append(dump_literal(lit));
  }
  return s;
}

// A reference that yields no clause gives an empty text, so a trail line then simply ends without
// a reason.
log_text ksat_solver::dump_ref(unsigned ref) const {
  const clause* c = doveru_dereference_clause(ref);
  return c != nullptr ? dump_clause(*c) : log_text();
}

void ksat_solver::dump_vectors() const {
  log_text line(zr::ssb("vectors.size = %zu, ", vectors.size()).c_str());
  line.append(zr::ssb("vectors.capacity = %zu, ", vectors.capacity()).c_str());
  line.append(zr::ssb("vectors.usable = %zu", static_cast<size_t>(usable)).c_str());
  for (watch_unit u : vectors) {
    line.append(" ");
    // Free units print as "~", which keeps the gaps between the blocks visible in the sequence.
    line.append(is_free_unit(u) ? "~" : watch_unit_to_string(u));
  }
  write_dump_line("dump_vectors", line);
}

void ksat_solver::dump_import() const {
  if (import.size() <= 1) return;
  // import is indexed by the external variable number. 0 is not a variable, so the walk starts at
  // 1.
  for (size_t e = 1; e < import.size(); e++) {
    const import_t& entry = import[e];
    log_text line(zr::ssb("     import[%u] = ", static_cast<unsigned>(e)).c_str());
    if (!entry.imported()) {
      line.append("undefined");
    } else if (entry.eliminated()) {
      // For an eliminated entry lit() is a position in eliminated_values, not a solver literal,
      // which is why it is printed in brackets and used as an index there.
      line.append(zr::ssb("eliminated[%u]", entry.lit()).c_str());
      if (entry.lit() < eliminated_values.size() && eliminated_values[entry.lit()] != 0)
        line.append(zr::ssb(" (assigned to %d)", static_cast<int>(eliminated_values[entry.lit()])).c_str());
    } else {
      line.append(zr::ssb("%u ", entry.lit()).c_str());
    }
    write_dump_line("dump_import", line);
  }
}

void ksat_solver::dump_map() const {
  if (export_map.empty()) return;
  bool first_root = true;
  for (unsigned v = 0; v < export_map.size(); v++) {
    const int x = export_map[v];
    log_text line(zr::ssb("     map[%u] -> %d", LIT(v), x).c_str());
    if (x != 0) {
      const import_t& entry = import.at(static_cast<size_t>(std::abs(x)));
      // A negative external number means the internal literal stands for the negated external
      // variable, so the imported literal is negated too. In a consistent map the line ends at the
      // literal it started from.
      if (entry.eliminated()) line.append(zr::ssb(" -> eliminated[%u]", entry.lit()).c_str());
      else line.append(zr::ssb(" -> %u", x < 0 ? NOT(entry.lit()) : entry.lit()).c_str());
    }
    if (LIT(v) < values.size() && values[LIT(v)] != 0 && assigned.at(v).level == 0) {
      // Among the variables assigned at level 0, the first one listed is marked "#" and the later
      // ones "*".
      line.append(first_root ? " #" : " *");
      first_root = false;
    }
    write_dump_line("dump_map", line);
  }
}

// A witness entry opens a group that runs to the next witness. The entries 3 (witness), -5, 7, -3
// (witness), 2 print as "extend[0] 3 : -5 7" and "extend[3] -3 : 2". A witness standing alone has
// no colon.
void ksat_solver::dump_extend() const {
  const size_t n = extension_stack.size();
  for (size_t p = 0; p < n;) {
    log_text line(zr::ssb("extend[%zu] %d", p, extension_stack[p].lit()).c_str());
    size_t q = p + 1;
    if (q < n && !extension_stack[q].witness()) line.append(" :");
    for (; q < n && !extension_stack[q].witness(); q++) line.append(zr::ssb(" %d", extension_stack[q].lit()).c_str());
    write_dump_line("dump_extend", line);
    p = q;
  }
}

void ksat_solver::dump_trail() const {
  for (unsigned f = 0; f <= level; f++) {
    // A frame's block runs from its own start to the start of the next frame, or to the end of the
    // trail for the current level. If frames 1 and 2 both start at 3 and the trail holds 5
    // literals, frame 0 is 0..2, frame 1 is empty and frame 2 is 3..4.
    const unsigned s = f == 0 ? 0 : frames.at(f).trail;
    const unsigned e = f < level ? frames.at(f + 1).trail : static_cast<unsigned>(trail.size());
    // Empty frames have to leave here: the numbers are unsigned, and e - 1 below would wrap around
    // for e equal to 0.
    if (s == e) {
      write_dump_line("dump_trail", log_text(zr::ssb("frame[%u] has no assignments. ", f).c_str()));
      continue;
    }
    log_text head(zr::ssb("frame[%u] has <%u> assignments. ", f, e - s).c_str());
    head.append(zr::ssb("block[%u] = trail[%u..%u]", f, s, e - 1).c_str());
    write_dump_line("dump_trail", head);
    for (unsigned i = s; i < e; i++) {
      const unsigned lit = trail[i];
      const assigned_t& a = assigned.at(IDX(lit));
      log_text line(zr::ssb("     trail[%u] ", i).c_str());
      line.append(dump_literal(lit));
      // A literal can sit in a later frame than the level it is assigned at; such entries are
      // marked.
      if (a.level < f) line.append(" out-of-order");
      if (a.level == 0) {
        line.append(" UNIT. ");
      } else {
        line.append(" ");
        // binary() is asked first because reason then holds the other literal of the clause. Only
        // otherwise is it either the decision marker or a clause reference.
        if (a.binary()) line.append(dump_binary(lit, a.reason));
        else if (a.reason == DECISION_REASON) line.append("DECISION. ");
        else line.append(dump_ref(a.reason));
      }
      write_dump_line("dump_trail", line);
    }
  }
}

void ksat_solver::dump_values() const {
  for (unsigned v = 0; v < vars; v++) {
    log_text line(zr::ssb("     val[%u] = ", LIT(v)).c_str());
    const int8_t value = values[LIT(v)];
    line.append(value != 0 ? zr::ssb("%d ", static_cast<int>(value)).c_str() : "unassigned. ");
    write_dump_line("dump_values", line);
  }
}

void ksat_solver::dump_binaries() const {
  // The second bound covers a watch table that is shorter than the two literals per variable would
  // need.
  for (unsigned l = 0; l < 2 * vars && l < watches.size(); l++) {
    const watch_block& b = watches[l];
    log_text line;
    for (uint64_t i = 0; i < b.size; i++) {
      const watch_unit u = watch_store_get(b.begin + i);
      if (!is_binary(u)) {
        // While watching is false, a large clause has a single unit in the list, so nothing more
        // is skipped then.
        if (watching) i++;  // a large watch takes two units
        continue;
      }
      const unsigned o = watch_lit(u);
      // A binary clause stands in the lists of both its literals. Printing it only from the
      // smaller one shows the clause of 4 and 9 once, under 4.
      if (o < l) continue;
      line.append(is_redundant(u) ? "redundant " : "irredundant ");
      line.append(dump_binary(l, o));
      line.append(", ");
    }
    if (line.len != 0) write_dump_line("dump_binaries", line);
  }
}

void ksat_solver::dump_all() const {
  if (!debug_mode) return;
  zr::global_root* root = zr::global_root::s_instance;
  // The filter is asked before any text is built, since formatting the whole state is the
  // expensive part.
  if (!root || !root->log_manager() ||
      !root->log_manager()->filter_log(zr::logs::level_type::debug, zr::logs::module_type::ksat, 0))
    return;
  print_section("dump");
  log_text summary(zr::ssb("vars = %u, ", vars).c_str());
  summary.append(zr::ssb("size = %u, ", var_capacity).c_str());
  summary.append(zr::ssb("level = %u, ", level).c_str());
  summary.append(zr::ssb("active = %u, ", active).c_str());
  summary.append(zr::ssb("assigned = %u, ", vars - unassigned).c_str());
  summary.append(zr::ssb("unassigned = %u ", unassigned).c_str());
  write_dump_line("dump_all", summary);
  dump_import();
  // The map is printed only when renumbering is set.
  if (renumbering) dump_map();
  dump_extend();
  dump_trail();
  dump_values();
  dump_binaries();
  dump_extend();
}

}  // namespace kis
