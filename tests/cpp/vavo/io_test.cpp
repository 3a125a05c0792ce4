// VAVO's model files: MPS (free and fixed layout) and LP text, read and written. Round trips must
// give back the same model; the reader is checked against an independent MPS parser and against
// known optima; malformed files and every bound type are tables of cases.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "formats/lp_parser_base.hpp"
#include "vavo/io/Filereader.hpp"
#include "vavo/io/FilereaderLp.hpp"
#include "vavo/io/HMPSIO.hpp"
#include "vavo/io/HMpsFF.hpp"
#include "vavo/io/LoadOptions.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo_test_util.hpp"

namespace vavo_io_test {

namespace {

// The readers' word scans (several bytes at a time) against a plain scan byte by byte, from every
// start of random lines of blanks, tabs, other control bytes, bytes above 127 and printable ones.
TEST(VavoFiles, WordScansAgreeWithAPlainScan) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto non_char = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  const char alphabet[] = {' ', ' ', ' ', '\t', 'a', 'Z', '!', '\x01', '\r', '\v', '\x1f', '\x7f', '\xc3', '\xa0', '0'};
  std::mt19937 rng(3);
  for (int k = 0; k < 20000; ++k) {
    std::string line(rng() % 40, ' ');
    for (char& c : line) c = alphabet[rng() % sizeof alphabet];
    for (size_t from = 0; from <= line.size(); ++from) {
      size_t b = from, w = from, n = from, m = from;
      while (b < line.size() && blank(line[b])) ++b;
      while (w < line.size() && !blank(line[w])) ++w;
      while (n < line.size() && non_char(line[n])) ++n;
      while (m < line.size() && !non_char(line[m])) ++m;
      ASSERT_EQ(zr::ulmo::skip_blanks(line, from), b) << k << " " << from;
      ASSERT_EQ(zr::ulmo::word_end(line, from), w) << k << " " << from;
      ASSERT_EQ(vavo::find_first_not_non_char(line, from), n == line.size() ? std::string::npos : n) << k;
      ASSERT_EQ(vavo::find_first_non_char(line, from), m == line.size() ? std::string::npos : m) << k;
    }
  }
}

namespace fs = std::filesystem;
using vavo::FilereaderRetcode;
using vavo::HgModel;
using vavo::HgVarType;
constexpr double kInf = vavo::kHgInf;

fs::path io_dir() {
  static const fs::path dir = test_files::temp_dir("vavo_io");
  return dir;
}

std::string write_text(const std::string& name, const std::string& text) {
  return test_files::write_file(io_dir() / name, text);
}

// A data file unpacked into the temporary folder under `name`.
std::string unpack(const std::string& rel, const std::string& name) {
  std::string text;
  EXPECT_TRUE(test_files::read_text(vavo_test::data_dir() + "/" + rel, text)) << rel;
  return write_text(name, text);
}

vavo::HgOptions quiet_options(bool free_format = true) {
  vavo::HgOptions options;
  options.output_flag = false;
  options.mps_parser_type_free = free_format;
  return options;
}

FilereaderRetcode read_model(const std::string& path, HgModel& model, bool free_format = true) {
  model.clear();
  std::unique_ptr<vavo::Filereader> reader(vavo::Filereader::getFilereader(quiet_options().log_options, path));
  if (!reader) return FilereaderRetcode::kNotImplemented;
  return reader->readModelFromFile(quiet_options(free_format), path, model);
}

vavo::HgStatus write_model(const std::string& path, const HgModel& model, bool free_format = true) {
  std::unique_ptr<vavo::Filereader> writer(vavo::Filereader::getFilereader(quiet_options().log_options, path));
  if (!writer) return vavo::HgStatus::Error;
  return writer->writeModelToFile(quiet_options(free_format), path, model);
}

bool read_ok(FilereaderRetcode code) { return code == FilereaderRetcode::kOk || code == FilereaderRetcode::kWarning; }

// The model in a form where equal models are equal: the matrix as one map per column, the Hessian
// as its lower triangle, integrality spelled out.
struct canon {
  int n = 0, m = 0;
  int sense = 1;
  double offset = 0;
  std::vector<double> cost, cl, cu, rl, ru;
  std::vector<std::map<int, double>> cols;
  std::vector<int> type;
  std::map<std::pair<int, int>, double> hessian;
  std::vector<std::string> col_names, row_names;

  bool operator==(const canon& o) const {
    return n == o.n && m == o.m && sense == o.sense && offset == o.offset && cost == o.cost && cl == o.cl &&
           cu == o.cu && rl == o.rl && ru == o.ru && cols == o.cols && type == o.type && hessian == o.hessian;
  }
};

canon make_canon(const HgModel& model) {
  const vavo::HgLp& lp = model.lp_;
  canon c;
  c.n = lp.num_col_;
  c.m = lp.num_row_;
  c.sense = static_cast<int>(lp.sense_);
  c.offset = lp.offset_;
  c.cost = lp.col_cost_;
  c.cl = lp.col_lower_;
  c.cu = lp.col_upper_;
  c.rl = lp.row_lower_;
  c.ru = lp.row_upper_;
  vavo::HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  c.cols.resize(c.n);
  for (int j = 0; j < c.n; j++)
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) c.cols[j][a.index_[k]] += a.value_[k];
  c.type.assign(c.n, 0);
  for (int j = 0; j < c.n && !lp.integrality_.empty(); j++) c.type[j] = static_cast<int>(lp.integrality_[j]);
  const vavo::HgHessian& h = model.hessian_;
  for (int j = 0; j < h.dim_; j++) {
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      const int i = h.index_[k];
      if (h.format_ == vavo::HessianFormat::kSquare && i < j) continue;
      if (h.value_[k] != 0) c.hessian[{i, j}] += h.value_[k];
    }
  }
  c.col_names = lp.col_names_;
  c.row_names = lp.row_names_;
  return c;
}

std::string describe(const canon& a, const canon& b) {
  std::ostringstream s;
  s << "n " << a.n << "/" << b.n << " m " << a.m << "/" << b.m << " sense " << (a.sense == b.sense) << " offset "
    << a.offset << "/" << b.offset << " cost " << (a.cost == b.cost) << " cl " << (a.cl == b.cl) << " cu "
    << (a.cu == b.cu) << " rl " << (a.rl == b.rl) << " ru " << (a.ru == b.ru) << " cols " << (a.cols == b.cols)
    << " type " << (a.type == b.type) << " hessian " << a.hessian.size() << "/" << b.hessian.size();
  return s.str();
}

#define EXPECT_SAME_MODEL(a, b) EXPECT_TRUE((a) == (b)) << describe(a, b)

// ---------------------------------------------------------------------------------------------
// Round trips over the shared files.

std::vector<std::string> netlib_files() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(vavo_test::data_dir() + "/lp"))
    if (entry.path().extension() == ".gz") files.push_back("lp/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(VavoFiles, NetlibReadsAsTheIndependentParserAndRoundTrips) {
  const auto files = netlib_files();
  ASSERT_GE(files.size(), 40u);
  for (const std::string& rel : files) {
    SCOPED_TRACE(rel);
    const std::string stem = fs::path(rel).stem().stem().string();
    const std::string path = unpack(rel, stem + ".mps");
    HgModel model;
    ASSERT_TRUE(read_ok(read_model(path, model)));
    const canon original = make_canon(model);

    // The same file through the independent MPS parser.
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    HgModel other;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, other.lp_));
    canon expected = make_canon(other);
    EXPECT_SAME_MODEL(original, expected);

    // The fixed-layout reader on the original file.
    HgModel fixed;
    ASSERT_TRUE(read_ok(read_model(path, fixed, false)));
    EXPECT_SAME_MODEL(make_canon(fixed), original);
    EXPECT_EQ(fixed.lp_.col_names_, model.lp_.col_names_);
    EXPECT_EQ(fixed.lp_.row_names_, model.lp_.row_names_);

    // Free and fixed MPS written and read back, names included (blanks in names become underscores
    // first, as before any write).
    HgModel mps_named = model;
    ASSERT_NE(vavo::normaliseNames(quiet_options().log_options, mps_named.lp_, vavo::HgFileType::kMps),
              vavo::HgStatus::Error);
    for (const bool free_format : {true, false}) {
      const std::string out = (io_dir() / (stem + (free_format ? ".free.mps" : ".fixed.mps"))).string();
      ASSERT_EQ(write_model(out, mps_named, free_format), vavo::HgStatus::Ok);
      HgModel back;
      ASSERT_TRUE(read_ok(read_model(out, back, free_format)));
      const canon again = make_canon(back);
      EXPECT_SAME_MODEL(again, original);
      EXPECT_EQ(again.col_names, mps_named.lp_.col_names_);
      EXPECT_EQ(again.row_names, mps_named.lp_.row_names_);
    }

    // LP text: names that an LP file cannot hold are normalised first.
    HgModel named = model;
    ASSERT_NE(vavo::normaliseNames(quiet_options().log_options, named.lp_, vavo::HgFileType::kLp),
              vavo::HgStatus::Error);
    const std::string lp_out = (io_dir() / (stem + ".lp")).string();
    ASSERT_EQ(write_model(lp_out, named), vavo::HgStatus::Ok);
    HgModel back;
    ASSERT_TRUE(read_ok(read_model(lp_out, back)));
    EXPECT_SAME_MODEL(make_canon(back), original);  // a ranged row stays one row
  }
}

TEST(VavoFiles, CplexLpFilesSolveToKnownOptimaAndRoundTrip) {
  for (const char* name : {"adlittle", "blend", "kb2", "sc50a", "share2b"}) {
    const std::string rel = std::string("lp/cplex-lp/") + name + ".lp";
    SCOPED_TRACE(rel);
    const std::string path = vavo_test::data_dir() + "/" + rel;
    HgModel model;
    ASSERT_EQ(read_model(path, model), FilereaderRetcode::kOk);
    const canon original = make_canon(model);

    // The model read is the right one: it solves to the known optimum with a valid certificate.
    vavo::HgLp lp = model.lp_;
    vavo_test::lp_run run;
    run.solve(lp);
    double expected = 0;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                        run.solution.row_dual.data()));

    for (const char* ext : {".lp", ".mps"}) {
      const std::string out = (io_dir() / (std::string(name) + ".again" + ext)).string();
      ASSERT_EQ(write_model(out, model), vavo::HgStatus::Ok);
      HgModel back;
      ASSERT_TRUE(read_ok(read_model(out, back)));
      const canon again = make_canon(back);
      EXPECT_SAME_MODEL(again, original);
      EXPECT_EQ(again.col_names, original.col_names);
    }
  }
}

TEST(VavoFiles, QuadraticObjectivesRoundTrip) {
  for (const auto& entry : fs::directory_iterator(vavo_test::data_dir() + "/qp")) {
    const std::string rel = "qp/" + entry.path().filename().string();
    SCOPED_TRACE(rel);
    const std::string stem = fs::path(rel).stem().stem().string();
    const std::string path = unpack(rel, stem + ".mps");
    HgModel model;
    ASSERT_TRUE(read_ok(read_model(path, model)));
    ASSERT_GT(model.hessian_.dim_, 0);
    const canon original = make_canon(model);
    HgModel fixed;
    ASSERT_TRUE(read_ok(read_model(path, fixed, false)));
    EXPECT_SAME_MODEL(make_canon(fixed), original);

    HgModel named = model;
    ASSERT_NE(vavo::normaliseNames(quiet_options().log_options, named.lp_, vavo::HgFileType::kLp),
              vavo::HgStatus::Error);
    for (const char* ext : {".free.mps", ".lp"}) {
      const std::string out = (io_dir() / (stem + ext)).string();
      ASSERT_EQ(write_model(out, named), vavo::HgStatus::Ok);
      HgModel back;
      ASSERT_TRUE(read_ok(read_model(out, back)));
      EXPECT_SAME_MODEL(make_canon(back), original);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// MPS details.

// A fixed-layout MPS line: type, two names and a number in their columns.
std::string fixed_line(const std::string& type, const std::string& name1, const std::string& name2,
                       const std::string& number = "") {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, " %-2s %-8s  %-8s  %s", type.c_str(), name1.c_str(), name2.c_str(),
                number.c_str());
  std::string line(buffer);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

std::string small_mps(const std::string& bounds) {
  return "NAME          T\nROWS\n N  COST\n L  LIM\nCOLUMNS\n" + fixed_line("", "x", "COST", "1") +
         fixed_line("", "x", "LIM", "1") + "    MARKER    'MARKER'                 'INTORG'\n" +
         fixed_line("", "k", "LIM", "1") + "    MARKER    'MARKER'                 'INTEND'\n" +
         "RHS\n" + fixed_line("", "RHS", "LIM", "10") + "BOUNDS\n" + bounds + "ENDATA\n";
}

TEST(VavoFiles, BoundTypesReadTheSameInBothLayouts) {
  struct bound_case {
    std::string lines;
    double xl, xu;
    int xtype;
    double kl, ku;
  };
  const std::vector<bound_case> cases = {
      {"", 0, kInf, 0, 0, 1},
      {fixed_line("UP", "B", "x", "4"), 0, 4, 0, 0, 1},
      {fixed_line("LO", "B", "x", "-2") + fixed_line("UP", "B", "x", "3"), -2, 3, 0, 0, 1},
      {fixed_line("FX", "B", "x", "2.5"), 2.5, 2.5, 0, 0, 1},
      {fixed_line("FR", "B", "x"), -kInf, kInf, 0, 0, 1},
      {fixed_line("MI", "B", "x"), -kInf, kInf, 0, 0, 1},
      {fixed_line("MI", "B", "x") + fixed_line("UP", "B", "x", "-3"), -kInf, -3, 0, 0, 1},
      // A lower bound of 0 given before a negative upper one stays: [0, -5] holds no point (moved to
      // -inf it would be another column), and the box is written so that it reads back.
      {fixed_line("LO", "B", "x", "0") + fixed_line("UP", "B", "x", "-5"), 0, -5, 0, 0, 1},
      {fixed_line("PL", "B", "x"), 0, kInf, 0, 0, 1},
      {fixed_line("BV", "B", "x"), 0, 1, 1, 0, 1},
      {fixed_line("LI", "B", "x", "2"), 2, kInf, 1, 0, 1},
      {fixed_line("UI", "B", "x", "7"), 0, 7, 1, 0, 1},
      {fixed_line("SC", "B", "x", "5"), 0, 5, 2, 0, 1},
      // equal bounds: the domain {0} u [5, 5], written as LO and SC again (as FX it read back as 5)
      {fixed_line("LO", "B", "x", "5") + fixed_line("SC", "B", "x", "5"), 5, 5, 2, 0, 1},
      {fixed_line("UP", "B", "k", "10"), 0, kInf, 0, 0, 10},
      {fixed_line("MI", "B", "k"), 0, kInf, 0, -kInf, kInf},
      {fixed_line("LI", "B", "k", "-4"), 0, kInf, 0, -4, kInf},
      {fixed_line("LI", "B", "k", "0") + fixed_line("UI", "B", "k", "8"), 0, kInf, 0, 0, 8},
  };
  for (size_t c = 0; c < cases.size(); c++) {
    const auto& bc = cases[c];
    const std::string path = write_text("bounds" + std::to_string(c) + ".mps", small_mps(bc.lines));
    for (const bool free_format : {true, false}) {
      SCOPED_TRACE("case " + std::to_string(c) + (free_format ? " free" : " fixed") + "\n" + bc.lines);
      HgModel model;
      ASSERT_EQ(read_model(path, model, free_format), FilereaderRetcode::kOk);
      const vavo::HgLp& lp = model.lp_;
      ASSERT_EQ(lp.num_col_, 2);
      EXPECT_EQ(lp.col_lower_[0], bc.xl);
      EXPECT_EQ(lp.col_upper_[0], bc.xu);
      EXPECT_EQ(lp.col_lower_[1], bc.kl);
      EXPECT_EQ(lp.col_upper_[1], bc.ku);
      ASSERT_EQ(lp.integrality_.size(), 2u);
      EXPECT_EQ(static_cast<int>(lp.integrality_[0]), bc.xtype);
      EXPECT_EQ(lp.integrality_[1], HgVarType::kInteger);
      EXPECT_EQ(lp.row_upper_[0], 10);

      // Whatever was read is written and read back unchanged, in both layouts.
      const std::string out = (io_dir() / ("bounds_out" + std::to_string(c) + ".mps")).string();
      ASSERT_EQ(write_model(out, model, free_format), vavo::HgStatus::Ok);
      HgModel back;
      ASSERT_TRUE(read_ok(read_model(out, back, free_format)));
      EXPECT_SAME_MODEL(make_canon(back), make_canon(model));
    }
  }
}

TEST(VavoFiles, FixedLayoutReadsBlankNamesAndBoundsWithoutRhs) {
  // Names with blanks need the fixed layout; the free reader hands over by itself.
  const std::string blanks = "NAME          BLANKS\nROWS\n N  COST\n G  ROW 1\nCOLUMNS\n" +
                             fixed_line("", "X 1", "COST", "2") + fixed_line("", "X 1", "ROW 1", "1") +
                             "RHS\n" + fixed_line("", "RHS", "ROW 1", "3") + "ENDATA\n";
  const std::string path = write_text("blanks.mps", blanks);
  for (const bool free_format : {true, false}) {
    HgModel model;
    ASSERT_EQ(read_model(path, model, free_format), FilereaderRetcode::kOk);
    ASSERT_EQ(model.lp_.num_col_, 1);
    EXPECT_EQ(model.lp_.col_names_[0], "X 1");
    EXPECT_EQ(model.lp_.row_names_[0], "ROW 1");
    EXPECT_EQ(model.lp_.row_lower_[0], 3);
    EXPECT_EQ(model.lp_.col_cost_[0], 2);
  }
  // BOUNDS straight after COLUMNS: read as bounds, right-hand sides stay 0.
  const std::string no_rhs = "NAME          NORHS\nROWS\n N  COST\n L  LIM\nCOLUMNS\n" +
                             fixed_line("", "x", "COST", "1") + fixed_line("", "x", "LIM", "1") + "BOUNDS\n" +
                             fixed_line("UP", "B", "x", "4") + fixed_line("LO", "B", "x", "1") + "ENDATA\n";
  const std::string path2 = write_text("norhs.mps", no_rhs);
  for (const bool free_format : {true, false}) {
    HgModel model;
    ASSERT_EQ(read_model(path2, model, free_format), FilereaderRetcode::kOk);
    EXPECT_EQ(model.lp_.col_lower_[0], 1);
    EXPECT_EQ(model.lp_.col_upper_[0], 4);
    EXPECT_EQ(model.lp_.row_upper_[0], 0);
  }
}

TEST(VavoFiles, MalformedMpsFilesAreRefused) {
  // Fixed layout, so that both readers see the same fields. Each case gives the result of the free
  // reader and of the fixed one (a free-layout text is refused by the fixed reader). Refused: what no
  // model holds (no number, a missing value, an unknown type or section, a cut file). Read with a
  // warning: entries the readers ignore (rows or columns that ROWS or COLUMNS never named, repeated
  // values), the rest as the file says.
  const std::string head = "NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed_line("", "x", "obj", "1") +
                           fixed_line("", "x", "c1", "1");
  constexpr FilereaderRetcode err = FilereaderRetcode::kParserError, ok = FilereaderRetcode::kOk,
                              warn = FilereaderRetcode::kWarning;
  // not checked: a line the fixed reader reads by its columns as another record
  constexpr FilereaderRetcode none = FilereaderRetcode::kNotImplemented;
  struct mps_case {
    std::string text;
    FilereaderRetcode free, fixed;
  };
  const std::vector<mps_case> cases = {
      {"", err, err},
      {"NAME T\nROWS\n N obj\n L c1\n", err, err},                   // ends before ENDATA
      {"NAME T\nROWS\n N obj\n Q c1\nCOLUMNS\nENDATA\n", err, err},  // unknown row type
      // read by columns, an unknown row type would give the row the borders [0, 0]: a constraint
      // that the file does not state
      {"NAME          T\nROWS\n N  obj\n X  c1\nCOLUMNS\n" + fixed_line("", "x", "c1", "1") + "ENDATA\n", err, err},
      {head + "RHS\n" + fixed_line("", "rhs", "c1", "nan") + "ENDATA\n", err, err},
      {head + "RHS\n rhs c1\nENDATA\n", err, err},  // value missing
      {"NAME          T\nROWS\n N  obj\nCOLUMNS\n" + fixed_line("", "x", "obj", "NaN") + "ENDATA\n", err, err},
      {head + "BOUNDS\n XX bnd x 1\nENDATA\n", err, none},  // unknown bound type
      // fixed: a bound type acts by its second letter, XX as FX
      {head + "BOUNDS\n" + fixed_line("XX", "bnd", "x", "1") + "ENDATA\n", err, ok},
      {head + "BOUNDS\n" + fixed_line("UP", "bnd", "x", "NaN") + "ENDATA\n", err, err},
      {head + "BOUNDS\n UP bnd x\nENDATA\n", err, none},  // bound value missing (fixed: the column field is blank)
      {head + "RANGES\n" + fixed_line("", "rng", "c1", "nan") + "ENDATA\n", err, err},
      // words, non-finite numbers and one sign too many as values
      {"NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed_line("", "x", "c1", "abc") + "ENDATA\n", err, err},
      {"NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed_line("", "x", "c1", "1e400") + "ENDATA\n", err, err},
      {"NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed_line("", "x", "c1", "+-1") + "ENDATA\n", err, err},
      {head + "RHS\n" + fixed_line("", "rhs", "c1", "inf") + "ENDATA\n", err, err},
      {head + "BOUNDS\n" + fixed_line("UP", "bnd", "x", "abc") + "ENDATA\n", err, err},
      // entries for names no section defined, and repeated values
      {head + fixed_line("", "x", "c9", "1") + "ENDATA\n", warn, warn},
      {head + fixed_line("", "x", "c1", "2") + "ENDATA\n", warn, err},  // fixed: the matrix would hold c1 twice
      {head + fixed_line("", "x", "obj", "2") + "ENDATA\n", warn, ok},  // fixed: the later cost holds
      // x split by y: one column, whose later cost holds, on the free reader; two of one name on the
      // fixed one (below)
      {head + fixed_line("", "y", "c1", "1") + fixed_line("", "x", "obj", "3") + "ENDATA\n", warn, ok},
      {head + "RHS\n" + fixed_line("", "rhs", "c9", "1") + "ENDATA\n", warn, warn},
      {head + "RHS\n" + fixed_line("", "rhs", "c1", "1") + fixed_line("", "rhs", "c1", "2") + "ENDATA\n", warn, ok},
      {head + "RANGES\n" + fixed_line("", "rng", "c9", "1") + "ENDATA\n", warn, warn},
      {head + "RANGES\n" + fixed_line("", "rng", "obj", "1") + "ENDATA\n", warn, warn},
      {head + "RANGES\n" + fixed_line("", "rng", "c1", "1") + fixed_line("", "rng", "c1", "2") + "ENDATA\n", warn, ok},
      // z, a name COLUMNS never gave: a new column in the free reader, an entry skipped by the fixed one
      {head + "BOUNDS\n" + fixed_line("UP", "bnd", "z", "1") + "ENDATA\n", ok, warn},
      // a row name given twice: refused by the free reader (taken for the second, the first row would
      // lose its entries without a word); two rows on the fixed one, the later found by the name
      {"NAME          T\nROWS\n N  obj\n L  c1\n G  c1\nCOLUMNS\n" + fixed_line("", "x", "c1", "1") + "ENDATA\n", err, ok},
      {"NAME          T\nROWS\n N  obj\n L  obj\nCOLUMNS\n" + fixed_line("", "x", "obj", "1") + "ENDATA\n", err, ok},
      // The objective named like a constraint row before it: its entries would land in that row.
      {"NAME T\nROWS\n L c1\n N c1\n G c2\nCOLUMNS\n x c1 1 c2 1\nRHS\n rhs c2 1\nENDATA\n", err, err},
      // a sense that is neither: the free reader reads on (minimising), the fixed one refuses
      {"NAME          T\nOBJSENSE\n    SIDEWAYS\nROWS\n N  obj\nCOLUMNS\n" + fixed_line("", "x", "obj", "1") + "ENDATA\n",
       ok, err},
      {"NAME T\nOBJSENSE SIDEWAYS\nROWS\n N obj\nCOLUMNS\n x obj 1\nENDATA\n", ok, err},
      // a word read by its first three letters (MAXQ maximises; the fixed reader refuses it); a sense
      // with more after it, or a word holding both senses: either reading would be a guess (the line
      // was skipped, or read as the first sense), which the other readers refuse
      {"NAME          T\nOBJSENSE\n    MAXQ\nROWS\n N  obj\nCOLUMNS\n" + fixed_line("", "x", "obj", "1") + "ENDATA\n",
       ok, err},
      {"NAME T\nOBJSENSE\n    MAX MIN\nROWS\n N obj\nCOLUMNS\n x obj 1\nENDATA\n", err, err},
      {"NAME T\nOBJSENSE MINIMAX\nROWS\n N obj\nCOLUMNS\n x obj 1\nENDATA\n", err, err},
      {"NAME T\nOBJSENSE\n    MAXMIN\nROWS\n N obj\nCOLUMNS\n x obj 1\nENDATA\n", err, err},
      // a marker in lower case: read as a row name, the block's columns lost their integrality (the
      // framework's reader reads the marker)
      {head + "    M1        'marker'                 'intorg'\n" + fixed_line("", "y", "c1", "1") +
           "    M2        'marker'                 'intend'\nENDATA\n",
       err, err},
      // unsupported section; the fixed reader takes the lines after COLUMNS for RHS (none here)
      {head + "INDICATORS\nENDATA\n", err, ok},
      {head + "SOS\n S1 s1\n x 1\nENDATA\n", err, err},                   // SOS not supported
      {"NAME T\nROWS\n N obj\nCOLUMNS\n MARKER 'MARKER' 'INTEND'\nENDATA\n", err, err},  // marker order
      {head + "QUADOBJ\n x y\nENDATA\n", err, err},                       // coefficient missing
  };
  for (size_t c = 0; c < cases.size(); c++) {
    SCOPED_TRACE("case " + std::to_string(c) + "\n" + cases[c].text);
    const std::string path = write_text("bad" + std::to_string(c) + ".mps", cases[c].text);
    HgModel model;
    EXPECT_EQ(read_model(path, model, true), cases[c].free);
    if (cases[c].fixed != none) {
      EXPECT_EQ(read_model(path, model, false), cases[c].fixed);
    }
  }
  // A Fortran exponent: the free reader reads 1D2 and 1d2 as 100; the fixed reader's conversion would
  // stop at the D and read 1, so it refuses the field.
  for (const char* field : {"1D2", "1d2"}) {
    SCOPED_TRACE(field);
    const std::string path = write_text(
        "fortran.mps", "NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed_line("", "x", "c1", field) + "ENDATA\n");
    HgModel model;
    ASSERT_EQ(read_model(path, model, true), FilereaderRetcode::kOk);
    ASSERT_EQ(model.lp_.a_matrix_.value_.size(), 1u);
    EXPECT_EQ(model.lp_.a_matrix_.value_[0], 100.0);
    EXPECT_EQ(read_model(path, model, false), FilereaderRetcode::kParserError);
  }
  HgModel model;
  // A Hessian entry naming a column that COLUMNS never named: the free reader makes the column, the
  // fixed one refuses the file.
  const std::string unknown = write_text("unknown_q.mps", head + "QUADOBJ\n" + fixed_line("", "x", "y", "1") + "ENDATA\n");
  EXPECT_EQ(read_model(unknown, model, false), FilereaderRetcode::kParserError);
  ASSERT_EQ(read_model(unknown, model, true), FilereaderRetcode::kOk);
  EXPECT_EQ(model.lp_.num_col_, 2);
  EXPECT_EQ(model.lp_.col_names_[1], "y");
  // A column split by another takes the cost the file gives it later on the free reader: x's costs
  // are 1 and then 3. The fixed reader makes a second column x of cost 3.
  const std::string split = write_text(
      "split_cost.mps", head + fixed_line("", "y", "c1", "1") + fixed_line("", "x", "obj", "3") + "ENDATA\n");
  ASSERT_TRUE(read_ok(read_model(split, model, true)));
  EXPECT_EQ(model.lp_.col_cost_[0], 3.0);
  ASSERT_TRUE(read_ok(read_model(split, model, false)));
  EXPECT_EQ(model.lp_.col_names_, (std::vector<std::string>{"x", "y", "x"}));
  EXPECT_EQ(model.lp_.col_cost_, (std::vector<double>{1, 0, 3}));
  // Two rows of one name: the second takes the entries
  ASSERT_TRUE(read_ok(read_model(write_text("two_rows.mps", "NAME          T\nROWS\n N  obj\n L  c1\n G  c1\nCOLUMNS\n" +
                                                               fixed_line("", "x", "c1", "1") + "ENDATA\n"),
                                 model, false)));
  EXPECT_EQ(model.lp_.row_names_, (std::vector<std::string>{"c1", "c1"}));
  EXPECT_EQ(model.lp_.a_matrix_.index_, (std::vector<int>{1}));
  EXPECT_EQ(model.lp_.row_lower_, (std::vector<double>{-kInf, 0}));
  // A Hessian entry given twice: both readers keep both entries, which add up (1 + 3).
  const std::string repeated = write_text(
      "repeated_q.mps", head + "RHS\nQUADOBJ\n" + fixed_line("", "x", "x", "1") + fixed_line("", "x", "x", "3") + "ENDATA\n");
  for (bool free_format : {true, false}) {
    SCOPED_TRACE(free_format);
    ASSERT_TRUE(read_ok(read_model(repeated, model, free_format)));
    EXPECT_EQ(make_canon(model).hessian, (std::map<std::pair<int, int>, double>{{{0, 0}, 4.0}}));
  }
  // The layout the free reader builds: the QUADOBJ lines x y 2 and x x 4 give column x rows y and x
  // (2 and 4, in that order) and column y row x (2): square, both triangles.
  {
    vavo::free_format_parser::HMpsFF parser;
    HgModel square;
    const std::string path = write_text(
        "square_q.mps", "NAME T\nROWS\n N obj\nCOLUMNS\n x obj 1\n y obj 1\nQUADOBJ\n x y 2\n x x 4\nENDATA\n");
    ASSERT_EQ(parser.loadProblem(quiet_options().log_options, path, square), 0);
    const vavo::HgHessian& h = square.hessian_;
    EXPECT_EQ(h.format_, vavo::HessianFormat::kSquare);
    EXPECT_EQ(h.start_, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(h.index_, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(h.value_, (std::vector<double>{2, 4, 2}));
  }
  const std::string missing = (io_dir() / "missing.mps").string();
  EXPECT_EQ(read_model(missing, model, true), FilereaderRetcode::kFileNotFound);
  EXPECT_EQ(read_model(missing, model, false), FilereaderRetcode::kFileNotFound);
  EXPECT_EQ(read_model((io_dir() / "missing.lp").string(), model), FilereaderRetcode::kFileNotFound);
}

// Odd but readable texts read, by both readers, as the model of a plain text of the same model (its
// names included), with a warning where the text is unusual.
TEST(VavoFiles, OddMpsTextsReadAsTheirPlainModel) {
  auto text = [](const std::string& rows, const std::string& columns, const std::string& rest) {
    return "NAME          T\nROWS\n" + rows + "COLUMNS\n" + columns + rest + "ENDATA\n";
  };
  const std::string rows = fixed_line("N", "obj", "") + fixed_line("L", "c1", "") + fixed_line("L", "c2", "");
  const std::string rhs = "RHS\n" + fixed_line("", "rhs", "c1", "4") + fixed_line("", "rhs", "c2", "2");
  // min -x - y, x <= 4 (c1), y <= 2 (c2), x <= 3: optimum -5 at (3, 2)
  const std::string plain_columns = fixed_line("", "x", "obj", "-1") + fixed_line("", "x", "c1", "1") +
                                    fixed_line("", "y", "obj", "-1") + fixed_line("", "y", "c2", "1");
  const std::string bounds = "BOUNDS\n" + fixed_line("UP", "bnd", "x", "3");
  const std::string plain = text(rows, plain_columns, rhs + bounds);
  auto with_nul = [](std::string t) {
    std::replace(t.begin(), t.end(), '@', '\0');
    return t;
  };
  struct odd_case {
    const char* name;
    std::string odd, same;  // the odd text and the plain text of its model
    FilereaderRetcode free, fixed;
    std::string same_fixed = "";  // the plain text of the fixed reader's model, when that differs
  };
  constexpr FilereaderRetcode ok = FilereaderRetcode::kOk, warn = FilereaderRetcode::kWarning,
                              err = FilereaderRetcode::kParserError;
  const std::vector<odd_case> cases = {
      // a column whose lines are split by another column's (as two columns the cost of x would stay on
      // one copy and its row on the other: unbounded)
      {"split column",
       text(rows,
            fixed_line("", "x", "obj", "-1") + fixed_line("", "y", "obj", "-1") + fixed_line("", "y", "c2", "1") +
                fixed_line("", "x", "c1", "1"),
            rhs + bounds),
       text(rows, fixed_line("", "x", "obj", "-1") + fixed_line("", "x", "c1", "1") + fixed_line("", "y", "obj", "-1") +
                      fixed_line("", "y", "c2", "1"),
            rhs + bounds),
       warn, FilereaderRetcode::kNotImplemented},  // the fixed reader: two columns x (MalformedMpsFilesAreRefused)
      // ROWS given in two sections (the fixed reader took the second for COLUMNS: no model at all); a
      // second section that started afresh would take its N row for the objective too, and x's first
      // cost there, obj2's -5, would stand with obj's -1 dropped as a duplicate
      {"rows twice", "NAME          T\nROWS\n" + fixed_line("N", "obj", "") + fixed_line("L", "c1", "") + "ROWS\n" +
                         fixed_line("N", "obj2", "") + fixed_line("L", "c2", "") + "COLUMNS\n" +
                         fixed_line("", "x", "obj2", "-5") + fixed_line("", "x", "obj", "-1") +
                         fixed_line("", "x", "c1", "1") + fixed_line("", "y", "obj", "-1") +
                         fixed_line("", "y", "c2", "1") + rhs + bounds + "ENDATA\n",
       plain, ok, warn},  // the fixed reader warns of the dropped N row's entry
      // NUL bytes in the set names of RHS and BOUNDS (a line cut there lost the value)
      {"nul in set names",
       with_nul(text(rows, plain_columns,
                     "RHS\n" + fixed_line("", "r@s", "c1", "4") + fixed_line("", "r@s", "c2", "2") + "BOUNDS\n" +
                         fixed_line("UP", "b@d", "x", "3"))),
       plain, ok, ok},
      // a bound on a column COLUMNS never named: a new column without entries in the free reader,
      // skipped with a warning by the fixed one
      {"bound on a new column", text(rows, plain_columns, rhs + bounds + fixed_line("LO", "bnd", "z", "5")),
       text(rows, plain_columns + fixed_line("", "z", "obj", "0"), rhs + bounds + fixed_line("LO", "bnd", "z", "5")),
       ok, warn, plain},
      // a COLUMNS line holding one short word: a fixed-layout column without entries
      {"lone word", text(rows, plain_columns + fixed_line("", "z", ""), rhs + bounds),
       text(rows, plain_columns + fixed_line("", "z", "obj", "0"), rhs + bounds), ok, ok},
      // entries of a second RHS or BOUNDS vector count like the first vector's
      {"second vectors",
       text(rows, plain_columns,
            "RHS\n" + fixed_line("", "rhs", "c1", "4") + fixed_line("", "oth", "c2", "2") + "BOUNDS\n" +
                fixed_line("UP", "bnd", "x", "3") + fixed_line("UP", "oth", "y", "2")),
       text(rows, plain_columns, rhs + bounds + fixed_line("UP", "bnd", "y", "2")), ok, ok},
      // a negative upper bound alone: the free reader keeps the lower bound 0 (an empty box), the
      // fixed one makes the column unbounded below
      {"negative upper bound", text(rows, plain_columns, rhs + "BOUNDS\n" + fixed_line("UP", "bnd", "x", "-1")),
       text(rows, plain_columns, rhs + "BOUNDS\n" + fixed_line("LO", "bnd", "x", "0") + fixed_line("UP", "bnd", "x", "-1")),
       ok, ok,
       text(rows, plain_columns, rhs + "BOUNDS\n" + fixed_line("MI", "bnd", "x", "") + fixed_line("UP", "bnd", "x", "-1"))},
      // two pairs on a bound line: the fixed reader takes both; the free one reads one bound a line
      // and ignores the rest
      {"two bounds on a line",
       text(rows, plain_columns, rhs + "BOUNDS\n UP bnd       x         3              y         2\n"), plain, ok,
       ok, text(rows, plain_columns, rhs + bounds + fixed_line("UP", "bnd", "y", "2"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool free_format : {true, false}) {
      SCOPED_TRACE(free_format ? "free reader" : "fixed reader");
      HgModel odd, same;
      const FilereaderRetcode expected = free_format ? c.free : c.fixed;
      if (expected == FilereaderRetcode::kNotImplemented) continue;
      EXPECT_EQ(read_model(write_text("odd.mps", c.odd), odd, free_format), expected);
      if (expected == err) continue;
      const std::string& plain_text = free_format || c.same_fixed.empty() ? c.same : c.same_fixed;
      ASSERT_EQ(read_model(write_text("same.mps", plain_text), same, free_format), FilereaderRetcode::kOk);
      const canon a = make_canon(odd), b = make_canon(same);
      EXPECT_SAME_MODEL(a, b);
      EXPECT_EQ(a.col_names, b.col_names);
      EXPECT_EQ(a.row_names, b.row_names);
    }
  }
  // The model of the plain text, worked out by hand.
  HgModel model;
  ASSERT_EQ(read_model(write_text("plain.mps", plain), model, false), FilereaderRetcode::kOk);
  EXPECT_EQ(model.lp_.col_cost_, (std::vector<double>{-1, -1}));
  EXPECT_EQ(model.lp_.row_upper_, (std::vector<double>{4, 2}));
  EXPECT_EQ(model.lp_.col_upper_, (std::vector<double>{3, kInf}));
  // A section after ROWS that is not COLUMNS: the fixed reader reads its lines as columns, a column rhs
  // in c1 and c2 of no cost.
  const std::string no_columns = "NAME          T\nROWS\n" + rows + rhs + "ENDATA\n";
  ASSERT_TRUE(read_ok(read_model(write_text("no_columns.mps", no_columns), model, false)));
  EXPECT_EQ(model.lp_.col_names_, (std::vector<std::string>{"rhs"}));
  EXPECT_EQ(model.lp_.a_matrix_.value_, (std::vector<double>{4, 2}));
}

TEST(VavoFiles, FreeMpsSectionsAndWarnings) {
  const std::string text =
      "NAME demo\nOBJSENSE\n    MAXIMIZE\nROWS\n N obj\n E e1\n G g1\n N free\nCOLUMNS\n"
      " x obj 1.5E2 e1 1\n x g1 2 free 9\n y obj 1\n"
      "RHS\n rhs obj 5 e1 10\n g1 -1\nRANGES\n rng e1 -4 g1 3\nBOUNDS\n UP bnd y 7\n"
      "QUADOBJ\n x x 2\n x y 1\n y y 4\nENDATA\n";
  HgModel model;
  ASSERT_EQ(read_model(write_text("sections.mps", text), model), FilereaderRetcode::kOk);
  const vavo::HgLp& lp = model.lp_;
  EXPECT_EQ(lp.sense_, vavo::ObjSense::kMaximize);
  EXPECT_EQ(lp.num_row_, 2);  // the second N row is dropped
  EXPECT_EQ(lp.col_cost_, (std::vector<double>{150, 1}));
  EXPECT_EQ(lp.offset_, -5);
  EXPECT_EQ(lp.row_lower_, (std::vector<double>{6, -1}));
  EXPECT_EQ(lp.row_upper_, (std::vector<double>{10, 2}));
  EXPECT_EQ(lp.col_upper_[1], 7);
  const canon c = make_canon(model);
  EXPECT_EQ(c.hessian, (std::map<std::pair<int, int>, double>{{{0, 0}, 2}, {{1, 0}, 1}, {{1, 1}, 4}}));
  // The sense on the OBJSENSE line itself counts too: a maximisation read as a minimisation would
  // answer with the other optimum.
  HgModel one_line;
  ASSERT_EQ(read_model(write_text("sense_line.mps", "NAME demo\nOBJSENSE MAXIMIZE\nROWS\n N obj\nCOLUMNS\n x obj 1\n"
                                                   "BOUNDS\n UP bnd x 4\nENDATA\n"),
                       one_line),
            FilereaderRetcode::kOk);
  EXPECT_EQ(one_line.lp_.sense_, vavo::ObjSense::kMaximize);
  // Any word is read by its first three letters.
  for (const auto& [word, sense] : std::vector<std::pair<std::string, vavo::ObjSense>>{
           {"MAXQ", vavo::ObjSense::kMaximize},
           {"MAXIMAL", vavo::ObjSense::kMaximize},
           {"maximization", vavo::ObjSense::kMaximize},
           {"MINIMIZATION", vavo::ObjSense::kMinimize}}) {
    HgModel m;
    ASSERT_EQ(read_model(write_text("sense_word.mps", "NAME demo\nOBJSENSE\n    " + word +
                                                          "\nROWS\n N obj\nCOLUMNS\n x obj 1\nBOUNDS\n UP bnd x 4\nENDATA\n"),
                         m),
              FilereaderRetcode::kOk)
        << word;
    EXPECT_EQ(m.lp_.sense_, sense) << word;
  }
}

// ---------------------------------------------------------------------------------------------
// LP text.

struct lp_case {
  const char* text;
  FilereaderRetcode code;
  std::function<void(const HgModel&)> check;
};

TEST(VavoFiles, LpTextCases) {
  auto col = [](const HgModel& m, const std::string& name) {
    const auto& names = m.lp_.col_names_;
    const auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    return static_cast<int>(it - names.begin());
  };
  const std::vector<lp_case> cases = {
      {"min\n obj: 3 x + 2 y - z + 10\nend\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.col_cost_, (std::vector<double>{3, 2, -1}));
         EXPECT_EQ(m.lp_.offset_, 10);
         EXPECT_EQ(m.lp_.objective_name_, "obj");
       }},
      // Words that start like inf or nan stay names; inf and infinity alone are +infinity.
      {"Maximize\n inflow + nancy\nst\n c: inflow + 2 nancy >= -infinity\n d: inflow <= inf\nbounds\n"
       "-inf <= nancy <= 4\nInfinity >= inflow\nend\n",
       FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.col_names_, (std::vector<std::string>{"inflow", "nancy"}));
         EXPECT_EQ(m.lp_.sense_, vavo::ObjSense::kMaximize);
         EXPECT_EQ(m.lp_.row_lower_[0], -kInf);
         EXPECT_EQ(m.lp_.row_upper_[1], kInf);
         EXPECT_EQ(m.lp_.col_lower_[1], -kInf);
         EXPECT_EQ(m.lp_.col_upper_[1], 4);
         EXPECT_EQ(m.lp_.col_upper_[0], kInf);
       }},
      {"min\n x\nst\n c: x >= nan\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x + nan\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n obj: [ x ^ 2 + 2 x * y ] / 2\nend\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(make_canon(m).hessian, (std::map<std::pair<int, int>, double>{{{0, 0}, 1}, {{1, 0}, 1}}));
       }},
      {"min\n obj: [ x ^ 2 ]\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n obj: [ x ^ 3 ] / 2\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n c1: x + [ x * y ] <= 3\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n x + y < 2\nend\n", FilereaderRetcode::kParserError, nullptr},
      // the ranged form the framework's writer gives a row with two finite borders
      {"min\n x\nst\n 2 <= x + y <= 5\n c: 5 >= x - y >= -1\n e: x + 2 >= 1\nend\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.row_lower_, (std::vector<double>{2, -1, -1}));
         EXPECT_EQ(m.lp_.row_upper_, (std::vector<double>{5, 5, kInf}));
       }},
      {"min\n x\nst\n d: 3 = y\nend\n", FilereaderRetcode::kParserError, nullptr},
      // a constraints section alone: an empty objective, minimised; the minimize section of a file
      // that has both; a name given to two constraints; a bound over two lines
      {"st\n c1: x >= 1\n c1: x <= 3\nbounds\n x\n <= 2\nend\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.sense_, vavo::ObjSense::kMinimize);
         EXPECT_EQ(m.lp_.col_cost_, (std::vector<double>{0}));
         EXPECT_EQ(m.lp_.row_names_, (std::vector<std::string>{"c1", "c1"}));
         EXPECT_EQ(m.lp_.col_upper_, (std::vector<double>{2}));
       }},
      {"max\n y\nmin\n 2 x\nend\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.sense_, vavo::ObjSense::kMinimize);
         EXPECT_EQ(m.lp_.col_cost_, (std::vector<double>{2}));
       }},
      // Refused: terms without operators (read one after the other, "- 1e x" would be -1 e + x and
      // "1..2 x" the constant 1 and 0.2 x), infinite values, text outside sections, ranges of mixed
      // senses, a right side followed by a term on its line ("x >= 2 y <= 3" would be two rows).
      {"min\n x\nst\n c1: 3 x y <= 4\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x 3\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n 2 3 x\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n obj: 2 y - 1e x\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n obj: 2 y + 1..2 x\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n obj: 1e400 x\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n obj: inf x\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n c1: x >= 2 y <= 3\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n c1: c2: x >= 1\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"x\nmin\n x\nend\n", FilereaderRetcode::kParserError, nullptr},
      {" obj: x\nst\n c1: x >= 1\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n c1: 1 <= x >= 0\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n c: x + y >= 1\n", FilereaderRetcode::kParserError, nullptr},  // no end
      {"min\n x\nbounds\n x <= 1\nmin\n y\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nsos\n s1: S1:: x:1 y:2\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x + y + x\nst\n c1: x + y + x <= 4\n c2: x - x + y >= 1\nend\n", FilereaderRetcode::kWarning,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.col_cost_, (std::vector<double>{2, 1}));  // summed, as in the rows
         const canon c = make_canon(m);
         EXPECT_EQ(c.cols[col(m, "x")], (std::map<int, double>{{0, 2}}));
         EXPECT_EQ(c.cols[col(m, "y")], (std::map<int, double>{{0, 1}, {1, 1}}));
       }},
      {"min\n x\nst\n x + y >= 1\n r: x <= 3\n -y >= -5\nend\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.row_names_, (std::vector<std::string>{"VAVO_R0", "r", "VAVO_R2"}));
       }},
      {"min\n x + y + z + w + v\nbounds\n x free\n 5 >= y\n 3 = z\n -1 <= w <= 2\n v >= 1\n v <= 2\n"
       "general\n w\nbinary\n y\nsemi - continuous\n v\nend\n",
       FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         const auto& lp = m.lp_;
         // binary y keeps 0 or 1: its bound 5 of the bounds section would make it an integer in [0, 5]
         EXPECT_EQ(lp.col_lower_, (std::vector<double>{-kInf, 0, 3, -1, 1}));
         EXPECT_EQ(lp.col_upper_, (std::vector<double>{kInf, 1, 3, 2, 2}));
         EXPECT_EQ(lp.integrality_, (std::vector<HgVarType>{HgVarType::kContinuous, HgVarType::kInteger,
                                                            HgVarType::kContinuous, HgVarType::kInteger,
                                                            HgVarType::kSemiContinuous}));
       }},
      {"min\n x\nbounds\n x < 5\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nbounds\n 5 >= x >= 1\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nbounds\n - x <= 5\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"min\n x\nst\n c: b = 1 -> x <= 2\nend\n", FilereaderRetcode::kParserError, nullptr},
      {"\\ comment only\n", FilereaderRetcode::kOk,
       [&](const HgModel& m) {
         EXPECT_EQ(m.lp_.num_col_, 0);
         EXPECT_EQ(m.lp_.num_row_, 0);
       }},
      {"min\n x1 + 2x2 /* block */ + 1.5e1 x3\r\nsubject to\n c: x1 >= 1\nEND", FilereaderRetcode::kOk,
       [&](const HgModel& m) { EXPECT_EQ(m.lp_.col_cost_, (std::vector<double>{1, 2, 15})); }},
  };
  for (size_t c = 0; c < cases.size(); c++) {
    SCOPED_TRACE("case " + std::to_string(c) + "\n" + cases[c].text);
    HgModel model;
    const std::string path = write_text("case" + std::to_string(c) + ".lp", cases[c].text);
    ASSERT_EQ(read_model(path, model), cases[c].code);
    if (cases[c].check) cases[c].check(model);
  }
}

TEST(VavoFiles, WrittenNumbersAndNamesReadBackUnchanged) {
  // Values that fifteen digits would change, names an LP file would misread, and a name longer than
  // an LP file's line (written whole on a line of its own: cut to the line, it would be another name).
  HgModel model;
  vavo::HgLp& lp = model.lp_;
  lp.num_col_ = 4;
  lp.num_row_ = 2;
  lp.col_cost_ = {0.1, 1.0 / 3, -2.5e17, 0};
  lp.col_lower_ = {0, -kInf, 1e-300, 0.7};
  lp.col_upper_ = {kInf, 123456789.123456789, kInf, 0.7};
  lp.row_lower_ = {-kInf, std::sqrt(2.0)};
  lp.row_upper_ = {0.1 + 0.2, kInf};
  lp.offset_ = std::exp(1.0);
  lp.a_matrix_.num_col_ = 4;
  lp.a_matrix_.num_row_ = 2;
  lp.a_matrix_.start_ = {0, 2, 3, 3, 4};
  lp.a_matrix_.index_ = {0, 1, 1, 0};
  lp.a_matrix_.value_ = {1.0 / 7, -3.0 / 11, 1e22, 6.02214076e23};
  const std::string long_name = "inflow" + std::string(594, '0');
  lp.col_names_ = {"1x", ".y", "free", long_name};
  lp.row_names_ = {"MAX", "c"};
  EXPECT_TRUE(vavo::hasIllegalNameForLpFile(lp.col_names_));
  EXPECT_TRUE(vavo::hasIllegalNameForLpFile({"inf"}));
  EXPECT_TRUE(vavo::hasIllegalNameForLpFile({"st"}));
  EXPECT_FALSE(vavo::hasIllegalNameForLpFile({"x1", "inflow", "nancy", "y.2"}));
  const canon original = make_canon(model);
  for (const char* ext : {".mps", ".lp"}) {
    SCOPED_TRACE(ext);
    HgModel named = model;
    if (std::string(ext) == ".lp") {
      ASSERT_NE(vavo::normaliseNames(quiet_options().log_options, named.lp_, vavo::HgFileType::kLp),
                vavo::HgStatus::Error);
    }
    if (std::string(ext) == ".lp") {
      EXPECT_FALSE(vavo::hasIllegalNameForLpFile(named.lp_.col_names_));
      EXPECT_FALSE(vavo::hasIllegalNameForLpFile(named.lp_.row_names_));
    }
    const std::string path = (io_dir() / (std::string("numbers") + ext)).string();
    ASSERT_EQ(write_model(path, named), vavo::HgStatus::Ok);
    HgModel back;
    ASSERT_TRUE(read_ok(read_model(path, back)));
    EXPECT_SAME_MODEL(make_canon(back), original);
    ASSERT_EQ(back.lp_.col_names_.size(), 4u);
    EXPECT_EQ(back.lp_.col_names_[3], long_name);
  }
}

TEST(VavoFiles, ReaderChoiceAndModelNames) {
  const auto& log = quiet_options().log_options;
  for (const char* name : {"a.mps", "dir/a.MPS", "a.lp", "a.Lp"}) {
    std::unique_ptr<vavo::Filereader> reader(vavo::Filereader::getFilereader(log, name));
    EXPECT_TRUE(reader) << name;
  }
  for (const char* name : {"a.mps.gz", "x.GZ", "a.txt", "DIR.OLD/model", "plain"}) {
    std::unique_ptr<vavo::Filereader> reader(vavo::Filereader::getFilereader(log, name));
    EXPECT_FALSE(reader) << name;
  }
  const std::vector<std::pair<std::string, std::string>> names = {
      {"data/afiro.mps", "afiro"}, {"C:\\models\\x.lp", "x"}, {"a.b.mps.gz", "a.b"},
      {"plain", "plain"},          {".mps", ""},              {"gz", "gz"}};
  for (const auto& [file, model_name] : names) EXPECT_EQ(vavo::extractModelName(file), model_name) << file;
  EXPECT_EQ(vavo::hgShortestDouble(0.1), "0.1");
  EXPECT_EQ(vavo::hgShortestDouble(-kInf), "-inf");
}

}  // namespace

}  // namespace vavo_io_test
