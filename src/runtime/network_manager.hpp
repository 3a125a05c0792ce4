#pragma once
#include "runtime/i_network_manager.hpp"

namespace zr::net {

struct ping_packet;

class network_manager : public i_network_manager {
 public:
  network_manager() = default;
  ~network_manager() override = default;
  network_manager(const network_manager&) = delete;
  network_manager& operator=(const network_manager&) = delete;

  bool init() override;
  void clear() override;
  bool open_socket(socket_info& info) override;
  bool close_socket(socket_info& info) override;
  bool reopen_socket(socket_info& info) override;
  bool send_data(const socket_info& info, const std::string& data) override;
  bool send_data(const socket_info& info, const static_string_t<2042>& data) override;
  bool send_data(const socket_info& info, const std::vector<uint8_t>& data) override;
  bool send_data(const socket_info& info, const char* data, size_t length) override;
  bool receive_data(socket_info& info, std::vector<uint8_t>& out,
                    const std::function<bool(int)>& accept_error) override;
  int wait_socket(int socket, uint64_t milliseconds, bool read, bool write) override;
  bool get_my_ip(std::vector<std::string>& list, bool flag) override;
  bool ping(const std::string& host, bool silent, uint64_t count, uint64_t interval_ms) override;

  bool get_address_info(socket_info& info);
  static int get_cur_error_code();
  bool ping_one(socket_info& target, ping_packet& packet, socket_info& reply, bool silent,
                unsigned short sequence);
  bool is_ready() const { return ready; }

 private:
  bool ready = false;
};

}  // namespace zr::net
