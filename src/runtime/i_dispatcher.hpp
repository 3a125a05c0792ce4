#pragma once
// Event dispatcher: named timers shared by name, and named message queues.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/timer.hpp"

namespace zr::events {

class i_dispatcher {
 public:
  virtual bool set_message_handler(const std::string& queue, std::function<bool(const char*)> handler,
                                   bool open_only, uint64_t max_message_size, uint64_t max_queue_count) = 0;
  virtual bool test_received_queue(const std::string& queue) = 0;
  virtual bool send_message(const std::string& queue, const std::string& text, bool create) = 0;
  virtual bool start_receiving_messages(const std::string& queue) = 0;
  virtual bool start_receiving_all_messages() = 0;
  virtual bool create_queue(const std::string& queue) = 0;
  virtual bool delete_queue(const std::string& queue) = 0;
  virtual void stop() = 0;
  virtual bool request_reply(const std::string& queue, const std::string& text, uint64_t timeout,
                             std::string& reply) = 0;
  virtual std::shared_ptr<timer> create_timer(const std::string& name) = 0;
  virtual bool delete_timer(const std::string& name) = 0;
  virtual std::shared_ptr<timer> find_timer(const std::string& name) = 0;
  virtual ~i_dispatcher() = default;
};

}  // namespace zr::events
