// Readers and writers on the public models of the shared data: every model reads, MPS and
// CPLEX LP texts of one model give the same storage, and each writer's output reads back exactly.
#include <cmath>
#include <filesystem>

#include "formats_test_util.hpp"
#include "formats/detail/file_names.hpp"

namespace formats_test_shared_models {

namespace {

using fmt_test::compare_options;
using zr::ulmo::lp_parser_system;
using zr::ulmo::parser_type;

std::vector<std::string> gz_models(const std::string& sub) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(fmt_test::data_dir() + "/" + sub)) {
    std::string p = e.path().string();
    if (p.size() > 3 && p.substr(p.size() - 3) == ".gz") out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string plain_name(const std::string& gz) {
  std::string n = std::filesystem::path(gz).filename().string();
  return n.substr(0, n.size() - 3);
}

// Writes `s` in the format of `ext` and reads it back.
std::shared_ptr<zr::lp::lp_storage> round_trip(const std::shared_ptr<zr::lp::lp_storage>& s, const std::string& stem,
                                               const std::string& ext) {
  lp_parser_system sys;
  EXPECT_TRUE(sys.init());
  std::string path = (fmt_test::temp_dir() / (stem + "_rt." + ext)).string();
  EXPECT_TRUE(sys.save_to_file(s, path, parser_type::unknown)) << path;
  return sys.load_file_data(path);
}

TEST(SharedModels, EveryModelReadsAndRoundTripsThroughEachWriter) {
  std::vector<std::string> files = gz_models("lp");
  for (const auto& f : gz_models("mip")) files.push_back(f);
  for (const auto& f : gz_models("qp")) files.push_back(f);
  ASSERT_GT(files.size(), 40u);
  for (const auto& gz : files) {
    SCOPED_TRACE(gz);
    std::string path = fmt_test::gunzip_to_temp(gz, plain_name(gz));
    auto s = fmt_test::load(path);
    ASSERT_TRUE(s) << path;
    EXPECT_GT(s->get_cell_count(), 0u);
    const std::string stem = std::filesystem::path(path).stem().string();

    compare_options exact;
    SCOPED_TRACE("mps");
    auto mps = round_trip(s, stem, "mps");
    ASSERT_TRUE(mps);
    fmt_test::expect_same_model(*s, *mps, exact);

    // zrlp keeps everything but the quadratic part; its names cannot hold "#" or a double quote.
    bool zrlp_names = true;
    for (size_t j = 0; j < s->get_col_count() && zrlp_names; ++j)
      zrlp_names = std::string(s->get_col_info(j).get_name().c_str()).find_first_of("#\"") == std::string::npos;
    for (size_t i = 0; i < s->get_row_count() && zrlp_names; ++i)
      zrlp_names = std::string(s->get_row_info(i).get_name().c_str()).find_first_of("#\"") == std::string::npos;
    if (!s->is_objective_quadratic() && zrlp_names) {
      SCOPED_TRACE("zrlp");
      auto zr = round_trip(s, stem, "zrlp");
      ASSERT_TRUE(zr);
      fmt_test::expect_same_model(*s, *zr, exact);
    }

    // CPLEX LP: a name the format cannot hold is written under a new one (matched here through the
    // written names); columns follow their first appearance and a column without coefficients is not
    // in the file.
    auto named = std::make_shared<zr::lp::lp_storage>(*s);
    const auto written = zr::ulmo::detail::writable_names(*s, zr::ulmo::detail::name_format::lp);
    for (size_t j = 0; j < named->get_col_count(); ++j)
      named->col_info(j).set_name(zr::lp::name_string(written.cols[j].c_str()));
    for (size_t i = 0; i < named->get_row_count(); ++i)
      named->row_info_ref(i).set_name(zr::lp::name_string(written.rows[i].c_str()));
    compare_options lp;
    lp.row_types = false;
    lp.column_order = false;
    lp.empty_columns = false;
    SCOPED_TRACE("lp");
    auto lpm = round_trip(s, stem, "lp");
    ASSERT_TRUE(lpm);
    fmt_test::expect_same_model(*named, *lpm, lp);
  }
}

TEST(SharedModels, MpsAndCplexLpTextsOfOneModelAgree) {
  for (const std::string name : {"adlittle", "share2b"}) {
    SCOPED_TRACE(name);
    auto mps = fmt_test::load(fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/lp/" + name + ".mps.gz",
                                                       std::string(name) + "_x.mps"));
    auto lp = fmt_test::load(fmt_test::data_dir() + "/lp/cplex-lp/" + name + ".lp");
    ASSERT_TRUE(mps);
    ASSERT_TRUE(lp);
    // The LP texts name column k "x_<k+1>" and row i "r_<i+1>".
    for (size_t j = 0; j < mps->get_col_count(); ++j)
      mps->col_info(j).set_name(zr::lp::name_string(("x_" + std::to_string(j + 1)).c_str()));
    for (size_t i = 0; i < mps->get_row_count(); ++i)
      mps->row_info_ref(i).set_name(zr::lp::name_string(("r_" + std::to_string(i + 1)).c_str()));
    compare_options o;
    o.rel = 1e-12;
    o.column_order = false;
    fmt_test::expect_same_model(*mps, *lp, o);
  }
}

TEST(SharedModels, QuirksOfTheNetlibAndMiplibFiles) {
  // An RHS on the objective row is the objective constant with the opposite sign.
  auto e226 = fmt_test::load(fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/lp/e226.mps.gz", "e226.mps"));
  ASSERT_TRUE(e226);
  EXPECT_DOUBLE_EQ(e226->get_objective_offset(), 7.113);
  EXPECT_EQ(e226->get_row_info(0).get_name().c_str()[0], '.');

  // Integer columns between the markers; without BOUNDS records they get [0, 1].
  auto p0201 = fmt_test::load(fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/mip/p0201.mps.gz", "p0201.mps"));
  ASSERT_TRUE(p0201);
  EXPECT_TRUE(p0201->is_mip());
  size_t binaries = 0;
  for (size_t j = 0; j < p0201->get_col_count(); ++j) {
    const auto& c = p0201->get_col_info(j);
    if (c.get_var_type() == zr::lp::var_type::binary) {
      ++binaries;
      EXPECT_EQ(c.get_lower_var_bound(), 0.0);
      EXPECT_EQ(c.get_upper_var_bound(), 1.0);
    }
  }
  EXPECT_EQ(binaries, 201u);

  // QUADOBJ: one triangle, diagonal entries halved (HS35MOD: x1^2 coefficient 4 -> 2).
  auto hs = fmt_test::load(fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/qp/HS35MOD.QPS.gz", "HS35MOD.QPS"));
  ASSERT_TRUE(hs);
  EXPECT_EQ(hs->get_objective_quad_count(), 5u);
  EXPECT_EQ(hs->get_objective_quad_item(0, 0), 2.0);
  EXPECT_EQ(hs->get_objective_quad_item(0, 1), 2.0);
  EXPECT_EQ(hs->get_objective_offset(), 9.0);
  EXPECT_EQ(hs->get_lower_var_bound(1), 0.5);
  EXPECT_EQ(hs->get_upper_var_bound(1), 0.5);
}

// Fixed-column netlib files: blank RHS and BOUNDS set names (gfrd-pnc, sierra) and names with blanks
// inside (forplan, read with '_' for each inner blank). Counts come from the files' own columns.
TEST(SharedModels, FixedColumnFilesKeepRightHandSidesAndNames) {
  struct expected {
    const char* name;
    size_t rows, cols, cells, rhs_rows;
    const char* row;
    double rhs;
    const char* col;
    double upper;
  };
  const expected table[] = {
      {"forplan", 161, 421, 4563, 15, "LC123", 7392000, "DEDO3_11", 200000},
      {"gfrd-pnc", 616, 1092, 2377, 68, "PAF", 1095.2, "P1AG", 1},
      {"sierra", 1227, 2036, 7302, 781, "BB1R", 166.47, "BWSI1T", 100000},
  };
  for (const auto& e : table) {
    SCOPED_TRACE(e.name);
    auto s = fmt_test::load(fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/lp/" + e.name + ".mps.gz",
                                                     std::string(e.name) + "_fixed.mps"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get_row_count(), e.rows);
    EXPECT_EQ(s->get_col_count(), e.cols);
    EXPECT_EQ(s->get_cell_count(), e.cells);
    size_t rhs_rows = 0, row = SIZE_MAX, col = SIZE_MAX;
    for (size_t i = 0; i < s->get_row_count(); ++i) {
      const auto& r = s->get_row_info(i);
      const double l = r.get_left_border(), u = r.get_right_border();
      if ((std::isfinite(l) && l != 0) || (std::isfinite(u) && u != 0)) ++rhs_rows;
      if (std::string(r.get_name().c_str()) == e.row) row = i;
      EXPECT_EQ(std::string(r.get_name().c_str()).find(' '), std::string::npos);
    }
    for (size_t j = 0; j < s->get_col_count(); ++j)
      if (std::string(s->get_col_info(j).get_name().c_str()) == e.col) col = j;
    EXPECT_EQ(rhs_rows, e.rhs_rows);
    ASSERT_NE(row, SIZE_MAX);
    ASSERT_NE(col, SIZE_MAX);
    const auto& r = s->get_row_info(row);
    EXPECT_TRUE(r.get_left_border() == e.rhs || r.get_right_border() == e.rhs);
    EXPECT_EQ(s->get_upper_var_bound(col), e.upper);
  }
  // forplan's one range: LTSYCT (rhs 10) gets the range 284990.
  auto f = fmt_test::load(fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/lp/forplan.mps.gz", "forplan_rng.mps"));
  ASSERT_TRUE(f);
  bool found = false;
  for (size_t i = 0; i < f->get_row_count(); ++i)
    if (std::string(f->get_row_info(i).get_name().c_str()) == "LTSYCT") {
      found = true;
      EXPECT_EQ(f->get_row_info(i).get_right_border() - f->get_row_info(i).get_left_border(), 284990);
    }
  EXPECT_TRUE(found);
}

}  // namespace

}  // namespace formats_test_shared_models
