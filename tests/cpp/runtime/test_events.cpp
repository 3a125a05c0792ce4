/*
 * Checks named timers, their time limits and message queues through the dispatcher of a live root,
 * and the cutting of a message into packs on a queue unit built directly. No queue has a transport
 * behind it: creating one or receiving from it fails, while a send succeeds once its text is cut
 * into packs. The fixture tests capture the standard output, so the expected console lines can be
 * looked up in it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "runtime/dispatcher.hpp"
#include "runtime/message_queue_unit.hpp"
#include "runtime_test_util.hpp"

namespace runtime_test_events {

namespace {

using rt_test::contains;

class Events : public rt_test::root_fixture {
 protected:
  zr::events::i_dispatcher& events() { return *root->dispatcher(); }
};

TEST_F(Events, NamedTimersAreSharedAndReset) {
  rt_test::stdout_capture capture;
  auto first = events().create_timer("global_timer");
  first->set_limit(1000000);
  first->start();
  auto again = events().create_timer("global_timer");
  // Creating a name that exists hands back the same timer, stopped and with its limit at 0, so the
  // second caller also resets what the first one had started.
  EXPECT_EQ(first, again);
  EXPECT_FALSE(again->is_running());
  EXPECT_EQ(again->get_limit(), 0u);
  EXPECT_TRUE(contains(capture.lines(), "Such timer <global_timer> already exists."));

  auto found = events().find_timer("global_timer");
  EXPECT_EQ(found, first);
  EXPECT_TRUE(events().delete_timer("global_timer"));
  EXPECT_FALSE(events().delete_timer("global_timer"));
  EXPECT_EQ(events().find_timer("global_timer"), nullptr);
  found->start();  // a holder keeps using it
  EXPECT_TRUE(found->is_running());
}

TEST(Timer, CutoffCheck) {
  zr::events::timer t;
  EXPECT_FALSE(t.cutoff_check(true));  // not running, no limit
  t.start();
  EXPECT_FALSE(t.cutoff_check(true));  // no limit
  // The limit counts microseconds: 20000 is 20 ms, so the 30 ms sleep passes it, while the check
  // just before the sleep does not.
  t.set_limit(20000);
  EXPECT_FALSE(t.cutoff_check(true));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // With false a passed limit is only reported; with true the timer is also stopped. Once stopped
  // it answers false, although its accumulated time is still past the limit.
  EXPECT_TRUE(t.cutoff_check(false));
  EXPECT_TRUE(t.is_running());
  EXPECT_TRUE(t.cutoff_check(true));
  EXPECT_FALSE(t.is_running());
  EXPECT_GE(t.get_accumulated(), 20000u);
  EXPECT_EQ(t.elapsed(), t.get_accumulated());
  EXPECT_FALSE(t.cutoff_check(true));
}

TEST_F(Events, QueuesHaveNoTransport) {
  rt_test::stdout_capture capture;
  std::string reply = "r";
  EXPECT_FALSE(events().set_message_handler("q", [](const char*) { return true; }, false, 4077, 64));
  EXPECT_FALSE(events().set_message_handler("q", [](const char*) { return true; }, true, 4077, 64));
  EXPECT_FALSE(events().create_queue("q"));
  EXPECT_FALSE(events().test_received_queue("q"));
  EXPECT_FALSE(events().request_reply("q", "text", 10, reply));
  EXPECT_TRUE(events().start_receiving_all_messages());
  EXPECT_FALSE(events().start_receiving_messages("q"));
  // A send prepares and verifies the packs, then reports success.
  EXPECT_TRUE(events().send_message("q", "hello", false));
  // The name is known by now although create_queue refused it, so the first delete finds an entry
  // and the second does not.
  EXPECT_TRUE(events().delete_queue("q"));
  EXPECT_FALSE(events().delete_queue("q"));
  events().stop();
  events().stop();
  EXPECT_TRUE(events().send_message("q2", "after stop", false));
}

TEST_F(Events, PackListSplitsAndNumbersMessages) {
  rt_test::stdout_capture capture;
  auto owned = std::make_unique<zr::events::message_queue_unit>("unit");
  auto& unit = *owned;
  zr::zr_vector<zr::events::sending_pack> packs;
  zr::events::message_queue_unit::set_global_counter(0);
  ASSERT_TRUE(unit.create_send_pack_list(std::string(4060, 'a'), packs));
  ASSERT_EQ(packs.size(), 1u);
  // The unary plus yields a plain value, because EXPECT_EQ binds its arguments by reference.
  EXPECT_EQ(+packs[0].message_id, 1u);
  EXPECT_EQ(+packs[0].data_length, 4060u);

  // One byte over the 4060 that fit a pack, so the text splits into 4060 and 1. Both packs share
  // the message id, the index counts from 1, and a zero byte follows the data.
  std::string text(4061, 'b');
  text[4060] = 'c';
  ASSERT_TRUE(unit.create_send_pack_list(text, packs));
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(+packs[0].message_id, 2u);
  EXPECT_EQ(+packs[1].message_id, 2u);
  EXPECT_EQ(+packs[0].pack_index, 1);
  EXPECT_EQ(+packs[1].pack_index, 2);
  EXPECT_EQ(+packs[1].pack_count, 2);
  EXPECT_EQ(+packs[1].data_length, 1u);
  EXPECT_EQ(packs[1].data[0], 'c');
  EXPECT_EQ(packs[1].data[1], 0);

  // The id after 4294967294 is 0, so the counter wraps one short of the largest 32-bit value.
  zr::events::message_queue_unit::set_global_counter(4294967293u);
  ASSERT_TRUE(unit.create_send_pack_list("x", packs));
  EXPECT_EQ(+packs[0].message_id, 4294967294u);
  ASSERT_TRUE(unit.create_send_pack_list("y", packs));
  EXPECT_EQ(+packs[0].message_id, 0u);

  EXPECT_FALSE(unit.create_send_pack_list("", packs));
  EXPECT_FALSE(unit.send("", 5));
  EXPECT_TRUE(unit.send("payload", 5));
  EXPECT_FALSE(unit.create());
  EXPECT_FALSE(unit.check_only());
  std::string received;
  EXPECT_FALSE(unit.receive(received, 1));
  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "P message sending error: sending data is empty."));
  EXPECT_TRUE(contains(lines, "P message receiving error. Such queue does not exist."));
  owned.reset();
}

}  // namespace

}  // namespace runtime_test_events
