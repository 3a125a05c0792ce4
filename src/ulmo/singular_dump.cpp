/*
 * Turns a basis that could not be factorized into log messages and a text file of its columns. The
 * process-wide entry point takes a flag first, then logs the diagnostics, then resolves the log
 * folder and hands it to the writer. The writer has a once flag of its own, passed in by the
 * caller, so it can also be used apart from the process-wide one. The matrix and the basis are
 * only read, and a failed write ends in an error message and an empty path.
 */
#include "ulmo/singular_dump.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/log.hpp"
#include "core/math/value_text.hpp"
#include "core/string_utils.hpp"
#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::ulmo {
namespace {

std::atomic<bool> s_singular_dumped{false};

}  // namespace

std::string singular_dump_folder() {
  global_root* root = global_root::s_instance;
  if (root == nullptr) return {};
  std::string dir;
  logs::i_log_manager* lm = root->log_manager();
  // The tests run left to right: the directory is taken from the full log path only when there is
  // a manager with a named file. If no directory comes out of that, the configured folder replaces
  // it.
  if (lm == nullptr || lm->get_log_file_name().empty() ||
      !stru::get_directory_from_path(lm->get_full_log_file_name(), dir) || dir.empty()) {
    store::i_param_manager* pm = root->param_manager();
    if (pm == nullptr) return {};
    dir = pm->get_string(core_ids::log_file_folder);
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string write_singular_basis_dump(const std::string& folder, const csc_matrix& a,
                                      const std::vector<int32_t>& basis, std::atomic<bool>& once) {
  // The folder is tested before the exchange, so a call with an empty folder leaves once unset and
  // a later call can still write.
  if (folder.empty() || once.exchange(true)) return {};
  const int32_t m = a.rows;
  std::string text;
  char line[96];
  std::snprintf(line, sizeof line, "# singular basis dump: n = %d (square); format: row col value (0-based)\n", m);
  text += line;
  size_t nnz = 0;
  std::map<int32_t, double> col;  // repeated rows summed, rows in increasing order
  for (size_t p = 0; p < basis.size(); ++p) {
    const int32_t j = basis[p];
    // A position whose index lies outside the matrix writes no lines, so its column is empty in
    // the file while the header still gives n = m.
    if (j < 0 || j >= a.cols) continue;
    col.clear();
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) col[a.index[e]] += a.value[e];
    for (const auto& [i, v] : col) {
      // Summing can cancel: entries 1.5 and -1.5 in the same row leave 0, which is neither written
      // nor counted in nnz.
      if (v == 0.0) continue;
      std::snprintf(line, sizeof line, "%d %zu ", i, p);
      text += line;
      text += math::value_to_exact_string(v).c_str();
      text += '\n';
      ++nnz;
    }
  }
  global_root* root = global_root::s_instance;
  if (root != nullptr && root->file_system() != nullptr) root->file_system()->create_path(folder);
  // The name carries the process id and the time; "x" refuses to replace an existing file.
  const long long stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
  // Only a name already taken leads to another attempt, with _1 up to _99 added to the name; any
  // other open error ends the loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = folder + "/singular_basis_dump_" + std::to_string(getpid()) + "_" +
                             std::to_string(stamp) + (attempt ? "_" + std::to_string(attempt) : "") + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "wx");
    if (f == nullptr) {
      if (errno == EEXIST) continue;
      break;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the test, so the file is closed even after a short write, and an error
    // in flushing the buffered text counts as a failure.
    if (std::fclose(f) == 0 && ok) {
      ZR_LOG(warning, ulmo,
             "Singular-basis diag: basis dumped to <%s> (n = %zd, nnz = %zd). Check rank externally (numpy/scipy).",
             path, static_cast<size_t>(m), nnz);
      return path;
    }
    // A partial file would pass for a smaller basis, so it is removed.
    std::remove(path.c_str());
    ZR_LOG(error, ulmo, "Singular-basis diag: failed to write dump file <%s>.", path);
    return {};
  }
  ZR_LOG(error, ulmo, "Singular-basis diag: failed to write dump file <%s>.", folder + "/singular_basis_dump_*.txt");
  return {};
}

void log_singular_basis_diagnostics(const csc_matrix& a, int32_t n, const std::vector<int32_t>& basis,
                                    const std::vector<int32_t>& unpivoted) {
  const int32_t m = a.rows;
  std::vector<int32_t> sorted(basis);
  std::sort(sorted.begin(), sorted.end());
  size_t duplicates = 0;
  int32_t first = -1;
  for (size_t k = 1; k < sorted.size(); ++k)
    if (sorted[k] == sorted[k - 1]) {
      // Each repeat beyond the first occurrence counts: sorted 3, 3, 3, 7, 7 gives 3 duplicates,
      // and first is 3, the smallest repeated index.
      if (duplicates++ == 0) first = sorted[k];
    }
  if (duplicates > 0)
    ZR_LOG(error, ulmo, "Singular-basis diag: DUPLICATE basis variables: count = %zd, first = %zd  => P3 (basis bookkeeping bug).",
           duplicates, static_cast<size_t>(first));
  else
    ZR_LOG(warning, ulmo, "Singular-basis diag: all %zd basis variables are distinct (no duplicates).", static_cast<size_t>(m));
  const auto kind = [n](int32_t j) { return j < 0 ? "none" : (j < n ? "structural" : "slack"); };
  for (int32_t p : unpivoted) {
    if (p < 0 || p >= m || static_cast<size_t>(p) >= basis.size()) continue;
    const int32_t j = basis[p];
    size_t nnz = 0;
    if (j >= 0 && j < a.cols)
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) nnz += a.value[e] != 0.0;
    ZR_LOG(warning, ulmo, "Singular-basis diag: dependent pos = %zd; basis var = %zd (%s); A-column nnz = %zd.",
           static_cast<size_t>(p), static_cast<size_t>(j), kind(j), nnz);
  }
  // A row is covered once a single nonzero entry of a basis column lies in it; a row left at 0 is
  // zero throughout the basis matrix, which is enough to make it singular.
  std::vector<char> covered(m, 0);
  for (int32_t j : basis) {
    if (j < 0 || j >= a.cols) continue;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e)
      if (a.value[e] != 0.0) covered[a.index[e]] = 1;
  }
  bool empty_row = false;
  for (int32_t i = 0; i < m; ++i) {
    if (covered[i]) continue;
    empty_row = true;
    const auto at = std::find(basis.begin(), basis.end(), n + i);
    const bool in_basis = at != basis.end();
    // The -1 stands for a position past the end of the basis, and kind reports it as "none".
    const int32_t held = static_cast<size_t>(i) < basis.size() ? basis[i] : -1;
    ZR_LOG(error, ulmo,
           "Singular-basis diag: EMPTY basis row %zd (uncovered); its slack var = %zd is %s%zd; var bookkept at "
           "position %zd = %zd (%s).",
           static_cast<size_t>(i), static_cast<size_t>(n + i), in_basis ? "in basis at pos " : "NOT in basis",
           static_cast<size_t>(in_basis ? at - basis.begin() : 0), static_cast<size_t>(i),
           static_cast<std::ptrdiff_t>(held), kind(held));
  }
  if (!empty_row)
    ZR_LOG(warning, ulmo,
           "Singular-basis diag: no empty basis rows (singularity is from a dependent column block, not an uncovered row).");
}

void dump_singular_basis_once(const csc_matrix& a, int32_t n, const std::vector<int32_t>& basis,
                              const std::vector<int32_t>& unpivoted) {
  // The exchange lets one caller through even when several threads fail at once. The flag is set
  // before any output, so a failed dump is not tried again.
  if (s_singular_dumped.exchange(true)) return;
  log_singular_basis_diagnostics(a, n, basis, unpivoted);
  // A fresh flag, so the writer's own once test passes here; the process-wide flag has already
  // done the limiting.
  std::atomic<bool> written{false};
  write_singular_basis_dump(singular_dump_folder(), a, basis, written);
}

}  // namespace zr::ulmo
