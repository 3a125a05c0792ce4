#pragma once
// ICMP echo request and reply records.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zr::net {

#pragma pack(push, 1)
struct icmp_header {
  uint8_t type = 0;
  uint8_t code = 0;
  uint16_t checksum = 0;
  uint16_t id = 0;
  uint16_t sequence = 0;
  std::string to_string() const;
};

struct ping_packet {
  static constexpr size_t c_payload_size = 48;
  icmp_header header;
  uint8_t payload[c_payload_size] = {};
  uint64_t time = 0;  // send time in microseconds; the round trip once the reply is accepted

  // The common payload: characters 0x30..0x5E and one zero byte; filled by the network manager's init.
  static uint8_t s_payload_data[c_payload_size];
  static void fill_payload_data();

  void fill_const(uint16_t id);
  void fill_var(uint16_t sequence);
  std::string to_string() const;
};

struct ipv4_header {
  uint8_t version_and_length = 0;
  uint8_t type_of_service = 0;
  uint16_t total_length = 0;
  uint16_t id = 0;
  uint16_t flags_and_offset = 0;
  uint8_t time_to_live = 0;
  uint8_t protocol = 0;
  uint16_t checksum = 0;
  uint32_t source = 0;
  uint32_t destination = 0;
};

struct recv_ping_packet {
  static constexpr size_t c_size = 84;
  ipv4_header ip;
  ping_packet reply;

  bool set_all(const uint8_t* bytes, size_t count);
  bool compare(const ping_packet& sent) const;
};
#pragma pack(pop)

static_assert(sizeof(icmp_header) == 8);
static_assert(sizeof(ping_packet) == 64);
static_assert(sizeof(recv_ping_packet) == 84);

// Internet checksum (RFC 1071) of any byte count; a last odd byte is added as it is.
uint16_t ping_checksum(const void* words, size_t byte_count);

}  // namespace zr::net
