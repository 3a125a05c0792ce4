// Solution and basis readers, the basis writer, name lookups and the primal solution assessment.
// Every read is checked: a truncated or malformed file ends in Error with the caller's records as
// they were.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "vavo/lp_data/HgFiles.hpp"

namespace vavo {

namespace {

// Skips the rest of the current line, whatever its length. False when the end of the file was met.
bool skipLine(std::istream& in) {
  // A final line without a newline counts as the end of the file and gives false, although its
  // text has been skipped.
  if (!in.good()) return false;
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return in.good();
}

// Skips white space first, newlines included, so the word may come from a later line. On failure
// the word is left empty.
bool readWord(std::istream& in, std::string& word) {
  word.clear();
  return static_cast<bool>(in >> word);
}

// A number as the writers write it ("inf", "-inf" included); the whole word must convert.
bool readDouble(std::istream& in, double& value) {
  std::string word;
  if (!readWord(in, word)) return false;
  char* end = nullptr;
  errno = 0;
  // A word such as "1.5x" leaves text after the number and is refused. The value is overwritten
  // even when the conversion fails.
  value = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0';
}

bool readInt(std::istream& in, int& value) {
  std::string word;
  if (!readWord(in, word)) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  // The range test is needed where long is wider than int: 2147483648 fits a 64-bit long but is
  // refused here. On failure the caller's value is untouched.
  if (end == word.c_str() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

// "# <label> <count>": the count made only of "-0123456789" and within the int range.
bool readHashKeywordIntLine(std::istream& in, std::string& hash, std::string& keyword, std::string& value_text,
                            int& value) {
  // Cleared first because callers print these words in their error message. After "# Columns x7"
  // fails, they hold exactly what was read.
  hash.clear();
  keyword.clear();
  value_text.clear();
  if (!readWord(in, hash) || hash != "#") return false;
  if (!readWord(in, keyword) || !readWord(in, value_text)) return false;
  // Refuses forms strtol would accept, such as "+5". The minus sign is allowed because a negative
  // count marks the sparse form. A word like "--5" passes here and fails in the conversion.
  if (value_text.find_first_not_of("-0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(value_text.c_str(), &end, 10);
  if (end == value_text.c_str() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

// The LP is const, so a row-wise matrix is copied and turned column-wise in a temporary LP that
// holds just the sizes and the matrix.
HgStatus rowValuesFromColumns(const HgLp& lp, HgSolution& solution) {
  if (lp.a_matrix_.isColwise()) return calculateRowValuesQuad(lp, solution);
  HgLp colwise;
  colwise.num_col_ = lp.num_col_;
  colwise.num_row_ = lp.num_row_;
  colwise.a_matrix_ = lp.a_matrix_;
  colwise.a_matrix_.ensureColwise();
  return calculateRowValuesQuad(colwise, solution);
}

// The list must match the model's size exactly; a partial list makes the readers go by position
// instead.
bool namesUsable(const std::vector<std::string>& names, int num) { return static_cast<int>(names.size()) == num; }

// A hash with entries is kept as it is, so it must already agree with the names. This is why the
// readers take a non-const LP.
void formHashIfNeeded(HgLp& lp) {
  if (namesUsable(lp.col_names_, lp.num_col_) && lp.col_hash_.index_by_name.empty()) lp.col_hash_.form(lp.col_names_);
  if (namesUsable(lp.row_names_, lp.num_row_) && lp.row_hash_.index_by_name.empty()) lp.row_hash_.form(lp.row_names_);
}

}  // namespace

// The skips take the whole line, however long: a line cut at a fixed length would put every later
// read out of place.
bool readSolutionFileIgnoreLineOk(std::ifstream& in) { return skipLine(in); }

// Takes one word and leaves the rest of its line in the stream, so callers skip that rest
// themselves.
bool readSolutionFileKeywordLineOk(std::string& keyword, std::ifstream& in) { return readWord(in, keyword); }

bool readSolutionFileHashKeywordIntLineOk(std::string& hash, std::string& keyword, std::string& value_text,
                                          int& value, std::ifstream& in) {
  return readHashKeywordIntLine(in, hash, keyword, value_text, value);
}

// The result of the skip is dropped on purpose: a word on the last line, with no newline after it,
// is still a good read.
bool readSolutionFileIdIgnoreLineOk(std::string& id, std::ifstream& in) {
  if (!readWord(in, id)) return false;
  skipLine(in);
  return true;
}

// The newline stays in the stream. The next word read passes over it, but a following line skip
// would consume just this remainder.
bool readSolutionFileIdDoubleLineOk(std::string& id, double& value, std::ifstream& in) {
  return readWord(in, id) && readDouble(in, value);
}

bool readSolutionFileIdDoubleIntLineOk(std::string& id, double& value, int& index, std::ifstream& in) {
  return readWord(in, id) && readDouble(in, value) && readInt(in, index);
}

HgStatus readSolutionFileErrorReturn(std::ifstream& in) {
  in.close();
  return HgStatus::Error;
}

// The single place where the caller's records are replaced. A Warning, as for a file without a
// solution, returns early like an Error and changes nothing.
HgStatus readSolutionFileReturn(HgStatus status, HgSolution& solution, HgBasis& basis,
                                const HgSolution& read_solution, const HgBasis& read_basis, std::ifstream& in) {
  in.close();
  if (status != HgStatus::Ok) return status;
  solution = read_solution;
  basis = read_basis;
  return HgStatus::Ok;
}

// On an error the index keeps its old value. An entry of -1 marks a name that occurs more than
// once, which cannot be resolved to one column or row.
HgStatus getIndexFromName(const HgLogOptions& log_options, const std::string& from_method, bool is_column,
                          const std::string& name, const HgNameHash& name_hash, int& index,
                          const std::vector<std::string>&) {
  const char* kind = is_column ? "column" : "row";
  auto it = name_hash.index_by_name.find(name);
  if (it == name_hash.index_by_name.end()) {
    hgLogUser(log_options, HgLogType::kError, "%s: %s name %s is not found\n", from_method.c_str(), kind,
              name.c_str());
    return HgStatus::Error;
  }
  if (it->second == -1) {
    hgLogUser(log_options, HgLogType::kError, "%s: %s name %s is duplicated\n", from_method.c_str(), kind,
              name.c_str());
    return HgStatus::Error;
  }
  index = it->second;
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------
// Basis file.

void writeBasisFile(FILE* file, const HgOptions& options, const HgLp& lp, const HgBasis& basis) {
  auto out = [&](const std::string& s) { hgFprintfString(file, options.log_options, s); };
  // The first two words and the line after them are what readBasisStream looks at first, so their
  // order is part of the format.
  out("Solver_basis_file " + kHgBasisFileV2 + "\n");
  if (!basis.valid) {
    out("None\n");
    return;
  }
  out("Valid\n");
  out(hgFormatToString("# Columns %d\n", lp.num_col_));
  // Needs a name and a status for each column. Names must be single words, since the reader
  // separates fields by white space. The status is written as the enum's number, so renumbering
  // the enum would change the meaning of existing files.
  for (int j = 0; j < lp.num_col_; j++)
    out(lp.col_names_[j] + hgFormatToString(" %d\n", static_cast<int>(basis.col_status[j])));
  out(hgFormatToString("# Rows %d\n", lp.num_row_));
  for (int i = 0; i < lp.num_row_; i++)
    out(lp.row_names_[i] + hgFormatToString(" %d\n", static_cast<int>(basis.row_status[i])));
}

// Opens the file and leaves the parsing to readBasisStream, which the solution reader also uses
// for the basis at the end of its file.
HgStatus readBasisFile(const HgLogOptions& log_options, HgLp& lp, HgBasis& basis, const std::string& filename) {
  std::ifstream in(filename);
  if (!in.is_open()) {
    hgLogUser(log_options, HgLogType::kError, "readBasisFile: Cannot open readable file <%s>\n", filename.c_str());
    return HgStatus::Error;
  }
  return readBasisStream(log_options, lp, basis, in);
}

// The caller must size both status vectors and set basis.valid beforehand: the sizes are checked
// against the file's counts, and the valid flag is written here just for "None".
HgStatus readBasisStream(const HgLogOptions& log_options, HgLp& lp, HgBasis& basis, std::istream& in) {
  // No end-of-file checks of its own: a failed read leaves an empty word or a 0, which the version,
  // count and name checks catch, and the loops never run past the status vectors.
  std::string kind, version;
  in >> kind >> version;
  // Done before the blocks are read, as their lookups by name go through the hash.
  formHashIfNeeded(lp);
  HgStatus status = HgStatus::Ok;
  // The older format has no names, so its statuses are taken by position. It can be read in full
  // and still returns Warning.
  const bool v1 = version == kHgBasisFileV1;
  if (v1) {
    hgLogUser(log_options, HgLogType::kWarning, "readBasisFile: Basis file format %s is deprecated\n",
              version.c_str());
    status = HgStatus::Warning;
  } else if (version != kHgBasisFileV2) {
    hgLogUser(log_options, HgLogType::kError, "readBasisFile: Cannot read basis file for VEravud %s\n",
              version.c_str());
    return HgStatus::Error;
  }
  std::string word;
  in >> word;
  // Anything other than "None" goes on to the two blocks. For "None" the status vectors keep their
  // contents.
  if (word == "None") {
    basis.valid = false;
    return status;
  }
  // Statuses go straight into the basis: callers read into a copy and discard it on failure.
  auto read_block = [&](bool is_column, std::vector<HgBasisStatus>& statuses) -> HgStatus {
    std::string w1, w2;
    int count = 0;
    in >> w1 >> w2 >> count;
    // The expected length comes from the caller's vector, not from the LP, so a vector of the
    // wrong size is refused along with a wrong count.
    const int expected = static_cast<int>(statuses.size());
    if (count != expected) {
      hgLogUser(log_options, HgLogType::kError, "readBasisFile: Basis file is for %d %s, not %d\n", count,
                is_column ? "columns" : "rows", expected);
      return HgStatus::Error;
    }
    const int num = is_column ? lp.num_col_ : lp.num_row_;
    const std::vector<std::string>& names = is_column ? lp.col_names_ : lp.row_names_;
    // Without usable names the name is still read, to stay in step with the file, and the entry
    // goes to position k.
    const bool use_names = !v1 && namesUsable(names, num);
    for (int k = 0; k < count; k++) {
      std::string name;
      int value = 0;
      if (!v1) in >> name;
      in >> value;
      int index = k;
      if (use_names) {
        const HgStatus lookup = getIndexFromName(log_options, "readBasisStream", is_column, name,
                                                 is_column ? lp.col_hash_ : lp.row_hash_, index, names);
        if (lookup != HgStatus::Ok) return lookup;
        // The hash indexes the LP; a basis of another length must not be written past its end.
        if (index >= expected) {
          hgLogUser(log_options, HgLogType::kError, "readBasisFile: %s %s is %d, past the basis's %d\n",
                    is_column ? "column" : "row", name.c_str(), index, expected);
          return HgStatus::Error;
        }
      }
      statuses[index] = static_cast<HgBasisStatus>(static_cast<uint8_t>(value));
    }
    return HgStatus::Ok;
  };
  // Columns come before rows, as writeBasisFile writes them. If the row block fails, the column
  // statuses have already been replaced.
  HgStatus block = read_block(true, basis.col_status);
  if (block != HgStatus::Ok) return block;
  block = read_block(false, basis.row_status);
  if (block != HgStatus::Ok) return block;
  return status;
}

// ---------------------------------------------------------------------------------------------
// Solution reader.

HgStatus readSolutionFile(const std::string& filename, const HgOptions& options, HgLp& lp, HgBasis& basis,
                          HgSolution& solution, int style) {
  // Parsing fills local copies of the solution and the basis, and the three small exits below
  // decide what becomes of them. The first word of the file and the sign of the column count
  // select the layout: MIPLIB, dense or sparse.
  const HgLogOptions& log_options = options.log_options;
  if (style != kSolutionStyleRaw && style != kSolutionStyleSparse) {
    hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Cannot read file of style %d\n", style);
    return HgStatus::Error;
  }
  std::ifstream in(filename);
  if (!in.is_open()) {
    hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Cannot open readable file <%s>\n",
              filename.c_str());
    return HgStatus::Error;
  }
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  HgSolution read_solution = solution;
  read_solution.clear();
  read_solution.value_valid = false;
  read_solution.dual_valid = false;
  // Zeros stand for entries the file leaves out, as in the sparse and MIPLIB layouts.
  read_solution.col_value.assign(num_col, 0);
  read_solution.col_dual.assign(num_col, 0);
  read_solution.row_value.assign(num_row, 0);
  read_solution.row_dual.assign(num_row, 0);
  HgBasis read_basis = basis;
  read_basis.clear();
  // The sizes matter more than the values here: readBasisStream compares the file's counts with
  // them.
  read_basis.col_status.assign(num_col, HgBasisStatus::kLower);
  read_basis.row_status.assign(num_row, HgBasisStatus::kLower);

  // Closes the file and stores nothing, for a line that cannot be read.
  auto error = [&]() { return readSolutionFileErrorReturn(in); };
  auto store = [&]() { return readSolutionFileReturn(HgStatus::Ok, solution, basis, read_solution, read_basis, in); };
  // A failed lookup or basis read: its own status, nothing stored.
  auto fail = [&](HgStatus status) {
    return readSolutionFileReturn(status, solution, basis, read_solution, read_basis, in);
  };
  const bool col_names = namesUsable(lp.col_names_, num_col);
  const bool row_names = namesUsable(lp.row_names_, num_row);
  formHashIfNeeded(lp);

  std::string first;
  // The rest of the first line is dropped, so in a MIPLIB file the objective value beside "=obj="
  // is not used.
  if (!readSolutionFileIdIgnoreLineOk(first, in)) return error();

  // Reads count entries of a name and a value into values (by name when usable, else by position);
  // positions beyond the model are read and dropped.
  auto read_list = [&](bool is_column, int count, std::vector<double>& values) -> HgStatus {
    const bool by_name = is_column ? col_names : row_names;
    for (int k = 0; k < count; k++) {
      std::string name;
      double value = 0;
      if (!readSolutionFileIdDoubleLineOk(name, value, in)) return HgStatus::Error;
      int index = k;
      // A lookup replaces the position, so with names the entries may come in a different order
      // from the model's.
      if (by_name) {
        const HgStatus lookup = getIndexFromName(log_options, "readSolutionFile", is_column, name,
                                                 is_column ? lp.col_hash_ : lp.row_hash_, index,
                                                 is_column ? lp.col_names_ : lp.row_names_);
        if (lookup != HgStatus::Ok) return lookup;
      }
      if (index >= 0 && index < static_cast<int>(values.size())) values[index] = value;
    }
    return HgStatus::Ok;
  };

  if (first == "=obj=") {
    // Entries in this layout carry a name and no index, so names are the one way to place a value.
    if (!col_names) {
      hgLogUser(log_options, HgLogType::kError,
                "readSolutionFile: Cannot read a MIPLIB solution file without column names in the model\n");
      return error();
    }
    std::string name;
    // Runs until no further word is found. Columns not listed stay at zero, and if a name is
    // listed twice the later value stands.
    while (readSolutionFileKeywordLineOk(name, in)) {
      double value = 0;
      if (!readDouble(in, value)) {
        hgLogUser(log_options, HgLogType::kError, "readSolutionFile: No value for column %s\n", name.c_str());
        return error();
      }
      int index = -1;
      const HgStatus lookup = getIndexFromName(log_options, "readSolutionFile", true, name, lp.col_hash_, index,
                                               lp.col_names_);
      if (lookup != HgStatus::Ok) return fail(lookup);
      read_solution.col_value[index] = value;
    }
    read_solution.value_valid = true;
    // The file gives no row values, so they are computed from the columns. Storing then replaces
    // the caller's basis as well, with the cleared one prepared above.
    if (rowValuesFromColumns(lp, read_solution) != HgStatus::Ok) return error();
    return store();
  }

  // Raw form: lines 2 to 4, then the primal status word.
  for (int k = 0; k < 3; k++)
    if (!readSolutionFileIgnoreLineOk(in)) return error();
  std::string word;
  if (!readSolutionFileKeywordLineOk(word, in)) return error();
  // The file is well formed but has no primal solution: Warning, with the caller's records kept.
  if (word == "None") return fail(HgStatus::Warning);
  // The first skip finishes the line of the status word and the second passes over the line after
  // it, which leaves the stream at the column count.
  if (!readSolutionFileIgnoreLineOk(in) || !readSolutionFileIgnoreLineOk(in)) return error();
  std::string hash, keyword, value_text;
  int count = 0;
  if (!readSolutionFileHashKeywordIntLineOk(hash, keyword, value_text, count, in)) {
    hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Error reading line \"%s %s %s\"\n", hash.c_str(),
              keyword.c_str(), value_text.c_str());
    return error();
  }
  // "# Columns -3" announces three entries, with the other columns at zero. A count of zero lands
  // here too and gives a solution of zeros.
  if (count <= 0) {
    // Sparse form: name, value and column index.
    for (int k = 0; k < -count; k++) {
      std::string name;
      double value = 0;
      int index = -1;
      if (!readSolutionFileIdDoubleIntLineOk(name, value, index, in)) return error();
      // With usable names the name decides and the index in the file is overwritten. Otherwise the
      // index must lie within the model, since it is used directly for the write below.
      if (col_names) {
        const HgStatus lookup =
            getIndexFromName(log_options, "readSolutionFile", true, name, lp.col_hash_, index, lp.col_names_);
        if (lookup != HgStatus::Ok) return fail(lookup);
      } else if (index < 0 || index >= num_col) {
        hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Column index %d is not in [0, %d)\n", index,
                  num_col);
        return error();
      }
      read_solution.col_value[index] = value;
    }
    read_solution.value_valid = true;
    if (rowValuesFromColumns(lp, read_solution) != HgStatus::Ok) return error();
    // The sparse layout ends here; no duals or basis are read from it.
    return store();
  }
  // A dense list must cover the model exactly, unlike the dual lists further down, whose surplus
  // entries are dropped.
  if (count != num_col) {
    hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Solution file is for %d columns, not %d\n", count,
              num_col);
    return error();
  }
  HgStatus list = read_list(true, count, read_solution.col_value);
  if (list != HgStatus::Ok) return fail(list);
  read_solution.value_valid = true;

  // A file that stops after the columns, or has no readable row header, is still accepted: the row
  // values are computed instead.
  if (!readSolutionFileHashKeywordIntLineOk(hash, keyword, value_text, count, in)) {
    if (rowValuesFromColumns(lp, read_solution) != HgStatus::Ok) return error();
    return store();
  }
  if (count == num_row) {
    list = read_list(false, count, read_solution.row_value);
    if (list != HgStatus::Ok) return fail(list);
  } else {
    // The entries are read and thrown away to bring the stream to the dual part that follows.
    for (int k = 0; k < count; k++) {
      std::string name;
      double value;
      if (!readSolutionFileIdDoubleLineOk(name, value, in)) return error();
    }
    hgLogUser(log_options, HgLogType::kWarning,
              "readSolutionFile: Solution file is for %d rows, not %d: row values ignored\n", count, num_row);
    if (rowValuesFromColumns(lp, read_solution) != HgStatus::Ok) return error();
  }

  // Dual part.
  if (!readSolutionFileIgnoreLineOk(in) || !readSolutionFileIgnoreLineOk(in)) return store();
  // Once the file goes on past the primal part, it must have this heading line and a status word,
  // or the whole read fails.
  if (!readSolutionFileIgnoreLineOk(in)) return error();
  if (!readSolutionFileKeywordLineOk(word, in)) return error();
  // With "None" the duals stay zero and not valid, and reading goes on with the basis.
  if (word != "None") {
    if (!readSolutionFileIgnoreLineOk(in)) return error();
    int dual_col_count = 0, dual_row_count = 0;
    // An unreadable count ends the reading but keeps the primal part, which is stored with
    // dual_valid still false. A broken entry inside a list is treated more strictly and fails the
    // read.
    if (!readSolutionFileHashKeywordIntLineOk(hash, keyword, value_text, dual_col_count, in)) {
      hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Error reading line \"%s %s %s\"\n",
                hash.c_str(), keyword.c_str(), value_text.c_str());
      return store();
    }
    list = read_list(true, dual_col_count, read_solution.col_dual);
    if (list != HgStatus::Ok) return fail(list);
    if (!readSolutionFileHashKeywordIntLineOk(hash, keyword, value_text, dual_row_count, in)) {
      hgLogUser(log_options, HgLogType::kError, "readSolutionFile: Error reading line \"%s %s %s\"\n",
                hash.c_str(), keyword.c_str(), value_text.c_str());
      return store();
    }
    list = read_list(false, dual_row_count, read_solution.row_dual);
    if (list != HgStatus::Ok) return fail(list);
    // Duals are complete only when both lists cover the model.
    read_solution.dual_valid = dual_col_count == num_col && dual_row_count == num_row;
  }

  // Basis part.
  if (!readSolutionFileIgnoreLineOk(in) || !readSolutionFileIgnoreLineOk(in)) return store();
  // The result can be ignored: if the file ends here, the version check in readBasisStream finds
  // an empty word and returns Error.
  readSolutionFileIgnoreLineOk(in);
  // Set before the call because readBasisStream does not raise this flag; it just lowers it when
  // the file says "None".
  read_basis.valid = true;
  const HgStatus basis_status = readBasisStream(log_options, lp, read_basis, in);
  // A Warning counts as failure here, so a basis in the older format means that nothing is stored,
  // the solution included.
  if (basis_status != HgStatus::Ok) return fail(basis_status);
  // Correct counts do not make a basis usable, so the statuses are checked against the LP too. If
  // that fails, the basis is marked invalid and the solution is still stored.
  if (read_basis.valid && isBasisConsistent(lp, read_basis)) {
    read_basis.alien = false;
    read_basis.was_alien = false;
    read_basis.useful = true;
  } else {
    read_basis.valid = false;
  }
  return store();
}

// ---------------------------------------------------------------------------------------------
// Primal solution assessment.

void assessColPrimalSolution(const HgOptions& options, double value, double lower, double upper, HgVarType type,
                             double& col_infeasibility, double& integer_infeasibility) {
  // The tolerance decides whether there is an infeasibility, but the amount is measured from the
  // bound itself. With lower bound 0 and tolerance 1e-6, a value of -5e-7 gives 0 and a value of
  // -0.01 gives 0.01.
  const double t = options.primal_feasibility_tolerance;
  col_infeasibility = 0;
  if (value < lower - t)
    col_infeasibility = lower - value;
  else if (value > upper + t)
    col_infeasibility = value - upper;
  integer_infeasibility = 0;
  // The distance to the nearest integer, 0.25 for 2.75. No tolerance is applied, so the caller has
  // to compare it with one.
  if (type == HgVarType::kInteger || type == HgVarType::kSemiInteger)
    integer_infeasibility = std::fabs(value - std::round(value));
  // A semi-variable may be zero or lie within its bounds, so a value near zero is accepted. With
  // bounds [2, 10], a value of 0.5 lies in the gap: the shortfall of 1.5 also counts as integer
  // infeasibility, since it means the on-off choice is not settled. Above the upper bound it
  // remains a plain bound violation.
  if ((type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger) && col_infeasibility > 0) {
    if (std::fabs(value) <= options.mip_feasibility_tolerance)
      col_infeasibility = 0;
    else if (value < upper)
      integer_infeasibility = std::max(integer_infeasibility, col_infeasibility);
  }
}

HgStatus assessLpPrimalSolution(const std::string& message, const HgOptions& options, const HgLp& lp,
                                const HgSolution& solution, bool& valid, bool& integral, bool& feasible) {
  // Set first so that the early returns below leave all three flags false.
  valid = integral = feasible = false;
  const HgLogOptions& log_options = options.log_options;
  const bool is_mip = lp.isMip();
  // Applies to the counts for columns and rows. The residuals and the test inside
  // assessColPrimalSolution use the primal tolerance even for a MIP.
  const double tolerance = is_mip ? options.mip_feasibility_tolerance : options.primal_feasibility_tolerance;
  hgLogUser(log_options, HgLogType::kInfo, "%sAssessing feasibility of %s tolerance of %.4f\n", message.c_str(),
            is_mip ? "MIP using primal feasibility and integrality" : "LP using primal feasibility", tolerance);
  if (!solution.value_valid) return HgStatus::Error;
  // Guards the indexing below; longer vectors are accepted and their surplus is ignored.
  if (static_cast<int>(solution.col_value.size()) < lp.num_col_ ||
      static_cast<int>(solution.row_value.size()) < lp.num_row_)
    return HgStatus::Error;
  int num_col_inf = 0, num_int_inf = 0, num_row_inf = 0, num_residual = 0;
  double max_col_inf = 0, sum_col_inf = 0, max_int_inf = 0, sum_int_inf = 0, max_row_inf = 0, sum_row_inf = 0;
  double max_residual = 0, sum_residual = 0;
  const bool col_names = static_cast<int>(lp.col_names_.size()) == lp.num_col_;
  for (int j = 0; j < lp.num_col_; j++) {
    const std::string name = col_names ? " (" + lp.col_names_[j] + ")" : "";
    const HgVarType type = lp.integrality_.empty() ? HgVarType::kContinuous : lp.integrality_[j];
    const double value = solution.col_value[j], lower = lp.col_lower_[j], upper = lp.col_upper_[j];
    double col_inf, int_inf;
    assessColPrimalSolution(options, value, lower, upper, type, col_inf, int_inf);
    // An amount between the two tolerances adds to the maximum and the sum without being counted,
    // so a count of zero can appear beside a positive maximum.
    if (col_inf > 0) {
      if (col_inf > tolerance) {
        // Limits the log to violations more than twice the largest so far. Of 1, 1.5 and 3.5, the
        // first and the last are reported. The maximum must therefore be updated after this test.
        if (col_inf > 2 * max_col_inf)
          hgLogUser(log_options, HgLogType::kWarning,
                    "Col %6d%s has         infeasibility of %.4f from [lower, value, upper] = [%15.8g; %15.8g; "
                    "%15.8g]\n",
                    j, name.c_str(), col_inf, lower, value, upper);
        num_col_inf++;
      }
      max_col_inf = std::max(max_col_inf, col_inf);
      sum_col_inf += col_inf;
    }
    if (int_inf > 0) {
      // Integrality has its own tolerance, whatever was chosen for the bounds.
      if (int_inf > options.mip_feasibility_tolerance) {
        if (int_inf > 2 * max_int_inf)
          hgLogUser(log_options, HgLogType::kWarning, "Col %6d%s has integer infeasibility of %.f\n", j,
                    name.c_str(), int_inf);
        num_int_inf++;
      }
      max_int_inf = std::max(max_int_inf, int_inf);
      sum_int_inf += int_inf;
    }
  }
  std::vector<double> activity;
  HgLp colwise_holder;
  const HgLp* source = &lp;
  // As in rowValuesFromColumns, a row-wise matrix is converted in a temporary copy because the LP
  // is const.
  if (!lp.a_matrix_.isColwise()) {
    colwise_holder.num_col_ = lp.num_col_;
    colwise_holder.num_row_ = lp.num_row_;
    colwise_holder.a_matrix_ = lp.a_matrix_;
    colwise_holder.a_matrix_.ensureColwise();
    source = &colwise_holder;
  }
  // Recomputes the row activities from the column values, so that the row values supplied with the
  // solution can be checked against them.
  const HgStatus call = calculateRowValuesQuad(*source, solution.col_value, activity);
  if (call != HgStatus::Ok) return call;
  const bool row_names = static_cast<int>(lp.row_names_.size()) >= lp.num_row_;
  const double t = options.primal_feasibility_tolerance;
  for (int i = 0; i < lp.num_row_; i++) {
    const std::string name = row_names ? " (" + lp.row_names_[i] + ")" : "";
    const double value = solution.row_value[i], lower = lp.row_lower_[i], upper = lp.row_upper_[i];
    double row_inf = 0;
    // Tests the supplied row value against the bounds; whether that value is true to the columns
    // is left to the residual.
    if (value < lower - tolerance)
      row_inf = lower - value;
    else if (value > upper + tolerance)
      row_inf = value - upper;
    if (row_inf > 0) {
      if (row_inf > tolerance) {
        if (row_inf > 2 * max_row_inf)
          hgLogUser(log_options, HgLogType::kWarning,
                    "Row %6d%s has         infeasibility of %.4f from [lower, value, upper] = [%15.8g; %15.8g; "
                    "%15.8g]\n",
                    i, name.c_str(), row_inf, lower, value, upper);
        num_row_inf++;
      }
      max_row_inf = std::max(max_row_inf, row_inf);
      sum_row_inf += row_inf;
    }
    // A row value of 5 may satisfy its bounds while the columns give 4. The residual of 1 then
    // shows that the solution contradicts itself.
    const double residual = std::fabs(value - activity[i]);
    if (residual > t) {
      if (residual > 2 * max_residual)
        hgLogUser(log_options, HgLogType::kWarning, "Row %6d%s has         residual      of %.4f\n", i,
                  name.c_str(), residual);
      num_residual++;
    }
    // Taken over all rows, so small residuals below the tolerance also appear in the maximum and
    // the sum.
    max_residual = std::max(max_residual, residual);
    sum_residual += residual;
  }
  hgLogUser(log_options, HgLogType::kInfo, "Solution has               num          max          sum\n");
  hgLogUser(log_options, HgLogType::kInfo, "Col     infeasibilities %6d  %.4f  %.4f\n", num_col_inf, max_col_inf,
            sum_col_inf);
  if (is_mip)
    hgLogUser(log_options, HgLogType::kInfo, "Integer infeasibilities %6d  %.4f  %.4f\n", num_int_inf, max_int_inf,
              sum_int_inf);
  hgLogUser(log_options, HgLogType::kInfo, "Row     infeasibilities %6d  %.4f  %.4f\n", num_row_inf, max_row_inf,
            sum_row_inf);
  hgLogUser(log_options, HgLogType::kInfo, "Row     residuals       %6d  %.4f  %.4f\n", num_residual, max_residual,
            sum_residual);
  // The flags build on each other: valid means the row values agree with the columns, and integral
  // also needs integer values within tolerance. A solution that merely breaks a row bound ends in
  // Warning with both true and feasible false.
  valid = num_residual == 0;
  integral = valid && num_int_inf == 0;
  if (!valid || num_col_inf > 0 || num_int_inf > 0 || num_row_inf > 0) return HgStatus::Warning;
  feasible = true;
  return HgStatus::Ok;
}

}  // namespace vavo
