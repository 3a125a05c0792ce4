"""Container classes of plivex.korvel checked against numpy and against their contracts."""
import ctypes
import math
import random
import time

import numpy as np
import pytest

import plivex.korvel as kv

NO_INDEX = 2**64 - 1
FLOAT_MAX = float(np.finfo(np.float32).max)
DOUBLE_MAX = float(np.finfo(np.float64).max)


def vec(cls, items):
    v = cls()
    v.set_data(list(items))
    return v


def dense_of_sp_mat(a):
    out = np.zeros((a.get_rows(), a.get_cols()))
    for c in range(a.get_cols()):
        for cell in a.get_block(c):
            out[cell.row, c] = cell.value
    return out


# ---------------------------------------------------------------- dense vectors


@pytest.mark.parametrize("cls,dt", [(kv.vec_double, np.float64), (kv.vec_float, np.float32)])
def test_vec_matches_numpy(cls, dt):
    rng = random.Random(11)
    rtol = 1e-12 if dt == np.float64 else 1e-5
    for _ in range(60):
        n = rng.randint(1, 12)
        a = np.array([rng.choice([0.0, rng.uniform(-9, 9), float(rng.randint(-3, 3))]) for _ in range(n)], dt)
        b = np.array([rng.uniform(-9, 9) for _ in range(n)], dt)
        va, vb = vec(cls, a), vec(cls, b)
        np.testing.assert_array_equal(va.get_ndarray(), a)
        assert va.get_ndarray().dtype == dt
        np.testing.assert_allclose((va + vb).get_ndarray(), a + b, rtol=rtol)
        np.testing.assert_allclose((va - vb).get_ndarray(), a - b, rtol=rtol)
        np.testing.assert_allclose((va * vb).get_ndarray(), a * b, rtol=rtol)
        np.testing.assert_allclose(va.div_by_item_new(vb).get_ndarray(), a / b, rtol=rtol)
        np.testing.assert_allclose(va.mul_num_new(2.5).get_ndarray(), a * dt(2.5), rtol=rtol)
        assert va.dot(vb) == pytest.approx(float(np.dot(a, b)), rel=rtol, abs=1e-5)
        assert va.length_sq() == pytest.approx(float(np.dot(a, a)), rel=rtol)
        assert va.sum_positive_items() == pytest.approx(float(a[a > 0].sum()), rel=rtol)
        assert va.sum_negative_items() == pytest.approx(float(a[a < 0].sum()), rel=rtol)
        assert va.sum_items() == pytest.approx(float(a.sum()), rel=rtol, abs=1e-5)
        assert va.find_min() == (float(a.min()), int(np.argmin(a)))
        assert va.find_max() == (float(a.max()), int(np.argmax(a)))
        assert va.find_abs_max() == (float(np.abs(a).max()), int(np.argmax(np.abs(a))))
        assert va.find_abs_min() == (float(np.abs(a).min()), int(np.argmin(np.abs(a))))
        assert va.find_min_max() == (True, float(a.min()), float(a.max()))
        assert list(va) == [float(x) for x in a]
        assert va.get_nonzero_item_count() == int(np.count_nonzero(a))


def test_vec_edge_cases():
    for cls, big in ((kv.vec_float, FLOAT_MAX), (kv.vec_double, DOUBLE_MAX)):
        e = cls()
        assert len(e) == 0 and str(e) == "{empty}" and e.get_data() is None
        assert e.find_min() == (big, NO_INDEX) and e.find_max() == (-big, NO_INDEX)
        assert e.find_min_max() == (False, big, -big)
        assert e.get_ndarray().shape == (0,)
    v = kv.vec_double(3, 1.5)
    assert str(v) == "1.5 1.5 1.5"
    assert v.to_string(",") == "1.5,1.5,1.5"
    assert v.to_string(decimals=1) == "2 2 2"
    assert v.to_string(None) == "1.51.51.5"
    assert v.add_num(1.0) is v
    assert v.add_num_new(1.0) is not v
    x = vec(kv.vec_double, [3, 1, 1])
    assert x.find_min() == (1.0, 1)
    n = vec(kv.vec_double, [math.nan, 2])
    assert n.find_min() == (2.0, 1) and n.find_min_max() == (True, 2.0, 2.0)
    assert kv.vec_float(1, 0.1)[0] == pytest.approx(0.10000000149011612, abs=0)
    y = vec(kv.vec_double, [1, 2])
    y.insert_to_end(y)
    assert list(y) == [1, 2, 1, 2]
    z = vec(kv.vec_double, [3, 4]).normalize()
    assert list(z) == pytest.approx([0.6, 0.8]) and z.is_normalized()


def test_vec_text_delimiters_are_never_formats():
    v = vec(kv.vec_double, [1, 2, 3])
    assert v.to_string("%n%s%d") == "1%n%s%d2%n%s%d3"
    assert v.to_string("%") == "1%2%3"
    long = "x" * 50
    assert v.to_string(long) == "1" + "x" * 38 + "2" + "x" * 38 + "3"
    # every precision is written as printf writes it; past 800 digits nothing changes any more, and the
    # largest precision answers at once instead of building a buffer of its size
    w = vec(kv.vec_double, [1 / 3, 1e300, -1e-300])

    def text(d, delimiter=" "):  # each piece, the number and its delimiter, is cut to 42 characters
        numbers = [f"{x:.{min(d, 1000)}g}" for x in w]
        joining = delimiter[: 42 - len(f"%.{d}g")]
        return "".join((t + joining)[:42] for t in numbers[:-1]) + numbers[-1][:42]

    for d in (17, 30, 60, 2**31 - 1):
        assert w.to_string(" ", d) == text(d), d
    assert w.to_string("|" * 40, 2**31 - 1) == text(2**31 - 1, "|" * 40)
    assert v.to_string(" ", -5) == v.to_string(" ", 0)


def test_vec_iteration_while_growing_is_safe():
    v = vec(kv.vec_double, [1, 2])
    seen = []
    for x in v:
        seen.append(x)
        if len(v) < 6:
            v.insert_to_end(v)  # reallocates storage under the iterator
    assert seen == list(v)[: len(seen)] and len(seen) == len(v)
    it = iter(vec(kv.vec_double, [0.5, 0.5]))
    assert list(it) == [0.5, 0.5]
    with pytest.raises(StopIteration):
        next(it)


# ---------------------------------------------------------------- dense matrices


def mat(cls, a):
    m = cls(a.shape[0], a.shape[1], 0.0)
    assert m.set_data(a.ravel().tolist())
    return m


def test_mat_matches_numpy():
    rng = np.random.default_rng(5)
    for _ in range(40):
        r, k, c = (int(x) for x in rng.integers(1, 7, 3))
        a = rng.uniform(-5, 5, (r, k))
        b = rng.uniform(-5, 5, (k, c))
        ma, mb = mat(kv.mat_double, a), mat(kv.mat_double, b)
        np.testing.assert_array_equal(ma.get_ndarray(), a)
        res = kv.mat_double()
        assert ma.mult(res, mb)
        np.testing.assert_allclose(res.get_ndarray(), a @ b, rtol=1e-12)
        x = rng.uniform(-5, 5, k)
        out = kv.vec_double()
        assert ma.multv(out, vec(kv.vec_double, x))
        np.testing.assert_allclose(out.get_ndarray(), a @ x, rtol=1e-12)
        y = rng.uniform(-5, 5, r)
        assert ma.mult_tr(out, vec(kv.vec_double, y))
        np.testing.assert_allclose(out.get_ndarray(), a.T @ y, rtol=1e-12)
        t = kv.mat_double()
        assert ma.get_transposed(t)
        np.testing.assert_array_equal(t.get_ndarray(), a.T)
        assert ma.sum_items() == pytest.approx(a.sum())
        assert ma.sum_items_sq() == pytest.approx((a * a).sum())
        val, i = ma.find_max_idx()
        assert (val, i) == (a.max(), int(np.argmax(a)))
        assert ma.find_min() == (a.min(), *divmod(int(np.argmin(a)), k))
        np.testing.assert_allclose((ma + ma).get_ndarray(), 2 * a)
        assert ma.calc_sum_of_row(r - 1) == pytest.approx(a[r - 1].sum())
        assert ma.calc_sum_of_column(k - 1) == pytest.approx(a[:, k - 1].sum())
        # a failed product leaves the result alone
        assert not ma.mult(ma, mb)


def test_mat_export_shapes_and_failed_init():
    assert kv.mat_double(0, 5, 0.0).get_ndarray().shape == (0, 5)
    m = kv.mat_double(2, 3, 1.0)
    with pytest.raises(ValueError):
        m.init(2**63, 4)  # rows x cols overflows
    with pytest.raises((ValueError, MemoryError)):
        m.create_identity(2**40)
    assert (m.get_rows(), m.get_cols(), m.sum_items()) == (2, 3, 6.0)
    with pytest.raises(ValueError):
        kv.mat_float(2**33, 2**33, 0.0)


# ---------------------------------------------------------------- sparse vectors and matrices


def test_sp_vec_matches_numpy():
    rng = random.Random(3)
    for _ in range(60):
        n = rng.randint(1, 15)
        a = np.array([rng.choice([0.0, 0.0, rng.uniform(-4, 4)]) for _ in range(n)])
        b = np.array([rng.choice([0.0, 0.0, rng.uniform(-4, 4)]) for _ in range(n)])
        sa, sb = kv.sp_vec_double(vec(kv.vec_double, a)), kv.sp_vec_double(vec(kv.vec_double, b))
        assert len(sa) == n and sa.get_cell_count() == np.count_nonzero(a)
        full = kv.vec_double()
        sa.get_full_sp_vector(full)
        if np.count_nonzero(a):
            np.testing.assert_array_equal(full.get_ndarray(), a)
        for op, ref in ((sa.add_new, a + b), (sa.sub_new, a - b)):
            r = op(sb)
            got = np.zeros(n)
            for c in r.get_data():
                got[c.idx] = c.value
            if np.count_nonzero(a) or np.count_nonzero(b):
                np.testing.assert_allclose(got, ref, atol=1e-12)
        assert sa.dot(sb) == pytest.approx(float(a @ b), abs=1e-12)
        assert sa.dot_dense(vec(kv.vec_double, b)) == pytest.approx(float(a @ b), abs=1e-12)
        assert sa.sum_abs_items() == pytest.approx(float(np.abs(a).sum()))
        assert [sa[i] for i in range(n)] == a.tolist()
        assert sa.get_nonzero_indexes() == np.nonzero(a)[0].tolist()


def test_sp_mat_random_edits_match_dense_image():
    rng = random.Random(17)
    for trial in range(25):
        rows, cols = rng.randint(1, 8), rng.randint(1, 8)
        a = kv.sp_mat_double()
        assert a.init(0, rows, cols)
        if trial % 2:
            a.set_zero_count_threshold(0)
        d = np.zeros((rows, cols))
        for _ in range(60):
            op = rng.random()
            r, c = rng.randrange(rows), rng.randrange(cols)
            if op < 0.5:
                v = rng.choice([0.0, float(rng.randint(-3, 3)), rng.uniform(-2, 2)])
                a.set(r, c, v)
                d[r, c] = v
            elif op < 0.65:
                a.delete_cell(r, c)
                d[r, c] = 0.0
            elif op < 0.8:
                r2 = rng.randrange(rows)
                assert a.swap_rows(r, r2)
                d[[r, r2]] = d[[r2, r]]
            elif op < 0.9:
                c2 = rng.randrange(cols)
                assert a.swap_cols(c, c2)
                d[:, [c, c2]] = d[:, [c2, c]]
            else:
                a.delete_zero_cells()
        np.testing.assert_array_equal(dense_of_sp_mat(a), d)
        for r in range(rows):
            out = kv.vec_double()
            assert a.get_row_data(r, out)
            np.testing.assert_array_equal(out.get_ndarray(), d[r])
            assert a.get(r, 0) == d[r, 0]
        x = np.array([rng.uniform(-3, 3) for _ in range(cols)])
        y = np.array([rng.uniform(-3, 3) for _ in range(rows)])
        out = kv.vec_double()
        if a.get_cell_count():
            assert a.mult(out, vec(kv.vec_double, x))
            np.testing.assert_allclose(out.get_ndarray(), d @ x, atol=1e-12)
            assert a.ftran(out, vec(kv.vec_double, x))
            np.testing.assert_allclose(out.get_ndarray(), d @ x, atol=1e-12)
            assert a.btran(out, vec(kv.vec_double, y))
            np.testing.assert_allclose(out.get_ndarray(), y @ d, atol=1e-12)
            assert a.btran_ex1(out, vec(kv.vec_double, y), 0.0)
            np.testing.assert_allclose(out.get_ndarray(), y @ d, atol=1e-12)
        assert a.sum_items() == pytest.approx(d.sum(), abs=1e-12)
        b = kv.sp_mat_double(a)
        np.testing.assert_allclose(dense_of_sp_mat(a.add_new(b)), 2 * d, atol=1e-12)
        sq = kv.sp_mat_double()
        sq.init(0, cols, rows)
        for r in range(rows):
            for c in range(cols):
                if d[r, c]:
                    sq.set(c, r, d[r, c])
        p = a.mul_mat_new(sq)
        if a.get_cell_count() and sq.get_cell_count():
            np.testing.assert_allclose(dense_of_sp_mat(p), d @ d.T, atol=1e-12)


def test_sp_mat_texts_and_products():
    a = kv.sp_mat_double()
    assert a.init(3, 2, 3)
    a.set(0, 0, 1.0)
    a.set(1, 1, -3.0)
    a.set(0, 2, 2.5)
    assert a.to_string() == "[rows=2; cols=3]; cells=3; {common=6; occupancy=0.5}"
    assert a.row_to_string(0, True) == "[ 0] " + "%8d  " % 1 + "%8d  " % 0 + "%8.3f  " % 2.5
    assert a.check_cell_counters()
    u, v = kv.sp_vec_double(), kv.sp_vec_double()
    u[0] = 2.0
    u[2] = 1.0
    v[1] = 3.0
    assert a.rectangular_product(u, v) is a
    np.testing.assert_array_equal(dense_of_sp_mat(a), np.outer([2, 0, 1], [0, 3]))
    assert not a.init(0, 0, 5)  # refused: the matrix stays as it was
    assert (a.get_rows(), a.get_cols()) == (3, 2)


# ---------------------------------------------------------------- n-dimensional arrays and export


@pytest.mark.parametrize(
    "extents,shape",
    [
        ([5], (5,)),
        ([3, 4], (3, 4)),
        ([1, 4], (1, 4)),
        ([3, 1, 4], (3, 1, 4)),
        ([2] * 9, (2,) * 9),
        ([3, 0], (3, 0)),
        ([1], ()),
    ],
)
def test_mdn_export_keeps_every_item(extents, shape):
    full = extents + [1] * (9 - len(extents))
    a = kv.mdn_array_double(full)
    n = a.get_item_count()
    for p in range(n):
        assert a.set_by_pos(float(p + 1), p)
    out = a.get_ndarray()
    assert out.shape == shape and out.dtype == np.float64 and out.size == n
    np.testing.assert_array_equal(out.ravel(), np.arange(1, n + 1))
    # element [i...] is the item at the array's own position for those indexes
    if n:
        idx = [e - 1 for e in full]
        assert out[tuple(idx[: len(shape)])] == a.get(idx)
    out[...] = -1  # the export is a copy
    assert a.get_by_pos(0) == (1.0 if n else 0.0)


def test_mdn_arrays_basics():
    a = kv.mdn_array_s8([2, 3, 1, 1, 1, 1, 1, 1, 1])
    assert (a.get_dimension(), len(a), a.get_item_size(), a.get_full_size()) == (2, 6, 1, 6)
    assert a.set_by_index(7, 1, 2, 0, 0, 0, 0, 0, 0, 0)
    assert a.get_by_pos(5) == 7 and a.get_data() == [0, 0, 0, 0, 0, 7]
    assert not a.set_by_index(7, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    assert not a.set_by_pos(7, 6)
    a.set_all(100)
    a.mul(2)
    assert set(a.get_data()) == {-56}
    assert a.get_ndarray().dtype == np.int8
    assert "shape = [2, 3]; strides = [3, 1]" in str(a)
    for bad in ((lambda: a.set_all(128)), (lambda: a.get([0, 0, 0])), (lambda: kv.mdn_array_float([2, 3]))):
        with pytest.raises(TypeError):
            bad()
    # strides are 32-bit: inner extents of 2^32 items or more would give two tuples one position
    with pytest.raises(ValueError):
        kv.mdn_array_int([2, 2**16, 2**16 + 1, 1, 1, 1, 1, 1, 1])
    with pytest.raises(ValueError):
        kv.mdn_array_double(kv.mdn_shape(2, 2**16, 2**16 + 1))
    b = kv.mdn_array_double([3, 1, 4, 1, 1, 1, 1, 1, 1])
    assert b.get_dimension() == 3
    c = kv.mdn_array_double([3, 0, 1, 1, 1, 1, 1, 1, 1])
    assert not c and c.get_data() == [] and c.get_ndarray().size == 0


def test_mdn_shape_round_trip():
    for extents in ([5], [3, 4], [1, 4], [3, 1, 4], [2] * 9):
        full = extents + [1] * (9 - len(extents))
        a = kv.mdn_array_double(full)
        b = kv.mdn_array_double(a.get_shape())
        assert b.get_item_count() == a.get_item_count() and b.is_equal(a)
        assert b.get_ndarray().shape == a.get_ndarray().shape
    c = kv.mdn_array_double(kv.mdn_shape(2, 3))
    d = kv.mdn_array_double([2, 3, 1, 1, 1, 1, 1, 1, 1])
    d.set_all(2.0)
    assert c.copy_from(d) and c.add(d) and c.get_ndarray().tolist() == [[4.0] * 3] * 2


# ---------------------------------------------------------------- error tables


def _sp_mat_2x3():
    a = kv.sp_mat_double()
    a.init(0, 2, 3)
    return a


INDEX_ERRORS = [
    ("int_vector pop empty", lambda: kv.int_vector().pop_back()),
    ("int_vector back_pop empty", lambda: kv.int_vector().back_pop()),
    ("int_vector front empty", lambda: kv.int_vector().front()),
    ("int_vector back empty", lambda: kv.int_vector().back()),
    ("int_vector shrink too far", lambda: kv.int_vector([1]).shrink_back(2)),
    ("int_vector getitem", lambda: kv.int_vector([1])[1]),
    ("vec getitem", lambda: kv.vec_double(2)[2]),
    ("vec getitem negative", lambda: kv.vec_double(2)[-1]),
    ("vec setitem", lambda: kv.vec_double(2).__setitem__(2, 1.0)),
    ("vec get", lambda: kv.vec_double(2).get(5)),
    ("vec set", lambda: kv.vec_double(2).set(5, 1.0)),
    ("vec add_one", lambda: kv.vec_double(2).add_one(2, 1.0)),
    ("vec mul_one", lambda: kv.vec_double(2).mul_one(2, 1.0)),
    ("vec mul_item_value", lambda: kv.vec_double(2).mul_item_value(2, 1.0)),
    ("vec insert_at", lambda: kv.vec_double(2).insert_at(3, 1.0)),
    ("vec get_part", lambda: kv.vec_double(2).get_part(1, 2)),
    ("vec get_part overflow", lambda: kv.vec_double(2).get_part(1, 2**64 - 1)),
    ("vec set_data_part", lambda: kv.vec_double(2).set_data_part(0, 3, kv.vec_double(3), 0)),
    ("mat get", lambda: kv.mat_double(2, 3, 0.0).get(0, 3)),
    ("mat set", lambda: kv.mat_double(2, 3, 0.0).set(2, 0, 1.0)),
    ("mat get_idx", lambda: kv.mat_double(2, 3, 0.0).get_idx(6)),
    ("mat set_idx", lambda: kv.mat_double(2, 3, 0.0).set_idx(6, 1.0)),
    ("mat mul_item_value", lambda: kv.mat_double(2, 3, 0.0).mul_item_value(0, 3, 1.0)),
    ("mat calc_sum_of_row", lambda: kv.mat_double(2, 3, 0.0).calc_sum_of_row(2)),
    ("mat calc_sum_of_column", lambda: kv.mat_double(2, 3, 0.0).calc_sum_of_column(3)),
    ("sp_mat get_block", lambda: _sp_mat_2x3().get_block(3)),
    ("sp_mat get_cell_value", lambda: _sp_mat_2x3().get_cell_value(0, 3)),
    ("sp_mat get", lambda: _sp_mat_2x3().get(0, 3)),
    ("sp_mat is_column_empty", lambda: _sp_mat_2x3().is_column_empty(3)),
    ("sp_mat is_row_empty", lambda: _sp_mat_2x3().is_row_empty(2)),
    ("sp_mat mul_cell_value", lambda: _sp_mat_2x3().mul_cell_value(0, 3, 2.0)),
    ("sp_mat delete_cell", lambda: _sp_mat_2x3().delete_cell(0, 3)),
    ("sp_mat delete_cell_now", lambda: _sp_mat_2x3().delete_cell_now(0, 9)),
    ("sp_mat mul_row_by_value", lambda: _sp_mat_2x3().mul_row_by_value(2, 2.0)),
    ("sp_mat mul_col_by_value", lambda: _sp_mat_2x3().mul_col_by_value(3, 2.0)),
    ("sp_mat load_cell", lambda: _sp_mat_2x3().load_cell(2, 0, 1.0)),
    ("sp_mat set_cell_value no grow", lambda: _sp_mat_2x3().set_cell_value(2, 0, 1.0, False)),
]


@pytest.mark.parametrize("name,call", INDEX_ERRORS, ids=[n for n, _ in INDEX_ERRORS])
def test_index_errors(name, call):
    with pytest.raises(IndexError):
        call()


def test_sp_mat_row_beyond_the_shape_finds_no_cell():
    # only the column of these reads is the caller's to keep inside; a row beyond holds no cell
    a = _sp_mat_2x3()
    a.set(1, 2, 5.0)
    assert a.get(7, 2) == 0.0 and a.get_cell_value(7, 2) == (False, 0.0)
    assert not a.mul_cell_value(7, 2, 3.0) and not a.delete_cell(7, 2) and not a.delete_cell_now(7, 2)
    assert (a.get_rows(), a.get_cell_count(), a.get(1, 2)) == (2, 1, 5.0)


VALUE_ERRORS = [
    ("vec count", lambda: kv.vec_double(2**62)),
    ("vec resize", lambda: kv.vec_double().resize(2**62, 0.0)),
    ("vec expand overflow", lambda: kv.vec_double(2).expand(2**64 - 1, 0.0)),
    ("int_vector count", lambda: kv.int_vector(2**63, 1)),
    ("int_vector fill_range", lambda: kv.int_vector().fill_range(2**63, 1)),
    ("mat overflow", lambda: kv.mat_double(2**40, 2**40, 0.0)),
    ("mat resize overflow", lambda: kv.mat_double().resize(2**40, 2**40)),
    ("sp_mat set far", lambda: _sp_mat_2x3().set(2**40, 0, 1.0)),
    ("sp_mat init huge", lambda: kv.sp_mat_double().init(0, 2**40, 2)),
    ("sp_mat identity huge", lambda: kv.sp_mat_double().create_identity(2**40)),
    ("sp_vec index max", lambda: kv.sp_vec_double().__setitem__(2**64 - 1, 1.0)),
]


@pytest.mark.parametrize("name,call", VALUE_ERRORS, ids=[n for n, _ in VALUE_ERRORS])
def test_size_errors(name, call):
    with pytest.raises((ValueError, MemoryError)):
        call()


# ---------------------------------------------------------------- strings, typed vectors, cells

ACCEPTED_FORMATS = [
    ("%d", 42, "42"),
    ("x=%5d;", -7, "x=   -7;"),
    ("%lld", 2**40, str(2**40)),
    ("%hhd", 300, "44"),
    ("%x", 255, "ff"),
    ("100%% %d", 3, "100% 3"),
    ("%.3f", 3.14159, "3.142"),
    ("%e", 1.5, "1.500000e+00"),
    ("%g", 0.25, "0.25"),
    ("[%s]", "ab", "[ab]"),
    ("%.1s", "ab", "a"),
    # no conversion at all: the format is the text
    ("plain", 1, "plain"),
    ("100%%", 2.5, "100%"),
    # the format is a C string: it ends at its first NUL
    ("ab\0%n", 1, "ab"),
    ("%d\0%d", 7, "7"),
    # unsigned conversions print the value cut to the conversion's width, as printf does
    ("%x", -1, "ffffffff"),
    ("%hx", -1, "ffff"),
    ("%hhu", -1, "255"),
    ("%o", -8, "37777777770"),
    ("%lx", -1, "f" * 16),
]

REFUSED_FORMATS = [
    ("%n", 1),
    ("%d %d", 1),
    ("%s %s", "x"),
    ("%*d", 1),
    ("%1$d", 1),
    ("%s", 1),
    ("%f", 1),
    ("%d", 1.5),
    ("%s", 1.5),
    ("%d", "x"),
    ("%Lf", 1.5),
    ("%ls", "x"),
    ("%", 1),
    ("%p", 1),
]


@pytest.mark.parametrize("fmt,value,text", ACCEPTED_FORMATS)
def test_set_values_accepted(fmt, value, text):
    s = kv.us_string("old")
    r = s.set_values(fmt, value)
    assert str(r) == text and str(s) == text and r is not s


@pytest.mark.parametrize("fmt,value", REFUSED_FORMATS)
def test_set_values_refused(fmt, value):
    with pytest.raises(ValueError):
        kv.num_string().set_values(fmt, value)


WIDE_FORMATS = [
    ("%10000d", 5),
    ("%-10000d", 5),
    ("%010000d", -5),
    ("%+.5000d", 7),
    ("%2147483000d", 5),
    ("%.2147483000d", 5),
    ("%.5000f", 1 / 3),
    ("%5000.3f", 2.5),
    ("%#.5000g", 1 / 3),
    ("%.5000g", 1 / 3),
    ("%.5000e", 1 / 3),
    ("[%10000s]", "ab"),
    ("[%-10000s]", "ab"),
    ("%5000s", "q" * 4000),
]


@pytest.mark.parametrize("cls", [kv.num_string, kv.static_string])
@pytest.mark.parametrize("fmt,value", WIDE_FORMATS)
def test_set_values_keeps_the_first_bytes_of_any_width_and_precision(cls, fmt, value):
    # Python's own printf-style formatting is the oracle: the string holds its first N bytes.
    keep = cls().max_size()
    if "2147483000" in fmt:
        # the full text is two gigabytes; its first bytes are those of a shorter width or precision
        want = (fmt.replace("2147483000", str(keep + 10)) % value)[:keep]
    else:
        want = (fmt % value)[:keep]
    start = time.perf_counter()
    got = cls().set_values(fmt, value)
    assert time.perf_counter() - start < 1.0  # printf spends seconds on a width of 2^31
    assert str(got) == want and len(got) == len(want)


PAST_INT_MAX = [
    ("%3000000000d", 5, "int"),
    ("%.3000000000d", 5, "int"),
    ("%.3000000000f", 0.5, "double"),
    ("%.3000000000s", "x", "text"),
    ("ab%2147483647d", 5, "int"),
]


@pytest.mark.parametrize("fmt,value,kind", PAST_INT_MAX)
def test_set_values_past_int_max_leaves_the_string_empty(fmt, value, kind):
    # C's printf reports no count when a width, a precision or the whole output passes INT_MAX
    # (libc itself is the oracle where it answers at once), and such a format leaves no text.
    if not fmt.startswith("ab"):
        arg = {"int": ctypes.c_int, "double": ctypes.c_double, "text": lambda v: ctypes.c_char_p(v.encode())}[kind](value)
        assert ctypes.CDLL(None).snprintf(None, 0, fmt.encode(), arg) == -1
    for cls in (kv.num_string, kv.static_string):
        start = time.perf_counter()
        got = cls().set_values(fmt, value)
        assert time.perf_counter() - start < 1.0
        assert str(got) == "" and len(got) == 0


def test_set_values_cut_and_none():
    s = kv.num_string()
    assert len(s.set_values("%s", "y" * 100)) == 42
    assert str(s.set_values(None, 1)) == ""


def test_static_strings():
    assert [c().max_size() for c in (kv.num_string, kv.us_string, kv.name_string, kv.static_string)] == [
        42, 194, 250, 2042]
    s = kv.num_string("a" * 50)
    assert len(s) == 42
    assert str(kv.num_string("abcdef", 3)) == "abc"
    t = kv.num_string()
    assert t.setn("ab", 5) == 5 and len(t) == 5 and str(t) == "ab" and t[3] == "\0"
    u = kv.num_string("abc")
    assert u[-1] == "\0" and u[3] == "\0"
    u[10] = "x"
    assert str(u) == "abc"
    with pytest.raises(TypeError):
        u[-1] = "x"
    with pytest.raises(ValueError):
        u[0] = "xy"
    assert u.append("de") is u and str(u) == "abcde"
    assert u.set_int(-5) is u and str(u) == "-5"
    # the capacity counts bytes: a cut inside a character leaves bytes that are not UTF-8
    cut = kv.num_string("a" + "é" * 30)
    assert len(cut) == 42 and cut[41] == "\xc3"
    with pytest.raises(UnicodeDecodeError):
        str(cut)
    assert len(kv.name_string("€" * 100)) == 250


def test_typed_vectors():
    v = kv.int_vector([1, -2, 3])
    assert v.to_string(", ") == "1, -2, 3" and v.to_string("") == "1-23" and repr(v) == str(v)
    assert v == [1, -2, 3] and v != [1, 2, 3]
    with pytest.raises(TypeError):
        hash(v)
    assert not (v == kv.s64_vector([1, -2, 3]))
    assert not (v == (1, -2, 3))
    assert str(kv.double_vector([1.5, 2])) == "1.500000 2.000000"
    with pytest.raises(TypeError):
        kv.s8_vector([128])
    with pytest.raises(TypeError):
        kv.int_vector([1.0])
    with pytest.raises(TypeError):
        v[-1]
    u = kv.u8_vector()
    u.fill_range(4, 254)
    assert list(u) == [254, 255, 0, 1]
    w = kv.int_vector([1, 2, 3])
    assert w.back_pop() == 3 and list(w) == [1, 2]
    seen = []
    for x in w:  # growing while iterating is safe
        seen.append(x)
        if len(w) < 50:
            w.push_back(x)
    assert seen == list(w)
    it = iter(kv.int_vector([4, 5]))
    assert list(it) == [4, 5]


def test_cells():
    c = kv.mat_cell_double()
    assert (c.row, c.col, c.value) == (NO_INDEX, NO_INDEX, 0.0)
    c.row, c.value = 3, 2.0
    c.reset()
    assert (c.row, c.col, c.value) == (NO_INDEX, NO_INDEX, 0.0)
    m = kv.sp_mcell_double(kv.sp_cell_double(7, 1.5))
    assert (m.row, m.value) == (7, 1.5)
    with pytest.raises(TypeError):
        kv.sp_mcell_float(kv.sp_cell_double(1, 1.0))
    for value, text in ((3.0, "3"), (-0.0, "0"), (2.5, "2.5"), (1e-17, "0"), (math.inf, "+inf"),
                        (-math.inf, "-inf"), (1e20, "1e+20")):
        assert str(kv.sp_cell_double(0, value).value_to_str()) == text
    s = kv.sp_vec_double()
    s[2] = 4.0
    cell = s.get_data()[0]
    cell.value = 9.0
    assert s.get(2) == 4.0
