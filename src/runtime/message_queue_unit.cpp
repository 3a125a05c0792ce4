/*
 * Splits a message into numbered packs and keeps the state of a send, with no transport behind it:
 * the create and open_only calls return false and receive() delivers nothing. send() builds the
 * packs, starts a verification thread through the thread manager and then raises the sent flag
 * which that thread watches. The sent and verified flags are shared with the thread, so it does
 * not need the queue object. Creating, destroying and starting a new verification wait for the
 * earlier thread first.
 */
#include "runtime/message_queue_unit.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/log.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_thread_manager.hpp"

namespace zr::events {

namespace {
// Message ids of the whole process.
std::atomic<uint32_t> global_counter{0};
}  // namespace

// Ids run from 1 to 4294967294 and then go on at 0, so 4294967295 is never given out. When another
// thread changes the counter first, the failed exchange reloads current and next is worked out
// again, so two callers do not receive the same step.
uint32_t message_queue_unit::next_message_id() {
  uint32_t current = global_counter.load();
  uint32_t next = current >= 4294967294u ? 0 : current + 1;
  while (!global_counter.compare_exchange_weak(current, next)) next = current >= 4294967294u ? 0 : current + 1;
  return next;
}

// The next id is one above this value, or 0 when the value is 4294967294 or more.
void message_queue_unit::set_global_counter(uint32_t value) { global_counter = value; }

message_queue_unit::message_queue_unit(const std::string& queue_name) : name(queue_name), full_name(queue_name) {}

message_queue_unit::~message_queue_unit() { destroy(); }

bool message_queue_unit::generate_queue_full_name(std::string& out) const {
  out = full_name;
  return !out.empty();
}

void message_queue_unit::wait_verification_thread(bool silent) {
  if (threads::i_thread_manager* threads = host::thread_manager())
    threads->waiting_thread_end(verification_thread_name, silent);
}

bool message_queue_unit::create() {
  wait_verification_thread(false);
  store.reset();
  handler = nullptr;
  return false;
}

bool message_queue_unit::create_and_open(std::function<bool(const char*)> fn) {
  (void)fn;
  wait_verification_thread(false);
  store.reset();
  handler = nullptr;
  return false;
}

bool message_queue_unit::open_only(std::function<bool(const char*)> fn) {
  (void)fn;
  return false;
}

bool message_queue_unit::open(bool flag) const {
  (void)flag;
  return static_cast<bool>(store);
}

bool message_queue_unit::check_only() const { return static_cast<bool>(store); }

// On failure packs is left empty. Empty text is refused because it would give zero packs.
bool message_queue_unit::create_send_pack_list(const std::string& text, zr::zr_vector<sending_pack>& packs) {
  packs.clear();
  if (text.empty()) {
    ZR_LOG(error, core, "P message sending error: sending data is empty.");
    return false;
  }
  const uint64_t length = text.size();
  // Rounds up: one byte more than two full packs gives three, the last holding a single byte.
  const uint64_t count = (length + sending_pack::c_data_capacity - 1) / sending_pack::c_data_capacity;
  if (count > c_max_pack_count) {
    ZR_LOG(error, core, "P message sending error: sending data is too large (%zd).", static_cast<size_t>(length));
    return false;
  }
  // Taken after the checks, so a refused message uses up no id. All packs of a message share it.
  const uint32_t id = next_message_id();
  packs.resize(count);
  for (uint64_t i = 0; i < count; ++i) {
    sending_pack& pack = packs[i];
    const uint64_t offset = i * sending_pack::c_data_capacity;
    pack.message_id = id;
    // Indexes start at 1, so the last pack has pack_index equal to pack_count.
    pack.pack_index = static_cast<uint16_t>(i + 1);
    pack.pack_count = static_cast<uint16_t>(count);
    // Counts the bytes of text this pack covers, even if a zero byte makes the copy below stop
    // earlier.
    pack.data_length = std::min<uint64_t>(sending_pack::c_data_capacity, length - offset);
    // Copied as a C string: a zero byte ends the copy, the rest stays zero.
    const char* from = text.data() + offset;
    size_t n = strnlen(from, pack.data_length);
    std::memcpy(pack.data, from, n);
  }
  return true;
}

// Starts from verified = true, so without a thread manager nothing can clear it and send() reports
// success.
void message_queue_unit::sending_verification(const std::string& queue_full_name, uint64_t timeout_ms) {
  wait_verification_thread(true);
  *verified = true;
  threads::i_thread_manager* threads = host::thread_manager();
  if (threads == nullptr) return;
  // The thread captures copies of the flag handles rather than this, so it does not depend on the
  // queue object.
  auto sent_flag = sent;
  auto verified_flag = verified;
  threads->create_thread(verification_thread_name, true, [sent_flag, verified_flag, queue_full_name, timeout_ms] {
    // Waits for up to 2000 sleeps: a timeout of 5 ms gives about 10 seconds. With 0 there is no
    // sleep and the flag is merely polled 2000 times.
    for (int sleeps = 0; sleeps < 2000; ++sleeps) {
      if (sent_flag->load()) return;
      if (timeout_ms > 0) host::sleep_ms(timeout_ms);
    }
    if (sent_flag->load()) return;
    ZR_LOG(error, core,
           "Message sending verification: Error in blocking of sending thread. Waiting for result failed. ___ IMS "
           "queue: <%s>",
           queue_full_name);
    // Looked at again because the sender may have finished while the error was being logged;
    // verified is cleared only if it still has not.
    if (!sent_flag->load()) {
      verified_flag->store(false);
      ZR_LOG(warning, core, "Message sending verification: Sending thread will be reset. ___ IMS queue: <%s>",
             queue_full_name);
    }
  });
}

// sent is cleared before the verification thread starts, or that thread would see the previous
// message's true and leave at once.
bool message_queue_unit::send(const std::string& text, uint64_t timeout_ms) {
  if (max_message_size != c_pack_size) {
    ZR_LOG(error, core, "P message sending error: max_message_size (%zd) does not equal pack size (%zd).",
           static_cast<size_t>(max_message_size), static_cast<size_t>(c_pack_size));
    return false;
  }
  *sent = false;
  zr::zr_vector<sending_pack> packs;
  if (!create_send_pack_list(text, packs)) return false;
  sending_verification(full_name, timeout_ms);
  *sent = true;  // no transport: the packs go nowhere
  if (!verified->load()) reset_requested = true;
  return verified->load();
}

bool message_queue_unit::receive(std::string& text, uint64_t timeout) {
  (void)text;
  (void)timeout;
  if (!store) ZR_LOG(error, core, "P message receiving error. Such queue does not exist.");
  return false;
}

bool message_queue_unit::receive_and_call(uint64_t timeout) {
  std::string text;
  return receive(text, timeout);
}

// Returns the handler's own answer, or false when none is set. The text is passed as a C string,
// so a handler that reads it that way stops at the first zero byte.
bool message_queue_unit::call_handler(const std::string& text) const {
  if (!handler) return false;
  return handler(text.c_str());
}

// The wait comes before the state is dropped. Calling it again is allowed, and the destructor
// relies on that after an explicit destroy().
bool message_queue_unit::destroy() {
  wait_verification_thread(false);
  store.reset();
  handler = nullptr;
  is_open = false;
  return true;
}

}  // namespace zr::events
