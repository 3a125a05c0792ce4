/*
 * Carries one session of the process from start-up through solving to shutdown, on top of a
 * service root that it creates and deletes. The usual path is main_init, init_from_parameters,
 * start, the control thread, run_algorithm_solvers and stop; renew_after_stop then allows another
 * session on the same object. Inputs are kept here as a file name or a storage of each kind and
 * handed to every family just before it runs. The running flag keeps the control thread looping,
 * and the stopped flag keeps the shutdown from being done twice. The start banner is logged in
 * three parts, since its later lines depend on parameters and log outputs set up in between.
 */
#include "framework/application.hpp"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "core/version.hpp"
#include "framework/algorithm_base.hpp"
#include "framework/core_param.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/json_box.hpp"
#include "framework/profiler.hpp"
#include "runtime/i_dispatcher.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/i_network_manager.hpp"
#include "runtime/i_thread_manager.hpp"

namespace zr {

namespace {
// Splits the time into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns. When a
// signal interrupts the sleep, it goes on with the remaining time; another failure ends it early.
void sleep_ms(long ms) {
  struct timespec req {ms / 1000, (ms % 1000) * 1000000L};
  struct timespec rem {};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}
const char* yes_no(bool v) { return v ? "true" : "false"; }
}  // namespace

application::application() {
  build_time = get_build_time(__DATE__, __TIME__);
  init_system_time();
  root = global_root::create_instance(this);
  get_cur_date_time(start_time);
}

// Runs the stop sequence if nobody called stop, and deletes the root last because that sequence
// still uses its dispatcher, threads and log. Derived parts of the object are already gone here,
// hence the false: the sequence then calls this class's own stop_running.
application::~application() {
  root_scope scope(root);
  if (!stopped && root != nullptr) stop_sequence(false);
  if (console_activated) user_and_system_info().deactivate_console();
  delete root;
  root = nullptr;
}

// Storing the name is not enough, since a storage wins over a file name when a family is run. The
// call below therefore drops a CNF storage set earlier.
void application::set_cnf_file(const std::string& name) {
  cnf_file = name;
  input_file_named(true, name);
}

void application::set_lp_file(const std::string& name) {
  lp_file = name;
  input_file_named(false, name);
}

// The file name stays as it was, but it is not used while a storage is set. Setting a null storage
// brings the named file back into play.
void application::set_input_cnf_storage(const std::shared_ptr<sat::cnf_storage>& storage) {
  input_cnf_storage = storage;
}

void application::set_input_lp_storage(const std::shared_ptr<lp::lp_storage>& storage) {
  input_lp_storage = storage;
}

// The input named last is the one that runs: a file named after a storage replaces it, as a
// storage set after a file does (a storage kept over a newer file solved a model nobody asked for).
void application::input_file_named(bool cnf, const std::string& name) {
  // Looks only at the storage of the same kind, so naming a CNF file leaves an LP storage in
  // place, and the other way round.
  const bool storage_set = cnf ? input_cnf_storage != nullptr : input_lp_storage != nullptr;
  if (!storage_set) return;
  if (cnf)
    input_cnf_storage.reset();
  else
    input_lp_storage.reset();
  ZR_LOG(info, core, "The %s file <%s> named now replaces the input %s storage set earlier.", cnf ? "CNF" : "LP", name,
         cnf ? "CNF" : "LP");
}

// The name goes into the default config file name and the log file name, so set it before
// init_config and init_log_file run.
void application::set_app_name(const std::string& name) {
  if (root == nullptr) return;
  app_name = name;
  program_data_product_dir = user_and_system_info().get_program_data_product_folder();
}

// Does nothing unless the session was stopped. Pointers to services of the old root are invalid
// afterwards and must be fetched again. The application name is kept, while the input, the file
// names and the uuid text are cleared.
void application::renew_after_stop() {
  if (!stopped) return;
  if (console_activated) user_and_system_info().deactivate_console();
  delete root;
  root = global_root::create_instance(this);
  get_cur_date_time(start_time);
  arg_app_path = "app";
  config_file.clear();
  cnf_file.clear();
  lp_file.clear();
  input_cnf_storage.reset();
  input_lp_storage.reset();
  uuid_str.clear();
  incoming_ims_queue_name.clear();
  banner_shown = false;
  initialized = false;
  params_applied = false;
  running = false;
  configured = false;
  stopped = false;
  // Cleared because the console was released above; otherwise the destructor would release it a
  // second time.
  console_activated = false;
  tick_count = 0;
}

// A failing root init does not cut this short: the paths, parameter map and frequency record are
// still set up, and the failure is only reported through the result.
bool application::main_init() {
  if (root == nullptr) return false;
  const bool root_ok = root->init();
  // Emptied first, so that a failed query below leaves empty paths and not those of an earlier
  // call.
  app_full_path.clear();
  app_full_dir.clear();
  current_dir.clear();
  app_exec_name.clear();
  user_and_system_info info;
  std::string name;
  if (info.get_process_name(info.get_cur_process_id(), name)) {
    app_full_path = name;
    std::string part;
    if (stru::get_directory_from_path(name, part)) app_full_dir = part;
    if (stru::get_file_name_from_path(name, part)) app_exec_name = part;
  }
  current_dir = root->file_system()->get_current_dir();  // a failing query raises to the caller
  init_core_param_map();
  // A new record for each init, so the minimum and maximum of an earlier session do not carry
  // over. The pointer is null until the first call, which is why the statistics test it.
  cpu_freq = std::make_shared<cpu_freq_info>();
  return root_ok;
}

void application::init_core_param_map() {
  if (root == nullptr) return;
  core_param::init_map(*root->param_manager());
}

// With no name given, the application name decides: "app" leads to "app.cfg". That default is
// stored, so a later change of the application name does not change it. The name "(no)" turns the
// config file off and gives false.
bool application::init_config() {
  if (config_file.empty()) config_file = get_app_name() + ".cfg";
  if (config_file == "(no)") return false;
  if (root == nullptr) return false;
  return root->param_manager()->init_config(config_file);
}

// Builds the name from folder, time, application name and process id. For application "app" in
// process 4321 it ends in "_app_[4321]", or "_app_[4321]d" in a debug build. The folder is a
// parameter, so the config file and the passed values must be in place first.
void application::init_log_file() {
  if (root == nullptr || app_name.empty()) return;
  store::i_param_manager* pm = root->param_manager();
  const bool debug = pm->is_debug_build();
  date_and_time now;
  get_cur_date_time(now);
  char date[64];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  std::string folder = pm->get_string(core_ids::log_file_folder);
  if (pm->get_bool(core_ids::log_os_ext_folder)) folder += "/linux";
  std::string base = std::string(ssb("%s/%s_%s_[%d]%s", folder, std::string(date), app_name,
                                     static_cast<int>(user_and_system_info().get_cur_process_id()), debug ? "d" : "")
                                     .c_str());
  root->log_manager()->set_log_file(base);
}

void application::fill_params(const std::map<std::string, std::string>& values) {
  if (values.empty() || root == nullptr) return;
  root->param_manager()->set_values_from_str_map(values);
}

// A key is taken only while no file of its kind is named. If one is, the key stays in the map, and
// init_from_parameters passes it on to the parameter manager with the rest.
void application::take_input_file_keys(std::map<std::string, std::string>& values) {
  if (auto it = values.find("cnf"); it != values.end() && cnf_file.empty()) {
    set_cnf_file(it->second);
    // Erased only after the call above, which still reads the text through this iterator.
    values.erase(it);
  }
  if (auto it = values.find("lp"); it != values.end() && lp_file.empty()) {
    set_lp_file(it->second);
    values.erase(it);
  }
}

// Works on a copy and removes the keys it handles itself, so the parameter manager gets only what
// is left. The order matters: the config file is named before it is read, passed values are
// applied after it, and the log file and banner come last because they read the resulting
// parameters.
bool application::init_from_parameters(const std::map<std::string, std::string>& values) {
  std::map<std::string, std::string> rest = values;
  if (auto it = rest.find("arg0"); it != rest.end()) {
    set_arg_app_path(it->second);
    rest.erase(it);
  }
  if (auto it = rest.find("c"); it != rest.end()) {
    set_config_file(it->second);
    rest.erase(it);
  }
  take_input_file_keys(rest);
  store::i_param_manager* pm = root != nullptr ? root->param_manager() : nullptr;
  init_config();  // a missing or unreadable file does not stop initialisation
  if (!rest.empty() && pm != nullptr) pm->set_values_from_str_map(rest);
  init_log_file();
  begin_one();
  return true;
}

// With check set, the text must parse to a uuid that is not nil; the nil uuid itself is therefore
// refused too. Without it the text is taken as it stands and the uuid object is left alone. The
// incoming queue name changes only on success.
bool application::init_uuid(const std::string& text, bool check) {
  uuid_str = text;
  if (check) {
    uuid.set(text);
    if (uuid.is_nil()) {
      ZR_LOG(error, core, "          error : Input termConnection (uuid) has invalid format: <%s>", text);
      ZR_LOG(error, core, "          error : <%s> cannot be initialized.", get_app_name());
      return false;
    }
  }
  incoming_ims_queue_name = uuid_str;
  ZR_LOG(info, core, "     input uuid : %s   [UUID] and [incoming_ims_queue_name]", text);
  return true;
}

bool application::change_configuration(const std::string& json_text) {
  if (root == nullptr) return false;
  if (json_text.empty()) {
    ZR_LOG(error, core, "JSON message for <change configuration> is empty.");
    return false;
  }
  int count = root->param_manager()->set_values_from_json(json_text);
  // A count of zero means that no parameter was set, and is reported as a failure even if the text
  // itself was readable.
  if (count != 0) {
    ZR_LOG(info, core,
           "         action : <%d> configuration parameters from the JSON message were successfully set. JSON: %s",
           count, json_text);
    return true;
  }
  ZR_LOG(warning, core, "Cannot set values for parameter manager from received JSON message: %s", json_text);
  return false;
}

void application::check_current_date_for_log() {
  date_and_time now;
  get_cur_date_time(now);
}

// ---- start banner ------------------------------------------------------------------------

void application::begin_one() {
  console_activated = false;
  if (root == nullptr) return;
  store::i_param_manager* pm = root->param_manager();
  logs::i_log_manager* lm = root->log_manager();
  lm->enable_vs_output(pm->get_bool(core_ids::log_vs_enable));
  lm->enable_console_output(pm->get_bool(core_ids::log_console_enable));
  lm->enable_stdout_file(pm->get_bool(core_ids::log_stdout_dumped));
  user_and_system_info info;
  if (pm->get_bool(core_ids::log_console_enable)) console_activated = info.activate_console();
  // A repeated call applies the output switches again but does not print the banner twice.
  if (banner_shown) return;
  const bool debug = pm->get_bool(core_ids::log_debug_info);
  const bool module_mode = pm->get_bool(core_ids::py_module_mode);
  ZR_LOG(info, core, "%s", std::string(100, '*'));
  ZR_LOG(notice, core, "         action : %s <%s> is starting.", module_mode ? "Python module" : "Application",
         get_app_name());
  ZR_LOG(notice, core, "     zr version : %s", c_zr_version);
  if (!user_and_system_info::get_py_version().empty())
    ZR_LOG(notice, core, " python version : %s", user_and_system_info::get_py_version());
  ZR_LOG(info, core, "     build time : %04d-%02d-%02d, %02d:%02d %s", build_time.year, build_time.month,
         build_time.day, build_time.hour, build_time.minute, pm->is_debug_build() ? "(debug)" : "");
  ZR_LOG(notice, core, "     start time : %04d-%02d-%02d, %02d:%02d:%02d.%03d", start_time.year, start_time.month,
         start_time.day, start_time.hour, start_time.minute, start_time.second, start_time.millisecond);
  if (debug) {
    uint32_t major = 0, minor = 0, patch = 0;
    std::string compiler = get_compiler_version(major, minor, patch);
    ZR_LOG(info, core, "   cpp compiler : %s", compiler);
  }
  const uint32_t pid = info.get_cur_process_id();
  std::string process_name;
  info.get_process_name(pid, process_name);
  ZR_LOG(info, core, "            pid : %5d  [application process ID].  Path: <%s>", static_cast<int>(pid),
         process_name);
  if (debug) {
    ZR_LOG(info, core, "            sid : %5d  [session ID, rdcId, win_user] (%d)", info.get_session_id(pid),
           info.get_cur_console_session_id());
    const uint32_t ppid = info.get_parent_process_id(pid);
    std::string parent_name;
    info.get_process_name(ppid, parent_name);
    ZR_LOG(info, core, "           ppid : %5d  [parent process ID, ppid]. Path: <%s>", static_cast<int>(ppid),
           parent_name);
  }
  // Also read by finished, which logs the closing statistics and finish time only if this banner
  // was shown.
  banner_shown = true;
}

// Second part of the banner, called once the parameters are known. It applies the file and syslog
// switches before logging paths, so these lines go to the outputs just chosen, and ends by calling
// the third part.
void application::begin_two(bool from_start) {
  if (root == nullptr) return;
  store::i_param_manager* pm = root->param_manager();
  logs::i_log_manager* lm = root->log_manager();
  std::string status = "(not present)";
  // Tells three cases apart: "(not present)", "(present, read ok)" and "(present, read fail)".
  if (pm->config_file_exist()) status = std::string("(present, ") + (pm->is_filled_data() ? "read ok)" : "read fail)");
  const bool file_enable = pm->get_bool(core_ids::log_file_enable);
  if (file_enable) {
    lm->enable_file_output(true);
    lm->flush_log_file();
  } else {
    // When the file output is switched off later than at the start, the flush has to come before
    // the switch, while the output is still in its earlier state.
    if (!from_start) lm->flush_log_file();
    lm->enable_file_output(false);
  }
  const std::string server = pm->get_string(core_ids::syslog_server);
  // The result of setting the server decides the switch, so a server that could not be set leaves
  // the syslog output off.
  if (!server.empty()) lm->enable_syslog_output(lm->set_syslog_server(server, -1));
  else lm->enable_syslog_output(false);

  const bool debug = pm->get_bool(core_ids::log_debug_info);
  const bool module_mode = pm->get_bool(core_ids::py_module_mode);
  ZR_LOG(info, core, "    current dir : %s", get_current_dir());
  // In Python module mode the paths of the executable and the config file are left out.
  if (!module_mode) {
    ZR_LOG(info, core, "   arg app path : %s", get_arg_app_path());
    ZR_LOG(info, core, "  exec app name : %s", get_app_exec_name());
    ZR_LOG(info, core, "  app full path : %s", get_app_full_path());
    ZR_LOG(info, core, "   app full dir : %s", get_app_full_dir());
    ZR_LOG(info, core, "    config file : %s %s", pm->get_config_file_name(), status);
  }
  // The two parts are independent: a log file can have a name and still be marked "(not writing)"
  // when its output is off.
  const std::string log_name = lm->get_log_file_name().empty() ? std::string("(no)") : lm->get_full_log_file_name();
  ZR_LOG(notice, core, "       log file : %s %s", log_name, lm->get_file_output_status() ? "" : "(not writing)");
  if (debug) {
    ZR_LOG(info, core, "log consl level : %s", pm->get_string(core_ids::log_console_output_level));
    ZR_LOG(info, core, " log file level : %s", pm->get_string(core_ids::log_file_output_level));
    if (!lm->get_stdout_file_name().empty()) {
      ZR_LOG(info, core, "    stdout file : %s", lm->get_stdout_file_name());
      ZR_LOG(info, core, "    stderr file : %s", lm->get_stderr_file_name());
    }
  }
  begin_three();
}

// Last part of the banner: system, user and hardware. The address list, user details and machine
// id are logged only with the debug info parameter on.
void application::begin_three() {
  if (root == nullptr) return;
  store::i_param_manager* pm = root->param_manager();
  logs::i_log_manager* lm = root->log_manager();
  const bool debug = pm->get_bool(core_ids::log_debug_info);
  if (debug) {
    ZR_LOG(info, core, " log debug info : %s", yes_no(pm->get_bool(core_ids::log_debug_info)));
    ZR_LOG(info, core, "  log func name : %s", yes_no(pm->get_bool(core_ids::log_func_name)));
    ZR_LOG(info, core, "  log thread id : %s", yes_no(pm->get_bool(core_ids::log_thread_id)));
    ZR_LOG(info, core, "  log time show : %s; global time in log file = %s", yes_no(pm->get_bool(core_ids::log_time)),
           yes_no(pm->get_bool(core_ids::log_global_time)));
    std::vector<std::string> addresses;
    if (root->network_manager()->get_my_ip(addresses, true)) {
      std::string joined;
      for (const auto& a : addresses) joined += a + "; ";
      ZR_LOG(info, core, "my ip addresses : %s", joined);
    }
  }
  user_and_system_info info;
  std::string description, sys_domain, node;
  info.get_os_version_desc(description, sys_domain, node);
  std::string user, domain;
  // The stored names change only when the query succeeds; after a failure the getters still return
  // what was there before.
  if (info.get_user_and_domain(user, domain)) {
    user_name = user;
    domain_name = domain;
  }
  std::string host;
  info.get_host_name(host);
  ZR_LOG(info, core, "     OS version : %s", description);
  if (debug) {
    ZR_LOG(info, core, "           user : %s", get_user_name());
    ZR_LOG(info, core, "         domain : %s", get_domain_name());
    std::string ext;
    info.get_ext_user_name(ext);
    ZR_LOG(info, core, "      user info : {%s}; {host: <%s>, domain: <%s>}", ext, node, sys_domain);
  }
  ZR_LOG(info, core, "      host name : %s", host);
  if (debug) {
    std::string uid;
    if (info.get_unique_id(unique_id_type::machine_id, uid)) ZR_LOG(info, core, "   hardware uid : %s", uid);
  }
  ZR_LOG(info, core, "      cpu cores : %d", static_cast<int>(info.get_cpu_cores()));
  // Reported as enabled only when both hold: begin_one managed to activate the console, and the
  // log manager is writing to it.
  const bool console = console_activated && lm->get_console_output_status();
  ZR_LOG(info, core, " console output : %s (vs = %s)", console ? "enable" : "disable",
         lm->get_vs_output_status() ? "on" : "disable");
}

// ---- run ---------------------------------------------------------------------------------

bool application::start() {
  if (root == nullptr) return false;
  if (running) return true;
  ZR_LOG(info, core, "%s [%s]", std::string(82, '-'), "solving started");
  begin_two(true);
  std::lock_guard<std::mutex> guard(mutex);
  simple_start();
  ZR_LOG(notice, core, "      copyright : %s", c_copyright);
  ZR_LOG(info, core, "         action : Initialization of all managers was successful.");
  root->log_manager()->flush_log_file();
  store::i_param_manager* pm = root->param_manager();
  // Here the parameters are final for the start, after the config file and the passed values.
  if (pm->get_bool(core_ids::show_parameters)) pm->print_values(pm->get_bool(core_ids::show_parameters_help));
  return true;
}

// Must come before the control thread starts, since its loop ends at once while running is false.
// Clearing stopped lets a later stop do its work again.
void application::simple_start() {
  running = true;
  stopped = false;
}

// Only the first call after a start has an effect, so the closing line is logged once per run.
void application::stop_running() {
  if (!running) return;
  running = false;
  {
    // Taken so that the control thread cannot miss the wake between its check and its wait.
    std::lock_guard<std::mutex> guard(tick_mutex);
  }
  tick_wake.notify_all();
  ZR_LOG(info, core, "%s [%s]", std::string(81, '-'), "solving finished");
}

// Returns 0 for a disabled family, -1 when its set-up fails, and otherwise what its app_main
// returns. As app_main can return 0 as well, a caller has to read the result status to learn
// whether there is an answer.
int32_t application::run_algorithm_solvers(algorithm_base& front) {
  if (!front.is_enabled()) return 0;
  if (!front.init_memory()) return -1;
  // Runs before the inputs are handed over, so a family's init must not expect this run's file
  // names or storages; they are there only from app_main on.
  if (!front.init()) {
    ZR_LOG(error, core, "%s algorithm cannot be initialized", front.get_algorithm_name());
    return -1;
  }
  store::i_param_manager* pm = root != nullptr ? root->param_manager() : nullptr;
  // Every run hands over the current inputs and nothing else: a storage or file of an earlier run
  // (or the storage a family read from an earlier file) never stands in for the current one.
  front.set_cnf_storage(input_cnf_storage);
  // A storage wins and empties the file name; next comes a file named by a setter; last the
  // parameter. With no storage, cnf_file empty and the parameter "b.cnf", the family gets "b.cnf";
  // with a storage set it gets "". The LP input below follows the same order.
  front.set_cnf_file_name(input_cnf_storage   ? std::string()
                          : !cnf_file.empty() || pm == nullptr ? cnf_file
                                                               : pm->get_string(core_ids::input_cnf_file));
  front.set_lp_storage(input_lp_storage);
  front.set_lp_file_name(input_lp_storage   ? std::string()
                         : !lp_file.empty() || pm == nullptr ? lp_file
                                                             : pm->get_string(core_ids::input_lp_file));
  return front.app_main();
}

void application::control_thread_run() {
  if (root == nullptr) return;
  // The thread works on this object, so the object must outlive it. stop_sequence waits for it
  // under the same name, so both places must use control_thread_name.
  root->thread_manager()->create_thread(control_thread_name, true, [this] { wait_for_destroy_completion(); });
}

// Body of the control thread. It reads the CPU frequency once before the loop, so even a run
// shorter than one pause has a reading.
void application::wait_for_destroy_completion() {
  user_and_system_info info;
  const size_t tid = static_cast<size_t>(info.get_cur_thread_id());
  ZR_LOG(info, core, " control thread : started [tid = %zu]", tid);
  info.get_cpu_freq_hz(cpu_freq);
  // Counts the reading just taken. A pause cut short adds nothing, so a run that ends 250 ms after
  // this point shows about 3 ticks: this one and two full pauses.
  ++tick_count;
  while (running) tick();
  info.close_cpu_freq_info(cpu_freq);
  ZR_LOG(info, core, " control thread : finished successfully [tid = %zu]; ticks = %zd", tid,
         static_cast<long>(tick_count.load()));
}

void application::tick() {
  // The end of the run cuts the pause short and ends the tick: run() waits for this thread, so a
  // full pause would hold every run up to a tick past its end (and past its time limit).
  {
    std::unique_lock<std::mutex> lock(tick_mutex);
    // A fixed point in time and not a length: a wake without cause goes back to waiting for the
    // rest of the 100 ms and does not start a new pause.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    // True means that the run has ended, and the tick is left without work. False means that the
    // time ran out with the run still going, and the work below is done.
    if (tick_wake.wait_until(lock, until, [this] { return !running; })) return;
  }
  // Done after the lock is released, so that stop_running never has to wait for a log flush or a
  // frequency reading.
  if (root != nullptr) root->log_manager()->check_flush_log_file();
  user_and_system_info().get_cpu_freq_hz(cpu_freq);
  ++tick_count;
}

// Needs no earlier start: an application that was only initialised still goes through the whole
// sequence. Further calls return at once.
void application::stop() {
  if (stopped || root == nullptr) return;
  stop_sequence(true);
}

// The order carries the shutdown: the dispatcher stops first, running is cleared before the wait
// for the control thread, which would otherwise loop on, and the closing lines are logged while
// the log still exists. The mutex is held throughout and is not recursive, so an override of
// stop_running must not call start or stop.
void application::stop_sequence(bool use_override) {
  std::lock_guard<std::mutex> guard(mutex);
  root->dispatcher()->stop();
  // The plain call reaches an override in a derived class, while the qualified one below always
  // runs this class's version, as the destructor needs.
  if (use_override) stop_running();
  else application::stop_running();
  configured = false;
  initialized = false;
  params_applied = false;
  root->thread_manager()->pool()->destroy();
  root->thread_manager()->waiting_thread_end(control_thread_name, true);
  finished();
  // Set last, so if a step above throws, the session does not count as stopped and the sequence
  // can be run again.
  stopped = true;
}

// The statistics and finish time are logged only after a shown banner, but the log is flushed in
// either case, after the last line.
void application::finished() {
  if (banner_shown) {
    show_app_statistics();
    date_and_time now;
    get_cur_date_time(now);
    ZR_LOG(info, core, "         action : <%s> finished. Pid = <%d>", get_app_name(),
           static_cast<int>(user_and_system_info().get_cur_process_id()));
    ZR_LOG(notice, core, "    finish time : %04d-%02d-%02d, %02d:%02d:%02d.%03d", now.year, now.month, now.day,
           now.hour, now.minute, now.second, now.millisecond);
    ZR_LOG(info, core, "%s", std::string(100, '='));
  }
  if (root != nullptr) root->log_manager()->flush_log_file();
}

// ---- statistics and message channel -------------------------------------------------------

void application::show_app_statistics() {
  user_and_system_info info;
  // Converts bytes to units of 1024 * 1024: 3145728 bytes are shown as 3.000.
  const double mib = static_cast<double>(info.get_app_ram_size(true)) / 1048576.0;
  ZR_LOG(info, core, "max proc memory : %.3f MB", mib);
  if (cpu_freq) {
    // The record holds Hz, so a maximum of 3600000000 is shown as 3.600 GHz.
    ZR_LOG(info, core, "   max CPU freq : %.3f GHz (min freq = %.3f GHz)", cpu_freq->max_hz.load() / 1e9,
           cpu_freq->min_hz.load() / 1e9);
  }
}

// Stores the same figures as the log shows, in the same units, in the profiler's "application"
// unit. A unit marked invalid is reported and left untouched.
void application::save_app_statistics() {
  if (root == nullptr) return;
  stat::statistical_unit& unit = root->profiler()->stat("application");
  if (!unit.valid) {
    ZR_LOG(error, core, "Statistical unit <%s> not found.", "application");
    return;
  }
  user_and_system_info info;
  unit.double_stats[stat::dst::mem_max_size] = static_cast<double>(info.get_app_ram_size(true)) / 1048576.0;
  unit.int_stats[stat::ist::cpu_cores] = info.get_cpu_cores();
  // In GHz like the logged value; 1.0 stands in when main_init has not yet made a record.
  unit.double_stats[stat::dst::max_cpu_freq] = cpu_freq ? cpu_freq->max_hz.load() / 1e9 : 1.0;
}

uint32_t application::get_pid() const { return user_and_system_info().get_cur_process_id(); }

const std::string& application::get_common_ims_queue_name() const {
  if (root == nullptr) return store::empty_text();
  return root->param_manager()->get_string(core_ids::syslog_server);
}

// Registers under the incoming queue name, which init_uuid sets, so that call has to come first.
// The handler only checks that a message is valid JSON and returns the outcome; it does not act on
// the content.
bool application::init_message_handler() {
  if (root == nullptr) return false;
  return root->dispatcher()->set_message_handler(
      incoming_ims_queue_name,
      [](const char* message) {
        // A null message is turned into empty text, because building a string from a null pointer
        // is undefined.
        const std::string text = message != nullptr ? message : "";
        json_box box(text);
        if (!box.is_valid()) {
          ZR_LOGF(error, core, "operator()",
                  "JSON format parsing error: json box creation error in init_message_handler(). Message: %s", text);
          return false;
        }
        return true;
      },
      true, 4060, 64);
}

// An empty queue name is refused at once. Without a root no attempt can succeed, and the call ends
// like any other failed send.
bool application::send_message_to_queue(const std::string& queue, const std::string& text) const {
  if (queue.empty()) {
    ZR_LOG(error, core, "IMS queue name is empty.");
    return false;
  }
  // The number of tries, now a single one; the loop and the messages follow this value.
  const int limit = 1;
  for (int attempt = 1; attempt <= limit; ++attempt) {
    ZR_LOG(info, core, "Sending IMS msg : [size=%zd] to IMS queue <%s> ___ %s", static_cast<long>(text.size()), queue,
           text);
    if (root != nullptr && root->dispatcher()->send_message(queue, text, false)) return true;
    ZR_LOG(warning, core, " Unable to send IMS message: %s ___ (attempt: %d of %d) ___ IMS queue: <%s>", text, attempt,
           limit, queue);
    // The pause follows every failed attempt, the last one included, so a failed send holds the
    // caller for at least about a second.
    sleep_ms(1000);
  }
  ZR_LOG(warning, core, "Launcher Manager(LM) did  not respond within <%d> attempts. Check performance of LM.", limit);
  return false;
}

}  // namespace zr
