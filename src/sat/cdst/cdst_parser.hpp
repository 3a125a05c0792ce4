#pragma once
// CDST's own readers of DIMACS CNF text and of solution files ("c"/"s"/"v" lines). Both make
// one forward pass over a text the framework's input reader has loaded; position, line number
// and error text are kept in that reader so the framework's error reporting sees them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zr::sat { class cnf_parser; }

namespace cdst {

class cd_solver;
class External;
class profile_system;

class Parser {
 public:
  // With 'incremental_mode' (which needs a solver) a "p inccnf" input is read as well: its
  // clauses go to the storage, its cubes ("a <lit> ... 0") to the solver's cube list. Without
  // it such an input is refused with "expected 'c' after 'p '".
  explicit Parser(std::shared_ptr<zr::sat::cnf_parser> reader, profile_system* profile = nullptr,
                  cd_solver* solver = nullptr, bool incremental_mode = false);
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool init_cnf();
  bool init_slt();

  // Reads the reader's CNF file into its storage and checks the header's clause count.
  bool parse_dimacs();
  bool parse_dimacs_non_profiled(unsigned& vars, unsigned& clauses);

  // Reads the reader's solution file into the external layer's solution vector (index =
  // variable, +1 true, -1 false, 0 none), sized max_var + 1. Values for variables above max_var are refused and dropped.
  bool parse_solution(External& ext);
  bool parse_solution_non_profiled(External& ext);
  size_t get_value_count() const { return value_count; }

  // "{Line number <..>; pos in line <..>; file global pos <..>; line data ".."; err desc <..> }"
  std::string position_text() const;

 private:
  int next();  // next byte, or 0 at the end of the text (the position then stays)
  // Points the parser at one of the reader's texts and resets the position fields.
  void start_text(const std::string& data);
  bool fail(std::string text);
  bool parse_positive_int(int& ch, unsigned& value, const char* name);
  bool parse_lit(int& ch, int& lit, unsigned& max_var, uint8_t strictness);
  bool parse_cubes(unsigned& vars);

  std::shared_ptr<zr::sat::cnf_parser> reader;
  profile_system* profile;
  cd_solver* solver;
  bool incremental_mode;
  bool inccnf = false;  // the input carries the incremental header
  const std::string* text = nullptr;
  size_t pos = 0;
  size_t value_count = 0;
};

}  // namespace cdst
