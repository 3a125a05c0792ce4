#pragma once
// Free-format MPS reader: blank-separated fields, names of any length without blanks. Answers
// "fixed format" when it meets names with blanks, so the caller can switch readers.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/name_index.hpp"
#include "formats/quad_matrix_check.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/io/TextLines.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgLp.hpp"

namespace vavo {
namespace free_format_parser {

class HMpsFF {
 public:
  enum class Parsekey : int {
    kName = 0,
    kObjsense,
    kMax,
    kMin,
    kRows,
    kCols,
    kRhs,
    kBounds,
    kRanges,
    kQsection,
    kQmatrix,
    kQuadobj,
    kQcmatrix,
    kCsection,
    kDelayedrows,
    kModelcuts,
    kUsercuts,
    kIndicators,
    kSets,
    kSos,
    kGencons,
    kPwlobj,
    kPwlnam,
    kPwlcon,
    kNone,
    kEnd,
    kFail,
    kComment,
    kFixedFormat,
    kTimeout,
  };
  enum class Boundtype : int { kLe = 0, kEq = 1, kGe = 2 };
  enum class ConeType : int { kZero = 0, kQuad, kRQuad, kPExp, kPPow, kDExp, kDPow };

  double parse_time_limit = kHgInf;
  bool warning_flag = false;

  // 0 success, 1 parser error, 2 file not opened, 3 fixed format detected, 4 time limit reached.
  int loadProblem(const HgLogOptions& log_options, const std::string& filename, HgModel& model);

 private:
  struct Throttle {
    int count = 0;
    int threshold = 1;
    // Counts one entry; true when its warning is to be printed (1st, 2nd, 4th, 8th, ...).
    bool add() {
      ++count;
      if (count % threshold != 0) return false;
      threshold *= 2;
      return true;
    }
  };

  double start_time = 0;
  size_t line_number = 0;  // of the line read last, for messages
  std::string_view last_line;  // the line read last (a view into the file's text), for messages
  bool input_ended = false;    // the last read found the end of the file
  size_t duplicate_row_line = 0;
  int row_count = 0;
  int col_count = 0;
  int nonzero_count = 0;
  std::string model_name;
  ObjSense sense = ObjSense::kMinimize;
  double objective_offset = 0;
  std::vector<int> matrix_start, matrix_index;
  std::vector<double> matrix_value;
  std::vector<double> col_costs, col_lower_bounds, col_upper_bounds, row_lower_bounds, row_upper_bounds;
  std::vector<std::string> row_name_list, col_name_list;
  std::vector<HgVarType> col_types;
  int hessian_dim = 0;
  std::vector<int> hessian_start, hessian_index;
  std::vector<double> hessian_value;
  std::vector<bool> col_binary_flags;
  int objective_row_position = -1;
  bool duplicate_row_seen = false, duplicate_col_seen = false;
  bool columns_rejoined = false;  // a column's lines came again after another column's
  std::string duplicate_row_name, duplicate_col_name;
  std::pair<int, int> duplicate_row_pair{0, 0}, duplicate_col_pair{0, 0};
  bool objective_rhs_seen = false;
  std::vector<bool> row_entry_seen;
  bool marker_columns_binary = true;
  std::string objective_name;
  std::vector<Boundtype> row_types;
  std::vector<std::tuple<int, int, double>> matrix_triplets;
  HessianFormat hessian_format = HessianFormat::kSquare;
  std::vector<std::tuple<int, int, double>> hessian_triplets;
  std::vector<std::vector<std::tuple<int, int, double>>> row_hessian_triplets;
  // The objective's entries from sections that give the whole matrix (QMATRIX, QCMATRIX), checked for
  // symmetry when the Hessian is built.
  std::vector<zr::ulmo::quad_matrix_entry> full_hessian_entries;
  std::string full_hessian_section;
  std::vector<std::pair<int, double>> cost_entries;
  std::vector<std::string> sos_names;
  std::vector<int16_t> sos_types;
  std::vector<std::vector<std::pair<int, double>>> sos_members;
  std::vector<std::string> cone_names;
  std::vector<ConeType> cone_types;
  std::vector<double> cone_parameters;
  std::vector<std::vector<int>> cone_members;
  zr::basic_name_index<int> row_index_map;
  zr::basic_name_index<int> col_index_map;
  std::string section_arguments;
  bool line_indented = false;  // the line read last started with a blank

  int parse(const HgLogOptions& log_options, const std::string& filename);
  Parsekey parseDefault(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseObjsense(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseRows(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseCols(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseRhs(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseRanges(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseBounds(const HgLogOptions& log_options, TextLines& file);
  Parsekey parseQuadMatrix(const HgLogOptions& log_options, TextLines& file, const char* section_name,
                           std::vector<std::tuple<int, int, double>>& target);
  Parsekey parseHessian(const HgLogOptions& log_options, TextLines& file, Parsekey key);
  Parsekey parseQuadRows(const HgLogOptions& log_options, TextLines& file, Parsekey key);
  Parsekey parseSos(const HgLogOptions& log_options, TextLines& file, Parsekey key);
  Parsekey parseCones(const HgLogOptions& log_options, TextLines& file);
  Parsekey skipSection(const HgLogOptions& log_options, TextLines& file, const char* section_name);
  int fillMatrix(const HgLogOptions& log_options);
  int fillHessian(const HgLogOptions& log_options);

  bool getMpsLine(TextLines& file, std::string_view& line, bool& skip);
  Parsekey checkFirstWord(std::string_view line, size_t& start, size_t& end, std::string& word);
  double getValue(std::string_view text, bool& is_nan, int id = -1) const;
  // Logs a value field getValue flagged: nan_text (the NaN message) for a NaN, else the field and its
  // line; always false.
  bool badValue(const HgLogOptions& log_options, const std::string& field, const std::string& nan_text) const;
  int getColIdx(const std::string& name, bool create = true);
  // Warns, naming the line, when more than blanks follows position `from` of a record's line.
  void warnExtraText(const HgLogOptions& log_options, std::string_view line, size_t from, const char* section);
  // The sense word of an OBJSENSE line from `from`: false, with an error naming the line, for a word
  // that holds both senses, or for text after a sense word.
  bool readSenseWord(const HgLogOptions& log_options, std::string_view line, size_t from);
  bool cannotParseSection(const HgLogOptions& log_options, Parsekey key);
  bool timeout() const;
  static double getWallTime();
};

}  // namespace free_format_parser
}  // namespace vavo
