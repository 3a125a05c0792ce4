// OPB reader: the shared instances, the documented shapes and a table of malformed files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/test_files.hpp"
#include "pb/pbparser.hpp"

namespace pb_test_opb {

using PBL::Comparator;

namespace {

std::string write_temp(const std::string& name, const std::string& text) {
  return test_files::write_file(test_files::temp_dir("opb") / (name + ".opb"), text);
}

// Terms come out in stored order with signed literals (~x2 is -2), so comparing against a literal
// list checks order, sign and weight at once.
std::vector<std::pair<int, int64_t>> pairs(const PBL::PBConstraint& c) {
  std::vector<std::pair<int, int64_t>> v;
  for (const auto& wl : c.getWeightedLiterals()) v.emplace_back(wl.lit, wl.weight);
  return v;
}

}  // namespace

TEST(PbOpb, SharedInstances) {
  struct Row {
    const char* file;
    size_t constraints;
    int64_t max_var;
    bool objective;
  };
  // The php rows can be checked by hand: 7 * 6 = 42 variables with 7 + 6 = 13 constraints, and 11
  // * 10 = 110 with 11 + 10 = 21.
  const Row rows[] = {{"php-7-6.opb", 13, 42, false},   {"php-11-10.opb", 21, 110, false},
                      {"p0033.opb", 15, 33, true},      {"stein45.opb", 331, 45, true},
                      {"enigma.opb", 21, 100, true},    {"p0282.opb", 241, 282, true}};
  for (const auto& r : rows) {
    PBParser p;
    auto cons = p.parseFile(std::string(PLIVEX_TEST_DATA_DIR) + "/opb/" + r.file);
    EXPECT_TRUE(p.isOk()) << r.file;
    EXPECT_EQ(cons.size(), r.constraints) << r.file;
    EXPECT_EQ(p.getMaxVarID(), r.max_var) << r.file;
    EXPECT_EQ(p.hasObjectiveFunction(), r.objective) << r.file;
  }
  PBParser p;
  auto cons = p.parseFile(std::string(PLIVEX_TEST_DATA_DIR) + "/opb/p0033.opb");
  ASSERT_FALSE(cons.empty());
  EXPECT_EQ(cons[0].getComparator(), Comparator::GEQ);
  EXPECT_EQ(cons[0].getGeq(), -1);
  // The row is -x1 -x2 -x3 -x4 >= -1, at most one of the four. It must arrive with its negative
  // weights, not normalised to positive ones over negated literals.
  EXPECT_EQ(pairs(cons[0]), (std::vector<std::pair<int, int64_t>>{{1, -1}, {2, -1}, {3, -1}, {4, -1}}));
  EXPECT_EQ(p.getObjConstraint().getN(), 33);
}

TEST(PbOpb, DocumentedShapes) {
  // One parser reads all the shapes, so each parseFile must drop the previous result: the two
  // objective terms of "obj" would otherwise still be there when "objprod" expects none.
  PBParser p;
  auto c = p.parseFile(write_temp("geq", "* #variable= 2 #constraint= 1 #product= 0 sizeproduct= 0\n+1 x1 +2 ~x2 >= 2 ;\n"));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(pairs(c[0]), (std::vector<std::pair<int, int64_t>>{{1, 1}, {-2, 2}}));
  EXPECT_EQ(c[0].getGeq(), 2);
  EXPECT_EQ(p.getMaxVarID(), 2);

  c = p.parseFile(write_temp("prod", "* #variable= 2 #constraint= 1 #product= 1 sizeproduct= 2\n+3 x1 x2 = 3 ;\n"));
  ASSERT_EQ(c.size(), 4u);
  // The product x1 x2 becomes fresh variable 3, the first number above the declared two. This row
  // says -3, 1 and 2 are not all true: with x1 = x2 = 1 and x3 = 0 the sum is 3 > 2, so x3 is
  // forced. The original row comes last, as 3 x3 = 3.
  EXPECT_EQ(pairs(c[0]), (std::vector<std::pair<int, int64_t>>{{-3, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(c[0].getLeq(), 2);
  EXPECT_EQ(pairs(c[2]), (std::vector<std::pair<int, int64_t>>{{3, 1}, {-2, 1}}));
  EXPECT_EQ(pairs(c[3]), (std::vector<std::pair<int, int64_t>>{{3, 3}}));
  EXPECT_EQ(c[3].getComparator(), Comparator::BOTH);
  EXPECT_EQ(p.getMaxVarID(), 3);

  c = p.parseFile(write_temp("b", "* #variable= 2 #constraint= 1\n+1 x1 +1 x2 B 5 2 ;\n"));
  ASSERT_EQ(c.size(), 1u);
  // After B the upper bound comes first, then the lower one.
  EXPECT_EQ(c[0].getLeq(), 5);
  EXPECT_EQ(c[0].getGeq(), 2);

  c = p.parseFile(write_temp("obj", "* #variable= 3 #constraint= 1\nmin: +1 x1 +0 x2 -2 ~x3 ;\n+1 x1 >= 1 ;\n"));
  EXPECT_TRUE(p.hasObjectiveFunction());
  // The zero-weight x2 is dropped, while -2 ~x3 keeps both its negated literal and its negative
  // weight.
  EXPECT_EQ(pairs(p.getObjConstraint()), (std::vector<std::pair<int, int64_t>>{{1, 1}, {-3, -2}}));

  c = p.parseFile(write_temp("objprod", "* #variable= 2 #constraint= 1\nmin: +2 x1 x2 ;\n+1 x1 >= 1 ;\n"));
  EXPECT_TRUE(p.isOk());
  EXPECT_EQ(p.getObjConstraint().getN(), 0);

  c = p.parseFile(write_temp("short", "* #variable= 2 #constraint= 3\n+1 x1 >= 1 ;\n"));
  EXPECT_TRUE(p.isOk());
  // Fewer rows than the header declares is accepted.
  EXPECT_EQ(c.size(), 1u);
}

TEST(PbOpb, MalformedFilesAreReportedFailures) {
  struct Row {
    const char* name;
    const char* text;
  };
  // Several rows start with or contain a valid constraint, so the empty result also shows that
  // rows already read are discarded. In "collision" the product takes fresh variable 3, the first
  // above the declared two, and the next row then uses x3 itself; the "undeclared" file below has
  // no product and may exceed its header.
  const Row rows[] = {
      {"max", "* #variable= 1 #constraint= 1\nmax: +1 x1 ;\n+1 x1 >= 1 ;\n"},
      {"leq", "* #variable= 2 #constraint= 1\n+1 x1 +1 x2 <= 1 ;\n"},
      {"bare-gt", "* #variable= 2 #constraint= 2\n+1 x1 >= 1 ;\n+1 x1 +1 x2 > 1 ;\n"},
      {"no-rhs", "* #variable= 1 #constraint= 1\n+1 x1 >= ;\n"},
      {"no-relation", "* #variable= 1 #constraint= 1\n+1 x1 ;\n"},
      {"overflow", "* #variable= 1 #constraint= 1\n+99999999999999999999 x1 >= 1 ;\n"},
      {"collision", "* #variable= 2 #constraint= 2\n+1 x1 x2 >= 1 ;\n+1 x3 >= 1 ;\n"},
      {"x0", "* #variable= 2 #constraint= 1\n+1 x0 >= 1 ;\n"},
      {"header", "#variable 2\n+1 x1 >= 1 ;\n"},
      // Read on, a bare "<" would be dropped and "2 ;" taken as a term with a forced-true fresh
      // variable inside x1 + x2 + ... + x1 >= 1; a file cut after a term would end as x1 <= 0.
      {"bare-lt", "* #variable= 2 #constraint= 2\n+1 x1 +1 x2 < 2 ;\n+1 x1 >= 1 ;\n"},
      {"cut-after-a-term", "* #variable= 1 #constraint= 1\n+1 x1"},
  };
  for (const auto& r : rows) {
    PBParser p;
    auto c = p.parseFile(write_temp(r.name, r.text));
    EXPECT_FALSE(p.isOk()) << r.name;
    EXPECT_TRUE(c.empty()) << r.name;
  }
  PBParser p;
  EXPECT_TRUE(p.parseFile(::testing::TempDir() + "does_not_exist.opb").empty());
  EXPECT_FALSE(p.isOk());
  // A variable above the declared count without products is kept and counted.
  auto c = p.parseFile(write_temp("undeclared", "* #variable= 1 #constraint= 1\n+1 x1 +1 x4 >= 1 ;\n"));
  EXPECT_TRUE(p.isOk());
  EXPECT_EQ(p.getMaxVarID(), 4);
}

}  // namespace pb_test_opb
