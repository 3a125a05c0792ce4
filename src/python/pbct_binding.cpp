// The pbct submodule: the pseudo-Boolean encoding library for Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <limits>
#include <string>

#include "pb/pb2cnf.hpp"
#include "pb/pbparser.hpp"
#include "pb/sorting_merging.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;
using PBL::Comparator;
using PBL::PBConstraint;
using PBL::WeightedLit;

namespace {

// A clause database whose sink is the Python method addClauseIntern of a subclass.
class PyClauseDatabase : public ClauseDatabase {
 public:
  using ClauseDatabase::ClauseDatabase;
  void addClauseIntern(const std::vector<int32_t>& clause) override {
    PYBIND11_OVERRIDE_PURE_NAME(void, ClauseDatabase, "addClauseIntern", addClauseIntern, clause);
  }
};

// The Python form keeps its own list of remembered ids, readable after the call that started it,
// and the first id of its counter run, so that only ids it handed out can be given back.
class PyAuxVarManager : public AuxVarManager {
 public:
  explicit PyAuxVarManager(int first) : AuxVarManager(first), low(first) {}
  std::vector<int32_t> remembered;
  int low;  // the counter handed out low .. getBiggestReturnedAuxVar()
};

int positive_id(int v, const char* what) {
  if (v < 1) throw py::value_error(std::string(what) + " must be a variable id from 1 up, not " + std::to_string(v));
  return v;
}

// Giving back an id this manager never handed out would let it hand out a problem
// variable (or 0) as a fresh one.
void check_handed_out(AuxVarManager& a, int64_t first, int64_t last) {
  auto* own = dynamic_cast<PyAuxVarManager*>(&a);
  const int64_t low = own ? own->low : 1;
  const int64_t high = a.getBiggestReturnedAuxVar();
  if (first < low || last > high)
    throw py::value_error("AuxVarManager: only variables it handed out (" + std::to_string(low) + " to " +
                          std::to_string(high) + ") can be freed, not " + std::to_string(first) +
                          (first == last ? "" : " to " + std::to_string(last)));
}

// Runs an encoding; whatever it throws (a Python sink raising included), the conditionals the
// library pushed meanwhile are taken off again.
template <class F>
auto guarded(ClauseDatabase& db, F&& f) {
  const size_t depth = db.getConditionals().size();
  try {
    return f();
  } catch (...) {
    if (db.getConditionals().size() > depth) db.getConditionals().resize(depth);
    throw;
  }
}

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Literals without a negation and weights whose sums would overflow are refused up front.
void check_input(const std::vector<WeightedLit>& lits, const std::vector<int32_t>& conditionals) {
  const std::string problem = PB2CNF::inputProblem(lits, conditionals);
  if (!problem.empty()) throw py::value_error(problem);
}

using ClauseList = std::vector<std::vector<int32_t>>;

ClauseList to_clauses(const py::list& formula) { return formula.cast<ClauseList>(); }

// The list-based entry points add their clauses to the caller's list as well as returning the
// largest auxiliary variable.
void append_new(py::list& formula, const ClauseList& clauses, size_t before) {
  for (size_t i = before; i < clauses.size(); ++i) formula.append(py::cast(clauses[i]));
}

// Checks the arguments of a list entry point, runs it on a copy of the caller's clauses and
// appends the new clauses; a constraint the library could not encode raises like encode2
// and leaves the list as it was.
template <class F>
int list_entry(py::list& formula, const std::vector<int64_t>& weights, const std::vector<int32_t>& lits, int first,
               F&& f) {
  if (weights.size() != lits.size())
    throw py::value_error("weights and literals differ in length (" + std::to_string(weights.size()) + " and " +
                          std::to_string(lits.size()) + ")");
  std::vector<WeightedLit> terms;
  terms.reserve(lits.size());
  for (size_t i = 0; i < lits.size(); ++i) terms.emplace_back(lits[i], weights[i]);
  check_input(terms, {});
  int64_t top = 0;
  for (int32_t l : lits) top = std::max<int64_t>(top, l < 0 ? -static_cast<int64_t>(l) : l);
  if (first <= top)
    throw py::value_error("the first auxiliary variable (" + std::to_string(first) +
                          ") must be above every literal's variable (" + std::to_string(top) + ")");
  ClauseList clauses = to_clauses(formula);
  size_t before = clauses.size();
  int result = f(clauses);
  require(result >= 0, "could not encode a constraint");
  append_new(formula, clauses, before);
  return result;
}

}  // namespace

namespace plivex {

void bind_pbct(py::module_& top) {
  std::string name = py::cast<std::string>(top.attr("__name__"));
  name = name.substr(name.rfind('.') + 1);  // "korvel", as the module's own document names it
  py::module_ m = top.def_submodule("pbct", ("submodule <" + name + ".pbct>").c_str());

  py::enum_<BIMANDER_M_IS>(m, "Bimander_m_is")
      .value("N_HALF", BIMANDER_M_IS::N_HALF)
      .value("N_SQRT", BIMANDER_M_IS::N_SQRT)
      .value("FIXED", BIMANDER_M_IS::FIXED);
  py::enum_<PB2CNF_AMO_Encoder>(m, "AMO_Encoder_type")
      .value("BEST", PB2CNF_AMO_Encoder::BEST)
      .value("NESTED", PB2CNF_AMO_Encoder::NESTED)
      .value("BDD", PB2CNF_AMO_Encoder::BDD)
      .value("BIMANDER", PB2CNF_AMO_Encoder::BIMANDER)
      .value("COMMANDER", PB2CNF_AMO_Encoder::COMMANDER)
      .value("KPRODUCT", PB2CNF_AMO_Encoder::KPRODUCT)
      .value("BINARY", PB2CNF_AMO_Encoder::BINARY)
      .value("PAIRWISE", PB2CNF_AMO_Encoder::PAIRWISE);
  py::enum_<PB2CNF_AMK_Encoder>(m, "AMK_Encoder_type")
      .value("BEST", PB2CNF_AMK_Encoder::BEST)
      .value("BDD", PB2CNF_AMK_Encoder::BDD)
      .value("CARD", PB2CNF_AMK_Encoder::CARD);
  py::enum_<PB2CNF_PB_Encoder>(m, "PB_Encoder_type")
      .value("BEST", PB2CNF_PB_Encoder::BEST)
      .value("BDD", PB2CNF_PB_Encoder::BDD)
      .value("SWC", PB2CNF_PB_Encoder::SWC)
      .value("SORTINGNETWORKS", PB2CNF_PB_Encoder::SORTINGNETWORKS)
      .value("ADDER", PB2CNF_PB_Encoder::ADDER)
      .value("BINARY_MERGE", PB2CNF_PB_Encoder::BINARY_MERGE);
  py::enum_<PBTYPE>(m, "PBTYPE")
      .value("DONTCARE", PBTYPE::DONTCARE)
      .value("AMO", PBTYPE::AMO)
      .value("AMK", PBTYPE::AMK)
      .value("PB", PBTYPE::PB);
  py::enum_<Comparator>(m, "Comparator_type")
      .value("LEQ", Comparator::LEQ)
      .value("GEQ", Comparator::GEQ)
      .value("BOTH", Comparator::BOTH);
  py::enum_<PBL::Sorting::Impl_Dir>(m, "Sorting_Impl_Dir")
      .value("INPUT_TO_OUTPUT", PBL::Sorting::Impl_Dir::INPUT_TO_OUTPUT)
      .value("OUTPUT_TO_INPUT", PBL::Sorting::Impl_Dir::OUTPUT_TO_INPUT)
      .value("BOTH", PBL::Sorting::Impl_Dir::BOTH);

  py::class_<PBConfigClass, std::shared_ptr<PBConfigClass>>(m, "PBConfig")
      .def(py::init<>())
      .def_readwrite("pb_encoder", &PBConfigClass::pb_encoder)
      .def_readwrite("amk_encoder", &PBConfigClass::amk_encoder)
      .def_readwrite("amo_encoder", &PBConfigClass::amo_encoder)
      .def_readwrite("bimander_m_is", &PBConfigClass::bimander_m_is)
      .def_readwrite("bimander_m", &PBConfigClass::bimander_m)
      .def_readwrite("k_product_minimum_lit_count_for_splitting",
                     &PBConfigClass::k_product_minimum_lit_count_for_splitting)
      .def_readwrite("k_product_k", &PBConfigClass::k_product_k)
      .def_readwrite("commander_encoding_k", &PBConfigClass::commander_encoding_k)
      .def_readwrite("use_formula_cache", &PBConfigClass::use_formula_cache)
      .def_readwrite("print_used_encodings", &PBConfigClass::print_used_encodings)
      .def_readwrite("check_for_dup_literals", &PBConfigClass::check_for_dup_literals)
      .def_readwrite("use_gac_binary_merge", &PBConfigClass::use_gac_binary_merge)
      .def_readwrite("binary_merge_no_support_for_single_bits",
                     &PBConfigClass::binary_merge_no_support_for_single_bits)
      .def_readwrite("use_recursive_bdd_test", &PBConfigClass::use_recursive_bdd_test)
      .def_readwrite("use_real_robdds", &PBConfigClass::use_real_robdds)
      .def_readwrite("use_watch_dog_encoding_in_binary_merger",
                     &PBConfigClass::use_watch_dog_encoding_in_binary_merger)
      .def_readwrite("just_approximate", &PBConfigClass::just_approximate)
      .def_readwrite("debug_value", &PBConfigClass::debug_value)
      .def_readwrite("cmd_line_options", &PBConfigClass::cmd_line_options)
      .def_readwrite("config_name", &PBConfigClass::config_name)
      .def_readwrite("approximate_max_value", &PBConfigClass::approximate_max_value)
      .def_readwrite("max_clauses_per_constraint", &PBConfigClass::max_clauses_per_constraint);

  py::class_<statistic, std::shared_ptr<statistic>>(m, "Statistic")
      .def(py::init<>())
      .def_readonly("bdd_gates_encodings", &statistic::bdd_gates_encodings)
      .def_readonly("bdd_clause_encodings", &statistic::bdd_clause_encodings)
      .def_readonly("card_encodings", &statistic::card_encodings)
      .def_readonly("adder_encodings", &statistic::adder_encodings)
      .def_readonly("amo_encodings", &statistic::amo_encodings)
      .def_readonly("clause", &statistic::clause)
      .def_readonly("trivial", &statistic::trivial)
      .def_readonly("amo", &statistic::amo)
      .def_readonly("amk", &statistic::amk)
      .def_readonly("pb", &statistic::pb)
      .def("print_statistic", &statistic::printStatistic)
      .def("print_statistic_relative", &statistic::printStatisticRelative);

  py::class_<ClauseDatabase, PyClauseDatabase, std::shared_ptr<ClauseDatabase>>(m, "ClauseDatabase")
      .def(py::init<>())
      .def(py::init<std::shared_ptr<PBConfigClass>>())
      .def("add_conditional", &ClauseDatabase::addConditional)
      .def("add_conditionals", &ClauseDatabase::addConditionals)
      .def("get_conditionals", [](ClauseDatabase& db) { return db.getConditionals(); })
      .def("add_clause",
           [](ClauseDatabase& db, const std::vector<int32_t>& c) { guarded(db, [&] { db.add_clause(c); }); })
      .def("add_formula", [](ClauseDatabase& db, const Formula& f,
                             AuxVarManager& aux) { guarded(db, [&] { db.addFormula(f, aux); }); })
      .def("add_unsat", [](ClauseDatabase& db) { guarded(db, [&] { db.addUnsat(); }); })
      .def("is_set_to_unsat", &ClauseDatabase::isSetToUnsat)
      .def("delete_is_set_to_unsat_flag", &ClauseDatabase::deleteIsSetToUnsatFlag)
      .def("add_clauses", [](ClauseDatabase& db,
                             const ClauseList& cs) { guarded(db, [&] { db.addClauses(cs); }); })
      .def("__repr__", &ClauseDatabase::to_string_bind)
      .def("__str__", &ClauseDatabase::to_string_bind)
      .def("to_string", [](const ClauseDatabase& db, std::string s) { db.to_string(s); });

  py::class_<VectorClauseDatabase, ClauseDatabase, std::shared_ptr<VectorClauseDatabase>>(m, "VectorClauseDatabase")
      .def(py::init<>())
      .def(py::init<std::shared_ptr<PBConfigClass>>())
      .def("get_clauses", [](VectorClauseDatabase& db) { return db.getClauses(); })
      .def("print_formula", &VectorClauseDatabase::printFormula)
      .def("clear_database", &VectorClauseDatabase::clearDatabase)
      .def("reset_internal_unsat_state", &VectorClauseDatabase::resetInternalUnsatState)
      .def("__repr__", &VectorClauseDatabase::to_string_bind)
      .def("__str__", &VectorClauseDatabase::to_string_bind)
      .def("to_string", [](const VectorClauseDatabase& db, std::string s) { db.to_string(s); });

  py::class_<WeightedLit, std::shared_ptr<WeightedLit>>(m, "WeightedLit")
      .def(py::init<>())
      .def(py::init<int32_t, int64_t>())
      .def(py::init<const WeightedLit&>())
      .def_readwrite("lit", &WeightedLit::lit)
      .def_readwrite("weight", &WeightedLit::weight)
      .def("__lt__", [](const WeightedLit& a, const WeightedLit& b) { return a < b; })
      .def("__gt__", [](const WeightedLit& a, const WeightedLit& b) { return a > b; })
      .def("__eq__", [](const WeightedLit& a, const WeightedLit& b) { return a == b; })
      .def("__ne__", [](const WeightedLit& a, const WeightedLit& b) { return a != b; })
      .def_static("comp_variable_asc", &WeightedLit::compVariable_asc)
      .def_static("comp_variable_des", &WeightedLit::compVariable_des)
      .def_static("comp_variable_des_var", &WeightedLit::compVariable_des_var)
      .def("__repr__", &WeightedLit::to_string_bind)
      .def("__str__", &WeightedLit::to_string_bind)
      .def("to_string", [](const WeightedLit& w, std::string s) { w.to_string(s); });

  py::class_<PBParser, std::shared_ptr<PBParser>>(m, "PBParser")
      .def(py::init<>())
      .def("parse_file", &PBParser::parseFile)
      .def("get_max_var_id", &PBParser::getMaxVarID)
      .def("get_obj_constraint", &PBParser::getObjConstraint)
      .def("has_objective_function", &PBParser::hasObjectiveFunction)
      .def("is_ok", &PBParser::isOk);

  py::class_<PB2CNF, std::shared_ptr<PB2CNF>>(m, "pb2cnf")
      .def(py::init<>())
      .def(py::init<std::shared_ptr<PBConfigClass>>())
      .def(py::init([](std::shared_ptr<PBConfigClass> cfg, statistic* st) { return std::make_shared<PB2CNF>(cfg, st); }),
           py::keep_alive<1, 3>())
      .def("encode_at_most_k",
           [](PB2CNF& pb, const std::vector<int32_t>& lits, int64_t k, py::list formula, int first) {
             return list_entry(formula, std::vector<int64_t>(lits.size(), 1), lits, first,
                               [&](ClauseList& cs) { return pb.encodeAtMostK(lits, k, cs, first); });
           })
      .def("encode_at_least_K",
           [](PB2CNF& pb, const std::vector<int32_t>& lits, int64_t k, py::list formula, int first) {
             return list_entry(formula, std::vector<int64_t>(lits.size(), 1), lits, first,
                               [&](ClauseList& cs) { return pb.encodeAtLeastK(lits, k, cs, first); });
           })
      .def("encode_leq",
           [](PB2CNF& pb, const std::vector<int64_t>& w, const std::vector<int32_t>& lits, int64_t bound,
              py::list formula, int first) {
             return list_entry(formula, w, lits, first,
                               [&](ClauseList& cs) { return pb.encodeLeq(w, lits, bound, cs, first); });
           })
      .def("encode_geq",
           [](PB2CNF& pb, const std::vector<int64_t>& w, const std::vector<int32_t>& lits, int64_t bound,
              py::list formula, int first) {
             return list_entry(formula, w, lits, first,
                               [&](ClauseList& cs) { return pb.encodeGeq(w, lits, bound, cs, first); });
           })
      .def("encode_both",
           [](PB2CNF& pb, const std::vector<int64_t>& w, const std::vector<int32_t>& lits, int64_t leq, int64_t geq,
              py::list formula, int first) {
             return list_entry(formula, w, lits, first,
                               [&](ClauseList& cs) { return pb.encodeBoth(w, lits, leq, geq, cs, first); });
           })
      .def("encode_inc_inital",
           [](PB2CNF& pb, IncPBConstraint& c, ClauseDatabase& db, AuxVarManager& aux) {
             check_input(c.getWeightedLiterals(), c.getConditionals());
             require(guarded(db, [&] { return pb.encodeIncInital(c, db, aux); }), "could not encode a constraint");
           })
      .def("encode",
           [](PB2CNF& pb, const PBConstraint& c, PBSATSolver& solver, AuxVarManager& aux, int limit) {
             check_input(c.getWeightedLiterals(), c.getConditionals());
             require(pb.encode(c, solver, aux, limit), "could not encode a constraint");
           })
      .def("encode2", [](PB2CNF& pb, const PBConstraint& c, ClauseDatabase& db, AuxVarManager& aux) {
        check_input(c.getWeightedLiterals(), c.getConditionals());
        require(guarded(db, [&] { return pb.encode2(c, db, aux); }), "could not encode a constraint");
      });

  py::class_<PBConstraint, std::shared_ptr<PBConstraint>>(m, "PBConstraint")
      .def(py::init<>())
      .def(py::init<const PBConstraint&>())
      .def(py::init<const std::vector<WeightedLit>&, Comparator, int64_t>())
      .def(py::init<const std::vector<WeightedLit>&, Comparator, int64_t, int64_t>())
      .def("add_conditional", &PBConstraint::addConditional)
      .def("add_conditionals", &PBConstraint::addConditionals)
      .def("clear_conditionals", &PBConstraint::clearConditionals)
      .def("get_conditionals", &PBConstraint::getConditionals)
      .def("weighted_literals", [](PBConstraint& c) { return c.weightedLiterals(); })
      .def("get_weighted_literals", &PBConstraint::getWeightedLiterals)
      .def("get_leq", &PBConstraint::getLeq)
      .def("get_geq", &PBConstraint::getGeq)
      .def("set_leq", &PBConstraint::setLeq)
      .def("set_geq", &PBConstraint::setGeq)
      .def("get_comparator", &PBConstraint::getComparator)
      .def("set_comparator", &PBConstraint::setComparator)
      .def("get_leq_constraint", &PBConstraint::getLeqConstraint)
      .def("get_geq_constraint", &PBConstraint::getGeqConstraint)
      .def("get_min_sum", &PBConstraint::getMinSum)
      .def("get_max_sum", [](const PBConstraint& c) { return c.getMaxSum(); })
      .def("get_n", &PBConstraint::getN)
      .def("print_geq", &PBConstraint::printGeq)
      .def("print", &PBConstraint::print)
      .def("print_nonl", &PBConstraint::printNoNL)
      .def("to_string", [](const PBConstraint& c, std::string s) { c.to_string(s); })
      .def("to_string2", [](const PBConstraint& c, std::string s) { c.to_string2(s); })
      .def("__str__", &PBConstraint::to_string_bind)
      .def("__repr__", &PBConstraint::to_string2_bind);

  py::class_<SimplePBConstraint, PBConstraint, std::shared_ptr<SimplePBConstraint>>(m, "SimplePBConstraint")
      .def(py::init<>())
      .def(py::init<const SimplePBConstraint&>())
      .def(py::init<int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t>())
      .def(py::init<int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t, int64_t>())
      .def("get_type", &SimplePBConstraint::getType)
      .def("get_max_weight", &SimplePBConstraint::getMaxWeight)
      .def("get_max_sum", &SimplePBConstraint::getMaxSum)
      .def("print", &SimplePBConstraint::print)
      .def("print_nonl", &SimplePBConstraint::printNoNL)
      .def("to_string", [](const SimplePBConstraint& c, std::string s) { c.to_string(s); })
      .def("__str__", &SimplePBConstraint::to_string_bind)
      .def("__repr__", &SimplePBConstraint::to_string_bind);

  py::class_<IncSimplePBConstraint, SimplePBConstraint, std::shared_ptr<IncSimplePBConstraint>>(
      m, "IncSimplePBConstraint")
      .def(py::init<>())
      .def(py::init<const IncSimplePBConstraint&>())
      .def(py::init<int64_t, int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t>())
      .def(py::init<int64_t, int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t,
                    int64_t>())
      .def("set_incremental_data", &IncSimplePBConstraint::setIncrementalData)
      .def("encode_new_geq",
           [](IncSimplePBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
             require(guarded(db, [&] { return c.encodeNewGeq(b, db, aux); }),
                     "incremental bound on a constraint that was never encoded");
           })
      .def("encode_new_leq", [](IncSimplePBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
        require(guarded(db, [&] { return c.encodeNewLeq(b, db, aux); }),
                "incremental bound on a constraint that was never encoded");
      });

  py::class_<IncPBConstraint, std::shared_ptr<IncPBConstraint>>(m, "IncPBConstraint")
      .def(py::init<>())
      .def(py::init<const IncPBConstraint&>())
      .def(py::init<const std::vector<WeightedLit>&, Comparator, int64_t>())
      .def(py::init<const std::vector<WeightedLit>&, Comparator, int64_t, int64_t>())
      .def("add_conditional", &IncPBConstraint::addConditional)
      .def("add_conditionals", &IncPBConstraint::addConditionals)
      .def("clear_conditionals", &IncPBConstraint::clearConditionals)
      .def("get_conditionals", &IncPBConstraint::getConditionals)
      .def("get_weighted_literals", &IncPBConstraint::getWeightedLiterals)
      .def("get_leq", &IncPBConstraint::getLeq)
      .def("get_geq", &IncPBConstraint::getGeq)
      .def("get_comparator", &IncPBConstraint::getComparator)
      .def("set_comparator", &IncPBConstraint::setComparator)
      .def("get_leq_constraint", &IncPBConstraint::getLeqConstraint)
      .def("get_geq_constraint", &IncPBConstraint::getGeqConstraint)
      .def("get_inc_simple_pb_constraint", &IncPBConstraint::getIncSimplePBConstraint)
      .def("set_inc_simple_pb_constraint", &IncPBConstraint::setIncSimplePBConstraint)
      .def("set_leq_inc_simple_pb_constraint", &IncPBConstraint::setLeqIncSimplePBConstraint)
      .def("set_geq_inc_simple_pb_constraint", &IncPBConstraint::setGeqIncSimplePBConstraint)
      .def("encode_new_leq",
           [](IncPBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
             require(guarded(db, [&] { return c.encodeNewLeq(b, db, aux); }),
                     "incremental bound on a constraint that was never encoded");
           })
      .def("encode_new_geq",
           [](IncPBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
             require(guarded(db, [&] { return c.encodeNewGeq(b, db, aux); }),
                     "incremental bound on a constraint that was never encoded");
           })
      .def("get_non_inc_constraint", &IncPBConstraint::getNonIncConstraint)
      .def("get_n", &IncPBConstraint::getN)
      .def("print", &IncPBConstraint::print)
      .def("to_string", [](const IncPBConstraint& c, std::string s) { c.to_string(s); })
      .def("to_string2", [](const IncPBConstraint& c, std::string s) { c.to_string2(s); })
      .def("__str__", &IncPBConstraint::to_string_bind)
      .def("__repr__", &IncPBConstraint::to_string2_bind);

  py::class_<AuxVarManager, std::shared_ptr<AuxVarManager>>(m, "AuxVarManager")
      .def(py::init([](int first) -> std::shared_ptr<AuxVarManager> {
        return std::make_shared<PyAuxVarManager>(positive_id(first, "AuxVarManager: the first id"));
      }))
      .def("get_variable", &AuxVarManager::getVariable)
      .def("free_variable",
           [](AuxVarManager& a, int v) {
             check_handed_out(a, v, v);
             a.freeVariable(v);
           })
      .def("free_variables",
           [](AuxVarManager& a, int first, int last) {
             if (last < first) return;  // an empty range
             check_handed_out(a, first, last);
             a.freeVariables(first, last);
           })
      .def("free_variables2",
           [](AuxVarManager& a, const std::vector<int32_t>& ids) {
             for (int v : ids) check_handed_out(a, v, v);
             a.freeVariables2(ids);
           })
      .def("get_biggest_returned_aux_var", &AuxVarManager::getBiggestReturnedAuxVar)
      .def("start_remember_returned_variables",
           [](AuxVarManager& a, const std::vector<int32_t>& initial) {
             auto* own = dynamic_cast<PyAuxVarManager*>(&a);
             if (!own) throw std::runtime_error("this AuxVarManager cannot remember variables");
             own->remembered = initial;
             a.startRememberReturnedVariables(&own->remembered);
           })
      .def("get_remembered_variables",
           [](AuxVarManager& a) {
             auto* own = dynamic_cast<PyAuxVarManager*>(&a);
             return own ? own->remembered : std::vector<int32_t>{};
           })
      .def("stop_rememer_returned_variables", &AuxVarManager::stopRememerReturnedVariables)
      .def("reset_aux_vars_to", [](AuxVarManager& a, int v) {
        a.resetAuxVarsTo(positive_id(v, "AuxVarManager: the next id"));
        if (auto* own = dynamic_cast<PyAuxVarManager*>(&a)) own->low = v;
      });

  m.attr("__version__") = get_pbct_version();
  m.def("get_version", []() { return std::string(get_pbct_version()); });
}

}  // namespace plivex
