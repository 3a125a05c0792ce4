#pragma once
// Socket descriptions: the kind of a socket, a resolved address and one socket with its target.
#include <cstdint>
#include <string>

namespace zr::net {

struct socket_desc {
  int32_t family = 0;
  int32_t type = 0;
  int32_t protocol = 0;

  socket_desc& default_udp() { family = 2; type = 2; protocol = 17; return *this; }
  socket_desc& default_tcp() { family = 2; type = 1; protocol = 6; return *this; }
  socket_desc& default_icmp() { family = 2; type = 3; protocol = 1; return *this; }

  bool is_udp_mode() const { return type == 2 && protocol == 17; }
  bool is_tcp_mode() const { return type == 1 && protocol == 6; }
  bool is_icmp_mode() const { return type == 3 && (protocol == 1 || protocol == 58); }
  bool is_complete() const { return family != 0 && type != 0 && protocol != 0; }

  const char* family_to_str() const;
  const char* type_to_str() const;
  const char* protocol_to_str() const;
  std::string to_string() const;
};

// An operating-system socket address (IPv4 or IPv6) in 32 bytes plus the used length.
struct socket_address_type {
  static constexpr uint32_t c_storage_size = 32;
  uint8_t storage[c_storage_size] = {};
  uint32_t length = 0;

  socket_address_type() = default;
  socket_address_type(const socket_address_type& other) { *this = other; }
  socket_address_type& operator=(const socket_address_type& other);

  void clear();
  void set(const void* bytes, uint32_t byte_count);
  bool is_valid() const;
  bool compare_address(const socket_address_type& other) const;
  uint16_t family() const;
  uint16_t get_port() const;
  std::string get_ip_str() const;
  std::string get_host() const;
};

struct socket_info {
  static constexpr uint16_t c_no_port = 65535;

  int32_t socket = -1;
  std::string host;
  uint16_t port = c_no_port;
  socket_address_type address;
  socket_desc desc;

  socket_info() = default;
  socket_info(const std::string& host_text, uint16_t port_number, const socket_desc& kind) {
    init(host_text, port_number, kind);
  }

  void init(const std::string& host_text, uint16_t port_number, const socket_desc& kind);
  // Copies the description part only (socket, host, port, address, kind).
  void assign_description(const socket_info& other);
  std::string to_string() const;
  bool fill_host_and_port_from_address();
  // A socket, a host, a port, a valid address and a complete kind.
  bool is_usable() const;
};

}  // namespace zr::net
