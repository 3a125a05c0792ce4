// The MaxSAT base's answer: the final check against the loaded formula, statistics, the bound,
// the witness and the file of falsified soft clauses.
#include <algorithm>

#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "core/log.hpp"
#include "runtime/user_and_system_info.hpp"
#include "maxsat/MaxSAT.hpp"
#include "maxsat/msat_param.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"

namespace omsat {
namespace {

// Adds up the weights of the soft clauses without a true literal: with weights 3, 5 and 2 and only
// the second falsified, the cost is 5. An empty soft clause always counts.
uint64_t soft_cost(const MaxSATFormula& f, const zr::zr_vector<lbool>& model) {
  uint64_t cost = 0;
  for (const Soft& s : f.softClauses) {
    bool sat = false;
    for (Lit l : s.clause)
      if (lit_true(l, model)) {
        sat = true;
        break;
      }
    if (!sat) cost += s.weight;
  }
  return cost;
}

}  // namespace

// Turns the search's result into terms of the input: the model covers the input's variables and
// the upper bound is recounted on the loaded clauses. It has to run before printAnswer(), which
// prints ubCost and bestModel as they stand.
void MaxSAT::answer_on_input(uint8_t status, const MaxSATFormula& loaded) {
  stop_global_timer();
  if (!maxsatFormula) return;
  MaxSATFormula& f = *maxsatFormula;
  // only a model that is printed (10 and 30, or 0 and 102 that found one) needs the input's terms
  if (status == 101 || status == 20) return;
  if (status != 10 && status != 30 && f.bestModel.empty()) return;
  // Reconstruction has to see the whole working model, so it comes before the resize, which cuts
  // off variables beyond the input's.
  if (preprocessActive && !reconstructed) reconstruct_original_model();
  zr::zr_vector<lbool>& model = f.bestModel;
  // Input variables the model does not reach are set to true, and the cost below is counted with
  // these values, so that it agrees with the printed model.
  model.resize(inputVarCount, l_True);
  lbCost = inputCost(lbCost);
  workingCosts = false;
  // counted in full even past the limit: the search's bound need not be this model's cost (a
  // linear search whose first bound's encoding the limit cut keeps the sum of the weights)
  ubCost = soft_cost(loaded, model);
  // At an optimum both bounds are equal, so the lower one follows the recounted cost. Status 10
  // keeps its own lower bound.
  if (status == 30) lbCost = ubCost;
}

// ------------------------------------------------------------------------------------------

void MaxSAT::printStats() {
  zr::user_and_system_info info;
  ZR_LOG(info, msat, "   Maximum RAM        = %0.3f MB", static_cast<double>(info.get_app_ram_size(true)) / 1048576.0);
  const uint64_t elapsed = runTimer.elapsed();
  ZR_LOG(info, msat, "   Total time         = %s", zr::events::timer::get_flex(elapsed));
  ZR_LOG(info, msat, "   SAT calls          = %d", satCalls);
  ZR_LOG(info, msat, "   UNSAT calls        = %d", unsatCalls);
}

void MaxSAT::printAnswer(uint8_t status) {
  // Stopped before printStats() reads it, so that printing does not add to the reported time.
  runTimer.stop();
  printStats();
  const bool has_model = maxsatFormula && !maxsatFormula->bestModel.empty();
  // A search that ended undecided but holds a model is reported as satisfiable. Status 102 is not
  // raised this way: it keeps its code and prints no model values, even if one was found.
  if (status == 0 && has_model) {
    status = 10;
    printBound(ubCost);
  } else if (status == 10 || status == 30) {
    printBound(ubCost);
  } else {
    ZR_LOG(info, msat, "%s answer: result code = %d; bound = %s", get_algorithm_name(), status,
           zr::sat::weight_to_str(ubCost));
  }
  switch (status) {
    case 0:
    case 20:
    case 101:
    case 102:
      print_model(status, false);
      ZR_LOG(info, msat, "s %s", zr::get_result_status_word(static_cast<zr::result_status>(status)));
      break;
    case 10:
    case 30:
      print_model(status, false);
      printUnsatisfiedSoftClauses();
      break;
    default:
      ZR_LOG(error, msat, "Error: Invalid answer result = %d", status);
  }
}

// Fills the witness record from the current answer and prints it if an output is switched on. It
// returns false without a witness object or a formula; true does not mean that anything was
// printed. With hard_unsat set, the log stays silent and the file gets its own option and name
// suffix.
bool MaxSAT::print_model(uint8_t status, bool hard_unsat) {
  if (!witness) {
    ZR_LOG(error, msat, "Msat witness data was not created.");
    return false;
  }
  zr::wit::witness_data& w = *witness;
  w.reset_data();
  if (hard_unsat) {
    w.set_log_output(false);
    w.set_file_output(get_bool(opt::witness_hard_in_file));
  } else {
    w.set_log_output(get_bool(opt::witness_output));
    w.set_file_output(get_bool(opt::witness_in_file));
  }
  w.set_binary_format(get_bool(opt::witness_binary_format));
  // Stays 0 unless the status is 10 or 30, which leaves the literal loop and the printing below
  // without work for the other codes.
  w.variable_count = 0;
  if (!maxsatFormula) return false;
  const MaxSATFormula& f = *maxsatFormula;
  if (status == 10 || status == 30) {
    // a formula without variables has an empty model and still a cost
    w.variable_count = f.bestModel.size();
    // The objective's offset belongs to PB inputs only; for MaxSAT the cost stands alone.
    int64_t value = static_cast<int64_t>(ubCost) + (f.problemFormat != 0 ? objectiveOffset : 0);
    int decimals = weightDecimals;
    // Drops trailing zeros of the scaled value: 150 with two decimals becomes 15 with one, that is
    // 1.5. The test on decimals ends the loop for a cost of 0, which stays divisible by 10.
    while (decimals > 0 && value % 10 == 0) {
      value /= 10;
      --decimals;
    }
    w.optimum_value = value;
    w.optimum_decimals = decimals;
  }
  w.input_file_name = inputName + (hard_unsat ? "_hard_unsat" : "");
  w.set_res_status(static_cast<zr::result_status>(status));
  w.algorithm_name = "msat";
  w.literals.reserve(w.variable_count);
  for (uint64_t i = 0; i < w.variable_count; ++i) {
    const int v = static_cast<int>(i) + 1;
    // Variables are counted from 0 inside and from 1 in the output: entry 0 gives 1 if true,
    // otherwise -1. A value that is not l_True, an undefined one included, comes out negative.
    w.add_witness_item(f.bestModel[i] == l_True ? v : -v);
  }
  if ((w.get_log_output() || w.get_file_output()) && w.variable_count != 0) {
    compare_prefatory_and_witness();
    w.print([](const char* line) { ZR_LOG(info, msat, "%s", line); });
  }
  return true;
}

// Appends one clause to the text as weight, literals and a closing 0. Weight 3 over variable 0 and
// negated variable 4, without decimals, reads 3 1 -5 0. For a PB input it logs an error and leaves
// the text as it was.
void MaxSAT::printSoftClause(const Soft& soft, std::string& text) const {
  if (maxsatFormula && maxsatFormula->problemFormat != 0) {
    ZR_LOG(error, msat, "Unable to print soft clauses cause Max-SAT formula format (%d) is not FORMAT_MAXSAT.",
           static_cast<int>(maxsatFormula->problemFormat));
    return;
  }
  // in the input's units
  if (weightDecimals > 0)
    text += zr::wit::witness_data::decimal_text(static_cast<int64_t>(soft.weight), weightDecimals) + " ";
  else
    text += zr::ssb("%s ", zr::sat::weight_to_str(soft.weight)).c_str();
  for (Lit l : soft.clause) text += zr::ssb("%s%d ", sign(l) ? "-" : "", var(l) + 1).c_str();
  text += " 0\n";
}

// Does nothing unless both a path and the print_soft option are set. It relies on bestModel
// already being in input variables, as answer_on_input() leaves it.
void MaxSAT::printUnsatisfiedSoftClauses() {
  const std::string path = get_string(opt::print_unsat_soft_file);
  if (path.empty() || !get_bool(opt::print_soft) || !maxsatFormula) return;
  // The soft clauses of the loaded formula over its variables: the working formula's are unit
  // clauses of relaxation variables beyond them.
  const MaxSATFormula& softs = inputSoftFormula ? *inputSoftFormula : *maxsatFormula;
  const zr::zr_vector<lbool>& model = maxsatFormula->bestModel;
  std::string text;
  uint64_t count = 0;
  // The clauses are collected in memory first, because the header, which goes in front of them,
  // needs their number.
  for (const Soft& s : softs.softClauses) {
    bool sat = false;
    for (Lit l : s.clause) sat |= lit_true(l, model);
    if (sat) continue;
    printSoftClause(s, text);
    ++count;
  }
  zr::global_root* root = zr::global_root::s_instance;
  // A missing root, a missing file system and a file that does not open all end in the same
  // warning, and the answer itself is not affected.
  zr::fs::i_file_system* fs = root != nullptr ? root->file_system() : nullptr;
  std::shared_ptr<zr::fs::i_file> file = fs != nullptr ? fs->open_write_file(path) : nullptr;
  if (!file || !file->is_open()) {
    ZR_LOG(warning, msat, "Cannot open for writing config file: <%s>", path);
    return;
  }
  const std::string header = zr::ssb("p cnf %zd %zd\n", static_cast<int64_t>(inputVarCount),
                                     static_cast<int64_t>(count)).c_str();
  // A short write counts as a failure but is only logged; the clauses are still attempted after a
  // failed header.
  if (file->write_buf(header.data(), header.size()) < header.size())
    ZR_LOG(error, msat, "Cannot write header in file: <%s>", path);
  if (!text.empty() && file->write_buf(text.data(), text.size()) < text.size())
    ZR_LOG(error, msat, "Cannot write UnsatisfiedSoftClauses in config file: <%s>", path);
}

// Accepts encoding 0 only. Like the two checks below, it just logs: the caller gets no result and
// the run goes on.
void MaxSAT::print_AMO_configuration(int encoding) const {
  if (encoding == 0) return;
  ZR_LOG(error, msat, "Error: Invalid AMO encoding.");
  ZR_LOG(warning, msat, "s UNKNOWN");
}

void MaxSAT::print_PB_configuration(int encoding) const {
  // The cast turns a negative number into a huge one, -1 into 4294967295 with 32 bits, so one
  // comparison limits the encoding to 0 and 1.
  if (static_cast<unsigned>(encoding) <= 1) return;
  ZR_LOG(error, msat, "Error: Invalid PB encoding.");
  ZR_LOG(warning, msat, "s UNKNOWN");
}

void MaxSAT::print_Card_configuration(int encoding) const {
  // The same single comparison, here allowing 0, 1 and 2.
  if (static_cast<unsigned>(encoding) <= 2) return;
  ZR_LOG(error, msat, "Error: Invalid cardinality encoding.");
  ZR_LOG(warning, msat, "s UNKNOWN");
}

}  // namespace omsat
