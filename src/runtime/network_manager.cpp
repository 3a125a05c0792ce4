#include "runtime/network_manager.hpp"

#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "runtime/host_services.hpp"
#include "runtime/icmp.hpp"
#include "runtime/user_and_system_info.hpp"

namespace zr::net {

int network_manager::get_cur_error_code() { return errno; }

bool network_manager::init() {
  ready = false;
  ping_packet::fill_payload_data();
  ready = true;
  return true;
}

void network_manager::clear() { ready = false; }

bool network_manager::get_address_info(socket_info& info) {
  if (!ready) {
    ZR_LOG(warning, core, "Network service is not initialized (%s)", "get address_info");
    return false;
  }
  addrinfo hints{};
  hints.ai_flags = info.host.empty() ? AI_PASSIVE : 0;
  hints.ai_family = info.desc.family;
  hints.ai_socktype = info.desc.type;
  hints.ai_protocol = info.desc.protocol;
  std::string service = std::to_string(info.port);
  addrinfo* found = nullptr;
  // Raw sockets have no ports, and the lookup refuses a service for them.
  const char* service_text = info.desc.type == SOCK_RAW ? nullptr : service.c_str();
  int rc = ::getaddrinfo(info.host.empty() ? nullptr : info.host.c_str(), service_text, &hints, &found);
  if (rc != 0 || found == nullptr) {
    if (found != nullptr) ::freeaddrinfo(found);
    ZR_LOG(warning, core, "Network: get_addr_info returns error: %d", rc);
    return false;
  }
  info.address.set(found->ai_addr, static_cast<uint32_t>(found->ai_addrlen));
  ::freeaddrinfo(found);
  return true;
}

bool network_manager::open_socket(socket_info& info) {
  if (!ready) {
    ZR_LOG(warning, core, "Network service is not initialized");
    return false;
  }
  if (!get_address_info(info)) {
    info.address.clear();
    ZR_LOG(error, core, "Network manager failed to get address by host: %s", info.host);
    return false;
  }
  int fd = ::socket(info.desc.family, info.desc.type | SOCK_CLOEXEC, info.desc.protocol);
  if (fd < 0) {
    int error = get_cur_error_code();
    info.socket = -1;
    ZR_LOG(error, core, "Network socket creation failed with error: %d (%d).  Socket_data:%s", error, fd,
           info.to_string());
    return false;
  }
  info.socket = fd;
  if (info.desc.is_tcp_mode()) {
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(info.address.storage),
                       static_cast<socklen_t>(info.address.length));
    if (rc != 0) {
      int error = get_cur_error_code();
      ZR_LOG(error, core, "Network socket connection failed with error: %d (%d).  Socket_data:%s", error, rc,
             info.to_string());
      close_socket(info);
      return false;
    }
  }
  return true;
}

bool network_manager::close_socket(socket_info& info) {
  if (info.socket < 0) return true;
  int rc = ::close(info.socket);
  if (rc != 0) {
    int error = get_cur_error_code();
    ZR_LOG(warning, core, "Network socket closing error: %d (%d).  Socket_data:%s", error, rc, info.to_string());
    return false;
  }
  info.socket = -1;
  return true;
}

bool network_manager::reopen_socket(socket_info& info) {
  if (!close_socket(info)) return false;
  return open_socket(info);
}

bool network_manager::send_data(const socket_info& info, const std::string& data) {
  return send_data(info, data.data(), data.size());
}

bool network_manager::send_data(const socket_info& info, const static_string_t<2042>& data) {
  return send_data(info, data.c_str(), data.size());
}

bool network_manager::send_data(const socket_info& info, const std::vector<uint8_t>& data) {
  return send_data(info, reinterpret_cast<const char*>(data.data()), data.size());
}

bool network_manager::send_data(const socket_info& info, const char* data, size_t length) {
  if (!ready) {
    ZR_LOG(warning, core, "Network service is not initialized (%s)", "send_data");
    return false;
  }
  if (info.socket < 0 || info.host.empty() || info.port == socket_info::c_no_port || !info.address.is_valid() ||
      !info.desc.is_complete()) {
    ZR_LOG(warning, core, "Sending: socket data is invalid: %s", info.to_string());
    return false;
  }
  ssize_t sent;
  if (info.desc.is_udp_mode() || info.desc.is_icmp_mode())
    sent = ::sendto(info.socket, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(info.address.storage),
                    static_cast<socklen_t>(info.address.length));
  else
    sent = ::send(info.socket, data, length, MSG_NOSIGNAL);
  if (sent < 0) {
    int error = get_cur_error_code();
    ZR_LOG(error, core, "Network sending failed with error: %d (%d).  Socket_data:%s", error, static_cast<int>(sent),
           info.to_string());
    return false;
  }
  if (static_cast<size_t>(sent) != length) {
    ZR_LOG(warning, core, "Network sending failed: sent_bytes(%d) != data_size(%d).  Socket_data:%s",
           static_cast<int>(sent), static_cast<int>(length), info.to_string());
    return false;
  }
  return true;
}

bool network_manager::receive_data(socket_info& info, std::vector<uint8_t>& out,
                                   const std::function<bool(int)>& accept_error) {
  if (!ready) {
    ZR_LOG(warning, core, "Network service is not initialized (%s)", "receive data");
    return false;
  }
  if (info.socket < 0) {
    ZR_LOG(warning, core, "Receiving: socket data is invalid: %s", info.to_string());
    return false;
  }
  out.clear();
  const bool datagram = info.desc.is_udp_mode() || info.desc.is_icmp_mode();
  socket_address_type sender;
  uint8_t buffer[2048];
  for (;;) {
    sockaddr_storage from{};
    socklen_t from_length = socket_address_type::c_storage_size;
    ssize_t got = datagram ? ::recvfrom(info.socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                                        &from_length)
                           : ::recv(info.socket, buffer, sizeof buffer, 0);
    if (got < 0) {
      int error = get_cur_error_code();
      if (accept_error && accept_error(error)) break;
      ZR_LOG(warning, core, "Received data failed with error: %d (%d).  Socket_data:%s", error,
             static_cast<int>(got), info.to_string());
      return false;
    }
    if (got == 0) break;
    out.insert(out.end(), buffer, buffer + got);
    if (datagram && from_length > 0)
      sender.set(&from, from_length > socket_address_type::c_storage_size ? socket_address_type::c_storage_size
                                                                          : from_length);
    if (got > 20) {
      // Go on only while an IPv4 header says more fragments follow.
      bool ipv4 = (buffer[0] >> 4) == 4;
      if (!(ipv4 && (buffer[6] & 0x20) != 0)) break;
    }
  }
  if (out.empty()) return false;
  if (sender.is_valid()) {
    info.address = sender;
    info.fill_host_and_port_from_address();
  }
  return true;
}

int network_manager::wait_socket(int socket, uint64_t milliseconds, bool read, bool write) {
  if (socket < 0 || socket >= FD_SETSIZE) return -1;
  fd_set read_set;
  fd_set write_set;
  FD_ZERO(&read_set);
  FD_ZERO(&write_set);
  if (read) FD_SET(socket, &read_set);
  if (write) FD_SET(socket, &write_set);
  timeval timeout{};
  timeout.tv_sec = static_cast<time_t>(milliseconds / 1000);
  timeout.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
  return ::select(socket + 1, read ? &read_set : nullptr, write ? &write_set : nullptr, nullptr, &timeout);
}

bool network_manager::get_my_ip(std::vector<std::string>& list, bool flag) {
  (void)flag;
  list.clear();
  char name[1000] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    socket_address_type address;
    address.set(a->ai_addr, static_cast<uint32_t>(a->ai_addrlen));
    std::string text = address.get_ip_str();
    bool seen = false;
    for (const auto& t : list) seen = seen || t == text;
    if (!seen) list.push_back(text);
  }
  ::freeaddrinfo(found);
  return !list.empty();
}

// ---- ICMP echo ----

bool network_manager::ping(const std::string& host, bool silent, uint64_t count, uint64_t interval_ms) {
  socket_info target(host, 0, socket_desc().default_icmp());
  socket_info reply(std::string(), 0, socket_desc().default_icmp());
  if (!open_socket(target)) return false;
  reply.socket = target.socket;

  timeval timeout{1, 0};
  if (::setsockopt(target.socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    if (!silent)
      ZR_LOG(error, core, "Setting socket option (%s) failed: %d,   value = %d (seconds)",
             "SO_RCVTIMEO, receive timeout", get_cur_error_code(), 1);
    close_socket(target);
    return false;
  }
  if (::setsockopt(target.socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
    if (!silent)
      ZR_LOG(error, core, "Setting socket option (%s) failed: %d,   value = %d (seconds)",
             "SO_SNDTIMEO, send timeout", get_cur_error_code(), 1);
    close_socket(target);
    return false;
  }
  ping_packet packet;
  packet.fill_const(static_cast<uint16_t>(user_and_system_info().get_cur_process_id() & 0xFFFF));
  wait_socket(target.socket, 900, true, true);
  uint64_t answered = 0;
  for (uint64_t sequence = 0; sequence < count; ++sequence) {
    if (ping_one(target, packet, reply, silent, static_cast<unsigned short>(sequence))) ++answered;
    if (interval_ms > 0) host::sleep_ms(interval_ms);
  }
  close_socket(target);
  return answered == count;
}

bool network_manager::ping_one(socket_info& target, ping_packet& packet, socket_info& reply, bool silent,
                               unsigned short sequence) {
  packet.fill_var(sequence);
  if (!send_data(target, reinterpret_cast<const char*>(&packet), sizeof packet)) {
    if (!silent)
      ZR_LOG(error, core, "Ping: data sending error: %d,   pack{ %s }", get_cur_error_code(), packet.to_string());
    return false;
  }
  // On loopback the raw socket also sees our own echo request: skip those and read on.
  const uint64_t deadline = get_system_time() + 900000;
  std::vector<uint8_t> data;
  for (;;) {
    uint64_t now_wait = get_system_time();
    uint64_t left_ms = now_wait >= deadline ? 0 : (deadline - now_wait + 999) / 1000;
    int waited = wait_socket(target.socket, left_ms, true, false);
    if (waited < 0) {
      ZR_LOG(error, core, "Waiting data from socket failed: %d", get_cur_error_code());
      return false;
    }
    if (waited == 0) return false;
    if (!receive_data(reply, data, [](int error) { return error == EAGAIN; })) {
      if (!silent) ZR_LOG(error, core, "Ping: data receiving error: %d", get_cur_error_code());
      return false;
    }
    const size_t ip_length = data.empty() ? 0 : static_cast<size_t>(data[0] & 0x0F) * 4;
    const bool own_request = data.size() > ip_length && data[ip_length] == 8;
    if (!own_request) break;
  }
  uint64_t now = get_system_time();
  bool from_target = reply.host == target.host || reply.address.compare_address(target.address);
  if (!reply.is_usable() || !from_target) {
    if (!silent) ZR_LOG(warning, core, "Ping: received socket info is invalid: %s", reply.to_string());
    return false;
  }
  if (data.size() < recv_ping_packet::c_size) {
    ZR_LOG(warning, core, "Ping: too few bytes in received packet = %d,   min = %d", static_cast<int>(data.size()),
           static_cast<int>(recv_ping_packet::c_size));
    return false;
  }
  recv_ping_packet received;
  received.set_all(data.data(), data.size());
  if (!received.compare(packet)) {
    if (!silent) ZR_LOG(warning, core, "Ping: received data is invalid.");
    return false;
  }
  packet.time = now - packet.time;
  return true;
}

}  // namespace zr::net
