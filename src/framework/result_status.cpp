/*
 * Turns run outcomes into words and names back into outcomes. One table serves both the witness
 * words and the parsing of names, while the words for numeric codes sit in a separate switch, so a
 * new outcome has to be added in both places.
 */
#include "framework/result_status.hpp"

#include <cstring>

namespace zr {

namespace {
// names must be lower case, as equal_no_case folds its other argument alone; a null entry marks an
// unused alias.
struct status_name {
  result_status status;
  const char* word;
  const char* names[2];
};
constexpr status_name k_status_names[] = {
    {result_status::unknown, "UNKNOWN", {"unknown", nullptr}},
    {result_status::sat, "SATISFIABLE", {"satisfiable", "sat"}},
    {result_status::unsat, "UNSATISFIABLE", {"unsatisfiable", "unsat"}},
    {result_status::unsat_core, "UNSATISFIABLE_CORE", {"unsatisfiable_core", "unsat_core"}},
    {result_status::unbounded, "UNSAT_UNBOUNDED", {"unbounded", nullptr}},
    {result_status::optimum, "OPTIMUM_FOUND", {"optimum_found", "optimum"}},
    {result_status::error, "ERROR", {"error", nullptr}},
    {result_status::timeout, "TIMEOUT", {"timeout", nullptr}},
    {result_status::abort, "ABORT", {"abort", nullptr}},
};

// Folds a but not b: "SAT" matches "sat", not the reverse. The final test demands that both texts
// end together, so "uns" does not match "unsat".
bool equal_no_case(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    if (x != *b) return false;
  }
  return *a == 0 && *b == 0;
}
}  // namespace

const char* get_result_status_word(result_status s) {
  for (const auto& e : k_status_names)
    if (e.status == s) return e.word;
  return "wrong_status";
}

// These words are not all readable by get_result_status_by_name: "INFEASIBLE" comes back as
// unknown.
const char* result_status_word(uint8_t code) {
  switch (code) {
    case 0: return "UNKNOWN";
    case 10: return "FEASIBLE";
    case 20: return "INFEASIBLE";
    case 21: return "UNSAT_CORE";
    case 22: return "UNBOUNDED";
    case 30: return "OPTIMUM";
    case 101: return "ERROR";
    case 102: return "TIMEOUT";
    case 103: return "ABORT";
    default: return "wrong_status";
  }
}

result_status get_result_status_by_name(const char* name) {
  if (name == nullptr) return result_status::unknown;
  for (const auto& e : k_status_names)
    for (const char* n : e.names)
      if (n != nullptr && equal_no_case(name, n)) return e.status;
  return result_status::unknown;
}

}  // namespace zr
