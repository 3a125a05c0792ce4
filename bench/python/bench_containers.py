"""Timing of the container classes' bulk paths: numpy export and building a sparse matrix.

Run with plivex importable, e.g.
    PYTHONPATH=build/<dir>/pkg .venv/bin/python bench/python/bench_containers.py
"""
import random
import time

import plivex.korvel as kv


def best_of(fn, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        t = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t)
    return best


def main():
    n = 10**7
    a = kv.mdn_array_double([1000, 10000, 1, 1, 1, 1, 1, 1, 1])
    a.set_all(1.5)
    t = best_of(a.get_ndarray)
    print(f"mdn_array_double export of {n} items: {t:.3f} s")
    v = kv.vec_double(n, 2.0)
    print(f"vec_double export of {n} items: {best_of(v.get_ndarray):.3f} s")

    cells = 10**6
    rows = cols = 2000
    rng = random.Random(1)
    columns = []
    for _ in range(cols):
        col = [0.0] * rows
        for r in rng.sample(range(rows), cells // cols):
            col[r] = rng.uniform(1, 2)
        columns.append(col)

    def build_by_columns():
        m = kv.sp_mat_double()
        d = kv.vec_double()
        for col in columns:
            d.set_data(col)
            m.add_new_column(kv.sp_vec_double(d))
        assert m.get_cell_count() == cells
        return m

    coords = sorted(((r, c, x) for c, col in enumerate(columns) for r, x in enumerate(col) if x),
                    key=lambda t: (t[1], t[0]))

    def build_by_load_cell():
        m = kv.sp_mat_double()
        m.init(cells, rows, cols)
        load = m.load_cell
        for r, c, x in coords:
            load(r, c, x)
        m.rebuild_mesh_from_column_data()
        return m

    print(f"sp_mat_double of {cells} cells from column lists: {best_of(build_by_columns):.3f} s")
    print(f"sp_mat_double of {cells} cells by load_cell calls: {best_of(build_by_load_cell, 1):.3f} s")


if __name__ == "__main__":
    main()
