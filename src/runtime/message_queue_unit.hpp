#pragma once
// Handle of one named message queue. No queue store exists in this system, so every
// operation that needs one fails; send splits and verifies but transmits nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/zr_vector.hpp"

namespace zr::events {

#pragma pack(push, 1)
struct sending_pack {
  static constexpr uint32_t c_data_capacity = 4060;
  uint32_t message_id = 0;
  uint16_t pack_index = 0;  // 1 for the first pack
  uint16_t pack_count = 0;
  uint64_t data_length = 0;
  char data[c_data_capacity + 1] = {};
};
#pragma pack(pop)
static_assert(sizeof(sending_pack) == 4077, "pack size is part of the queue protocol");

class message_queue_unit {
 public:
  static constexpr uint64_t c_pack_size = sizeof(sending_pack);
  static constexpr uint64_t c_max_pack_count = 65534;
  static constexpr const char* c_verification_thread_name = "message_queue_sending_verification_function";

  explicit message_queue_unit(const std::string& queue_name);
  ~message_queue_unit();
  message_queue_unit(const message_queue_unit&) = delete;
  message_queue_unit& operator=(const message_queue_unit&) = delete;

  bool generate_queue_full_name(std::string& out) const;
  bool create();
  bool create_and_open(std::function<bool(const char*)> fn);
  bool open_only(std::function<bool(const char*)> fn);
  bool open(bool flag) const;
  bool check_only() const;
  bool send(const std::string& text, uint64_t timeout_ms);
  bool create_send_pack_list(const std::string& text, zr::zr_vector<sending_pack>& packs);
  void sending_verification(const std::string& queue_full_name, uint64_t timeout_ms);
  bool receive(std::string& text, uint64_t timeout);
  bool receive_and_call(uint64_t timeout);
  bool call_handler(const std::string& text) const;
  bool destroy();

  void set_max_queue_count(uint64_t n) { max_queue_count = n; }
  uint64_t get_max_queue_count() const { return max_queue_count; }
  void set_max_message_size(uint64_t n) { max_message_size = n; }
  bool is_reset_requested() const { return reset_requested; }
  bool has_handler() const { return static_cast<bool>(handler); }
  const std::string& get_name() const { return name; }

  // Next message id: 1, 2, ... 4294967294, then 0 and on from there.
  static uint32_t next_message_id();
  static void set_global_counter(uint32_t value);

 private:
  void wait_verification_thread(bool silent);

  std::string name;
  std::string full_name;
  std::shared_ptr<void> store;  // never set: no transport
  std::function<bool(const char*)> handler;
  uint64_t max_queue_count = 64;
  uint64_t max_message_size = c_pack_size;
  bool is_open = false;
  bool reset_requested = false;
  std::shared_ptr<std::atomic<bool>> sent = std::make_shared<std::atomic<bool>>(false);
  std::string verification_thread_name = c_verification_thread_name;
  std::shared_ptr<std::atomic<bool>> verified = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace zr::events
