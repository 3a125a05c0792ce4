// The library's log lines: texts, levels, component and the fixed place each record names.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "pb/pb2cnf.hpp"
#include "pb/pbparser.hpp"
#include "common/test_files.hpp"

namespace pb_test_logs {

using PBL::Comparator;
using PBL::PBConstraint;
using PBL::WeightedLit;
using zr::logs::level_type;

namespace {

// function and text are owned copies, so a record outlives the log call whose pointers it was made
// from.
struct record {
  level_type level;
  zr::logs::module_type module;
  std::string function;
  int32_t line;
  std::string text;
};

// Takes every line while it lives.
struct capture : zr::logs::log_sink {
  std::vector<record> got;
  // Member initialisers run before the constructor body, so this reads the previous sink before
  // the capture installs itself.
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  capture() { zr::logs::install_log_sink(this); }
  // Restoring the saved sink lets captures nest: while an inner one lives, the outer one receives
  // nothing. They must be destroyed in reverse order of creation, as scopes do, or a dead sink
  // would be put back.
  ~capture() { zr::logs::install_log_sink(saved); }
  // The text is built only when message() is called, so calling it here makes the formatting code
  // run as well. A null function name is stored as an empty string, since std::string cannot be
  // built from null.
  void print_log(level_type level, zr::logs::module_type module, int32_t, const char* function, int32_t line,
                 const std::function<const char*()>& message) override {
    got.push_back({level, module, function ? function : "", line, message()});
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& r : got) t.push_back(r.text);
    return t;
  }
  // Asks for one line with exactly this level and text, and ignores whatever else was logged.
  // Tests that must pin the whole output compare texts() instead.
  bool has(level_type level, const std::string& text) const {
    for (const auto& r : got)
      if (r.level == level && r.text == text) return true;
    return false;
  }
};

std::vector<WeightedLit> terms(std::initializer_list<std::pair<int, int64_t>> t) {
  std::vector<WeightedLit> v;
  for (auto [l, w] : t) v.emplace_back(l, w);
  return v;
}

}  // namespace

TEST(PbLogs, LogFunctionsAndStatistics) {
  capture cap;
  PBL::log_e("E");
  PBL::log_i("I");
  PBL::vlog("VE", true);
  PBL::vlog("VI", false);
  // An assertion rather than an expectation, because the lines below index got[0] to got[3].
  ASSERT_EQ(cap.got.size(), 4u);
  for (const auto& r : cap.got) EXPECT_EQ(r.module, zr::logs::module_type::pbct);
  EXPECT_EQ(cap.got[0].level, level_type::error);
  EXPECT_EQ(cap.got[0].function, "log_e");
  // This and the 85 below are fixed numbers carried by the records, so they are part of the
  // expected output like the texts.
  EXPECT_EQ(cap.got[0].line, 79);
  EXPECT_EQ(cap.got[1].level, level_type::info);
  EXPECT_EQ(cap.got[1].function, "log_i");
  EXPECT_EQ(cap.got[1].line, 85);
  // The flag of vlog picks the level: true gives error, false gives info.
  EXPECT_EQ(cap.got[2].level, level_type::error);
  EXPECT_EQ(cap.got[3].level, level_type::info);

  struct Row {
    statistic st;
    std::vector<std::string> plain, relative;
  };
  statistic zero;
  statistic some;
  // The four counts add up to 11, the divisor of the relative form: 2 of 11 is 18.181818 and 5 of
  // 11 is 45.454545.
  some.amo = 2;
  some.pb = 5;
  some.clause = 1;
  some.trivial = 3;
  statistic adder_only;
  // Encoder counts do not enter that total. It stays 0 here, and each share becomes 0/0, printed
  // as -nan just as for the empty statistic.
  adder_only.adder_encodings = 4;
  const Row rows[] = {
      {zero, {"c PBL statistic: ", "c amo: 0 amk: 0 pb: 0 clause: 0 trivial: 0"},
       {"c PBL statistic", "c amo: -nan amk: -nan pb: -nan clause: -nan trivial: -nan"}},
      {some, {"c PBL statistic: ", "c amo: 2 amk: 0 pb: 5 clause: 1 trivial: 3"},
       {"c PBL statistic", "c amo: 18.181818 amk: 0.000000 pb: 45.454545 clause: 9.090909 trivial: 27.272727"}},
      {adder_only, {"c PBL statistic: ", "c amo: 0 amk: 0 pb: 0 clause: 0 trivial: 0"},
       {"c PBL statistic", "c amo: -nan amk: -nan pb: -nan clause: -nan trivial: -nan"}},
  };
  for (const auto& r : rows) {
    capture c;
    r.st.printStatistic();
    EXPECT_EQ(c.texts(), r.plain);
    // Both printers log into the same capture, so the plain lines must go before the relative ones
    // are compared.
    c.got.clear();
    r.st.printStatisticRelative();
    EXPECT_EQ(c.texts(), r.relative);
    for (const auto& g : c.got) EXPECT_EQ(g.level, level_type::info);
  }
}

TEST(PbLogs, ConstraintPrinters) {
  PBConstraint c(terms({{1, 2}, {-2, 3}, {3, -1}}), Comparator::LEQ, 4);
  // The conditionals appear as the "[5,-6,] =>" prefix in print() only; printNoNL() and printGeq()
  // leave them out.
  c.addConditionals({5, -6});
  PBConstraint empty({}, Comparator::LEQ, 5);
  PBConstraint geq(terms({{1, 1}}), Comparator::GEQ, 1);
  SimplePBConstraint dontcare;
  IncPBConstraint inc(terms({{1, 2}, {-2, 3}}), Comparator::BOTH, 4, 1);
  inc.addConditional(7);
  // The flag given to a printer selects the level, true for error and false for info. printGeq()
  // turns an upper bound into a lower one by negation, so the bound 4 shows up as -4.
  struct Row {
    std::function<void()> call;
    level_type level;
    std::string text;
  } rows[] = {
      {[&] { c.print(false); }, level_type::info, "[5,-6,] => 2 x1 +3 -x2 +-1 x3 =< 4"},
      {[&] { c.print(true); }, level_type::error, "[5,-6,] => 2 x1 +3 -x2 +-1 x3 =< 4"},
      {[&] { c.printNoNL(false); }, level_type::info, "2 x1 +3 -x2 +-1 x3 =< 4 "},
      {[&] { c.printGeq(true); }, level_type::error, "-2 x1 -3 ~x2 --1 x3 >= -4 ;"},
      {[&] { empty.print(true); }, level_type::error, "TRUE"},
      {[&] { empty.printNoNL(false); }, level_type::info, "TRUE "},
      {[&] { empty.printGeq(false); }, level_type::info, "TRUE"},
      {[&] { geq.printGeq(true); }, level_type::info, "1 x1 >= 1"},  // not LEQ: print(false)
      {[&] { dontcare.print(true); }, level_type::error, "DONTCARE"},
      {[&] { dontcare.printNoNL(false); }, level_type::info, "DONTCARE "},
      {[&] { inc.print(); }, level_type::info, "[7,] => 2 x1 +3 -x2 >= 1 =< 4"},
  };
  for (const auto& r : rows) {
    // A capture for each row, so that the size check proves one call writes exactly one line.
    capture cap;
    r.call();
    ASSERT_EQ(cap.got.size(), 1u) << r.text;
    EXPECT_EQ(cap.got[0].level, r.level) << r.text;
    EXPECT_EQ(cap.got[0].text, r.text);
  }
  EXPECT_EQ(dontcare.to_string_bind(), "DONTCARE\n");
  std::string s;
  empty.to_string(s);
  EXPECT_EQ(s, "");
  empty.to_string2(s);
  EXPECT_EQ(s, " <= 5");
  // With no terms the two bounds are still printed, and the double space marks where the sum would
  // stand. The upper-bound case above likewise leaves " <= 5".
  EXPECT_EQ(PBConstraint({}, Comparator::BOTH, 4, 1).to_string2_bind(), "1 <=  <= 4");
}

// Formula nodes are numbered per thread, so a fresh thread sees the first compound node.
TEST(PbLogs, FormulaNodeMessagesAndUnsupportedNodes) {
  std::vector<record> got;
  std::vector<std::vector<int32_t>> clauses;
  // cap and db die with the thread, so their contents are copied into the outer variables first.
  // join() makes those copies complete before the checks read them.
  std::thread([&] {
    capture cap;
    auto cfg = std::make_shared<PBConfigClass>();
    VectorClauseDatabase db(cfg);
    auto x = FormulaClass::literal(1), y = FormulaClass::literal(2), z = FormulaClass::literal(3);
    Formula a = FormulaClass::newAND(x, y);
    EXPECT_EQ(a->data, 12u);
    Formula sum = FormulaClass::newFAs(x, y, z);  // full-adder sum: no clausification
    AuxVarManager aux(10);
    // The unsupported node still gets variable 10, the first auxiliary, as its result. Only the
    // log tells of the failure: no clause is written, as the last check confirms.
    EXPECT_EQ(db.polarityClausify(sum, aux), 10);
    got = cap.got;
    clauses = db.getClauses();
  }).join();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].text, "id 4  flags: 4");
  EXPECT_EQ(got[0].level, level_type::info);
  EXPECT_EQ(got[1].text, "id 5  flags: 1");
  EXPECT_EQ(got[2].text, "Error cannot encode Formula: ");
  EXPECT_EQ(got[2].level, level_type::error);
  // The dumps put the lowest bit first: the leading 1 is the flags value 1 already seen in got[1],
  // and the fifth data digit stands for 16.
  EXPECT_EQ(got[3].text,
            "c flags\nc 10000000000000000000000000000000\nc data\nc 00001000000000000000000000000000\n");
  EXPECT_EQ(got[3].level, level_type::info);
  EXPECT_TRUE(clauses.empty());
}

namespace {
// Remembers how many log lines had arrived when the first clause came.
struct first_clause_sink : ClauseDatabase {
  // Keeps a reference to the capture, so the capture must be declared before the sink and outlive
  // it.
  first_clause_sink(const std::shared_ptr<PBConfigClass>& cfg, const capture& cap) : ClauseDatabase(cfg), cap(cap) {}
  void addClauseIntern(const std::vector<int32_t>&) override {
    // -1 means no clause has come yet, so only the first clause stores the count. The clauses
    // themselves are dropped.
    if (lines_at_first < 0) lines_at_first = static_cast<int>(cap.got.size());
  }
  const capture& cap;
  int lines_at_first = -1;
};
}  // namespace

// With print_used_encodings each encode writes exactly its one line, before any clause.
TEST(PbLogs, EncoderInfoLines) {
  auto cfg = std::make_shared<PBConfigClass>();
  // All encoders hold this same config object, so switching the flag later in the test reaches
  // encoders that already exist.
  cfg->print_used_encodings = true;
  BDD_Encoder bdd(cfg);
  AdderEncoding adder(cfg);
  AMO_Encoder nested(cfg);
  Binary_AMO_Encoder binary(cfg);
  k_Product kprod(cfg);
  commander_encoding commander(cfg);
  Naive_amo_encoder naive(cfg);
  Bimander_amo_encoding bimander(cfg);
  BDD_Seq_Amo seq(cfg);
  CardEncoding card(cfg);
  SortingNetworks sorting(cfg);
  BinaryMerge merge(cfg);
  SWC_Encoder swc(cfg);
  const SimplePBConstraint amo(3, 1, PBTYPE::AMO, terms({{1, 1}, {2, 1}, {3, 1}}), Comparator::LEQ, 1);
  // The first two arguments are the sum and the largest weight and must agree with the terms: 4 +
  // 3 + 2 = 9, and 4.
  const SimplePBConstraint pbc(9, 4, PBTYPE::PB, terms({{1, 4}, {2, 3}, {3, 2}}), Comparator::LEQ, 5);
  struct Row {
    Encoder* enc;
    const SimplePBConstraint* c;
    const char* line;
  } rows[] = {
      {&bdd, &pbc, "c encode with BDD encoding"},        {&adder, &pbc, "c encode with adder"},
      {&nested, &amo, "c encode with nested amo encoder"}, {&binary, &amo, "c encode with binary amo"},
      {&kprod, &amo, "c encode with k-product amo"},     {&commander, &amo, "c encode with command encoder amo"},
      {&naive, &amo, "c encode with naive amo encoder"}, {&bimander, &amo, "c encode with bimander amo"},
      {&seq, &amo, "c encode with BDD Seq Amo"},         {&card, &amo, "c encode with card"},
      {&sorting, &pbc, "c encode with sorting networks"}, {&merge, &pbc, "c encode with binary merge encoding"},
      {&swc, &pbc, "c encode with SWC"},
  };
  for (const auto& r : rows) {
    capture cap;
    first_clause_sink db(cfg, cap);
    AuxVarManager aux(10);
    r.enc->encode(*r.c, db, aux);
    // The sorting network's formula nodes log their ids after the encoder's line.
    std::vector<std::string> named;
    for (const auto& t : cap.texts())
      if (t.rfind("c encode", 0) == 0) named.push_back(t);
    // Comparing the whole filtered list catches a missing line, a second one and an encoder that
    // also announces a helper it uses.
    EXPECT_EQ(named, std::vector<std::string>{r.line});
    ASSERT_FALSE(cap.got.empty());
    EXPECT_EQ(cap.got[0].text, r.line);
    // At least one line must have arrived before the first clause. An encoder that wrote no clause
    // leaves -1 and fails as well.
    EXPECT_GE(db.lines_at_first, 1) << r.line;
  }
  cfg->print_used_encodings = false;
  {
    capture cap;
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(10);
    for (const auto& r : rows) r.enc->encode(*r.c, db, aux);
    // Only lines that begin with "c encode" are ruled out, because formula nodes may still log
    // their ids with the flag off.
    for (const auto& t : cap.texts()) EXPECT_NE(t.rfind("c encode", 0), 0u) << t;
  }
  cfg->print_used_encodings = true;
  const char* inc_lines[] = {"c encode incremental with adder", "c encode incremental with card",
                             "c encode incremental with SWC"};
  Encoder* inc_encoders[] = {&adder, &card, &swc};
  for (int i = 0; i < 3; ++i) {
    capture cap;
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(10);
    // A fresh constraint for each encoder, because an incremental encode attaches its data to the
    // constraint, which the last check of the loop looks for.
    auto c = std::make_shared<IncSimplePBConstraint>(3, 1, 0, PBTYPE::AMK, terms({{1, 1}, {2, 1}, {3, 1}}),
                                                     Comparator::LEQ, 2);
    inc_encoders[i]->encode(c, db, aux);
    EXPECT_EQ(cap.texts(), std::vector<std::string>{inc_lines[i]});
    EXPECT_TRUE(c->getIncrementalData() != nullptr);
  }
}

TEST(PbLogs, FrontEndLines) {
  auto cfg = std::make_shared<PBConfigClass>();
  {
    // No taker under BEST: the two fixed lines, then the constraint's own text, all errors.
    cfg->max_clauses_per_constraint = 0;
    capture cap;
    PB2CNF pb(cfg);
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(5);
    EXPECT_FALSE(pb.encode2(PBConstraint(terms({{1, 5}, {2, 3}, {3, 2}, {4, 7}}), Comparator::BOTH, 10, 4), db, aux));
    ASSERT_EQ(cap.got.size(), 3u);
    EXPECT_EQ(cap.got[0].text, "c [PBL] error: could not encode a constraint");
    EXPECT_EQ(cap.got[1].text, "c [PBL] current constraint: ");
    // The logged text shows the constraint as reordered by weight, heaviest first, and not in the
    // order 5, 3, 2, 7 in which it was passed.
    EXPECT_EQ(cap.got[2].text, "7 x4 +5 x1 +3 x2 +2 x3 >= 4 =< 10 ");
    for (const auto& r : cap.got) EXPECT_EQ(r.level, level_type::error);
    // cfg is shared by the blocks of this test, so the limit is raised again before the later ones
    // encode.
    cfg->max_clauses_per_constraint = 1000000;
  }
  {
    capture cap;
    std::vector<std::vector<int32_t>> f;
    // Three entries against two: the mismatch is reported through the log, so has() looks for that
    // line.
    PB2CNF().encodeLeq({1, 2, 3}, {1, 2}, 1, f, 5);
    EXPECT_TRUE(cap.has(level_type::error,
                        "c [PBL] error: size of weights differ from size of literals, can not encode constraint"));
  }
  {
    // The notice comes once per encode2, also for a constraint the pre-encoder settles alone.
    cfg->just_approximate = true;
    capture cap;
    PB2CNF pb(cfg);
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(5);
    // With bound 0 neither literal may be true, so two unit clauses settle the constraint and no
    // encoder is needed.
    pb.encode2(PBConstraint(terms({{1, 1}, {2, 1}}), Comparator::LEQ, 0), db, aux);
    EXPECT_EQ(cap.texts(), std::vector<std::string>{"c warning, approximation is experimental code"});
    EXPECT_EQ(cap.got[0].level, level_type::info);
    EXPECT_EQ(db.getClauses(), (std::vector<std::vector<int32_t>>{{-2}, {-1}}));  // variables descending
    cfg->just_approximate = false;
  }
  {
    // Accepts everything and keeps nothing, so the debug line is the one sign of which way the
    // constraint went.
    struct solver final : PBSATSolver {
      void addClause(const std::vector<int32_t>&) override {}
      void addAtMostK(const std::vector<int32_t>&, int) override {}
      void addWeightedLeq(const std::vector<int32_t>&, const std::vector<int64_t>&, int64_t, int64_t) override {}
    } s;
    cfg->print_used_encodings = true;
    const PBConstraint amo(terms({{1, 1}, {2, 1}, {3, 1}, {4, 1}}), Comparator::LEQ, 1);
    // The two limits sit on either side of the switch: 13 still allows clauses, 12 hands the
    // constraint to the solver's native form. Each has its own capture, so a line from the first
    // cannot satisfy the second.
    for (int limit : {13, 12}) {
      capture cap;
      PB2CNF pb(cfg);
      AuxVarManager aux(5);
      pb.encode(amo, s, aux, limit);
      EXPECT_TRUE(cap.has(level_type::info, limit == 13 ? "c debug: encoded in clauses" : "c debug: encoded native"))
          << limit;
    }
    cfg->print_used_encodings = false;
  }
}

TEST(PbLogs, OpbReaderLines) {
  const std::string dir = test_files::temp_dir("pb_logs").string() + "/";
  auto write = [&](const char* name, const char* text) {
    const std::string path = dir + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(path) << text;
    return path;
  };
  // An error line does not by itself make a parse fail. A wrong constraint count, an objective
  // product and a variable above the header's number are logged while ok stays true; "<=" and
  // "max:" stop the parse.
  struct Row {
    const char* name;
    const char* text;
    bool ok;
    std::vector<std::string> errors;
  } rows[] = {
      {"count.opb", "* #variable= 2 #constraint= 2\n+1 x1 +1 x2 >= 1 ;\n", true,
       {"c warning: number of constraints header dismatch"}},
      {"objprod.opb", "* #variable= 2 #constraint= 1\nmin: +2 x1 x2 ;\n+1 x1 >= 1 ;\n", true,
       {"c cannot handle objective products"}},
      {"above.opb", "* #variable= 1 #constraint= 1\n+1 x1 +1 x4 >= 1 ;\n", true, {"4"}},
      {"leq.opb", "* #variable= 2 #constraint= 1\n+1 x1 +1 x2 <= 1 ;\n", false,
       {"error after reading 64bit value. Bigger coefficients cannot be handled yet.",
        "c error during parsing .. stoped"}},
      {"max.opb", "* #variable= 1 #constraint= 1\nmax: +1 x1 ;\n", false,
       {"error after reading 64bit value. Bigger coefficients cannot be handled yet.",
        "c error during parsing .. stoped"}},
  };
  for (const auto& r : rows) {
    capture cap;
    PBParser p;
    const std::string path = write(r.name, r.text);
    p.parseFile(path);
    EXPECT_EQ(p.isOk(), r.ok) << r.name;
    // Only error lines are compared, in order, so info lines from the parser can change without
    // breaking a row.
    std::vector<std::string> errors;
    for (const auto& g : cap.got)
      if (g.level == level_type::error) errors.push_back(g.text);
    EXPECT_EQ(errors, r.errors) << r.name;
  }
  capture cap;
  PBParser p;
  p.parseFile(dir + "no_such_file.opb");
  // The message carries the full path as it was passed in, directory included.
  EXPECT_TRUE(cap.has(level_type::error, "error opening input file " + dir + "no_such_file.opb"));
}

}  // namespace pb_test_logs
