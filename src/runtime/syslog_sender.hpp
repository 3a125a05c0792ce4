#pragma once
// Sends log lines as syslog-style UDP datagrams to one server.
#include <cstdint>
#include <string>

#include "core/static_string.hpp"
#include "runtime/socket_info.hpp"

namespace zr::net {
class i_network_manager;
}

namespace zr::logs {

class syslog_sender : public net::socket_info {
 public:
  static constexpr size_t c_max_datagram = 895;
  static constexpr const char* c_product_word = "korvsolver^";

  syslog_sender() = default;

  bool init(const std::string& host, int port);
  bool close();
  bool get_status(net::socket_info& info) const;
  bool send(int severity, const std::string& text);
  bool send(int severity, const static_string_t<2042>& text);
  bool send_inner(int severity, const char* text, size_t length);

  bool is_opened() const { return opened; }
  const std::string& get_app_name() const { return app_name; }
  int32_t get_process_id() const { return process_id; }

 private:
  int32_t process_id = -1;
  std::string app_name;
  bool opened = false;
};

}  // namespace zr::logs
