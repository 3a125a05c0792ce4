#pragma once
// Proof file writer: DRAT, LRAT and FRAT in binary or text form, or a VeriPB text proof.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sat/cdst/proof.hpp"

namespace zr::fs {
class i_file;
}

namespace cdst {

class Tracer : public Observer {
 public:
  // 'lrat' is the solver's own LRAT setting: it decides whether chains reach the tracer.
  explicit Tracer(bool lrat_default = false) : lrat_default(lrat_default) {}
  ~Tracer() override;

  bool init(const std::string& file_name);

  bool add_original_clause(const raw_clause& c) override;
  bool add_derived_clause(const raw_clause& c) override;
  bool add_derived_clause(const raw_clause& c, const chain_t& chain);
  bool delete_clause(const raw_clause& c) override;
  bool finalize_clause(const raw_clause& c) override;

  void set_first_id(uint32_t id);
  void veripb_finalize_proof(uint32_t id);
  bool flush();
  bool close();
  bool is_open() const;

  std::string file_name;
  std::shared_ptr<zr::fs::i_file> file;
  bool binary = false;
  bool lrat = false;
  bool frat = false;
  bool veripb = false;
  bool flushed = true;
  bool closed = false;  // for the front end; the handle itself stays
  uint32_t last_id = 0;
  std::vector<uint32_t> pending_deletions;

 private:
  bool lrat_default;
  std::string line;  // the line being built; written in one call

  void put_byte(char b) { line.push_back(b); }
  void put_number(uint64_t u);
  void put_binary_lit(int lit);
  void put_text(const char* s) { line.append(s); }
  void put_binary_raw_clause(const raw_clause& c, char kind);
  void put_chars_raw_clause(const raw_clause& c, char kind);
  void write_line();

  void drat_add_clause(const raw_clause& c);
  void drat_delete_clause(const raw_clause& c);
  void lrat_add_clause(const raw_clause& c, const chain_t& chain);
  void lrat_delete_clause(uint32_t id) { pending_deletions.push_back(id); }
  void lrat_delete_clause_really();
  void frat_add_original_clause(const raw_clause& c) { put_clause_line(c, 'o'); }
  void frat_add_derived_clause(const raw_clause& c) { put_clause_line(c, 'a'); }
  void frat_add_derived_clause(const raw_clause& c, const chain_t& chain);
  void frat_delete_clause(const raw_clause& c) { put_clause_line(c, 'd'); }
  void frat_finalize_clause(const raw_clause& c) { put_clause_line(c, 'f'); }
  void veripb_begin_proof(uint32_t reserved);
  void veripb_add_derived_clause(const raw_clause& c, const chain_t& chain);
  void veripb_delete_clause(uint32_t id);
  void put_clause_line(const raw_clause& c, char kind);
  bool missing(const char* function, const char* message);
};

}  // namespace cdst
