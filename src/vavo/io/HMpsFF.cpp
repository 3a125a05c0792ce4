/*
 * Reads an MPS model whose words are separated by blanks. loadProblem drives the work: parse
 * dispatches on section heads, and each section parser takes lines through getMpsLine and
 * checkFirstWord until it meets the next head, which it hands back as the key for the next
 * dispatch. Rows, columns, bounds and triplets gather in members of the object, tied together by
 * the name-to-index maps, so ROWS has to come before the sections that name rows. After the last
 * line, fillMatrix and fillHessian turn the triplets into column-wise arrays, and loadProblem
 * moves the results into the model.
 */
#include "vavo/io/HMpsFF.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "core/input_text.hpp"
#include "core/math/decimal_text.hpp"
#include "vavo/io/LoadOptions.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"

namespace vavo {
namespace free_format_parser {

namespace {

using Key = HMpsFF::Parsekey;

// Works on a copy because trim changes its argument, while the callers hold views into the file's
// text. Used for error messages and for measuring how long a name with blanks is.
std::string trimmedCopy(std::string_view text) {
  std::string s(text);
  return trim(s);
}

// The word starting at or after `start` and its end position, as a view into `line`.
std::string_view wordView(std::string_view line, size_t start, size_t& end) {
  // `start` may lie at or past the end of the line, since callers pass the end of the previous
  // word without testing it. That case counts as "no word" and is caught before the search.
  const size_t begin = start >= line.size() ? std::string::npos : find_first_not_non_char(line, start);
  if (begin == std::string::npos) {
    // With no word left, the result is empty and `end` is the line's size. Callers can therefore
    // chain calls, each starting at the previous `end`, and test only the last word they need:
    // once one is missing, those after it are empty too.
    end = line.size();
    return {};
  }
  end = find_first_non_char(line, begin);
  if (end == std::string::npos) end = line.size();
  return line.substr(begin, end - begin);
}

// An owning copy of the word, for callers that keep it, change it or put it into a message. The
// view from wordView is valid only while the text under `line` is.
std::string wordAt(std::string_view line, size_t start, size_t& end) { return std::string(wordView(line, start, end)); }

// In a RHS line an odd number of words after the first means the first is a row (no vector name):
// a vector may be named like a row.
bool rowFirst(std::string_view line, size_t end) {
  // "c1 4 c2 7" has three words after the first, so c1 is a row followed by its value and a second
  // pair. "B c1 4" has two, so B would be the vector name. parseRhs combines this count with the
  // row names before it decides.
  int words = 0;
  for (size_t k = end; k < line.size();) {
    size_t word_end = 0;
    if (wordView(line, k, word_end).empty()) break;
    words++;
    k = word_end;
  }
  return words % 2 == 1;
}

}  // namespace

// Seconds as a double, from a nanosecond count divided by 1e9. Only differences between two calls
// are used: parse stores one in start_time and timeout() subtracts it.
double HMpsFF::getWallTime() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
             .count() /
         1e9;
}

// A limit of 0 or less switches the check off. The section parsers ask once per line that is
// neither blank nor a comment, so a long run of skipped lines is not interrupted.
bool HMpsFF::timeout() const {
  // An infinite limit is never reached: the clock is read only for a finite one.
  return parse_time_limit > 0 && parse_time_limit < kHgInf && getWallTime() - start_time > parse_time_limit;
}

// Returns false only at the end of the input. A blank or comment line returns true with `skip`
// set, and the caller must then go on without using `line`. For other lines `line` comes back with
// no blanks at either end, so its first character belongs to the first word.
bool HMpsFF::getMpsLine(TextLines& file, std::string_view& line, bool& skip) {
  if (!file.next(line)) {
    // parse uses this to tell a file that stops without ENDATA from one refused at a certain line.
    // Both reach it as kFail.
    input_ended = true;
    return false;
  }
  // Set before the skip test, so blank and comment lines count too and messages give the position
  // in the file as an editor shows it.
  line_number = file.line_number();
  // A comment starts with '*' in the first column; after blanks a '*' begins a name.
  if (is_empty(line) || line[0] == '*') {
    skip = true;
    return true;
  }
  // Noted before the trimming below removes the evidence. checkFirstWord needs it to tell a record
  // whose first field looks like a keyword from a real section head.
  line_indented = line[0] == ' ' || line[0] == '\t';
  // Trimmed in place: the line stays a view into the file's text.
  while (is_non_char(line.back())) line.remove_suffix(1);
  while (is_non_char(line.front())) line.remove_prefix(1);
  // Kept for parse's closing message about the line where reading stopped. It is a view as well,
  // so it may be read only while the TextLines object in parse is alive.
  last_line = line;
  skip = false;
  return true;
}

// Only the first surplus word is quoted, though the rest of the line is dropped with it. The load
// goes on, and warning_flag tells the caller that something was left out.
void HMpsFF::warnExtraText(const HgLogOptions& log_options, std::string_view line, size_t from, const char* section) {
  // A record holds at most two pairs, a bound one value: what follows is not read, and dropped without
  // a word it would change the model unseen ("x obj -1 c1 1 c2 3" loses its third pair, "UP bnd y 4
  // e1" reads 4).
  if (is_end(line, from)) return;
  size_t end = 0;
  warning_flag = true;
  hgLogUser(log_options, HgLogType::kWarning, "Text \"%s\" after the last value of a %s record is ignored (line %d)\n",
            std::string(wordView(line, from, end)).c_str(), section, static_cast<int>(line_number));
}

// Logs why a value field was refused: `nan_text` if the field spells NaN in any case with or
// without a sign, otherwise a message that quotes the field and its line. The result is always
// false, so a caller that reports failure as false can return this call directly.
bool HMpsFF::badValue(const HgLogOptions& log_options, const std::string& field, const std::string& nan_text) const {
  std::string word = field;
  toupper(word);
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.erase(0, 1);
  if (word == "NAN") {
    hgLogUser(log_options, HgLogType::kError, "%s", nan_text.c_str());
  } else {
    // Not a number at all: named with its line, not reported as a NaN.
    hgLogUser(log_options, HgLogType::kError, "Value \"%s\" in line %d of MPS file is not a number\n", field.c_str(),
              static_cast<int>(line_number));
  }
  return false;
}

// Splits off the first word and decides whether the line is a section head or a record. kNone
// means a record, and `word` with its bounds `start` and `end` then serves the section parser as
// the first field. Keywords match in upper or lower case, but `word` keeps the file's spelling
// because names are case-sensitive.
HMpsFF::Parsekey HMpsFF::checkFirstWord(std::string_view line, size_t& start, size_t& end, std::string& word) {
  start = line.find_first_not_of(' ');
  if (start == std::string::npos) start = line.size();
  // No keyword is one letter long, so such a word needs no lookup. This covers the type letters in
  // ROWS ("N cost") and columns with names such as x.
  if (start + 1 >= line.size() || is_empty(line[start + 1])) {
    end = start + 1;
    word.assign(line.substr(start, 1));
    return Key::kNone;
  }
  end = first_word_end(line, start);
  word.assign(line.substr(start, end - start));
  // An indented line with more words is a record even when its first field is NAME, OBJSENSE,
  // QSECTION, QCMATRIX or CSECTION: taken for that head, the record (a column named NAME) would be
  // lost. A line holding only a keyword is a head however it is indented.
  if (line_indented && !is_end(line, end)) return Key::kNone;
  std::string upper = word;
  toupper(upper);
  // The rest of the head line is copied because the parser for the section starts with the next
  // line and could no longer see it. parseQuadRows takes the row name from this text, parseCones
  // the cone's name, parameter and type.
  if (upper == "QCMATRIX" || upper == "QSECTION" || upper == "CSECTION") section_arguments.assign(line.substr(end));
  // These five heads may carry arguments, so they are tested before the rule that a head stands
  // alone on its line.
  if (upper == "NAME") return Key::kName;
  if (upper == "OBJSENSE") return Key::kObjsense;
  if (upper == "QSECTION") return Key::kQsection;
  if (upper == "QCMATRIX") return Key::kQcmatrix;
  if (upper == "CSECTION") return Key::kCsection;
  // The remaining keywords count only when nothing follows them. "RHS c1 4" is thus a record of a
  // vector named RHS and not the start of a new section, even without indentation.
  if (!is_end(line, end)) return Key::kNone;
  // Three letters are enough here, so MAX, MAXIMIZE and Maximum give the same key. Whether the
  // word really states one sense is decided later in readSenseWord.
  const std::string head = upper.substr(0, 3);
  if (head == "MAX") return Key::kMax;
  if (head == "MIN") return Key::kMin;
  static const std::unordered_map<std::string, Key> keys = {
      {"ROWS", Key::kRows},         {"COLUMNS", Key::kCols},         {"RHS", Key::kRhs},
      {"BOUNDS", Key::kBounds},     {"RANGES", Key::kRanges},        {"QMATRIX", Key::kQmatrix},
      {"QUADOBJ", Key::kQuadobj},   {"DELAYEDROWS", Key::kDelayedrows}, {"MODELCUTS", Key::kModelcuts},
      {"USERCUTS", Key::kUsercuts}, {"INDICATORS", Key::kIndicators}, {"SETS", Key::kSets},
      {"SOS", Key::kSos},           {"GENCONS", Key::kGencons},      {"PWLOBJ", Key::kPwlobj},
      {"PWLNAM", Key::kPwlnam},     {"PWLCON", Key::kPwlcon},        {"ENDATA", Key::kEnd}};
  const auto it = keys.find(upper);
  return it == keys.end() ? Key::kNone : it->second;
}

// A value field holds a finite decimal number and nothing else (as the framework's reader takes
// it): anything else flags the field as bad, whatever strtod would make of it.
double HMpsFF::getValue(std::string_view text, bool& is_nan, int) const {
  // A Fortran exponent (1.5D+03): the first D, or else the first d, reads as E.
  size_t exponent_mark = text.find('D');
  // Looking for D first and d second finds one mark in either case. "1.5D+03" becomes "1.5E+03"
  // and reads as 1500. A word that merely contains a d is changed as well, but it still fails the
  // number test below.
  if (exponent_mark == std::string_view::npos) exponent_mark = text.find('d');
  // Declared outside the branch because `text` may point into it until the function returns.
  std::string fortran;
  if (exponent_mark != std::string_view::npos) {
    fortran.assign(text);
    fortran[exponent_mark] = 'E';
    text = fortran;
  }
  double quick = 0;
  bool decimal = false;
  // std::from_chars does not accept a leading plus sign, so it is given this view without one. The
  // strtod call further down takes the whole word, since strtod accepts the sign.
  std::string_view unsigned_text = text;
  // One sign only: "+-1" is no number (read past its "+", it would be -1).
  if (unsigned_text.size() > 1 && unsigned_text[0] == '+' && unsigned_text[1] != '-' && unsigned_text[1] != '+')
    unsigned_text.remove_prefix(1);
  // The common short numbers end here, which saves the copy and the second scan below. A false
  // result only means that the slower path must decide, not that the text is bad.
  if (zr::math::read_decimal_quick(unsigned_text, quick, decimal)) {
    is_nan = false;
    return quick;
  }
  const std::string word(text);
  // Text that is no decimal number is settled here, before strtod could accept forms such as "inf"
  // or a hexadecimal number, or stop quietly at the first character it does not understand.
  is_nan = !isDecimalNumber(word);
  if (!is_nan) {
    // Correctly rounded like strtod, without the locale; range errors go the long way below.
    double value = 0;
    // The parse must also end exactly at the end of the text. A number that stops short or does
    // not fit falls through to strtod, whose result shows which way it went out of range.
    const auto r = std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), value);
    if (r.ec == std::errc() && r.ptr == unsigned_text.data() + unsigned_text.size() && std::isfinite(value))
      return value;
  }
  if (is_nan) return 0.0;
  const double value = std::strtod(word.c_str(), nullptr);
  // Beyond the doubles either way: too large, or a nonzero number read as zero.
  const size_t mantissa_end = word.find_first_of("eE");
  // "1e-400" reads as 0 although its mantissa has the digit 1, so the value is lost and the field
  // is flagged as bad. "1e400" gives infinity and is flagged too. The search stops at the exponent
  // mark because a true zero such as "0e12" may have nonzero digits after it.
  const bool lost = value == 0 && word.substr(0, mantissa_end).find_first_of("123456789") != std::string::npos;
  is_nan = !std::isfinite(value) || lost;
  return value;
}

// Index of a column by name. An unknown name gives -1, or with `create` a new continuous column
// with bounds 0 and infinity. BOUNDS, the quadratic sections, SOS sets and cones pass true, so
// col_count can still grow after COLUMNS; arrays sized by it earlier must be checked before a
// returned index is used.
int HMpsFF::getColIdx(const std::string& name, bool create) {
  const auto it = col_index_map.find(name);
  if (it != nullptr) return *it;
  if (!create) return -1;
  const int col = col_count++;
  // The index is the position at which each list below gets its new element. The name, type, flag
  // and bound lists must grow together, or the index would point to different columns in different
  // lists.
  col_index_map.try_emplace(name, col);
  col_name_list.push_back(name);
  col_types.push_back(HgVarType::kContinuous);
  col_binary_flags.push_back(false);
  col_lower_bounds.push_back(0.0);
  col_upper_bounds.push_back(kHgInf);
  return col;
}

// True if `key` is a section that is recognised but not read. parse asks before each dispatch, so
// such a section ends the load at its head instead of being skipped, which would leave part of the
// model out unnoticed.
bool HMpsFF::cannotParseSection(const HgLogOptions& log_options, Parsekey key) {
  const char* message = nullptr;
  switch (key) {
    case Key::kDelayedrows: message = "MPS file reader cannot parse DELAYEDROWS section\n"; break;
    case Key::kModelcuts: message = "MPS file reader cannot parse MODELCUTS section\n"; break;
    case Key::kUsercuts: message = "MPS file reader cannot parse USERCUTS section\n"; break;
    case Key::kIndicators: message = "MPS file reader cannot parse INDICATORS section\n"; break;
    case Key::kGencons: message = "MPS file reader cannot parse GENCONS section\n"; break;
    case Key::kPwlobj: message = "MPS file reader cannot parse PWLOBJ section\n"; break;
    case Key::kPwlnam: message = "MPS file reader cannot parse PWLNAM section\n"; break;
    case Key::kPwlcon: message = "MPS file reader cannot parse PWLCON section\n"; break;
    default: return false;
  }
  hgLogUser(log_options, HgLogType::kError, "%s", message);
  return true;
}

// Returns 0 on success and otherwise parse's code: 1 for refused content, 2 for a file that could
// not be opened, 3 for one that needs the fixed-format reader, 4 for the time limit. The refusals
// after parse also return 1. The model is written only after the last check, so a failed load
// leaves it as it was.
int HMpsFF::loadProblem(const HgLogOptions& log_options, const std::string& filename, HgModel& model) {
  warning_flag = false;
  const int result = parse(log_options, filename);
  if (result != 0) return result;
  // Only nonzero coefficients are stored as triplets, so a quadratic section for a row that holds
  // nothing but zeros does not refuse the file.
  bool quadratic_rows = false;
  for (const auto& list : row_hessian_triplets) quadratic_rows = quadratic_rows || !list.empty();
  if (quadratic_rows) {
    hgLogUser(log_options, HgLogType::kError, "Quadratic rows not supported by VEravud\n");
    return 1;
  }
  if (!sos_names.empty()) {
    hgLogUser(log_options, HgLogType::kError, "SOS not supported by VEravud\n");
    hgLogUser(log_options, HgLogType::kError,
              "MPS file %s holds %d SOS set%s (the first named \"%s\"), which cannot be solved: the file is refused\n",
              filename.c_str(), static_cast<int>(sos_names.size()), sos_names.size() == 1 ? "" : "s",
              sos_names.front().c_str());
    return 1;
  }
  if (!cone_names.empty()) {
    hgLogUser(log_options, HgLogType::kError, "Cones not supported by VEravud\n");
    return 1;
  }
  // Duplicate row names refuse the load: every later record naming one would address one row of
  // two, and other readers refuse such a file.
  if (duplicate_row_seen) {
    hgLogUser(log_options, HgLogType::kError, "Rows %d and %d have the same name \"%s\" (line %d)\n",
              duplicate_row_pair.first, duplicate_row_pair.second, duplicate_row_name.c_str(),
              static_cast<int>(duplicate_row_line));
    return 1;
  }
  // Sized here and not in parseCols, since later sections may have added columns. Those get cost
  // 0.
  col_costs.assign(col_count, 0.0);
  // A column taken up again after another gives its cost again: the later one holds.
  for (const auto& [col, cost] : cost_entries) col_costs[col] = cost;
  // Both fill steps need the final col_count and put column names into their messages, so they run
  // after the whole file is read and before the name list is moved into the model.
  if (fillMatrix(log_options) != 0) return 1;
  if (fillHessian(log_options) != 0) return 1;  // its messages name columns: the names go after it
  if (duplicate_col_seen) {
    warning_flag = true;
    col_name_list.clear();
    hgLogUser(log_options, HgLogType::kWarning, "Variables %d and %d have the same name \"%s\"\n",
              duplicate_col_pair.first, duplicate_col_pair.second, duplicate_col_name.c_str());
  }

  // From here on the lists are moved, not copied, which leaves the parser's own members without
  // their content. Nothing below may go back to them.
  HgLp& lp = model.lp_;
  lp.num_col_ = col_count;
  lp.num_row_ = row_count;
  lp.sense_ = sense;
  lp.offset_ = objective_offset;
  lp.a_matrix_.format_ = MatrixFormat::kColwise;
  lp.a_matrix_.num_col_ = col_count;
  lp.a_matrix_.num_row_ = row_count;
  if (matrix_start.empty()) {
    lp.a_matrix_.clear();
  } else {
    lp.a_matrix_.start_ = std::move(matrix_start);
    lp.a_matrix_.index_ = std::move(matrix_index);
    lp.a_matrix_.value_ = std::move(matrix_value);
  }
  lp.col_cost_ = std::move(col_costs);
  lp.col_lower_ = std::move(col_lower_bounds);
  lp.col_upper_ = std::move(col_upper_bounds);
  lp.row_lower_ = std::move(row_lower_bounds);
  lp.row_upper_ = std::move(row_upper_bounds);
  lp.objective_name_ = objective_name;
  lp.row_names_ = std::move(row_name_list);
  lp.col_names_ = std::move(col_name_list);
  // Types are handed over only if at least one column is not continuous. For a purely continuous
  // model integrality_ stays as it was, which is empty for the empty model this reader expects.
  bool typed = false;
  for (HgVarType type : col_types) typed = typed || type != HgVarType::kContinuous;
  if (typed) lp.integrality_ = std::move(col_types);
  HgHessian& hessian = model.hessian_;
  if (hessian_start.empty()) {
    hessian.clear();
  } else {
    hessian.dim_ = hessian_dim;
    hessian.format_ = hessian_format;
    hessian.start_ = std::move(hessian_start);
    hessian.index_ = std::move(hessian_index);
    hessian.value_ = std::move(hessian_value);
  }
  // Called after costs, names and Hessian are in place, since it is given both the LP and the
  // Hessian to look at.
  lp.objective_name_ = findModelObjectiveName(&lp, &hessian);
  lp.cost_row_location_ = objective_row_position;
  return 0;
}

// Runs the sections as a state machine: each parser reads up to the next head and returns its key,
// which selects the next parser. The loop ends at ENDATA, on a failure or at the time limit.
// Results are 0 for success, 1 for an error, 2 for a file not opened, 3 for a hand-over to the
// fixed-format reader and 4 for a timeout.
int HMpsFF::parse(const HgLogOptions& log_options, const std::string& filename) {
  hgLogDev(log_options, HgLogType::kInfo, "readMPS: Trying to open file %s\n", filename.c_str());
  TextLines file;
  if (!file.open(filename)) {
    hgLogDev(log_options, HgLogType::kInfo, "readMPS: Not opened file OK\n");
    return 2;
  }
  // Counters, flags and the clock start afresh here, but the row and column lists and the name
  // maps are not emptied. The object must therefore be a new one for each file, or the indices
  // would no longer match the lists.
  start_time = getWallTime();
  input_ended = false;
  last_line = {};
  line_number = 0;
  row_count = col_count = nonzero_count = 0;
  duplicate_row_seen = duplicate_col_seen = false;
  objective_row_position = -1;
  // kNone has no case of its own and goes to parseDefault, which reads lines until one is a head.
  // Comment lines between sections come back as kComment and take the same way.
  Key key = Key::kNone;
  while (key != Key::kEnd && key != Key::kFail && key != Key::kTimeout) {
    if (cannotParseSection(log_options, key)) return 1;
    switch (key) {
      case Key::kObjsense: key = parseObjsense(log_options, file); break;
      case Key::kRows: key = parseRows(log_options, file); break;
      case Key::kCols: key = parseCols(log_options, file); break;
      case Key::kRhs: key = parseRhs(log_options, file); break;
      case Key::kBounds: key = parseBounds(log_options, file); break;
      case Key::kRanges: key = parseRanges(log_options, file); break;
      case Key::kQsection:
      case Key::kQcmatrix: key = parseQuadRows(log_options, file, key); break;
      case Key::kQmatrix:
      case Key::kQuadobj: key = parseHessian(log_options, file, key); break;
      case Key::kCsection: key = parseCones(log_options, file); break;
      case Key::kSets:
      case Key::kSos: key = parseSos(log_options, file, key); break;
      // The caller gets this code instead of an error, so that the same file can be tried again by
      // columns.
      case Key::kFixedFormat: return 3;
      default: key = parseDefault(log_options, file); break;
    }
  }
  // Binary bounds are set at the very end because a later bound record may still clear the flag.
  // An integer column whose flag is set and which BOUNDS never names ends at [0, 1]. With "LO bnd
  // x 2" the flag is cleared and x keeps [2, infinity).
  for (int col = 0; col < col_count; col++) {
    if (col_binary_flags[col]) {
      col_lower_bounds[col] = 0.0;
      col_upper_bounds[col] = 1.0;
    }
  }
  if (key == Key::kFail) {
    // Every refusal names its place: the messages above name the field, this line the line.
    if (input_ended)
      hgLogUser(log_options, HgLogType::kError, "MPS file ends after line %d without ENDATA\n",
                static_cast<int>(line_number));
    else
      hgLogUser(log_options, HgLogType::kError, "MPS file is not read past line %d: \"%s\"\n",
                static_cast<int>(line_number), zr::printable_text(last_line.substr(0, 200)).c_str());
    return 1;
  }
  if (key == Key::kTimeout) return 4;
  return 0;
}

namespace {

// The sense of a word by its first three letters, MAX (-1) or MIN (1); 2 for a word that holds both
// senses ("MINIMAX", "MAXMIN"), where that reading would be a guess; 0 for any other word.
int senseOfWord(std::string word) {
  // `word` is passed by value because it is changed to upper case here, while the caller still
  // quotes the original spelling.
  toupper(word);
  const bool max = word.compare(0, 3, "MAX") == 0, min = word.compare(0, 3, "MIN") == 0;
  if (!max && !min) return 0;
  if (word.find(max ? "MIN" : "MAX") != std::string::npos) return 2;
  return max ? -1 : 1;
}

}  // namespace

// Takes the sense from the word at or after `from`, for both layouts: on the OBJSENSE line itself
// or on a line below it. A word that is no sense leaves `sense` unchanged and is not an error.
// False means the line was refused and the message is already logged.
bool HMpsFF::readSenseWord(const HgLogOptions& log_options, std::string_view line, size_t from) {
  size_t end = 0;
  const std::string word(wordView(line, from, end));
  const int s = senseOfWord(word);
  if (s == 0) return true;  // no sense word: the line changes nothing
  // More text after a sense word is refused as well: "MAX MIN" would otherwise be read as MAX with
  // the second word lost.
  if (s == 2 || !is_end(line, end)) {
    hgLogUser(log_options, HgLogType::kError, "OBJSENSE value \"%s\" in line %d of MPS file is neither MAX nor MIN\n",
              std::string(line.substr(line.find_first_not_of(' ', from))).c_str(), static_cast<int>(line_number));
    return false;
  }
  sense = s < 0 ? ObjSense::kMaximize : ObjSense::kMinimize;
  return true;
}

// Reads one line outside any section and returns its key. It handles NAME itself and passes other
// heads back to parse, which then calls the parser for them.
HMpsFF::Parsekey HMpsFF::parseDefault(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  if (!getMpsLine(file, line, skip)) return Key::kFail;
  if (skip) return Key::kComment;
  if (timeout()) return Key::kTimeout;
  size_t start = 0, end = 0;
  const Key key = checkFirstWord(line, start, end, word);
  if (key == Key::kName) {
    // The name is also needed later: parseRhs compares fields with it to recognise records that
    // carry the model name before the row.
    if (!is_end(line, end)) model_name = first_word(line, end);
    hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read NAME    OK\n");
    return Key::kNone;
  }
  if (key == Key::kObjsense) {
    // "OBJSENSE MAXIMIZE" on one line maximises as the same word on the next line does (the other
    // sense would be another model); any other word changes nothing.
    if (!is_end(line, end) && !readSenseWord(log_options, line, end)) return Key::kFail;
    // The section stays open even if the sense was given on the head line, so a sense on a
    // following line is still read and replaces it.
    return Key::kObjsense;
  }
  return key;  // a data line outside any section is ignored
}

// Reads sense lines until the next section head. With several valid lines the last one holds,
// since each call of readSenseWord sets `sense` anew.
HMpsFF::Parsekey HMpsFF::parseObjsense(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    // A line of the section that is no head holds the sense, and only it ("MAX MIN" left the sense
    // unset).
    if (key == Key::kMax || key == Key::kMin || key == Key::kNone) {
      if (!readSenseWord(log_options, line, start)) return Key::kFail;
      continue;
    }
    hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read OBJSENSE OK\n");
    return key;
  }
  return Key::kFail;
}

// Builds the row lists and row_index_map. The map's values carry a meaning the later sections
// depend on: 0 or more is the index of a constraint row, -1 the objective, and -2 a further free
// row whose entries are dropped. Free rows take no index, so constraint indices stay without gaps.
HMpsFF::Parsekey HMpsFF::parseRows(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  // A repeated ROWS section goes on with the rows: the objective row of the first stays.
  bool has_objective = objective_row_position >= 0;
  if (!has_objective) objective_name = "Objective";
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read ROWS    OK\n");
      if (!has_objective) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning, "No objective row found\n");
        // Gives the map an entry for the objective although no row was declared for it. The
        // columns then simply keep cost 0, and the missing row is a warning and not an error.
        row_index_map.try_emplace("artificial_empty_objective", -1);
      }
      return key;
    }
    // The type is the first character alone and the name is looked for right behind it, so "G c1"
    // and "Gc1" both give a G row named c1. Small letters are not accepted as types.
    const char type = line[start];
    bool is_objective = false, is_dropped = false;
    switch (type) {
      // Each constraint starts with a right-hand side of 0: G as [0, inf), E as [0, 0], L as
      // (-inf, 0]. RHS later moves the finite side and RANGES may close the open one. row_types
      // keeps the letter's meaning, since the bounds alone no longer show it after that.
      case 'G':
        row_lower_bounds.push_back(0.0);
        row_upper_bounds.push_back(kHgInf);
        row_types.push_back(Boundtype::kGe);
        break;
      case 'E':
        row_lower_bounds.push_back(0.0);
        row_upper_bounds.push_back(0.0);
        row_types.push_back(Boundtype::kEq);
        break;
      case 'L':
        row_lower_bounds.push_back(-kHgInf);
        row_upper_bounds.push_back(0.0);
        row_types.push_back(Boundtype::kLe);
        break;
      case 'N':
        // The first free row is the objective and the ones after it are dropped. Its position is
        // the number of constraints read before it: with "G c1", "N cost", "L c2" it is 1.
        if (!has_objective) {
          has_objective = is_objective = true;
          objective_row_position = row_count;
        } else {
          is_dropped = true;
        }
        break;
      default: {
        hgLogUser(log_options, HgLogType::kError, "Entry \"%s\" in ROWS section of MPS file is unidentified\n",
                  trimmedCopy(line.substr(start)).c_str());
        return Key::kFail;
      }
    }
    size_t name_end = 0;
    const std::string name = wordAt(line, start + 1, name_end);
    if (!is_end(line, name_end)) {
      // A blank inside the name: short enough for a fixed-format field or plainly malformed.
      if (!(type == 'N')) {
        row_lower_bounds.pop_back();
        row_upper_bounds.pop_back();
        row_types.pop_back();
      }
      // After the type letter, "my row" has 6 characters and fits a fixed field of 8, so the
      // fixed-format reader may understand the file. A longer text with blanks fits neither layout
      // and fails.
      return trimmedCopy(line.substr(start + 1)).size() < 9 ? Key::kFixedFormat : Key::kFail;
    }
    if (is_dropped) {
      row_index_map.try_emplace(name, -2);
      continue;
    }
    if (is_objective) {
      const auto [it, inserted] = row_index_map.try_emplace(name, -1);
      objective_name = name;
      if (!inserted && !duplicate_row_seen) {
        duplicate_row_seen = true;
        duplicate_row_name = name;
        duplicate_row_pair = {*it, row_count - 1};
        duplicate_row_line = line_number;
      }
      continue;
    }
    // try_emplace leaves an existing entry alone, so the name keeps pointing to its first row. The
    // second row still gets its index and its place in the lists, and the duplicate is remembered
    // for loadProblem to refuse. Only the first such pair is kept for the message.
    const auto [it, inserted] = row_index_map.try_emplace(name, row_count);
    row_count++;
    row_name_list.push_back(name);
    // A name a dropped free row took first is a duplicate too: its entries would go to the dropped row.
    if (!inserted && !duplicate_row_seen) {
      duplicate_row_seen = true;
      duplicate_row_name = name;
      duplicate_row_pair = {*it, row_count - 1};
      duplicate_row_line = line_number;
    }
  }
  row_count = static_cast<int>(row_name_list.size());
  hgLogUser(log_options, HgLogType::kError, "Unexpected end of file in ROWS section\n");
  return Key::kFail;
}

// Collects one column at a time: entries go into the row-indexed array `dense` until the column
// name changes, and flush then appends them to matrix_triplets. Integer markers switch the type
// given to the columns that follow. Rows must be complete by now, since `dense` is sized by
// row_count.
HMpsFF::Parsekey HMpsFF::parseCols(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  std::string col_name;
  double col_cost = 0;
  std::vector<double> dense(row_count, 0.0);
  std::vector<int> touched;
  bool in_integer_block = false;
  int col = -1;

  // Ends the current column. It has to run whenever the column changes and once more at the end of
  // the section, or the last column would be lost. Only the touched rows are set back to 0, so the
  // effort follows the column's entries and not the number of rows.
  auto flush = [&]() {
    if (col < 0) return;
    if (col_cost != 0) cost_entries.emplace_back(col, col_cost);
    for (int row : touched) {
      matrix_triplets.emplace_back(col, row, dense[row]);
      dense[row] = 0.0;
    }
    col_cost = 0;
    touched.clear();
  };
  Throttle undefined, duplicate_cost, duplicate_value, rejoined;
  // One (row field, value field) pair of the current column; false after a logged error.
  auto entry = [&](std::string_view row_field, std::string_view value_field) {
    // An undefined row costs only this pair: the warning is logged and reading goes on. add()
    // counts the case and says whether it is still printed, and the total appears in the summary
    // at the end of the section.
    const auto it = row_index_map.find(row_field);
    if (it == nullptr) {
      if (undefined.add())
        hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" in COLUMNS section is not defined: ignored (line %d)\n",
                  std::string(row_field).c_str(), static_cast<int>(line_number));
      return true;
    }
    bool is_nan = false;
    const double value = getValue(value_field, is_nan);
    if (is_nan)
      return badValue(log_options, std::string(value_field),
                      "Coefficient for column \"" + std::string(row_field) + "\" is NaN\n");
    // Written zeros are not stored. This also lets a nonzero in `dense` or in col_cost serve as
    // the mark that a value was already given, so "x c1 0" followed by "x c1 5" keeps 5 and is no
    // duplicate.
    if (value == 0) return true;
    const int row = *it;
    if (row == -1) {
      if (col_cost != 0) {
        if (duplicate_cost.add())
          hgLogUser(log_options, HgLogType::kWarning,
                    "Column \"%s\" has duplicate nonzero %g in objective row \"%s\": ignored (line %d)\n", col_name.c_str(),
                    value, std::string(row_field).c_str(), static_cast<int>(line_number));
        return true;
      }
      col_cost = value;
    } else if (row >= 0) {
      // Counts the stored coefficients, with duplicates taken back at once. fillMatrix compares
      // the count with the number of triplets. A dropped free row has index -2 and reaches neither
      // branch.
      nonzero_count++;
      if (dense[row] != 0) {
        nonzero_count--;
        if (duplicate_value.add())
          hgLogUser(log_options, HgLogType::kWarning, "Column \"%s\" has duplicate nonzero %g in row \"%s\": ignored (line %d)\n",
                    col_name.c_str(), value, std::string(row_field).c_str(), static_cast<int>(line_number));
      } else {
        dense[row] = value;
        touched.push_back(row);
      }
    }
    return true;
  };

  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      // Before the section is left, since the last column has no successor that would trigger the
      // flush.
      flush();
      if (undefined.count + duplicate_cost.count + duplicate_value.count) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning,
                  "COLUMNS section: ignored %d undefined rows %d duplicate cost values and %d duplicate matrix values\n",
                  undefined.count, duplicate_cost.count, duplicate_value.count);
      }
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read COLUMNS OK\n");
      return key;
    }
    size_t row_end = 0;
    const std::string_view row_field = wordView(line, end, row_end);
    std::string marker_word(row_field);
    toupper(marker_word);
    if (marker_word == "'MARKER'" && row_field != "'MARKER'") {
      // Read as a row name, the block's columns would lose their integrality.
      hgLogUser(log_options, HgLogType::kError,
                "Marker \"%s\" in line %d of MPS file is not written 'MARKER' (upper case)\n",
                std::string(row_field).c_str(), static_cast<int>(line_number));
      return Key::kFail;
    }
    // A marker line has the form "M1 'MARKER' 'INTORG'", where the first word is any name. The
    // markers must alternate: INTORG only outside a block and INTEND only inside one, anything
    // else is an error. The current column is not touched.
    if (row_field == "'MARKER'") {
      size_t marker_end = 0;
      const std::string_view marker = wordView(line, row_end, marker_end);
      if (!in_integer_block && marker == "'INTORG'") {
        in_integer_block = true;
      } else if (in_integer_block && marker == "'INTEND'") {
        in_integer_block = false;
      } else {
        hgLogUser(log_options, HgLogType::kError, "Integrality marker error in COLUMNS section of MPS file\n");
        return Key::kFail;
      }
      continue;
    }
    // A fixed-format column name with a blank: the word after the second is then the row, or the
    // line holds a lone short word. Only then is the file handed to the fixed reader; a free-format
    // line naming a row ROWS never named ("x c9 1") would be read by columns as another model.
    size_t probe_end = 0;
    // In "my col    c1        1" the second word "col" is no row but the third, c1, is, so "my
    // col" must be one name with a blank. The limit of 8 on row_end keeps the test to words that
    // lie within the first name field.
    if (row_end <= 8 && row_index_map.find(row_field) == nullptr &&
        (row_field.empty() || row_index_map.find(wordView(line, row_end, probe_end)) != nullptr)) {
      // Ten characters are the name field of 8 and the two blanks that separate it from the next
      // field in the fixed layout. If more than 8 remain after trimming, text runs through the gap
      // and the file is not in fixed format either.
      const std::string head = trimmedCopy(line.substr(0, 10));
      if (head.size() <= 8) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" with spaces has length %d, so assume fixed format\n",
                  head.c_str(), static_cast<int>(head.size()));
        return Key::kFixedFormat;
      }
      hgLogUser(log_options, HgLogType::kError, "Row name \"%s\" with spaces exceeds fixed format name length of 8\n",
                head.c_str());
      return Key::kFail;
    }
    // `col < 0` covers the first record, before any column has been opened. While the name stays
    // the same the record adds to the open column, so a column may span many lines.
    if (word != col_name || col < 0) {
      flush();
      col_name = word;
      const auto [found, inserted] = col_index_map.try_emplace(col_name, col_count);
      if (!inserted) {
        // A column whose lines are split by another column's takes the later lines too: as a second
        // column of its name it would be another model (its cost on one copy, its rows on the other).
        col = *found;
        columns_rejoined = true;
        warning_flag = true;
        if (rejoined.add())
          hgLogUser(log_options, HgLogType::kWarning,
                    "Column \"%s\" in COLUMNS section is split by other columns: taken as one column, line: %s\n",
                    col_name.c_str(), std::string(line).c_str());
        // records outside and inside an integer block: the column is integer
        if (in_integer_block && col_types[col] != HgVarType::kInteger) {
          col_types[col] = HgVarType::kInteger;
          col_binary_flags[col] = marker_columns_binary;
        }
      } else {
        // A new column gets its index in order of first appearance, which is why matrix_triplets
        // are already sorted by column unless one is taken up again.
        col = col_count++;
        col_name_list.push_back(col_name);
        // The type comes from the block the column is first seen in. In a block the binary flag
        // starts as marker_columns_binary, and a record in BOUNDS that gives the column other
        // bounds clears it again.
        col_types.push_back(in_integer_block ? HgVarType::kInteger : HgVarType::kContinuous);
        col_binary_flags.push_back(in_integer_block ? marker_columns_binary : false);
        col_lower_bounds.push_back(0.0);
        col_upper_bounds.push_back(kHgInf);
      }
    }
    size_t value_end = 0;
    const std::string_view value_field = wordView(line, row_end, value_end);
    if (value_field.empty()) {
      hgLogUser(log_options, HgLogType::kError, "No coefficient given for column \"%s\"\n",
                trimmedCopy(std::string(row_field)).c_str());
      return Key::kFail;
    }
    if (!entry(row_field, value_field)) return Key::kFail;
    if (!is_end(line, value_end)) {
      size_t row2_end = 0, value2_end = 0;
      const std::string_view row2 = wordView(line, value_end, row2_end);
      const std::string_view value2 = wordView(line, row2_end, value2_end);
      // A second row name without a value is an error and not a short line: the record would
      // otherwise lose an entry silently.
      if (value2.empty()) {
        hgLogUser(log_options, HgLogType::kError, "No coefficient given for column \"%s\"\n",
                  trimmedCopy(std::string(row2)).c_str());
        return Key::kFail;
      }
      if (!entry(row2, value2)) return Key::kFail;
      warnExtraText(log_options, line, value2_end, "COLUMNS");
    }
  }
  return Key::kFail;
}

// Turns the triplets into column-wise arrays: the entries of column j are those from
// matrix_start[j] up to but not including matrix_start[j + 1]. Returns 1 if the triplets do not
// agree with the counts. Must run once col_count is final, since the start array has one element
// per column and one more.
int HMpsFF::fillMatrix(const HgLogOptions& log_options) {
  if (nonzero_count != static_cast<int>(matrix_triplets.size())) return 1;
  // Only a column taken up again breaks the ascending column order, so the sort is skipped for
  // ordinary files. It must be stable, because "first value" below means first in the file.
  if (columns_rejoined) {
    // Column by column again, each in file order; a row a column names in two of its parts keeps
    // its first value.
    std::stable_sort(matrix_triplets.begin(), matrix_triplets.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    // Holds for each row the last column that had an entry in it. The entries of one column are
    // adjacent after the sort, so an equal number means a repeat, and the array need not be
    // cleared between columns.
    std::vector<int> seen(row_count, -1);
    size_t kept = 0;
    for (size_t k = 0; k < matrix_triplets.size(); k++) {
      const auto& [col, row, value] = matrix_triplets[k];
      if (seen[row] == col) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning, "Column \"%s\" has duplicate nonzero %g in row \"%s\": ignored\n",
                  col_name_list[col].c_str(), value, row_name_list[row].c_str());
        continue;
      }
      seen[row] = col;
      // Compacts in place: `kept` never passes k, so no entry is overwritten before it has been
      // looked at.
      matrix_triplets[kept++] = matrix_triplets[k];
    }
    matrix_triplets.resize(kept);
    nonzero_count = static_cast<int>(kept);
  }
  matrix_value.resize(nonzero_count);
  matrix_index.resize(nonzero_count);
  matrix_start.assign(col_count + 1, 0);
  int previous = -1;
  for (int k = 0; k < nonzero_count; k++) {
    const auto& [col, row, value] = matrix_triplets[k];
    matrix_value[k] = value;
    matrix_index[k] = row;
    if (col != previous) {
      if (col >= col_count) return 1;
      // Columns without entries are filled in together with the next one that has some. With 2
      // entries in column 0, none in column 1 and 1 in column 2, column 0 starts at 0, and at k =
      // 2 both column 1 and column 2 get the start 2.
      for (int j = previous + 1; j <= col; j++) matrix_start[j] = k;
      previous = col;
    }
  }
  // Columns after the last entry are empty, including those added by later sections. They and the
  // closing element get the total, so the example above ends as 0, 2, 2, 3.
  for (int j = previous + 1; j <= col_count; j++) matrix_start[j] = nonzero_count;
  for (int j = 0; j < col_count; j++) {
    if (matrix_start[j] > matrix_start[j + 1]) {
      hgLogUser(log_options, HgLogType::kError, "Non-monotonic starts in MPS file reader\n");
      return 1;
    }
  }
  matrix_triplets.clear();
  return 0;
}

// Sets the finite side of each named row, or the objective's constant. Rows without a record keep
// the 0 from ROWS. The vector name at the start of a record is optional, so the parser first works
// out which word is the row.
HMpsFF::Parsekey HMpsFF::parseRhs(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  // Sized by the rows read so far and cleared on each entry, so a duplicate means the same row
  // twice within one section.
  row_entry_seen.assign(row_count, false);
  objective_rhs_seen = false;
  Throttle undefined, duplicate;
  auto undefined_row = [&](const std::string& name) {
    if (undefined.add())
      hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" in RHS section is not defined: ignored\n",
                name.c_str());
  };
  // Applies one value to a known row; false after a logged error.
  auto apply = [&](const std::string& row_field, int row, const std::string& value_field) {
    bool is_nan = false;
    const double value = getValue(value_field, is_nan);
    // A dropped free row has no bounds to set. It leaves before the array access, as -2 is no
    // index, and even a bad value for it is not an error.
    if (row == -2) return true;
    const bool seen = row == -1 ? objective_rhs_seen : static_cast<bool>(row_entry_seen[row]);
    // Comes before the number check, so an unreadable value in a duplicate record is ignored with
    // the record and does not fail the load.
    if (seen) {
      if (duplicate.add())
        hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" in RHS section has duplicate value %g: ignored\n",
                  row_field.c_str(), value);
      return true;
    }
    if (is_nan) return badValue(log_options, value_field, "RHS for row \"" + row_field + "\" is NaN\n");
    if (row == -1) {
      objective_rhs_seen = true;
      // By the MPS convention the right-hand side of the objective row is the negative of the
      // constant: a value of 10 gives an offset of -10.
      objective_offset = -value;
      return true;
    }
    // Only the side that the row type makes finite is moved; an E row moves both. For "c1 4" a G
    // row becomes [4, inf), an L row (-inf, 4] and an E row [4, 4].
    switch (row_types[row]) {
      case Boundtype::kLe: row_upper_bounds[row] = value; break;
      case Boundtype::kEq: row_lower_bounds[row] = row_upper_bounds[row] = value; break;
      case Boundtype::kGe: row_lower_bounds[row] = value; break;
    }
    row_entry_seen[row] = true;
    return true;
  };
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone && key != Key::kRhs) {
      if (undefined.count + duplicate.count) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning, "RHS section: ignored %d undefined rows and %d duplicate values\n",
                  undefined.count, duplicate.count);
      }
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read RHS     OK\n");
      return key;
    }
    // Whether the line names its vector: a first word that is a row name is the row (a lone one a row
    // without its value), but for an even number of words after it whose first is no number or a row
    // too. Decided by the row names alone, a vector named like a row would be read as that row
    // ("B 7 3 8 4" as rows B and 3, where the file gives rows 7 and 8 of vector B); by the count alone,
    // a word after two pairs would lose both ("c1 4 c2 1 x" read as rows 4 and 1 of vector c1).
    std::string row_field;
    size_t row_end = 0;
    bool first_is_row = key == Key::kNone && row_index_map.find(word) != nullptr;
    // "c1 4" has one word after the first and stays a row. "c1 c2 5" has two, and the next word c2
    // is a row and not a number, so c1 is the vector's name and the record sets c2 to 5.
    if (first_is_row && !rowFirst(line, end)) {
      size_t next_end = 0;
      const std::string next = wordAt(line, end, next_end);
      bool next_nan = false;
      getValue(next, next_nan);
      first_is_row = next.empty() || (!next_nan && row_index_map.find(next) == nullptr);
    }
    const bool named_vector = !first_is_row;
    if (named_vector) {
      row_field = wordAt(line, end, row_end);
    } else {
      row_field = word;
      row_end = end;
    }
    size_t value_end = 0;
    std::string value_field = wordAt(line, row_end, value_end);
    if (value_field.empty()) {
      hgLogUser(log_options, HgLogType::kError, "No bound given for row \"%s\"\n", trimmedCopy(row_field).c_str());
      return Key::kFail;
    }
    auto it = row_index_map.find(row_field);
    // Some files put the model name before the row. In a model named M, "B M c1 4" first gives the
    // row field M, which is no row, so the fields move on by one word to c1 and 4. A row that is
    // really named like the model is found first and is not shifted.
    if (it == nullptr && row_field == model_name) {
      row_field = value_field;
      row_end = value_end;
      value_field = wordAt(line, row_end, value_end);
      if (value_field.empty()) {
        hgLogUser(log_options, HgLogType::kError, "No bound given for SIF row \"%s\"\n", trimmedCopy(row_field).c_str());
        return Key::kFail;
      }
      it = row_index_map.find(row_field);
    }
    if (it == nullptr) {
      undefined_row(row_field);
    } else if (!apply(row_field, *it, value_field)) {
      return Key::kFail;
    }
    // The second pair needs no such tests: its place is known once the first has been read. An
    // undefined row in one pair does not stop the other from being used.
    if (!is_end(line, value_end)) {
      size_t row2_end = 0, value2_end = 0;
      const std::string row2 = wordAt(line, value_end, row2_end);
      const std::string value2 = wordAt(line, row2_end, value2_end);
      if (value2.empty()) {
        hgLogUser(log_options, HgLogType::kError, "No coefficient given for rhs of row \"%s\"\n",
                  trimmedCopy(row2).c_str());
        return Key::kFail;
      }
      const auto it2 = row_index_map.find(row2);
      if (it2 == nullptr) {
        undefined_row(row2);
      } else if (!apply(row2, *it2, value2)) {
        return Key::kFail;
      }
    }
  }
  return Key::kFail;
}

// Gives a row its second finite side, measured from the side that is already set. The values of
// RHS must therefore be in place when this section is read. A free row, whether objective or
// dropped, has no such side and is ignored with a warning.
HMpsFF::Parsekey HMpsFF::parseRanges(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  row_entry_seen.assign(row_count, false);
  Throttle illegal, duplicate;
  // One (row, value) pair; false after a logged error.
  auto apply = [&](const std::string& row_field, const std::string& value_field) {
    if (value_field.empty()) {
      hgLogUser(log_options, HgLogType::kError, "No range given for row \"%s\"\n", trimmedCopy(row_field).c_str());
      return false;
    }
    const auto it = row_index_map.find(row_field);
    if (it == nullptr) {
      if (illegal.add())
        hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" in RANGES section is not defined: ignored\n",
                  row_field.c_str());
      return true;
    }
    if (*it < 0) {
      if (illegal.add())
        hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" in RANGES section is not valid: ignored\n",
                  row_field.c_str());
      return true;
    }
    const int row = *it;
    bool is_nan = false;
    const double value = getValue(value_field, is_nan);
    if (row_entry_seen[row]) {
      if (duplicate.add())
        hgLogUser(log_options, HgLogType::kWarning,
                  "Row name \"%s\" in RANGES section has duplicate value %g: ignored\n", row_field.c_str(), value);
      return true;
    }
    if (is_nan) return badValue(log_options, value_field, "Range for row \"" + row_field + "\" is NaN\n");
    // The sign of the range matters only for E rows. An L row at 10 with range -3 becomes [7, 10]
    // and a G row at 4 with range 2 becomes [4, 6]. An E row at 5 becomes [5, 7] with range 2 and
    // [3, 5] with range -2, while range 0 leaves it an equation.
    const double r = std::fabs(value);
    switch (row_types[row]) {
      case Boundtype::kLe: row_lower_bounds[row] = row_upper_bounds[row] - r; break;
      case Boundtype::kGe: row_upper_bounds[row] = row_lower_bounds[row] + r; break;
      case Boundtype::kEq:
        if (value < 0) row_lower_bounds[row] = row_upper_bounds[row] - r;
        if (value > 0) row_upper_bounds[row] = row_lower_bounds[row] + r;
        break;
    }
    row_entry_seen[row] = true;
    return true;
  };
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      if (illegal.count + duplicate.count) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning,
                  "RANGES section: ignored %d undefined/illegal rows and %d duplicate values\n", illegal.count,
                  duplicate.count);
      }
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read RANGES  OK\n");
      return key;
    }
    // The first word is always the range vector's name.
    if (is_end(line, end)) {
      hgLogUser(log_options, HgLogType::kError, "No range given for row \"%s\"\n", "");
      return Key::kFail;
    }
    size_t row_end = 0, value_end = 0;
    const std::string row_field = wordAt(line, end, row_end);
    const std::string value_field = wordAt(line, row_end, value_end);
    if (!apply(row_field, value_field)) return Key::kFail;
    if (!is_end(line, value_end)) {
      size_t row2_end = 0, value2_end = 0;
      const std::string row2 = wordAt(line, value_end, row2_end);
      const std::string value2 = wordAt(line, row2_end, value2_end);
      if (!apply(row2, value2)) return Key::kFail;
      // Unlike in COLUMNS, text after the second pair is an error here and not a warning.
      if (!is_end(line, value2_end)) {
        hgLogUser(log_options, HgLogType::kError, "Unknown specifiers in RANGES section for row \"%s\"\n",
                  trimmedCopy(row2).c_str());
        return Key::kFail;
      }
    }
  }
  return Key::kFail;
}

// Applies bound records to the columns. Each record names its type, an optional bound vector, the
// column and, for most types, a value. The two sides of a column are tracked separately, so "LO"
// and "UP" for one column work together while a second bound on the same side is ignored.
HMpsFF::Parsekey HMpsFF::parseBounds(const HgLogOptions& log_options, TextLines& file) {
  std::string_view line;
  std::string word;
  bool skip = false;
  std::vector<bool> lower_seen(col_count, false), upper_seen(col_count, false), bv_given(col_count, false);
  Throttle fractional, duplicate;
  int num_mi = 0, num_pl = 0, num_bv = 0, num_li = 0, num_ui = 0, num_si = 0, num_sc = 0;
  // For each type, which sides it sets and whether a value must follow. The duplicate test and the
  // assignments below go by these three flags, so a new type needs its entry in the table and, if
  // it changes the column's type, a line there.
  struct BoundKind {
    bool sets_lower, sets_upper, has_value;
  };
  static const std::unordered_map<std::string, BoundKind> kinds = {
      {"UP", {false, true, true}},  {"LO", {true, false, true}},  {"FX", {true, true, true}},
      {"MI", {true, false, false}}, {"PL", {false, true, false}}, {"BV", {true, true, false}},
      {"LI", {true, false, true}},  {"UI", {false, true, true}},  {"FR", {true, true, false}},
      {"SI", {false, true, true}},  {"SC", {false, true, true}}};
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      const std::pair<const char*, int> counts[] = {
          {"Number of MI entries in BOUNDS section is %d\n", num_mi},
          {"Number of PL entries in BOUNDS section is %d\n", num_pl},
          {"Number of BV entries in BOUNDS section is %d\n", num_bv},
          {"Number of LI entries in BOUNDS section is %d\n", num_li},
          {"Number of UI entries in BOUNDS section is %d\n", num_ui},
          {"Number of SI entries in BOUNDS section is %d\n", num_si},
          {"Number of SC entries in BOUNDS section is %d\n", num_sc}};
      for (const auto& [format, count] : counts)
        if (count) hgLogUser(log_options, HgLogType::kInfo, format, count);
      if (duplicate.count || fractional.count) {
        warning_flag = true;
        hgLogUser(log_options, HgLogType::kWarning,
                  "BOUNDS section: ignored %d duplicate values and %d fractional integer bounds\n", duplicate.count,
                  fractional.count);
      }
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read BOUNDS  OK\n");
      return key;
    }
    const auto kind_it = kinds.find(word);
    // The types are compared as written, so "up" is refused. Guessing at an unknown type could
    // leave a column with bounds the file does not give.
    if (kind_it == kinds.end()) {
      hgLogUser(log_options, HgLogType::kError, "Entry in BOUNDS section of MPS file is of type \"%s\"\n",
                trimmedCopy(word).c_str());
      return Key::kFail;
    }
    const BoundKind kind = kind_it->second;
    if (word == "MI") num_mi++;
    if (word == "PL") num_pl++;
    if (word == "BV") num_bv++;
    if (word == "LI") num_li++;
    if (word == "UI") num_ui++;
    if (word == "SI") num_si++;
    if (word == "SC") num_sc++;
    size_t second_end = 0;
    std::string col_field = wordAt(line, end, second_end);
    size_t col_end = second_end;
    // If the word after the type is a known column, the record has no vector name: "UP x 4".
    // Otherwise that word is taken as the vector and the next one is the column: "UP bnd y 4"
    // bounds y.
    if (col_index_map.find(col_field) == nullptr) col_field = wordAt(line, second_end, col_end);
    // A column COLUMNS never named is a new continuous one.
    const int col = getColIdx(col_field, true);
    // The column may have been created just now by getColIdx, past the end of the three tracking
    // lists.
    if (col >= static_cast<int>(lower_seen.size())) {
      lower_seen.resize(col + 1, false);
      upper_seen.resize(col + 1, false);
      bv_given.resize(col + 1, false);
    }
    // After BV a bound of 0 or 1 narrows the binary column: the framework's writer gives a binary
    // fixed at 0 as "BV x" then "UP x 0" (and at 1 with "LO x 1"), which read as a duplicate would be
    // a free binary and another model.
    bool narrows = false;
    if (bv_given[col] && (word == "LO" || word == "UP" || word == "FX")) {
      size_t narrow_end = 0;
      const std::string narrow_field = wordAt(line, col_end, narrow_end);
      bool narrow_nan = false;
      // A missing value becomes -1, which is neither 0 nor 1. The record then does not narrow, and
      // since BV marked both sides as given it is treated as a duplicate.
      const double bound = narrow_field.empty() ? -1.0 : getValue(narrow_field, narrow_nan);
      narrows = !narrow_nan && (bound == 0 || bound == 1);
    }
    // The first bound given on a side holds.
    const bool lower_again = kind.sets_lower && lower_seen[col];
    // One side already given is enough to drop the whole record: after "UP bnd x 4", the record
    // "FX bnd x 2" is ignored on both sides and x stays in [0, 4].
    if (!narrows && (lower_again || (kind.sets_upper && upper_seen[col]))) {
      if (duplicate.add())
        hgLogUser(log_options, HgLogType::kWarning,
                  "Column name \"%s\" in BOUNDS section has duplicate %s bound definition: ignored\n",
                  col_field.c_str(), lower_again ? "lower" : "upper");
      continue;
    }
    if (!kind.has_value) {
      if (word == "BV") {
        // The lower bound 0 comes with the binary flag when the file is read to its end.
        col_types[col] = HgVarType::kInteger;
        col_binary_flags[col] = true;
        col_upper_bounds[col] = 1.0;
        bv_given[col] = true;
      } else {
        // Any explicit bound ends the default [0, 1] of a flagged column. "PL bnd x" on such a
        // column gives [0, infinity) because parse then no longer resets it.
        col_binary_flags[col] = false;
        if (kind.sets_lower) col_lower_bounds[col] = -kHgInf;
        if (kind.sets_upper) col_upper_bounds[col] = kHgInf;
      }
      if (kind.sets_lower) lower_seen[col] = true;
      if (kind.sets_upper) upper_seen[col] = true;
      continue;
    }
    size_t value_end = 0;
    const std::string value_field = wordAt(line, col_end, value_end);
    if (value_field.empty()) {
      hgLogUser(log_options, HgLogType::kError, "No bound given for %s row \"%s\"\n", word.c_str(), col_field.c_str());
      return Key::kFail;
    }
    bool is_nan = false;
    const double value = getValue(value_field, is_nan);
    if (is_nan) {
      badValue(log_options, value_field, "Bound for column \"" + col_field + "\" is NaN\n");
      return Key::kFail;
    }
    const bool integer_type = word == "LI" || word == "UI" || word == "SI";
    if (integer_type && (std::isinf(value) || value != std::trunc(value)) && fractional.add())
      hgLogUser(log_options, HgLogType::kWarning, "Bound for LI/UI/SI column \"%s\" is %g: not integer\n",
                col_field.c_str(), value);
    // The type changes here although BOUNDS is about values: LI and UI make a column integer and
    // SI makes it semi-integer, even if COLUMNS listed it outside an integer block.
    if (word == "SI") col_types[col] = HgVarType::kSemiInteger;
    if (word == "LI" || word == "UI") col_types[col] = HgVarType::kInteger;
    // SC on an integer column keeps its integrality, as peers read it: semi-continuous, y = 3.5 would
    // answer a model the file's markers do not give.
    if (word == "SC")
      col_types[col] = col_types[col] == HgVarType::kInteger ? HgVarType::kSemiInteger : HgVarType::kSemiContinuous;
    if (narrows) {
      // Once: a further bound on a side is a duplicate again.
      bv_given[col] = false;
      // BV left its lower bound to the end of parse, which will not set it once the flag is
      // cleared below. The full range is written now and the record then moves one side: "UP bnd x
      // 0" gives [0, 0] and "LO bnd x 1" gives [1, 1].
      if (col_binary_flags[col]) {
        col_lower_bounds[col] = 0.0;
        col_upper_bounds[col] = 1.0;
      }
    }
    if (kind.sets_lower) {
      col_lower_bounds[col] = value;
      lower_seen[col] = true;
    }
    if (kind.sets_upper) {
      col_upper_bounds[col] = value;
      upper_seen[col] = true;
    }
    // Needed for every record with a value, or parse would overwrite the bounds just set with 0
    // and 1.
    col_binary_flags[col] = false;
  }
  return Key::kFail;
}

// The objective's matrix needs no row name. The two heads differ in what they list, one triangle
// for QUADOBJ and the full matrix for QMATRIX, and parseQuadMatrix tells them apart by the name
// passed here.
HMpsFF::Parsekey HMpsFF::parseHessian(const HgLogOptions& log_options, TextLines& file, Parsekey key) {
  return parseQuadMatrix(log_options, file, key == Key::kQuadobj ? "QUADOBJ" : "QMATRIX", hessian_triplets);
}

// Reads column, row and value records into `target`, which is either the objective's list or that
// of one row. The layout follows from the section name. A record holds up to two pairs for the
// same column.
HMpsFF::Parsekey HMpsFF::parseQuadMatrix(const HgLogOptions& log_options, TextLines& file,
                                         const char* section_name,
                                         std::vector<std::tuple<int, int, double>>& target) {
  const std::string section(section_name);
  // These two sections give one triangle, so each entry off the diagonal is added a second time
  // with row and column swapped. "x y 3" yields 3 at (y, x) and at (x, y), while "x x 2" is stored
  // once, since mirroring it would double it.
  const bool mirror = section == "QUADOBJ" || section == "QSECTION";
  std::string_view line;
  std::string word;
  bool skip = false;
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read %s OK\n", section_name);
      return key;
    }
    // A name that COLUMNS did not declare becomes a column of its own.
    const int col = getColIdx(word, true);
    size_t pos = end;
    for (int pair = 0; pair < 2; pair++) {
      size_t entry_end = 0, value_end = 0;
      const std::string entry_field = wordAt(line, pos, entry_end);
      if (entry_field.empty()) break;
      const std::string value_field = wordAt(line, entry_end, value_end);
      if (value_field.empty()) {
        hgLogUser(log_options, HgLogType::kError, "%s has no coefficient for entry \"%s\" in column \"%s\"\n",
                  section_name, trimmedCopy(entry_field).c_str(), trimmedCopy(word).c_str());
        return Key::kFail;
      }
      const int row = getColIdx(entry_field, true);
      bool is_nan = false;
      const double value = getValue(value_field, is_nan);
      if (is_nan) {
        badValue(log_options, value_field,
                 "Hessian coefficient for entry \"" + entry_field + "\" in column \"" + word + "\" is NaN\n");
        return Key::kFail;
      }
      if (value != 0) {
        target.emplace_back(row, col, value);
        if (mirror && row != col) target.emplace_back(col, row, value);
        // A full matrix for the objective is also kept as written, for the symmetry check in
        // fillHessian. Mirrored sections are symmetric by construction, and the matrices of rows
        // are not part of that check.
        if (!mirror && &target == &hessian_triplets) {
          full_hessian_entries.push_back({static_cast<uint64_t>(col), static_cast<uint64_t>(row), value});
          full_hessian_section = section;
        }
      }
      pos = value_end;
    }
  }
  return Key::kFail;
}

// Reads past a section whose entries are not wanted and returns the next head, so parse goes on as
// after a normal section. The records are not checked, and the columns they name are not created.
HMpsFF::Parsekey HMpsFF::skipSection(const HgLogOptions& log_options, TextLines& file, const char* section_name) {
  std::string_view line;
  std::string word;
  bool skip = false;
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read %s  OK\n", section_name);
      return key;
    }
  }
  return Key::kFail;
}

// Decides by the row in the head line where the entries go: to the Hessian if it is the objective,
// to the row's own list if it is a constraint, and nowhere if it is undefined or a dropped free
// row. Only the undefined one is worth a warning.
HMpsFF::Parsekey HMpsFF::parseQuadRows(const HgLogOptions& log_options, TextLines& file, Parsekey key) {
  const char* section_name = key == Key::kQsection ? "QSECTION" : "QCMATRIX";
  // Filled by checkFirstWord when it met the head. It must be read before the section's lines,
  // since the next head of this kind replaces it.
  const std::string row_name = first_word(section_arguments, 0);
  if (row_name.empty()) {
    hgLogUser(log_options, HgLogType::kError, "No row name given in argument of %s\n", section_name);
    return Key::kFail;
  }
  const auto it = row_index_map.find(row_name);
  if (it == nullptr) {
    warning_flag = true;
    hgLogUser(log_options, HgLogType::kWarning, "Row name \"%s\" in %s section is not defined: ignored\n",
              row_name.c_str(), section_name);
    return skipSection(log_options, file, section_name);
  }
  if (*it == -2) return skipSection(log_options, file, section_name);
  if (*it == -1) return parseQuadMatrix(log_options, file, section_name, hessian_triplets);
  // Sized on first need, so a model without such rows has no lists at all. Repeated calls keep
  // what is there, and several sections for one row add to the same list. loadProblem refuses the
  // file if one of them is not empty.
  row_hessian_triplets.resize(row_count);
  return parseQuadMatrix(log_options, file, section_name, row_hessian_triplets[*it]);
}

// An S1 or S2 line opens a set, and the lines after it are its members. Under SETS a member line
// repeats the set's name, as in "set1 x 1", while under SOS it starts with the column, as in "x
// 1". The sets are read in full so that loadProblem can report how many there are before it
// refuses them.
HMpsFF::Parsekey HMpsFF::parseSos(const HgLogOptions& log_options, TextLines& file, Parsekey key) {
  std::string_view line;
  std::string word;
  bool skip = false;
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key line_key = checkFirstWord(line, start, end, word);
    if (line_key != Key::kNone) {
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read SETS    OK\n");
      return line_key;
    }
    if (word == "S1" || word == "S2") {
      const std::string name = first_word(line, end);
      if (name.empty()) {
        hgLogUser(log_options, HgLogType::kError, "No name given for SOS\n");
        return Key::kFail;
      }
      sos_names.push_back(name);
      sos_types.push_back(word[1] == '1' ? 1 : 2);
      sos_members.emplace_back();
      continue;
    }
    // Members are added to the last set opened, so there must be one.
    if (sos_names.empty()) {
      hgLogUser(log_options, HgLogType::kError, "SOS type specification missing before %s.\n",
                trimmedCopy(line).c_str());
      return Key::kFail;
    }
    std::string col_name = word;
    size_t col_end = end;
    if (key == Key::kSets) {
      // The repeated name has to match the set that is open. Members of several sets in mixed
      // order would otherwise land in the wrong one.
      if (word != sos_names.back()) {
        hgLogUser(log_options, HgLogType::kError,
                  "SOS specification for SOS %s mixed with SOS %s. This is currently not supported.\n",
                  sos_names.back().c_str(), trimmedCopy(word).c_str());
        return Key::kFail;
      }
      col_name = wordAt(line, end, col_end);
      if (col_name.empty()) {
        hgLogUser(log_options, HgLogType::kError, "Missing variable in SOS specification line %s.\n",
                  trimmedCopy(line).c_str());
        return Key::kFail;
      }
    }
    const int col = getColIdx(col_name, true);
    // The weight may be left out and then stays 0, but one that is given has to be a number.
    double weight = 0;
    size_t weight_end = 0;
    const std::string weight_field = wordAt(line, col_end, weight_end);
    if (!weight_field.empty()) {
      bool is_nan = false;
      weight = getValue(weight_field, is_nan);
      if (is_nan) {
        badValue(log_options, weight_field, "Weight for column \"" + col_name + "\" is NaN\n");
        return Key::kFail;
      }
    }
    sos_members.back().emplace_back(col, weight);
  }
  return Key::kFail;
}

// The head line describes the cone and each line below names one member column by its first word.
// The cones are recorded only for loadProblem, which refuses a file that has any.
HMpsFF::Parsekey HMpsFF::parseCones(const HgLogOptions& log_options, TextLines& file) {
  size_t end1 = 0, end2 = 0, end3 = 0;
  const std::string name = wordAt(section_arguments, 0, end1);
  if (name.empty()) {
    hgLogUser(log_options, HgLogType::kError, "Cone name missing in CSECTION\n");
    return Key::kFail;
  }
  const std::string second = wordAt(section_arguments, end1, end2);
  const std::string third = wordAt(section_arguments, end2, end3);
  // The parameter is optional and stands before the type, so the number of words decides. "k1
  // QUAD" gives type QUAD with parameter 0, and "k1 0.5 PPOW" gives type PPOW with parameter 0.5.
  const std::string parameter = third.empty() ? "0.0" : second;
  const std::string type_word = third.empty() ? second : third;
  if (type_word.empty()) {
    hgLogUser(log_options, HgLogType::kError, "Cone type missing in CSECTION %s\n",
              trimmedCopy(section_arguments).c_str());
    return Key::kFail;
  }
  static const std::unordered_map<std::string, ConeType> types = {
      {"ZERO", ConeType::kZero}, {"QUAD", ConeType::kQuad}, {"RQUAD", ConeType::kRQuad}, {"PEXP", ConeType::kPExp},
      {"PPOW", ConeType::kPPow}, {"DEXP", ConeType::kDExp}, {"DPOW", ConeType::kDPow}};
  const auto it = types.find(type_word);
  if (it == types.end()) {
    hgLogUser(log_options, HgLogType::kError, "Unrecognized cone type %s\n", type_word.c_str());
    return Key::kFail;
  }
  // The four lists grow together and only after the type is known to be valid, so a refused head
  // leaves no half-entered cone.
  cone_names.push_back(name);
  cone_types.push_back(it->second);
  cone_parameters.push_back(std::strtod(parameter.c_str(), nullptr));
  cone_members.emplace_back();
  std::string_view line;
  std::string word;
  bool skip = false;
  while (getMpsLine(file, line, skip)) {
    if (skip) continue;
    if (timeout()) return Key::kTimeout;
    size_t start = 0, end = 0;
    const Key key = checkFirstWord(line, start, end, word);
    if (key != Key::kNone) {
      hgLogDev(log_options, HgLogType::kInfo, "readMPS: Read CSECTION OK\n");
      return key;
    }
    cone_members.back().push_back(getColIdx(word, true));
  }
  return Key::kFail;
}

// Checks the objective's matrix and converts hessian_triplets to column-wise arrays. Returns 1
// only for a full matrix that is not symmetric. It reads names by column index, so col_name_list
// must still be filled when it is called.
int HMpsFF::fillHessian(const HgLogOptions& log_options) {
  // A matrix given in full must be symmetric: one value per pair of columns would drop one of the
  // two entries that differ, and the objective would not be x'Qx as written.
  zr::ulmo::quad_matrix_asymmetry asymmetry;
  if (zr::ulmo::find_quad_matrix_asymmetry(full_hessian_entries, asymmetry)) {
    const zr::ulmo::quad_matrix_entry& e = full_hessian_entries[asymmetry.given];
    const std::string& first = col_name_list[e.first];
    const std::string& second = col_name_list[e.second];
    hgLogUser(log_options, HgLogType::kError,
              "%s is not symmetric: it gives %.15g for columns \"%s\" and \"%s\" but %.15g for \"%s\" and \"%s\"\n",
              full_hessian_section.c_str(), asymmetry.value, first.c_str(), second.c_str(), asymmetry.mirror,
              second.c_str(), first.c_str());
    return 1;
  }
  // hessian_start stays empty in this case, which is how loadProblem sees that the objective has
  // no quadratic part.
  if (hessian_triplets.empty()) {
    hessian_dim = 0;
    return 0;
  }
  // Square, both triangles as read (QUADOBJ lines were mirrored), each column's entries in the order
  // read; an entry given twice stays two entries, which the Hessian's check sums.
  hessian_dim = col_count;
  hessian_start.assign(col_count + 1, 0);
  // Counts each column's entries one place further on, so that the running sum below turns the
  // counts into starts. Counts of 2, 0 and 1 are stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
  for (const auto& triplet : hessian_triplets) hessian_start[std::get<1>(triplet) + 1]++;
  for (int j = 0; j < col_count; j++) hessian_start[j + 1] += hessian_start[j];
  // The next free slot of each column, as a copy, because the starts themselves must survive the
  // filling. The closing element is left out, as it belongs to no column.
  std::vector<int> next(hessian_start.begin(), hessian_start.end() - 1);
  hessian_index.assign(hessian_triplets.size(), 0);
  hessian_value.assign(hessian_triplets.size(), 0.0);
  // One pass puts each entry into its column's range without sorting and keeps the order of
  // reading within the column.
  for (const auto& [row, col, value] : hessian_triplets) {
    hessian_index[next[col]] = row;
    hessian_value[next[col]++] = value;
  }
  hessian_format = HessianFormat::kSquare;
  return 0;
}

}  // namespace free_format_parser
}  // namespace vavo
