#pragma once
// The compiler of one constraint text: parse (mission), check, Foralls items, template and
// generation. The template is compiled once with the Foralls indexes left symbolic: a Boolean
// formula over named variables (inequalities through the PB encoder as their clauses), read
// into clauses whose variables are declared elements (indexes affine in the Foralls indexes)
// or auxiliaries, numbered per index combination. A constraint whose structure depends on a Foralls index
// (a generator range, a bound or a coefficient) is compiled once per combination instead.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "encoder/compiler_data.hpp"
#include "encoder/constraint_metric.hpp"
#include "encoder/metrics_store.hpp"
#include "encoder/generate_constraint_iteration.hpp"
#include "encoder/mission.hpp"

namespace zr::enc {

enum class type_expr : uint8_t { hard = 0, soft = 1, target = 2 };

// Six generation counters, reset before every generation; nothing fills them yet.
struct generation_counters {
  uint64_t values[6];
  generation_counters() { reset(); }
  void reset() {
    values[0] = values[1] = 0;
    for (int k = 2; k < 6; ++k) values[k] = ~0ULL;
  }
};

struct expression_info {
  std::string expression;
  std::string foralls;
};

struct compiler_init_param {
  bool minimize = false;
  bool simplification = false;
  bool tseytin = true;
  uint32_t threads = 1;
  bool dump_result = false;
  bool dump_var_indexes = false;
  bool dump_constraint_ids = false;
  bool aux_names = false;  // encd.create_aux_var_names: auxiliaries get mapping names
  std::string log_file_name;
  void fill_from_param_mng();
};

class compiler {
 public:
  explicit compiler(type_expr t) : type(t) {}
  ~compiler();

  bool init(uint64_t identifier, const compiler_init_param& p);
  void set_expr_info(const expression_info& info) { expr_info = info; }
  void save_var_dict(const std::shared_ptr<var_dictionary>& d) { var_dict = d; }
  type_expr get_type() const { return type; }
  void set_weight(uint64_t w) { weight = w; }
  uint64_t get_weight() const { return weight; }
  void set_minimize(bool m) { param.minimize = m; }
  bool get_minimize() const { return param.minimize; }
  uint64_t get_id() const { return id; }
  const expression_info& get_expr_info() const { return expr_info; }

  // Stage 1: mission creation from the text (expression, line feed, Foralls text).
  bool create_mission(const std::string& text);
  bool parse_python_constraint();
  bool check_formulas() const { return mission_ && mission_->formula && mission_->formula->expression; }
  const std::shared_ptr<mission>& get_mission() const { return mission_; }
  // Stage 2: the loop-counter checks (warnings only).
  bool check_ast();
  // The recursive check of one node: `scope` maps the counters in scope to the label of the
  // node that introduced them; `unused_flag` still on asks whether each counter is used.
  bool check_ast_formula_same_one_index(const base_expression* node, std::map<std::string, std::string>& scope,
                                        bool unused_flag) const;
  // True when the node is none or `name` is used somewhere below it.
  bool check_ast_not_using_index(const base_expression* node, const std::string& name) const;
  // Stage 3: the Foralls items.
  bool generate_foralls();
  // Stage 4: the template, or the per-combination clauses.
  bool compile();
  // The template of stage 4 (clauses over template variables), its dump and its offset.
  bool generate_template_formula();
  bool per_combination() const { return by_combination; }
  // The index combinations as counted for the auxiliary offsets (an index without values
  // counts as 1) and the instances the Foralls items give (0 then).
  uint64_t combination_count() const { return combinations; }
  uint64_t instance_count() const { return instances; }
  // Stage 4 for a constraint compiled per combination: one block of combinations.
  generated_block compile_block(uint64_t first, uint64_t count) const;
  void set_blocks(std::vector<generated_block>&& blocks);
  // Stage 5: auxiliary numbers. offset() is exact after stage 4.
  uint64_t offset() const { return data.aux_total; }
  void set_offset_bx(uint64_t start) { data.offset_bx = start; }
  // Auxiliaries over all combinations; the text is not read.
  uint64_t calc_offset(const std::string& text = std::string());
  // Replaces every occurrence of `from`, left to right, without searching the replacements again.
  static void replace_all(std::string& text, const std::string& from, const std::string& to);
  // Stage 5 for a constraint compiled per combination: its blocks move up by its start.
  void place_blocks();
  // Stage 6: one work item per index combination of the template, run on a local pool of
  // `param.threads` workers and joined in combination order. True when rows exist afterwards.
  bool generate_all_constraints();
  bool generate_constraints_by_foralls(const range_data_store& items);
  bool is_generated() const { return generated; }
  const std::vector<generation_counters>& get_counters() const { return counters; }
  // A template kept by stage 4, or rows already there.
  bool are_templates_completed() const { return !result.empty() || has_template; }
  // Some Foralls item is a list without values.
  bool some_foralls_is_empty() const;
  // Back to the state after the checks: no items' data, template or rows; the mission stays.
  void clear_data();
  // The node's class label, "NONE" for no node.
  static std::string get_expr_str(const base_expression* node) { return node ? node->get_class_name() : "NONE"; }
  void write_var_indexes() const;
  // The rows: of the generation, or of the blocks compiled per combination in stage 4.
  std::vector<generated_block>& get_result_vec() { return result; }
  void clear_result() { std::vector<generated_block>().swap(result); }
  void release_template() { data.tmpl = clause_template{}; }
  const indexes_of_range& get_data() const { return data; }
  const indexes_of_range& get_data_compile() const { return data; }
  // The encoder's metrics store (empty: no metric is recorded) and this constraint's record in it.
  void set_metrics_store(const std::shared_ptr<metrics_store>& store) {
    metrics = store;
    resolve_metric();
  }
  void set_constraint_metric_id(uint64_t metric_id) {
    constraint_metric_id = metric_id;
    resolve_metric();
  }
  const std::shared_ptr<constraint_metric>& get_metric() const { return metric; }
  // The parsed statements are not needed once the template or the blocks exist; the mission
  // itself (number, dictionary) stays for generation.
  void release_mission() {
    if (mission_) mission_->formula.reset(), mission_->foralls.reset();
  }
  // Hard literals (clause ends included) the rows hold.
  uint64_t output_literals() const;

  bool failed() const { return !errors.empty(); }
  const std::vector<std::string>& get_errors() const { return errors; }
  void add_error(const std::string& text);
  uint64_t business_count() const { return var_dict ? var_dict->business_var_count() : 0; }
  const range_data_store& get_foralls() const { return foralls; }

  // Parses a text into a mission without a dictionary or metrics (the encoder's run_print).
  static bool parse_text_only(const std::string& text, const compiler_init_param& p);

 private:
  bool compile_template(indexes_of_range& out, const std::vector<int64_t>* bound_values, std::string& error,
                        std::string* text = nullptr, std::string* conversions = nullptr) const;
  bool check_element_ranges();
  static std::string template_text(const clause_template& t);
  // The template formula read from the clause form (an AND of its clauses over variables of
  // `context` named by their texts) and its parts: the operands of an AND, else the formula.
  static void template_parts_of(const clause_template& t, bxpr::Context& context, bxpr::bx_t& formula,
                                std::vector<bxpr::bx_t>& parts, std::vector<std::pair<bxpr::bx_t, int64_t>>& soft);

  uint64_t id = ~0ULL;
  expression_info expr_info;
  std::shared_ptr<var_dictionary> var_dict;
  type_expr type;
  uint64_t weight = 0;
  compiler_init_param param;
  bool ast_checked = false;
  std::shared_ptr<mission> mission_;
  range_data_store foralls;
  uint64_t combinations = 0;
  uint64_t instances = 0;
  bool by_combination = false;
  bool has_template = false;  // a template with clauses was kept by stage 4
  std::string formula_text;   // the Boolean template's text, when a dump or the metrics want it
  bool generated = false;
  generation_counters current_counters;
  std::vector<generation_counters> counters;
  indexes_of_range data;
  void resolve_metric() {
    metric = metrics && metrics->get_level() > 0 ? metrics->get_constraint_metric(constraint_metric_id) : nullptr;
    metrics_level = metric ? metrics->get_level() : 0;
  }
  std::shared_ptr<metrics_store> metrics;
  uint64_t constraint_metric_id = ~0ULL;
  std::shared_ptr<constraint_metric> metric;  // the record of constraint_metric_id, when the store has it
  uint8_t metrics_level = 0;
  std::vector<generated_block> result;
  std::vector<std::string> errors;
  std::string result_file, var_indexes_file, constraint_ids_file;
};

// Most rule levels the parser may enter: far above what a text within the nesting limit
// (main_analyzer.hpp) needs, a guard should that count ever miss a recursion.
constexpr size_t c_max_parser_depth = 4000;
// Most index combinations one constraint may have.
constexpr uint64_t c_max_combinations = 50'000'000;
// Combinations in one block compiled per combination.
constexpr uint64_t c_block_combinations = 2048;

}  // namespace zr::enc
