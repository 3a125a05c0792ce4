#pragma once
// VAVO's own text files: solution (six styles, read back in the raw and sparse raw styles and as a
// "=obj=" list), glpsol-style report, basis file, options file and ranging. Every writer returns
// Error when a line could not be written; the readers work on copies and store only on success.
#include <cstdio>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "vavo/lp_data/HgInfo.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

inline constexpr int kSolutionStyleOldRaw = -1;
inline constexpr int kSolutionStyleRaw = 0;
inline constexpr int kSolutionStylePretty = 1;
inline constexpr int kSolutionStyleGlpsolRaw = 2;
inline constexpr int kSolutionStyleGlpsolPretty = 3;
inline constexpr int kSolutionStyleSparse = 4;

// Solution writers.
void writeSolutionFile(FILE* file, const HgOptions& options, const HgModel& model, const HgBasis& basis,
                       const HgSolution& solution, const HgInfo& info, HgModelStatus model_status, int style);
void writeModelSolution(FILE* file, const HgLogOptions& log_options, const HgModel& model,
                        const HgSolution& solution, const HgInfo& info, bool sparse);
void writePrimalSolution(FILE* file, const HgLogOptions& log_options, const HgLp& lp,
                         const std::vector<double>& col_value, bool sparse);
void writeModelBoundSolution(FILE* file, const HgLogOptions& log_options, bool columns, int dim,
                             const std::vector<double>& lower, const std::vector<double>& upper,
                             const std::vector<std::string>& names, bool have_primal,
                             const std::vector<double>& primal, bool have_dual, const std::vector<double>& dual,
                             bool have_basis, const std::vector<HgBasisStatus>& status,
                             const HgVarType* integrality);
void writeModelObjective(FILE* file, const HgLogOptions& log_options, const HgModel& model,
                         const std::vector<double>& col_value);
void writeLpObjective(FILE* file, const HgLogOptions& log_options, const HgLp& lp,
                      const std::vector<double>& col_value);
void writeObjectiveValue(FILE* file, const HgLogOptions& log_options, double value);
void writeOldRawSolution(FILE* file, const HgLogOptions& log_options, const HgLp& lp, const HgBasis& basis,
                         const HgSolution& solution);
void writeGlpsolSolution(FILE* file, const HgOptions& options, const HgModel& model, const HgBasis& basis,
                         const HgSolution& solution, HgModelStatus model_status, const HgInfo& info, bool raw);
void writeGlpsolCostRow(FILE* file, const HgLogOptions& log_options, bool raw, bool is_mip, int row_number,
                        const std::string& objective_name, double objective_value);

// Solution reader (styles 0 and 4; the file says which) and primal solution assessment.
HgStatus readSolutionFile(const std::string& filename, const HgOptions& options, HgLp& lp, HgBasis& basis,
                          HgSolution& solution, int style);
// Line operations of the solution reader. Each is false when the end of the file (or a failed read)
// stops it; the two returns close the stream.
bool readSolutionFileIgnoreLineOk(std::ifstream& in);
bool readSolutionFileKeywordLineOk(std::string& keyword, std::ifstream& in);
// "# <label> <count>": the count made only of "-0123456789" and within the int range.
bool readSolutionFileHashKeywordIntLineOk(std::string& hash, std::string& keyword, std::string& value_text,
                                          int& value, std::ifstream& in);
bool readSolutionFileIdIgnoreLineOk(std::string& id, std::ifstream& in);
bool readSolutionFileIdDoubleLineOk(std::string& id, double& value, std::ifstream& in);
bool readSolutionFileIdDoubleIntLineOk(std::string& id, double& value, int& index, std::ifstream& in);
HgStatus readSolutionFileErrorReturn(std::ifstream& in);
HgStatus readSolutionFileReturn(HgStatus status, HgSolution& solution, HgBasis& basis,
                                const HgSolution& read_solution, const HgBasis& read_basis, std::ifstream& in);
HgStatus assessLpPrimalSolution(const std::string& message, const HgOptions& options, const HgLp& lp,
                                const HgSolution& solution, bool& valid, bool& integral, bool& feasible);
void assessColPrimalSolution(const HgOptions& options, double value, double lower, double upper, HgVarType type,
                             double& col_infeasibility, double& integer_infeasibility);

// Basis file ("v2" written and read, "v1" read).
void writeBasisFile(FILE* file, const HgOptions& options, const HgLp& lp, const HgBasis& basis);
HgStatus readBasisFile(const HgLogOptions& log_options, HgLp& lp, HgBasis& basis, const std::string& filename);
HgStatus readBasisStream(const HgLogOptions& log_options, HgLp& lp, HgBasis& basis, std::istream& in);
HgStatus getIndexFromName(const HgLogOptions& log_options, const std::string& from_method, bool is_column,
                          const std::string& name, const HgNameHash& name_hash, int& index,
                          const std::vector<std::string>& names);

// Options: file type 1 options file, 4 markdown, anything else one log line per option.
HgStatus writeOptionsToFile(FILE* file, const HgLogOptions& log_options, const std::vector<OptionRecord*>& records,
                            bool report_only_deviations, HgFileType file_type);
void reportOptions(FILE* file, const HgLogOptions& log_options, const std::vector<OptionRecord*>& records,
                   bool report_only_deviations, HgFileType file_type);

// Ranging of the optimal basis the solver object's simplex engine holds; the engine's arrays are left
// in unscaled units.
HgStatus getRangingData(HgRanging& ranging, HgLpSolverObject& solver_object);
HgStatus writeRangingFile(FILE* file, const HgLp& lp, double objective, const HgBasis& basis,
                          const HgSolution& solution, const HgRanging& ranging, int style);

}  // namespace vavo
