#pragma once
// Once-per-process dump of a basis that failed to factorize, for checking its rank offline.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ulmo/lu_factor.hpp"

namespace zr::ulmo {

// The folder of the current log file, else the configured log folder; empty without a
// service root.
std::string singular_dump_folder();

// Writes the basis columns a[:, basis[p]] as "row position value" lines into a new file of
// folder (never replacing an existing one) when once is still unset, setting it in the same
// step. Returns the path written, empty when nothing was written.
std::string write_singular_basis_dump(const std::string& folder, const csc_matrix& a,
                                      const std::vector<int32_t>& basis, std::atomic<bool>& once);

// Logs what makes a basis singular: repeated basis columns, the columns of the positions the
// LU left unpivoted (structural or slack, with their entry counts) and the rows no basis
// column covers. n is the number of structural columns (column n + i is the slack of row i).
void log_singular_basis_diagnostics(const csc_matrix& a, int32_t n, const std::vector<int32_t>& basis,
                                    const std::vector<int32_t>& unpivoted);

// The process-wide form used by the simplex: at the first basis of the process that fails to
// factorize, the diagnostics and one dump in the log folder (a path relative to the working
// folder could land anywhere).
void dump_singular_basis_once(const csc_matrix& a, int32_t n, const std::vector<int32_t>& basis,
                              const std::vector<int32_t>& unpivoted);

}  // namespace zr::ulmo
