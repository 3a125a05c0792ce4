#pragma once
// LP text files: a tokenizer, a section split and the section parsers that fill a small
// intermediate model. Every failure is one std::invalid_argument.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vavo {
namespace lpfile {

enum class VariableKind { continuous = 0, binary = 1, general = 2, semicontinuous = 3, semiinteger = 4 };
enum class LpObjectiveSense { minimize = 0, maximize = 1 };

struct Variable {
  VariableKind kind = VariableKind::continuous;
  double lower = 0;
  double upper = std::numeric_limits<double>::infinity();
  std::string name;
  int index = 0;  // position in Model::variables
  explicit Variable(std::string n, int i) : name(std::move(n)), index(i) {}
};

struct LinTerm {
  std::shared_ptr<Variable> variable;
  double coefficient;
};

struct QuadTerm {
  std::shared_ptr<Variable> first;
  std::shared_ptr<Variable> second;
  double coefficient;
};

struct Expression {
  std::vector<LinTerm> linear;
  std::vector<QuadTerm> quadratic;
  double constant = 0;
  std::string name;
};

struct Constraint {
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();
  std::shared_ptr<Expression> expression = std::make_shared<Expression>();
};

struct SOS {
  std::string name;
  int16_t type = 0;
  std::vector<std::pair<std::shared_ptr<Variable>, double>> members;
};

struct Model {
  std::shared_ptr<Expression> objective = std::make_shared<Expression>();
  LpObjectiveSense sense = LpObjectiveSense::minimize;
  std::vector<std::shared_ptr<Constraint>> constraints;
  std::vector<std::shared_ptr<Variable>> variables;
  std::vector<std::shared_ptr<SOS>> sossets;
};

extern const char* const kLpReaderError;

// Reads an LP file; throws std::invalid_argument with kLpReaderError on any failure.
Model readinstance(std::string filename);

// True when `name` would not read back as the same name in an LP file (a keyword, inf, free, nan,
// or a name starting with something a name cannot start with).
bool isReservedLpName(const std::string& name);

}  // namespace lpfile
}  // namespace vavo
