#pragma once
// Outcome of a run, shared by every algorithm family.
#include <cstdint>

namespace zr {

enum class result_status : uint8_t {
  unknown = 0, sat = 10, unsat = 20, unsat_core = 21, unbounded = 22, optimum = 30,
  error = 101, timeout = 102, abort = 103
};

// Status word as written by the witness output ("SATISFIABLE" ...); "wrong_status" otherwise.
const char* get_result_status_word(result_status s);
// Word of a status code in finish lines and LP solution texts ("FEASIBLE" for 10 ...);
// "wrong_status" otherwise.
const char* result_status_word(uint8_t code);
// Case-insensitive inverse of the witness words (also the short forms); unknown otherwise.
result_status get_result_status_by_name(const char* name);

}  // namespace zr
