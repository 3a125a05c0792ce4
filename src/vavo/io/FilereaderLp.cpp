/*
 * Converts between LP text files and the in-memory model. Reading lets lpfile parse the text, then
 * fills columns, objective, Hessian, rows and a column-wise matrix, whose repeated terms are
 * finally summed in place. Writing goes through a row-wise copy of the matrix and puts out
 * objective, rows, bounds and integrality lists in that order. The write helpers share
 * line_length, which tracks the current output line and decides where a long one is broken.
 */
#include "vavo/io/FilereaderLp.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "vavo/io/LpReader.hpp"

namespace vavo {

namespace {

// A piece that would bring the current line to this many characters or more starts a new line.
constexpr int kMaxLineLength = 560;
const std::string kRowNamePrefix = "VAVO_R";

bool isFinite(double v) { return !hg_isInfinity(v) && !hg_isInfinity(-v); }

// Gives each number an explicit sign, so that terms written one after another read as a sum: 3
// becomes "+3" and -2 stays "-2".
std::string signedText(double value) {
  const std::string text = hgShortestDouble(value);
  return text[0] == '-' ? text : "+" + text;
}

}  // namespace

// The column and row bound vectors and the column names are appended to, so the model must come in
// with these empty. After a quadratic constraint is refused the model stays partly filled, and
// callers have to go by the return code.
FilereaderRetcode FilereaderLp::readModelFromFile(const HgOptions& options, std::string filename, HgModel& model) {
  const HgLogOptions& log_options = options.log_options;
  lpfile::Model m;
  try {
    m = lpfile::readinstance(filename);
  } catch (const std::invalid_argument&) {
    // The handler tells a file that cannot be opened from one that cannot be parsed by trying to
    // open it once more.
    std::ifstream probe(filename);
    return probe.is_open() ? FilereaderRetcode::kParserError : FilereaderRetcode::kFileNotFound;
  }
  // This check comes before anything is stored in the model, so a file refused here leaves it
  // untouched.
  if (!m.sossets.empty()) {
    hgLogUser(log_options, HgLogType::kError, "SOS not supported by VEravud\n");
    hgLogUser(log_options, HgLogType::kError,
              "LP file %s holds %d SOS set%s (the first named \"%s\"), which cannot be solved: the file is refused\n",
              filename.c_str(), static_cast<int>(m.sossets.size()), m.sossets.size() == 1 ? "" : "s",
              m.sossets.front()->name.c_str());
    return FilereaderRetcode::kParserError;
  }
  HgLp& lp = model.lp_;
  const int num_col = static_cast<int>(m.variables.size());
  const int num_row = static_cast<int>(m.constraints.size());
  lp.num_col_ = num_col;
  lp.num_row_ = num_row;
  lp.row_names_.assign(num_row, "");
  lp.integrality_.assign(num_col, HgVarType::kContinuous);
  int num_continuous = 0;
  for (int i = 0; i < num_col; i++) {
    const lpfile::Variable& v = *m.variables[i];
    lp.col_lower_.push_back(v.lower);
    lp.col_upper_.push_back(v.upper);
    lp.col_names_.push_back(v.name);
    switch (v.kind) {
      case lpfile::VariableKind::binary:
      case lpfile::VariableKind::general: lp.integrality_[i] = HgVarType::kInteger; break;
      case lpfile::VariableKind::semicontinuous: lp.integrality_[i] = HgVarType::kSemiContinuous; break;
      case lpfile::VariableKind::semiinteger: lp.integrality_[i] = HgVarType::kSemiInteger; break;
      default: num_continuous++; break;
    }
  }
  // An empty integrality vector stands for a purely continuous model; writeModelToFile then leaves
  // out the bin, gen and semi lists.
  if (num_continuous == num_col) lp.integrality_.clear();

  // Objective: the terms of a variable are summed, as in the rows.
  lp.objective_name_ = m.objective->name;
  lp.offset_ = m.objective->constant;
  lp.col_cost_.assign(num_col, 0.0);
  // The += matters for a variable that occurs twice: 3 x + 2 x gives a cost of 5.
  for (const lpfile::LinTerm& term : m.objective->linear) lp.col_cost_[term.variable->index] += term.coefficient;

  // Hessian: both halves of a product, each with half its coefficient.
  std::vector<std::vector<std::pair<int, double>>> quadratic(num_col);
  for (const lpfile::QuadTerm& term : m.objective->quadratic) {
    // Coefficients 2 on x*x and 6 on x*y give the entries (x,x) = 2, (x,y) = 3 and (y,x) = 3, so
    // that the full matrix product yields 2 x*x + 6 x*y again. A square has only one entry and
    // must not be halved.
    if (term.first == term.second) {
      quadratic[term.first->index].emplace_back(term.second->index, term.coefficient);
    } else {
      quadratic[term.first->index].emplace_back(term.second->index, term.coefficient / 2);
      quadratic[term.second->index].emplace_back(term.first->index, term.coefficient / 2);
    }
  }
  // Counts nonzero entries only, so a quadratic part made up of zero coefficients leaves the
  // Hessian as it was.
  int num_q = 0;
  for (const auto& list : quadratic)
    for (const auto& entry : list) num_q += entry.second != 0;
  if (num_q > 0) {
    HgHessian& hessian = model.hessian_;
    hessian.dim_ = num_col;
    hessian.start_.clear();
    hessian.index_.clear();
    hessian.value_.clear();
    for (int j = 0; j < num_col; j++) {
      hessian.start_.push_back(static_cast<int>(hessian.index_.size()));
      for (const auto& [partner, value] : quadratic[j]) {
        if (value == 0) continue;
        hessian.index_.push_back(partner);
        hessian.value_.push_back(value);
      }
    }
    // The closing start makes dim_ + 1 of them, so that column j always ends at start_[j + 1].
    hessian.start_.push_back(static_cast<int>(hessian.index_.size()));
    hessian.format_ = HessianFormat::kSquare;
  }

  // Rows, column by column through membership lists.
  std::vector<std::vector<std::pair<int, double>>> membership(num_col);
  // Rows are visited in increasing order, so the list of each column comes out sorted by row, with
  // repeated terms of one row side by side.
  for (int i = 0; i < num_row; i++) {
    const lpfile::Constraint& c = *m.constraints[i];
    lp.row_names_[i] = c.expression->name;
    for (const lpfile::LinTerm& term : c.expression->linear)
      membership[term.variable->index].emplace_back(i, term.coefficient);
    lp.row_lower_.push_back(c.lower);
    lp.row_upper_.push_back(c.upper);
    if (!c.expression->quadratic.empty()) {
      hgLogUser(log_options, HgLogType::kError, "Quadratic constraints not supported by VEravud\n");
      return FilereaderRetcode::kParserError;
    }
  }
  // Unnamed rows get the prefix and their index. Beside a file's own name of that form the made-up
  // one moves on by the number of rows: clearing every name instead left a model without row names,
  // which is refused as empty.
  std::unordered_set<std::string> file_names;
  std::vector<int> unnamed;
  for (int i = 0; i < num_row; i++) {
    const std::string& name = lp.row_names_[i];
    if (name.compare(0, kRowNamePrefix.size(), kRowNamePrefix) == 0)
      hgLogUser(log_options, HgLogType::kWarning, "Name %s begins with <VAVO_R>\n", name.c_str());
    if (name.empty())
      unnamed.push_back(i);
    else
      file_names.insert(name);
  }
  for (const int i : unnamed) {
    // With 3 rows, row 1 unnamed and VAVO_R1 and VAVO_R4 taken by the file, the row becomes
    // VAVO_R7. Two made-up names cannot meet: their numbers keep the remainders of their own row
    // indices modulo num_row, which differ. That is why they need not be added to file_names.
    long long k = i;
    std::string name = kRowNamePrefix + std::to_string(k);
    while (file_names.count(name)) {
      k += num_row;
      name = kRowNamePrefix + std::to_string(k);
    }
    lp.row_names_[i] = std::move(name);
  }
  const std::vector<std::string>& row_names = lp.row_names_;

  HgSparseMatrix& matrix = lp.a_matrix_;
  matrix.format_ = MatrixFormat::kColwise;
  matrix.num_col_ = num_col;
  matrix.num_row_ = num_row;
  matrix.start_.clear();
  matrix.index_.clear();
  matrix.value_.clear();
  for (int j = 0; j < num_col; j++) {
    matrix.start_.push_back(static_cast<int>(matrix.index_.size()));
    for (const auto& [row, value] : membership[j]) {
      // Zero terms go before repeats are counted, so 0 x + 2 x in one row is a single entry and
      // raises no warning.
      if (value == 0) continue;
      matrix.index_.push_back(row);
      matrix.value_.push_back(value);
    }
  }
  matrix.start_.push_back(static_cast<int>(matrix.index_.size()));
  lp.sense_ = m.sense == lpfile::LpObjectiveSense::minimize ? ObjSense::kMinimize : ObjSense::kMaximize;

  // Merge a variable written more than once in a row; dense work arrays reset entry by entry.
  std::vector<double> sum(num_row, 0.0);
  std::vector<int> count(num_row, 0);
  int num_report = 0, num_repeated = 0, num_cancel = 0;
  int kept = 0;
  for (int j = 0; j < num_col; j++) {
    // Both limits are read before start_[j] is overwritten below. start_[j + 1] still holds its
    // old value when the next column begins.
    const int from = matrix.start_[j], to = matrix.start_[j + 1];
    for (int k = from; k < to; k++) {
      sum[matrix.index_[k]] += matrix.value_[k];
      count[matrix.index_[k]]++;
    }
    matrix.start_[j] = kept;
    for (int k = from; k < to; k++) {
      const int row = matrix.index_[k];
      // The first visit to a row writes the whole sum and clears its count, so later entries of
      // the same row are skipped. Entries 2 and 3 in row 4 become a single 5. The count is tested
      // rather than the sum, because a sum may be zero through cancellation.
      if (count[row] == 0) continue;
      const double value = sum[row];
      if (value != 0) {
        // Compacting in place works because kept never exceeds k: no entry is overwritten before
        // it has been read.
        matrix.index_[kept] = row;
        matrix.value_[kept] = value;
        kept++;
      }
      // num_report counts column and row pairs, num_repeated the surplus terms: a variable written
      // three times in a row adds 1 to the first and 2 to the second. A sum of zero, as from 2 x -
      // 2 x, was not stored above and counts as a cancellation.
      if (count[row] > 1) {
        if (num_report < 10)
          hgLogUser(log_options, HgLogType::kWarning,
                    "Column %d (name \"%s\") occurs %d times in row %d (name \"%s\"): values summed to %g\n", j,
                    lp.col_names_[j].c_str(), count[row], row, row_names[row].c_str(), value);
        num_report++;
        num_repeated += count[row] - 1;
        if (value == 0) num_cancel++;
      }
      // Resetting just the touched rows keeps the work proportional to the number of entries
      // instead of rows times columns.
      sum[row] = 0;
      count[row] = 0;
    }
  }
  // The last start has to follow the compaction, and the arrays are cut to match it, since the
  // entries past kept are leftovers.
  matrix.start_[num_col] = kept;
  matrix.index_.resize(kept);
  matrix.value_.resize(kept);
  // Only the first ten pairs are logged one by one; with 13 of them, this line reports 3 as
  // skipped.
  if (num_report > 10) {
    const int skipped = num_report - 10;
    hgLogUser(log_options, HgLogType::kInfo, "Skipped %d further warning%s of this kind\n", skipped,
              skipped == 1 ? "" : "s");
  }
  if (num_repeated) {
    hgLogUser(log_options, HgLogType::kWarning,
              "lp file contains %d repeated variable%s in constraints: summing them yielded %d cancellation%s\n",
              num_repeated, num_repeated == 1 ? "" : "s", num_cancel, num_cancel == 1 ? "" : "s");
  }
  matrix.ensureColwise();
  // Repeated terms give kWarning although the model is complete, so a caller must not take every
  // code other than kOk for a failure.
  return num_repeated ? FilereaderRetcode::kWarning : FilereaderRetcode::kOk;
}

void FilereaderLp::writeToFile(FILE* file, const std::string& piece) {
  const int n = static_cast<int>(std::min<size_t>(piece.size(), kMaxLineLength));
  // Lines break only between pieces, never inside one. At length 550 a piece of 10 goes to a new
  // line, as 560 is not below the limit, and the count restarts at 10. A piece of 560 or more gets
  // its own line, and its capped count makes the next nonempty piece break as well.
  if (line_length + n < kMaxLineLength) {
    line_length += n;
  } else {
    std::fputc('\n', file);
    line_length = n;
  }
  // The piece goes out whole: a name cut to the line's length would read back as another name.
  std::fwrite(piece.data(), 1, piece.size(), file);
}

// Line ends must go through here: a newline written directly would leave line_length at its old
// value and cause early breaks.
void FilereaderLp::writeToFileLineEnd(FILE* file) {
  std::fputc('\n', file);
  line_length = 0;
}

// The leading space separates the number from the piece before it. With sign set, a plus is
// written as well; the bounds section does without it.
void FilereaderLp::writeToFileValue(FILE* file, double value, bool sign) {
  writeToFile(file, " " + (sign ? signedText(value) : hgShortestDouble(value)));
}

void FilereaderLp::writeToFileVar(FILE* file, const std::string& name) { writeToFile(file, " " + name); }

// row_matrix must be stored row-wise, since start_ is indexed by row here and index_ is used to
// look up column names.
void FilereaderLp::writeToFileMatrixRow(FILE* file, int row, const HgSparseMatrix& row_matrix,
                                        const std::vector<std::string>& col_names) {
  for (int k = row_matrix.start_[row]; k < row_matrix.start_[row + 1]; k++) {
    writeToFileValue(file, row_matrix.value_[k], true);
    writeToFileVar(file, col_names[row_matrix.index_[k]]);
  }
  // A row without terms gets a zero term: between two signs an empty left side reads as no row.
  if (row_matrix.start_[row] == row_matrix.start_[row + 1] && !col_names.empty()) {
    writeToFileValue(file, 0.0, true);
    writeToFileVar(file, col_names[0]);
  }
}

HgStatus FilereaderLp::writeModelToFile(const HgOptions& options, std::string filename, const HgModel& model) {
  const HgLp& lp = model.lp_;
  // Names are checked before the file is opened, because opening with "w" would already have
  // emptied an existing file.
  if (!lp.okNames()) return HgStatus::Error;
  // The model is const and its matrix may be stored by columns, so the conversion to rows is done
  // on a copy.
  HgSparseMatrix row_matrix = lp.a_matrix_;
  row_matrix.ensureRowwise();
  // The holder closes the file on any early exit; the normal end releases it in order to see the
  // result of the close.
  std::unique_ptr<FILE, int (*)(FILE*)> holder(std::fopen(filename.c_str(), "w"), &std::fclose);
  if (!holder) {
    hgLogUser(options.log_options, HgLogType::kError, "Cannot open file %s\n", filename.c_str());
    return HgStatus::Error;
  }
  FILE* file = holder.get();
  // The count is a member and may still hold the length left by an earlier write with the same
  // object.
  line_length = 0;
  writeToFile(file, "\\ File written by VEravud .lp file handler");
  writeToFileLineEnd(file);
  writeToFile(file, lp.sense_ == ObjSense::kMinimize ? "min" : "max");
  writeToFileLineEnd(file);
  writeToFile(file, " obj:");
  // Every column appears in the objective, zero costs included, so that the columns keep their order
  // and columns used nowhere else survive a read back.
  for (int j = 0; j < lp.num_col_; j++) {
    writeToFileValue(file, lp.col_cost_[j], true);
    writeToFileVar(file, lp.col_names_[j]);
  }
  writeToFile(file, " ");
  const HgHessian& hessian = model.hessian_;
  if (hessian.dim_ != 0) {
    writeToFile(file, "+ [");
    for (int c = 0; c < lp.num_col_ && c < hessian.dim_; c++) {
      for (int k = hessian.start_[c]; k < hessian.start_[c + 1]; k++) {
        const int r = hessian.index_[k];
        // Takes one triangle only and doubles what lies off the diagonal, the reverse of the
        // halving on reading. Entries (0,0) = 2, (0,1) = 3 and (1,0) = 3 come out as "+2 x * x +6
        // x * y" inside the brackets, which are then divided by 2. The entry with the smaller row
        // index is dropped, as the doubling already covers it.
        if (r < c) continue;
        double v = hessian.value_[k];
        if (r != c) v *= 2;
        if (v == 0) continue;
        writeToFileValue(file, v, true);
        writeToFileVar(file, lp.col_names_[c]);
        writeToFile(file, " *");
        writeToFileVar(file, lp.col_names_[r]);
      }
    }
    writeToFile(file, "  ]/2 ");
  }
  // The constant follows the closed bracket, so the division by 2 does not apply to it.
  if (lp.offset_ != 0) writeToFileValue(file, lp.offset_, true);
  writeToFileLineEnd(file);
  writeToFile(file, "st");
  writeToFileLineEnd(file);
  for (int i = 0; i < lp.num_row_; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    const std::string& name = lp.row_names_[i];
    // Equal bounds are handled first, so the range form below never has to write the same number
    // on both sides.
    if (l == u) {
      writeToFileVar(file, name);
      writeToFile(file, ":");
      writeToFileMatrixRow(file, i, row_matrix, lp.col_names_);
      writeToFile(file, " =");
      writeToFileValue(file, l, true);
      writeToFileLineEnd(file);
      continue;
    }
    if (hg_isInfinity(-l) && hg_isInfinity(u)) {
      // A free row is kept as a row whose lower bound is minus infinity.
      writeToFileVar(file, name);
      writeToFile(file, ":");
      writeToFileMatrixRow(file, i, row_matrix, lp.col_names_);
      writeToFile(file, " >= -inf");
      writeToFileLineEnd(file);
      continue;
    }
    // A ranged row stays one row: "name: lower <= terms <= upper".
    writeToFileVar(file, name);
    writeToFile(file, ":");
    // For bounds 2 and 5 on x + y, a row named c gives "c: +2 <= +1 x +1 y <= +5". With only one
    // finite bound nothing is put before the terms.
    if (isFinite(l) && isFinite(u)) {
      writeToFileValue(file, l, true);
      writeToFile(file, " <=");
    }
    writeToFileMatrixRow(file, i, row_matrix, lp.col_names_);
    // A finite upper bound always goes on the right, the lower one having been written in front if
    // it is finite too. Otherwise the row has just its lower bound: 1 and infinity give ">= +1".
    writeToFile(file, isFinite(u) ? " <=" : " >=");
    writeToFileValue(file, isFinite(u) ? u : l, true);
    writeToFileLineEnd(file);
  }
  writeToFile(file, "bounds");
  writeToFileLineEnd(file);
  for (int j = 0; j < lp.num_col_; j++) {
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    const std::string& name = lp.col_names_[j];
    // Zero to infinity is the default range of an LP variable, so such a column needs no line.
    if (l == 0 && hg_isInfinity(u)) continue;
    if (hg_isInfinity(-l) && hg_isInfinity(u)) {
      writeToFileVar(file, name);
      writeToFile(file, " free");
    } else if (l == u) {
      writeToFileVar(file, name);
      writeToFile(file, " =");
      writeToFileValue(file, u, false);
    } else {
      // A lower bound of 0 is the default and is left out: 0 to 4 gives "x <= 4". A lower bound of
      // minus infinity has to be spelled out, as in "-inf <= x <= 4", or it would read back as 0.
      if (l != 0) {
        writeToFileValue(file, l, false);
        writeToFile(file, " <=");
      }
      writeToFileVar(file, name);
      if (!hg_isInfinity(u)) {
        writeToFile(file, " <=");
        writeToFileValue(file, u, false);
      }
    }
    writeToFileLineEnd(file);
  }
  if (!lp.integrality_.empty()) {
    writeToFile(file, "bin");
    writeToFileLineEnd(file);
    for (int j = 0; j < lp.num_col_; j++) {
      // Integer columns with bounds 0 and 1 go here and the other integer columns under gen, so
      // none is listed twice. The reader maps both kinds to kInteger, so the split does not change
      // the type on a read back.
      if (lp.integrality_[j] == HgVarType::kInteger && lp.col_lower_[j] == 0 && lp.col_upper_[j] == 1) {
        writeToFileVar(file, lp.col_names_[j]);
        writeToFileLineEnd(file);
      }
    }
    writeToFile(file, "gen");
    writeToFileLineEnd(file);
    for (int j = 0; j < lp.num_col_; j++) {
      // Semi-integer columns are listed here too: general plus semi-continuous reads back as semi-integer.
      const bool general = (lp.integrality_[j] == HgVarType::kInteger &&
                            !(lp.col_lower_[j] == 0 && lp.col_upper_[j] == 1)) ||
                           lp.integrality_[j] == HgVarType::kSemiInteger;
      if (general) {
        writeToFileVar(file, lp.col_names_[j]);
        writeToFileLineEnd(file);
      }
    }
    writeToFile(file, "semi");
    writeToFileLineEnd(file);
    for (int j = 0; j < lp.num_col_; j++) {
      // Semi-integer columns show up for the second time here; either list alone would lose half
      // of their type.
      if (lp.integrality_[j] == HgVarType::kSemiContinuous || lp.integrality_[j] == HgVarType::kSemiInteger) {
        writeToFileVar(file, lp.col_names_[j]);
        writeToFileLineEnd(file);
      }
    }
  }
  writeToFile(file, "end");
  writeToFileLineEnd(file);
  // A full disk may show only at the close, when the buffered rest goes out.
  const bool write_failed = std::ferror(file) != 0;
  // release() hands the file over, so the holder does not close it a second time. The close stands
  // on the left of the || so that it also runs after a failed write, and ferror had to be asked
  // before it, while the handle was still valid.
  if (std::fclose(holder.release()) != 0 || write_failed) {
    hgLogUser(options.log_options, HgLogType::kError, "Cannot write file %s\n", filename.c_str());
    return HgStatus::Error;
  }
  return HgStatus::Ok;
}

}  // namespace vavo
