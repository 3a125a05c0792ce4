// Throughput of the DIMACS reader and of loading an lp_model from a storage.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/cnf_parser.hpp"
#include "model/lp_model.hpp"

// Times two loaders on generated input: a DIMACS text parsed from memory, then a storage of random
// cells turned into an lp_model. The first part writes a random 3-literal CNF to a temporary file,
// reads it back and puts the clock around the parse alone. The second part builds the same matrix
// twice, differing in the order the rows' cells are added, and times the model's initialisation
// for each. Fixed seeds make runs with equal arguments repeat the same input.
int main(int argc, char** argv) {
  const size_t clauses = argc > 1 ? std::stoul(argv[1]) : 10000000;
  const size_t cells = argc > 2 ? std::stoul(argv[2]) : 10000000;
  const std::string path = (std::filesystem::temp_directory_path() / "plivex_bench.cnf").string();
  {
    std::mt19937 rng(1);
    const int vars = 1000000;
    std::uniform_int_distribution<int> v(1, vars);
    std::string buf;
    buf.reserve(1 << 24);
    // The stream lives in this block, so it is flushed and closed before the parser opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << "p cnf " << vars << " " << clauses << "\n";
    for (size_t c = 0; c < clauses; ++c) {
      for (int k = 0; k < 3; ++k) {
        int x = v(rng);
        if (rng() & 1) x = -x;
        buf += std::to_string(x);
        buf += ' ';
      }
      buf += "0\n";
      // Flushing past 8 MiB keeps the text inside the 16 MiB reserved above, as one clause adds at
      // most 29 bytes.
      if (buf.size() > (1 << 23)) {
        out << buf;
        buf.clear();
      }
    }
    out << buf;
  }
  zr::sat::cnf_parser p;
  p.cnf_file_name = path;
  p.read_cnf_data_from_file();
  const size_t bytes = p.cnf_data.size();
  auto t0 = std::chrono::steady_clock::now();
  bool ok = p.parse_cnf_data();
  auto t1 = std::chrono::steady_clock::now();
  double s = std::chrono::duration<double>(t1 - t0).count();
  std::printf("dimacs: ok=%d clauses=%zu bytes=%zu time=%.3f s => %.1f MB/s; lits=%zu (capacity bytes %zu)\n", ok,
              clauses, bytes, s, bytes / s / 1e6, p.storage->get_input_lit_count(),
              p.storage->get_input_lits().capacity() * sizeof(int));

  // The same random cells listed row by row (the usual storage order) and with the rows reversed.
  const size_t rows = cells / 10, cols = cells / 10;
  // Ten cells per row: 25 requested cells give 2 rows, 2 columns and 20 cells.
  std::vector<size_t> cell_cols(rows * 10);
  {
    std::mt19937 rng(2);
    std::uniform_int_distribution<size_t> rc(0, cols - 1);
    // Draws are independent, so a row can name the same column more than once.
    for (size_t& c : cell_cols) c = rc(rng);
  }
  for (const bool reversed : {false, true}) {
    auto st = std::make_shared<zr::lp::lp_storage>();
    for (size_t j = 0; j < cols; ++j) st->add_var(zr::lp::name_string("x"));
    for (size_t i = 0; i < rows; ++i) st->add_row(zr::lp::name_string("r"), zr::lp::ineq_type::less_equal, -1e30, 1);
    for (size_t n = 0; n < rows; ++n) {
      // With 3 rows the reversed pass visits 2, 1, 0. Columns are looked up by i and values depend
      // on k, so both passes describe the same matrix.
      const size_t i = reversed ? rows - 1 - n : n;
      for (size_t k = 0; k < 10; ++k) st->add_cell(i, cell_cols[i * 10 + k], 1.0 + static_cast<double>(k));
    }
    st->add_objective_item(0, 1);
    zr::lp::lp_model m;
    t0 = std::chrono::steady_clock::now();
    ok = m.init_from_storage(st, false);
    t1 = std::chrono::steady_clock::now();
    std::printf("lp load%s: ok=%d storage cells=%zu model cells=%zu time=%.3f s\n", reversed ? " (rows reversed)" : "",
                ok, st->get_cell_count(), m.get_cells(), std::chrono::duration<double>(t1 - t0).count());
  }
  std::remove(path.c_str());
}
