// Sparse matrix products (mult/ftran, btran, btran_ex1) on 10^6 and 10^7 non-zeros and
// row-ordered building. Every benchmark reports ns_per_nnz; the products also report
// allocs, the heap allocations per call beyond the result (expected 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <vector>

#include "core/math/sparse_matrix.hpp"

// Counting replacement of the global allocation functions (malloc underneath); GCC cannot
// see that the replaced new and delete match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using spm = zr::math::sparse_matrix_t<double>;
using vec = zr::math::vec_t<double>;

constexpr size_t per_row = 10;  // non-zeros per row

struct triplets {
  size_t n = 0;
  std::vector<uint32_t> row_start;  // base 0, extent n + 1
  std::vector<uint32_t> cols;       // ascending inside each row
  std::vector<double> values;
};

constexpr uint32_t band_width = 256;  // columns of a banded row lie within this window

// n x n with per_row distinct columns per row, in row order: uniformly random over all
// columns (the worst case for the column-wise layout) or within a band around the diagonal.
const triplets& make_triplets(size_t nnz, bool banded) {
  static std::map<std::pair<size_t, bool>, triplets> cache;
  auto it = cache.find({nnz, banded});
  if (it != cache.end()) return it->second;
  triplets& t = cache[{nnz, banded}];
  t.n = nnz / per_row;
  std::mt19937_64 gen(42);
  std::uniform_int_distribution<uint32_t> col(0, banded ? band_width - 1 : static_cast<uint32_t>(t.n - 1));
  std::uniform_real_distribution<double> val(-1.0, 1.0);
  t.row_start.reserve(t.n + 1);
  t.cols.reserve(nnz);
  t.values.reserve(nnz);
  std::vector<uint32_t> picked;
  for (size_t r = 0; r < t.n; ++r) {
    t.row_start.push_back(static_cast<uint32_t>(t.cols.size()));
    picked.clear();
    while (picked.size() < per_row) {
      uint32_t c = banded ? static_cast<uint32_t>((r + col(gen)) % t.n) : col(gen);
      bool dup = false;
      for (uint32_t p : picked) dup |= p == c;
      if (!dup) picked.push_back(c);
    }
    std::sort(picked.begin(), picked.end());
    for (uint32_t c : picked) {
      t.cols.push_back(c);
      t.values.push_back(val(gen));
    }
  }
  t.row_start.push_back(static_cast<uint32_t>(t.cols.size()));
  return t;
}

const spm& make_matrix(size_t nnz, bool banded) {
  static std::map<std::pair<size_t, bool>, spm> cache;
  auto it = cache.find({nnz, banded});
  if (it != cache.end()) return it->second;
  const triplets& t = make_triplets(nnz, banded);
  spm& m = cache[{nnz, banded}];
  m.init(nnz, t.n, t.n);
  for (size_t r = 0; r < t.n; ++r)
    for (size_t k = t.row_start[r]; k < t.row_start[r + 1]; ++k) m.load_cell(r, t.cols[k], t.values[k]);
  m.rebuild_mesh_from_column_data();
  return m;
}

void report(benchmark::State& state, size_t nnz) {
  state.counters["ns_per_nnz"] =
      benchmark::Counter(static_cast<double>(nnz) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

template <class Product>
void run_product(benchmark::State& state, Product product) {
  const size_t nnz = static_cast<size_t>(state.range(0));
  const spm& m = make_matrix(nnz, state.range(1) != 0);
  vec b(m.get_rows(), 0.5), res;
  product(m, res, b);  // first call sizes the result
  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    product(m, res, b);
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
    benchmark::DoNotOptimize(res.get_data());
  }
  report(state, m.get_cell_count());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_mult(benchmark::State& state) {
  run_product(state, [](const spm& m, vec& res, const vec& b) { m.mult(res, b); });
}
void BM_btran(benchmark::State& state) {
  run_product(state, [](const spm& m, vec& res, const vec& b) { m.btran(res, b); });
}
void BM_btran_ex1(benchmark::State& state) {
  run_product(state, [](const spm& m, vec& res, const vec& b) { m.btran_ex1(res, b, 0.0); });
}

// Row-ordered building cell by cell: every insertion appends to its column and its row.
void BM_build_rows_set(benchmark::State& state) {
  const triplets& t = make_triplets(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    spm m;
    m.init(0, t.n, t.n);
    for (size_t r = 0; r < t.n; ++r)
      for (size_t k = t.row_start[r]; k < t.row_start[r + 1]; ++k) m.set_cell_value(r, t.cols[k], t.values[k], false);
    benchmark::DoNotOptimize(m.get_cell_count());
  }
  report(state, t.cols.size());
}

// Row-ordered bulk loading: load_cell into the columns, then one rebuild of the row index.
void BM_build_rows_load(benchmark::State& state) {
  const triplets& t = make_triplets(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    spm m;
    m.init(0, t.n, t.n);
    for (size_t r = 0; r < t.n; ++r)
      for (size_t k = t.row_start[r]; k < t.row_start[r + 1]; ++k) m.load_cell(r, t.cols[k], t.values[k]);
    m.rebuild_mesh_from_column_data();
    benchmark::DoNotOptimize(m.get_cell_count());
  }
  report(state, t.cols.size());
}

// Appending whole rows as the LP model does.
void BM_build_add_new_row(benchmark::State& state) {
  const triplets& t = make_triplets(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  zr::math::sparse_vector_t<double> row;
  for (auto _ : state) {
    spm m;
    m.init(0, 1, t.n);
    m.resize_by_rows(0);
    for (size_t r = 0; r < t.n; ++r) {
      row.clear(true);
      for (size_t k = t.row_start[r]; k < t.row_start[r + 1]; ++k) row.cells.emplace_back(t.cols[k], t.values[k]);
      row.full_size = t.n;
      m.add_new_row(row);
    }
    benchmark::DoNotOptimize(m.get_cell_count());
  }
  report(state, t.cols.size());
}

}  // namespace

// Args: {non-zeros, banded (1) or uniformly random columns (0)}.
#define PLIVEX_SIZES ArgsProduct({{1000000, 10000000}, {0, 1}})->ArgNames({"nnz", "banded"})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_mult)->PLIVEX_SIZES;
BENCHMARK(BM_btran)->PLIVEX_SIZES;
BENCHMARK(BM_btran_ex1)->PLIVEX_SIZES;
BENCHMARK(BM_build_rows_set)->PLIVEX_SIZES;
BENCHMARK(BM_build_rows_load)->PLIVEX_SIZES;
BENCHMARK(BM_build_add_new_row)->PLIVEX_SIZES;
#undef PLIVEX_SIZES

BENCHMARK_MAIN();
