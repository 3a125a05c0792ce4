// KSAT's own DIMACS reader (ksat.univ_cnf_parser_use false): strict about the header's layout,
// tolerant about blanks and comments, and refusing characters that cannot be part of a clause.
#include <string>

#include "core/log.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/ksat/ksat_algorithm.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

namespace {

// The constant is 0 because next() also answers 0 for a NUL byte, so the end of the buffer and an
// embedded NUL look the same to every caller.
constexpr int c_eof = 0;

// Works one character at a time through next(). read() consumes comments and blank lines up to the
// "p", header() takes the counts and hands them to the storage, then clauses() pushes literals as
// signed integers with 0 closing each clause. The reader keeps references to the parser and its
// cnf_data, so the text must stay unchanged while a reader exists. Literals go to the storage as
// they are read, so a failed read can leave part of the formula there.
class dimacs_reader {
 public:
  explicit dimacs_reader(zr::sat::cnf_parser& parser) : p(parser), text(parser.cnf_data) {}

  bool read();

 private:
  // At the end, pos is not advanced, so calling again after c_eof gives c_eof again. clauses()
  // relies on this when a carriage return is the last character of the text.
  int next() {
    if (pos >= text.size()) return c_eof;
    // Without the cast, a byte of 128 or more would come out negative where char is signed.
    const unsigned char ch = static_cast<unsigned char>(text[pos]);
    if (ch == 0) return c_eof;
    ++pos;
    // The count moves as soon as the new-line is consumed, so code that has just read one already
    // sees the number of the following line.
    if (ch == '\n') ++p.line_number;
    return ch;
  }
  // Errors name the line a consumed new-line ends.
  bool fail(const char* message, int ch = 0) {
    if (ch == '\n' && p.line_number > 1) --p.line_number;
    p.err_desc = message;
    // The offset is the position after the last consumed character. parse_dimacs adds pos_in_line
    // to it, which parse_dimacs_inner has set to 0.
    p.line_start_pos = pos;
    return false;
  }
  // The texts that name the current line.
  const char* at_line(const char* format) { return zr::ssb(format, static_cast<int>(p.line_number)).c_str(); }
  void warn(int line, const char* text_format) {
    KSAT_LOG_AT(warning, "parse_dimacs_inner", line, text_format, static_cast<int>(p.line_number));
  }
  // On success ch holds what ended the comment: a new-line or, only when eof_error is null, c_eof.
  // A caller that passes null therefore has to test ch for the end itself.
  bool skip_comment_line(int& ch, bool in_header, const char* eof_error);
  bool header();
  bool clauses();
  void push(int lit) {
    p.storage->add_int(lit);
    last_pushed = lit;
  }

  zr::sat::cnf_parser& p;
  const std::string& text;
  size_t pos = 0;
  // Bound for variable indices in clauses(), which relaxed reading (strictness 1) ignores.
  uint64_t max_var = 0;
  uint64_t header_clauses = 0;
  uint64_t clauses_ended = 0;
  // Stays 0 until a literal is pushed, so a text without any clause does not trigger the
  // missing-zero warning.
  int last_pushed = 0;
  // 1 is relaxed, 3 is strict, and read() maps other values to 2.
  uint8_t strictness = 2;
};

bool dimacs_reader::skip_comment_line(int& ch, bool in_header, const char* eof_error) {
  // the "c" is consumed; skip to the end of the line (a header comment takes a carriage return
  // only before its new-line)
  for (;;) {
    ch = next();
    if (ch == '\n') return true;
    // Outside the header a carriage return inside a comment is skipped like any other character.
    if (ch == '\r' && in_header) {
      ch = next();
      if (ch != '\n') return fail("expected new-line after carriage-return (3)", ch);
      return true;
    }
    if (ch == c_eof) {
      if (eof_error) return fail(eof_error);
      return true;
    }
  }
}

bool dimacs_reader::header() {
  const bool strict = strictness == 3;
  int ch = next();
  if (ch != ' ') return fail("expected space after <p>", ch);
  ch = next();
  // Strict mode allows exactly one space between the fields; the other modes also take further
  // spaces and tabs after that first space.
  if (!strict)
    while (ch == ' ' || ch == '\t') ch = next();
  if (ch != 'c') return fail("expected <c> after <p >", ch);
  if ((ch = next()) != 'n') return fail("expected <n> after <p c>", ch);
  if ((ch = next()) != 'f') return fail("expected <n> after <p cn>", ch);
  if ((ch = next()) != ' ') return fail("expected <space> after <p cnf>", ch);
  ch = next();
  if (!strict)
    while (ch == ' ' || ch == '\t') ch = next();
  if (ch < '0' || ch > '9') return fail("expected digit char after <p cnf>", ch);
  // The first digit is taken here so that the loop below only ever extends a number that has at
  // least one digit.
  max_var = static_cast<uint64_t>(ch - '0');
  for (;;) {
    ch = next();
    if (ch < '0' || ch > '9') break;
    // Cannot overflow 64 bits, since max_var is at most 2147483647 before the multiplication.
    // 2147483647 itself is accepted and 2147483648 refused.
    max_var = 10 * max_var + static_cast<uint64_t>(ch - '0');
    // the storage keeps the count as a signed 32-bit value
    if (max_var > 2147483647u) return fail("maximum variable too large", ch);
  }
  if (ch == c_eof) return fail("unexpected end-of-file while parsing maximum variable");
  if (ch == '\n') return fail("unexpected new-line after maximum variable", ch);
  if (ch == '\r') {
    ch = next();
    if (ch != '\n') return fail("expected new-line after carriage-return (4)", ch);
    return fail("unexpected new-line after maximum variable", ch);
  }
  if (ch != ' ') return fail("expected space after maximum variable", ch);
  ch = next();
  if (!strict)
    while (ch == ' ' || ch == '\t') ch = next();
  if (ch < '0' || ch > '9') return fail("expected number of clauses after maximum variable");
  header_clauses = static_cast<uint64_t>(ch - '0');
  for (;;) {
    ch = next();
    if (ch < '0' || ch > '9') break;
    const uint64_t d = static_cast<uint64_t>(ch - '0');
    // The test comes before the multiplication because the product could wrap. At
    // 1844674407370955161 the product is 18446744073709551610, so a next digit up to 5 still fits
    // in 64 bits and 6 is refused.
    if (header_clauses > 1844674407370955161ull || header_clauses * 10 > ~uint64_t(0) - d)
      return fail("number of clauses too large", ch);
    header_clauses = 10 * header_clauses + d;
  }
  if (ch == c_eof) return fail("unexpected end-of-file while parsing number of clauses");
  // Strict mode wants the line end right after the last digit. In each mode the header line must
  // end in a new-line, so a text that stops after the clause count is refused.
  if (!strict) {
    bool blanks = false;
    while (ch == ' ' || ch == '\t') {
      ch = next();
      blanks = true;
    }
    if (blanks && ch == c_eof) return fail("unexpected end-of-file after parsing number of clauses");
  }
  if (ch == '\r') {
    ch = next();
    if (ch != '\n') return fail("expected new-line after carriage-return (5)", ch);
  } else if (ch != '\n') {
    return fail("expected new-line after parsing number of clauses", ch);
  }
  // The counts are stored only once the whole header line has been accepted, and before the first
  // literal is added.
  p.storage->set_variable_count(max_var);
  p.storage->set_clause_count(header_clauses);
  KSAT_LOG_AT(info, "parse_dimacs_inner", 1127, "Parsed header <p cnf %d %zu> : variables = %d, clauses = %d ",
          static_cast<int>(max_var), static_cast<size_t>(header_clauses), static_cast<int>(p.storage->get_variable_count()),
          static_cast<int>(p.storage->get_clause_count()));
  return true;
}

bool dimacs_reader::clauses() {
  const bool relaxed = strictness == 1;
  const bool strict = strictness == 3;
  for (;;) {
    int ch = next();
    // Line ends carry no meaning between literals: a clause may span several lines, and one line
    // may hold several clauses.
    if (ch == ' ' || ch == '\t' || ch == '\n') continue;
    if (ch == '\r') {
      ch = next();
      if (ch == '\n') continue;
      return fail(at_line("expected new-line after carriage-return (6). Line: %d"), ch);
    }
    if (ch == c_eof) break;
    if (ch == 'c') {
      // Strict mode turns the end of the text inside a comment into an error; otherwise it just
      // ends the clauses.
      if (!skip_comment_line(ch, false, strict ? "unexpected end-of-file in comment after header" : nullptr)) return false;
      if (ch == c_eof) break;
      continue;
    }
    int sign = 1;
    if (ch == '-') {
      ch = next();
      if (ch == c_eof) return fail("unexpected end-of-file after '-'");
      if (ch == '\n') return fail("unexpected new-line after <->", ch);
      if (ch < '0' || ch > '9') return fail(at_line("expected digit after '-' ! Line: %d"), ch);
      // "-0" is accepted with this warning and closes the clause like "0", because the sign is not
      // used for index 0. "-05" also warns, but is read as -5.
      if (ch == '0') warn(1210, "expected non-zero digit after '-' ! Line: %d");
      sign = -1;
    } else if (ch < '0' || ch > '9') {
      return fail(zr::ssb("expected digit or '-' ! Char<%c>. Line: %d", ch, static_cast<int>(p.line_number)).c_str(), ch);
    }
    uint64_t index = static_cast<uint64_t>(ch - '0');
    for (;;) {
      ch = next();
      if (ch < '0' || ch > '9') break;
      const uint64_t so_far = index;
      // index is at most 2147483647 before this step, so the 64-bit product cannot wrap. The limit
      // also makes the later cast to int and its negation exact.
      index = 10 * index + static_cast<uint64_t>(ch - '0');
      // a literal is a signed 32-bit number
      if (index > 2147483647u)
        return fail(zr::ssb("variable index (%d) too large. Line: %d", static_cast<int>(so_far),
                            static_cast<int>(p.line_number))
                        .c_str(),
                    ch);
    }
    // what ends the number
    if (ch == c_eof) {
      if (strict) return fail(index ? "unexpected end-of-file after literal" : "unexpected end-of-file after trailing zero");
    } else if (ch == '\r') {
      // ch keeps the carriage return even when the end of the text follows; the next round of the
      // loop then meets c_eof and stops there.
      const int after = next();
      if (after != '\n' && after != c_eof)
        return fail(at_line("expected new-line after carriage-return (7). Line: %d"), after);
    } else if (ch == 'c') {
      // A comment may touch the number, as in "5c note". ch becomes the new-line or c_eof that
      // ended the comment, and the end tests below depend on that.
      if (!skip_comment_line(ch, false, strict ? "unexpected end-of-file in comment after literal" : nullptr)) return false;
    } else if (ch != ' ' && ch != '\t' && ch != '\n') {
      return fail(at_line("expected white space after literal. Line: %d"), ch);
    }
    // Relaxed reading checks neither the variable bound nor the clause count, so the header's
    // numbers do not limit what is pushed.
    if (relaxed) {
      if (index == 0) {
        ++clauses_ended;
        push(0);
      } else {
        push(sign * static_cast<int>(index));
      }
      if (ch == c_eof) break;
      continue;
    }
    if (index > max_var) return fail("maximum variable index exceeded (try '--relaxed' parsing)", ch);
    if (index != 0) {
      push(sign * static_cast<int>(index));
    } else {
      // The check happens at the closing zero. With "p cnf 2 1" and the clauses "1 2 0" and "1 0",
      // the literal 1 of the second clause is already in the storage when its zero is refused.
      if (clauses_ended >= header_clauses) return fail("too many clauses (try '--relaxed' parsing)", ch);
      ++clauses_ended;
      push(0);
    }
    if (ch == c_eof) break;
  }
  // Outside relaxed mode an unterminated clause is not counted. "p cnf 2 1" followed by "1 2"
  // gives this warning, and then fails below as one clause missing.
  if (last_pushed != 0) warn(1325, "trailing zero missing. Line: %d");
  if (relaxed) return true;
  if (clauses_ended >= header_clauses) return true;
  if (header_clauses - clauses_ended == 1)
    KSAT_LOG_AT(warning, "parse_dimacs_inner", 1332, "one clause missing %s. Line: %d", "(try '--relaxed' parsing)",
            static_cast<int>(p.line_number));
  else
    KSAT_LOG_AT(warning, "parse_dimacs_inner", 1334, "more than one clause missing %s. Line: %d",
            "(try '--relaxed' parsing)", static_cast<int>(p.line_number));
  return false;
}

bool dimacs_reader::read() {
  strictness = p.strictness == 1 || p.strictness == 3 ? p.strictness : 2;
  // Chooses between the two end-of-file messages; a comment or an empty line is enough to make the
  // text count as not empty.
  bool first = true;
  for (;;) {
    int ch = next();
    if (ch == 'p') {
      if (!header()) return false;
      break;
    }
    if (ch == 'c') {
      ch = next();
      while (ch == ' ' || ch == '\t') ch = next();
      if (ch == '\r') {
        ch = next();
        if (ch != '\n') return fail("expected new-line after carriage-return (2)", ch);
      } else if (ch != '\n') {
        if (ch == c_eof) return fail("end-of-file in header comment");
        if (!skip_comment_line(ch, true, "end-of-file in header comment")) return false;
      }
      first = false;
      continue;
    }
    if (ch == '\n') {
      if (strictness == 3) return fail("unexpected empty line", ch);
      first = false;
      continue;
    }
    if (ch == '\r') {
      ch = next();
      if (ch != '\n') return fail("expected new-line after carriage-return (1)", ch);
      if (strictness == 3) return fail("unexpected empty line", ch);
      first = false;
      continue;
    }
    if (ch == c_eof) return fail(first ? "empty file" : "end-of-file before header");
    // neither a comment, nor an empty line, nor the header
    return fail("expected comment or header <p cnf> before the clauses", ch);
  }
  // the report of a failed read names the offset reached, also after the missing-clause warning
  const bool ok = clauses();
  p.line_start_pos = pos;
  return ok;
}

}  // namespace

bool ksat_algorithm_impl::parse_dimacs_inner() {
  zr::sat::cnf_parser& p = *cnf_parser;
  p.line_start_pos = 0;
  p.pos_in_line = 0;
  p.line_number = 0;
  p.line_data.clear();
  p.err_desc.clear();
  if (!p.load_cnf_data() || !p.storage) return false;
  p.line_number = 1;
  dimacs_reader reader(p);
  return reader.read();
}

bool ksat_algorithm_impl::parse_dimacs() {
  if (!cnf_parser) return false;
  const bool ok = parse_dimacs_inner();
  zr::sat::cnf_parser& p = *cnf_parser;
  if (ok && p.storage) {
    const uint64_t declared = p.storage->get_variable_count();
    const uint64_t seen = p.storage->get_received_variable_max_value();
    std::string message;
    // A mismatch with the header is only a warning: err_desc is filled, but the result stays true.
    // The clause counts are compared only when the variable counts agree, so at most one message
    // is kept.
    if (declared != seen)
      message = zr::ssb("wrong number of variables: vars from header(%d) != received variable count(%d).",
                        static_cast<int>(declared), static_cast<int>(seen))
                    .c_str();
    else if (p.storage->get_clause_count() != p.storage->get_received_clause_count())
      message = zr::ssb("wrong number of clauses: clauses from header(%d) != received clause count(%zd).",
                        static_cast<int>(p.storage->get_clause_count()),
                        static_cast<size_t>(p.storage->get_received_clause_count()))
                    .c_str();
    if (!message.empty()) {
      p.err_desc = message;
      KSAT_LOG_AT(warning, "parse_dimacs", 690, "DIMACS format parsing warning: %s", message.c_str());
    }
  } else {
    KSAT_LOG_AT(error, "parse_dimacs", 695, "Parsing error in file: <%s> __ Info: %s", p.cnf_file_name.c_str(),
            zr::ssb("{Line number <%zd>; pos in line <%zd>; file global pos <%zd>; line data \"%s\"; err desc <%s> }",
                    p.line_number, p.pos_in_line, p.line_start_pos + p.pos_in_line, p.line_data.c_str(),
                    p.err_desc.c_str())
                .c_str());
  }
  // Swapping with a temporary gives the buffers up, where clear() may keep the capacity. It
  // happens on success and failure alike, and only after the error report has been written.
  std::string().swap(p.cnf_data);
  std::string().swap(p.solution_data);
  std::string().swap(p.pcs_data);
  return ok && p.storage;
}

}  // namespace kis
