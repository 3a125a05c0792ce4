// The technique string (validation and interpreter), the run driver and the hand-out of the
// preprocessed instance.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "maxsat/mxpr_preprocessor.hpp"

namespace mxpr {

namespace {
// Checks a technique string, runs it on the loaded instance within a time limit and writes out the
// result as hard clauses plus weighted unit clauses. preprocess() cleans the instance, runs an
// optional first string before labels exist, creates the labels, runs the main string and closes
// with a duplicate pass. doPreprocess() interprets the string recursively, one letter per
// technique, repeating bracketed groups until a pass brings nothing new. The steps share the
// instance, the log that plans their time and runDeadline; -1 or a passed run end breaks the
// chain. getPreprocessedInstance() relies on the occurrence lists and label marks left by that
// run.
constexpr const char* c_main_letters = "buvsrilceagphtmGSQTVdDMLHURP";
constexpr const char* c_pre_letters = "ubsU";

// Accepts the given letters with balanced, non-empty brackets: "[bu]v" passes, while "[]", "b]"
// and "[b" fail. The interpreter matches brackets without checking them, so strings have to pass
// here first.
bool valid_string(const std::string& s, const char* letters) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      // The depth test comes first: an open bracket means i is at least 1, so s[i - 1] exists.
      if (depth == 0 || s[i - 1] == '[') return false;
      // strchr also finds the terminator of the letter list, so a zero character inside the string
      // needs its own test.
      --depth;
    } else if (c == '\0' || std::strchr(letters, c) == nullptr) {
      return false;
    }
  }
  return depth == 0;
}
// The live clauses as a set (each by its literals and weights, a clause written twice counted
// once) and the label marks, mixed into one word: equal words mean the same instance.
uint64_t instance_fingerprint(const ProblemInstance& in) {
  auto mix = [](uint64_t h, uint64_t x) {
    h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
  };
  zr::zr_vector<uint64_t> keys;
  keys.reserve(in.clauses.size());
  for (size_t c = 0; c < in.clauses.size(); ++c) {
    if (in.clauseRemoved[c]) continue;
    const ClauseMP& cl = in.clauses[c];
    // Starting from both lengths separates literals from weights, so a number moved from one to
    // the other gives another key.
    uint64_t h = mix(cl.lits.size(), cl.weights.size());
    for (int l : cl.lits) h = mix(h, static_cast<uint64_t>(static_cast<uint32_t>(l)));
    for (uint64_t w : cl.weights) h = mix(h, w);
    keys.push_back(h);
  }
  // Sorting makes the result independent of clause order, and unique counts a repeated clause
  // once, so reordering or copying alone does not look like progress.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  uint64_t h = mix(keys.size(), in.labelMask.size());
  for (uint64_t k : keys) h = mix(h, k);
  // Masks are mixed in by variable position, so a moved or changed label counts as a difference
  // even when the clauses are the same.
  for (uint32_t m : in.labelMask) h = mix(h, m);
  return h;
}
}  // namespace

bool Preprocessor::validTechniques(const std::string& techniques) const {
  return valid_string(techniques, c_main_letters);
}

bool Preprocessor::validPreTechniques(const std::string& techniques) const {
  return valid_string(techniques, c_pre_letters);
}

// Runs s[l..r], both ends included, and returns the summed change counts, 0 for an empty range or
// -1 on failure. A single position is run as a technique; a longer range is split into letters and
// outermost groups, which come back here as smaller ranges. Only the outermost call for the main
// string has top set.
int Preprocessor::doPreprocess(const std::string& s, int l, int r, bool verify, bool top) {
  if (l > r) return 0;
  if (l == r) {
    const char c = s[l];
    int sum = 0;
    // Calls the technique until it reports 0, so the letter reaches its own fixed point before the
    // next one starts.
    auto repeat = [&](auto&& call) {
      for (int n = call(); n != 0; n = call()) sum += n;
    };
    bool ok = true;
    switch (c) {
      // With verify set, a second function checks the outcome after the repetition, and a false
      // result ends the whole run with -1. The letters from 'p' onwards have no such check here.
      case 'u': repeat([&] { return doUP(); }); if (verify) ok = doUP2(); break;
      case 'v': repeat([&] { return doBVE(); }); if (verify) ok = doBVE2(); break;
      case 's': repeat([&] { return doSE(); }); if (verify) ok = doSE2(); break;
      case 'r': repeat([&] { return doSSR(); }); if (verify) ok = doSSR2(); break;
      case 'i': repeat([&] { return doSIE(); }); if (verify) ok = doSIE2(); break;
      case 'l': repeat([&] { return doSLE(); }); if (verify) ok = doSLE2(); break;
      case 'b': repeat([&] { return doBCE(); }); if (verify) ok = doBCE2(); break;
      case 'c': repeat([&] { return doBCR(); }); if (verify) ok = doBCR2(); break;
      case 'e': repeat([&] { return doBIG(false); }); if (verify) ok = doBIG2(false); break;
      case 'h': repeat([&] { return doBIG(true); }); if (verify) ok = doBIG2(true); break;
      case 'a': repeat([&] { return doBVA(); }); if (verify) ok = doBVA2(); break;
      case 'g': repeat([&] { return doGSLE(); }); if (verify) ok = doGSLE2(); break;
      case 'p': repeat([&] { return doFLP(); }); break;
      // The same call as 'S', but repeated until it finds nothing more, where 'S' makes one pass.
      case 'Q': repeat([&] { return doAM1(true, true, true); }); break;
      case 'V': repeat([&] { return doBBTMS(opt.BBTMS_maxVars); }); break;
      case 'm': sum = doAM1(true, false, false); break;
      case 'G': sum = doAM1(true, false, true); break;
      case 'S': sum = doAM1(true, true, true); break;
      case 't': sum = doLS(); break;
      case 'T': sum = doTMS(); break;
      case 'd': sum = doLabelRED(); break;
      case 'D': sum = doClauseRED(); break;
      case 'M': sum = doModelCuttingRED(); break;
      case 'L': sum = doUPLitRED(); break;
      case 'H': sum = doHARD(); break;
      case 'R': sum = doFLE(true, true, true, true, true, opt.FLE_redTechniques); break;
      case 'U': sum = doFLE(false, true, false, true, false, 0); break;
      default:
        ZR_LOG_AT(error, mxpr, 1290, "Wrong technique type = <%c>", c);
        return -1;
    }
    if (!ok) return -1;
    // Done after each successful letter, so the change records are trimmed before the next
    // technique reads them.
    instance.touchedList.shrink_list(logLevel > 0);
    return sum;
  }
  // start holds the position of the open group's '['. In "v[bu]" the letter v moves it to 1, and
  // at the closing bracket the call covers positions 2 to 3.
  int depth = 0, sum = 0, start = l;
  auto later = [&](char c, int from) {
    for (int p = from; p <= r; ++p)
      if (s[p] == c) return true;
    return false;
  };
  for (int i = l; i <= r; ++i) {
    const char c = s[i];
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
      // Inner groups are skipped here; the recursive call on the outer group's contents finds them
      // again and repeats them on its own.
      if (depth != 0) continue;
      // A pass that ends with the instance it began with changed nothing, whatever its techniques
      // counted: one letter's work undone by another's (a model-cutting clause that blocked clause
      // elimination takes away, or that label substitution turns into a copy of a clause already
      // there) would otherwise repeat the group until its time ran out.
      auto pass = [&] {
        const uint64_t before = instance_fingerprint(instance);
        const int n = doPreprocess(s, start + 1, i - 1, verify, false);
        // Testing n > 0 first lets -1 through as a failure and spares an idle pass the second
        // fingerprint.
        return n > 0 && instance_fingerprint(instance) == before ? 0 : n;
      };
      int n = pass();
      while (n != 0 && n != -1) {
        sum += n;
        n = pass();
      }
      if (n == -1) return -1;
      // A letter is retired only once its group has settled and it does not occur further on. In
      // "[bu]vb" the group retires u, while b stays available for the last position. Nested calls
      // have top unset because their group may run again.
      if (top)
        for (int p = start + 1; p < i; ++p)
          if (s[p] != '[' && s[p] != ']' && !later(s[p], i + 1)) log.neverAgain(s[p]);
      start = i + 1;
    } else if (depth == 0) {
      const int n = doPreprocess(s, i, i, verify, false);
      if (n == -1) return -1;
      sum += n;
      start = i + 1;
      if (top && !later(c, i + 1)) log.neverAgain(c);
    }
  }
  return sum;
}

// Returns false for a refused load, an invalid string, a failed technique or a passed run end; the
// statistics are written only on success. With first set, it also does the one-time cleaning and
// the creation of labels.
bool Preprocessor::preprocess(const std::string& techniques, double timeLimit, bool verify, bool BVEgate, bool first,
                              bool labelMatching) {
  opt.BVEgate = BVEgate;
  const uint64_t start = zr::get_system_time();
  // Above 5e8 s the log sees no limit either.
  runDeadline = timeLimit > 5e8 ? UINT64_MAX : start + static_cast<uint64_t>(std::max(0.0, timeLimit) * 1e6);
  // The destructor restores "no deadline" on every return path, so a deadline from this run cannot
  // cut short later calls.
  struct deadline_reset {
    uint64_t& deadline;
    ~deadline_reset() { deadline = UINT64_MAX; }
  } reset{runDeadline};
  ZR_LOG_AT(info, mxpr, 1394, "Preprocessor: variables   = %d, clauses = %d", loadedVars, loadedClauses);
  ZR_LOG_AT(info, mxpr, 1395, "Preprocessor: techniques  = %s", techniques.c_str());
  // Clamped because converting a double outside the range of int is undefined.
  ZR_LOG_AT(info, mxpr, 1396, "Preprocessor: time limit  = %d (sec)", static_cast<int>(std::clamp(timeLimit, -2e9, 2e9)));
  if (loadFailed) {
    ZR_LOG(error, mxpr, "Preprocessor: the loaded instance was refused");
    return false;
  }
  // the run's end passed while loading or in a pass below: the instance is half-made, the run over
  const bool& over = instance.runEnd.passed;
  // over refers to the flag itself, not to a copy, so the same test further down sees a run end
  // that passed in between.
  if (over) return false;
  // In "u#[bu]v" the part before '#' runs before the labels are made and the rest after. Without
  // '#' the whole string is the main part; a second '#' stays in it and fails validation.
  const size_t hash = techniques.find('#');
  const std::string pre = hash == std::string::npos ? std::string() : techniques.substr(0, hash);
  const std::string main = hash == std::string::npos ? techniques : techniques.substr(hash + 1);
  if (!validTechniques(main) || !validPreTechniques(pre)) {
    ZR_LOG_AT(error, mxpr, 1413, "Invalid techniques: %s", main.c_str());
    return false;
  }
  auto elapsed = [start]() { return static_cast<double>(zr::get_system_time() - start) / 1e6; };
  if (first) {
    removeTautologies();
    instance.touchedList.init(instance.varCount);
    removeEmptyClauses();
  }
  const uint64_t passStart = zr::get_system_time();
  const int d = removeDuplicateClauses();
  if (over) return false;
  ZR_LOG_AT(info, mxpr, 1425, "Removed duplicate clauses = %d", d);
  // The closing duplicate pass runs whatever the clock says and, after the labels, goes over the
  // whole formula again, which the labels make up to twice as long: the limit keeps room for it,
  // measured by the pass just made. On a few hundred thousand clauses it takes a tenth of a second.
  double closing = static_cast<double>(zr::get_system_time() - passStart) / 1e6 * (first ? 2 : 1);
  // Kept aside because runDeadline is lowered during label matching and put back from this copy.
  const uint64_t deadline = runDeadline;
  // Tells whether more than the given number of seconds is left; without a limit it is true.
  auto before = [&](double reserve) {
    return deadline == UINT64_MAX || zr::get_system_time() + static_cast<uint64_t>(reserve * 1e6) < deadline;
  };
  bool planned = false;
  if (first) {
    if (!pre.empty()) {
      // Elapsed time is subtracted twice here, holding back as much again as the preparation has
      // taken. With a limit of 60 s, 2 s elapsed and 1 s for closing, the plan gets 55 s, against
      // 57 s when there is no first part.
      log.timePlan(timeLimit - 2 * elapsed() - closing, main);
      log.startTimer();
      // Keeps the plan and the timer from being set up again below, so the first part and the main
      // part draw on one budget.
      planned = true;
      // top is false, so no letter is retired here: the main string may still need it.
      if (doPreprocess(pre, 0, static_cast<int>(pre.size()) - 1, verify, false) == -1 || over) return false;
    }
    removeEmptyClauses();
    identifyLabels();
    createLabels();
    if (over) return false;
    // matching stops in time for both duplicate passes
    if (deadline != UINT64_MAX) runDeadline = deadline - std::min(deadline, static_cast<uint64_t>(2e6 * closing));
    // Matching is optional and is skipped when less than two duplicate passes' time remains; for
    // its duration runDeadline is lowered by the same amount.
    if (labelMatching && before(2 * closing)) eliminateReduntantLabels();
    runDeadline = deadline;
    // the closing pass goes over everything again, so this one may give way to it
    if (before(closing)) {
      const uint64_t t = zr::get_system_time();
      removeDuplicateClauses();
      // From here the reserve is the time measured on the labelled formula, which replaces the
      // doubled estimate.
      closing = static_cast<double>(zr::get_system_time() - t) / 1e6;
      if (over) return false;
    }
    instance.touchedList.init(instance.varCount);
  }
  if (!planned) {
    log.timePlan(timeLimit - elapsed() - closing, main);
    log.startTimer();
  }
  // The main string runs with top set, so letters that do not come again can be retired in the
  // log.
  if (doPreprocess(main, 0, static_cast<int>(main.size()) - 1, verify, true) == -1) return false;
  log.stopTimer();
  removeEmptyClauses();
  removeDuplicateClauses();
  if (over) return false;
  // Taken after the closing passes, so the sums describe the instance that is handed out.
  log.weightSums = instance.getWeightSums();
  int liveClauses = 0, liveVars = 0;
  for (size_t c = 0; c < instance.clauses.size(); ++c) liveClauses += instance.clauseRemoved[c] == 0;
  for (int v = 0; v < instance.varCount; ++v) liveVars += !instance.isVarRemoved(v);
  for (int k = 0; k < instance.objectiveCount; ++k)
    stats["final_weight_sum" + std::to_string(k)] = static_cast<double>(log.weightSums[k]);
  stats["final_clauses"] = liveClauses;
  stats["final_variables"] = liveVars;
  return true;
}

// Fills out with all hard clauses first and then one unit clause per label, so the last
// out.labels.size() clauses match out.labels in order. With fewer than two objectives the weights
// go to out.weights, otherwise to out.weightArrays, one entry per clause in either case. A false
// return leaves out partly filled.
bool Preprocessor::getPreprocessedInstance(PreprocessedInstance& out, bool addRemovedWeight, bool sortLabels) {
  out.clauses.clear();
  out.weightArrays.clear();
  out.weights.clear();
  out.labels.clear();
  const bool single = instance.objectiveCount < 2;
  auto add_hard = [&](const zr::zr_vector<int>& lits) {
    out.clauses.push_back(lits);
    if (single)
      out.weights.push_back(c_hard_weight);
    else
      out.weightArrays.emplace_back();
  };
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    if (instance.runEnd.reached(c)) return false;
    // Live soft clauses are not copied here; their weights go out through the labels collected
    // below.
    if (!instance.clauseRemoved[c] && instance.clauses[c].isHard()) add_hard(instance.clauses[c].lits);
  }
  for (int v = 0; v < instance.varCount; ++v) {
    if (instance.runEnd.reached(static_cast<size_t>(v))) return false;
    const bool pos = !instance.litClauses[2 * v].empty(), neg = !instance.litClauses[2 * v + 1].empty();
    // A variable that occurs in one polarity only is recorded in the trace with the value that
    // makes its literal true. It gives no label, so labels come only from variables occurring both
    // ways.
    if (!pos && neg) {
      trace.setVar(v, false);
    } else if (pos && !neg) {
      trace.setVar(v, true);
    } else if (pos && neg) {
      if (instance.isLitLabel(2 * v))
        out.labels.emplace_back(2 * v, instance.clauses[instance.litClauses[2 * v][0]].weights);
      if (instance.isLitLabel(2 * v + 1))
        out.labels.emplace_back(2 * v + 1, instance.clauses[instance.litClauses[2 * v + 1][0]].weights);
    }
  }
  if (addRemovedWeight && !trace.removedWeight.empty()) {
    // Weight already removed is charged through an extra variable. For x = 7 the hard clause {14}
    // makes x true, so the soft clause {15} is violated in every solution and its weight is added
    // to every cost. The variable is fetched after the loop above, and its clauses exist only in
    // out.
    const int x = instance.getExcessVar();
    out.labels.emplace_back(2 * x + 1, trace.removedWeight);
    add_hard({2 * x});
  }
  // Labels whose variable still occurs in the instance go first; the stable sort keeps the order
  // within both groups. The extra variable has no occurrences here and ends up in the second
  // group.
  if (sortLabels)
    std::stable_sort(out.labels.begin(), out.labels.end(), [this](const auto& a, const auto& b) {
      auto occurs = [this](int lit) { return !instance.isVarRemoved(lit >> 1); };
      return occurs(a.first) && !occurs(b.first);
    });
  for (const auto& [l, w] : out.labels) {
    // Appended together with its weight, which keeps the clause and weight sequences the same
    // length.
    out.clauses.push_back({l});
    if (single)
      out.weights.push_back(w.empty() ? 0 : w[0]);
    else
      out.weightArrays.push_back(w);
  }
  return true;
}

std::string Preprocessor::get_version(int flags) { return (flags & 1) ? "MXPR 2.1.1" : "2.1.1"; }

// Moves known settings out of the four maps into the fields. A key that is absent leaves its field
// as it was, and a key that is used is erased, so what remains afterwards was not recognised. Keys
// are looked up only in the map of their type: a boolean setting placed among the integers is left
// there.
void Preprocessor::Options::parseValues(std::map<std::string, int>& intOptions,
                                        std::map<std::string, bool>& boolOptions,
                                        std::map<std::string, double>& doubleOptions,
                                        std::map<std::string, uint64_t>& uint64Options) {
  // A generic lambda, because the maps hold four different value types; the value is read before
  // erase invalidates the iterator.
  auto take = [](auto& map, const char* key, auto& field) {
    auto it = map.find(key);
    if (it == map.end()) return;
    field = it->second;
    map.erase(it);
  };
  take(intOptions, "skipTechnique", skipTechnique);
  take(intOptions, "skipSkipConstant", skipSkipConstant);
  // preprocess() sets BVEgate again from its own argument, so the value taken here lasts only
  // until that call.
  take(boolOptions, "BVEgate", BVEgate);
  take(boolOptions, "BVEsortMaxFirst", BVEsortMaxFirst);
  take(boolOptions, "hardenInModelSearch", hardenInModelSearch);
  take(intOptions, "modelSearchIterLimit", modelSearchIterLimit);
  take(intOptions, "modelSearchAsearchType", modelSearchAsearchType);
  take(intOptions, "BIG_tries", BIG_tries);
  take(intOptions, "BVE_sizelimit", BVE_sizelimit);
  take(intOptions, "GSLE_tries", GSLE_tries);
  take(intOptions, "FLE_redTechniques", FLE_redTechniques);
  take(doubleOptions, "FLE_redTechniquesActivate", FLE_redTechniquesActivate);
  take(intOptions, "MRED_minLitsInClause", MRED_minLitsInClause);
  take(intOptions, "MRED_maxLitsInClause", MRED_maxLitsInClause);
  take(boolOptions, "MRED_trimBefore", MRED_trimBefore);
  take(intOptions, "MRED_randomizedTries", MRED_randomizedTries);
  take(intOptions, "SE_Lim", SE_Lim);
  take(intOptions, "SE_HashLim", SE_HashLim);
  take(intOptions, "SE_AmsLexLim", SE_AmsLexLim);
  take(intOptions, "SE_HashAmsLexLim2", SE_HashAmsLexLim2);
  // The one setting read from the unsigned 64-bit map; the same key among the integer options
  // would not be used.
  take(uint64Options, "SSR_Lim", SSR_Lim);
  take(intOptions, "SSR_HashLim", SSR_HashLim);
  take(intOptions, "SSR_AmsLexLim", SSR_AmsLexLim);
  take(intOptions, "SSR_HashAmsLexLim2", SSR_HashAmsLexLim2);
  take(intOptions, "BBTMS_maxVars", BBTMS_maxVars);
  take(intOptions, "HARD_asearchIterLimit", HARD_asearchIterLimit);
  take(doubleOptions, "HARD_improveTimeLimit", HARD_improveTimeLimit);
  take(intOptions, "HARD_lsMaxsatTries", HARD_lsMaxsatTries);
  take(doubleOptions, "HARD_lsMaxsatTimeLimit", HARD_lsMaxsatTimeLimit);
  take(intOptions, "MRED_asearchIterLimit", MRED_asearchIterLimit);
  take(doubleOptions, "MRED_improveTimeLimit", MRED_improveTimeLimit);
  take(intOptions, "MRED_lsMaxsatTries", MRED_lsMaxsatTries);
  take(doubleOptions, "MRED_lsMaxsatTimeLimit", MRED_lsMaxsatTimeLimit);
  take(intOptions, "LRED_minPartitions", LRED_minPartitions);
  take(intOptions, "LRED_maxUNSATReductChecksPerLabel", LRED_maxUNSATReductChecksPerLabel);
}

}  // namespace mxpr
