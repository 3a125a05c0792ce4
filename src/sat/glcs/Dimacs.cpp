// The GLCS DIMACS reader: fills the parser's CNF storage from the parser's loaded text.
#include "core/log.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/glcs/ParseUtils.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace glcs {
namespace {

const char* location_text(const zr::sat::cnf_parser& p) {
  return zr::ssb("{Line number <%zd>; pos in line <%zd>; file global pos <%zd>; line data \"%s\"; err desc <%s> }",
                 static_cast<size_t>(p.line_number), static_cast<size_t>(p.pos_in_line),
                 static_cast<size_t>(p.line_start_pos + p.pos_in_line), p.line_data.c_str(), p.err_desc.c_str())
      .c_str();
}

bool read_text(StringBuffer& in, zr::sat::cnf_storage& storage) {
  zr::sat::cnf_parser& parser = in.parser();
  // A header count that could not be read: an input ending right after it is no formula either.
  bool header_misread = false;
  for (;;) {
    in.skip_blanks();
    while (!in.at_end() && StringBuffer::is_line_break(in.current())) in.consume_line_break();
    if (in.at_end() || in.current() == StringBuffer::end_char) return !header_misread;
    const int c = in.current();
    if (c == 'p') {
      if (!in.eager_match("p cnf")) {
        const int bad = in.current();
        const std::string where = location_text(parser);
        ZR_LOGF(error, glcs, "parse_dimacs",
                "Parsing DIMACS header: instead of <p cnf> there is unexpected char <%c>. __ Info: %s",
                static_cast<char>(bad), where.c_str());
        return false;
      }
      // A count that cannot be read counts 0; the reading stops where the next item meets the
      // offending character.
      const int vars = in.parseInt();
      const int clauses = in.parseInt();
      header_misread |= in.failed();
      in.clear_error();
      // A negative count is kept as read; it can match no received count.
      storage.set_variable_count(static_cast<uint64_t>(static_cast<int64_t>(vars)));
      storage.set_clause_count(static_cast<uint64_t>(static_cast<int64_t>(clauses)));
      ZR_LOGF(info, glcs, "parse_dimacs", "Parsed header <p cnf %d %u> : variables = %d, clauses = %d ", vars,
              static_cast<unsigned>(clauses), vars, clauses);
    } else if (c == 'c') {
      while (!in.at_end() && in.current() != '\n' && in.current() != StringBuffer::end_char) in.advance();
      if (!in.at_end() && in.current() == '\n') in.consume_line_break();
    } else {
      for (;;) {
        // a number that cannot be read ends its clause as a 0 would, and the reading
        const int x = in.parseInt();
        storage.add_int(x);
        if (in.failed()) return false;
        if (x == 0) break;
      }
    }
  }
}

}  // namespace

bool gs_solver::parse_dimacs() {
  if (!dimacs_parser) return false;
  std::shared_ptr<zr::sat::cnf_parser> parser = dimacs_parser;
  StringBuffer in(parser);
  parser->finished = false;
  parser->line_start_pos = 0;
  parser->pos_in_line = 0;
  parser->line_number = 0;
  parser->line_data.clear();
  parser->err_desc.clear();
  parser->line_number = 1;
  if (!parser->load_cnf_data()) return false;
  std::shared_ptr<zr::sat::cnf_storage> storage = parser->storage;
  if (!storage) return false;
  storage->reset_data();
  if (!read_text(in, *storage)) return false;
  parser->finished = true;
  // A header may declare more variables than the clauses use, never fewer: the storages of the
  // encoders count variables that no clause holds, and their files must read back (the unused
  // ones stay free). The clause count must equal the clauses read.
  const uint64_t header_vars = storage->get_variable_count();
  const uint64_t used_vars = storage->get_received_variable_max_value();
  // signed: a negative header count (kept as read) is below any count
  if (static_cast<int64_t>(header_vars) < static_cast<int64_t>(used_vars)) {
    parser->err_desc = zr::ssb("wrong number of variables: vars from header(%d) != received variable count(%d).",
                               static_cast<int>(header_vars), static_cast<int>(used_vars))
                           .c_str();
  } else if (storage->get_clause_count() != storage->get_received_clause_count()) {
    parser->err_desc = zr::ssb("wrong number of clauses: clauses from header(%d) != received clause count(%zd).",
                               static_cast<int>(storage->get_clause_count()),
                               static_cast<size_t>(storage->get_received_clause_count()))
                           .c_str();
  } else {
    return true;
  }
  ZR_LOGF(warning, glcs, "parse_dimacs", "DIMACS format parsing warning: %s", parser->err_desc.c_str());
  return false;
}

}  // namespace glcs
