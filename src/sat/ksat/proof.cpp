// DRAT proof writer and the solver's proof operations (internal literals are written as the
// external literals of the export table).
#include "sat/ksat/proof.hpp"

#include <cstdio>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/stdio_file.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

static constexpr size_t c_proof_buffer = size_t(1) << 16;

proof_t::~proof_t() { close(); }

bool proof_t::init(const std::string& file_path, bool as_binary) {
  file.reset();
  zr::global_root* root = zr::global_root::s_instance;
  zr::fs::i_file_system* fs = root ? root->file_system() : nullptr;
  if (fs) {
    file = fs->open_write_file(file_path);
  } else {
    // an instance used without a manager writes through a plain file
    auto plain = std::make_shared<zr::fs::stdio_file>();
    // The pointer is set only after a successful open, so an empty path and a failed open both end
    // in the error branch below.
    if (!file_path.empty() && plain->open(file_path, zr::fs::file_mode::write)) file = plain;
  }
  if (!file) {
    KSAT_LOG_AT(error, "init", 19, "Failed to open proof file <%s> for writing", file_path.c_str());
    return false;
  }
  path = file_path;
  binary = as_binary;
  // The reserve exceeds the flush threshold because write() appends first and tests afterwards,
  // which lets the buffer pass the threshold by the length of the last piece.
  buffer.reserve(c_proof_buffer + 256);
  return true;
}

void proof_t::flush(bool to_disk) {
  if (!file) return;
  // the results of the writes are not checked: the file service logs a failure, and the
  // counters go on as if the lines were written
  if (!buffer.empty()) file->write_buf(buffer.data(), buffer.size());
  // Bytes move from the buffer to this count in the same step that empties the buffer, so
  // file_size() gives the same sum before and after a flush.
  written += buffer.size();
  buffer.clear();
  if (to_disk) file->flush();
}

void proof_t::close() {
  // A second close does nothing, so the destructor may run after doveru_release_proof has already
  // closed the file.
  if (!file) return;
  flush(true);
  file->close();
  file.reset();
  std::vector<int>().swap(line);
  std::string().swap(buffer);
}

uint64_t proof_t::file_size() const { return written + buffer.size(); }

void proof_t::write(const char* bytes, size_t n) {
  buffer.append(bytes, n);
  if (buffer.size() >= c_proof_buffer) flush(false);
}

// ------------------------------------------------------------------------------------------
// Solver side.

void ksat_solver::import_internal_proof_literal(unsigned lit) {
  proof_writer->line.push_back(export_literal(lit));
  ++proof_writer->literals;
}

void ksat_solver::print_non_binary_proof_line() {
  std::string& text = proof_writer->scratch;
  text.clear();
  // The longest int, -2147483648, takes 11 characters; with the space and the terminating null
  // that makes 13, so 16 bytes suffice.
  char number[16];
  for (int lit : proof_writer->line) {
    const int n = std::snprintf(number, sizeof number, "%d ", lit);
    text.append(number, static_cast<size_t>(n));
  }
  text.append("0\n", 2);
  proof_writer->write(text.data(), text.size());
}

// Writes each literal as an unsigned number, seven bits per byte with the low group first and the
// top bit set on every byte but the last. The sign goes into the lowest bit: -65 becomes 2 * 65 +
// 1 = 131, written as the bytes 0x83 0x01.
void ksat_solver::print_binary_proof_line() {
  std::string& bytes = proof_writer->scratch;
  bytes.clear();
  for (int lit : proof_writer->line) {
    // Widening to 64 bits before negating keeps the smallest int from overflowing.
    uint64_t u = 2 * static_cast<uint64_t>(lit < 0 ? -static_cast<int64_t>(lit) : lit) + (lit < 0 ? 1 : 0);
    while (u > 0x7F) {
      bytes.push_back(static_cast<char>((u & 0x7F) | 0x80));
      u >>= 7;
    }
    bytes.push_back(static_cast<char>(u));
  }
  // A zero byte can end the line because a nonzero literal never produces one: continued bytes
  // carry 0x80, and the last byte holds the remaining nonzero bits.
  bytes.push_back(0);
  proof_writer->write(bytes.data(), bytes.size());
}

void ksat_solver::print_proof_line() {
  ++proof_writer->lines;
  if (proof_writer->binary) print_binary_proof_line();
  else print_non_binary_proof_line();
  // The add and delete operations append to this shared vector without clearing it first, so it
  // has to be empty after each line.
  proof_writer->line.clear();
  // In debug mode each line is flushed at once, so the file holds all steps written before a stop.
  if (debug_mode) proof_writer->flush(true);
}

void ksat_solver::print_added_proof_line() {
  ++proof_writer->added;
  // Only the binary format marks additions; a text line without a prefix is an addition, while a
  // deletion is marked in both formats.
  if (proof_writer->binary) proof_writer->write("a", 1);
  print_proof_line();
}

void ksat_solver::print_delete_proof_line() {
  ++proof_writer->deleted;
  proof_writer->write(proof_writer->binary ? "d" : "d ", proof_writer->binary ? 1 : 2);
  print_proof_line();
}

void ksat_solver::doveru_add_empty_to_proof() {
  if (!proving()) return;
  // No literals were imported, so the line consists of its terminator alone, which is the empty
  // clause.
  print_added_proof_line();
}

void ksat_solver::doveru_add_unit_to_proof(unsigned lit) {
  if (!proving()) return;
  import_internal_proof_literal(lit);
  print_added_proof_line();
}

void ksat_solver::doveru_add_binary_to_proof(unsigned a, unsigned b) {
  if (!proving()) return;
  import_internal_proof_literal(a);
  import_internal_proof_literal(b);
  print_added_proof_line();
}

void ksat_solver::doveru_add_clause_to_proof(const clause& c) { doveru_add_lits_to_proof(c.size, c.lits); }

void ksat_solver::doveru_add_lits_to_proof(size_t n, const unsigned* lits) {
  if (!proving()) return;
  for (size_t i = 0; i < n; i++) import_internal_proof_literal(lits[i]);
  print_added_proof_line();
}

void ksat_solver::doveru_delete_binary_from_proof(unsigned a, unsigned b) {
  if (!proving()) return;
  import_internal_proof_literal(a);
  import_internal_proof_literal(b);
  print_delete_proof_line();
}

void ksat_solver::doveru_delete_clause_from_proof(const clause& c) { doveru_delete_internal_from_proof(c.size, c.lits); }

void ksat_solver::doveru_delete_internal_from_proof(size_t n, const unsigned* lits) {
  if (!proving()) return;
  for (size_t i = 0; i < n; i++) import_internal_proof_literal(lits[i]);
  print_delete_proof_line();
}

void ksat_solver::doveru_delete_external_from_proof(size_t n, const int* lits) {
  if (!proving()) return;
  for (size_t i = 0; i < n; i++) {
    // These literals are external already, so they bypass export_literal and only the literal
    // counter is kept in step.
    proof_writer->line.push_back(lits[i]);
    ++proof_writer->literals;
  }
  print_delete_proof_line();
}

// Logs the shortened clause first and deletes the full one afterwards, so a checker still has the
// old clause when it verifies the new one. Dropped are 'remove' and the literals false at level 0.
// For a clause (a b c d) with remove = b and c false at level 0, the lines are "add a d" and
// "delete a b c d".
void ksat_solver::doveru_shrink_clause_in_proof(const clause& c, unsigned remove, unsigned keep) {
  if (!proving()) return;
  for (unsigned lit : c) {
    if (lit == remove) continue;
    // 'keep' stays in the clause even when it is false at level 0.
    if (lit != keep && values[lit] < 0 && assigned[IDX(lit)].level == 0) continue;
    import_internal_proof_literal(lit);
  }
  print_added_proof_line();
  for (unsigned lit : c) import_internal_proof_literal(lit);
  print_delete_proof_line();
}

void ksat_solver::doveru_release_proof() {
  if (!proof_writer) return;
  proof_writer->close();
  proof_writer.reset();
}

void ksat_solver::doveru_print_proof_statistics(bool verbose) {
  if (!proof_writer || quiet) return;
  print_section("proof");
  const proof_t& p = *proof_writer;
  statistic_store::print_stat_param("proof_added", p.added, p.lines, "%", "per line");
  statistic_store::print_stat_param("proof_bytes", p.file_size(), 104857600, "MB", "");
  statistic_store::print_stat_param("proof_deleted", p.deleted, p.lines, "%", "per line");
  if (verbose) {
    statistic_store::print_stat_param("proof_lines", p.lines, p.lines, "%", "");
    statistic_store::print_stat_param("proof_literals", p.literals, 100 * p.lines, "", "per line");
  }
}

}  // namespace kis
