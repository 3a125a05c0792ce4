#pragma once
// Pattern-defeating quicksort: insertion sort below 24 elements, a ninther pivot from 128 elements,
// a left partition for runs of equal keys, and heap sort once too many partitions were unbalanced.
// Not stable: equal elements end in an order fixed by the input order and the comparator alone.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace zr::math {

namespace pdq_detail {

inline constexpr std::ptrdiff_t kInsertionSortThreshold = 24;
inline constexpr std::ptrdiff_t kNintherThreshold = 128;

template <class It, class Cmp>
void insertion_sort(It begin, It end, Cmp& comp) {
  if (begin == end) return;
  for (It cur = begin + 1; cur != end; ++cur) {
    It sift = cur;
    It sift_1 = cur - 1;
    if (comp(*sift, *sift_1)) {
      auto tmp = std::move(*sift);
      do {
        *sift-- = std::move(*sift_1);
      } while (sift != begin && comp(tmp, *--sift_1));
      *sift = std::move(tmp);
    }
  }
}

// Insertion sort that knows an element before begin is not greater than any in the range.
template <class It, class Cmp>
void unguarded_insertion_sort(It begin, It end, Cmp& comp) {
  if (begin == end) return;
  for (It cur = begin + 1; cur != end; ++cur) {
    It sift = cur;
    It sift_1 = cur - 1;
    if (comp(*sift, *sift_1)) {
      auto tmp = std::move(*sift);
      do {
        *sift-- = std::move(*sift_1);
      } while (comp(tmp, *--sift_1));
      *sift = std::move(tmp);
    }
  }
}

template <class It, class Cmp>
void sort2(It a, It b, Cmp& comp) {
  if (comp(*b, *a)) std::iter_swap(a, b);
}

template <class It, class Cmp>
void sort3(It a, It b, It c, Cmp& comp) {
  sort2(a, b, comp);
  sort2(b, c, comp);
  sort2(a, b, comp);
}

// Partitions around the pivot at *begin; elements equal to it go right. Returns the pivot's final
// position and whether the range was already partitioned.
template <class It, class Cmp>
std::pair<It, bool> partition_right(It begin, It end, Cmp& comp) {
  auto pivot = std::move(*begin);
  It first = begin;
  It last = end;
  while (comp(*++first, pivot)) {
  }
  if (first - 1 == begin) {
    while (first < last && !comp(*--last, pivot)) {
    }
  } else {
    while (!comp(*--last, pivot)) {
    }
  }
  const bool already = first >= last;
  while (first < last) {
    std::iter_swap(first, last);
    while (comp(*++first, pivot)) {
    }
    while (!comp(*--last, pivot)) {
    }
  }
  It pivot_pos = first - 1;
  *begin = std::move(*pivot_pos);
  *pivot_pos = std::move(pivot);
  return {pivot_pos, already};
}

// Partitions around the pivot at *begin with elements equal to it going left; used when the pivot
// equals the element before the range, so that equal keys are taken out in one step.
template <class It, class Cmp>
It partition_left(It begin, It end, Cmp& comp) {
  auto pivot = std::move(*begin);
  It first = begin;
  It last = end;
  while (comp(pivot, *--last)) {
  }
  if (last + 1 == end) {
    while (first < last && !comp(pivot, *++first)) {
    }
  } else {
    while (!comp(pivot, *++first)) {
    }
  }
  while (first < last) {
    std::iter_swap(first, last);
    while (comp(pivot, *--last)) {
    }
    while (!comp(pivot, *++first)) {
    }
  }
  It pivot_pos = last;
  *begin = std::move(*pivot_pos);
  *pivot_pos = std::move(pivot);
  return pivot_pos;
}

template <class It, class Cmp>
void loop(It begin, It end, Cmp& comp, int bad_allowed, bool leftmost) {
  while (true) {
    const std::ptrdiff_t size = end - begin;
    if (size < kInsertionSortThreshold) {
      if (leftmost) insertion_sort(begin, end, comp);
      else unguarded_insertion_sort(begin, end, comp);
      return;
    }
    const std::ptrdiff_t half = size / 2;
    if (size > kNintherThreshold) {
      sort3(begin, begin + half, end - 1, comp);
      sort3(begin + 1, begin + (half - 1), end - 2, comp);
      sort3(begin + 2, begin + (half + 1), end - 3, comp);
      sort3(begin + (half - 1), begin + half, begin + (half + 1), comp);
      std::iter_swap(begin, begin + half);
    } else {
      sort3(begin + half, begin, end - 1, comp);
    }
    if (!leftmost && !comp(*(begin - 1), *begin)) {
      begin = partition_left(begin, end, comp) + 1;
      continue;
    }
    const auto [pivot_pos, already] = partition_right(begin, end, comp);
    const std::ptrdiff_t l_size = pivot_pos - begin;
    const std::ptrdiff_t r_size = end - (pivot_pos + 1);
    if (l_size < size / 8 || r_size < size / 8) {
      if (--bad_allowed == 0) {
        std::make_heap(begin, end, comp);
        std::sort_heap(begin, end, comp);
        return;
      }
      // Break patterns that make the pivot choice fail again.
      if (l_size >= kInsertionSortThreshold) {
        std::iter_swap(begin, begin + l_size / 4);
        std::iter_swap(pivot_pos - 1, pivot_pos - l_size / 4);
      }
      if (r_size >= kInsertionSortThreshold) {
        std::iter_swap(pivot_pos + 1, pivot_pos + (1 + r_size / 4));
        std::iter_swap(end - 1, end - r_size / 4);
      }
    } else if (already) {
      // An already partitioned range is often sorted: insertion sort both sides if that is cheap.
      auto cheap_sort = [&comp](It b, It e) {
        std::ptrdiff_t moves = 0;
        for (It cur = b + 1; cur < e; ++cur) {
          It sift = cur;
          while (sift != b && comp(*sift, *(sift - 1))) {
            std::iter_swap(sift, sift - 1);
            --sift;
            if (++moves > 8) return false;
          }
        }
        return true;
      };
      if (l_size > 1 && r_size > 1 && cheap_sort(begin, pivot_pos) && cheap_sort(pivot_pos + 1, end)) return;
    }
    loop(begin, pivot_pos, comp, bad_allowed, leftmost);
    begin = pivot_pos + 1;
    leftmost = false;
  }
}

}  // namespace pdq_detail

template <class It, class Cmp>
void pdqsort(It begin, It end, Cmp comp) {
  const std::ptrdiff_t n = end - begin;
  if (n < 2) return;
  int log2 = 0;
  for (std::ptrdiff_t k = n; k > 1; k >>= 1) ++log2;
  pdq_detail::loop(begin, end, comp, log2, true);
}

template <class It>
void pdqsort(It begin, It end) {
  pdqsort(begin, end, std::less<>());
}

}  // namespace zr::math
