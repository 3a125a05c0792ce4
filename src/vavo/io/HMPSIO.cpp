#include "vavo/io/HMPSIO.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

#include "vavo/io/LoadOptions.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"

namespace vavo {

namespace {

// One fixed-format input line with its fields; the raw eight-character names are map keys.
struct FixedLine {
  std::string line;
  char type = ' ';
  char section = ' ';
  std::string section_word;
  bool second_pair = false;  // fields 5 and 6 of the current line are still to be taken
  bool is_second = false;    // the current entry is the second pair of its line
  uint64_t name1 = 0, name2 = 0;
  std::string text1, text2;
  double value = 0;
  int integer_state = 0;  // 0 continuous, 1 integer
  size_t line_number = 0;  // of the line read last
  bool cut = false;        // the line read last had more than 127 characters besides blanks
  size_t misplaced = 0;    // column (from 1) of text outside the fields of the data line read last; 0: none
  size_t length = 0;       // of the line read last before its padding, for messages
  std::string text() const { return line.substr(0, std::min(length, line.size())); }
};

uint64_t fieldKey(const std::string& line, size_t begin) {
  char field[8];
  std::memset(field, ' ', 8);
  if (begin < line.size()) std::memcpy(field, line.data() + begin, std::min<size_t>(8, line.size() - begin));
  uint64_t key = 0;
  std::memcpy(&key, field, 8);
  return key;
}

std::string fieldText(const std::string& line, size_t begin) {
  std::string text = begin < line.size() ? line.substr(begin, 8) : std::string();
  return trim(text);
}

// The number of a value field; NaN when the field holds anything but one finite decimal number.
double fieldNumber(const std::string& line, size_t begin) {
  if (begin >= line.size()) return 0.0;
  const std::string word = first_word(line, begin);
  if (!isDecimalNumber(word)) return std::nan("");
  const double value = std::strtod(word.c_str(), nullptr);
  // Beyond the doubles either way: too large, or a nonzero number read as zero.
  const bool lost = value == 0 && word.substr(0, word.find_first_of("eE")).find_first_of("123456789") != std::string::npos;
  return std::isfinite(value) && !lost ? value : std::nan("");
}

// Reads up to 127 characters of the next line; the rest of a longer line is dropped. Read as the
// next line, the rest of a long comment would start with a non-blank and pass for a section line,
// and the sections after it would be lost. A NUL byte is a character of its field like any other:
// ending the line there would move the fields after it (a set name holding one lost its bound).
bool readFixedLine(FILE* file, std::string& line, size_t& line_number, bool& cut) {
  line.clear();
  cut = false;
  int c = std::fgetc(file);
  if (c == EOF) return false;
  ++line_number;
  while (c != EOF && c != '\n') {
    if (line.size() < 127) {
      line.push_back(static_cast<char>(c));
    } else if (!is_empty(static_cast<char>(c))) {
      cut = true;
    }
    c = std::fgetc(file);
  }
  return true;
}

// The column (from 1) of the first character of a data line that lies outside the fixed fields, 0
// when there is none. Columns 1, 4, 13-14 and 23-24 separate the fields, a value field holds one
// word, the second pair starts in column 40 only after a value that ends before column 39, and
// nothing follows the last value. A free-layout line read by columns is another model (" x obj -1
// c1 4" makes a column "bj -1 c1" and an entry for row "1"), so such a line is refused instead.
// Tabs have no column of their own: they count as text wherever they stand.
size_t misplacedColumn(const std::string& line) {
  const size_t n = line.size();
  auto blank = [&](size_t k) { return k >= n || line[k] == ' '; };
  for (size_t k = 0; k < n; k++)
    if (line[k] == '\t') return k + 1;
  for (const size_t k : {0, 3, 12, 13, 22, 23})
    if (!blank(k)) return k + 1;
  // One word from column 25 on; the position after its end.
  auto word_from = [&](size_t k) {
    while (k < n && line[k] == ' ') k++;
    while (k < n && line[k] != ' ') k++;
    return k;
  };
  auto rest_blank_from = [&](size_t k) -> size_t {
    for (; k < n; k++)
      if (line[k] != ' ') return k + 1;
    return 0;
  };
  size_t k = word_from(24);
  if (k >= 39) return rest_blank_from(k);
  for (; k < std::min<size_t>(n, 39); k++)
    if (line[k] != ' ') return k + 1;
  for (const size_t b : {47, 48})
    if (!blank(b)) return b + 1;
  return rest_blank_from(word_from(49));
}

// Reads the next data line; false for a section line (its first word noted) or the end of input.
bool load_mpsLine(FILE* file, FixedLine& l) {
  if (l.second_pair) {
    l.second_pair = false;
    l.is_second = true;
    l.name1 = fieldKey(l.line, 39);
    l.text1 = fieldText(l.line, 39);
    l.value = fieldNumber(l.line, 49);
    return true;
  }
  for (;;) {
    if (!readFixedLine(file, l.line, l.line_number, l.cut)) {
      l.section = ' ';
      l.section_word.clear();
      return false;
    }
    while (!l.line.empty() && is_empty(l.line.back())) l.line.pop_back();
    if (l.line.size() <= 1 || l.line[0] == '*') continue;
    const size_t length = l.line.size();
    l.length = length;
    const bool data_line = l.line[0] == ' ' || l.line[0] == '\t';
    const size_t misplaced = !data_line ? 0 : l.cut ? 128 : misplacedColumn(l.line);
    if (length < 25) {
      l.line.resize(24, ' ');
      l.line.push_back('0');
    }
    if (!data_line) {
      l.section = l.line[0];
      l.section_word = first_word(l.line, 0);
      toupper(l.section_word);
      return false;
    }
    const bool marker = l.line.compare(14, 7, "'MARKER") == 0;
    if (misplaced && !marker) {
      l.line.resize(length);
      l.misplaced = misplaced;
      l.section = ' ';
      l.section_word.clear();
      return false;
    }
    if (marker) {
      const size_t quote = l.line.find('\'', 22);
      if (quote != std::string::npos) {
        if (l.line.compare(quote + 1, 6, "INTORG") == 0) l.integer_state = 1;
        if (l.line.compare(quote + 1, 6, "INTEND") == 0) l.integer_state = 0;
      }
      continue;
    }
    l.type = l.line[2] != ' ' ? l.line[2] : l.line[1];
    l.name1 = fieldKey(l.line, 4);
    l.text1 = fieldText(l.line, 4);
    l.name2 = fieldKey(l.line, 14);
    l.text2 = fieldText(l.line, 14);
    l.value = fieldNumber(l.line, 24);
    // A second pair starts in column 40, unless the first value runs on past it: the value's last
    // digits would name a row (a value ending in column 40 with a 1 set row 1's side to 0).
    l.second_pair = length >= 40 && first_word_end(l.line, 24) < 39 && !is_end(l.line, 39);
    l.is_second = false;
    return true;
  }
}

// A NaN number in a data line is no model: the read fails.
bool loadNumberLine(FILE* file, FixedLine& l, bool& nan_seen) {
  if (!load_mpsLine(file, l)) return false;
  if (std::isnan(l.value)) {
    nan_seen = true;
    return false;
  }
  return true;
}


}  // namespace

FilereaderRetcode readMps(const HgLogOptions& log_options, const std::string& filename, int mxNumRow, int mxNumCol,
                          HgModel& model, bool& warning_flag, int keep_n_rows) {
  HgLp& lp = model.lp_;
  HgHessian& hessian = model.hessian_;
  lp.num_row_ = lp.num_col_ = 0;
  hessian.dim_ = 0;
  lp.offset_ = 0;
  lp.sense_ = ObjSense::kMinimize;
  lp.objective_name_.clear();
  lp.a_matrix_.start_.clear();
  lp.a_matrix_.index_.clear();
  lp.a_matrix_.value_.clear();
  lp.col_names_.clear();
  lp.row_names_.clear();
  lp.cost_row_location_ = -1;
  warning_flag = false;

  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Trying to open file %s\n", filename.c_str());
  std::unique_ptr<FILE, int (*)(FILE*)> holder(std::fopen(filename.c_str(), "r"), &std::fclose);
  if (!holder) {
    hgLogDev(log_options, HgLogType::kInfo, "readMPS: Not opened file OK\n");
    return FilereaderRetcode::kFileNotFound;
  }
  FILE* file = holder.get();
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Opened file  OK\n");
  FixedLine l;
  bool nan_seen = false;
  // The refusals name the line and what is wrong with it: the caller's own message names only the file.
  auto fault = [&](const char* what) {
    hgLogUser(log_options, HgLogType::kError, "%s, line %zu: %s\n", what, l.line_number, l.text().c_str());
    return FilereaderRetcode::kParserError;
  };
  // A value that is no number, or text outside the fixed fields, in the data line read last.
  auto broken = [&]() { return nan_seen || l.misplaced != 0; };
  auto broken_error = [&]() {
    if (l.misplaced)
      hgLogUser(log_options, HgLogType::kError,
                "Line %zu of fixed-format MPS file has text in column %zu, outside its fixed fields (a free-format "
                "file?): %s\n",
                l.line_number, l.misplaced, l.text().c_str());
    else
      hgLogUser(log_options, HgLogType::kError, "A value in line %zu (\"%s\") is not a finite number\n",
                l.line_number, l.text().c_str());
    return FilereaderRetcode::kParserError;
  };
  auto warn = [&](const char* text, int count) {
    if (count == 0) return;
    warning_flag = true;
    hgLogUser(log_options, HgLogType::kWarning, text, count);
  };
  auto ignored = [&](int& count) { count++; };
  // NAME: its line is ignored; the model is named by the caller. A file without a single line is no model.
  const bool first_record = load_mpsLine(file, l);
  if (!first_record && l.section == ' ' && !broken()) return fault("Fixed-format MPS file holds no line");
  if (broken()) return broken_error();
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read NAME    OK\n");
  // A file that begins with ROWS has no NAME line: its ROWS line taken for NAME, the objective row's
  // line would be taken for the ROWS line and lost. A record where the ROWS line stands would be lost too.
  if (first_record || l.section_word != "ROWS") {
    if (load_mpsLine(file, l)) return fault("Record before the ROWS section");
    if (broken()) return broken_error();
  }
  if (l.section == 'O') {
    // The sense is the next line, in columns 3 to 5.
    std::string sense_line;
    if (!readFixedLine(file, sense_line, l.line_number, l.cut)) sense_line.clear();
    while (!sense_line.empty() && is_empty(sense_line.back())) sense_line.pop_back();
    l.line = sense_line;
    l.length = sense_line.size();
    sense_line.resize(std::max<size_t>(sense_line.size(), 5), ' ');
    const std::string word = sense_line.substr(2, 3);
    if (word == "MAX") {
      lp.sense_ = ObjSense::kMaximize;
    } else if (word == "MIN") {
      lp.sense_ = ObjSense::kMinimize;
    } else {
      return fault("OBJSENSE of a fixed-format MPS file is MAX or MIN in columns 3 to 5");
    }
    hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read OBJSENSE OK\n");
    if (load_mpsLine(file, l)) return fault("Record before the ROWS section");
    if (broken()) return broken_error();
  }

  // ROWS: a later row of the same name takes the name's lookups.
  std::vector<char> row_type;
  std::map<uint64_t, int> row_index;
  uint64_t objective_key = 0;
  bool has_objective = false;
  // A ROWS line again goes on with the rows: taken for COLUMNS, its rows would be read as columns and
  // the columns as sides.
  while (load_mpsLine(file, l) || (l.section_word == "ROWS" && load_mpsLine(file, l))) {
    if (l.type == 'N' && (!has_objective || keep_n_rows == -1)) {
      if (!has_objective) {
        has_objective = true;
        objective_key = l.name1;
        lp.objective_name_ = l.text1;
        lp.cost_row_location_ = static_cast<int>(row_type.size());
      }
      continue;
    }
    if (mxNumRow > 0 && static_cast<int>(row_type.size()) >= mxNumRow) return fault("Too many rows in ROWS section");
    // A row of another type would get the borders [0, 0]: a constraint the file does not state.
    if (l.type != 'N' && l.type != 'E' && l.type != 'L' && l.type != 'G') return fault("Unknown row type in ROWS section");
    row_type.push_back(l.type);
    row_index[l.name1] = static_cast<int>(row_type.size());
    lp.row_names_.push_back(l.text1);
  }
  if (broken()) return broken_error();
  const int num_row = static_cast<int>(row_type.size());
  lp.num_row_ = num_row;
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read ROWS    OK\n");

  // COLUMNS: the lines after ROWS, whatever their section line. A column whose lines are split by
  // another column's is a second column of the same name; the name's lookups find the later one.
  std::map<uint64_t, int> col_index;
  uint64_t current_col = 0;
  bool has_col = false;
  int col = -1;
  std::vector<double>& cost = lp.col_cost_;
  std::vector<HgVarType>& integrality = lp.integrality_;
  cost.clear();
  integrality.clear();
  // Columns of an integer block get [0, 1] unless a BOUNDS entry names them.
  std::vector<bool> binary_flag;
  std::vector<int> row_seen(num_row + 1, -1);  // the last column with a value in each row
  int num_ignored = 0;
  while (loadNumberLine(file, l, nan_seen)) {
    // A blank name field is no column (a stray line such as " ;" made one).
    if (!l.is_second && l.text1.empty()) return fault("Column name field is blank in COLUMNS section");
    if (!l.is_second && (!has_col || l.name1 != current_col)) {
      has_col = true;
      current_col = l.name1;
      if (mxNumCol > 0 && lp.num_col_ >= mxNumCol) return fault("Too many columns in COLUMNS section");
      col = lp.num_col_++;
      col_index[l.name1] = col;
      cost.push_back(0.0);
      lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
      integrality.push_back(l.integer_state ? HgVarType::kInteger : HgVarType::kContinuous);
      binary_flag.push_back(l.integer_state != 0);
      lp.col_names_.push_back(l.text1);
    }
    const uint64_t row_key = l.is_second ? l.name1 : l.name2;
    if (has_objective && row_key == objective_key) {
      cost[col] = l.value;  // a later value replaces an earlier one
      continue;
    }
    const auto it = row_index.find(row_key);
    const std::string field = l.line.substr(l.is_second ? 39 : 14, 8);
    // A zero names a column without an entry; for a row ROWS does not give it is an entry skipped,
    // named like any other (a marker without its 'MARKER' word made a column of that name unseen).
    if (l.value == 0 && (it != row_index.end() || is_empty(field))) continue;
    if (it == row_index.end()) {
      hgLogDev(log_options, HgLogType::kInfo, "COLUMNS section contains row %-8s not in ROWS    section, line: %s\n",
               field.c_str(), l.line.c_str());
      ignored(num_ignored);
      continue;
    }
    // Two values of one column in one row are no matrix: the solver refuses the repeated index.
    if (row_seen[it->second] == col + 1) return fault("Second value of a column in one row in COLUMNS section");
    row_seen[it->second] = col + 1;
    if (row_type[it->second - 1] == 'N' && keep_n_rows == 0) continue;
    lp.a_matrix_.index_.push_back(it->second - 1);
    lp.a_matrix_.value_.push_back(l.value);
  }
  if (broken()) return broken_error();
  lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  warn("COLUMNS section entries contain %8d with row not in ROWS    section: ignored\n", num_ignored);
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read COLUMNS OK\n");
  int num_col = lp.num_col_;

  // RHS: the lines after COLUMNS, unless that section line is one read later: a file without RHS
  // would have its bounds or ranges taken for sides of rows it does not have, and lose them.
  std::vector<double> rhs(num_row, 0.0);
  const bool later_section = l.section_word == "RANGES" || l.section_word == "BOUNDS" ||
                             l.section_word == "ENDATA" || l.section == 'Q';
  if (!later_section) {
    num_ignored = 0;
    while (loadNumberLine(file, l, nan_seen)) {
      const uint64_t row_key = l.is_second ? l.name1 : l.name2;
      if (has_objective && row_key == objective_key) {
        hgLogDev(log_options, HgLogType::kInfo,
                 "Using RHS value of %g for N-row in MPS file as negated objective offset\n", l.value);
        lp.offset_ = -l.value;
        continue;
      }
      const auto it = row_index.find(row_key);
      if (it == row_index.end()) {
        const std::string field = l.line.substr(l.is_second ? 39 : 14, 8);
        hgLogUser(log_options, HgLogType::kInfo, "RHS     section contains row %-8s not in ROWS    section, line: %s\n",
                  field.c_str(), l.line.c_str());
        ignored(num_ignored);
        continue;
      }
      rhs[it->second - 1] = l.value;  // the last entry holds
    }
    if (broken()) return broken_error();
    warn("RHS     section entries contain %8d with row not in ROWS    section: ignored\n", num_ignored);
  }
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read RHS     OK\n");
  lp.row_lower_.assign(num_row, 0.0);
  lp.row_upper_.assign(num_row, 0.0);

  // RANGES
  num_ignored = 0;
  // RANGES by its whole word: a record without its leading blank ends COLUMNS early, and the RHS line
  // after it would be taken for RANGES, its sides for ranges.
  if (l.section_word == "RANGES") {
    std::vector<int> ranged(num_row, 0);
    while (loadNumberLine(file, l, nan_seen)) {
      const uint64_t row_key = l.is_second ? l.name1 : l.name2;
      const auto it = row_index.find(row_key);
      if (it == row_index.end()) {
        const std::string field = l.line.substr(l.is_second ? 39 : 14, 8);
        hgLogDev(log_options, HgLogType::kInfo, "RANGES  section contains row %-8s not in ROWS    section, line: %s\n",
                 field.c_str(), l.line.c_str());
        ignored(num_ignored);
        continue;
      }
      const int row = it->second - 1;
      const double r = l.value, b = rhs[row];
      const char t = row_type[row];
      ranged[row] = 1;
      if (t == 'L' || (t == 'E' && r < 0)) {
        lp.row_lower_[row] = b - std::fabs(r);
        lp.row_upper_[row] = b;
      } else {
        lp.row_lower_[row] = b;
        lp.row_upper_[row] = b + std::fabs(r);
      }
    }
    for (int row = 0; row < num_row; row++)
      if (ranged[row]) row_type[row] = 'X';
    if (broken()) return broken_error();
  }
  for (int row = 0; row < num_row; row++) {
    switch (row_type[row]) {
      case 'E': lp.row_lower_[row] = lp.row_upper_[row] = rhs[row]; break;
      case 'L':
        lp.row_lower_[row] = -kHgInf;
        lp.row_upper_[row] = rhs[row];
        break;
      case 'G':
        lp.row_lower_[row] = rhs[row];
        lp.row_upper_[row] = kHgInf;
        break;
      case 'N':
        lp.row_lower_[row] = -kHgInf;
        lp.row_upper_[row] = kHgInf;
        break;
      default: break;
    }
  }
  warn("RANGES  section entries contain %8d with row not in ROWS    section: ignored\n", num_ignored);
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read RANGES  OK\n");

  // BOUNDS: the bound type acts by its second letter (LO, UP, MI, PL, FX, FR), other letters are
  // ignored; BV, LI, UI, SC and SI are read by their whole word, as every peer reads them: by their
  // letter alone a binary or integer column would be read as a continuous one, a bound lost.
  lp.col_lower_.assign(num_col, 0.0);
  lp.col_upper_.assign(num_col, kHgInf);
  std::vector<char> lower_record(num_col, 0);
  num_ignored = 0;
  if (l.section == 'B') {
    while (loadNumberLine(file, l, nan_seen)) {
      std::string type = l.line.substr(1, 2);
      trim(type);
      const auto it = col_index.find(l.is_second ? l.name1 : l.name2);
      if (it == col_index.end()) {
        const std::string field = l.line.substr(l.is_second ? 39 : 14, 8);
        hgLogDev(log_options, HgLogType::kInfo, "BOUNDS  section contains col %-8s not in COLUMNS section, line: %s\n",
                 field.c_str(), l.line.c_str());
        ignored(num_ignored);
        continue;
      }
      const int col = it->second;
      const double v = l.value;
      double& lower = lp.col_lower_[col];
      double& upper = lp.col_upper_[col];
      const bool typed = type == "BV" || type == "LI" || type == "UI" || type == "SC" || type == "SI";
      if (!typed && std::string("OIPRLX").find(l.type) == std::string::npos) continue;
      binary_flag[col] = false;
      if (type == "BV" || type == "LI" || (!typed && std::string("OIRX").find(l.type) != std::string::npos))
        lower_record[col] = 1;
      if (type == "BV") {
        // [0, 1], whatever earlier records gave, but for a bound of 0 or 1, which stays (LO x 1
        // then BV x is x = 1), as the framework's reader takes it.
        integrality[col] = HgVarType::kInteger;
        lower = lower == 1 ? 1 : 0;
        upper = upper == 0 ? 0 : 1;
      } else if (type == "LI") {
        integrality[col] = HgVarType::kInteger;
        lower = v;
      } else if (type == "UI") {
        integrality[col] = HgVarType::kInteger;
        upper = v;
      } else if (type == "SC") {
        // SC on an integer column keeps its integrality: the column is semi-integer.
        integrality[col] =
            integrality[col] == HgVarType::kInteger ? HgVarType::kSemiInteger : HgVarType::kSemiContinuous;
        upper = v;
      } else if (type == "SI") {
        integrality[col] = HgVarType::kSemiInteger;
        upper = v;
      } else if (l.type == 'O') {
        lower = v;
      } else if (l.type == 'I') {
        lower = -kHgInf;
      } else if (l.type == 'P') {
        upper = v;
        // A negative upper bound of a column without a lower bound record makes it unbounded below;
        // a lower bound of 0 that the file gives stays (LO 0 then UP -5 is no box).
        if (v < 0 && lower == 0 && !lower_record[col]) lower = -kHgInf;
      } else if (l.type == 'R') {
        lower = -kHgInf;
        upper = kHgInf;
      } else if (l.type == 'L') {
        upper = kHgInf;
      } else if (l.type == 'X') {
        lower = upper = v;
      }
    }
    if (broken()) return broken_error();
  }

  // Quadratic objective: one triangle, column by column, each column with its diagonal.
  if (l.section == 'Q') {
    warning_flag = true;
    hgLogUser(log_options, HgLogType::kWarning, "Quadratic section: under development. Assumes QUADOBJ/QSECTION section\n");
    hessian.dim_ = num_col;
    hessian.start_.clear();
    hessian.index_.clear();
    hessian.value_.clear();
    int current = -1;
    bool diagonal = false;
    int j_of_line = -1;
    // The entries of the current column as read, a repeated one kept beside the first: the Hessian's
    // check adds them up, as the free reader's entries are. The diagonal entry leads its column, as
    // the triangular format requires: listed after an entry below it, it would be taken for another
    // entry and the diagonal for zero.
    std::vector<std::pair<int, double>> entries;
    auto flush = [&]() {
      std::stable_partition(entries.begin(), entries.end(), [&](const auto& e) { return e.first == current; });
      for (const auto& [row, value] : entries) {
        if (value == 0) continue;
        hessian.index_.push_back(row);
        hessian.value_.push_back(value);
      }
      entries.clear();
    };
    while (loadNumberLine(file, l, nan_seen)) {
      if (!l.is_second) {
        const auto jt = col_index.find(l.name1);
        if (jt == col_index.end()) return fault("Quadratic section names a column that COLUMNS does not");
        j_of_line = jt->second;
      }
      const auto it = col_index.find(l.is_second ? l.name1 : l.name2);
      if (it == col_index.end()) return fault("Quadratic section names a column that COLUMNS does not");
      const int j = j_of_line, i = it->second;
      if (j != current) {
        if (j < current) return fault("Quadratic section lists its columns out of order");
        if (current >= 0 && !diagonal) return fault("Quadratic section column without its diagonal entry ends");
        flush();
        for (int c = current + 1; c <= j; c++) hessian.start_.push_back(static_cast<int>(hessian.index_.size()));
        current = j;
        diagonal = false;
      }
      if (i < j) return fault("Quadratic section entry lies above the diagonal (one triangle is read)");
      if (i == j) diagonal = true;
      entries.emplace_back(i, l.value);
    }
    if (broken()) return broken_error();
    if (current >= 0 && !diagonal) return fault("Quadratic section column without its diagonal entry ends");
    flush();
    const int count = static_cast<int>(hessian.index_.size());
    for (int c = current + 1; c < num_col; c++) hessian.start_.push_back(count);
    hessian.start_.push_back(count);
  }
  warn("BOUNDS  section entries contain %8d with col not in COLUMNS section: ignored\n", num_ignored);
  // Reading ends at the section line after the last section taken. A file cut short, a section the
  // fixed order has passed or one this reader does not know (a record without its leading blank)
  // would read as another model: only ENDATA may end it.
  if (l.section_word.empty()) return fault("Fixed-format MPS file ends without ENDATA after the last line read");
  if (l.section_word != "ENDATA")
    return fault("Section not read here: the fixed-format sections are ROWS, COLUMNS, RHS, RANGES, BOUNDS and QUADOBJ in "
                 "this order, then ENDATA");
  int num_int = 0;
  for (int col = 0; col < num_col; col++) {
    if (integrality[col] == HgVarType::kInteger) num_int++;
    if (binary_flag[col]) {
      lp.col_lower_[col] = 0;
      lp.col_upper_[col] = 1;
    }
  }

  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read BOUNDS  OK\n");
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read ENDATA  OK\n");
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Model has %d rows and %d columns with %d integer\n", num_row,
           num_col, num_int);
  bool typed = false;
  for (HgVarType type : integrality) typed = typed || type != HgVarType::kContinuous;
  if (!typed) integrality.clear();
  lp.a_matrix_.format_ = MatrixFormat::kColwise;
  lp.a_matrix_.num_col_ = num_col;
  lp.a_matrix_.num_row_ = num_row;
  if (hessian.start_.empty()) hessian.clear();
  return FilereaderRetcode::kOk;
}

// ---------------------------------------------------------------------------------------------

namespace {

class MpsOut {
 public:
  explicit MpsOut(FILE* file) : file_(file) {}
  void line(const std::string& text) {
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
  }
  static std::string pad(const std::string& name) {
    return name.size() >= 8 ? name : name + std::string(8 - name.size(), ' ');
  }
  void entry(const std::string& col, const std::string& row, double value) {
    line("    " + pad(col) + "  " + pad(row) + "  " + hgShortestDouble(value));
  }
  void bound(const char* type, const std::string& col) { line(std::string(" ") + type + " BOUND     " + pad(col)); }
  void bound(const char* type, const std::string& col, double value) {
    line(std::string(" ") + type + " BOUND     " + pad(col) + "  " + hgShortestDouble(value));
  }

 private:
  FILE* file_;
};

bool fractional(double v) { return v - std::trunc(v) != 0; }

}  // namespace

int writeMps(const HgLogOptions& log_options, const std::string& filename, const std::string& model_name, int num_row,
             int num_col, int q_dim, ObjSense sense, double offset, const std::vector<double>& col_cost,
             const std::vector<double>& col_lower, const std::vector<double>& col_upper,
             const std::vector<double>& row_lower, const std::vector<double>& row_upper,
             const std::vector<int>& a_start, const std::vector<int>& a_index, const std::vector<double>& a_value,
             const std::vector<int>& q_start, const std::vector<int>& q_index, const std::vector<double>& q_value,
             HessianFormat q_format, const std::vector<HgVarType>& integrality, const std::string& objective_name,
             const std::vector<std::string>& col_names, const std::vector<std::string>& row_names,
             bool use_free_format) {
  hgLogDev(log_options, HgLogType::kInfo, "writeMPS: Trying to open file %s\n", filename.c_str());
  std::unique_ptr<FILE, int (*)(FILE*)> holder(std::fopen(filename.c_str(), "w"), &std::fclose);
  if (!holder) {
    hgLogUser(log_options, HgLogType::kError, "Cannot open file %s\n", filename.c_str());
    return -1;
  }
  hgLogDev(log_options, HgLogType::kInfo, "writeMPS: Opened file  OK\n");
  const int max_name_length = std::max(maxNameLength(row_names), maxNameLength(col_names));
  if (!use_free_format && max_name_length > 8) {
    hgLogUser(log_options, HgLogType::kError, "Cannot write fixed MPS with names of length (up to) %d\n",
              max_name_length);
    return -1;
  }
  enum RowClass { kFree = 0, kEq, kLe, kGe };
  std::vector<int> row_class(num_row);
  std::vector<double> rhs(num_row, 0.0), range(num_row, 0.0);
  bool have_rhs = offset != 0, have_ranges = false, have_bounds = false, have_int = false;
  for (int i = 0; i < num_row; i++) {
    const double lo = row_lower[i], up = row_upper[i];
    if (lo == up) {
      row_class[i] = kEq;
      rhs[i] = lo;
    } else if (hg_isInfinity(up)) {
      if (hg_isInfinity(-lo)) {
        row_class[i] = kFree;
      } else {
        row_class[i] = kGe;
        rhs[i] = lo;
      }
    } else {
      row_class[i] = kLe;
      rhs[i] = up;
      if (!hg_isInfinity(-lo)) range[i] = up - lo;
    }
    have_rhs = have_rhs || rhs[i] != 0;
    have_ranges = have_ranges || range[i] != 0;
  }
  auto type_of = [&](int j) {
    return integrality.empty() ? HgVarType::kContinuous : integrality[j];
  };
  for (int j = 0; j < num_col && !integrality.empty(); j++) {
    const HgVarType t = integrality[j];
    have_int = have_int || t == HgVarType::kInteger || t == HgVarType::kSemiContinuous || t == HgVarType::kSemiInteger;
  }
  have_bounds = have_int;
  for (int j = 0; j < num_col && !have_bounds; j++) have_bounds = col_lower[j] != 0 || !hg_isInfinity(col_upper[j]);
  hgLogDev(log_options, HgLogType::kInfo, "Model: RHS =     %s;       RANGES =  %s;       BOUNDS =  %s\n",
           hgBoolToString(have_rhs, 2).c_str(), hgBoolToString(have_ranges, 2).c_str(),
           hgBoolToString(have_bounds, 2).c_str());

  MpsOut out(holder.get());
  out.line("NAME        " + model_name);
  if (sense == ObjSense::kMaximize) {
    out.line("OBJSENSE");
    out.line("  MAX");
  }
  out.line("ROWS");
  out.line(" N  " + MpsOut::pad(objective_name));
  static const char* const kRowWord[] = {" N  ", " E  ", " L  ", " G  "};
  for (int i = 0; i < num_row; i++) out.line(kRowWord[row_class[i]] + MpsOut::pad(row_names[i]));
  out.line("COLUMNS");
  bool in_block = false;
  int marker = 0;
  int num_zero_col = 0, num_zero_col_bounded = 0;
  char marker_text[80];
  for (int j = 0; j < num_col; j++) {
    if (have_int) {
      const bool is_int = type_of(j) == HgVarType::kInteger;
      if (is_int && !in_block) {
        std::snprintf(marker_text, sizeof(marker_text), "    MARK%04d  'MARKER'                 'INTORG'", marker++);
        out.line(marker_text);
        in_block = true;
      } else if (!is_int && in_block) {
        std::snprintf(marker_text, sizeof(marker_text), "    MARK%04d  'MARKER'                 'INTEND'", marker++);
        out.line(marker_text);
        in_block = false;
      }
    }
    if (col_cost[j] == 0 && a_start[j] == a_start[j + 1]) {
      num_zero_col++;
      out.entry(col_names[j], objective_name, 0.0);
      continue;
    }
    if (col_cost[j] != 0) out.entry(col_names[j], objective_name, col_cost[j]);
    for (int k = a_start[j]; k < a_start[j + 1]; k++) out.entry(col_names[j], row_names[a_index[k]], a_value[k]);
  }
  if (in_block) {
    std::snprintf(marker_text, sizeof(marker_text), "    MARK%04d  'MARKER'                 'INTEND'", marker++);
    out.line(marker_text);
  }
  out.line("RHS");
  const std::string rhs_head = "    RHS_V     ";
  if (offset != 0) out.line(rhs_head + MpsOut::pad(objective_name) + "  " + hgShortestDouble(-offset));
  for (int i = 0; i < num_row; i++)
    if (rhs[i] != 0) out.line(rhs_head + MpsOut::pad(row_names[i]) + "  " + hgShortestDouble(rhs[i]));
  if (have_ranges) {
    out.line("RANGES");
    for (int i = 0; i < num_row; i++)
      if (range[i] != 0) out.line("    RANGE     " + MpsOut::pad(row_names[i]) + "  " + hgShortestDouble(range[i]));
  }
  if (have_bounds) {
    out.line("BOUNDS");
    for (int j = 0; j < num_col; j++) {
      const double lo = col_lower[j], up = col_upper[j];
      const std::string& name = col_names[j];
      const bool zero_col = col_cost[j] == 0 && a_start[j] == a_start[j + 1];
      if (zero_col && (lo != 0 || !hg_isInfinity(up))) num_zero_col_bounded++;
      const HgVarType type = have_int ? type_of(j) : HgVarType::kContinuous;
      const bool semi = type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger;
      // A semi column keeps its SC/SI record with equal bounds too: as FX it would lose its 0
      // ({0} u [4, 4] read back as [4, 4]).
      if (lo == up && !semi) {
        out.bound("FX", name, lo);
        continue;
      }
      if (hg_isInfinity(-lo) && hg_isInfinity(up)) {
        out.bound("FR", name);
        continue;
      }
      if (type == HgVarType::kInteger || type == HgVarType::kSemiInteger) {
        if (!hg_isInfinity(-lo) && fractional(lo))
          hgLogUser(log_options, HgLogType::kWarning,
                    "Lower bound for integer or semi-integer column <%s> is %g: not integer\n", name.c_str(), lo);
        if (!hg_isInfinity(up) && fractional(up))
          hgLogUser(log_options, HgLogType::kWarning,
                    "Upper bound for integer or semi-integer column <%s> is %g: not integer\n", name.c_str(), up);
      }
      if (type == HgVarType::kInteger) {
        if (lo == 0 && up == 1) {
          out.bound("BV", name);
          continue;
        }
        if (hg_isInfinity(-lo)) {
          out.bound("MI", name);
        } else if (lo != 0 || hg_isInfinity(up)) {
          out.bound("LI", name, lo);
        }
        if (!hg_isInfinity(up)) out.bound("UI", name, up);
      } else if (type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger) {
        double lower_value = lo, upper_value = up;
        if (hg_isInfinity(-lo)) {
          lower_value = -1e30;
          hgLogUser(log_options, HgLogType::kWarning, "Lower bound for semi-variable <%s> is %g but writing %g\n",
                    name.c_str(), lo, lower_value);
        }
        if (hg_isInfinity(up)) {
          upper_value = 1e30;
          hgLogUser(log_options, HgLogType::kWarning, "Upper bound for semi-variable <%s> is %g but writing %g\n",
                    name.c_str(), up, upper_value);
        }
        out.bound("LO", name, lower_value);
        out.bound(type == HgVarType::kSemiInteger ? "SI" : "SC", name, upper_value);
      } else {
        // A lower bound of 0 is written when the upper one is negative: an UP entry below 0 without a
        // lower bound entry reads back with the lower bound -inf, another column.
        if (hg_isInfinity(-lo)) {
          out.bound("MI", name);
        } else if (lo != 0 || up < 0) {
          out.bound("LO", name, lo);
        }
        if (!hg_isInfinity(up)) out.bound("UP", name, up);
      }
    }
  }
  if (q_dim) {
    // QUADOBJ holds one triangle: of a full (square) Hessian only the lower triangle is written.
    out.line("QUADOBJ");
    for (int j = 0; j < q_dim; j++) {
      for (int k = q_start[j]; k < q_start[j + 1]; k++) {
        const int i = q_index[k];
        if (q_format == HessianFormat::kSquare && i < j) continue;
        if (q_value[k] != 0) out.entry(col_names[j], col_names[i], q_value[k]);
      }
    }
  }
  out.line("ENDATA");
  if (num_zero_col)
    hgLogUser(log_options, HgLogType::kInfo,
              "Model has %d zero columns with no costs: %d have finite upper bounds or nonzero lower bounds and are "
              "%swritten in MPS file\n",
              num_zero_col, num_zero_col_bounded, "");
  // A full disk may show only at the close, when the buffered rest goes out.
  const bool write_failed = std::ferror(holder.get()) != 0;
  if (std::fclose(holder.release()) != 0 || write_failed) {
    hgLogUser(log_options, HgLogType::kError, "Cannot write file %s\n", filename.c_str());
    return -1;
  }
  return 0;
}

HgStatus writeModelAsMps(const HgOptions& options, const std::string& filename, const HgModel& model,
                         bool free_format) {
  const HgLp& lp = model.lp_;
  if (!lp.okNames()) return HgStatus::Error;
  const int max_name_length = maxNameLength(lp);
  bool use_free_format = free_format;
  bool warning = false;
  if (!free_format && max_name_length > 8) {
    hgLogUser(options.log_options, HgLogType::kWarning,
              "Maximum name length is %d so using free format rather than fixed format\n", max_name_length);
    use_free_format = true;
    warning = true;
  }
  HgSparseMatrix matrix = lp.a_matrix_;
  matrix.ensureColwise();
  // The objective row is listed among the rows: a row of the same name would leave the file with
  // two rows of one name, which no reader takes.
  std::string objective_name = findModelObjectiveName(&lp, &model.hessian_);
  {
    std::unordered_set<std::string> row_names;
    for (int i = 0; i < lp.num_row_ && i < static_cast<int>(lp.row_names_.size()); i++) {
      std::string name = lp.row_names_[i];
      row_names.insert(trim(name));
    }
    const std::string base = objective_name;
    for (int k = 1; row_names.count(objective_name); k++) objective_name = base + "_" + std::to_string(k);
  }
  const int result =
      writeMps(options.log_options, filename, lp.model_name_, lp.num_row_, lp.num_col_, model.hessian_.dim_,
               lp.sense_, lp.offset_, lp.col_cost_, lp.col_lower_, lp.col_upper_, lp.row_lower_, lp.row_upper_,
               matrix.start_, matrix.index_, matrix.value_, model.hessian_.start_, model.hessian_.index_,
               model.hessian_.value_, model.hessian_.format_, lp.integrality_, objective_name, lp.col_names_,
               lp.row_names_, use_free_format);
  if (result != 0) return HgStatus::Error;
  return warning ? HgStatus::Warning : HgStatus::Ok;
}

}  // namespace vavo
