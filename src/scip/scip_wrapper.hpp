#pragma once
// One instance of the SCIP library opened at run time: the bound entry points, the SCIP
// instance with the variables and constraints made for a model, the problem converted back, and
// the record of the last solve.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/log_types.hpp"
#include "core/static_string.hpp"
#include "framework/result_status.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "scip/scip_api.hpp"

namespace zr { class library_loader; }

namespace scipa {

// The names the bridge binds, in binding order (the record below keeps its own order).
extern const char* const c_scip_function_names[scip_entry_point_count];

// The SCIP major version whose status numbers the bridge decodes: SCIP 10 renumbered them (an
// optimum was 11 before, a node limit 2), so a library of another major version is refused.
inline constexpr int decoded_scip_major_version = 10;
bool scip_status_numbers_known(int major_version);

// One typed pointer per bound entry point; null where the name was not found.
struct scip_function_owner {
#define PLIVEX_SCIP_OWNER_ENTRY(name, ret, params, args) name##_fn name = nullptr;
  PLIVEX_SCIP_ENTRY_POINTS(PLIVEX_SCIP_OWNER_ENTRY)
#undef PLIVEX_SCIP_OWNER_ENTRY

  // Sets every entry from the loader's map of names (null, with the loader's warning, when absent).
  bool init_functions(zr::library_loader& loader);
};

class scip_wrapper {
 public:
  scip_wrapper();
  ~scip_wrapper();
  scip_wrapper(const scip_wrapper&) = delete;
  scip_wrapper& operator=(const scip_wrapper&) = delete;

  // Binds the library the loader has open, creates and prepares the SCIP instance.
  bool init(zr::library_loader& loader);
  bool init_function_names(zr::library_loader& loader);
  bool init_function_owner(zr::library_loader& loader);
  const char* get_scip_wrap_version() const;
  const char* get_scip_dlib_version() const;

  // Passes the "scip_" settings of the configuration file read last, in name order.
  bool set_scip_params();
  bool load_model_from_file(const std::string& file_name);
  // `cells`: the model storage's cells resolved (zr::lp::resolved_cells); without them they are
  // resolved here.
  bool load_model(const zr::lp::lp_model& model, const std::vector<zr::lp::lp_storage::cell_type>& cells);
  bool load_model(const zr::lp::lp_model& model);
  zr::result_status solve();
  // Back to the problem stage after a solve, so that the problem can be solved again.
  bool free_transform();
  static zr::result_status scip_status_to_result_status(int scip_status);
  // The SCIP problem in the framework's form, converted on the first call.
  const zr::lp::lp_model& get_main_lp_model();
  bool get_solution(zr::lp::lp_solution& solution);
  bool destroy_scip_objects();
  bool init_scip_log_handler();

  bool set_param(const std::string& name, const std::string& value);
  bool set_bool_param(const std::string& name, bool value);
  bool set_int_param(const std::string& name, int32_t value);
  bool set_longint_param(const std::string& name, int64_t value);
  bool set_real_param(const std::string& name, double value);
  bool set_char_param(const std::string& name, char value);
  bool set_string_param(const std::string& name, const std::string& value);
  bool get_bool_param(const std::string& name, bool& value);
  bool get_int_param(const std::string& name, int32_t& value);
  bool get_longint_param(const std::string& name, int64_t& value);
  bool get_real_param(const std::string& name, double& value);
  bool get_char_param(const std::string& name, char& value);
  bool get_string_param(const std::string& name, std::string& value);
  bool exist_param(const std::string& name);

  // The record of the last solve.
  zr::result_status get_status() const { return status; }
  double get_primal_bound() const { return primal_bound; }
  double get_dual_bound() const { return dual_bound; }
  double get_gap() const { return gap; }
  double get_solving_time() const { return solving_time; }
  int64_t get_lp_iterations() const { return lp_iterations; }
  int64_t get_node_count() const { return node_count; }

  // Appends a piece of SCIP's output and writes the line once it is complete (the message
  // forwarding's buffer work).
  void print_message(const char* text, zr::logs::level_type level);

  // The bridge's own time since init: the model into SCIP, the model and solution back, the
  // forwarding of SCIP's output (nanoseconds; what SCIP itself spends is not in it).
  struct own_time_record {
    int64_t model_in_ns = 0;
    int64_t back_ns = 0;
    int64_t messages_ns = 0;
    int64_t message_count = 0;
  };
  const own_time_record& get_own_time() const { return own_time; }
  own_time_record own_time;

  std::unique_ptr<scip_function_owner> functions;
  SCIP* instance = nullptr;
  std::vector<SCIP_VAR*> vars;    // one slot per column of the model loaded; null where none was made
  std::vector<SCIP_CONS*> conss;  // one slot per row, the same rules
  zr::static_string_t<2042> message_line;
  zr::lp::lp_model main_model;

 private:
  void reset_record();

  zr::result_status status = zr::result_status::unknown;
  double primal_bound = 0.0;
  double dual_bound = 0.0;
  double gap = 0.0;
  double solving_time = 0.0;  // seconds
  int64_t lp_iterations = 0;
  int64_t node_count = 0;
  SCIP_MESSAGEHDLR* message_handler = nullptr;  // the handler registered for this wrapper; owned by the instance
};

// The message forwarding: the handler's callbacks and the library's error printer.
void scp_message_error(void* data, FILE* file, const char* text);
void scp_message_warning(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text);
void scp_message_dialog(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text);
void scp_message_info(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text);
void print_scip_log(SCIP_MESSAGEHDLR* handler, FILE* file, const char* text, zr::logs::level_type level);

// The wrapper each live message handler belongs to. The callbacks find their wrapper here: the
// bound entry points give no way to read a handler's user data.
void register_message_handler(SCIP_MESSAGEHDLR* handler, scip_wrapper* wrapper);
void forget_message_handler(const SCIP_MESSAGEHDLR* handler);
scip_wrapper* find_message_handler_wrapper(const SCIP_MESSAGEHDLR* handler);

}  // namespace scipa
