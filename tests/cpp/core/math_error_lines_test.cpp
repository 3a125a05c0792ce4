// The error lines of the matrix templates: one line per refusal, at level error for the core, named
// after the member that refuses, in the wording the logs are searched for; silent refusals write none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/math/mat.hpp"
#include "core/math/reorder_sparse_matrix.hpp"
#include "core/math/sparse_matrix.hpp"

namespace core_math_error_lines_test {

using matd = zr::math::mat_t<double>;
using vecd = zr::math::vec_t<double>;
using spmd = zr::math::sparse_matrix_t<double>;

// One recorded call. Function and text are owned copies, so they stay valid after the logging call
// has returned.
struct line {
  zr::logs::level_type level;
  zr::logs::module_type module;
  std::string function;
  std::string text;
};

// Keeps the calls in arrival order, so a refusal that logs twice shows up as two entries and fails
// the count in the test.
class recording_sink final : public zr::logs::log_sink {
 public:
  void print_log(zr::logs::level_type level, zr::logs::module_type module, int32_t, const char* function, int32_t,
                 const std::function<const char*()>& message) override {
    lines.push_back({level, module, function, message()});
  }
  std::vector<line> lines;
};

// One refusal and the line it must write. The name only labels failures, and refuse runs the whole
// scenario, set-up included, so the set-up must not log either. For a silent case the text is not
// compared.
struct error_case {
  const char* name;
  std::function<void()> refuse;
  const char* function;  // nullptr: the refusal is silent
  const char* text;
};

// Builds a dense matrix holding 1, 2, 3 and so on by linear index, so filled(2, 3) holds 1 to 6.
// The shape is what matters to the refusals here.
matd filled(uint64_t rows, uint64_t cols) {
  matd m(rows, cols, 0.0);
  for (uint64_t i = 0; i < m.size(); ++i) m.set_idx(i, static_cast<double>(i + 1));
  return m;
}

// Puts exactly one cell in each column c, at row c % rows with value 1 + c. So sparse(3, 4) holds
// 1 at (0,0), 2 at (1,1), 3 at (2,2) and 4 at (0,3), and sparse(2, 2) has nothing at (1,0). Rows
// must not be zero because of the remainder.
spmd sparse(size_t rows, size_t cols) {
  spmd m;
  m.init(0, rows, cols);
  for (size_t c = 0; c < cols; ++c) m.set(c % rows, c, 1.0 + static_cast<double>(c));
  return m;
}

// Each lambda builds its own objects, so the cases do not depend on one another or on their order.
// The expected function is the member that writes the line, which need not be the one called: add
// reports as oper_me, ftran as mult, the row and column value operations as check_values, and
// set_column_data with a bad column as clear_column.
std::vector<error_case> cases() {
  return {
      {"mat add of another shape", [] { filled(2, 3).add(filled(3, 2)); }, "oper_me",
       "Matrices have different sizes: a(2, 3) and b(3, 2)"},
      {"mat add_new of another shape", [] { filled(2, 3).add_new(filled(3, 2)); }, "oper_new",
       "Matrices have different sizes: a(2, 3) and b(3, 2)"},
      {"mat add_ex of another shape", [] { filled(2, 3).add_ex(filled(3, 2)); }, nullptr, ""},
      {"mat mult sizes", [] { matd c; filled(2, 3).mult(c, filled(2, 3)); }, "mult",
       "Matrix multiplication {C = A*B}: A.cols(3) != B.rows(2)"},
      {"mat mult of empties", [] { matd c; matd().mult(c, matd()); }, "mult",
       "Matrix multiplication {C = A*B}: A.cols(0) != B.rows(0)"},
      {"mat mult into A", [] { matd a = filled(2, 3); a.mult(a, filled(3, 2)); }, "mult",
       "Matrix multiplication {C = A*B}: C == A _ "},
      {"mat mult into A and B", [] { matd a = filled(2, 2); a.mult(a, a); }, "mult",
       "Matrix multiplication {C = A*B}: C == A _ C == B"},
      {"mat multv sizes", [] { vecd c; filled(2, 3).multv(c, vecd(2, 1.0)); }, "multv",
       "Matrix multiplication {C = A*B}: A.cols(3) != B.rows(2)"},
      {"mat multv into b", [] { vecd b(3, 1.0); filled(2, 3).multv(b, b); }, "multv",
       "Matrix multiplication {C = A*B}:  C == B"},
      {"mat multv of an empty b", [] { vecd c; matd(3, 0, 0.0).multv(c, vecd()); }, nullptr, ""},
      {"mat mult_tr sizes", [] { vecd c; filled(2, 3).mult_tr(c, vecd(3, 1.0)); }, "mult_tr",
       "Matrix multiplication {C = [A^T]*B}: A.rows(2) != B.rows(3)"},
      {"mat mult_tr into b", [] { vecd b(2, 1.0); filled(2, 3).mult_tr(b, b); }, "mult_tr",
       "Matrix multiplication {C = [A^T]*B}:  C == B"},
      {"sparse init without rows", [] { spmd().init(0, 0, 5); }, "init", "Amount of rows (0) or columns (5) is zero."},
      {"sparse duplicate load",
       [] {
         // sparse(3, 1) has only the cell (0,0), so the first load at (2,0) is new and must stay
         // silent. The second finds 4 there and reports its replacement by 5.
         spmd m = sparse(3, 1);
         m.load_cell(2, 0, 4.0);
         m.load_cell(2, 0, 5.0);
       },
       "load_cell", "Loading: cell[2, 0] is duplicated: value 4 is replaced by 5"},
      {"sparse cell counter", [] {
         // The cell (0,0) exists while the counter is forced to 0, so the deletion finds a cell
         // but has no count left to take it from.
         spmd m = sparse(2, 2);
         m.cell_count = 0;
         m.delete_cell_now(0, 0);
       },
       "delete_cell_now", "Cell deletion: cell counter(0) is invalid! "},
      {"sparse zero counter", [] {
         // The cell (0,0) holds 1, and scaling it leaves about 1e-20 in storage. Deleting it then
         // needs a zero count that was never raised, which is the second counter check, apart from
         // the one in the case above.
         spmd m = sparse(2, 2);
         m.mul_col_by_value(0, 1e-20);  // the product counts as zero without being counted
         m.delete_cell_now(0, 0);
       },
       "delete_cell_now", "Cell deletion: zero cell counter(0) is invalid!"},
      {"sparse missing cell", [] { sparse(2, 2).delete_cell_now(1, 0); }, nullptr, ""},
      {"sparse row longer than the row", [] { sparse(3, 4).add_values_row(1, vecd(5, 1.0)); }, "check_values",
       "Opration in row [1] is invalid: A-columns(4) != or < row-vector size(5)"},
      {"sparse column longer than the column", [] { sparse(3, 4).dot_by_column(2, vecd(4, 1.0)); }, "check_values",
       "Operation in column [2] is invalid: A-rows(3) != or < column-vector size(4)"},
      {"sparse row outside", [] { sparse(3, 4).set_values_row(3, vecd(2, 1.0)); }, nullptr, ""},
      {"sparse empty vector", [] { sparse(3, 4).mul_values_col(0, vecd()); }, nullptr, ""},
      {"sparse clear_row", [] { sparse(3, 4).clear_row(3); }, "clear_row",
       "Unable to clear row <3> because number of rows = 3"},
      {"sparse delete_row", [] { sparse(3, 4).delete_row(5); }, "delete_row",
       "Unable to delete row <5> because number of rows = 3"},
      {"sparse clear_column", [] { sparse(3, 4).clear_column(4); }, "clear_column",
       "Unable to clear column <4> because number of columns = 4"},
      {"sparse delete_column", [] { sparse(3, 4).delete_column(9); }, "delete_column",
       "Unable to delete column <9> because number of columns = 4"},
      {"sparse swap_rows", [] { sparse(3, 4).swap_rows(7, 7); }, "swap_rows", "Unable to swap rows: <7> and <7>"},
      {"sparse swap_cols", [] { sparse(3, 4).swap_cols(0, 4); }, "swap_cols", "Unable to swap columns: <0> and <4>"},
      {"sparse set_column_data length", [] { sparse(3, 4).set_column_data(0, vecd(2, 1.0)); }, "set_column_data",
       "Input column data size(2) != rows (3)"},
      {"sparse set_column_data column", [] { sparse(3, 4).set_column_data(4, vecd(3, 1.0)); }, "clear_column",
       "Unable to clear column <4> because number of columns = 4"},
      {"sparse add_new_row beyond the columns", [] {
         // The matrix has the single column 0, so a cell at index 4 lies outside it. The row is
         // refused without a line.
         spmd m = sparse(3, 1);
         zr::math::sparse_vector_t<double> s;
         s.set_cell(4, 1.0, true);
         m.add_new_row(s);
       },
       nullptr, ""},
      {"sparse mult sizes", [] { vecd r; sparse(2, 3).mult(r, vecd(2, 1.0)); }, "mult",
       "Matrix multiplication {res = A*b}: A.cols(3) != b.size(2)"},
      {"sparse ftran sizes", [] { vecd r; sparse(2, 3).ftran(r, vecd(2, 1.0)); }, "mult",
       "Matrix multiplication {res = A*b}: A.cols(3) != b.size(2)"},
      {"sparse mult into b", [] { vecd b(3, 1.0); sparse(2, 3).mult(b, b); }, "mult",
       "Matrix multiplication {res = A*b}:  res == b"},
      {"sparse mult without cells", [] { vecd r; spmd m; m.init(0, 2, 3); m.mult(r, vecd(3, 1.0)); }, nullptr, ""},
      {"sparse btran sizes", [] { vecd r; sparse(2, 3).btran(r, vecd(3, 1.0)); }, "btran",
       "Matrix multiplication {res = b*A} error: A.rows(2) != b.size(3)"},
      {"sparse btran into b", [] { vecd b(2, 1.0); sparse(2, 3).btran(b, b); }, "btran",
       "Matrix multiplication {res = b*A} error:  res == b"},
      {"sparse btran_ex1 sizes", [] { vecd r; sparse(2, 3).btran_ex1(r, vecd(3, 1.0), 0.0); }, "btran_ex1",
       "Btran sparse {res = b*A} error: A.rows(2) != b.size(3)"},
      {"sparse btran_ex1 into b", [] { vecd b(2, 1.0); sparse(2, 3).btran_ex1(b, b, 0.0); }, "btran_ex1",
       "Btran sparse {res = b*A} error:  res == b"},
      {"sparse mul_mat_new shapes", [] { sparse(2, 3).mul_mat_new(sparse(2, 3)); }, nullptr, ""},
      {"reordered swap_rows", [] {
         // Rows run from 0 to 2, so 3 is the first index outside. The plain sparse matrix does log
         // a line for <7> and <7>, whereas here equal indices must add nothing to the one expected
         // line.
         zr::math::reorder_sparse_matrix_t<> r;
         r.matrix = sparse(3, 3);
         r.swap_rows(1, 3);
         r.swap_rows(7, 7);  // the same index twice is no exchange and no line
       },
       "swap_rows", "Unable to swap rows: <1> and <3>"},
      {"reordered swap_cols", [] {
         // The bad index comes first here and second in the row case, so both arguments are
         // covered, and the text must keep them in call order.
         zr::math::reorder_sparse_matrix_t<> r;
         r.matrix = sparse(3, 3);
         r.swap_cols(3, 0);
       },
       "swap_cols", "Unable to swap columns: <3> and <0>"},
  };
}

// Runs every case against a fresh sink, so that lines from one refusal cannot be counted for
// another.
TEST(math_error_lines, one_line_per_refusal_in_its_wording) {
  for (const error_case& c : cases()) {
    recording_sink sink;
    // The sink lives on the stack of this iteration, so it has to be taken out before the
    // iteration ends. That happens right after the refusal, ahead of the checks that can leave the
    // loop or the test.
    zr::logs::install_log_sink(&sink);
    c.refuse();
    zr::logs::install_log_sink(nullptr);
    if (c.function == nullptr) {
      // The streamed part is evaluated only when the expectation fails, that is when there is at
      // least one line, so front() is not called on an empty vector.
      EXPECT_TRUE(sink.lines.empty()) << c.name << ": " << sink.lines.front().text;
      continue;
    }
    // Guards the lines[0] reads below. A wrong count ends the whole test at this case, while a
    // wrong level, module, function or text lets the later cases run.
    ASSERT_EQ(sink.lines.size(), 1u) << c.name;
    EXPECT_EQ(sink.lines[0].level, zr::logs::level_type::error) << c.name;
    EXPECT_EQ(sink.lines[0].module, zr::logs::module_type::core) << c.name;
    // The left side is a std::string, so this compares characters and not pointers.
    EXPECT_EQ(sink.lines[0].function, c.function) << c.name;
    EXPECT_EQ(sink.lines[0].text, c.text) << c.name;
  }
}

}  // namespace core_math_error_lines_test
