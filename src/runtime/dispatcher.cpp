/*
 * Runs named message queues in both directions and keeps named timers. Sending finds or makes a
 * queue unit in send_queues under send_lock. For receiving, set_message_handler() opens a unit,
 * start_receiving_all_messages() asks for a thread per registered queue, and such a thread polls
 * its unit until stopped is set. Handlers come first: a queue registered later gets no thread from
 * that call. stopped is never set back, so the receive loops do not run again after stop().
 */
#include "runtime/dispatcher.hpp"

#include <cerrno>
#include <ctime>

#include "core/log.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_thread_manager.hpp"
#include "runtime/message_queue_unit.hpp"

namespace zr::events {

bool dispatcher::test_received_queue(const std::string& queue) {
  message_queue_unit unit(queue);
  return unit.check_only();
}

dispatcher_impl::dispatcher_impl() = default;

dispatcher_impl::~dispatcher_impl() {
  {
    // The lock is released before stop_receiving() waits for the threads: a handler that calls
    // send_message() needs send_lock, and holding it through the wait would block both sides.
    std::lock_guard<std::mutex> guard(send_lock);
    send_queues.clear();
  }
  stop_receiving();
}

std::shared_ptr<timer> dispatcher_impl::create_timer(const std::string& name) {
  auto it = timers.find(name);
  if (it != timers.end()) {
    ZR_LOG(info, core, "Such timer <%s> already exists.", name);
    // The caller gets the existing object, so others who hold the timer of this name see the reset
    // too.
    it->second->reset();
    return it->second;
  }
  auto fresh = std::make_shared<timer>();
  timers.emplace(name, fresh);
  return fresh;
}

std::shared_ptr<timer> dispatcher_impl::find_timer(const std::string& name) {
  auto it = timers.find(name);
  return it == timers.end() ? std::shared_ptr<timer>() : it->second;
}

bool dispatcher_impl::delete_timer(const std::string& name) { return timers.erase(name) > 0; }

bool dispatcher_impl::set_message_handler(const std::string& queue, std::function<bool(const char*)> handler,
                                          bool open_only, uint64_t max_message_size, uint64_t max_queue_count) {
  auto unit = std::make_shared<message_queue_unit>(queue);
  unit->set_max_queue_count(max_queue_count);
  // Just one branch of the conditional runs, so the handler is moved once. The unit is stored only
  // if it opened, and it then replaces an earlier unit of the same queue; after a failure the
  // earlier one stays.
  bool opened = open_only ? unit->open_only(std::move(handler)) : unit->create_and_open(std::move(handler));
  if (opened) {
    receive_queues[queue] = unit;
    ZR_LOG(info, core,
           "      IMS queue : <%s>. Message handler for this IMS queue set.   Max message size: <%zd>, max queue "
           "count: <%zd>",
           queue, static_cast<size_t>(max_message_size), static_cast<size_t>(max_queue_count));
  }
  return opened;
}

bool dispatcher_impl::test_received_queue(const std::string& queue) {
  message_queue_unit unit(queue);
  return unit.check_only();
}

bool dispatcher_impl::create_queue(const std::string& queue) {
  std::lock_guard<std::mutex> guard(send_lock);
  auto unit = std::make_shared<message_queue_unit>(queue);
  bool created = unit->create();
  if (created) send_queues[queue] = unit;
  return created;
}

bool dispatcher_impl::delete_queue(const std::string& queue) {
  std::lock_guard<std::mutex> guard(send_lock);
  return send_queues.erase(queue) > 0;
}

bool dispatcher_impl::send_message(const std::string& queue, const std::string& text, bool create) {
  std::lock_guard<std::mutex> guard(send_lock);
  std::shared_ptr<message_queue_unit> unit;
  auto it = send_queues.find(queue);
  if (it != send_queues.end()) {
    unit = it->second;
    if (!unit) {
      ZR_LOG(error, core, "Cannot send message to queue: <%s>. Error getting queue.", queue);
      return false;
    }
  } else {
    unit = std::make_shared<message_queue_unit>(queue);
    if (create) {
      // A unit whose create() fails is not cached, so the next send with create set tries again
      // with a new one.
      if (unit->create()) send_queues[queue] = unit;
    } else {
      send_queues[queue] = unit;
    }
  }
  bool sent = unit->send(text, 5);
  // A unit that asks for a reset leaves the cache, and the next send builds a fresh one for this
  // queue.
  if (unit->is_reset_requested()) send_queues.erase(queue);
  return sent;
}

bool dispatcher_impl::start_receiving_all_messages() {
  threads::i_thread_manager* threads = host::thread_manager();
  if (threads == nullptr) return true;
  for (const auto& entry : receive_queues) {
    // The thread runs on after this loop has moved to the next entry, so the lambda captures its
    // own copy of the name.
    std::string queue = entry.first;
    std::string thread_name = "dispatcher_" + queue;
    // A name is recorded only when its thread was created, because stop_receiving() waits for each
    // recorded one. The queue "jobs" is served by the thread "dispatcher_jobs".
    if (threads->create_thread(thread_name, true, [this, queue] { start_receiving_messages(queue); }) != nullptr)
      receive_threads.push_back(thread_name);
  }
  return true;
}

bool dispatcher_impl::start_receiving_messages(const std::string& queue) {
  auto it = receive_queues.find(queue);
  if (it == receive_queues.end() || !it->second || !it->second->has_handler()) return false;
  // This copy of the pointer keeps the unit alive for the whole loop, even if its entry in
  // receive_queues is replaced or cleared.
  std::shared_ptr<message_queue_unit> unit = it->second;
  // The flag is read between two receive calls, so a stop takes effect once the current
  // receive_and_call() and the pause are over.
  while (!stopped) {
    unit->receive_and_call(5);
    host::sleep_ms(2);
  }
  return true;
}

bool dispatcher_impl::request_reply(const std::string& queue, const std::string& text, uint64_t timeout,
                                    std::string& reply) {
  (void)queue;
  (void)text;
  (void)timeout;
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
  std::string reply_queue(20, ' ');
  for (char& c : reply_queue) c = alphabet[random.pick_vector_index(62)];
  message_queue_unit unit(reply_queue);
  return unit.create() && !reply.empty();
}

void dispatcher_impl::stop_receiving() {
  // exchange() lets the first caller through and sends later ones back at once. After stop() the
  // destructor therefore does not wait for the threads a second time.
  if (stopped.exchange(true)) return;
  if (threads::i_thread_manager* threads = host::thread_manager())
    for (const std::string& name : receive_threads) threads->waiting_thread_end(name, false);
  receive_threads.clear();
  // Cleared after the wait, because a receiving thread looks up its unit in this map when it
  // starts.
  receive_queues.clear();
}

void dispatcher_impl::stop() {
  {
    std::lock_guard<std::mutex> guard(send_lock);
    send_queues.clear();
  }
  stop_receiving();
}

}  // namespace zr::events
