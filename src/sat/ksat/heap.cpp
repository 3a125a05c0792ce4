// Score heap (stable mode), decision queue (focused mode) and bumping.
#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Keeps variables in two orders and moves the analyzed ones up in one of them. heap_t is a binary
// max-heap: stack holds the variables, score their keys, and pos is the inverse of stack, with
// INVALID_IDX for a variable outside. The queue is a list linked both ways, ended by -1, with
// stamps growing from first to last and a search cursor that carries a copy of its variable's
// stamp. Bumping raises scores in stable mode and otherwise moves variables to the end of the
// queue.
heap_t::~heap_t() = default;

// Shifts smaller parents down and writes v once at the end. The parent of slot 5 is (5 - 1) / 2 =
// 2; an equal score stops the climb.
void heap_t::bubble_up(unsigned v) {
  const double s = score[v];
  unsigned i = pos[v];
  while (i > 0) {
    const unsigned parent_pos = (i - 1) / 2;
    const unsigned parent = stack[parent_pos];
    if (score[parent] >= s) break;
    stack[i] = parent;
    pos[parent] = i;
    i = parent_pos;
  }
  stack[i] = v;
  pos[v] = i;
}

void heap_t::bubble_down(unsigned v) {
  const double s = score[v];
  const size_t n = stack.size();
  unsigned i = pos[v];
  for (;;) {
    // Computed in size_t because 2 * i + 1 could wrap in 32 bits. Slot 2 has its children in 5 and
    // 6, and the larger of them is compared with v.
    size_t child_pos = 2 * static_cast<size_t>(i) + 1;
    if (child_pos >= n) break;
    unsigned child = stack[child_pos];
    if (child_pos + 1 < n) {
      const unsigned sibling = stack[child_pos + 1];
      if (score[sibling] > score[child]) {
        child = sibling;
        ++child_pos;
      }
    }
    if (score[child] <= s) break;
    stack[i] = child;
    pos[child] = i;
    i = static_cast<unsigned>(child_pos);
  }
  stack[i] = v;
  pos[v] = i;
}

// A variable beyond vars counts as score 0, so setting it to 0 enlarges nothing. Outside the heap
// only the score is stored.
void heap_t::update(unsigned v, double s) {
  const double old = v < vars ? score[v] : 0.0;
  if (s == old) return;
  if (v >= vars) enlarge_heap(v + 1);
  score[v] = s;
  tainted = true;
  if (pos[v] == INVALID_IDX) return;
  if (s > old) bubble_up(v);
  else bubble_down(v);
  check_heap();
}

void heap_t::push_heap(unsigned v) {
  if (v >= vars) enlarge_heap(v + 1);
  else if (pos[v] != INVALID_IDX) return;
  pos[v] = static_cast<unsigned>(stack.size());
  stack.push_back(v);
  bubble_up(v);
}

// The last entry fills the root and sinks. at(0) throws on an empty heap; with a single entry u ==
// t and nothing has to move.
void heap_t::pop_heap() {
  const unsigned t = stack.at(0);
  const unsigned u = stack.back();
  stack.pop_back();
  pos[u] = INVALID_IDX;
  if (u != t) {
    pos[t] = INVALID_IDX;
    pos[u] = 0;
    stack[0] = u;
    bubble_down(u);
  }
  check_heap();
}

void heap_t::remove(unsigned v) {
  if (!contains(v)) return;
  const unsigned u = stack.back();
  stack.pop_back();
  if (u == v) {
    pos[v] = INVALID_IDX;
    return;
  }
  const unsigned i = pos[v];
  pos[v] = INVALID_IDX;
  stack[i] = u;
  pos[u] = i;
  // The entry that fills the gap may come from another branch and belong higher or lower. With
  // scores 10 5 9 4 3 8 7, removing the 4 puts the 7 below the 5, so it must rise. At most one of
  // the two calls moves it.
  bubble_up(u);
  bubble_down(u);
  check_heap();
}

void heap_t::enlarge_heap(unsigned n) {
  if (n <= vars) return;
  if (pos.size() < n) pos.resize(n, INVALID_IDX);
  if (score.size() < n) score.resize(n, 0.0);
  // resize_heap can leave the tables longer than vars, so the slots taken into use are reset here
  // instead of relying on the fill value of resize.
  for (unsigned v = vars; v < n; v++) {
    pos[v] = INVALID_IDX;
    if (tainted) score[v] = 0.0;
  }
  vars = n;
}

// Only makes room: vars does not change, and a smaller n has no effect.
void heap_t::resize_heap(unsigned n) {
  if (score.size() >= n) return;
  pos.resize(n, INVALID_IDX);
  score.resize(n, 0.0);
  score.shrink_to_fit();
  check_heap();
}

void heap_t::rescale_heap(double factor) {
  // One positive factor for all scores keeps the heap order, so no entry has to move.
  for (unsigned v = 0; v < vars; v++) score[v] *= factor;
  check_heap();
}

double heap_t::max_score() const {
  if (!tainted || score.empty()) return 0.0;
  double m = 0.0;
  const unsigned n = std::max(vars, 1u);
  for (unsigned v = 0; v < n && v < score.size(); v++) m = std::max(m, score[v]);
  return m;
}

void heap_t::check_heap() const {
  if (check_level <= 1) return;
  for (size_t i = 0; i < stack.size(); i++) {
    const unsigned v = stack[i];
    if (v >= vars || pos[v] == INVALID_IDX) {
      KSAT_LOG_AT(error, "check_heap", 63, "child pos (%d) >= max vars (%d)", static_cast<int>(2 * i + 1), -1);
      return;
    }
  }
}

// ------------------------------------------------------------------------------------------
// Decision queue.

void ksat_solver::doveru_init_queue() {
  queue.first = queue.last = -1;
  queue.search.idx = -1;
}

void ksat_solver::enqueue(unsigned idx) {
  index_links& l = links[idx];
  l.prev = queue.last;
  l.next = -1;
  if (queue.last < 0) queue.first = static_cast<int>(idx);
  else links[static_cast<unsigned>(queue.last)].next = static_cast<int>(idx);
  queue.last = static_cast<int>(idx);
  // At the 32-bit limit the whole list is renumbered from 1. That covers idx too, because it has
  // been linked in before this line.
  if (queue.stamp == 0xFFFFFFFFu) doveru_reassign_queue_stamps();
  else l.stamp = ++queue.stamp;
}

void ksat_solver::dequeue(unsigned idx) {
  index_links& l = links[idx];
  // The cursor must not stay on an unlinked variable. It moves to the next one, else to the
  // previous one, and becomes -1 when the list runs empty.
  if (queue.search.idx == static_cast<int>(idx)) {
    const int to = l.next >= 0 ? l.next : l.prev;
    queue.search.idx = to;
    queue.search.stamp = to >= 0 ? links[static_cast<unsigned>(to)].stamp : 0;
  }
  if (l.prev >= 0) links[static_cast<unsigned>(l.prev)].next = l.next;
  else queue.first = l.next;
  if (l.next >= 0) links[static_cast<unsigned>(l.next)].prev = l.prev;
  else queue.last = l.prev;
  l.prev = l.next = -1;
}

void ksat_solver::doveru_reassign_queue_stamps() {
  queue.stamp = 0;
  for (int v = queue.first; v >= 0; v = links[static_cast<unsigned>(v)].next)
    links[static_cast<unsigned>(v)].stamp = ++queue.stamp;
  if (queue.search.idx >= 0) queue.search.stamp = links[static_cast<unsigned>(queue.search.idx)].stamp;
}

void ksat_solver::doveru_reset_search_of_queue() {
  queue.search.idx = queue.last;
  queue.search.stamp = queue.last >= 0 ? links[static_cast<unsigned>(queue.last)].stamp : 0;
}

// ------------------------------------------------------------------------------------------
// Bumping.

void ksat_solver::bump_score_increment() {
  if (!opts.present) return;
  const double d = static_cast<double>(static_cast<int32_t>(opt(decay)));
  // decay counts in thousandths: 50 gives the factor 1 / 0.95, about 1.053. As the increment
  // grows, recent bumps outweigh old ones without touching the other scores.
  score_inc *= 1.0 / (1.0 - d * 0.001);
  if (score_inc > 1e150) rescale_scores();
}

void ksat_solver::rescale_scores() {
  statistics.inc(st::rescaled);
  const double m = scores ? scores->max_score() : 0.0;
  if (!quiet && phase_lines_on())
    ksat_phase("rescale", st::rescaled, zr::ssb("maximum score %g increment %g", m, score_inc).c_str());
  // Brings the larger of the two to 1: increment 2e150 and maximum 1e150 become 1 and 0.5. The
  // increment takes the same factor, or new bumps would lose their proportion to the old scores.
  const double f = 1.0 / std::max(score_inc, m);
  if (scores) scores->rescale_heap(f);
  score_inc *= f;
  if (!quiet && phase_lines_on()) ksat_phase("rescale", st::rescaled, zr::ssb("rescaled by factor %g", f).c_str());
}

void ksat_solver::doveru_update_scores() {
  if (!scores) return;
  for (unsigned idx = 0; idx < vars; idx++)
    if (flags[idx] & active_flag) scores->push_heap(idx);
}

void ksat_solver::sort_bump() {
  if (ranks.size() >= 32) {
    data_rank* scratch = doveru_malloc<data_rank>(ranks.size() * sizeof(data_rank));
    if (scratch) {
      radix_sort(ranks.data(), scratch, ranks.size(), [](const data_rank& r) { return uint64_t(r.rank); }, 4);
      std::free(scratch);
      return;
    }
  } else if (ranks.size() < 2) {
    return;
  }
  // below 32 entries, or without scratch room
  profile_scope sort_scope(profiling, pm_sort);
  quick_sort(ranks.data(), ranks.size(), sorter,
             [](const data_rank& a, const data_rank& b) { return a.rank < b.rank; });
}

void ksat_solver::move_analyzed_variables_to_front_of_queue() {
  ranks.clear();
  // Stamps are copied first because enqueue changes them below. Sorting by the old stamps keeps
  // the moved variables in their former order among themselves.
  for (unsigned idx : analyzed) ranks.push_back({idx, links[idx].stamp});
  sort_bump();
  for (const data_rank& r : ranks) {
    const unsigned idx = r.data;
    if (!(flags[idx] & active_flag)) continue;
    if (queue.last == static_cast<int>(idx)) continue;
    const bool is_unassigned = !values[LIT(idx)];
    // An assigned variable must not take the cursor along to the end, so the cursor falls back to
    // the previous entry, or to the next if there is none.
    if (!is_unassigned && queue.search.idx == static_cast<int>(idx)) {
      const index_links& l = links[idx];
      const int to = l.prev >= 0 ? l.prev : l.next;
      queue.search.idx = to;
      queue.search.stamp = to >= 0 ? links[static_cast<unsigned>(to)].stamp : 0;
    }
    // unlink without touching the cursor, then append with a new stamp
    index_links& l = links[idx];
    if (l.prev >= 0) links[static_cast<unsigned>(l.prev)].next = l.next;
    else queue.first = l.next;
    if (l.next >= 0) links[static_cast<unsigned>(l.next)].prev = l.prev;
    else queue.last = l.prev;
    enqueue(idx);
    if (is_unassigned) {
      queue.search.idx = static_cast<int>(idx);
      queue.search.stamp = links[idx].stamp;
    }
  }
  ranks.clear();
}

void ksat_solver::bump_analyzed_variable_score(unsigned idx) {
  heap_t& h = *scores;
  // score_inc is read afresh for each variable, as rescale_scores may have changed it during the
  // previous bump.
  const double s = h.get_score(idx) + score_inc;
  h.update(idx, s);
  if (s > 1e150) rescale_scores();
}

void ksat_solver::bump_analyzed_variable_scores() {
  if (scores)
    for (unsigned idx : analyzed)
      if (flags[idx] & active_flag) bump_analyzed_variable_score(idx);
  bump_score_increment();
}

void ksat_solver::doveru_bump_analyzed() {
  profile_scope scope(profiling, pm_bump);
  if (stable) bump_analyzed_variable_scores();
  else move_analyzed_variables_to_front_of_queue();
  statistics.add(st::literals_bumped, analyzed.size());
}

}  // namespace kis
