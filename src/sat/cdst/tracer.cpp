/*
 * Turns reports of added, deleted and finalized clauses into proof lines. init reads the format
 * switches and opens the file, and set_first_id has to follow before any clause is reported, since
 * it writes the VeriPB header. A report first checks for a missing file, then picks one format
 * from the flags, lets the put helpers append to the shared buffer, and passes the result on
 * through write_line. LRAT deletions are the exception: their ids wait in pending_deletions until
 * the next clause is added. A VeriPB proof also needs veripb_finalize_proof before close, for its
 * closing lines.
 */
#include "sat/cdst/tracer.hpp"

#include <cinttypes>
#include <cstdio>
#include <exception>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/file_system.hpp"
#include "runtime/i_file.hpp"
#include "sat/cdst/cdst_param.hpp"

namespace cdst {

namespace {

// Falls back when there is no root, no parameter manager or no stored bool under the id, so init
// does not depend on a configured parameter store.
bool read_bool(zr::store::param id, bool fallback) {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  if (!pm || !pm->is_value_exist(id, zr::store::value_type::bool_t)) return fallback;
  return pm->get_bool(id);
}

}  // namespace

bool Tracer::init(const std::string& name) {
  if (name.empty()) {
    ZR_LOGF(warning, cdst, "init", "File name for Tracer is empty.");
    file.reset();
    return false;
  }
  binary = read_bool(opt::binary_mode, true);
  lrat = lrat_default;
  frat = read_bool(opt::lrat_frat, false);
  veripb = read_bool(opt::lrat_veri_pb, false);
  if (veripb && !lrat) {
    // without chains every derivation would be a bare clause, which VeriPB cannot replay
    ZR_LOGF(error, cdst, "init", "VeriPB proof to <%s> refused: cdst.lrat_veri_pb needs <lrat> (cdst.lrat_use)",
            name.c_str());
    return false;
  }
  file_name = name;
  zr::global_root* root = zr::global_root::s_instance;
  zr::fs::i_file_system* fs = root ? root->file_system() : nullptr;
  try {
    if (fs) {
      file = fs->open_write_file(name);
    } else {
      zr::fs::file_system local;
      file = local.open_write_file(name);
    }
  } catch (const std::exception&) {
    file.reset();  // e.g. a folder on the path is a file
  }
  if (!file) {
    ZR_LOGF(warning, cdst, "init", "Unable to create file: <%s>", name.c_str());
    return false;
  }
  return true;
}

bool Tracer::is_open() const { return file && !closed; }

// After close() the handle stays: writes reach the closed file, which refuses them itself.
bool Tracer::missing(const char* function, const char* message) {
  // The message is used as the format string, so it must hold exactly one %s, which takes the file
  // name.
  if (file) return false;
  ZR_LOGF(warning, cdst, function, message, file_name.c_str());
  return true;
}

// ------------------------------------------------------------------------------------------
// Line building

void Tracer::put_number(uint64_t u) {
  // Writes seven bits per byte, lowest first, with the high bit set on all bytes but the last: 300
  // becomes 0xac 0x02.
  while (u & ~uint64_t(0x7f)) {
    line.push_back(static_cast<char>((u & 0x7f) | 0x80));
    u >>= 7;
  }
  line.push_back(static_cast<char>(u));
}

void Tracer::put_binary_lit(int lit) {
  if (!binary || !file) {
    ZR_LOGF(warning, cdst, "put_binary_lit", "Tracer is not in binary mode or file not found. File: <%s>",
            file_name.c_str());
    return;
  }
  // The sign goes into bit 0, so 5 is written as 10 and -5 as 11. A nonzero literal thus never
  // yields 0, which leaves the zero byte free to end a list. Widening before the negation keeps
  // the smallest int from overflowing.
  uint64_t v = lit < 0 ? uint64_t(-int64_t(lit)) : uint64_t(lit);
  put_number(2 * v + (lit < 0 ? 1 : 0));
}

void Tracer::put_binary_raw_clause(const raw_clause& c, char kind) {
  put_byte(kind);
  put_number(c.id);
  for (int lit : c.literals) put_binary_lit(lit);
  put_byte(0);
}

// A kind of 0 leaves the letter out, which is how LRAT additions are written.
void Tracer::put_chars_raw_clause(const raw_clause& c, char kind) {
  char buf[32];
  if (kind) {
    std::snprintf(buf, sizeof buf, "%c ", kind);
    put_text(buf);
  }
  std::snprintf(buf, sizeof buf, "%" PRIu32 "  ", c.id);
  put_text(buf);
  for (int lit : c.literals) {
    std::snprintf(buf, sizeof buf, "%d ", lit);
    put_text(buf);
  }
  put_text("0\n");
}

void Tracer::put_clause_line(const raw_clause& c, char kind) {
  if (binary) put_binary_raw_clause(c, kind);
  else put_chars_raw_clause(c, kind);
}

// A line is built completely, then handed to the file in one write.
void Tracer::write_line() {
  // An empty buffer writes nothing, as happens when an LRAT deletion was only queued. The buffer
  // is cleared even without a file, so no leftovers run into the next line.
  if (!line.empty() && file) file->write_buf(line.data(), line.size());
  line.clear();
}

Tracer::~Tracer() = default;

// ------------------------------------------------------------------------------------------
// Formats

void Tracer::drat_add_clause(const raw_clause& c) {
  if (binary) {
    put_byte('a');
    for (int lit : c.literals) put_binary_lit(lit);
    put_byte(0);
  } else {
    char buf[16];
    for (int lit : c.literals) {
      std::snprintf(buf, sizeof buf, "%d ", lit);
      put_text(buf);
    }
    put_text("0\n");
  }
}

void Tracer::drat_delete_clause(const raw_clause& c) {
  if (binary) {
    put_byte('d');
    for (int lit : c.literals) put_binary_lit(lit);
    put_byte(0);
  } else {
    char buf[16];
    put_text("d ");
    for (int lit : c.literals) {
      std::snprintf(buf, sizeof buf, "%d ", lit);
      put_text(buf);
    }
    put_text("0\n");
  }
}

// Writes the queued ids as a single deletion. In text form, last_id 12 with ids 3 and 5 pending
// gives "12  d 3  5  0".
void Tracer::lrat_delete_clause_really() {
  if (pending_deletions.empty()) return;
  char buf[32];
  if (binary) {
    put_byte('d');
    // Ids are doubled, so 7 goes out as 14, the same form put_binary_lit gives the positive
    // literal 7.
    for (uint32_t id : pending_deletions) put_number(2 * uint64_t(id));
    put_byte(0);
  } else {
    std::snprintf(buf, sizeof buf, "%" PRIu32 "  ", last_id);
    put_text(buf);
    put_text("d ");
    for (uint32_t id : pending_deletions) {
      std::snprintf(buf, sizeof buf, "%" PRIu32 "  ", id);
      put_text(buf);
    }
    put_text("0\n");
  }
  pending_deletions.clear();
}

void Tracer::lrat_add_clause(const raw_clause& c, const chain_t& chain) {
  // This must run before last_id changes, because the deletion line is labelled with the clause
  // added before it.
  lrat_delete_clause_really();
  last_id = c.id;
  if (binary) {
    put_binary_raw_clause(c, 'a');
    for (uint32_t id : chain) put_number(2 * uint64_t(id));
    put_byte(0);
  } else {
    put_chars_raw_clause(c, 0);
    char buf[32];
    for (uint32_t id : chain) {
      std::snprintf(buf, sizeof buf, "%" PRIu32 " ", id);
      put_text(buf);
    }
    put_text("0\n");
  }
}

void Tracer::frat_add_derived_clause(const raw_clause& c, const chain_t& chain) {
  put_clause_line(c, 'a');
  if (binary) {
    put_byte('l');
    for (uint32_t id : chain) put_number(2 * uint64_t(id));
    put_byte(0);
  } else {
    char buf[32];
    put_text("  l ");
    for (uint32_t id : chain) {
      std::snprintf(buf, sizeof buf, "%" PRIu32 "  ", id);
      put_text(buf);
    }
    put_text("0\n");
  }
}

void Tracer::veripb_begin_proof(uint32_t reserved) {
  put_text(zr::ssb("pseudo-Boolean proof version 2.0\nf %zd\n", size_t(reserved)).c_str());
}

// Replays the chain in reverse Polish form, from the last clause, which is the falsified one, back
// to the first. Chain {4,7,9} gives "pol 9 7  + s 4  + s", with a saturation after each addition.
// The second line states the expected clause for comparison with the constraint just derived, -1
// being a relative id: {3,-5} becomes "1 x3 1 ~x5 >= 1". The text form is used here whatever the
// binary flag says.
void Tracer::veripb_add_derived_clause(const raw_clause& c, const chain_t& chain) {
  char buf[48];
  put_text("pol ");
  for (size_t i = chain.size(); i-- > 0;) {
    if (i + 1 == chain.size()) std::snprintf(buf, sizeof buf, "%" PRIu32, chain[i]);
    else std::snprintf(buf, sizeof buf, " %" PRIu32 "  + s", chain[i]);
    put_text(buf);
  }
  put_text("\ne -1 ");
  for (int lit : c.literals) {
    put_text("1 ");
    if (lit < 0) put_text("~");
    std::snprintf(buf, sizeof buf, "x%d ", lit < 0 ? -lit : lit);
    put_text(buf);
  }
  put_text(">= 1 ;\n");
}

void Tracer::veripb_delete_clause(uint32_t id) {
  put_text(zr::ssb("del id %zd\n", size_t(id)).c_str());
}

// ------------------------------------------------------------------------------------------
// Observer reports

bool Tracer::add_original_clause(const raw_clause& c) {
  if (missing("add_original_clause", "Tracer file not found. File: <%s>")) return false;
  // Only FRAT lists original clauses; for the other formats the report succeeds without writing.
  if (veripb || !frat) return true;
  frat_add_original_clause(c);
  write_line();
  return true;
}

bool Tracer::add_derived_clause(const raw_clause& c) {
  if (missing("add_derived_clause", "Tracer file not found. File: <%s>")) return false;
  if (frat) frat_add_derived_clause(c);
  else drat_add_clause(c);
  write_line();
  flushed = false;
  return true;
}

bool Tracer::add_derived_clause(const raw_clause& c, const chain_t& chain) {
  if (missing("add_derived_clause", "Tracer file not found. File: <%s>")) return false;
  // Several flags can be set at once, so the order of the tests decides: VeriPB needs lrat set as
  // well, and FRAT with chains takes precedence over plain LRAT.
  if (veripb) veripb_add_derived_clause(c, chain);
  else if (frat) frat_add_derived_clause(c, chain);
  else if (lrat) lrat_add_clause(c, chain);
  else drat_add_clause(c);
  write_line();
  flushed = false;
  return true;
}

bool Tracer::delete_clause(const raw_clause& c) {
  if (missing("delete_clause", "Tracer file not found. File: <%s>")) return false;
  if (veripb) veripb_delete_clause(c.id);
  else if (frat) frat_delete_clause(c);
  else if (lrat) lrat_delete_clause(c.id);
  else drat_delete_clause(c);
  write_line();
  flushed = false;
  return true;
}

bool Tracer::finalize_clause(const raw_clause& c) {
  if (missing("finalize_clause", "Tracer file for finalizing not found. File: <%s>")) return false;
  if (veripb || !frat) return true;
  frat_finalize_clause(c);
  write_line();
  return true;
}

void Tracer::set_first_id(uint32_t id) {
  // Set even without a file. It also labels LRAT text deletions that are written before the first
  // added clause has replaced it.
  last_id = id;
  if (missing("set_first_id", "Tracer file for set_first not found. File: <%s>")) return;
  if (!veripb) return;
  veripb_begin_proof(id);
  write_line();
}

// Does nothing for the other formats and gives no warning without a file. An id of 0 means that no
// empty clause was derived.
void Tracer::veripb_finalize_proof(uint32_t id) {
  if (!file || !veripb) return;
  put_text("output NONE\n");
  // Only a derived empty clause concludes unsatisfiability.
  if (id) put_text(zr::ssb("conclusion UNSAT : %zd \n", size_t(id)).c_str());
  else put_text("conclusion NONE\n");
  put_text("end pseudo-Boolean proof\n");
  write_line();
}

bool Tracer::flush() {
  // With nothing left to flush the call succeeds even when there is no file.
  if (flushed) return true;
  if (missing("flush", "Tracer file not found (flush). File: <%s>")) return false;
  file->flush();
  flushed = true;
  return true;
}

bool Tracer::close() {
  // Flushing has to come first, as the file refuses writes once it is closed.
  if (!flushed) flush();
  if (missing("close", "Tracer file not found (close). File: <%s>")) return false;
  file->close();
  closed = true;
  return true;
}

}  // namespace cdst
