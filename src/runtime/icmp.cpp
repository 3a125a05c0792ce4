#include "runtime/icmp.hpp"

#include <cstdio>
#include <cstring>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"

namespace zr::net {

uint8_t ping_packet::s_payload_data[ping_packet::c_payload_size] = {};

void ping_packet::fill_payload_data() {
  for (size_t i = 0; i < c_payload_size - 1; ++i) s_payload_data[i] = static_cast<uint8_t>(0x30 + i);
  s_payload_data[c_payload_size - 1] = 0;
}

uint16_t ping_checksum(const void* words, size_t byte_count) {
  const auto* bytes = static_cast<const uint8_t*>(words);
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < byte_count; i += 2) {
    uint16_t word;
    std::memcpy(&word, bytes + i, 2);
    sum += word;
  }
  if (i < byte_count) sum += bytes[i];
  sum = (sum >> 16) + (sum & 0xFFFF);
  sum += sum >> 16;
  return static_cast<uint16_t>(~sum);
}

std::string icmp_header::to_string() const {
  char text[128];
  std::snprintf(text, sizeof text, "type=%d, code=%d, id=%d, seq=%d, checksum=%d", type, code, id, sequence,
                checksum);
  return text;
}

void ping_packet::fill_const(uint16_t process_id) {
  header.type = 8;
  header.code = 0;
  header.checksum = 0;
  header.id = process_id;
  header.sequence = 0;
  std::memcpy(payload, s_payload_data, c_payload_size);
  time = 0;
}

void ping_packet::fill_var(uint16_t sequence) {
  header.sequence = sequence;
  time = get_system_time();
  header.checksum = 0;
  header.checksum = ping_checksum(this, sizeof(ping_packet));
}

std::string ping_packet::to_string() const {
  uint64_t head;
  std::memcpy(&head, payload, sizeof head);
  char text[256];
  std::snprintf(text, sizeof text, "icmp_header{%s}, time=%d, data=%lx", header.to_string().c_str(),
                static_cast<int>(time), static_cast<unsigned long>(head));
  return text;
}

bool recv_ping_packet::set_all(const uint8_t* bytes, size_t count) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  if (bytes == nullptr || count < c_size) return false;
  std::memcpy(static_cast<void*>(this), bytes, c_size);
  return true;
}

bool recv_ping_packet::compare(const ping_packet& sent) const {
  const icmp_header& h = reply.header;
  if (h.type != 0 && h.type != 69) {
    ZR_LOG(warning, core, "Ping: wrong icmp type = %d (right types = %d or %d)", static_cast<int>(h.type), 0, 69);
    return false;
  }
  if (h.code != sent.header.code) {
    ZR_LOG(warning, core, "Ping: wrong icmp code = %d (right code = %d)", static_cast<int>(h.code),
           static_cast<int>(sent.header.code));
    return false;
  }
  if (h.id != sent.header.id) {
    ZR_LOG(warning, core, "Ping: wrong process id = %d (right id = %d)", static_cast<int>(h.id),
           static_cast<int>(sent.header.id));
    return false;
  }
  if (h.sequence != sent.header.sequence) {
    ZR_LOG(warning, core, "Ping: wrong sequence = %d (right sequence = %d)", static_cast<int>(h.sequence),
           static_cast<int>(sent.header.sequence));
    return false;
  }
  if (std::memcmp(reply.payload, sent.payload, ping_packet::c_payload_size) != 0) {
    uint32_t head;
    std::memcpy(&head, reply.payload, sizeof head);
    ZR_LOG(warning, core, "Ping: wrong data = %x", head);
    return false;
  }
  return true;
}

}  // namespace zr::net
