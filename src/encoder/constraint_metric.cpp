/*
 * Turns the measurements of one constraint into nested JSON and into tab-separated table text.
 * Iteration records are folded into the constraint's totals as they are appended, and the two
 * writers later combine those totals with the stage timers and the stored texts. Both writers
 * choose their blocks by comparing the store's level with fixed thresholds. Table cells carry no
 * names, so the order of the appends is the column order, and the header names must keep to it.
 */
#include "encoder/constraint_metric.hpp"

#include <cstdio>

#include "encoder/metrics_store.hpp"

namespace zr::enc {

namespace {

// A 64-bit value takes at most 20 characters with its sign, so 22 bytes hold it with the tab and
// the terminator. The tab follows the value, so a row built from these cells ends in a tab too.
void tab(std::string& text, long long v) {
  char buf[43];
  std::snprintf(buf, sizeof buf, "%lld\t", v);
  text += buf;
}

void text_member(bst_ptree& tree, const char* name, const std::string& text) {
  bst_ptree n;
  n.set_string("text", text);
  tree.add_child(name, n);
}

}  // namespace

// Both objects use the slot order of the enum, so adding slot by slot keeps kind and sign apart.
void constraint_variables_metric::add(const constraint_variables_metric& other) {
  for (int k = 0; k < count; ++k) counters[k] += other.counters[k];
}

// The counters lie in pairs, positive at 2 * g and negative at 2 * g + 1, so g = 1 reads slots 2
// and 3, the bx pair. The group names must stay in the order of the enum.
void constraint_variables_metric::fill_tree(bst_ptree& tree) const {
  const int32_t* c = counters;
  const char* const groups[] = {"business_vars", "bx_vars", "pb_vars"};
  for (int g = 0; g < 3; ++g) {
    bst_ptree n;
    n.set_int64("positive", c[2 * g]);
    n.set_int64("negative", c[2 * g + 1]);
    n.set_int64("total", c[2 * g] + c[2 * g + 1]);
    tree.add_child(groups[g], n);
  }
  bst_ptree s;
  // Even slots are positive and odd ones negative: counters 3, 1, 2, 0, 4, 5 give 9 positive, 6
  // negative and 15 in all.
  s.set_int64("all_positive_vars", c[0] + c[2] + c[4]);
  s.set_int64("all_negative_vars", c[1] + c[3] + c[5]);
  s.set_int64("all_variables", c[0] + c[1] + c[2] + c[3] + c[4] + c[5]);
  tree.add_child("summary_variables", s);
}

// The twelve names match the twelve values of fill_csv one for one; a column added or moved here
// must change there as well.
void constraint_variables_metric::create_csv_header2(std::string& text) {
  for (const char* name : {"positive_business_vars", "negative_business_vars", "total_business_vars", "positive_bx_vars",
                           "negative_bx_vars", "total_bx_vars", "positive_pb_vars", "negative_pb_vars", "total_pb_vars",
                           "all_positive_vars", "all_negative_vars", "all_variables"}) {
    text += name;
    text += '\t';
  }
}

void constraint_variables_metric::fill_csv(std::string& text) const {
  const int32_t* c = counters;
  // Each pair is followed by its sum, then come the three overall sums: counters 3, 1, 2, 0, 4, 5
  // write 3 1 4 2 0 2 4 5 9 9 6 15.
  for (int32_t v : {c[0], c[1], c[0] + c[1], c[2], c[3], c[2] + c[3], c[4], c[5], c[4] + c[5], c[0] + c[2] + c[4],
                    c[1] + c[3] + c[5], c[0] + c[1] + c[2] + c[3] + c[4] + c[5]})
    tab(text, v);
}

void constraint_iteration_metric::fill_tree(bst_ptree& tree) const {
  tree.set_int64("id", id);
  bst_ptree texts;
  // The clauses become members keyed by their position, "0", "1" and so on, not array elements.
  for (size_t k = 0; k < clauses.size(); ++k) texts.set_string(std::to_string(k), clauses[k]);
  tree.add_child("iteration", texts);
  std::string indexes;
  // The map is unordered, so the order of the pairs is not fixed and must not be relied on. Each
  // pair ends with a space, as in "i: 2 j: 5 ".
  for (const auto& [name, value] : known_indexes) indexes += name + ": " + std::to_string(value) + " ";
  tree.set_string("known_indexes", indexes);
}

// Without a store the level is 0, which is below every threshold, so both writers add nothing.
int constraint_metric::level() const { return store != nullptr ? store->get_level() : 0; }

// The counts are added to the totals now, while the record itself is shared. A record must
// therefore hold its final counts before it is appended: a later change would show in the
// iteration dump but not in the totals. Appending one record twice counts it twice. Null is
// ignored.
void constraint_metric::append_iteration_metric(const std::shared_ptr<constraint_iteration_metric>& it) {
  if (!it) return;
  iterations.push_back(it);
  var_metrics.add(it->var_metrics);
  clause_metrics.append_clauses_iteration(it->clause_metrics.get_sizes());
}

uint64_t constraint_metric::total_duration() const {
  return time_generated_ast + time_check_ast + time_generated_foralls + time_generated_templates +
         time_generated_offsets + time_generated_constraints;
}

void constraint_metric::fill_tree(bst_ptree& tree) const {
  // Read once, so that all blocks of one call follow the same level.
  const int lv = level();
  if (lv >= 1) {
    tree.set_int64("id", static_cast<int32_t>(id));
    tree.set_string("constraint", constraint);
    tree.set_string("foralls", foralls);
  }
  if (lv >= 2) {
    tree.set_int64("common_clauses", static_cast<int32_t>(clause_metrics.calc_all_clauses_sum()));
    tree.set_int64("common_extra_vars", var_metrics.extra());
  }
  if (lv >= 1) {
    bst_ptree d;
    // The division drops the rest, so 1999 microseconds show as 1. The total is divided after
    // summing and can exceed the sum of the shown parts: six stages of 900 give 0 each but a total
    // of 5.
    d.set_int64("check_ast", static_cast<int32_t>(time_check_ast / 1000));
    d.set_int64("generated_ast", static_cast<int32_t>(time_generated_ast / 1000));
    d.set_int64("generated_foralls", static_cast<int32_t>(time_generated_foralls / 1000));
    d.set_int64("generated_templates", static_cast<int32_t>(time_generated_templates / 1000));
    d.set_int64("generated_offsets", static_cast<int32_t>(time_generated_offsets / 1000));
    d.set_int64("generated_constraints", static_cast<int32_t>(time_generated_constraints / 1000));
    d.set_int64("total", static_cast<int32_t>(total_duration() / 1000));
    tree.add_child("duration_ms", d);
    bst_ptree v;
    var_metrics.fill_tree(v);
    tree.add_child("var_metrics", v);
    bst_ptree c;
    clause_metrics.fill_tree(c);
    tree.add_child("clause_metrics", c);
  }
  // Level 3 writes the same members as level 2; the large texts and the iterations start at 4.
  if (lv >= 4) {
    bst_ptree ast;
    text_member(ast, "lexical_ast", lexical_ast);
    text_member(ast, "logical_ast", logical_ast);
    text_member(ast, "logical_ast_short", logical_ast_short);
    tree.add_child("ast", ast);
    bst_ptree t;
    text_member(t, "template_non_simply", template_non_simply);
    text_member(t, "template", template_text);
    tree.add_child("template", t);
    // The member is left out when there are no iterations. Entries are dereferenced without a
    // test, which relies on append_iteration_metric dropping null ones.
    if (!iterations.empty()) {
      bst_ptree list;
      for (const auto& it : iterations) {
        bst_ptree n;
        it->fill_tree(n);
        list.push_back(n);
      }
      tree.add_child("iteration", list);
    }
  }
  // Whoever fills this list must put no null pointers in it, since each entry is dereferenced.
  if (lv >= 5 && !ineqs.empty()) {
    bst_ptree list;
    for (const auto& q : ineqs) {
      bst_ptree n;
      n.set_string("expr", q->expr);
      n.set_string("pb_const", q->pb_const);
      n.set_int64("added_pb", q->added_pb);
      list.push_back(n);
    }
    tree.add_child("ineqs", list);
  }
}

// Appends one row without a line break. The sizes go unchanged to the clause metrics for their
// columns.
void constraint_metric::fill_csv(std::string& text, const std::vector<int>& sizes) const {
  const int lv = level();
  if (lv >= 1) {
    tab(text, static_cast<long long>(id));
    text += constraint + "\t" + foralls + "\t";
    tab(text, static_cast<long long>(total_duration() / 1000));
  }
  // These two cells stand between the total and the stage times, so from level 2 on the later
  // columns move right by two. A header has to be built for the same level as its rows.
  if (lv >= 2) {
    tab(text, clause_metrics.calc_all_clauses_sum());
    tab(text, var_metrics.extra());
  }
  if (lv >= 1) {
    // The generation of the AST comes before its check here, the reverse of the JSON member order.
    for (uint64_t t : {time_generated_ast, time_check_ast, time_generated_foralls, time_generated_templates,
                       time_generated_offsets, time_generated_constraints})
      tab(text, static_cast<long long>(t / 1000));
    clause_metrics.fill_csv(text, sizes);
    var_metrics.fill_csv(text);
  }
}

}  // namespace zr::enc
