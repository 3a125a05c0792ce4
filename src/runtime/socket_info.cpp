#include "runtime/socket_info.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "core/ssb.hpp"

namespace zr::net {

const char* socket_desc::family_to_str() const {
  switch (family) {
    case 0: return "unspecified";
    case 1: return "unix_local";
    case 2: return "inet_v4";
    case 10: return "inet_v6";
    case 31: return "bluetooth";
    case 34: return "Hyper-V";
    default: return "*";
  }
}

const char* socket_desc::type_to_str() const {
  switch (type) {
    case 0: return "unknown";
    case 1: return "stream";
    case 2: return "datagram";
    case 3: return "raw";
    case 4: return "reliably-delivered_message";
    case 5: return "sequenced_packet_stream";
    default: return "-";
  }
}

const char* socket_desc::protocol_to_str() const {
  switch (protocol) {
    case 0: return "Hop-by-Hop_v6";
    case 1: return "ICMP";
    case 4: return "IP_v4";
    case 6: return "TCP";
    case 17: return "UDP";
    case 22: return "IDP";
    case 27: return "RDP";
    case 41: return "IP_v6";
    default: return "#";
  }
}

std::string socket_desc::to_string() const {
  char text[256];
  std::snprintf(text, sizeof text, "family=%d(%s), type=%d(%s), protocol=%d(%s)", family, family_to_str(), type,
                type_to_str(), protocol, protocol_to_str());
  return text;
}

socket_address_type& socket_address_type::operator=(const socket_address_type& other) {
  if (this == &other) return *this;
  clear();
  length = other.length > c_storage_size ? c_storage_size : other.length;
  std::memcpy(storage, other.storage, length);
  return *this;
}

void socket_address_type::clear() {
  std::memset(storage, 0, sizeof storage);
  length = 0;
}

void socket_address_type::set(const void* bytes, uint32_t byte_count) {
  clear();
  if (bytes == nullptr) return;
  length = byte_count > c_storage_size ? c_storage_size : byte_count;
  std::memcpy(storage, bytes, length);
}

bool socket_address_type::is_valid() const {
  for (uint8_t b : storage)
    if (b != 0) return length != 0;
  return false;
}

uint16_t socket_address_type::family() const {
  sa_family_t f;
  std::memcpy(&f, storage, sizeof f);
  return static_cast<uint16_t>(f);
}

bool socket_address_type::compare_address(const socket_address_type& other) const {
  if (family() == AF_INET) {
    return std::memcmp(storage + offsetof(sockaddr_in, sin_addr), other.storage + offsetof(sockaddr_in, sin_addr),
                       4) == 0;
  }
  if (family() == AF_INET6) {
    return std::memcmp(storage + offsetof(sockaddr_in6, sin6_addr),
                       other.storage + offsetof(sockaddr_in6, sin6_addr), 16) == 0;
  }
  return false;
}

uint16_t socket_address_type::get_port() const {
  uint16_t raw;
  std::memcpy(&raw, storage + 2, sizeof raw);
  if (family() == AF_INET || family() == AF_INET6) return ntohs(raw);
  return static_cast<uint16_t>((storage[2] << 8) | storage[3]);
}

std::string socket_address_type::get_ip_str() const {
  char text[64];
  if (family() == AF_INET) {
    const uint8_t* a = storage + offsetof(sockaddr_in, sin_addr);
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return text;
  }
  if (family() == AF_INET6) {
    const uint8_t* a = storage + offsetof(sockaddr_in6, sin6_addr);
    std::snprintf(text, sizeof text,
                  "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", a[0], a[1], a[2], a[3],
                  a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15]);
    return text;
  }
  return "[none]";
}

std::string socket_address_type::get_host() const {
  if (family() != AF_INET && family() != AF_INET6) return "[none]";
  char host[1025] = {};
  char service[32] = {};
  int rc = ::getnameinfo(reinterpret_cast<const sockaddr*>(storage), static_cast<socklen_t>(length), host,
                         sizeof host, service, sizeof service, NI_NUMERICSERV);
  if (rc != 0) return "[none]";
  return host;
}

void socket_info::init(const std::string& host_text, uint16_t port_number, const socket_desc& kind) {
  socket = -1;
  host = host_text;
  port = port_number;
  address.clear();
  desc = kind;
}

void socket_info::assign_description(const socket_info& other) {
  socket = other.socket;
  host = other.host;
  port = other.port;
  address = other.address;
  desc = other.desc;
}

std::string socket_info::to_string() const {
  return ssb("{ host='%s', port=%d, desc{%s}, ip=%s, socket=%d }", host, static_cast<int>(port), desc.to_string(),
             address.get_ip_str(), socket)
      .to_std_string();
}

bool socket_info::fill_host_and_port_from_address() {
  if (!address.is_valid()) return false;
  host = address.get_host();
  port = address.get_port();
  return true;
}

bool socket_info::is_usable() const {
  return socket >= 0 && !host.empty() && port != c_no_port && address.is_valid() && desc.is_complete();
}

}  // namespace zr::net
