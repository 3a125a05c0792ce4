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

namespace plivex_pbct {
// A Python integer of any size, typed as the 64-bit integers are: the binding checks its range
// itself and names the argument and the limit.
struct wide_int {
  // This is an owning reference to the Python object as it was passed, not yet a number. The
  // conversion waits until int64_arg, because only the binding's body knows the argument's name
  // and which limit text belongs to it.
  py::object value;
};
}  // namespace plivex_pbct

namespace pybind11::detail {
// The specialisation has to be visible before the first binding that takes a wide_int. Otherwise
// pybind11 would treat the type as an ordinary class that nobody registered, and each such call
// would fail with TypeError.
template <>
struct type_caster<plivex_pbct::wide_int> {
  // The macro declares a member named value of type wide_int, which is why load writes
  // value.value: the caster's member first, then the struct's field. The two texts are what
  // signatures show, the first for an argument and the second for a return value.
  PYBIND11_TYPE_CASTER(plivex_pbct::wide_int, io_name("typing.SupportsInt | typing.SupportsIndex", "int"));
  bool load(handle src, bool) {
    // Anything with __index__ is accepted, such as int, bool or an integer type of another
    // package, while a float like 2.0 is refused and no overload matches. The size is deliberately
    // not tested here: returning false for a huge number would give only pybind11's general
    // message about incompatible arguments. The ignored second parameter means that the strict and
    // the converting pass behave alike.
    if (!src || !PyIndex_Check(src.ptr())) return false;
    // The handle is only borrowed from the call, so a reference of its own is taken. The object
    // then lives as long as the wide_int does, even inside a vector of weights.
    value.value = reinterpret_borrow<object>(src);
    return true;
  }
  // A caster has to return a new reference, which the receiver later releases. Without inc_ref the
  // object would lose one reference too many.
  static handle cast(const plivex_pbct::wide_int& v, return_value_policy, handle) { return v.value.inc_ref(); }
};
}  // namespace pybind11::detail

using plivex_pbct::wide_int;
using PBL::Comparator;
using PBL::PBConstraint;
using PBL::WeightedLit;

namespace {

// A clause database whose sink is the Python method addClauseIntern of a subclass.
class PyClauseDatabase : public ClauseDatabase {
 public:
  using ClauseDatabase::ClauseDatabase;
  // The C++ library calls this for a clause, and the macro passes it on to the method of the same
  // name in the Python subclass. It takes the GIL, converts the clause to a new Python list and
  // calls the method. If the subclass has no such method, the call raises RuntimeError. An
  // exception raised in Python travels as a C++ exception through the library's frames, which is
  // why callers go through guarded.
  void addClauseIntern(const std::vector<int32_t>& clause) override {
    PYBIND11_OVERRIDE_PURE_NAME(void, ClauseDatabase, "addClauseIntern", addClauseIntern, clause);
  }
};

// The Python form keeps its own list of remembered ids, readable after the call that started it,
// and the first id of its counter run, so that only ids it handed out can be given back.
class PyAuxVarManager : public AuxVarManager {
 public:
  // The start value is kept a second time in low, because check_handed_out needs the lower end of
  // the run and asks the base class only for the largest id.
  explicit PyAuxVarManager(int first) : AuxVarManager(first), low(first) {}
  std::vector<int32_t> remembered;
  int low;  // the counter handed out low .. getBiggestReturnedAuxVar()
};

// The value is returned so that the test can stand inside an expression, before a constructor or a
// reset uses it. Id 0 has to be refused because a negated literal is the negative id, and 0 has no
// negation distinct from itself.
int positive_id(int v, const char* what) {
  if (v < 1) throw py::value_error(std::string(what) + " must be a variable id from 1 up, not " + std::to_string(v));
  return v;
}

// Giving back an id this manager never handed out would let it hand out a problem
// variable (or 0) as a fresh one.
void check_handed_out(AuxVarManager& a, int64_t first, int64_t last) {
  // Managers made by the Python constructor are PyAuxVarManager objects and know their lower end.
  // For a manager that came from elsewhere the cast gives null, and 1, the smallest legal variable
  // id, is used instead.
  auto* own = dynamic_cast<PyAuxVarManager*>(&a);
  const int64_t low = own ? own->low : 1;
  const int64_t high = a.getBiggestReturnedAuxVar();
  // With low 10 and a largest id of 14, freeing 12 to 14 passes, while 9 or 15 raises ValueError.
  // Testing the two ends is enough for a whole range, but only if first is not above last, so
  // callers have to deal with an empty range beforehand. A single id is passed as both ends, and
  // the message then leaves out the second number.
  if (first < low || last > high)
    throw py::value_error("AuxVarManager: only variables it handed out (" + std::to_string(low) + " to " +
                          std::to_string(high) + ") can be freed, not " + std::to_string(first) +
                          (first == last ? "" : " to " + std::to_string(last)));
}

// Runs an encoding; whatever it throws (a Python sink raising included), the conditionals the
// library pushed meanwhile are taken off again.
template <class F>
auto guarded(ClauseDatabase& db, F&& f) {
  // The depth has to be taken before f runs. It marks how many conditionals belong to the caller,
  // and those must survive a failure.
  const size_t depth = db.getConditionals().size();
  try {
    // The return type is deduced, so the same helper serves lambdas that return a bool and lambdas
    // that return nothing. On success the conditionals stay as f left them.
    return f();
  } catch (...) {
    // Leftover conditionals would be attached to every later clause and silently weaken it. With 2
    // conditionals from the caller and 1 pushed by the library, the list is cut from 3 back to 2.
    // The comparison matters because resize on a shorter list would pad it with 0, which is not a
    // literal. Clauses that reached the database before the failure are not taken back.
    if (db.getConditionals().size() > depth) db.getConditionals().resize(depth);
    // A bare throw passes on the original exception, so an error raised in a Python sink reaches
    // the Python caller with its own type.
    throw;
  }
}

// pybind11 turns std::runtime_error into Python's RuntimeError. Input that is refused beforehand
// raises ValueError instead, so a caller can tell bad input from an encoding that failed.
void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Literals without a negation and weights whose sums would overflow are refused up front.
void check_input(const std::vector<WeightedLit>& lits, const std::vector<int32_t>& conditionals) {
  // The library describes the first problem as text, and an empty text means that there is none.
  // The conditionals are tested together with the literals, since they end up in the same clauses.
  const std::string problem = PB2CNF::inputProblem(lits, conditionals);
  if (!problem.empty()) throw py::value_error(problem);
}

using ClauseList = std::vector<std::vector<int32_t>>;

// Weights and bounds come as Python integers of any size: one beyond 64 bits does not fit the
// library's type, a TypeError as for any argument that matches no overload, but naming the
// argument and the limit (the plain conversion said only "incompatible function arguments").
int64_t int64_arg(const wide_int& h, const std::string& what, const std::string& limit) {
  // PyNumber_Index returns a new reference, so it is stolen and not borrowed, or it would leak. It
  // gives null when the object's __index__ raises, and the next line then passes that Python error
  // on.
  py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(h.value.ptr()));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  // A number out of range does not raise here: it sets overflow to 1 or -1 and returns -1. So
  // 2**63 ends in the TypeError below, while 2**63 - 1 is returned as it is.
  const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  // The number is printed through Python's str, because it does not fit any C++ integer used here.
  // A bound of 2**63 gives a message that starts with "bound = 9223372036854775808 is beyond 64
  // bits".
  if (overflow != 0) throw py::type_error(what + " = " + std::string(py::str(index)) + " " + limit);
  // The value -1 is both a legal number and the error mark, so only a pending Python error makes
  // it a failure. A genuine -1 goes through to the return.
  if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
  return v;
}

// The number comes from the library's constant, but the "(2^61)" after it is fixed text, so both
// have to change together. int64_arg refuses only what does not fit 64 bits. The limit on the sum
// of the magnitudes is left to check_input, which sees all weights at once.
const std::string weight_limit = "is beyond 64 bits: the weights' magnitudes add up to at most " +
                                 std::to_string(PB2CNF::kMaxWeightSum) + " (2^61)";
// Bounds have no sum to keep within, so the full range of int64_t is allowed and the text names
// its two ends.
const std::string bound_limit = "is beyond 64 bits: bounds lie in -9223372036854775808 to 9223372036854775807";

// The name has to be the one Python callers see in the signature, as it is the start of the error
// message.
int64_t bound_arg(const wide_int& h, const char* name) { return int64_arg(h, name, bound_limit); }

// Converts the weights in order and stops at the first that does not fit.
std::vector<int64_t> weights_arg(const std::vector<wide_int>& ws) {
  std::vector<int64_t> out;
  out.reserve(ws.size());
  // The size of out before the push is the index of the weight being converted, so a third weight
  // that is too large is reported as weights[2].
  for (const wide_int& w : ws) out.push_back(int64_arg(w, "weights[" + std::to_string(out.size()) + "]", weight_limit));
  return out;
}

// This makes a full copy, so the library never works on the caller's own list. An entry that is
// not a sequence of 32-bit integers makes the cast throw, which Python sees as RuntimeError.
ClauseList to_clauses(const py::list& formula) { return formula.cast<ClauseList>(); }

// The list-based entry points add their clauses to the caller's list as well as returning the
// largest auxiliary variable.
void append_new(py::list& formula, const ClauseList& clauses, size_t before) {
  // Only the clauses from before onward are appended, and each becomes a new Python list. The
  // caller's earlier entries stay the same objects. This relies on the encoder adding at the end
  // of the vector and leaving the first entries in place.
  for (size_t i = before; i < clauses.size(); ++i) formula.append(py::cast(clauses[i]));
}

// Checks the arguments of a list entry point, runs it on a copy of the caller's clauses and
// appends the new clauses; a constraint the library could not encode raises like encode2
// and leaves the list as it was.
template <class F>
int list_entry(py::list& formula, const std::vector<int64_t>& weights, const std::vector<int32_t>& lits, int first,
               F&& f) {
  // This test has to come first, because the loop below reads weights by the index of the
  // literals. The cardinality entry points always pass it, as they build one weight per literal.
  if (weights.size() != lits.size())
    throw py::value_error("weights and literals differ in length (" + std::to_string(weights.size()) + " and " +
                          std::to_string(lits.size()) + ")");
  std::vector<WeightedLit> terms;
  terms.reserve(lits.size());
  for (size_t i = 0; i < lits.size(); ++i) terms.emplace_back(lits[i], weights[i]);
  // The list entry points have no conditionals, so an empty list is passed. The check comes before
  // the formula is copied, so bad input costs little and changes nothing.
  check_input(terms, {});
  int64_t top = 0;
  // Finds the largest variable, ignoring signs. For the literals 3, -7 and 5 it is 7. The cast to
  // 64 bits comes before the minus sign, so that even the smallest 32-bit value can be negated
  // without overflow.
  for (int32_t l : lits) top = std::max<int64_t>(top, l < 0 ? -static_cast<int64_t>(l) : l);
  // An auxiliary variable that equals a literal's variable would change the meaning of the
  // constraint. With a largest variable of 7, first has to be at least 8, and with no literals at
  // all at least 1. The test sees only this constraint's literals: variables that occur just in
  // the clauses already in formula have to be kept below first by the caller.
  if (first <= top)
    throw py::value_error("the first auxiliary variable (" + std::to_string(first) +
                          ") must be above every literal's variable (" + std::to_string(top) + ")");
  // From here on the work is done on the copy, and before marks where the new clauses will start.
  ClauseList clauses = to_clauses(formula);
  size_t before = clauses.size();
  // The callback returns the largest auxiliary variable, or a negative number when the constraint
  // could not be encoded. With first = 8 and no auxiliary variable used, the result is 7.
  int result = f(clauses);
  // Zero has to count as success: with no literals and first = 1, an encoding without auxiliary
  // variables returns 0. The test stands before append_new, which is what keeps the caller's list
  // unchanged on failure.
  require(result >= 0, "could not encode a constraint");
  append_new(formula, clauses, before);
  return result;
}

}  // namespace

namespace plivex {

// The order of registration matters. A base class has to be registered before its derived classes,
// or the import fails, and a type should be known before a signature names it. So enums come
// first, then the configuration, the counters and the clause databases, then the constraints and
// the variable manager. Methods of PBParser and pb2cnf that need the later classes are added at
// the end.
void pybind_submodule_pbct(py::module_& m) {

  // None of these enums exports its values into the module, so Python code writes
  // Bimander_m_is.FIXED and not just FIXED. FIXED is the choice that makes the bimander_m field of
  // PBConfig count.
  py::enum_<BIMANDER_M_IS>(m, "Bimander_m_is", "How the bimander encoding chooses its group count.")
      .value("N_HALF", BIMANDER_M_IS::N_HALF)
      .value("N_SQRT", BIMANDER_M_IS::N_SQRT)
      .value("FIXED", BIMANDER_M_IS::FIXED);
  // BEST, BDD and other names occur in several of the encoder enums. This works because each value
  // stays inside its own enum, so exporting them into the module would make them collide.
  py::enum_<PB2CNF_AMO_Encoder>(m, "AMO_Encoder_type", "The encoding of at-most-one constraints.")
      .value("BEST", PB2CNF_AMO_Encoder::BEST)
      .value("NESTED", PB2CNF_AMO_Encoder::NESTED)
      .value("BDD", PB2CNF_AMO_Encoder::BDD)
      .value("BIMANDER", PB2CNF_AMO_Encoder::BIMANDER)
      .value("COMMANDER", PB2CNF_AMO_Encoder::COMMANDER)
      .value("KPRODUCT", PB2CNF_AMO_Encoder::KPRODUCT)
      .value("BINARY", PB2CNF_AMO_Encoder::BINARY)
      .value("PAIRWISE", PB2CNF_AMO_Encoder::PAIRWISE);
  py::enum_<PB2CNF_AMK_Encoder>(m, "AMK_Encoder_type", "The encoding of at-most-k constraints.")
      .value("BEST", PB2CNF_AMK_Encoder::BEST)
      .value("BDD", PB2CNF_AMK_Encoder::BDD)
      .value("CARD", PB2CNF_AMK_Encoder::CARD);
  // A value from one encoder enum is not accepted where another is expected: assigning
  // AMK_Encoder_type.BDD to pb_encoder raises TypeError, although both have a BDD.
  py::enum_<PB2CNF_PB_Encoder>(m, "PB_Encoder_type", "The encoding of general pseudo-Boolean constraints.")
      .value("BEST", PB2CNF_PB_Encoder::BEST)
      .value("BDD", PB2CNF_PB_Encoder::BDD)
      .value("SWC", PB2CNF_PB_Encoder::SWC)
      .value("SORTINGNETWORKS", PB2CNF_PB_Encoder::SORTINGNETWORKS)
      .value("ADDER", PB2CNF_PB_Encoder::ADDER)
      .value("BINARY_MERGE", PB2CNF_PB_Encoder::BINARY_MERGE);
  py::enum_<PBTYPE>(m, "PBTYPE", "The type of a normalised constraint.")
      .value("DONTCARE", PBTYPE::DONTCARE)
      .value("AMO", PBTYPE::AMO)
      .value("AMK", PBTYPE::AMK)
      .value("PB", PBTYPE::PB);
  // BOTH occurs here and in Sorting_Impl_Dir with different meanings. Here it stands for a
  // constraint with two bounds, for which the constraint classes have a constructor that takes leq
  // and geq.
  py::enum_<Comparator>(m, "Comparator_type", "The bound of a constraint: LEQ, GEQ or BOTH.")
      .value("LEQ", Comparator::LEQ)
      .value("GEQ", Comparator::GEQ)
      .value("BOTH", Comparator::BOTH);
  py::enum_<PBL::Sorting::Impl_Dir>(m, "Sorting_Impl_Dir", "The direction of a sorting network's implications.")
      .value("INPUT_TO_OUTPUT", PBL::Sorting::Impl_Dir::INPUT_TO_OUTPUT)
      .value("OUTPUT_TO_INPUT", PBL::Sorting::Impl_Dir::OUTPUT_TO_INPUT)
      .value("BOTH", PBL::Sorting::Impl_Dir::BOTH);

  // The holder has to be std::shared_ptr because the constructors of the clause databases and of
  // pb2cnf take the configuration as one. It then stays alive as long as either side holds it, and
  // no keep_alive is needed.
  py::class_<PBConfigClass, std::shared_ptr<PBConfigClass>>(m, "PBConfig",
                                                          "The encoder configuration, shared with whoever gets it.")
      .def(py::init<>(), "A configuration with the default encoders and limits.")
      .def_readwrite("pb_encoder", &PBConfigClass::pb_encoder,
                     "The PB_Encoder_type for general pseudo-Boolean constraints.")
      .def_readwrite("amk_encoder", &PBConfigClass::amk_encoder, "The AMK_Encoder_type for at-most-k constraints.")
      .def_readwrite("amo_encoder", &PBConfigClass::amo_encoder, "The AMO_Encoder_type for at-most-one constraints.")
      .def_readwrite("bimander_m_is", &PBConfigClass::bimander_m_is,
                     "How the group count m of the bimander encoding is chosen (Bimander_m_is).")
      .def_readwrite("bimander_m", &PBConfigClass::bimander_m,
                     "The group count of the bimander encoding when bimander_m_is is FIXED.")
      .def_readwrite("k_product_minimum_lit_count_for_splitting",
                     &PBConfigClass::k_product_minimum_lit_count_for_splitting,
                     "The literal count from which the k-product encoding splits.")
      .def_readwrite("k_product_k", &PBConfigClass::k_product_k, "The k of the k-product encoding.")
      .def_readwrite("commander_encoding_k", &PBConfigClass::commander_encoding_k,
                     "The group size of the commander encoding.")
      .def_readwrite("use_formula_cache", &PBConfigClass::use_formula_cache, "Whether encoded formulas are cached.")
      .def_readwrite("print_used_encodings", &PBConfigClass::print_used_encodings,
                     "Whether the encoding chosen for each constraint is logged.")
      .def_readwrite("check_for_dup_literals", &PBConfigClass::check_for_dup_literals,
                     "Whether repeated literals are dropped from the clauses.")
      .def_readwrite("use_gac_binary_merge", &PBConfigClass::use_gac_binary_merge,
                     "Whether the binary merge encoding keeps generalised arc consistency.")
      .def_readwrite("binary_merge_no_support_for_single_bits",
                     &PBConfigClass::binary_merge_no_support_for_single_bits,
                     "Whether the binary merge encoding leaves out support for single bits.")
      .def_readwrite("use_recursive_bdd_test", &PBConfigClass::use_recursive_bdd_test,
                     "Whether the BDD encoding uses the recursive test.")
      .def_readwrite("use_real_robdds", &PBConfigClass::use_real_robdds,
                     "Whether the BDD encoding builds reduced ordered BDDs.")
      .def_readwrite("use_watch_dog_encoding_in_binary_merger",
                     &PBConfigClass::use_watch_dog_encoding_in_binary_merger,
                     "Whether the binary merger uses the watchdog encoding.")
      .def_readwrite("just_approximate", &PBConfigClass::just_approximate,
                     "Whether constraints are only approximated.")
      .def_readwrite("debug_value", &PBConfigClass::debug_value, "A free text for debugging.")
      .def_readwrite("cmd_line_options", &PBConfigClass::cmd_line_options, "A set of option texts.")
      .def_readwrite("config_name", &PBConfigClass::config_name, "The configuration's name.")
      .def_readwrite("approximate_max_value", &PBConfigClass::approximate_max_value,
                     "The largest value used when approximating.")
      .def_readwrite("max_clauses_per_constraint", &PBConfigClass::max_clauses_per_constraint,
                     "The clause budget of one constraint's encoding.");

  // The counters are readable but not writable from Python. pb2cnf takes this object as a raw
  // pointer, so the shared_ptr holder alone does not keep it alive for the encoder, and the
  // constructor there adds keep_alive.
  py::class_<statistic, std::shared_ptr<statistic>>(m, "Statistic", "Counters of the encodings a pb2cnf made.")
      .def(py::init<>(), "A record with every counter 0.")
      .def_readonly("bdd_gates_encodings", &statistic::bdd_gates_encodings, "The number of BDD encodings with gates.")
      .def_readonly("bdd_clause_encodings", &statistic::bdd_clause_encodings,
                    "The number of BDD encodings with clauses.")
      .def_readonly("card_encodings", &statistic::card_encodings, "The number of cardinality encodings.")
      .def_readonly("adder_encodings", &statistic::adder_encodings, "The number of adder encodings.")
      .def_readonly("amo_encodings", &statistic::amo_encodings, "The number of at-most-one encodings.")
      .def_readonly("clause", &statistic::clause, "The number of constraints that were one clause.")
      .def_readonly("trivial", &statistic::trivial, "The number of trivial constraints.")
      .def_readonly("amo", &statistic::amo, "The number of at-most-one constraints.")
      .def_readonly("amk", &statistic::amk, "The number of at-most-k constraints.")
      .def_readonly("pb", &statistic::pb, "The number of general pseudo-Boolean constraints.")
      .def("print_statistic", &statistic::printStatistic, "Writes the counters to the log.")
      .def("print_statistic_relative", &statistic::printStatisticRelative,
           "Writes the counters to the log as shares of all encodings.");

  // PyClauseDatabase is the class pybind11 creates when a Python subclass is instantiated, and it
  // is what makes the Python override reachable from C++. The methods that can emit clauses run
  // through guarded, because the sink may raise in the middle of an addition. get_conditionals
  // returns a copy, so changing that list does not touch the database.
  py::class_<ClauseDatabase, PyClauseDatabase, std::shared_ptr<ClauseDatabase>>(
      m, "ClauseDatabase", "A clause sink; a Python subclass receives each clause in its method addClauseIntern.")
      .def(py::init<>(), "A database without configuration; a Python subclass supplies addClauseIntern(self, clause).")
      .def(py::init<std::shared_ptr<PBConfigClass>>(),
           py::arg("config"), "A database sharing a PBConfig; a Python subclass supplies addClauseIntern(self, "
           "clause).")
      .def("add_conditional", &ClauseDatabase::addConditional,
           py::arg("lit"), "Adds a literal that every later clause is conditioned on.")
      .def("add_conditionals", &ClauseDatabase::addConditionals,
           py::arg("lits"), "Adds literals that every later clause is conditioned on.")
      .def("get_conditionals", [](ClauseDatabase& db) { return db.getConditionals(); },
           "The conditional literals, as a list.")
      .def("add_clause",
           [](ClauseDatabase& db, const std::vector<int32_t>& c) { guarded(db, [&] { db.add_clause(c); }); },
           py::arg("clause"), "Adds a clause (a list of literals), with the conditionals.")
      .def("add_formula", [](ClauseDatabase& db, const Formula& f,
                             AuxVarManager& aux) { guarded(db, [&] { db.addFormula(f, aux); }); },
           py::arg("formula"), py::arg("aux"), "Adds a formula tree (which has no Python form).")
      .def("add_unsat", [](ClauseDatabase& db) { guarded(db, [&] { db.addUnsat(); }); },
           "Adds the empty clause (under the conditionals) and marks the database unsatisfiable.")
      .def("is_set_to_unsat", &ClauseDatabase::isSetToUnsat, "True when the database was marked unsatisfiable.")
      .def("delete_is_set_to_unsat_flag", &ClauseDatabase::deleteIsSetToUnsatFlag, "Clears the unsatisfiable mark.")
      .def("add_clauses", [](ClauseDatabase& db,
                             const ClauseList& cs) { guarded(db, [&] { db.addClauses(cs); }); },
           py::arg("clauses"), "Adds every clause of a list of clauses.")
      .def("__repr__", &ClauseDatabase::to_string_bind, "The database as text.")
      .def("__str__", &ClauseDatabase::to_string_bind, "The database as text.")
      .def("to_string", [](const ClauseDatabase& db, std::string s) { db.to_string(s); },
           py::arg("text"), "Writes the database as text into a copy of text; returns None (use str()).");

  // Naming ClauseDatabase as the base lets an object of this class be passed wherever a
  // ClauseDatabase is expected and gives it add_clause and the other inherited methods. No
  // trampoline class is listed, so a Python subclass that defines addClauseIntern is not called
  // back from C++. For a Python sink, derive from ClauseDatabase instead.
  py::class_<VectorClauseDatabase, ClauseDatabase, std::shared_ptr<VectorClauseDatabase>>(
      m, "VectorClauseDatabase", "A clause database that keeps its clauses in a list.")
      .def(py::init<>(), "A database that keeps its clauses, without configuration.")
      .def(py::init<std::shared_ptr<PBConfigClass>>(),
           py::arg("config"), "A database that keeps its clauses, sharing a PBConfig.")
      .def("get_clauses", [](VectorClauseDatabase& db) { return db.getClauses(); },
           "A copy of the clauses, as a list of lists of literals.")
      .def("print_formula", &VectorClauseDatabase::printFormula, "The clauses as text.")
      .def("clear_database", &VectorClauseDatabase::clearDatabase, "Removes every clause.")
      .def("reset_internal_unsat_state", &VectorClauseDatabase::resetInternalUnsatState,
           "Clears the unsatisfiable state.")
      .def("__repr__", &VectorClauseDatabase::to_string_bind, "The database as text.")
      .def("__str__", &VectorClauseDatabase::to_string_bind, "The database as text.")
      .def("to_string", [](const VectorClauseDatabase& db, std::string s) { db.to_string(s); },
           py::arg("text"), "Writes the database as text into a copy of text; returns None (use str()).");

  // pybind11 sets __hash__ to None for a class that defines __eq__ without it, so a WeightedLit
  // cannot go into a set or serve as a dict key. The comparisons are not marked as operators, so
  // comparing with another type, as in w == 3, raises TypeError instead of giving False. The
  // constructor reports an oversized weight through int64_arg, while assigning to the weight
  // attribute uses pybind11's plain conversion and its general message.
  py::class_<WeightedLit, std::shared_ptr<WeightedLit>>(m, "WeightedLit", "A literal with its integer weight.")
      .def(py::init<>(), "Literal 0 of weight 0.")
      .def(py::init([](int32_t lit, const wide_int& w) { return WeightedLit(lit, int64_arg(w, "weight", weight_limit)); }),
           py::arg("lit"), py::arg("weight"), "A literal with its weight.")
      .def(py::init<const WeightedLit&>(), py::arg("other"), "A copy of another weighted literal.")
      .def_readwrite("lit", &WeightedLit::lit, "The literal.")
      .def_readwrite("weight", &WeightedLit::weight, "The weight.")
      .def("__lt__", [](const WeightedLit& a, const WeightedLit& b) { return a < b; },
           py::arg("other"), "Compares the literals alone.")
      .def("__gt__", [](const WeightedLit& a, const WeightedLit& b) { return a > b; },
           py::arg("other"), "Compares the literals alone.")
      .def("__eq__", [](const WeightedLit& a, const WeightedLit& b) { return a == b; },
           py::arg("other"), "True when the literals are equal (the weights are ignored).")
      .def("__ne__", [](const WeightedLit& a, const WeightedLit& b) { return a != b; },
           py::arg("other"), "True when the literals differ (the weights are ignored).")
      .def_static("comp_variable_asc", &WeightedLit::compVariable_asc,
                  py::arg("a"), py::arg("b"), "True when a's weight is below b's.")
      .def_static("comp_variable_des", &WeightedLit::compVariable_des,
                  py::arg("a"), py::arg("b"), "True when a's weight is above b's.")
      .def_static("comp_variable_des_var", &WeightedLit::compVariable_des_var,
                  py::arg("a"), py::arg("b"), "True when a's variable is above b's.")
      .def("__repr__", &WeightedLit::to_string_bind, "The weighted literal as text.")
      .def("__str__", &WeightedLit::to_string_bind, "The weighted literal as text.")
      .def("to_string", [](const WeightedLit& w, std::string s) { w.to_string(s); },
           py::arg("text"), "Writes the weighted literal as text into a copy of text; returns None (use str()).");

  // A signature names a class by its Python name only when the class is registered by then: the
  // methods that take or give a PBConstraint or an AuxVarManager come after those classes.
  py::class_<PBParser, std::shared_ptr<PBParser>> parser(m, "PBParser", "A reader of pseudo-Boolean OPB files.");
  // Only methods with plain result types are defined here. The parser variable is kept until the
  // end of the function, where parse_file and get_obj_constraint are added.
  parser.def(py::init<>(), "A reader of OPB files.")
      .def("get_max_var_id", &PBParser::getMaxVarID, "The largest variable id of the file read.")
      .def("has_objective_function", &PBParser::hasObjectiveFunction, "True when the file read has an objective.")
      .def("is_ok", &PBParser::isOk, "True when the last file was read without error.");

  // The class object is a local variable that the lambda pb2cnf_on_constraints captures by
  // reference, so that lambda has to be called before this function returns.
  py::class_<PB2CNF, std::shared_ptr<PB2CNF>> pb2cnf(m, "pb2cnf",
                                                     "Encodes pseudo-Boolean and cardinality constraints into CNF.");
  // In keep_alive<1, 3> the 1 is the new encoder, 2 would be the configuration and 3 is the
  // statistic. The encoder stores a bare pointer to the counters, so the Statistic object must not
  // be collected while the encoder exists. The configuration needs no such tie, being held by a
  // shared_ptr.
  pb2cnf.def(py::init<>(), "An encoder with its own default configuration.")
      .def(py::init<std::shared_ptr<PBConfigClass>>(), py::arg("config"), "An encoder sharing a PBConfig.")
      .def(py::init([](std::shared_ptr<PBConfigClass> cfg, statistic* st) { return std::make_shared<PB2CNF>(cfg, st); }),
           py::keep_alive<1, 3>(),
           py::arg("config"), py::arg("stat"), "An encoder sharing a PBConfig and counting into a Statistic (kept "
           "alive).")
      .def("encode_at_most_k",
           [](PB2CNF& pb, const std::vector<int32_t>& lits, const wide_int& k_arg, py::list formula, int first) {
             // The bound is converted before anything else, so a k that does not fit 64 bits is
             // reported by name and the formula is never copied.
             const int64_t k = bound_arg(k_arg, "k");
             // A cardinality constraint is treated as a weighted one with weight 1 for each
             // literal, so 3 literals get the weights 1, 1, 1 and the common checks apply. formula
             // is passed by value, but a py::list is only a handle, so the clauses appended to it
             // appear in the caller's list.
             return list_entry(formula, std::vector<int64_t>(lits.size(), 1), lits, first,
                               [&](ClauseList& cs) { return pb.encodeAtMostK(lits, k, cs, first); });
           },
           py::arg("lits"), py::arg("k"), py::arg("formula"), py::arg("first_aux_var"),
           "Encodes sum(lits) <= k; the new clauses are appended to formula. Returns the largest auxiliary "
           "variable used (first_aux_var - 1 for none); ValueError for bad input, RuntimeError when it cannot be "
           "encoded.")
      .def("encode_at_least_K",
           [](PB2CNF& pb, const std::vector<int32_t>& lits, const wide_int& k_arg, py::list formula, int first) {
             const int64_t k = bound_arg(k_arg, "k");
             // This differs from encode_at_most_k only in the library call. The unit weights are
             // needed just for the checks, as the library gets the literals and k alone.
             return list_entry(formula, std::vector<int64_t>(lits.size(), 1), lits, first,
                               [&](ClauseList& cs) { return pb.encodeAtLeastK(lits, k, cs, first); });
           },
           py::arg("lits"), py::arg("k"), py::arg("formula"), py::arg("first_aux_var"),
           "Encodes sum(lits) >= k; the new clauses are appended to formula. Returns the largest auxiliary "
           "variable used (first_aux_var - 1 for none); ValueError for bad input, RuntimeError when it cannot be "
           "encoded.")
      .def("encode_leq",
           [](PB2CNF& pb, const std::vector<wide_int>& w_arg, const std::vector<int32_t>& lits, const wide_int& bound_a,
              py::list formula, int first) {
             // All weights are converted before the bound, so when both are out of range the error
             // names the weight.
             const std::vector<int64_t> w = weights_arg(w_arg);
             const int64_t bound = bound_arg(bound_a, "bound");
             // The callback captures by reference, which is sound because list_entry runs it
             // before it returns. list_entry hands it the copied clauses, and the encoder adds its
             // own at the end of them.
             return list_entry(formula, w, lits, first,
                               [&](ClauseList& cs) { return pb.encodeLeq(w, lits, bound, cs, first); });
           },
           py::arg("weights"), py::arg("lits"), py::arg("bound"), py::arg("formula"), py::arg("first_aux_var"),
           "Encodes sum(weights * lits) <= bound; the new clauses are appended to formula. Returns the largest "
           "auxiliary variable used (first_aux_var - 1 for none); ValueError for bad input, RuntimeError when it "
           "cannot be encoded.")
      .def("encode_geq",
           [](PB2CNF& pb, const std::vector<wide_int>& w_arg, const std::vector<int32_t>& lits, const wide_int& bound_a,
              py::list formula, int first) {
             const std::vector<int64_t> w = weights_arg(w_arg);
             const int64_t bound = bound_arg(bound_a, "bound");
             // The same converted weights are used twice, once for the checks in list_entry and
             // once by the encoder, so what was checked is exactly what is encoded.
             return list_entry(formula, w, lits, first,
                               [&](ClauseList& cs) { return pb.encodeGeq(w, lits, bound, cs, first); });
           },
           py::arg("weights"), py::arg("lits"), py::arg("bound"), py::arg("formula"), py::arg("first_aux_var"),
           "Encodes sum(weights * lits) >= bound; the new clauses are appended to formula. Returns the largest "
           "auxiliary variable used (first_aux_var - 1 for none); ValueError for bad input, RuntimeError when it "
           "cannot be encoded.")
      .def("encode_both",
           [](PB2CNF& pb, const std::vector<wide_int>& w_arg, const std::vector<int32_t>& lits, const wide_int& leq_a,
              const wide_int& geq_a, py::list formula, int first) {
             const std::vector<int64_t> w = weights_arg(w_arg);
             // The upper bound comes first, in the parameter order of the Python signature and of
             // encodeBoth. Both have the same type, so swapping them would compile without a word
             // and encode another constraint.
             const int64_t leq = bound_arg(leq_a, "leq"), geq = bound_arg(geq_a, "geq");
             return list_entry(formula, w, lits, first,
                               [&](ClauseList& cs) { return pb.encodeBoth(w, lits, leq, geq, cs, first); });
           },
           py::arg("weights"), py::arg("lits"), py::arg("leq"), py::arg("geq"), py::arg("formula"),
           py::arg("first_aux_var"), "Encodes geq <= sum(weights * lits) <= leq; the new clauses are appended to "
           "formula. Returns the largest auxiliary variable used (first_aux_var - 1 for none); ValueError for bad "
           "input, RuntimeError when it cannot be encoded.");
  // The definitions are wrapped in a lambda so that they can be written next to the class but run
  // later, once PBConstraint, IncPBConstraint and AuxVarManager are registered. Run at this place,
  // their signatures would show raw C++ type names.
  const auto pb2cnf_on_constraints = [&pb2cnf] {
    pb2cnf.def("encode_inc_inital",
           [](PB2CNF& pb, IncPBConstraint& c, ClauseDatabase& db, AuxVarManager& aux) {
             // The check runs before the library sees the constraint, so refused input leaves both
             // the database and the variable manager untouched.
             check_input(c.getWeightedLiterals(), c.getConditionals());
             // There are two ways to fail. An exception, for instance from a Python sink, passes
             // through guarded, which trims the conditionals and throws it on. A plain false
             // result is turned into RuntimeError by require. This call has to come before
             // encode_new_leq or encode_new_geq on the same constraint, since those fail for one
             // that was never encoded.
             require(guarded(db, [&] { return pb.encodeIncInital(c, db, aux); }), "could not encode a constraint");
           },
           py::arg("constraint"), py::arg("db"), py::arg("aux"), "Encodes an IncPBConstraint into a ClauseDatabase "
           "so that its bounds can be tightened later; RuntimeError when it cannot.")
      .def("encode",
           [](PB2CNF& pb, const PBConstraint& c, PBSATSolver& solver, AuxVarManager& aux, int limit) {
             check_input(c.getWeightedLiterals(), c.getConditionals());
             // No guarded is needed here, because there is no ClauseDatabase whose conditionals
             // could be left behind.
             require(pb.encode(c, solver, aux, limit), "could not encode a constraint");
           },
           py::arg("constraint"), py::arg("solver"), py::arg("aux"), py::arg("limit"),
           "Encodes into a SAT-solver interface (which has no Python form).")
      .def("encode2", [](PB2CNF& pb, const PBConstraint& c, ClauseDatabase& db, AuxVarManager& aux) {
        check_input(c.getWeightedLiterals(), c.getConditionals());
        // The constraint is taken by const reference. Clauses go straight into db and not into a
        // copy as in the list entry points, so those added before a failure stay there.
        require(guarded(db, [&] { return pb.encode2(c, db, aux); }), "could not encode a constraint");
      },
           py::arg("constraint"), py::arg("db"), py::arg("aux"), "Encodes a PBConstraint into a ClauseDatabase with "
           "auxiliary variables from aux; ValueError for bad input, RuntimeError when it cannot be encoded.");
  };

  py::class_<PBConstraint, std::shared_ptr<PBConstraint>>(
      m, "PBConstraint",
      "A pseudo-Boolean constraint: weighted literals, a comparator and its bounds, and conditionals.")
      .def(py::init<>(), "An empty constraint.")
      .def(py::init<const PBConstraint&>(), py::arg("other"), "A copy of another PBConstraint.")
      .def(py::init([](const std::vector<WeightedLit>& lits, Comparator c, const wide_int& bound) {
             // The bound goes through bound_arg, so 2**63 is reported with its name and range.
             // This overload and the next differ in the number of arguments: PBConstraint(lits, c,
             // 5) lands here, and a fourth argument selects the one with two bounds.
             return PBConstraint(lits, c, bound_arg(bound, "bound"));
           }),
           py::arg("lits"), py::arg("comparator"), py::arg("bound"), "A constraint over a list of WeightedLit with "
           "one bound (LEQ or GEQ by the comparator).")
      .def(py::init([](const std::vector<WeightedLit>& lits, Comparator c, const wide_int& leq, const wide_int& geq) {
             // leq comes before geq, so the constraint 2 <= sum <= 5 is written with 5 first and 2
             // second. The setters set_leq and set_geq use pybind11's plain conversion instead of
             // bound_arg.
             return PBConstraint(lits, c, bound_arg(leq, "leq"), bound_arg(geq, "geq"));
           }),
           py::arg("lits"), py::arg("comparator"), py::arg("leq"), py::arg("geq"),
           "A constraint over a list of WeightedLit with both bounds.")
      .def("add_conditional", &PBConstraint::addConditional,
           py::arg("lit"), "Adds a literal the constraint is conditioned on.")
      .def("add_conditionals", &PBConstraint::addConditionals,
           py::arg("lits"), "Adds literals the constraint is conditioned on.")
      .def("clear_conditionals", &PBConstraint::clearConditionals, "Removes the conditionals.")
      .def("get_conditionals", &PBConstraint::getConditionals, "The conditional literals, as a list.")
      .def("weighted_literals", [](PBConstraint& c) { return c.weightedLiterals(); },
           "Copies of the weighted literals.")
      .def("get_weighted_literals", &PBConstraint::getWeightedLiterals, "Copies of the weighted literals.")
      .def("get_leq", &PBConstraint::getLeq, "The upper bound.")
      .def("get_geq", &PBConstraint::getGeq, "The lower bound.")
      .def("set_leq", &PBConstraint::setLeq, py::arg("leq"), "Sets the upper bound.")
      .def("set_geq", &PBConstraint::setGeq, py::arg("geq"), "Sets the lower bound.")
      .def("get_comparator", &PBConstraint::getComparator, "The Comparator_type.")
      .def("set_comparator", &PBConstraint::setComparator, py::arg("comparator"), "Sets the Comparator_type.")
      .def("get_leq_constraint", &PBConstraint::getLeqConstraint, "A new constraint: the upper-bound half.")
      .def("get_geq_constraint", &PBConstraint::getGeqConstraint, "A new constraint: the lower-bound half.")
      .def("get_min_sum", &PBConstraint::getMinSum, "The smallest sum the literals can reach.")
      .def("get_max_sum", [](const PBConstraint& c) { return c.getMaxSum(); },
           "The largest sum the literals can reach.")
      .def("get_n", &PBConstraint::getN, "The number of literals.")
      .def("print_geq", &PBConstraint::printGeq,
           py::arg("error"), "Writes the lower-bound form to the log (with error, at error level).")
      .def("print", &PBConstraint::print,
           py::arg("error"), "Writes the constraint to the log (with error, at error level).")
      .def("print_nonl", &PBConstraint::printNoNL,
           py::arg("error"), "Writes the constraint to the log without a line end (with error, at error level).")
      .def("to_string", [](const PBConstraint& c, std::string s) { c.to_string(s); },
           py::arg("text"), "Writes the constraint as text into a copy of text; returns None (use str()).")
      .def("to_string2", [](const PBConstraint& c, std::string s) { c.to_string2(s); },
           py::arg("text"), "Writes the constraint as text into a copy of text; returns None (use repr()).")
      .def("__str__", &PBConstraint::to_string_bind, "The constraint as text.")
      .def("__repr__", &PBConstraint::to_string2_bind, "The constraint as text, with its conditionals.");

  // PBConstraint is named as the base, so its accessors are inherited and an object of this class
  // can be passed to encode2. The two long constructors are told apart by their argument count, 6
  // or 7. Their numbers, max_sum and max_weight among them, are passed on as given, so the caller
  // has to make them match the literals.
  py::class_<SimplePBConstraint, PBConstraint, std::shared_ptr<SimplePBConstraint>>(
      m, "SimplePBConstraint", "A normalised constraint of a known type (AMO, AMK or PB), ready for an encoder.")
      .def(py::init<>(), "An empty simplified constraint.")
      .def(py::init<const SimplePBConstraint&>(), py::arg("other"), "A copy of another SimplePBConstraint.")
      .def(py::init<int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t>(),
           py::arg("max_sum"), py::arg("max_weight"), py::arg("type"), py::arg("lits"), py::arg("comparator"),
           py::arg("bound"), "A simplified constraint of the given PBTYPE with one bound.")
      .def(py::init<int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t, int64_t>(),
           py::arg("max_sum"), py::arg("max_weight"), py::arg("type"), py::arg("lits"), py::arg("comparator"),
           py::arg("leq"), py::arg("geq"), "A simplified constraint of the given PBTYPE with both bounds.")
      .def("get_type", &SimplePBConstraint::getType, "The PBTYPE (AMO, AMK, PB, ...).")
      .def("get_max_weight", &SimplePBConstraint::getMaxWeight, "The largest weight.")
      .def("get_max_sum", &SimplePBConstraint::getMaxSum, "The largest sum.")
      .def("print", &SimplePBConstraint::print,
           py::arg("error"), "Writes the constraint to the log (with error, at error level).")
      .def("print_nonl", &SimplePBConstraint::printNoNL,
           py::arg("error"), "Writes the constraint to the log without a line end (with error, at error level).")
      .def("to_string", [](const SimplePBConstraint& c, std::string s) { c.to_string(s); },
           py::arg("text"), "Writes the constraint as text into a copy of text; returns None (use str()).")
      .def("__str__", &SimplePBConstraint::to_string_bind, "The constraint as text.")
      .def("__repr__", &SimplePBConstraint::to_string_bind, "The constraint as text.");

  // This adds normalized_offset as the third argument, so the counts here are 7 and 8. Seven
  // arguments therefore mean one bound in this class but two bounds in the base class, which is
  // easy to mix up when code moves from one to the other.
  py::class_<IncSimplePBConstraint, SimplePBConstraint, std::shared_ptr<IncSimplePBConstraint>>(
      m, "IncSimplePBConstraint", "A normalised constraint whose bounds can be tightened after its encoding.")
      .def(py::init<>(), "An empty incremental simplified constraint.")
      .def(py::init<const IncSimplePBConstraint&>(), py::arg("other"), "A copy of another IncSimplePBConstraint.")
      .def(py::init<int64_t, int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t>(),
           py::arg("max_sum"), py::arg("max_weight"), py::arg("normalized_offset"), py::arg("type"), py::arg("lits"),
           py::arg("comparator"), py::arg("bound"), "An incremental simplified constraint with one bound.")
      .def(py::init<int64_t, int64_t, int64_t, PBTYPE, const std::vector<WeightedLit>&, Comparator, int64_t,
                    int64_t>(),
           py::arg("max_sum"), py::arg("max_weight"), py::arg("normalized_offset"), py::arg("type"), py::arg("lits"),
           py::arg("comparator"), py::arg("leq"), py::arg("geq"), "An incremental simplified constraint with both "
           "bounds.")
      .def("set_incremental_data", &IncSimplePBConstraint::setIncrementalData,
           py::arg("data"), "Attaches the encoder's incremental state (which has no Python form).")
      .def("encode_new_geq",
           [](IncSimplePBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
             // New clauses go through guarded as in a first encoding, since they may reach a
             // Python sink too. The false result stands for missing incremental state and becomes
             // RuntimeError.
             require(guarded(db, [&] { return c.encodeNewGeq(b, db, aux); }),
                     "incremental bound on a constraint that was never encoded");
           },
           py::arg("bound"), py::arg("db"), py::arg("aux"), "Adds the clauses of a tighter lower bound; "
           "RuntimeError when the constraint was never encoded.")
      .def("encode_new_leq", [](IncSimplePBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
        // The database and the variable manager should be the ones used for the first encoding:
        // the new clauses refer to variables made there, and a manager that starts afresh could
        // hand out ids already in use.
        require(guarded(db, [&] { return c.encodeNewLeq(b, db, aux); }),
                "incremental bound on a constraint that was never encoded");
      },
           py::arg("bound"), py::arg("db"), py::arg("aux"), "Adds the clauses of a tighter upper bound; "
           "RuntimeError when the constraint was never encoded.");

  // This class is registered without PBConstraint as its base, so encode2 does not accept it. It
  // goes through encode_inc_inital first and then encode_new_leq or encode_new_geq. For a one-time
  // encoding, get_non_inc_constraint gives a form that encode2 takes.
  py::class_<IncPBConstraint, std::shared_ptr<IncPBConstraint>>(
      m, "IncPBConstraint", "A pseudo-Boolean constraint whose bounds can be tightened after its encoding.")
      .def(py::init<>(), "An empty constraint.")
      .def(py::init<const IncPBConstraint&>(), py::arg("other"), "A copy of another IncPBConstraint.")
      .def(py::init([](const std::vector<WeightedLit>& lits, Comparator c, const wide_int& bound) {
             // The range of the bound is checked with its name here, while the later
             // encode_new_leq and encode_new_geq take an int64_t and leave an oversized number to
             // pybind11's general message.
             return IncPBConstraint(lits, c, bound_arg(bound, "bound"));
           }),
           py::arg("lits"), py::arg("comparator"), py::arg("bound"), "A constraint over a list of WeightedLit with "
           "one bound (LEQ or GEQ by the comparator).")
      .def(py::init([](const std::vector<WeightedLit>& lits, Comparator c, const wide_int& leq, const wide_int& geq) {
             return IncPBConstraint(lits, c, bound_arg(leq, "leq"), bound_arg(geq, "geq"));
           }),
           py::arg("lits"), py::arg("comparator"), py::arg("leq"), py::arg("geq"),
           "A constraint over a list of WeightedLit with both bounds.")
      .def("add_conditional", &IncPBConstraint::addConditional,
           py::arg("lit"), "Adds a literal the constraint is conditioned on.")
      .def("add_conditionals", &IncPBConstraint::addConditionals,
           py::arg("lits"), "Adds literals the constraint is conditioned on.")
      .def("clear_conditionals", &IncPBConstraint::clearConditionals, "Removes the conditionals.")
      .def("get_conditionals", &IncPBConstraint::getConditionals, "The conditional literals, as a list.")
      .def("get_weighted_literals", &IncPBConstraint::getWeightedLiterals, "Copies of the weighted literals.")
      .def("get_leq", &IncPBConstraint::getLeq, "The upper bound.")
      .def("get_geq", &IncPBConstraint::getGeq, "The lower bound.")
      .def("get_comparator", &IncPBConstraint::getComparator, "The Comparator_type.")
      .def("set_comparator", &IncPBConstraint::setComparator, py::arg("comparator"), "Sets the Comparator_type.")
      .def("get_leq_constraint", &IncPBConstraint::getLeqConstraint, "A new IncPBConstraint: the upper-bound half.")
      .def("get_geq_constraint", &IncPBConstraint::getGeqConstraint, "A new IncPBConstraint: the lower-bound half.")
      .def("get_inc_simple_pb_constraint", &IncPBConstraint::getIncSimplePBConstraint,
           "The IncSimplePBConstraint of the encoding (shared), or None.")
      .def("set_inc_simple_pb_constraint", &IncPBConstraint::setIncSimplePBConstraint,
           py::arg("constraint"), "Sets the IncSimplePBConstraint of the encoding (shared).")
      .def("set_leq_inc_simple_pb_constraint", &IncPBConstraint::setLeqIncSimplePBConstraint,
           py::arg("constraint"), "Sets the IncSimplePBConstraint of the upper-bound half (shared).")
      .def("set_geq_inc_simple_pb_constraint", &IncPBConstraint::setGeqIncSimplePBConstraint,
           py::arg("constraint"), "Sets the IncSimplePBConstraint of the lower-bound half (shared).")
      .def("encode_new_leq",
           [](IncPBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
             // The order of calls matters: without an earlier encoding the result is false and
             // RuntimeError follows.
             require(guarded(db, [&] { return c.encodeNewLeq(b, db, aux); }),
                     "incremental bound on a constraint that was never encoded");
           },
           py::arg("bound"), py::arg("db"), py::arg("aux"), "Adds the clauses of a tighter upper bound; "
           "RuntimeError when the constraint was never encoded.")
      .def("encode_new_geq",
           [](IncPBConstraint& c, int64_t b, ClauseDatabase& db, AuxVarManager& aux) {
             // Lower and upper bounds are tightened separately, so a constraint with both bounds
             // needs one call for each side that changes.
             require(guarded(db, [&] { return c.encodeNewGeq(b, db, aux); }),
                     "incremental bound on a constraint that was never encoded");
           },
           py::arg("bound"), py::arg("db"), py::arg("aux"), "Adds the clauses of a tighter lower bound; "
           "RuntimeError when the constraint was never encoded.")
      .def("get_non_inc_constraint", &IncPBConstraint::getNonIncConstraint, "The constraint as a new PBConstraint.")
      .def("get_n", &IncPBConstraint::getN, "The number of literals.")
      .def("print", &IncPBConstraint::print, "Writes the constraint to the log.")
      .def("to_string", [](const IncPBConstraint& c, std::string s) { c.to_string(s); },
           py::arg("text"), "Writes the constraint as text into a copy of text; returns None (use str()).")
      .def("to_string2", [](const IncPBConstraint& c, std::string s) { c.to_string2(s); },
           py::arg("text"), "Writes the constraint as text into a copy of text; returns None (use repr()).")
      .def("__str__", &IncPBConstraint::to_string_bind, "The constraint as text.")
      .def("__repr__", &IncPBConstraint::to_string2_bind, "The constraint as text, with its conditionals.");

  // Python sees only the name AuxVarManager, although the objects its constructor makes are of the
  // derived class PyAuxVarManager. Bindings that need the additional fields find them with a
  // dynamic_cast and must allow for a manager that is not of that class.
  py::class_<AuxVarManager, std::shared_ptr<AuxVarManager>>(m, "AuxVarManager",
                                                          "Hands out fresh auxiliary variable ids.")
      .def(py::init([](int first) -> std::shared_ptr<AuxVarManager> {
        // The id is tested before the object is built, so a first id of 0 raises ValueError and no
        // manager comes into being. The lambda states its return type because make_shared gives a
        // pointer to the derived class, while the registered holder is one to the base.
        return std::make_shared<PyAuxVarManager>(positive_id(first, "AuxVarManager: the first id"));
      }),
           py::arg("first"), "Hands out variable ids from first (at least 1) up.")
      .def("get_variable", &AuxVarManager::getVariable, "A fresh variable id (a freed one first).")
      .def("free_variable",
           [](AuxVarManager& a, int v) {
             // One id is a range with equal ends, so the error message names just that id.
             check_handed_out(a, v, v);
             a.freeVariable(v);
           },
           py::arg("id"), "Gives back an id it handed out; ValueError for another.")
      .def("free_variables",
           [](AuxVarManager& a, int first, int last) {
             // This has to stand before the check, which compares only the two ends and expects
             // them in order. A range such as 5 to 4 is thus accepted as nothing to do, even if
             // neither id was ever handed out.
             if (last < first) return;  // an empty range
             check_handed_out(a, first, last);
             a.freeVariables(first, last);
           },
           py::arg("first"), py::arg("last"), "Gives back the ids first..last it handed out; ValueError for others.")
      .def("free_variables2",
           [](AuxVarManager& a, const std::vector<int32_t>& ids) {
             // The whole list is tested before the first id is given back. One foreign id among
             // many therefore raises ValueError and leaves the manager as it was, instead of
             // freeing the part before it.
             for (int v : ids) check_handed_out(a, v, v);
             a.freeVariables2(ids);
           },
           py::arg("ids"), "Gives back the listed ids it handed out; ValueError for others.")
      .def("get_biggest_returned_aux_var", &AuxVarManager::getBiggestReturnedAuxVar,
           "The largest id handed out so far.")
      .def("start_remember_returned_variables",
           [](AuxVarManager& a, const std::vector<int32_t>& initial) {
             // Recording needs the remembered list of the derived class. A manager that was not
             // made by the Python constructor has none, so the next line raises RuntimeError.
             auto* own = dynamic_cast<PyAuxVarManager*>(&a);
             if (!own) throw std::runtime_error("this AuxVarManager cannot remember variables");
             // The argument is a temporary that pybind11 made from the Python list and that ends
             // with this call, so its contents are copied into the manager's own list. An earlier
             // recording is overwritten. The caller's Python list is not updated and has to be
             // replaced by what get_remembered_variables returns.
             own->remembered = initial;
             // The base class gets the address of the list and writes to it in later calls. The
             // list is a member of the same object, so the address stays good for as long as the
             // manager lives.
             a.startRememberReturnedVariables(&own->remembered);
           },
           py::arg("initial"), "Starts recording the ids handed out, after the initial list (read with "
           "get_remembered_variables()).")
      .def("get_remembered_variables",
           [](AuxVarManager& a) {
             auto* own = dynamic_cast<PyAuxVarManager*>(&a);
             // Python receives a copy, so it shows the state at the time of the call and has to be
             // fetched again after more ids were handed out. For a manager without such a list the
             // result is empty and no error is raised.
             return own ? own->remembered : std::vector<int32_t>{};
           },
           "The ids recorded since start_remember_returned_variables().")
      .def("stop_rememer_returned_variables", &AuxVarManager::stopRememerReturnedVariables,
           "Stops recording the ids handed out.")
      .def("reset_aux_vars_to", [](AuxVarManager& a, int v) {
        // The test runs first, so an id below 1 raises before the counter or low has changed.
        a.resetAuxVarsTo(positive_id(v, "AuxVarManager: the next id"));
        // The lower end has to move with the counter, because check_handed_out relies on it. A
        // manager started at 10 and reset to 5 may then take back 5. After a reset from 10 to 20
        // the run starts at 20, and ids 10 to 19 are refused.
        if (auto* own = dynamic_cast<PyAuxVarManager*>(&a)) own->low = v;
      },
           py::arg("next_id"), "Makes next_id (at least 1) the next id handed out, dropping freed ids from it up.");

  // These two methods return PBConstraint objects, so they are added only now that the class is
  // registered. A failed read is not reported by an exception, so callers have to ask is_ok after
  // parse_file.
  parser.def("parse_file", &PBParser::parseFile, py::arg("file_name"),
             "Reads an OPB file and returns the list of its PBConstraint read; is_ok() tells whether the whole file "
             "was read (a file that cannot be opened or a malformed one leaves it False, and the log names the "
             "culprit).")
      .def("get_obj_constraint", &PBParser::getObjConstraint, "The objective of the file read, as a PBConstraint.");
  // By now the constraint classes and AuxVarManager are known to pybind11, so the delayed encode
  // methods get readable signatures. Without this call pb2cnf would offer only the list-based
  // entry points.
  pb2cnf_on_constraints();

  // The attribute and get_version both take their text from get_pbct_version, so they cannot drift
  // apart. This is the encoding library's version and is set on the submodule only.
  m.attr("__version__") = get_pbct_version();
  m.def("get_version", []() { return std::string(get_pbct_version()); },
        "The version text of the encoding library, as __version__.");
}

}  // namespace plivex
