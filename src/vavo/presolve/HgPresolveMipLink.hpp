#pragma once
// What a MIP presolve hands to the MIP solver's implication store and clique table, and what it
// asks of them. Presolve computes the data; the MIP solve state connects a link of its own (the
// default link stores nothing and knows no clique), so that the presolve steps that need these
// structures run the same code with or without a MIP solver behind them.
#include <vector>

namespace vavo {
namespace presolve {

class HgPresolveMipLink {
 public:
  virtual ~HgPresolveMipLink() = default;
  // Variable bounds col >= coef * binary + constant (lower) or col <= coef * binary + constant
  // (upper), derived from one row; col_bound is the column's own bound on that side and integral
  // tells whether the column is integer.
  virtual void addVLB(int col, int binary, double coef, double constant, double col_bound, bool integral) {
    (void)col, (void)binary, (void)coef, (void)constant, (void)col_bound, (void)integral;
  }
  virtual void addVUB(int col, int binary, double coef, double constant, double col_bound, bool integral) {
    (void)col, (void)binary, (void)coef, (void)constant, (void)col_bound, (void)integral;
  }
  // The column now stands for (x - constant) / scale: stored bounds and substitutions of it follow.
  virtual void columnTransformed(int col, double scale, double constant) {
    (void)col, (void)scale, (void)constant;
  }
  // Whether some clique holds the literal col = value (value 0 or 1).
  virtual bool hasClique(int col, int value) const {
    (void)col, (void)value;
    return false;
  }
  // Whether one clique holds both literals (a common clique: at most one of them is true).
  virtual bool haveCommonClique(int col1, int value1, int col2, int value2) const {
    (void)col1, (void)value1, (void)col2, (void)value2;
    return false;
  }
  // After compaction: the structures indexed by column or row move to the new indices (-1: removed).
  virtual void rebuild(int num_col, const std::vector<int>& new_col_index, const std::vector<int>& new_row_index) {
    (void)num_col, (void)new_col_index, (void)new_row_index;
  }
};

}  // namespace presolve
}  // namespace vavo
