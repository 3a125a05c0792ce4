#pragma once
// Socket service of a service root: resolves, opens, sends, receives, waits and closes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/static_string.hpp"
#include "runtime/socket_info.hpp"

namespace zr::net {

class i_network_manager {
 public:
  virtual bool init() = 0;
  virtual void clear() = 0;
  virtual bool open_socket(socket_info& info) = 0;
  virtual bool close_socket(socket_info& info) = 0;
  virtual bool reopen_socket(socket_info& info) = 0;
  virtual bool send_data(const socket_info& info, const std::string& data) = 0;
  virtual bool send_data(const socket_info& info, const static_string_t<2042>& data) = 0;
  virtual bool send_data(const socket_info& info, const std::vector<uint8_t>& data) = 0;
  virtual bool send_data(const socket_info& info, const char* data, size_t length) = 0;
  // accept_error(errno) true: the read error ends reading quietly.
  virtual bool receive_data(socket_info& info, std::vector<uint8_t>& out,
                            const std::function<bool(int)>& accept_error) = 0;
  virtual int wait_socket(int socket, uint64_t milliseconds, bool read, bool write) = 0;
  virtual bool get_my_ip(std::vector<std::string>& list, bool flag) = 0;
  virtual bool ping(const std::string& host, bool silent, uint64_t count, uint64_t interval_ms) = 0;
  virtual ~i_network_manager() = default;
};

}  // namespace zr::net
