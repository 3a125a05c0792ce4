#pragma once
// ls_maxsat::LsMaxsat: stochastic local search for weighted partial MaxSAT with dynamic clause
// weights. Keeps one complete assignment, flips a variable whose flip gains weight or, when
// none gains, raises the weights of the falsified clauses and flips in a falsified clause.
// Variables count from 1; random decisions are draws of the C library's rand().
#include <cstdint>
#include <cstdlib>

#include "core/zr_vector.hpp"

namespace ls_maxsat {

// Scores add clause weights of up to 2^63 - 1 each: 128 bits never wrap.
__extension__ typedef __int128 score_t;

struct litk {
  int32_t clause = -1;
  int32_t var = 0;
  bool positive = false;
};

class LsMaxsat {
 public:
  LsMaxsat() = default;
  ~LsMaxsat() { free_memory(); }

  void build_instance(int numVars, int numClauses, uint64_t topWeight, zr::zr_vector<zr::zr_vector<litk>>& clauses,
                      zr::zr_vector<int>& lengths, zr::zr_vector<uint64_t>& weights);
  void settings();
  void init(const zr::zr_vector<int>& start);
  int pick_var();
  void flip(int v);
  // Restarting search from `start`; ends at a cost of 0, after max_tries restarts or after
  // timeLimit seconds. True when a hard-feasible assignment was found (in best_value).
  bool local_search(const zr::zr_vector<int>& start, double timeLimit);
  void free_memory();
  // Puts v and its neighbours into the good-variable stack or takes them out by their scores
  // (needs the neighbour lists; the search itself uses update_goodvarstack1).
  void update_goodvarstack2(int v);
  // "v" line of the best assignment, when one satisfying every hard clause was recorded.
  void print_best_solution() const;
  bool verify_sol() const { return false; }
  void simple_print() const {
    if (feasible_found == 1) (void)verify_sol();
  }

  // Read by do_search.
  int num_vars = 0;
  int max_flips = 0;
  int max_non_improve_flips = 0;
  int hard_unsat_count = 0;
  int feasible_found = 0;
  uint64_t soft_unsat_weight = 0;
  uint64_t best_soft_unsat_weight = 0;
  zr::zr_vector<int> cur_value;
  zr::zr_vector<int> best_value;
  zr::zr_vector<int64_t> time_stamp;

 private:
  void allocate_memory();
  void build_neighbor_relation();
  void update_goodvarstack1(int v);
  void increase_weights();
  void smooth_weights();
  void update_clause_weights();
  void push_good(int v);
  void remove_good(int v);
  bool better(int a, int b) const;
  static uint32_t draw(uint32_t n) { return static_cast<uint32_t>(std::rand()) % n; }
  // An event of probability p, from one draw.
  static bool chance(float p) { return p > static_cast<float>(std::rand() % 10000000) * 0.0000001f; }
  void unsat_push(int c);
  void unsat_pop(int c);
  bool is_hard(int c) const { return base_weight[c] == top_weight; }

  int weighted = 0;
  int num_clauses = 0;
  int num_soft_clauses = 0;
  int tries = 0;
  int max_tries = 0;
  int step = 0;
  zr::zr_vector<zr::zr_vector<litk>> var_lits;
  zr::zr_vector<zr::zr_vector<litk>> clause_lits;
  zr::zr_vector<zr::zr_vector<int>> var_neighbors;
  zr::zr_vector<int> var_lit_count;
  zr::zr_vector<int> clause_lit_count;
  zr::zr_vector<score_t> score;
  zr::zr_vector<int> neighbor_count;
  zr::zr_vector<int> neighbor_mark, neighbor_scratch;
  bool use_neighbors = false;
  uint64_t top_weight = 0;
  zr::zr_vector<uint64_t> base_weight;
  uint64_t total_soft_weight = 0;
  zr::zr_vector<uint64_t> clause_weight;
  zr::zr_vector<int> sat_count;
  zr::zr_vector<int> sat_var;
  zr::zr_vector<int> hard_unsat_stack, hard_unsat_pos;
  zr::zr_vector<int> soft_unsat_stack, soft_unsat_pos;
  int soft_unsat_count = 0;
  zr::zr_vector<int> good_var_stack;
  int good_var_count = 0;
  zr::zr_vector<int> good_var_pos;
  zr::zr_vector<int> raised_hard_stack;
  int raised_hard_count = 0;
  int raised_hard_threshold = 0;
  zr::zr_vector<int> raised_soft_stack;
  int raised_soft_count = 0;
  zr::zr_vector<int> raised_soft_flag;
  float walk_probability = 0;
  float good_var_probability = 0;
  float smooth_probability = 0;
  int sample_size = 0;
  int hard_weight_step = 0;
  uint64_t soft_weight_limit = 0;
};

}  // namespace ls_maxsat
