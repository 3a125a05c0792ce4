#include "maxsat/ParserPB.hpp"

#include "framework/global_root.hpp"
#include "core/log.hpp"
#include "maxsat/MaxSATFormula.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/timer.hpp"

namespace omsat {
namespace {

// The largest magnitude of a number. A constraint's coefficients, and its right-hand side
// with the negative coefficients it takes in, must stay within it too: the change of form
// of "<=" subtracts the right-hand side from their sum.
constexpr uint64_t c_max_magnitude = (uint64_t(1) << 63) - 1;
// The objective's coefficients must sum below the hard weight marker 2^63 - 1.
constexpr uint64_t c_max_objective = (uint64_t(1) << 63) - 1;

bool is_printable(int c) { return c >= 33 && c <= 126; }
bool is_line_end(int c) { return c == '\n' || c == '\r' || c == 0; }

// Where a constraint line refused from `at` (a term's start) would end if every run of printable
// characters were read as a name and a term without digits as coefficient 0: -1 at a sign (the
// refusal stands, that reading gives another row), else the code of the error it ends with
// ('\n', '\r' or 0 for a line without sign, 1 or 2 for ">" or "<" without "="). A line that
// reading cannot get through (a byte above 126 starts no name) keeps the refusal as well.
int plain_reading_end(const std::string& text, uint64_t at) {
  auto c = [&](uint64_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
  auto blanks = [&] {
    while (c(at) == ' ' || c(at) == '\t') ++at;
  };
  for (;;) {
    const uint64_t start = at;
    blanks();
    while (c(at) == '+' || c(at) == '-') {
      ++at;
      blanks();
    }
    while (c(at) >= '0' && c(at) <= '9') ++at;
    blanks();
    if (c(at) == '*') ++at;
    blanks();
    while (is_printable(c(at))) ++at;
    blanks();
    const int n = c(at);
    if (n == '>' || n == '<') return c(at + 1) == '=' ? -1 : (n == '>' ? 1 : 2);
    if (n == '=') return -1;
    if (is_line_end(n)) return n;
    if (at == start) return -1;
  }
}

// The length of a run of ";" at `at` that nothing else printable follows, else 0: a term without
// digits, its name all but the run's last ";" (the one that ends a name is the name's own).
uint64_t semicolon_run(const std::string& text, uint64_t at) {
  uint64_t end = at;
  while (end < text.size() && text[end] == ';') ++end;
  if (end == at || (end < text.size() && is_printable(text[end]))) return 0;
  return end - at;
}

// A ";" at `at` that nothing printable follows: a term without digits or name of its own.
bool lone_semicolon(const std::string& text, uint64_t at) { return semicolon_run(text, at) == 1; }

// Whether the number of the term at `at` has digits (its signs and blanks skipped).
bool term_has_digits(const std::string& text, uint64_t at) {
  auto c = [&](uint64_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
  while (c(at) == ' ' || c(at) == '\t' || c(at) == '+' || c(at) == '-') ++at;
  return c(at) >= '0' && c(at) <= '9';
}

}  // namespace

bool ParserPB::parse(const std::string& name) {
  if (name.empty()) {
    ZR_LOG(error, msat, "File name is empty.");
    return false;
  }
  fileName = name;
  zr::global_root* root = zr::global_root::s_instance;
  zr::fs::i_file_system* fs = root != nullptr ? root->file_system() : nullptr;
  std::shared_ptr<zr::fs::i_file> file = fs != nullptr ? fs->open_read_file(name) : nullptr;
  if (!file || !file->is_open()) {
    ZR_LOG(error, msat, "Unable to open and read file: <%s>", name);
    return false;
  }
  std::string data(file->get_file_size(), '\0');
  if (!data.empty() && file->read_buf(data.data(), data.size()) != data.size()) {
    ZR_LOG(warning, msat, "Unable to read all data from file: <%s>", name);
    return false;
  }
  file->close();
  const bool ok = parse_text(data);
  if (ok) ZR_LOG(info, msat, "Data from file was successfully read: <%s>", name);
  return ok;
}

bool ParserPB::parse_text(const std::string& data) {
  if (!formula) return false;
  text = data;
  cursor = 0;
  cutShort = false;
  int line = 0;
  uint64_t looked = 0;
  while (cursor < text.size() && text[cursor] != '\0') {
    if (stop && ((line & 4095) == 4095 || cursor - looked > (1u << 20))) {
      looked = cursor;
      if (stop()) {
        cutShort = true;
        return false;
      }
    }
    if (!parseLine()) {
      ZR_LOG(error, msat, "Error: Parse Error in line = %d", line + 1);
      return false;
    }
    ++line;
  }
  return true;
}

void ParserPB::readUntilEndOfLine() {
  while (cursor < text.size() && text[cursor] != '\n' && text[cursor] != '\0') ++cursor;
  if (cursor < text.size() && text[cursor] == '\n') ++cursor;
}

bool ParserPB::parseLine() {
  skipBlanks();
  const int c = ch();
  if (c == '\n' || c == '*' || c == 0) {
    readUntilEndOfLine();
    return true;
  }
  if (c == 'm') return parseCostFunction();
  return parseConstraint();
}

bool ParserPB::parseNumber(int64_t& value, bool& digits) {
  bool negative = false;
  while (ch() == '+' || ch() == '-') {
    negative ^= ch() == '-';
    ++cursor;
    skipBlanks();
  }
  uint64_t magnitude = 0;
  digits = false;
  bool too_large = false;
  while (ch() >= '0' && ch() <= '9') {
    digits = true;
    if (!too_large) {
      const uint64_t d = static_cast<uint64_t>(ch() - '0');
      too_large = magnitude > (c_max_magnitude - d) / 10;
      magnitude = magnitude * 10 + d;
    }
    ++cursor;
  }
  if (too_large) {
    ZR_LOG(error, msat, "Error: number too large (above 2^63 - 1) at position %zd", static_cast<int64_t>(cursor));
    return false;
  }
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool ParserPB::parseProduct(int64_t& coeff, std::string& name, bool& negated) {
  skipBlanks();
  bool digits = false;
  if (!parseNumber(coeff, digits)) return false;
  if (!digits) {
    ZR_LOG(error, msat, "Error: term without a coefficient (found <%c>)", static_cast<char>(ch() ? ch() : ' '));
    return false;
  }
  skipBlanks();
  if (ch() == '*') ++cursor;
  skipBlanks();
  const uint64_t start = cursor;
  while (is_printable(ch())) ++cursor;
  name.assign(text, start, cursor - start);
  if (!name.empty() && name.back() == ';') {
    name.pop_back();
    --cursor;
  }
  negated = !name.empty() && name[0] == '~';
  if (negated) name.erase(0, 1);
  return true;
}

int ParserPB::getVariableID(const std::string& name) {
  const int id = formula->varID(name);
  return id != -1 ? id : formula->newVarName(name);
}

bool ParserPB::parseCostFunction() {
  const uint64_t start = cursor;
  while (is_printable(ch())) ++cursor;
  const std::string word(text, start, cursor - start);
  if (word.compare(0, 4, "min:") != 0) {
    ZR_LOG(error, msat, "Error: Invalid objective function = <%s>", word);
    ZR_LOG(warning, msat, "s UNKNOWN");
    return false;
  }
  // text glued to "min:" is the first term: skipping it would drop that term's coefficient
  cursor = start + 4;
  auto obj = std::make_shared<PBObjFunction>();
  uint64_t total = 0;
  skipBlanks();
  if (is_line_end(ch())) {
    while (ch() == '\n' || ch() == '\r') ++cursor;
  }
  skipBlanks();
  // no term of digits first (";", a line of blanks or the text's end): a term of coefficient 0, on the
  // variable with the empty name where no run of ";" names another
  if (const uint64_t run = semicolon_run(text, cursor)) {
    // ";" alone is that term itself, on the name of all but its last ";" (a lone one: the empty
    // name); one more may close the objective, and terms may follow
    obj->coeffs.push_back(0);
    obj->lits.push_back(mkLit(getVariableID(std::string(run - 1, ';'))));
    cursor += run;
  } else if (ch() == ';' || is_line_end(ch())) {
    // glued to a term (";+1 x") the ";" is not alone, and is refused below as text after the
    // objective's ";"
    obj->coeffs.push_back(0);
    obj->lits.push_back(mkLit(getVariableID("")));
  }
  for (;;) {
    skipBlanks();
    if (ch() == ';') {
      ++cursor;
      skipBlanks();
      // a run of ";" alone after it is one more term of coefficient 0, on the name of all but its
      // last ";", as where a term starts
      while (const uint64_t run = semicolon_run(text, cursor)) {
        obj->coeffs.push_back(0);
        obj->lits.push_back(mkLit(getVariableID(std::string(run - 1, ';'))));
        cursor += run;
        skipBlanks();
        // one ";" after that term closes it, as after any term (;;; ; is the one term on ";")
        if (ch() == ';') {
          ++cursor;
          skipBlanks();
        }
      }
      // the ";" ends the objective: a term after it would be read as part of it
      if (!is_line_end(ch())) {
        ZR_LOG(error, msat, "Error: unexpected text <%c> after the ; of the objective", static_cast<char>(ch()));
        return false;
      }
    }
    if (is_line_end(ch())) break;
    int64_t c = 0;
    std::string name;
    bool negated = false;
    if (!parseProduct(c, name, negated)) return false;
    // the ";" that ends a name (x;) is the name's own: one more may close the objective
    if (ch() == ';') ++cursor;
    const int v = getVariableID(name);
    const Lit l = mkLit(v, negated);
    const uint64_t magnitude = c < 0 ? static_cast<uint64_t>(-c) : static_cast<uint64_t>(c);
    if (magnitude > c_max_objective - total) {
      ZR_LOG(error, msat, "Error: the objective's coefficients sum to 2^63 - 1 or more");
      return false;
    }
    total += magnitude;
    if (c >= 0) {
      obj->coeffs.push_back(magnitude);
      obj->lits.push_back(l);
    } else {
      obj->coeffs.push_back(magnitude);
      obj->lits.push_back(neg(l));
      obj->constant += c;
    }
    skipBlanks();
    if (ch() != ';' && !is_line_end(ch()) && ch() != '+' && ch() != '-' && !(ch() >= '0' && ch() <= '9')) {
      ZR_LOG(error, msat, "Error: product of variables or unexpected text <%c> in the objective",
             static_cast<char>(ch()));
      return false;
    }
  }
  while (ch() == '\n' || ch() == '\r') ++cursor;
  formula->objectiveFunction = obj;
  return true;
}

bool ParserPB::parseConstraint() {
  // a line refused from `at` that has no sign anyway logs the texts of such a line
  auto failsWithoutSign = [&](uint64_t at) {
    const int end = plain_reading_end(text, at);
    if (end < 0) return false;
    if (end == 1 || end == 2)
      ZR_LOG(error, msat, "Error: invalid constraint sign (%d)", end);
    else
      ZR_LOG(error, msat, "Error: end of constraint line without sign (%d)", end);
    ZR_LOG(warning, msat, "s UNKNOWN");
    return true;
  };
  PB pb;
  uint64_t total = 0;
  int op = 0;  // 1 >=, 2 <=, 3 =
  for (;;) {
    skipBlanks();
    if (is_line_end(ch())) {
      ZR_LOG(error, msat, "Error: end of constraint line without sign (%d)", ch());
      ZR_LOG(warning, msat, "s UNKNOWN");
      return false;
    }
    if (const uint64_t run = semicolon_run(text, cursor)) {
      // ";" alone where a term starts is a term without digits, as one before the sign
      cursor += run;
      pb.coeffs.push_back(0);
      pb.lits.push_back(mkLit(getVariableID(std::string(run - 1, ';'))));
    } else {
      // a term without digits is refused; where the line has no sign anyway, it fails as such a line does
      if (!term_has_digits(text, cursor) && failsWithoutSign(cursor)) return false;
      int64_t c = 0;
      std::string name;
      bool negated = false;
      if (!parseProduct(c, name, negated)) return false;
      const Lit l = mkLit(getVariableID(name), negated);
      const uint64_t magnitude = c < 0 ? static_cast<uint64_t>(-c) : static_cast<uint64_t>(c);
      if (magnitude > c_max_magnitude - total) {
        ZR_LOG(error, msat, "Error: the coefficients of a constraint sum above 2^63 - 1");
        return false;
      }
      total += magnitude;
      if (c >= 0) {
        pb.coeffs.push_back(magnitude);
        pb.lits.push_back(l);
      } else {
        pb.coeffs.push_back(magnitude);
        pb.lits.push_back(neg(l));
        pb.rhs += static_cast<int64_t>(magnitude);
      }
      // the ";" that ends a name (x;) is the name's own: it makes no term of its own
      if (ch() == ';') ++cursor;
    }
    skipBlanks();
    // ";" alone before the sign is a term without digits: coefficient 0 on the variable named by all
    // but its last ";" (a lone one: the empty name); glued to the text after it (";>=", ";+2") it
    // starts a name without a coefficient, refused below
    while (const uint64_t run = semicolon_run(text, cursor)) {
      cursor += run;
      pb.coeffs.push_back(0);
      pb.lits.push_back(mkLit(getVariableID(std::string(run - 1, ';'))));
      skipBlanks();
    }
    const int n = ch();
    if (n == '>' || n == '<') {
      if (cursor + 1 < text.size() && text[cursor + 1] == '=') {
        op = n == '>' ? 1 : 2;
        cursor += 2;
        break;
      }
      ZR_LOG(error, msat, "Error: invalid constraint sign (%d)", n == '>' ? 1 : 2);
      ZR_LOG(warning, msat, "s UNKNOWN");
      return false;
    }
    if (n == '=') {
      op = 3;
      ++cursor;
      break;
    }
    if (is_line_end(n)) {
      ZR_LOG(error, msat, "Error: end of constraint line without sign (%d)", n);
      ZR_LOG(warning, msat, "s UNKNOWN");
      return false;
    }
    if (n != '+' && n != '-' && !(n >= '0' && n <= '9')) {
      // where the line has no sign anyway, it fails as such a line does
      if (!failsWithoutSign(cursor))
        ZR_LOG(error, msat, "Error: product of variables or unexpected text <%c> in a constraint", static_cast<char>(n));
      return false;
    }
  }
  skipBlanks();
  int64_t rhs = 0;
  bool digits = false;
  if (!parseNumber(rhs, digits)) return false;
  if (!digits) {
    ZR_LOG(error, msat, "Error: constraint without a right-hand side");
    return false;
  }
  // the right-hand side with the negative coefficients it takes in, and for "<=" the one its
  // change of form gives, must be numbers of 64 bits
  const __int128 side = static_cast<__int128>(pb.rhs) + rhs;
  const __int128 max = static_cast<__int128>(c_max_magnitude);
  const __int128 changed = static_cast<__int128>(total) - side;
  if (side > max || side < -max || (op == 2 && (changed > max || changed < -max))) {
    ZR_LOG(error, msat, "Error: the right-hand side of a constraint leaves the range of 64-bit numbers");
    return false;
  }
  pb.rhs += rhs;
  if (op == 2) {
    pb.sign = true;
    pb.changeSign();
  }
  // Only closing ";"s may follow: "1.5" or a second constraint on the line would be lost.
  skipBlanks();
  while (ch() == ';') {
    ++cursor;
    skipBlanks();
  }
  if (ch() == '\r') ++cursor;
  if (!is_line_end(ch())) {
    ZR_LOG(error, msat, "Error: unexpected text <%c> after the right-hand side of a constraint", static_cast<char>(ch()));
    return false;
  }
  readUntilEndOfLine();
  if (op == 3) {
    PB upper(pb.lits, pb.coeffs, pb.rhs, true);
    formula->addPBConstraint(pb);
    formula->addPBConstraint(upper);
  } else {
    formula->addPBConstraint(pb);
  }
  return true;
}

bool ParserPB::parsePBFormula(const std::string& fileName, std::shared_ptr<MaxSATFormula>& formula,
                              const std::function<bool()>& stop, bool* cut) {
  auto parser = std::make_shared<ParserPB>();
  ZR_LOGF(notice, msat, "parsePBFormula",
          "----- ------------------------------ [SECTION = PBFormula parsing] --------------------------------------------");
  parser->formula = formula;
  parser->stop = stop;
  zr::events::timer t;
  t.start();
  const bool ok = parser->parse(fileName);
  t.stop();
  ZR_LOGF(info, msat, "parsePBFormula", "File reading and PBFormula parsing time = %s",
          zr::events::timer::get_flex(t.elapsed()));
  if (ok) {
    formula->problemFormat = 1;
    return true;
  }
  if (parser->cutShort) {
    if (cut) *cut = true;
    return false;
  }
  ZR_LOG(error, msat, "ParserPB cannot read file: <%s>", fileName);
  return false;
}

}  // namespace omsat
