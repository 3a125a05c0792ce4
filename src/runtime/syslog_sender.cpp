#include "runtime/syslog_sender.hpp"

#include <cstring>

#include "core/log.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_network_manager.hpp"
#include "runtime/user_and_system_info.hpp"

namespace zr::logs {

bool syslog_sender::init(const std::string& host, int port) {
  if (host.empty()) {
    ZR_LOG(error, core, "Syslog sender cannot be initialized: host empty.");
    return false;
  }
  if (port <= 0) port = 514;
  net::socket_info description;
  description.init(host, static_cast<uint16_t>(port), net::socket_desc().default_udp());
  net::i_network_manager* network = host::network_manager();
  if (opened) network->close_socket(*this);
  // the old socket is gone: a failed open below must not leave the sender marked open
  opened = false;
  process_id = static_cast<int32_t>(user_and_system_info().get_cur_process_id());
  app_name = host::app_name();
  assign_description(description);
  bool ok = network->open_socket(*this);
  if (ok) {
    opened = true;
  } else {
    ZR_LOG(error, core, "Syslog sender cannot open socket.  Socket_data: %s", to_string());
  }
  return ok;
}

bool syslog_sender::close() {
  opened = false;
  if (socket < 0) return false;
  return host::network_manager()->close_socket(*this);
}

bool syslog_sender::get_status(net::socket_info& info) const {
  info.assign_description(*this);
  return opened;
}

bool syslog_sender::send(int severity, const std::string& text) {
  return send_inner(severity, text.c_str(), std::strlen(text.c_str()));
}

bool syslog_sender::send(int severity, const static_string_t<2042>& text) {
  return send_inner(severity, text.c_str(), std::strlen(text.c_str()));
}

bool syslog_sender::send_inner(int severity, const char* text, size_t length) {
  if (!opened || length == 0 || text == nullptr) return false;
  // The tagged text is a ring text, so it is cut at 2042 characters like every message.
  const auto& tagged = ssb("[%s%s][pid:%5d]_%s", c_product_word, app_name, process_id, text);
  const std::string body(tagged.c_str());
  if (body.empty()) return false;
  char prefix[16];
  int prefix_length = std::snprintf(prefix, sizeof prefix, "<%d>", 8 + severity);
  const size_t room = c_max_datagram - static_cast<size_t>(prefix_length);
  net::i_network_manager* network = host::network_manager();
  bool any = false;
  std::string datagram;
  for (size_t offset = 0; offset < body.size(); offset += room) {
    datagram.assign(prefix, static_cast<size_t>(prefix_length));
    datagram.append(body, offset, room);
    any = network->send_data(*this, datagram.data(), datagram.size()) || any;
  }
  return any;
}

}  // namespace zr::logs
