#pragma once
// omsat::ParserPB: reads a linear pseudo-Boolean problem in OPB text (comment lines "*", one
// "min:" objective, constraints with ">=", "<=" or "=") into a MaxSAT formula: constraints as
// PB records, the objective into the formula's objectiveFunction. Every term is a coefficient,
// an optional "*" and a variable name; "~name" is the negation of name. A missing, malformed
// or too large coefficient, a product of variables or a line without an operator fails the
// parse with the line number.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace omsat {

class MaxSATFormula;

class ParserPB {
 public:
  ParserPB() = default;
  virtual ~ParserPB() = default;

  // Reads the file into `formula` (given before); true when every line was accepted.
  virtual bool parse(const std::string& fileName);
  // Parses text already in memory (the whole file).
  bool parse_text(const std::string& text);

  // Creates a reader, reads the file into the formula and reports failure with the file name;
  // `stop` as below, and `cut` set where it ended the reading (no failure reported).
  static bool parsePBFormula(const std::string& fileName, std::shared_ptr<MaxSATFormula>& formula,
                             const std::function<bool()>& stop = nullptr, bool* cut = nullptr);

  std::string fileName;
  std::string text;
  uint64_t cursor = 0;
  std::shared_ptr<MaxSATFormula> formula;
  // When set, looked at every 4,096th line and every megabyte: true ends the reading there
  // (cutShort), the formula half-read.
  std::function<bool()> stop;
  bool cutShort = false;

 protected:
  virtual bool parseLine();
  virtual bool parseCostFunction();
  virtual bool parseConstraint();
  // One term: coefficient, optional "*", name (negated with "~"); false with a logged error.
  virtual bool parseProduct(int64_t& coeff, std::string& name, bool& negated);
  virtual int getVariableID(const std::string& name);
  bool parseNumber(int64_t& value, bool& digits);
  void readUntilEndOfLine();
  int ch() const { return cursor < text.size() ? static_cast<unsigned char>(text[cursor]) : 0; }
  void skipBlanks() {
    while (ch() == ' ' || ch() == '\t') ++cursor;
  }
};

}  // namespace omsat
