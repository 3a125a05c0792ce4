#include "framework/json_box.hpp"

#include <nlohmann/json.hpp>

#include "core/log.hpp"
#include "core/string_utils.hpp"

namespace zr {

// The ordered variant: members keep their insertion order, which is also the order of the parsed text.
using ojson = nlohmann::basic_json<nlohmann::ordered_map>;

ojson& get_json(void* document) { return *static_cast<ojson*>(document); }

namespace {
const ojson* find_member(const ojson& doc, const std::string& key) {
  if (!doc.is_object()) return nullptr;
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() == key) return &it.value();
  return nullptr;
}

template <class setter_t>
bool set_member(void* document, const std::string& key, setter_t&& value) {
  ojson& doc = get_json(document);
  if (doc.is_null()) doc = ojson::object();
  doc[key] = std::forward<setter_t>(value);  // replaces in place or appends
  return true;
}

bool invalid(const char* function) {
  ZR_LOGF(error, core, function, "Json system is invalid!");
  return false;
}
}  // namespace

json_box::json_box() : document(new ojson()) {}

json_box::json_box(const std::string& text) { parse(text); }

json_box::~json_box() { destroy(); }

bool json_box::create() {
  destroy();
  document = new ojson();
  return true;
}

void json_box::destroy() {
  delete static_cast<ojson*>(document);
  document = nullptr;
  json_text.clear();
}

bool json_box::parse(const std::string& text) {
  destroy();
  ojson value = ojson::parse(text, nullptr, false, false);
  if (value.is_discarded()) {
    ZR_LOG(error, core, "JSON format error! Message: %s", text);
    return false;
  }
  document = new ojson(std::move(value));
  json_text = text;
  return true;
}

bool json_box::get_dump(std::string& out) const {
  if (document == nullptr) return invalid(__func__);
  try {
    out = get_json(document).dump(4, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const std::exception& e) {
    ZR_LOG(error, core, "Json dump error: %s", e.what());
  }
  return !out.empty();
}

bool json_box::check(const std::string& key, bool quiet) const {
  if (document == nullptr) return invalid(__func__);
  const ojson* member = find_member(get_json(document), key);
  if (member != nullptr) {
    if (!member->is_null()) return true;
    if (!quiet) ZR_LOG(warning, core, "Json: key <%s> is null!", key);
    return false;
  }
  if (!quiet) ZR_LOG(warning, core, "Json: key <%s> not found!", key);
  return false;
}

bool json_box::get_string(const std::string& key, std::string& out, bool quiet) const {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (!v.is_string()) {
    ZR_LOG(warning, core, "Json: type of key <%s> is not string!", key);
    return false;
  }
  out = v.get<std::string>();
  return true;
}

bool json_box::get_int(const std::string& key, int32_t& out, bool quiet) const {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (v.is_number_integer()) {
    out = static_cast<int32_t>(v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>());
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    bool error = false;
    out = stru::scan_int(s, error);
    if (error) {
      ZR_LOG(warning, core, "Json: in key <%s> value <%s> is not integer!", key, s);
      return false;
    }
    return true;
  }
  ZR_LOG(warning, core, "Json: type of key <%s> is not integer!", key);
  return false;
}

bool json_box::get_uint(const std::string& key, uint32_t& out, bool quiet) const {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (v.is_number_integer()) {
    out = static_cast<uint32_t>(v.is_number_unsigned() ? v.get<uint64_t>() : static_cast<uint64_t>(v.get<int64_t>()));
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    bool error = false;
    std::string t = stru::trim_blanks(s);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    int64_t value = 0;
    if (!t.empty() && t[0] != '-' && t[0] != '+') value = stru::scan_int64(t, error);
    else error = true;
    if (!error && (value < 0 || value > 4294967295LL)) {
      error = true;
      value = 0;
    }
    out = static_cast<uint32_t>(value);
    if (error) {
      ZR_LOG(warning, core, "Json: in key <%s> value <%s> is not (un-signed) integer!", key, s);
      return false;
    }
    return true;
  }
  ZR_LOG(warning, core, "Json: type of key <%s> is not integer!", key);
  return false;
}

bool json_box::get_int64(const std::string& key, int64_t& out, bool quiet) const {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (v.is_number_integer()) {
    out = v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>();
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    bool error = false;
    out = stru::scan_int64(s, error);
    if (error) {
      ZR_LOG(warning, core, "Json: in key <%s> value <%s> is not (un-signed) 64-bit-integer !", key, s);
      return false;
    }
    return true;
  }
  ZR_LOG(warning, core, "Json: type of key <%s> is not big integer!", key);
  return false;
}

bool json_box::get_double(const std::string& key, double& out, bool quiet) const {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (v.is_number_float()) {
    out = v.get<double>();
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    bool error = false;
    out = stru::scan_double(s, error);
    if (error) {
      ZR_LOG(warning, core, "Json: in key <%s> value <%s> is not double!", key, s);
      return false;
    }
    return true;
  }
  ZR_LOG(warning, core, "Json: type of key <%s> is not double!", key);
  return false;
}

bool json_box::get_bool(const std::string& key, bool& out, bool quiet) const {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    bool known = false;
    out = stru::parse_bool_word(s, known);
    if (!known) {
      ZR_LOG(warning, core, "Json: in key <%s> value <%s> is not boolean!", key, s);
      return false;
    }
    return true;
  }
  ZR_LOG(warning, core, "Json: type of key <%s> is not boolean!", key);
  return false;
}

bool json_box::get_int_array(const std::string& key, std::vector<int>& out, bool quiet) {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (!v.is_array()) {
    ZR_LOG(warning, core, "Json: type of key <%s> is not int array!", key);
    return false;
  }
  // An element that is no number or boolean raises the library's type error; no caller of
  // the system reads arrays of unchecked content.
  out = v.get<std::vector<int>>();
  return true;
}

bool json_box::get_str_array(const std::string& key, std::vector<std::string>& out, bool quiet) {
  if (!check(key, quiet)) return false;
  const ojson& v = *find_member(get_json(document), key);
  if (!v.is_array()) {
    ZR_LOG(warning, core, "Json: type of key <%s> is not string array!", key);
    return false;
  }
  out = v.get<std::vector<std::string>>();  // an element that is no string: the library's type error
  return true;
}

bool json_box::set_string(const std::string& key, const std::string& value) {
  if (document == nullptr) return invalid(__func__);
  return set_member(document, key, value);
}

bool json_box::set_int64(const std::string& key, int64_t value) {
  if (document == nullptr) return invalid(__func__);
  return set_member(document, key, value);
}

bool json_box::set_double(const std::string& key, double value) {
  if (document == nullptr) return invalid(__func__);
  return set_member(document, key, value);
}

bool json_box::set_bool(const std::string& key, bool value) {
  if (document == nullptr) return invalid(__func__);
  return set_member(document, key, value);
}

bool json_box::set_int_array(const std::string& key, const std::vector<int>& values) {
  if (document == nullptr) return invalid(__func__);
  return set_member(document, key, ojson(values));
}

bool json_box::set_str_array(const std::string& key, const std::vector<std::string>& values) {
  if (document == nullptr) return invalid(__func__);
  return set_member(document, key, ojson(values));
}

bool json_box::add_child(const std::string& key, const json_box& child) {
  if (document == nullptr || child.document == nullptr) return invalid(__func__);
  return set_member(document, key, get_json(child.document));
}

bool json_box::push_back(const json_box& element) {
  if (document == nullptr || element.document == nullptr) return invalid(__func__);
  ojson& doc = get_json(document);
  if (doc.is_null()) doc = ojson::array();
  doc.push_back(get_json(element.document));
  return true;
}

bool json_box::get_key_list(std::vector<std::string>& keys) const {
  keys.clear();
  if (document == nullptr) return invalid(__func__);
  const ojson& doc = get_json(document);
  if (doc.is_object()) {
    for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  } else if (doc.is_array()) {
    for (size_t i = 0; i < doc.size(); ++i) keys.push_back(std::to_string(i));
  } else if (!doc.is_null()) {
    keys.emplace_back();
  }
  return !keys.empty();
}

}  // namespace zr
