// Solution writers in the raw, sparse raw, pretty and old raw styles, and the glpsol-style report.
#include <cmath>
#include <string>

#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

namespace {

// Hands each text to the file; a null file takes nothing. A failed write is not the writers' to
// report: the stream keeps its error flag, which the caller's close finds.
struct LineSink {
  FILE* file;
  // Held by reference, so a sink must not outlive the options it was built from. The sinks here
  // are locals of functions that receive those options as an argument. The sink neither opens nor
  // closes the file.
  const HgLogOptions& log_options;
  void operator()(const std::string& text) const { hgFprintfString(file, log_options, text); }
};

// The characters are copied into the returned string before the temporary that hgDoubleToString
// returns is destroyed, so callers may keep or concatenate the result freely. The glpsol cost row
// passes a coarser tolerance of 1e-12; the other calls use the default.
std::string num(double value, double tolerance = 1e-13) { return hgDoubleToString(value, tolerance).data(); }

}  // namespace

// Shared tail of the two objective writers below, so that both give the same "Objective" line with
// the same number format.
void writeObjectiveValue(FILE* file, const HgLogOptions& log_options, double value) {
  LineSink out{file, log_options};
  out("Objective " + num(value) + "\n");
}

// Covers the linear objective alone. A model with a Hessian has to go through writeModelObjective,
// or its quadratic term would be missing from the line.
void writeLpObjective(FILE* file, const HgLogOptions& log_options, const HgLp& lp,
                      const std::vector<double>& col_value) {
  writeObjectiveValue(file, log_options, static_cast<double>(lp.objectiveCDoubleValue(col_value)));
}

void writeModelObjective(FILE* file, const HgLogOptions& log_options, const HgModel& model,
                         const std::vector<double>& col_value) {
  // The linear and quadratic parts are added as HgCDouble and converted to double once, at the
  // end. Converting each part first would round twice before the sum, which shows when large terms
  // cancel.
  HgCDouble objective = model.lp_.objectiveCDoubleValue(col_value);
  objective += model.hessian_.objectiveCDoubleValue(col_value);
  writeObjectiveValue(file, log_options, static_cast<double>(objective));
}

// col_value must hold num_col_ entries in the sparse style too, since the zeros are found by
// scanning it. Missing column names are tolerated here: each column is then written as "NoName".
void writePrimalSolution(FILE* file, const HgLogOptions& log_options, const HgLp& lp,
                         const std::vector<double>& col_value, bool sparse) {
  LineSink out{file, log_options};
  const bool have_names = !lp.col_names_.empty();
  int num_nonzero = 0;
  for (int j = 0; j < lp.num_col_; j++)
    if (col_value[j] != 0) num_nonzero++;  // NaN counts as nonzero
  // The sign of the count tells a reader which layout follows: negative means sparse lines that
  // end in the column index. Values 0, 2.5, 0, 1 for columns a, b, c, d give "# Columns -2", then
  // "b 2.5 1" and "d 1 3"; the dense layout gives "# Columns 4" and four lines without an index.
  out(hgFormatToString("# Columns %d\n", sparse ? -num_nonzero : lp.num_col_));
  for (int j = 0; j < lp.num_col_; j++) {
    // Written as a negated != so that it skips exactly the entries the count above left out. A NaN
    // is therefore both counted and written, and the header agrees with the number of lines.
    if (sparse && !(col_value[j] != 0)) continue;
    const std::string& name = have_names ? lp.col_names_[j] : std::string("NoName");
    std::string line = name + " " + num(col_value[j]);
    if (sparse) line += hgFormatToString(" %d", j);
    out(line + "\n");
  }
  // fflush with a null pointer would flush every open output stream of the process, so the null
  // file that the sink accepts has to be kept away from it.
  if (file != nullptr) std::fflush(file);
}

// A section gets numbers only when the solution's validity flag is set and info gives a status
// other than none; otherwise it reads "None". Row names are indexed without a check, as are column
// names in the dual section, so the LP must carry them for those parts.
void writeModelSolution(FILE* file, const HgLogOptions& log_options, const HgModel& model,
                        const HgSolution& solution, const HgInfo& info, bool sparse) {
  const HgLp& lp = model.lp_;
  LineSink out{file, log_options};
  out("\n# Primal solution values\n");
  if (solution.value_valid && info.primal_solution_status != kSolutionStatusNone) {
    out(info.primal_solution_status == kSolutionStatusFeasible ? "Feasible\n" : "Infeasible\n");
    writeModelObjective(file, log_options, model, solution.col_value);
    writePrimalSolution(file, log_options, lp, solution.col_value, sparse);
    // With primal values present, the sparse style ends after the columns: neither row activities
    // nor a dual section follow.
    if (sparse) return;
    out(hgFormatToString("# Rows %d\n", lp.num_row_));
    for (int i = 0; i < lp.num_row_; i++) out(lp.row_names_[i] + " " + num(solution.row_value[i]) + "\n");
  } else {
    out("None\n");
  }
  out("\n# Dual solution values\n");
  if (solution.dual_valid && info.dual_solution_status != kSolutionStatusNone) {
    out(info.dual_solution_status == kSolutionStatusFeasible ? "Feasible\n" : "Infeasible\n");
    out(hgFormatToString("# Columns %d\n", lp.num_col_));
    for (int j = 0; j < lp.num_col_; j++) out(lp.col_names_[j] + " " + num(solution.col_dual[j]) + "\n");
    out(hgFormatToString("# Rows %d\n", lp.num_row_));
    for (int i = 0; i < lp.num_row_; i++) out(lp.row_names_[i] + " " + num(solution.row_dual[i]) + "\n");
  } else {
    out("None\n");
  }
}

// Writes one table, for columns or for rows, from parallel arrays. lower, upper and names need dim
// entries; primal, dual and status are read only when their flag is set, so they may be empty
// otherwise. A null integrality drops the Type column, which is how the row table is written.
void writeModelBoundSolution(FILE* file, const HgLogOptions& log_options, bool columns, int dim,
                             const std::vector<double>& lower, const std::vector<double>& upper,
                             const std::vector<std::string>& names, bool have_primal,
                             const std::vector<double>& primal, bool have_dual, const std::vector<double>& dual,
                             bool have_basis, const std::vector<HgBasisStatus>& status,
                             const HgVarType* integrality) {
  LineSink out{file, log_options};
  out(columns ? "# Columns\n" : "# Rows\n");
  std::string head = "    Index Status        Lower        Upper       Primal         Dual";
  if (integrality != nullptr) head += "  Type      ";
  out(head + "  Name\n");
  for (int k = 0; k < dim; k++) {
    const std::string code = have_basis ? statusToString(status[k], lower[k], upper[k]) : std::string();
    std::string line = hgFormatToString("%9d   %4s %12g %12g", k, code.c_str(), lower[k], upper[k]);
    // The 13 blanks match the width of " %12g", a space and 12 characters, so the later fields
    // stay under their headings when there are no values.
    line += have_primal ? hgFormatToString(" %12g", primal[k]) : std::string(13, ' ');
    line += have_dual ? hgFormatToString(" %12g", dual[k]) : std::string(13, ' ');
    if (integrality != nullptr) line += "  " + typeToString(integrality[k]);
    line += "  " + names[k] + "\n";
    out(line);
  }
}

void writeOldRawSolution(FILE* file, const HgLogOptions& log_options, const HgLp& lp, const HgBasis& basis,
                         const HgSolution& solution) {
  const bool have_primal = solution.value_valid, have_dual = solution.dual_valid, have_basis = basis.valid;
  // With neither values, duals nor a basis, nothing at all is written, not even the size line.
  if (!have_primal && !have_dual && !have_basis) return;
  LineSink out{file, log_options};
  out(hgFormatToString("%d %d : Number of columns and rows for primal or dual solution or basis\n", lp.num_col_,
                       lp.num_row_));
  // The three T/F lines tell a reader which fields each later line holds, because absent fields
  // are left out rather than padded. With primal and basis but no dual, a line is the value
  // followed by the status.
  out(have_primal ? "T Primal solution\n" : "F Primal solution\n");
  out(have_dual ? "T Dual solution\n" : "F Dual solution\n");
  out(have_basis ? "T Basis\n" : "F Basis\n");
  auto block = [&](int dim, const std::vector<double>& value, const std::vector<double>& dual,
                   const std::vector<HgBasisStatus>& status) {
    for (int k = 0; k < dim; k++) {
      std::string line;
      if (have_primal) line += hgFormatToString("%.15g ", value[k]);
      if (have_dual) line += hgFormatToString("%.15g ", dual[k]);
      // The status is written as the integer value of the enum, so renumbering HgBasisStatus would
      // change the meaning of files already written.
      if (have_basis) line += hgFormatToString("%d", static_cast<int>(status[k]));
      out(line + "\n");
    }
  };
  out("Columns\n");
  block(lp.num_col_, solution.col_value, solution.col_dual, basis.col_status);
  out("Rows\n");
  block(lp.num_row_, solution.row_value, solution.row_dual, basis.row_status);
}

// Chooses the writer by style. Old raw, the two glpsol styles and pretty each return from their
// own branch; any other value falls through to the raw layout at the end, where only
// kSolutionStyleSparse turns on sparse columns.
void writeSolutionFile(FILE* file, const HgOptions& options, const HgModel& model, const HgBasis& basis,
                       const HgSolution& solution, const HgInfo& info, HgModelStatus model_status, int style) {
  const HgLogOptions& log_options = options.log_options;
  const HgLp& lp = model.lp_;
  if (style == kSolutionStyleOldRaw) {
    writeOldRawSolution(file, log_options, lp, basis, solution);
    return;
  }
  if (style == kSolutionStyleGlpsolRaw || style == kSolutionStyleGlpsolPretty) {
    writeGlpsolSolution(file, options, model, basis, solution, model_status, info, style == kSolutionStyleGlpsolRaw);
    return;
  }
  if (style == kSolutionStylePretty) {
    // An empty integrality vector becomes a null pointer, which makes the column table leave out
    // its Type field. Rows have no type, so their call passes null.
    const HgVarType* integrality = lp.integrality_.empty() ? nullptr : lp.integrality_.data();
    writeModelBoundSolution(file, log_options, true, lp.num_col_, lp.col_lower_, lp.col_upper_, lp.col_names_,
                            solution.value_valid, solution.col_value, solution.dual_valid, solution.col_dual,
                            basis.valid, basis.col_status, integrality);
    writeModelBoundSolution(file, log_options, false, lp.num_row_, lp.row_lower_, lp.row_upper_, lp.row_names_,
                            solution.value_valid, solution.row_value, solution.dual_valid, solution.row_dual,
                            basis.valid, basis.row_status, nullptr);
    LineSink out{file, log_options};
    out("\n");
    out("Model_status: " + utilModelStatusToString(model_status) + "\n");
    out("\n");
    out("Objective value: " + num(info.objective_function_value) + "\n");
    return;
  }
  LineSink out{file, log_options};
  out("Model_name = " + lp.model_name_ + "\n");
  out("Model_status = " + utilModelStatusToString(model_status) + "\n");
  writeModelSolution(file, log_options, model, solution, info, style == kSolutionStyleSparse);
}

// ---------------------------------------------------------------------------------------------
// Glpsol-style report.

void writeGlpsolCostRow(FILE* file, const HgLogOptions& log_options, bool raw, bool is_mip, int row_number,
                        const std::string& objective_name, double objective_value) {
  LineSink out{file, log_options};
  // A raw LP line carries a status letter and a dual, a raw MIP line only the value. For row 3
  // with objective 12.5 this gives "i 3 b 12.5 0" and "i 3 12.5". The cost row is always shown as
  // basic with dual 0.
  if (raw) {
    out(hgFormatToString("i %d %s%s%s\n", row_number, is_mip ? "" : "b ", num(objective_value, 1e-12).c_str(),
                         is_mip ? "" : " 0"));
  } else {
    std::string text = hgFormatToString("%6d ", row_number);
    // The number takes 7 characters and a padded name 13. A name longer than 12 characters ends
    // its line, and the next starts with 20 blanks, so the figures keep the columns used by the
    // other rows.
    if (objective_name.size() <= 12)
      text += hgFormatToString("%-12s ", objective_name.c_str());
    else
      text += hgFormatToString("%s\n%20s", objective_name.c_str(), "");
    text += is_mip ? "   " : "B  ";
    text += hgFormatToString("%13.6g %13s %13s \n", objective_value, "", "");
    out(text);
  }
}

namespace {

// Letters for the raw LP "s" line, which takes one for the primal and one for the dual status.
std::string glpsolSolutionCode(int status) {
  if (status == kSolutionStatusNone) return "u";
  if (status == kSolutionStatusInfeasible) return "i";
  if (status == kSolutionStatusFeasible) return "f";
  return "?";
}

// Grades a relative error; the limits are inclusive and tested from the tightest up. For example
// 5e-8 fails 1e-9 but passes 1e-6, giving "Medium quality". A NaN fails every comparison and so
// gets the caller's wrong text.
std::string glpsolQuality(double relative, const char* wrong) {
  if (relative <= 1e-9) return "High quality";
  if (relative <= 1e-6) return "Medium quality";
  if (relative <= 1e-3) return "Low quality";
  return wrong;
}

// Position text of a PB or DB error: columns 1..num_col, then rows.
void glpsolPosition(int k, int num_col, const char*& kind, int& position) {
  // k is 1-based, and 0 stands for no error, which becomes "row 0". With num_col 3, k = 2 is
  // column 2 and k = 5 is row 2.
  if (k >= 1 && k <= num_col) {
    kind = "column";
    position = k;
  } else if (k > num_col) {
    kind = "row";
    position = k - num_col;
  } else {
    kind = "row";
    position = 0;
  }
}

}  // namespace

// Writes the header, the objective, the rows with the cost row merged in, then the columns. The
// raw form closes with "e o f", the pretty form with recomputed optimality measures. Both stop
// early: after the header when info is not valid, and after the objective part when there are no
// primal values.
void writeGlpsolSolution(FILE* file, const HgOptions& options, const HgModel& model, const HgBasis& basis,
                         const HgSolution& solution, HgModelStatus model_status, const HgInfo& info, bool raw) {
  const HgLogOptions& log_options = options.log_options;
  const HgLp& lp = model.lp_;
  LineSink out{file, log_options};
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  int cost_nonzeros = 0;
  for (int j = 0; j < num_col; j++)
    if (lp.col_cost_[j] != 0) cost_nonzeros++;
  const bool has_objective = cost_nonzeros > 0 || model.hessian_.dim_ != 0;
  bool artificial_cost_row = false;
  if (lp.objective_name_ == "R0000000") {
    hgLogUser(log_options, HgLogType::kWarning,
              "The cost row name of <%s> is assumed to be artificial and will not be reported in the Glpsol "
              "solution file\n",
              lp.objective_name_.c_str());
    artificial_cost_row = cost_nonzeros == 0;
  }
  const int v = options.glpsol_cost_row_location;
  // 1-based place of the cost row among the reported rows, with 0 meaning it is not reported. The
  // counts below and the row loop both depend on this coding.
  int cost_row_location = 0;
  // With 10 rows, an option of 11 or -2 gives place 11, after the last row, while 4 gives place 4
  // and -1 leaves the row out. Only 0 falls through to what the LP itself says.
  if (v < -1 || v > num_row) {
    cost_row_location = num_row + 1;
  } else if (v == -1) {
    cost_row_location = 0;
  } else if (v >= 1) {
    cost_row_location = v;
  } else if (artificial_cost_row) {
    cost_row_location = 0;
  } else if (lp.cost_row_location_ >= 0) {
    // The LP stores a 0-based location, with a negative value for unknown, hence the shift by one.
    cost_row_location = lp.cost_row_location_ + 1;
  } else {
    cost_row_location = num_row + 1;
    hgLogUser(log_options, HgLogType::kWarning,
              "The cost row for the Glpsol solution file is reported last since there is no indication of where "
              "it should be\n");
  }
  // Row and nonzero counts include the cost row only when it is reported, so that the header
  // agrees with the rows that follow.
  const int reported_rows = cost_row_location > 0 ? num_row + 1 : num_row;
  const int reported_nonzeros = lp.a_matrix_.numNz() + (cost_row_location > 0 ? cost_nonzeros : 0);
  int integer_columns = 0, binary_columns = 0;
  bool is_mip = false;
  // is_mip can become true only if integrality_ has one entry per column, which later lets the
  // column loop index it. Any type other than continuous counts as integer here, and as binary too
  // when its bounds are exactly 0 and 1.
  if (static_cast<int>(lp.integrality_.size()) == num_col) {
    for (int j = 0; j < num_col; j++) {
      if (lp.integrality_[j] == HgVarType::kContinuous) continue;
      is_mip = true;
      integer_columns++;
      if (lp.col_lower_[j] == 0 && lp.col_upper_[j] == 1) binary_columns++;
    }
  }
  std::string prefix = raw ? "c " : "";

  // The text goes into the header of both forms. The letter is written only on the raw "s" line of
  // a MIP, so the "?" given to an LP never reaches the file; an LP uses glpsolSolutionCode
  // instead.
  std::string status_text, status_letter;
  const bool feasible = info.primal_solution_status == kSolutionStatusFeasible;
  switch (model_status) {
    case HgModelStatus::kInfeasible:
      status_text = is_mip ? "INTEGER EMPTY" : "INFEASIBLE (FINAL)";
      status_letter = is_mip ? "n" : "?";
      break;
    case HgModelStatus::kUnbounded:
      status_text = "UNBOUNDED";
      status_letter = is_mip ? "u" : "?";
      break;
    case HgModelStatus::kOptimal:
      status_text = is_mip ? "INTEGER OPTIMAL" : "OPTIMAL";
      status_letter = is_mip ? "o" : "?";
      break;
    default:
      if (!feasible) {
        status_text = "UNDEFINED";
        status_letter = is_mip ? "u" : "?";
      } else {
        status_text = is_mip ? "INTEGER NON-OPTIMAL" : "FEASIBLE";
        status_letter = is_mip ? "f" : "?";
      }
  }

  out(hgFormatToString("%s%-12s%s\n", prefix.c_str(), "Problem:", lp.model_name_.c_str()));
  out(hgFormatToString("%s%-12s%d\n", prefix.c_str(), "Rows:", reported_rows));
  std::string columns_line = hgFormatToString("%s%-12s%d", prefix.c_str(), "Columns:", num_col);
  if (!raw && is_mip)
    columns_line += hgFormatToString(" (%d integer, including %d binary)", integer_columns, binary_columns);
  out(columns_line + "\n");
  out(hgFormatToString("%s%-12s%d\n", prefix.c_str(), "Non-zeros:", reported_nonzeros));
  out(hgFormatToString("%s%-12s%s\n", prefix.c_str(), "Status:", status_text.c_str()));
  if (!info.valid) return;

  const double objective = has_objective ? info.objective_function_value : 0.0;
  std::string objective_part;
  if (has_objective && !lp.objective_name_.empty()) objective_part = lp.objective_name_ + " = ";
  out(hgFormatToString("%s%-12s%s%.10g (%s)\n", prefix.c_str(), "Objective:", objective_part.c_str(), objective,
                       lp.sense_ == ObjSense::kMinimize ? "MINimum" : "MAXimum"));
  // Drops the trailing blank for the empty comment line. The prefix is set once more, to "j ",
  // before the columns are written.
  if (raw) prefix = "c";
  out(hgFormatToString("%s\n", prefix.c_str()));
  if (raw) {
    std::string s_line = hgFormatToString("s %s %d %d ", is_mip ? "mip" : "bas", reported_rows, num_col);
    if (is_mip)
      s_line += status_letter;
    else
      s_line += glpsolSolutionCode(info.primal_solution_status) + " " + glpsolSolutionCode(info.dual_solution_status);
    s_line += " " + num(objective) + "\n";
    out(s_line);
  }
  if (!solution.value_valid) return;

  const bool have_basis = basis.valid, have_dual = solution.dual_valid;
  // title is itself a format string and must contain exactly one %s, for the status heading.
  // Status and Marginal headings depend on the basis and the duals being valid.
  auto table_head = [&](const char* title) {
    out(hgFormatToString(title, have_basis ? "St" : "  ") + std::string(have_dual ? "    Marginal" : "") + "\n");
    out(hgFormatToString("------ ------------ %s ------------- ------------- -------------", have_basis ? "--" : "  ") +
        std::string(have_dual ? " -------------" : "") + "\n");
  };
  // One row or column entry.
  auto entry = [&](bool is_col, int index, int number, const std::string& name, double lower, double upper,
                   double value, double dual, HgBasisStatus basis_status, bool integer) {
    if (raw) {
      // prefix is captured by reference, so a column line starts with the value it has at the time
      // of the call, "j " by then. Rows use a literal "i".
      std::string line = is_col ? hgFormatToString("%s%d ", prefix.c_str(), number) : hgFormatToString("i %d ", number);
      if (is_mip) {
        line += num(value) + "\n";
      } else {
        std::string letter;
        if (have_basis) {
          switch (basis_status) {
            // A nonbasic entry with equal bounds is shown as fixed whichever bound the basis
            // names: bounds 4 and 4 give "s" here and "NS" in the pretty form, not "l" or "NL".
            case HgBasisStatus::kLower: letter = lower == upper ? "s" : "l"; break;
            case HgBasisStatus::kBasic: letter = "b"; break;
            case HgBasisStatus::kUpper: letter = lower == upper ? "s" : "u"; break;
            case HgBasisStatus::kZero: letter = "f"; break;
            default: letter = "?";
          }
        }
        line += letter + " " + num(value) + " ";
        if (have_dual) line += num(dual);
        line += "\n";
      }
      out(line);
      return;
    }
    (void)index;
    std::string text = hgFormatToString("%6d ", number);
    // Same layout rule as in writeGlpsolCostRow: a long name gets its own line and 20 blanks stand
    // in for the number and name fields.
    if (name.size() <= 12) {
      text += hgFormatToString("%-12s ", name.c_str());
    } else {
      out(text + name + "\n");
      text = std::string(20, ' ');
    }
    std::string pretty = "  ";
    if (have_basis) {
      switch (basis_status) {
        case HgBasisStatus::kLower: pretty = lower == upper ? "NS" : "NL"; break;
        case HgBasisStatus::kBasic: pretty = "B "; break;
        case HgBasisStatus::kUpper: pretty = lower == upper ? "NS" : "NU"; break;
        case HgBasisStatus::kZero: pretty = "NF"; break;
        default: pretty = "??";
      }
    } else if (is_mip && is_col && integer) {
      pretty = "* ";
    }
    text += pretty + " ";
    // Activities within 1e-9 of zero are printed as 0 in the pretty form only; the raw form above
    // passes the value to num unchanged.
    text += hgFormatToString("%13.6g ", std::fabs(value) <= 1e-9 ? 0.0 : value);
    // Infinite bounds are left blank. Equal bounds print the value once, under the lower bound,
    // with "=" in the upper field.
    text += lower > -kHgInf ? hgFormatToString("%13.6g ", lower) : hgFormatToString("%13s ", "");
    if (lower == upper)
      text += hgFormatToString("%13s ", "=");
    else if (upper < kHgInf)
      text += hgFormatToString("%13.6g ", upper);
    else
      text += hgFormatToString("%13s ", "");
    // Marginals are printed only for entries the basis marks as other than basic, so both duals
    // and a basis are needed. Those within 1e-9 of zero read "< eps".
    if (have_dual && have_basis && basis_status != HgBasisStatus::kBasic) {
      if (std::fabs(dual) <= 1e-9)
        text += hgFormatToString("%13s", "< eps");
      else
        text += hgFormatToString("%13.6g ", dual);
    }
    out(text + "\n");
  };

  if (!raw) table_head("   No.   Row name   %s   Activity     Lower bound   Upper bound");
  int number = 1;
  auto cost_row = [&]() {
    // number is the next row number to be given out, starting at 1, so a location of 0 never
    // matches. After a match it moves on, so the row cannot be written twice. With 3 rows and
    // location 2, the LP rows get numbers 1, 3 and 4.
    if (number != cost_row_location) return;
    writeGlpsolCostRow(file, log_options, raw, is_mip, number, lp.objective_name_, info.objective_function_value);
    number++;
  };
  for (int i = 0; i < num_row; i++) {
    cost_row();
    const HgBasisStatus bs = have_basis ? basis.row_status[i] : HgBasisStatus::kNonbasic;
    entry(false, i, number, lp.row_names_[i], lp.row_lower_[i], lp.row_upper_[i], solution.row_value[i],
          have_dual ? solution.row_dual[i] : 0.0, bs, false);
    number++;
  }
  // Needed for location num_row + 1: the loop calls cost_row before each row, so it cannot place
  // anything after the last one.
  cost_row();
  if (!raw) {
    out("\n");
    table_head("   No. Column name  %s   Activity     Lower bound   Upper bound");
  }
  if (raw) prefix = "j ";
  for (int j = 0; j < num_col; j++) {
    const HgBasisStatus bs = have_basis ? basis.col_status[j] : HgBasisStatus::kNonbasic;
    const bool integer = is_mip && lp.integrality_[j] != HgVarType::kContinuous;
    // Columns are numbered from 1 on their own; the cost row does not shift them.
    entry(true, j, j + 1, lp.col_names_[j], lp.col_lower_[j], lp.col_upper_[j], solution.col_value[j],
          have_dual ? solution.col_dual[j] : 0.0, bs, integer);
  }
  if (raw) {
    out("e o f\n");
    return;
  }

  // The measures are recomputed into a local record, so the caller's info stays as it was and the
  // figures below come from the solution itself.
  HgInfo local_info;
  local_info.initRecords();
  HgPrimalDualErrors errors;
  getKktFailures(options, model, solution, basis, local_info, errors, true);
  out("\n");
  out(is_mip ? "Integer feasibility conditions:\n" : "Karush-Kuhn-Tucker optimality conditions:\n");
  out("\n");
  {
    const HgError& e = errors.max_primal_residual;
    // Indices are 0-based and the report is 1-based; an error of 0 is shown as row 0. A zero
    // absolute error also forces the relative position to 0.
    const int r = e.absolute_value == 0 ? 0 : e.absolute_index + 1;
    const int rr = (e.relative_value == 0 || r == 0) ? 0 : e.relative_index + 1;
    out(hgFormatToString("KKT.PE: max.abs.err = %.2e on row %d\n", e.absolute_value, r));
    out(hgFormatToString("        max.rel.err = %.2e on row %d\n", e.relative_value, rr));
    out(hgFormatToString("%8s%s\n", "", glpsolQuality(e.relative_value, "PRIMAL SOLUTION IS WRONG").c_str()));
  }
  auto bound_block = [&](const char* abs_format, const HgError& e, const char* wrong) {
    const char* kind;
    int position;
    // A bound error's index runs over columns and then rows, and glpsolPosition splits it again:
    // with 3 columns, index 4 becomes 5 and is reported as row 2.
    glpsolPosition(e.absolute_value == 0 ? 0 : e.absolute_index + 1, num_col, kind, position);
    out(hgFormatToString(abs_format, e.absolute_value, kind, position));
    glpsolPosition(e.relative_value == 0 ? 0 : e.relative_index + 1, num_col, kind, position);
    out(hgFormatToString("        max.rel.err = %.2e on %s %d\n", e.relative_value, kind, position));
    out(hgFormatToString("%8s%s\n", "", glpsolQuality(e.relative_value, wrong).c_str()));
  };
  bound_block("KKT.PB: max.abs.err = %.2e on %s %d\n", errors.max_primal_infeasibility, "PRIMAL SOLUTION IS INFEASIBLE");
  if (have_dual) {
    const HgError& e = errors.max_dual_residual;
    const int c = e.absolute_value == 0 ? 0 : e.absolute_index + 1;
    const int cr = e.relative_value == 0 ? 0 : e.relative_index + 1;
    out(hgFormatToString("KKT.DE: max.abs.err = %.2e on column %d\n", e.absolute_value, c) +
        hgFormatToString("        max.rel.err = %.2e on column %d\n", e.relative_value, cr) +
        hgFormatToString("%8s%s\n", "", glpsolQuality(e.relative_value, "DUAL SOLUTION IS WRONG").c_str()));
    bound_block("KKT.DB: max.abs.err = %.2e on %s %d\n", errors.max_dual_infeasibility, "DUAL SOLUTION IS INFEASIBLE");
  }
  out("End of output\n");
}

}  // namespace vavo
