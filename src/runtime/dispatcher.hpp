/*
 * Splits the message and timer service in two: dispatcher implements the i_dispatcher interface
 * and passes its calls on, while dispatcher_impl holds the queues, the timers and the names of the
 * receiving threads. test_received_queue() is the exception and does not go through the impl.
 * Destroying the dispatcher releases its impl, whose destructor stops the receiving, so no
 * separate stop() is needed first.
 */
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/base_random.hpp"
#include "runtime/i_dispatcher.hpp"

namespace zr::events {

// A declaration is enough here, since a shared_ptr member may name an incomplete type; users of
// this header need not include the queue unit's own.
class message_queue_unit;

class dispatcher_impl {
 public:
  dispatcher_impl();
  ~dispatcher_impl();
  // Receiving threads capture the this pointer, so the object has to stay in place and outlive
  // them.
  dispatcher_impl(const dispatcher_impl&) = delete;
  dispatcher_impl& operator=(const dispatcher_impl&) = delete;

  bool set_message_handler(const std::string& queue, std::function<bool(const char*)> handler,
                           bool open_only, uint64_t max_message_size, uint64_t max_queue_count);
  bool test_received_queue(const std::string& queue);
  bool send_message(const std::string& queue, const std::string& text, bool create);
  bool start_receiving_messages(const std::string& queue);
  bool start_receiving_all_messages();
  bool create_queue(const std::string& queue);
  bool delete_queue(const std::string& queue);
  void stop();
  bool request_reply(const std::string& queue, const std::string& text, uint64_t timeout, std::string& reply);
  std::shared_ptr<timer> create_timer(const std::string& name);
  bool delete_timer(const std::string& name);
  std::shared_ptr<timer> find_timer(const std::string& name);

 private:
  void stop_receiving();

  // Opened units by queue name, filled by set_message_handler() and read by the receiving threads.
  std::unordered_map<std::string, std::shared_ptr<message_queue_unit>> receive_queues;
  // Units kept between sends, by queue name, so that a queue is not set up again for each message.
  // Access goes through send_lock.
  std::unordered_map<std::string, std::shared_ptr<message_queue_unit>> send_queues;
  std::unordered_map<std::string, std::shared_ptr<timer>> timers;
  // Names under which the threads were created; stop_receiving() needs them to wait for each one.
  std::vector<std::string> receive_threads;
  // Atomic because the receive loops read it while another thread sets it. It changes once, from
  // false to true.
  std::atomic<bool> stopped{false};
  // Guards send_queues and is held during the send itself, so messages sent through one dispatcher
  // go out one after another.
  std::mutex send_lock;
  random_generator random;  // source of reply-queue names
};

class dispatcher : public i_dispatcher {
 public:
  dispatcher() : impl(std::make_shared<dispatcher_impl>()) {}
  ~dispatcher() override = default;
  dispatcher(const dispatcher&) = delete;
  dispatcher& operator=(const dispatcher&) = delete;

  bool set_message_handler(const std::string& queue, std::function<bool(const char*)> handler,
                           bool open_only, uint64_t max_message_size, uint64_t max_queue_count) override {
    return impl->set_message_handler(queue, std::move(handler), open_only, max_message_size, max_queue_count);
  }
  // Defined apart from the forwarding methods: it probes the queue with a temporary unit and uses
  // no state of impl.
  bool test_received_queue(const std::string& queue) override;
  bool send_message(const std::string& queue, const std::string& text, bool create) override {
    return impl->send_message(queue, text, create);
  }
  bool start_receiving_messages(const std::string& queue) override { return impl->start_receiving_messages(queue); }
  bool start_receiving_all_messages() override { return impl->start_receiving_all_messages(); }
  bool create_queue(const std::string& queue) override { return impl->create_queue(queue); }
  bool delete_queue(const std::string& queue) override { return impl->delete_queue(queue); }
  void stop() override { impl->stop(); }
  bool request_reply(const std::string& queue, const std::string& text, uint64_t timeout,
                     std::string& reply) override {
    return impl->request_reply(queue, text, timeout, reply);
  }
  std::shared_ptr<timer> create_timer(const std::string& name) override { return impl->create_timer(name); }
  bool delete_timer(const std::string& name) override { return impl->delete_timer(name); }
  std::shared_ptr<timer> find_timer(const std::string& name) override { return impl->find_timer(name); }

 private:
  // Created in the constructor and never replaced, so the forwarding methods use it without a null
  // test.
  std::shared_ptr<dispatcher_impl> impl;
};

}  // namespace zr::events
