#include "maxsat/msat_algorithm.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "maxsat/Alg_CBLIN.hpp"
#include "maxsat/Alg_LinearSU.hpp"
#include "maxsat/Alg_MSU3.hpp"
#include "maxsat/Alg_OLL.hpp"
#include "maxsat/Alg_OLL_ITER.hpp"
#include "maxsat/Alg_PartMSU3.hpp"
#include "maxsat/Alg_WBO.hpp"
#include "maxsat/MaxSAT.hpp"
#include "maxsat/ParserPB.hpp"
#include "maxsat/msat_param.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/timer.hpp"

namespace omsat {
namespace {

// Integers above 2^53 are not exact in the storages' double weights.
constexpr double c_max_exact_weight = zr::sat::c_max_exact_weight;
// Soft weights sum to 2^63 - 1 at most, below the storages' hard weight marker 2^63.
constexpr uint64_t c_max_weight_sum = (uint64_t(1) << 63) - 1;
// A variable index may exceed the input's literal count only this far: the solver's tables
// follow the input's size, not a number written in it.
constexpr uint64_t c_variable_slack = uint64_t(1) << 20;

// std::round is exact: w + 0.5 rounds to even at 2^52 and above, so floor(w + 0.5) took the
// weight 2^52 + 1 for 2^52 + 2.
uint64_t round_weight(double w) {
  if (!(w > 0)) return 0;
  const double r = std::round(w);
  return r >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(r);
}

// A whole number up to the few units in the last place that reading a decimal weight into a
// double and scaling it by powers of ten can cost.
bool whole_number(double x) {
  const double a = std::max(1.0, std::fabs(x));
  return std::fabs(x - std::round(x)) <= 16 * (std::nextafter(a, HUGE_VAL) - a);
}

// The fewest decimal digits (0 to `limit`) that turn every weight into a whole number; -1 when
// none do. `bad` is then the first weight that needs more. A weight must not turn 0: within the
// rounding of 1, 1e-16 and 2e-16 were both taken for 0 and dropped, and the answer paid 2e-16.
int decimal_digits(const std::vector<double>& weights, int limit, double& bad) {
  int k = 0;
  double scale = 1;
  for (double w : weights) {
    while (!whole_number(w * scale) || std::round(w * scale) == 0) {
      if (++k > limit || w * scale * 10 > c_max_exact_weight) {
        bad = w;
        return -1;
      }
      scale *= 10;
    }
  }
  return k;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Front end

msat_algorithm::msat_algorithm() {
  implementation = std::make_shared<msat_algorithm_impl>();
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::store::i_param_manager* pm = root->param_manager()) msat_param::init_map(*pm);
}

bool msat_algorithm::is_enable() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  return pm != nullptr && pm->is_value_exist(opt::algorithm_enable, zr::store::value_type::bool_t) &&
         pm->get_bool(opt::algorithm_enable);
}

// ------------------------------------------------------------------------------------------
// Implementation

msat_algorithm_impl::msat_algorithm_impl() : zr::algorithm_general("MSAT") {}

msat_algorithm_impl::~msat_algorithm_impl() {
  formula.reset();
  algorithm.reset();
}

bool msat_algorithm_impl::init_memory() { return zr::algorithm_general::init_memory(); }

bool msat_algorithm_impl::init() {
  if (create_maxsat_algorithm()) {
    initialised = true;
    return true;
  }
  ZR_LOG(error, msat, "%s algorithm is not initialized", name);
  return false;
}

void msat_algorithm_impl::destroy() {
  formula.reset();
  algorithm.reset();
  initialised.exchange(false);
}

bool msat_algorithm_impl::create_maxsat_algorithm() {
  const int t = get_int(opt::msat_algorithm_type);
  std::shared_ptr<MaxSAT> created;
  switch (static_cast<unsigned>(t)) {
    case 0: created = std::make_shared<WBO>(); break;
    case 1: created = std::make_shared<CBLIN>(); break;
    case 2: created = std::make_shared<LinearSU>(); break;
    case 3: created = std::make_shared<MSU3>(); break;
    case 4: created = std::make_shared<PartMSU3>(); break;
    case 5: created = std::make_shared<OLL>(); break;
    case 6: created = std::make_shared<OLL_ITER>(); break;
    default:
      ZR_LOG(error, msat, "Error: Invalid algorithm type (%d)", t);
      ZR_LOG(error, msat, "s UNKNOWN");
      return false;
  }
  algorithm = created;
  if (!algorithm) {
    ZR_LOG(error, msat, "SAT Solver creation error. Algorithm type = %d", t);
    return false;
  }
  algorithm->init();
  return true;
}

int msat_algorithm_impl::app_main() {
  status = zr::result_status::unknown;
  int r = 101;
  try {
    r = run();
  } catch (const std::length_error& e) {
    ZR_LOG(error, msat, "MSAT run stopped: the input is too large (%s).", e.what());
  } catch (const std::bad_alloc& e) {
    ZR_LOG(error, msat, "MSAT run stopped: memory allocation failed (%s).", e.what());
  }
  if (algorithm && algorithm->globalTimer && algorithm->globalTimer->is_running()) algorithm->globalTimer->stop();
  status = static_cast<zr::result_status>(r);
  return r;
}

int msat_algorithm_impl::run() {
  if (!algorithm) {
    ZR_LOG(error, msat, "%s algorithm running error", name);
    return 101;
  }
  if (!cnf_parser) {
    ZR_LOG(error, msat, "WCNF parser is invalid. (%d)", 101);
    return 101;
  }
  algorithm->runStart = std::chrono::steady_clock::now();
  inputOutOfTime = false;
  if (!read_input([this] { return create_maxsat_formula(); }) || !formula) {
    if (!inputOutOfTime) return 101;
    // what was read is freed with the algorithm, after the answer
    ZR_LOG(info, msat, "The global time limit is reached while the input is read: no search.");
    witness_data = algorithm->witness;
    algorithm->printAnswer(102);
    return 102;
  }
  MaxSAT& alg = *algorithm;
  alg.weightDecimals = weight_decimals;
  if (!alg.maxsatFormula) {
    alg.maxsatFormula = formula;
    formula->nInitialVars = formula->nVars;
    if (formula->objectiveFunction) {
      alg.objectiveOffset = formula->objectiveFunction->constant;
      formula->convertPBtoMaxSAT();
    }
    alg.ubCost = formula->sumWeights;
    zr::stru::get_file_name_without_ext(formula->fileName, alg.inputName);
  }
  ZR_LOG(notice, msat,
         "----- ------------------------------ [SECTION = preprocess] ----------------------------------------");
  ZR_LOG(info, msat, "   Before Preprocessing <mxpr> %s", "(start)");
  alg.maxsatFormula->print_statistics();
  zr::events::timer t;
  t.start();
  const bool ok = alg.setup_formula();
  t.stop();
  if (!ok) {
    ZR_LOG(error, msat, "Preprocessing failed! Setup phase duration = %s", zr::events::timer::get_flex(t.elapsed()));
    return 101;
  }
  ZR_LOG(info, msat, "    After Preprocessing <mxpr> %s", "(finished)");
  alg.maxsatFormula->print_statistics();
  ZR_LOG(info, msat, "Preprocessing duration = %s", zr::events::timer::get_flex(t.elapsed()));
  // A set-up that the run's limit cut short leaves a formula half-made and no time: the run ends
  // 102 without a model, as a search does whose every SAT call the spent limit refuses.
  uint8_t result = 102;
  if (alg.setupOutOfTime)
    ZR_LOG(info, msat, "The global time limit is reached while the formula is set up: no search.");
  else
    result = alg.search();
  if (result == 20 && given_hard) result = static_cast<uint8_t>(check_weights_made_hard());
  alg.answer_on_input(result, *formula);
  ZR_LOG(notice, msat,
         "----- ------------------------------ [SECTION = result] --------------------------------------------");
  witness_data = alg.witness;
  alg.printAnswer(result);
  if (get_bool(opt::witness_in_result_file)) save_witness_result("msat_result.w");
  return result;
}

int msat_algorithm_impl::check_weights_made_hard() {
  MaxSAT& alg = *algorithm;
  std::shared_ptr<glcs::i_solver> solver = alg.new_glcs_solver();
  if (solver) {
    // a check the run's limit cuts short decides nothing: the run ends as one its limit stops, 102
    if (!alg.load_hard_clauses(*solver, *given_hard)) return 102;
    const uint8_t given = alg.searchSATSolverE(solver);
    if (given == 20) return 20;
    if (given != 10) return 102;
  }
  ZR_LOG(error, msat, "Soft clause %llu has weight %s, above 2^53: weights that large are not exact.",
         static_cast<unsigned long long>(made_hard_clause), made_hard_weight);
  return 101;
}

// ------------------------------------------------------------------------------------------
// Input

bool msat_algorithm_impl::create_maxsat_formula() {
  weight_decimals = 0;
  given_hard.reset();
  const bool from_storage = cnf_storage != nullptr;
  if (from_storage) {
    // The storage's own emptiness test reads the header counts, which a storage filled from
    // Python does not have: hard clauses alone would be refused while the same clauses in a file
    // are answered. So only a storage without any clause and without variables is empty here:
    // variables without clauses (a model whose soft sums weigh 0 or cancel) leave every
    // assignment optimal. A storage whose clauses an earlier run's cleaning switch took is empty:
    // solved as it stands, an unsatisfiable formula would come back optimal at cost 0.
    if (cnf_storage->is_empty() && ((cnf_storage->get_input_lits().empty() && cnf_storage->get_variable_count() == 0) ||
                                    cnf_storage->were_clauses_cleared())) {
      ZR_LOG(error, msat, "CNF storage is empty.");
      return false;
    }
    cnf_file_name = cnf_storage->get_model_name();
    cnf_parser->storage = cnf_storage;
  } else if (cnf_file_name.empty()) {
    ZR_LOG(error, msat, "WCNF file name is empty");
    return false;
  }
  cnf_parser->cnf_file_name = cnf_file_name;
  formula = MaxSATFormula::create_new_formula(formula_plain);
  if (!formula) {
    ZR_LOG(error, msat, "Max SAT formula creation error");
    return false;
  }
  formula->fileName = cnf_file_name;
  const int type = get_int(opt::wbo_formula_type);
  if (type != 0) {
    if (from_storage) {
      ZR_LOG(error, msat, "A clause storage cannot be read as an OPB formula (msat.wbo_formula_type = %d).", type);
      return false;
    }
    return ParserPB::parsePBFormula(
        cnf_file_name, formula, [this] { return algorithm && algorithm->run_time_left() <= 0; }, &inputOutOfTime);
  }
  if (!from_storage && !parse_input()) {
    if (inputOutOfTime) return false;
    ZR_LOG(error, msat, "%s formula cannot get data from file: <%s>", name, cnf_file_name);
    return false;
  }
  if (!cnf_parser->storage) {
    ZR_LOG(error, msat, "CNF storage is empty.");
    return false;
  }
  const bool ok = fill_maxsat_formula(*formula);
  if (ok) formula->problemFormat = 0;
  return ok;
}

bool msat_algorithm_impl::parse_input() {
  ZR_LOG(notice, msat,
         "----- ------------------------------ [SECTION = parsing] --------------------------------------------");
  zr::events::timer t;
  t.start();
  const bool universal = get_bool(opt::univ_wcnf_parser_use);
  const int level = get_int(opt::weight_scale_level);
  bool ok;
  if (universal) {
    cnf_parser->weight_scale_level = level;
    if (cnf_parser->storage) cnf_parser->storage->set_weight_scale_level(level);
    // the weights as written: they are scaled exactly when the formula is filled
    cnf_parser->scale_fractional_weights = false;
    // reading 10 million soft units took 1.5-1.9 s, past a limit of 1 s by that much
    cnf_parser->stop_reading = [this] { return algorithm && algorithm->run_time_left() <= 0; };
    ok = cnf_parser->parse_cnf_data();
    cnf_parser->stop_reading = nullptr;
    if (!ok && cnf_parser->cut_short) {
      inputOutOfTime = true;
      return false;
    }
  } else {
    ok = parseMaxSAT_old();
    if (!ok && inputOutOfTime) return false;
  }
  t.stop();
  ZR_LOG(info, msat, "File reading and parsing time = %s", zr::events::timer::get_flex(t.elapsed()));
  if (ok) return cnf_parser->final_check();
  ZR_LOG(error, msat, "Parsing WCNF storage failed. File: <%s>", cnf_parser->cnf_file_name);
  return false;
}

bool msat_algorithm_impl::input_out_of_time(uint64_t i) {
  if ((i & 4095u) == 4095u && algorithm && algorithm->run_time_left() <= 0) inputOutOfTime = true;
  return inputOutOfTime;
}

// The passes over the storage look at the run's clock: filling 10 million soft units took 1.8 s,
// past a limit of 2 s by that much.
bool msat_algorithm_impl::fill_maxsat_formula(MaxSATFormula& f) {
  std::shared_ptr<zr::sat::cnf_storage> storage = cnf_parser ? cnf_parser->storage : nullptr;
  if (!storage) {
    ZR_LOG(error, msat, "Input CNF storage is invalid (fill).");
    return false;
  }
  auto wst = std::dynamic_pointer_cast<zr::sat::wcnf_storage>(storage);
  if (!wst || wst->get_format() != zr::sat::input_sat_format::wcnf) {
    cnf_parser->check_input_data_format(zr::sat::input_sat_format::wcnf, name);
    wst = cnf_parser->create_wcnf_storage();
    if (!wst) {
      ZR_LOG(error, msat, "Unable to create WCNF storage (fill).");
      return false;
    }
    cnf_parser->wcnf_mode = true;
  }
  ZR_LOG(info, msat, " Maxsat formula : After reading input WCNF storage: %s", wst->to_string());
  // Sizes: the variables the solver allocates follow what the input really holds.
  const zr::zr_vector<int>& hard = wst->get_input_lits();
  uint64_t used = 0, occurrences = hard.size();
  auto note = [&](int l) {
    const uint64_t a = l < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
    if (a > used) used = a;
  };
  for (size_t i = 0; i < hard.size(); ++i) {
    if (input_out_of_time(i)) return false;
    note(hard[i]);
  }
  for (uint64_t i = 0; i < wst->get_soft_clause_count(); ++i) {
    if (input_out_of_time(i)) return false;
    const auto& c = wst->get_soft_clause(i);
    occurrences += c.lits.size();
    for (int l : c.lits) note(l);
  }
  const uint64_t limit = c_variable_slack + 64 * occurrences;
  if (used > c_max_variable || used > limit) {
    ZR_LOG(error, msat, "Variable index %llu is beyond what the input can hold (largest supported: %llu).",
           static_cast<unsigned long long>(used),
           static_cast<unsigned long long>(std::min<uint64_t>(c_max_variable, limit)));
    return false;
  }
  uint64_t declared = wst->get_variable_count();
  if (declared == UINT64_MAX) {
    f.raiseVars(f.nVars + 1);
    declared = 0;
  } else if (declared > used && (declared > limit || declared > c_max_variable)) {
    ZR_LOG(warning, msat, "Declared variable count %llu is far above the largest variable used (%llu): %llu taken.",
           static_cast<unsigned long long>(declared), static_cast<unsigned long long>(used),
           static_cast<unsigned long long>(used));
    declared = used;
  }
  f.raiseVars(std::max(declared, used));

  // Without a top, a weight from 2^64 up reaches the limit and its clause is solved as hard; the
  // hard clauses as given are kept apart then, for a run that ends UNSAT (1e60 and 2e60 beside the
  // hard (1 2): 20, though x1 true pays 1e60).
  given_hard.reset();
  const auto& made_hard = wst->get_weights_made_hard();
  made_hard_clause = 0;
  if (!made_hard.empty()) {
    made_hard_clause = made_hard.front().weighted_index + 1;
    made_hard_weight = made_hard.front().text;
  } else {
    for (uint64_t i = 0; i < wst->get_soft_clause_count() && made_hard_clause == 0; ++i) {
      if (input_out_of_time(i)) return false;
      if (!(wst->get_soft_clause(i).weight > 0) || !wst->is_hard_by_no_top(i)) continue;
      made_hard_clause = i + 1;
      const auto& texts = wst->get_written_weights();
      const auto t = std::find_if(texts.begin(), texts.end(), [i](const auto& w) { return w.index == i; });
      made_hard_weight = t != texts.end() ? t->text : std::string(zr::ssb("%.0f", wst->get_soft_clause(i).weight).c_str());
    }
  }
  if (made_hard_clause != 0) {
    given_hard = MaxSATFormula::create_new_formula(formula_plain);
    if (!given_hard) {
      ZR_LOG(error, msat, "Max SAT formula creation error");
      return false;
    }
    given_hard->raiseVars(f.nVars);
  }
  size_t next_made_hard = 0;

  f.hardClauses.reserve(f.hardClauses.size() + wst->get_hard_clause_count());
  zr::zr_vector<Lit> clause;
  int added = 0;
  for (size_t i = 0; i < hard.size(); ++i) {
    if (input_out_of_time(i)) return false;
    const int l = hard[i];
    if (l != 0) {
      clause.push_back(from_dimacs(l));
      continue;
    }
    if (given_hard) {
      if (next_made_hard < made_hard.size() && made_hard[next_made_hard].hard_index == static_cast<uint64_t>(added))
        ++next_made_hard;
      else
        given_hard->addHardClause(clause);
    }
    if (clause.empty()) {
      ZR_LOG(warning, msat, "Input WCNF storage contents two zeros in hard clause!");
      // an empty hard clause makes the formula unsatisfiable, as every peer reads it
      f.addHardClause(clause);
    } else {
      f.addHardClause(clause);
      clause.clear();
    }
    ++added;
  }
  if (static_cast<uint64_t>(added) != wst->get_hard_clause_count())
    ZR_LOG(warning, msat, "WCNF: added hard clauses(%d) != hard clauses count(%d)", added,
           static_cast<int>(wst->get_hard_clause_count()));

  uint64_t m = round_weight(wst->get_max_weight());
  f.maxWeight = m;
  // A soft weight is never taken for the hard marker, whatever the top of the input was.
  f.hardWeight = UINT64_MAX;
  // weighted or not in the input's units, as the top judges them: a scaled maximum of 1.4 left MSU3 a
  // weighted formula labelled unweighted, and it searched without end
  f.problemType = std::round(wst->get_max_weight() / wst->get_weight_scale_factor()) == 1.0 ? 0 : 1;
  const bool prefatory = get_bool(opt::prefatory_use);

  // Fractional weights: the storage may have scaled them already (the universal reader does);
  // the answer is in the input's units, so they are scaled here exactly, by a power of ten, or
  // the input is refused.
  weight_decimals = 0;
  double scale = 1;
  const double applied = wst->get_weight_scale_factor();
  std::vector<double> fractional;
  for (uint64_t i = 0; i < wst->get_soft_clause_count(); ++i) {
    if (input_out_of_time(i)) return false;
    const double w = wst->get_soft_clause(i).weight;
    // soft below the top, or whatever the top when the largest weight rounds to 1 (1.25 under a top of 1)
    if (w > 0 && !wst->is_hard_by_top(i) && (w != std::floor(w) || applied != 1.0)) fractional.push_back(w / applied);
  }
  const int digits_limit = get_int(opt::weight_scale_level);
  if (!fractional.empty()) {
    if (wst->get_weight_scale_clamped()) {
      ZR_LOG(error, msat,
             "Fractional weights were raised to 1 when the input storage scaled them (check_weights_scale): their "
             "values are lost; give the storage its weights unscaled.");
      return false;
    }
    double bad = 0;
    const int k = decimal_digits(fractional, digits_limit, bad);
    if (k < 0) {
      ZR_LOG(error, msat,
             "Weight %.17g cannot be scaled exactly to a whole number with at most %d decimal digits "
             "(msat.weight_scale_level) below 2^53.",
             bad, digits_limit);
      return false;
    }
    weight_decimals = k;
    scale = std::pow(10.0, k) / applied;
    ZR_LOG(info, msat, "Fractional weights are solved as whole numbers times 10^%d.", k);
  }

  // room for every soft clause at once: a growth of the list moved all it held between two looks at
  // the clock (8 million soft units: 0.1-1 s past the limit)
  f.softClauses.reserve(f.softClauses.size() + wst->get_soft_clause_count());
  int softs = 0;
  uint64_t first_weight = 0;
  bool equal_weights = true;
  double max_soft = 0;  // the largest weight added as soft, in the storage's units
  // Weights kept with their texts are judged as they were written (2^53 + 1 rounds to the double
  // 2^53), in the input's units, against the top as it was set (is_hard_by_top).
  const auto& written = wst->get_written_weights();
  size_t next_written = 0;
  for (uint64_t i = 0; i < wst->get_soft_clause_count(); ++i) {
    if (input_out_of_time(i)) return false;
    const auto& c = wst->get_soft_clause(i);
    if (!(c.weight > 0)) continue;
    clause.clear();
    for (int l : c.lits) clause.push_back(from_dimacs(l));
    const bool as_written = next_written < written.size() && written[next_written].index == i;
    const std::string* text = as_written ? &written[next_written++].text : nullptr;
    if (wst->is_hard_by_top(i)) {
      f.addHardClause(clause);
      if (given_hard && !wst->is_hard_by_no_top(i)) given_hard->addHardClause(clause);
      continue;
    }
    if (text != nullptr && zr::sat::written_above_exact_weights(*text)) {
      ZR_LOG(error, msat, "Soft clause %llu has weight %s, above 2^53: weights that large are not exact.",
             static_cast<unsigned long long>(i + 1), *text);
      return false;
    }
    const double scaled = scale == 1 ? c.weight : std::round(c.weight * scale);
    if (scaled > c_max_exact_weight && scale != 1) {
      // the scale another weight needs took this one past 2^53: name it as it was given
      ZR_LOG(error, msat,
             "Weight %.17g cannot be scaled exactly to a whole number with at most %d decimal digits "
             "(msat.weight_scale_level) below 2^53.",
             c.weight / applied, digits_limit);
      return false;
    }
    if (scaled > c_max_exact_weight) {
      ZR_LOG(error, msat, "Soft clause %llu has weight %.0f, above 2^53: weights that large are not exact.",
             static_cast<unsigned long long>(i + 1), scaled);
      return false;
    }
    if (!whole_number(scaled)) {
      ZR_LOG(error, msat, "Soft clause %llu has the fractional weight %.17g.", static_cast<unsigned long long>(i + 1),
             c.weight);
      return false;
    }
    const uint64_t w = round_weight(scaled);
    if (w == 0) continue;
    if (w > c_max_weight_sum - f.sumWeights) {
      ZR_LOG(error, msat, "Soft weights sum to 2^63 or more.");
      return false;
    }
    f.updateSumWeights(w);
    f.addSoftClause(w, clause);
    max_soft = std::max(max_soft, c.weight);
    if (softs == 0) first_weight = w;
    equal_weights &= w == first_weight;
    ++softs;
  }
  // Unweighted only where the weights as solved are all alike: 1e-06 beside 1 (solved as 1 and 10^6) was
  // labelled so by its largest weight, and MSU3 searched it without end. A clause the top makes hard
  // weighs nothing here: its weight of 2 beside soft weights of 1 made a storage weighted that its own
  // file, the clause written hard, is not.
  if (softs > 0) f.problemType = std::round(max_soft / applied) == 1.0 && equal_weights ? 0 : 1;
  if (prefatory && wst->get_prefatory_size() != 0) {
    std::vector<int> values(wst->get_prefatory_set().begin(), wst->get_prefatory_set().end());
    size_t pos = 0;
    for (int v : values) pos += v > 0;
    f.set_prefatory_values2(values);
    ZR_LOG(info, msat, " Maxsat formula : Number of prefatory values = %zd (positive = %zd; negative = %zd)",
           static_cast<int64_t>(values.size()), static_cast<int64_t>(pos), static_cast<int64_t>(values.size() - pos));
  }
  ZR_LOG(info, msat, " Maxsat formula : {%s}, added soft clauses = %d", f.info_to_string(), softs);
  wst->check_cleaning_clauses();
  // A storage of variables alone is answered (a model whose soft sums weigh 0 builds one); a file
  // without a clause is refused ("p cnf 3 0"), with no line of its own: the run's status says it.
  return !f.hardClauses.empty() || !f.softClauses.empty() || (cnf_storage && f.nVars != 0);
}

bool msat_algorithm_impl::save_witness_result(const std::string& file_name) {
  if (file_name.empty()) {
    ZR_LOGF(warning, msat, "save_witness_result", "File name for witness result is empty.");
    return false;
  }
  zr::global_root* root = zr::global_root::s_instance;
  zr::fs::i_file_system* fs = root != nullptr ? root->file_system() : nullptr;
  if (fs != nullptr) fs->remove_item(file_name);
  if (!witness_data) {
    ZR_LOGF(error, msat, "save_witness_result", "Msat witness data for <%s> was not created.", file_name);
    return false;
  }
  std::string text = zr::ssb("s %s\n", zr::get_result_status_word(witness_data->get_res_status())).c_str();
  std::string values;
  if (!witness_data->witness_to_string(values, [](const char*) {}, "v ", false))
    ZR_LOGF(warning, msat, "save_witness_result", "Witness is empty.");
  else
    text += values;
  const bool ok = fs != nullptr && fs->write_str_to_file(file_name, text);
  if (ok)
    ZR_LOGF(info, msat, "save_witness_result", "Witness result file successfully saved %s: <%s>",
            witness_data->get_binary_format() ? "in binary format[0101]" : "as indices(-1 -2 -3)", file_name);
  return ok;
}

}  // namespace omsat
