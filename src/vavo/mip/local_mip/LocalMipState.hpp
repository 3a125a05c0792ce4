#pragma once
// What changes during one local search: the value and tabu steps of every variable, the weight and
// sides of every record with the list of violated constraints, the moves' scratch lists, and the
// window of best objectives that tells how fast the search still improves.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

namespace vavo {

struct local_var {
  double nowValue = 0;
  double bestValue = 0;
  size_t allowIncStep = 0;  // an increase is allowed from this step on
  size_t allowDecStep = 0;  // a decrease is allowed from this step on
  size_t lastIncStep = 0;
  size_t lastDecStep = 0;

  void clear() { *this = local_var(); }
  void print() const;
};

class local_var_util {
 public:
  std::vector<local_var> varSet;
  std::vector<double> lowerDeltaInLiftMove;  // per objective term: most negative safe change
  std::vector<double> upperDeltaInLifiMove;  // per objective term: largest safe change
  std::vector<double> tempDeltas;            // candidate changes of the current move
  std::vector<size_t> tempVarIdxs;           // parallel: their variables
  std::vector<bool> scoreTable;              // binaries already scored in this step
  std::vector<size_t> binaryIdx;
  std::unordered_set<size_t> affectedVar;

  local_var_util() { affectedVar.max_load_factor(1.0f); }
  void Allocate(size_t varNum, size_t objTermNum);
  local_var& GetVar(size_t i) { return varSet[i]; }
  const local_var& GetVar(size_t i) const { return varSet.at(i); }
  void clear();
  void print() const;
};

struct local_con {
  size_t weight = 1;
  size_t posInUnsatConIdxs = 0;
  double rhs = 0;
  double lhs = 0;
  double feasibilityTol = 0;

  bool SAT() const { return rhs + feasibilityTol > lhs; }
  bool UNSAT() const { return lhs >= rhs + feasibilityTol; }
  void clear() { *this = local_con(); }
  void print() const;
};

class local_con_util {
 public:
  std::vector<local_con> conSet;
  std::vector<size_t> unsatConIdxs;  // violated constraints, each once; never the objective
  std::vector<size_t> tempUnsatConIdxs;
  std::vector<size_t> tempSatConIdxs;
  std::unordered_set<size_t> sampleSet;

  local_con_util() { sampleSet.max_load_factor(1.0f); }
  void Allocate(size_t conNum);
  local_con& GetCon(size_t i) { return conSet[i]; }
  void insertUnsat(size_t c) {
    conSet[c].posInUnsatConIdxs = unsatConIdxs.size();
    unsatConIdxs.push_back(c);
  }
  void RemoveUnsat(size_t c) {
    if (unsatConIdxs.size() == 1) {
      unsatConIdxs.pop_back();
      return;
    }
    const size_t p = conSet[c].posInUnsatConIdxs;
    const size_t last = unsatConIdxs.back();
    unsatConIdxs[p] = last;
    conSet[last].posInUnsatConIdxs = p;
    unsatConIdxs.pop_back();
  }
  void clear();
  void print() const;
};

// Improvement speeds in percent per second over a window of best objectives.
class statistics {
 public:
  struct stat_data {
    double obj;   // in the model's own sense
    double time;  // seconds since the search started
  };

  size_t windowSize;
  double speedLowerBound;
  double speedSum = 0;
  double avgSpeed = 0;
  std::deque<stat_data> records;
  bool isFirst = true;

  statistics(double speedLowerBound, size_t windowSize) : windowSize(windowSize), speedLowerBound(speedLowerBound) {}
  // False when the record was not stored (same time as the newest of two or more).
  bool add_measurement(double obj, double time);
  void calc_stats();
  bool check_stats() const { return records.size() < windowSize || avgSpeed > speedLowerBound; }
  size_t get_stat_size() const { return records.size(); }
  double get_avg_speed() const { return avgSpeed; }
  double get_speed_lower_bound() const { return speedLowerBound; }
  static double calc_speed(const stat_data& newer, const stat_data& older);
  void clear() { records.clear(); }
  void print() const;
};

}  // namespace vavo
