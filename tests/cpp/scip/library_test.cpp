// The SCIP wrapper against the real SCIP library: parameter operations, the "scip_" settings of a
// configuration file, the model conversion both ways and a solve.
#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/library_loader.hpp"
#include "model/lp_model.hpp"
#include "model/lp_storage.hpp"
#include "scip/sc_zr_converter.hpp"
#include "scip/scip_wrapper.hpp"
#include "scip_test_support.hpp"

namespace scip_library_test {

constexpr double inf = std::numeric_limits<double>::infinity();

// A loader on the real library and a wrapper initialised from it.
class ScipLibrary : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scip_test::real_library().empty()) << "no SCIP library: install requirements-dev.txt into .venv";
    ASSERT_TRUE(loader.load_dynamic_library(scip_test::real_library(), RTLD_NOW | RTLD_LOCAL, nullptr));
    ASSERT_TRUE(wrapper.init(loader));
    ASSERT_TRUE(wrapper.set_int_param("display/verblevel", 0));
  }
  zr::library_loader loader;
  scipa::scip_wrapper wrapper;
};

TEST_F(ScipLibrary, ParameterOperations) {
  scip_test::recording_sink sink;
  bool b = true;
  int32_t i = 0;
  int64_t l = 0;
  double d = 0;
  char c = 0;
  std::string s;
  EXPECT_TRUE(wrapper.set_bool_param("lp/presolving", false));
  EXPECT_TRUE(wrapper.get_bool_param("lp/presolving", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(wrapper.set_int_param("display/freq", 7));
  EXPECT_TRUE(wrapper.get_int_param("display/freq", i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(wrapper.set_longint_param("limits/nodes", 1234567890123LL));
  EXPECT_TRUE(wrapper.get_longint_param("limits/nodes", l));
  EXPECT_EQ(l, 1234567890123LL);
  EXPECT_TRUE(wrapper.set_real_param("limits/time", 12.5));
  EXPECT_TRUE(wrapper.get_real_param("limits/time", d));
  EXPECT_EQ(d, 12.5);
  EXPECT_TRUE(wrapper.set_char_param("lp/initalgorithm", 'd'));
  EXPECT_TRUE(wrapper.get_char_param("lp/initalgorithm", c));
  EXPECT_EQ(c, 'd');
  EXPECT_TRUE(wrapper.set_string_param("visual/vbcfilename", "tree.vbc"));
  EXPECT_TRUE(wrapper.get_string_param("visual/vbcfilename", s));
  EXPECT_EQ(s, "tree.vbc");
  EXPECT_TRUE(wrapper.set_param("limits/gap", "0.25"));
  EXPECT_TRUE(wrapper.get_real_param("limits/gap", d));
  EXPECT_EQ(d, 0.25);
  EXPECT_TRUE(wrapper.exist_param("limits/gap"));
  EXPECT_TRUE(sink.lines.empty());

  // Failing calls: false, the output emptied, one warning each.
  i = 5, l = 5, d = 5, c = 'x', s = "left";
  EXPECT_FALSE(wrapper.get_int_param("no/such", i));
  EXPECT_FALSE(wrapper.get_longint_param("no/such", l));
  EXPECT_FALSE(wrapper.get_real_param("limits/nodes", d));  // a long integer, not a double
  EXPECT_FALSE(wrapper.get_char_param("no/such", c));
  EXPECT_FALSE(wrapper.get_string_param("no/such", s));
  EXPECT_EQ(std::make_tuple(i, l, d, c, s), std::make_tuple(0, int64_t{0}, 0.0, '\0', std::string()));
  EXPECT_FALSE(wrapper.get_bool_param("no/such", b));
  EXPECT_FALSE(wrapper.set_param("limits/gap", "abc"));
  EXPECT_FALSE(wrapper.set_int_param("display/freq", -5));
  EXPECT_FALSE(wrapper.exist_param("no/such"));
  for (const char* text :
       {"Unable to get integer parameter of SCIP solver! (error code = ", "Unable to get long integer parameter of SCIP solver!",
        "Unable to get double parameter of SCIP solver!", "Unable to get char parameter of SCIP solver!",
        "Unable to get string parameter of SCIP solver!", "Unable to get bool parameter of SCIP solver!",
        "Unable to set parameter <limits/gap> for SCIP solver! (error code = ",
        "Unable to set integer parameter for SCIP solver!", "Unable to get parameter <no/such> of SCIP solver!"})
    EXPECT_TRUE(sink.has(text)) << text;
}

TEST(ScipSettings, ConfigurationNamesInOrderUntilTheFirstRefusal) {
  ASSERT_FALSE(scip_test::real_library().empty());
  struct row {
    const char* config;
    bool passed;
    std::map<std::string, double> reals;  // SCIP's values afterwards
    const char* warning;
  };
  const double no_limit = 1e20;
  const std::vector<row> rows = {
      {"scip_limits/gap = 0.3\nscip_limits/time = 50\nSCIP_limits/memory = 7\nlimits/absgap = 2\n", true,
       {{"limits/gap", 0.3}, {"limits/time", 50}, {"limits/memory", 8796093022207.0}, {"limits/absgap", 0}}, nullptr},
      // Name order: every pair is passed. SCIP takes a name it does not know with a warning of its own.
      {"scip_limits/gap = 0.3\nscip_limits/c_unknown = 1\nscip_limits/absgap = 4\n", true,
       {{"limits/absgap", 4}, {"limits/gap", 0.3}}, "unknown parameter <limits/c_unknown>"},
      // "scip_" alone passes the empty name, first in name order.
      {"scip_limits/time = 5\nscip_ = 1\n", true, {{"limits/time", 5}}, "unknown parameter <>"},
      {"scip_limits/time = soon\n", false, {{"limits/time", no_limit}},
       "Unable to set parameter <limits/time> in SCIP solver! (error code = -2)"},
      {"scip_limits/gap = 0.5\nscip_limits/time = -5\n", false, {{"limits/gap", 0.5}, {"limits/time", no_limit}},
       "Unable to set parameter <limits/time> in SCIP solver! (error code = -14)"},
      // The first refusal stops the passing: limits/gap comes after limits/absgap.
      {"scip_limits/gap = 0.3\nscip_limits/absgap = x\n", false, {{"limits/absgap", 0}, {"limits/gap", 0}},
       "Unable to set parameter <limits/absgap> in SCIP solver! (error code = -2)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.config);
    zr::global_root root(nullptr);
    ASSERT_TRUE(root.init());
    const std::string cfg = scip_test::write_file("scip_settings_test.cfg", r.config);
    root.param_manager()->init_config(cfg);
    scip_test::recording_sink sink;
    zr::library_loader loader;
    ASSERT_TRUE(loader.load_dynamic_library(scip_test::real_library(), RTLD_NOW | RTLD_LOCAL, nullptr));
    scipa::scip_wrapper wrapper;
    ASSERT_TRUE(wrapper.init(loader));
    EXPECT_EQ(wrapper.set_scip_params(), r.passed);
    for (const auto& [name, value] : r.reals) {
      double got = -1;
      ASSERT_TRUE(wrapper.get_real_param(name, got)) << name;
      EXPECT_EQ(got, value) << name;
    }
    if (r.warning != nullptr) EXPECT_TRUE(sink.has(r.warning));
  }
}

// A model with every kind of column and row the conversion maps.
std::shared_ptr<zr::lp::lp_storage> round_trip_storage() {
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("round_trip");
  s->set_maximization(true);
  s->set_objective_offset(1.5);
  const std::string long_name(260, 'n');
  struct column {
    std::string name;
    double lower, upper, cost;
    zr::lp::var_type type;
  };
  const std::vector<column> columns = {
      {long_name, -inf, inf, 1.0, zr::lp::var_type::floating},
      {"bin", 0, 1, 2.0, zr::lp::var_type::binary},
      {"int", -3, 7, -1.0, zr::lp::var_type::integer},
      {"semi", 0, 5, 0.5, zr::lp::var_type::semi},
      {"fixed_bin", 1, 1, 3.0, zr::lp::var_type::binary},
      {"low", 2, inf, -2.0, zr::lp::var_type::floating},
  };
  for (const column& c : columns) {
    const size_t j = s->add_var(zr::lp::name_string(c.name.c_str()));
    s->col_info(j).set_var_type(c.type);  // a binary type resets the bounds: they follow
    s->col_info(j).set_var_bound(c.lower, c.upper);
  }
  s->update_objective_size(columns.size());
  for (size_t j = 0; j < columns.size(); ++j) s->add_objective_item(j, columns[j].cost);
  s->add_row(zr::lp::name_string(std::string(255, 'r').c_str()), zr::lp::ineq_type::less_equal, -inf, 5);
  s->add_row("eq", zr::lp::ineq_type::equality, 3, 3);
  s->add_row("range", zr::lp::ineq_type::less_equal, 1, 8);
  s->add_row("ge", zr::lp::ineq_type::greater_equal, -2, inf);
  const std::vector<std::tuple<size_t, size_t, double>> cells = {
      {0, 0, 1.0}, {0, 1, -4.0}, {1, 2, 2.0}, {1, 3, 1.0}, {2, 0, 0.5}, {2, 5, 1.0}, {3, 4, -7.0}, {3, 2, 3.0}};
  for (const auto& [r, c, v] : cells) s->add_cell(r, c, v);
  return s;
}

TEST_F(ScipLibrary, ModelRoundTrip) {
  auto storage = round_trip_storage();
  zr::lp::lp_model model;
  ASSERT_TRUE(model.init_from_storage(storage, true));
  ASSERT_TRUE(wrapper.load_model(model));
  ASSERT_EQ(wrapper.vars.size(), 6u);
  ASSERT_EQ(wrapper.conss.size(), 4u);
  zr::lp::lp_model back;
  scipa::sc_zr_converter converter;
  ASSERT_TRUE(converter.convert_to_lp_model(wrapper, back));
  const auto& out = *back.get_storage();
  EXPECT_EQ(out.get_model_name(), "round_trip");
  EXPECT_TRUE(out.get_maximization());
  EXPECT_TRUE(back.get_maximization());
  EXPECT_EQ(out.get_objective_offset(), 1.5);
  ASSERT_EQ(out.get_col_count(), 6u);
  ASSERT_EQ(out.get_row_count(), 4u);
  using vt = zr::lp::var_type;
  // SCIP keeps its variables sorted by type (binaries first): columns are matched by name. The
  // semi-continuous column (domain [0, 5]) arrives continuous; the fixed binary keeps its fixing.
  const std::vector<std::tuple<std::string, double, double, vt>> columns = {
      {std::string(250, 'n'), -inf, inf, vt::floating}, {"bin", 0, 1, vt::binary}, {"int", -3, 7, vt::integer},
      {"semi", 0, 5, vt::floating}, {"fixed_bin", 1, 1, vt::binary}, {"low", 2, inf, vt::floating}};
  std::map<std::string, size_t> column_of;
  for (size_t j = 0; j < out.get_col_count(); ++j) column_of[out.get_col_info(j).get_name().c_str()] = j;
  ASSERT_EQ(column_of.size(), columns.size());
  std::vector<size_t> moved(columns.size());  // input column -> returned column
  for (size_t j = 0; j < columns.size(); ++j) {
    ASSERT_EQ(column_of.count(std::get<0>(columns[j])), 1u) << j;
    moved[j] = column_of[std::get<0>(columns[j])];
    const auto& info = out.get_col_info(moved[j]);
    EXPECT_EQ(info.get_lower_var_bound(), std::get<1>(columns[j])) << j;
    EXPECT_EQ(info.get_upper_var_bound(), std::get<2>(columns[j])) << j;
    EXPECT_EQ(info.get_var_type(), std::get<3>(columns[j])) << j;
    EXPECT_EQ(out.get_objective_coef(moved[j]), storage->get_objective_coef(j)) << j;
  }
  const std::vector<std::tuple<std::string, double, double, zr::lp::ineq_type>> rows = {
      {std::string(250, 'r'), -inf, 5, zr::lp::ineq_type::less_equal}, {"eq", 3, 3, zr::lp::ineq_type::equality},
      {"range", 1, 8, zr::lp::ineq_type::less_equal}, {"ge", -2, inf, zr::lp::ineq_type::greater_equal}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& info = out.get_row_info(i);
    EXPECT_EQ(std::string(info.get_name().c_str()), std::get<0>(rows[i])) << i;
    EXPECT_EQ(info.get_left_border(), std::get<1>(rows[i])) << i;
    EXPECT_EQ(info.get_right_border(), std::get<2>(rows[i])) << i;
    EXPECT_EQ(info.get_ineq_type(), std::get<3>(rows[i])) << i;
  }
  std::map<std::pair<size_t, size_t>, double> sent, came;
  for (const auto& c : storage->get_cells()) sent[{c.row, moved[c.col]}] = c.value;
  for (const auto& c : out.get_cells()) came[{c.row, c.col}] = c.value;
  EXPECT_EQ(came, sent);
  EXPECT_EQ(back.get_cells(), sent.size());
  for (const auto& [at, v] : sent) EXPECT_EQ(back.get_cell_value(at.first, at.second), v);
  EXPECT_EQ(out.get_variable_min(), -7.0);
  EXPECT_EQ(out.get_variable_max(), 3.0);
}

TEST_F(ScipLibrary, ConversionRefusesWhatSCIPWouldGetWrong) {
  struct row {
    const char* what;
    std::function<void(zr::lp::lp_storage&)> change;
    const char* error;
    bool before_scip = true;  // refused before SCIP is handed anything
  };
  const std::vector<row> rows = {
      {"quadratic objective", [](zr::lp::lp_storage& s) { s.init_objective_quad(6); s.set_objective_quad_item(1, 1, 2.0); },
       "has a quadratic objective, which is not passed to SCIP"},
      {"semi-continuous column away from 0", [](zr::lp::lp_storage& s) { s.col_info(3).set_var_bound(1, 5); },
       "Column <semi> is semi-continuous with limits [1, 5]"},
      {"NaN cost", [](zr::lp::lp_storage& s) { s.add_objective_item(2, std::nan("")); },
       "the cost of column <2> is NaN."},
      {"NaN coefficient", [](zr::lp::lp_storage& s) { s.add_cell(3, 1, std::nan("")); },
       "the coefficient of cell <8> is NaN."},
      {"infinite offset", [](zr::lp::lp_storage& s) { s.set_objective_offset(-inf); }, "the objective offset is -inf."},
      // An infinite coefficient SCIP refuses itself, naming the row; the variables are made by then.
      {"infinite coefficient", [](zr::lp::lp_storage& s) { s.add_cell(3, 1, inf); },
       "Unable to create SCIP constraint <3>! (error code = -9)", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto storage = round_trip_storage();
    r.change(*storage);
    zr::lp::lp_model model;
    model.init_from_storage(storage, false);
    scip_test::recording_sink sink;
    EXPECT_FALSE(wrapper.load_model(model));
    EXPECT_TRUE(sink.has(r.error));
    EXPECT_EQ(wrapper.vars.empty(), r.before_scip);
  }
  zr::lp::lp_model empty;
  scip_test::recording_sink sink;
  EXPECT_FALSE(wrapper.load_model(empty));
  EXPECT_TRUE(sink.has("Unable to load LP model to SCIP wrapper: LP storage is empty."));
}

TEST_F(ScipLibrary, FileSolveSolutionAndModel) {
  const std::string file = scip_test::write_file("scip_library_test/tiny.lp", scip_test::tiny_lp);
  scip_test::recording_sink sink;
  ASSERT_TRUE(wrapper.load_model_from_file(file));
  EXPECT_TRUE(wrapper.vars.empty());
  EXPECT_EQ(wrapper.solve(), zr::result_status::optimum);
  EXPECT_TRUE(sink.has("     SCIP model : successfully solved in "));
  EXPECT_TRUE(sink.has(" SCIP solut res : OPTIMUM (30) {SCIP_Status = 1}: primal_bound = -1.000000; dual_bound = -1.000000"));
  EXPECT_NEAR(wrapper.get_primal_bound(), -1.0, 1e-9);
  EXPECT_EQ(wrapper.get_gap(), 0.0);
  EXPECT_GT(wrapper.get_solving_time(), 0.0);
  const zr::lp::lp_model& model = wrapper.get_main_lp_model();
  EXPECT_EQ(&wrapper.get_main_lp_model(), &model);  // converted once
  ASSERT_EQ(model.get_cols(), 3u);
  const auto& storage = *model.get_storage();
  EXPECT_EQ(std::string(storage.get_col_info(0).get_name().c_str()), "x");
  EXPECT_EQ(storage.get_col_info(2).get_upper_var_bound(), 9.0);
  EXPECT_EQ(storage.get_col_info(2).get_lower_var_bound(), 0.0);
  EXPECT_EQ(storage.get_row_info(1).get_left_border(), -inf);

  zr::lp::lp_solution solution;
  ASSERT_TRUE(wrapper.get_solution(solution));
  ASSERT_EQ(solution.get_x_size(), 3u);
  const double x = solution.get_x(0), y = solution.get_x(1), z = solution.get_x(2);
  EXPECT_NEAR(solution.get_objective_value(), -1.0, 1e-9);
  EXPECT_NEAR(x + 2 * y - z, -1.0, 1e-9);
  EXPECT_GE(x + y, 2 - 1e-9);
  EXPECT_LE(x + z, 6 + 1e-9);
  EXPECT_NEAR(z - y, 3, 1e-9);
  EXPECT_TRUE(solution.is_valid());
}

TEST_F(ScipLibrary, EmptyProblemsAndRepeatedInit) {
  const std::string file =
      scip_test::write_file("scip_library_test/bounds_only.lp", "Minimize\n obj: x\nBounds\n 1 <= x <= 2\nEnd\n");
  {
    scip_test::recording_sink sink;
    EXPECT_FALSE(wrapper.load_model_from_file(file));
    EXPECT_TRUE(sink.has("SCIP model after loading is empty (vars = 1, constraints = 0)."));
    // A problem with a variable and no constraint does not come back either.
    EXPECT_TRUE(wrapper.get_main_lp_model().is_empty());
    EXPECT_TRUE(sink.has("SCIP model is empty (vars = 1, constraints = 0)."));
    EXPECT_TRUE(sink.has("Unable to get main LP model from SCIP wrapper"));
    EXPECT_EQ(wrapper.solve(), zr::result_status::optimum);
    zr::lp::lp_solution solution;
    ASSERT_TRUE(wrapper.get_solution(solution));
    EXPECT_EQ(solution.get_x(0), 1.0);
    EXPECT_EQ(solution.get_objective_value(), 1.0);
  }
  {
    scip_test::recording_sink sink;
    EXPECT_FALSE(wrapper.load_model_from_file(""));
    EXPECT_TRUE(sink.has("Unable to load model to SCIP: file name is empty."));
    EXPECT_FALSE(wrapper.load_model_from_file("scip_library_test/missing.lp"));
    EXPECT_TRUE(sink.has("Unable to load model from file <scip_library_test/missing.lp>! (error code = "));
  }
  {
    // The names are bound already: a second binding through the same loader fails.
    scip_test::recording_sink sink;
    EXPECT_FALSE(wrapper.init(loader));
    EXPECT_TRUE(sink.has("SCIP solver is already initialized. Previous SCIP solver and its data will be deleted."));
    EXPECT_TRUE(sink.has("Function <SCIPcreate> already exists in dynamic library"));
    EXPECT_TRUE(sink.has("Error loading function names!"));
    EXPECT_EQ(wrapper.instance, nullptr);
  }
  // A freshly opened library binds again.
  zr::library_loader again;
  ASSERT_TRUE(again.load_dynamic_library(scip_test::real_library(), RTLD_NOW | RTLD_LOCAL, nullptr));
  scip_test::recording_sink sink;
  ASSERT_TRUE(wrapper.init(again));
  EXPECT_TRUE(sink.has("SCIP wrapper link version   : 10.0.1(156)"));
  EXPECT_TRUE(sink.has("SCIP dynamic library version: 10."));
  EXPECT_NE(wrapper.instance, nullptr);
}

}  // namespace scip_library_test
