/*
 * Routes the loading and saving of LP models to one long-lived parser object per format, chosen by
 * file extension. init() fills the parsers map, and until it or create_parser has run, both
 * load_file_data and save_to_file end at the failed map lookup. The model passes through the
 * chosen parser's storage member: a load takes it out of there after parsing, a save puts it there
 * before writing. Because that member is shared state, two calls that use the same format must not
 * overlap.
 */
#include "formats/lp_parser_system.hpp"

#include "core/log.hpp"
#include "formats/format_log.hpp"
#include "formats/ibm_lp_parser.hpp"
#include "formats/mps_parser.hpp"
#include "formats/mpsc_parser.hpp"
#include "formats/mtx_parser.hpp"
#include "formats/zrlp_parser.hpp"

namespace zr::ulmo {

namespace {

// Text after the last point of the last path component, lower-cased; empty when the point
// is missing, first or last.
std::string file_extension(const std::string& path) {
  // The directory part is cut off first, so a point in a folder name is not taken for an
  // extension: "runs.v2/model" gives an empty result, "runs.v2/model.MPS" gives "mps".
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= name.size()) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

std::string crop_file_extension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find_last_of('.');
  // A point at or before the start of the last component belongs to a folder or a hidden file, so
  // the path comes back whole. For "/d.1/model" start is 5 and dot is 2: nothing is cut.
  if (dot == std::string::npos || dot <= start) return path;
  return path.substr(0, dot);
}

}  // namespace

const char* get_parser_name(parser_type t) {
  // Indexed by the enum value, so the order must follow parser_type. save_to_file also uses these
  // words as file extensions.
  static const char* const names[] = {"mtx", "mps", "mpsc", "lp", "zrlp"};
  auto v = static_cast<uint32_t>(t);
  return v <= 4 ? names[v] : "(unknown_LP_parser)";
}

// The comparison is case-sensitive, and t keeps its old value when the result is false.
bool get_parser_type_by_extension(const std::string& ext, parser_type& t) {
  if (ext == "mtx") t = parser_type::mtx;
  else if (ext == "mps" || ext == "qps") t = parser_type::mps;
  else if (ext == "mpsc") t = parser_type::mpsc;
  else if (ext == "lp") t = parser_type::lp;
  else if (ext == "zrlp") t = parser_type::zrlp;
  else return false;
  return true;
}

bool lp_parser_system::create_parser(parser_type t) {
  std::shared_ptr<lp_parser_base> p;
  switch (t) {
    case parser_type::mtx: p = std::make_shared<mtx_parser>(); break;
    case parser_type::mps: p = std::make_shared<mps_parser>(); break;
    case parser_type::mpsc: p = std::make_shared<mpsc_parser>(); break;
    case parser_type::lp: p = std::make_shared<ibm_lp_parser>(); break;
    case parser_type::zrlp: p = std::make_shared<zrlp_parser>(); break;
    default:
      ZR_FORMAT_LOG(error, "Memory allocation error for <%s> parser!", get_parser_name(t));
      return false;
  }
  // A parser already registered for this type is replaced.
  parsers[t] = std::move(p);
  return true;
}

bool lp_parser_system::init() {
  bool ok = true;
  // The call stands left of && so that one failure does not keep the remaining types from being
  // created.
  for (int t = 0; t <= 4; ++t) ok = create_parser(static_cast<parser_type>(t)) && ok;
  if (!ok) {
    ZR_FORMAT_LOG(error, "Unable to create %d LP parsers!", 5);
    return false;
  }
  return !parsers.empty();
}

const char* lp_parser_system::storage_text(const zr::lp::lp_storage& s) { return s.to_string_ex(); }

std::shared_ptr<zr::lp::lp_storage> lp_parser_system::load_file_data(const std::string& file_name) {
  if (file_name.empty()) {
    ZR_FORMAT_LOG(warning, "Input LP file name is empty! (Parser system)");
    return {};
  }
  const std::string ext = file_extension(file_name);
  parser_type t;
  if (!get_parser_type_by_extension(ext, t)) {
    ZR_FORMAT_LOG(error, "Such LP parser for extension <%s> was not created.", ext);
    return {};
  }
  auto it = parsers.find(t);
  if (it == parsers.end() || !it->second) {
    ZR_FORMAT_LOG(error, "This LP parser for extension <%s>(%d) was not found!", ext, static_cast<int>(t));
    return {};
  }
  lp_parser_base& parser = *it->second;
  const bool parsed = parser.parse_file_data(file_name);
  // This second reference keeps the model alive when the parser's own is reset below.
  std::shared_ptr<zr::lp::lp_storage> storage = parser.storage;
  if (!parsed || !storage) {
    // load_data creates the storage before it checks the file, so a failed parse can still leave a
    // partly filled one to describe.
    if (!parsed && storage) ZR_FORMAT_LOG(notice, "     LP storage : %s", storage_text(*storage));
    ZR_FORMAT_LOG(error, "Failed parse data from <%s>(%d) file: <%s>", ext, static_cast<int>(t), file_name);
    return {};
  }
  if (storage->is_empty()) {
    ZR_FORMAT_LOG(error, "Failed load data from file <%s>. LP storage is empty", file_name);
    return {};
  }
  if (!storage->build_var_map()) {
    ZR_FORMAT_LOG(error, "Failed build variable map of LP storage from file: <%s>", file_name);
    return {};
  }
  storage->validate_data();
  ZR_FORMAT_LOG(notice, "     LP storage : %s", storage_text(*storage));
  if (services::saving_statistics()) {
    // A failure here changes only the log text; the load still succeeds.
    bool ok = storage->save_input_statistics();
    ZR_FORMAT_LOG(info, "statistics data : of LP storage has been %s filled in.", ok ? "successfully" : "unsuccessfully");
  }
  // Without this the parser would hold the whole model until its next use, and the caller would
  // not be the sole owner.
  parser.storage.reset();
  return storage;
}

bool lp_parser_system::save_to_file(const std::shared_ptr<zr::lp::lp_storage>& storage, const std::string& file_name,
                                    parser_type t) {
  if (!storage || storage->is_empty()) {
    ZR_FORMAT_LOG(error, "LP storage for saving file <%s> is empty!", file_name);
    return false;
  }
  std::string target = file_name;
  std::string ext;
  if (!file_name.empty()) {
    ext = file_extension(file_name);
    // With a file name given, its extension overwrites the type the caller passed; that type
    // counts only when the name is empty.
    if (!get_parser_type_by_extension(ext, t)) {
      ZR_FORMAT_LOG(error, "Such LP parser for extension <%s> was not created.", ext);
      return false;
    }
  } else {
    if (t == parser_type::unknown5 || t == parser_type::unknown) {
      ZR_FORMAT_LOG(error, "File name to save is empty and parser type is unknown!");
      return false;
    }
    ext = get_parser_name(t);
    if (storage->get_file_name().empty()) {
      ZR_FORMAT_LOG(error, "File name from LP storage is empty!");
      return false;
    }
    // Only the last extension is swapped: a model read from "/d/a.v1.qps" and saved as lp goes to
    // "/d/a.v1.lp".
    target = crop_file_extension(storage->get_file_name()) + "." + ext;
  }
  auto it = parsers.find(t);
  if (it == parsers.end() || !it->second) {
    ZR_FORMAT_LOG(error, "Such LP parser for extension <%s>(%d) was not found!", ext, static_cast<int>(t));
    return false;
  }
  storage->validate_data();
  ZR_FORMAT_LOG(info, "     LP storage : was saved - %s", storage_text(*storage));
  lp_parser_base& parser = *it->second;
  // save_data_to_file takes only a path, so the model is handed over through this member, shared
  // and not copied.
  parser.storage = storage;
  const bool ok = parser.save_data_to_file(target);
  parser.storage.reset();
  return ok;
}

}  // namespace zr::ulmo
