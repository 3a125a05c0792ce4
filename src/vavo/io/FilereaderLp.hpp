#pragma once
// LP text files: reading converts the intermediate model of the LP reader, writing prints the
// model one item per line with long lines wrapped.
#include <cstdio>
#include <string>

#include "vavo/io/Filereader.hpp"

namespace vavo {

class FilereaderLp : public Filereader {
 public:
  FilereaderRetcode readModelFromFile(const HgOptions& options, std::string filename, HgModel& model) override;
  HgStatus writeModelToFile(const HgOptions& options, std::string filename, const HgModel& model) override;

 private:
  int line_length = 0;

  void writeToFile(FILE* file, const std::string& piece);
  void writeToFileLineEnd(FILE* file);
  void writeToFileValue(FILE* file, double value, bool sign);
  void writeToFileVar(FILE* file, const std::string& name);
  void writeToFileMatrixRow(FILE* file, int row, const HgSparseMatrix& row_matrix,
                            const std::vector<std::string>& col_names);
};

}  // namespace vavo
