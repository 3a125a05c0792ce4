#pragma once
// glcs::StringBuffer: a text cursor over the text a zr::sat::cnf_parser has loaded, with the
// number readers of the GLCS DIMACS reader (also used by the MaxSAT weighted-CNF readers).
// All reading state (cursor, line counter, error text) lives in the parser.
#include <cstdint>
#include <memory>

namespace zr::sat { class cnf_parser; }

namespace glcs {

class StringBuffer {
 public:
  static constexpr int end_char = 0xFF;  // what the cursor shows at and past the end

  explicit StringBuffer(std::shared_ptr<zr::sat::cnf_parser> parser);
  // Empties the parser's loaded texts, then lets the parser go.
  ~StringBuffer();
  StringBuffer(const StringBuffer&) = delete;
  StringBuffer& operator=(const StringBuffer&) = delete;

  // Consumes `text` when the input continues with it; a failed match keeps what matched consumed.
  bool eager_match(const char* text);
  // One signed decimal integer; blanks and line breaks before it (also blanks opening a
  // continuation line) are skipped. On a missing digit or a value beyond 32 bits: one error
  // line with the line number, result 0, the cursor on the offending character, failed() true.
  int parseInt();
  // A number written d.ddde<int> (leading digit 1..9, lower-case e); errors as parseInt.
  double parseDouble();

  // The byte at the cursor (0..255), or end_char at or past the end.
  int current() const;
  bool at_end() const;
  void advance();
  // Skips blanks (space, tab, vertical tab).
  void skip_blanks();
  // Consumes one line break (LF or CR), counting the line.
  void consume_line_break();
  static bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\v'; }
  static bool is_line_break(int c) { return c == '\n' || c == '\r'; }

  // An error was reported since construction (or the last clear_error()).
  bool failed() const { return error; }
  void clear_error() { error = false; }
  uint64_t line() const;
  zr::sat::cnf_parser& parser() { return *source; }

 private:
  std::shared_ptr<zr::sat::cnf_parser> source;
  bool error = false;
};

}  // namespace glcs
