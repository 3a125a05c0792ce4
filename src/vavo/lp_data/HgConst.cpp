/*
 * Defines the strings that HgConst.hpp declares extern, so the whole program shares one object for
 * each. They are built at program start in the order written here. Static objects in other source
 * files have no fixed order relative to them and should not read them while being constructed
 * themselves.
 */
#include "vavo/lp_data/HgConst.hpp"

namespace vavo {

// A const at namespace scope has internal linkage unless an extern declaration comes first, so a
// string added here also needs its entry in the header to be reachable from other files.
const std::string kHgTrueString = "true";
const std::string kHgFalseString = "false";
const std::string kHgAutoString = "auto";
const std::string kHgBasisFileV1 = "v1";
const std::string kHgBasisFileV2 = "v2";
const std::string kHgFilenameDefault = "";
const std::string kHgMinimalColNamePrefix = "c";
const std::string kHgMinimalrowNamePrefix = "r";
const std::string kHgUniqueColNamePrefix = "c_uq";
const std::string kHgUniquerowNamePrefix = "r_uq";
const std::string kHgRunLogFile = "vavo_solver.log";
const std::string kSimplexString = "simplex";
const std::string kIpmString = "ipm";
const std::string kZipoString = "zipo";
// Compare solver words as whole strings: "ipm" is a prefix of "ipm2".
const std::string kIpcxString = "ipm2";
const std::string kPdlpString = "pdlp";
const std::string kQpAsmString = "qpasm";
const std::string kDaVivuString = "davivu";
const std::string kZipoAugmentedString = "augmented";
const std::string kZipoNormalEqString = "normaleq";
const std::string kZipoTreeString = "tree";
const std::string kZipoNodeString = "node";
const std::string kZipoBothString = "both";
const std::string kZipoMetisString = "metis";
const std::string kZipoAmdString = "amd";
const std::string kZipoRcmString = "rcm";
const std::string kModelFileString = "model_file";
const std::string kReadBasisFileString = "read_basis_file";
const std::string kWriteBasisFileString = "write_basis_file";
const std::string kPresolveString = "presolve";
const std::string kSolverString = "solver";
const std::string kParallelString = "parallel";
const std::string kThreadsString = "threads";
const std::string kRunCrossoverString = "run_crossover";
const std::string kTimeLimitString = "time_limit";
const std::string kSimplexStrategyString = "simplex_strategy";
const std::string kOptionsFileString = "options_file";
const std::string kRandomSeedString = "random_seed";
const std::string kRangingString = "ranging";
const std::string kReadSolutionFileString = "read_solution_file";
const std::string kWriteSolutionFileString = "write_solution_file";
const std::string kWriteModelFileString = "write_model_file";
const std::string kWritePresolvedModelFileString = "write_presolved_model_file";
const std::string kWriteIisModelFileString = "write_iis_model_file";
const std::string kLogFileString = "log_file";
const std::string kMipImprovingSolutionFileString = "mip_improving_solution_file";
const std::string kZipoSystemString = "zipo_system";
const std::string kMipLpSolverString = "mip_lp_solver";
const std::string kMipIpmSolverString = "mip_ipm_solver";
const std::string kZipoParallelString = "zipo_parallel_type";
const std::string kZipoOrderingString = "zipo_ordering";
// The \x escapes are multi-byte UTF-8 sequences, so a byte-wise search matches their bytes singly.
// A hex escape runs on through hex digits: a digit or a letter a to f put straight after \x99
// would be swallowed by it.
const std::string kLegalLpFileColRowNameFirstChar =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.!\"#$%&(),.;?@_\xE2\x80\x98\xE2\x80\x99{}~";
// Copies the string above, so it must stay below it in this file.
const std::string kLegalLpFileColRowNameChar = kLegalLpFileColRowNameFirstChar;
// The same six characters that isspace accepts in the C locale.
const std::string default_non_chars = "\t\n\v\f\r ";

}  // namespace vavo
