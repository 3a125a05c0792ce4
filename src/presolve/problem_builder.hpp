#pragma once
// Collects a problem column by column and row by row, entries in any order, and builds it with both
// sparse storages filled in sorted order.
#include <string>
#include <vector>

#include "presolve/matrix_buffer.hpp"
#include "presolve/problem.hpp"

namespace ppl {

class ProblemBuilder {
 public:
  MatrixBuffer matrixBuffer;
  ObjectiveFunction objective;  // its coefficient count is the column count
  VariableDomains variableDomains;
  std::vector<double> leftSides;  // its size is the row count
  std::vector<double> rightSides;
  std::vector<RowFlags> rowFlags;
  std::vector<std::string> rowNames;
  std::vector<std::string> columnNames;
  std::string name;
  std::string objectiveName;
  bool maximization = false;

  Problem build();
};

}  // namespace ppl
