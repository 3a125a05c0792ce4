#pragma once
// The framework's handle on one JSON document (ordered objects); it logs and never throws
// on bad input.
#include <cstdint>
#include <string>
#include <vector>

namespace zr {

class json_box {
 public:
  json_box();
  explicit json_box(const std::string& text);
  ~json_box();
  json_box(const json_box&) = delete;
  json_box& operator=(const json_box&) = delete;

  bool create();
  void destroy();
  bool parse(const std::string& text);
  bool get_dump(std::string& out) const;
  const std::string& get_json_text() const { return json_text; }
  bool is_valid() const { return document != nullptr && !json_text.empty(); }

  bool check(const std::string& key, bool quiet) const;
  bool get_string(const std::string& key, std::string& out, bool quiet) const;
  bool get_int(const std::string& key, int32_t& out, bool quiet) const;
  bool get_uint(const std::string& key, uint32_t& out, bool quiet) const;
  bool get_int64(const std::string& key, int64_t& out, bool quiet) const;
  bool get_double(const std::string& key, double& out, bool quiet) const;
  bool get_bool(const std::string& key, bool& out, bool quiet) const;
  // zr_vector<int> derives std::vector<int>.
  bool get_int_array(const std::string& key, std::vector<int>& out, bool quiet);
  bool get_str_array(const std::string& key, std::vector<std::string>& out, bool quiet);

  bool set_string(const std::string& key, const std::string& value);
  bool set_int64(const std::string& key, int64_t value);
  bool set_double(const std::string& key, double value);
  bool set_bool(const std::string& key, bool value);
  bool set_int_array(const std::string& key, const std::vector<int>& values);
  bool set_str_array(const std::string& key, const std::vector<std::string>& values);
  bool add_child(const std::string& key, const json_box& child);
  bool push_back(const json_box& element);
  bool get_key_list(std::vector<std::string>& keys) const;

 private:
  void* document = nullptr;  // nlohmann::ordered_json, owned
  std::string json_text;
};

}  // namespace zr
