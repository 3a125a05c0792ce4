/*
 * Checks how the free functions of zr::host answer with and without an installed host. The
 * installed host is one process-wide pointer, so each switch goes through a scope object that puts
 * the earlier one back. The fake host's parameter values differ from the fallbacks passed in,
 * which shows where an answer came from.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/file_system.hpp"
#include "runtime/host_services.hpp"

namespace runtime_test_host {

namespace {

// A host that knows two parameters and a name, and offers its own file system.
class fake_host final : public zr::i_host_services {
 public:
  zr::fs::i_file_system* file_system() const override { return &files; }
  zr::logs::i_log_manager* log_manager() const override { return nullptr; }
  zr::net::i_network_manager* network_manager() const override { return nullptr; }
  zr::threads::i_thread_manager* thread_manager() const override { return nullptr; }
  zr::store::i_param_manager* param_manager() const override { return nullptr; }
  zr::stat::i_profiler* profiler() const override { return nullptr; }
  bool find_bool_param(uint32_t id, bool& value) const override {
    // An unknown id returns false and leaves the value alone; the caller's fallback then applies.
    if (id != 8) return false;
    value = false;
    return true;
  }
  bool find_string_param(uint32_t id, std::string& value) const override {
    if (id != 12) return false;
    value = "debug";
    return true;
  }
  std::string app_name() const override { return "fake"; }
  // Mutable because the const accessor above hands out a non-const pointer to it.
  mutable zr::fs::file_system files;
};

// Leaves the host as it found it.
struct host_scope {
  // The current host is saved in the initialiser, before the body replaces it.
  explicit host_scope(zr::i_host_services* host) : saved(zr::host::current()) { zr::host::install(host); }
  ~host_scope() { zr::host::install(saved); }
  zr::i_host_services* saved;
};

TEST(host_services, stand_ins_without_a_host_and_the_hosts_own_services_with_one) {
  {
    host_scope none(nullptr);
    EXPECT_NE(zr::host::file_system(), nullptr);
    EXPECT_NE(zr::host::network_manager(), nullptr);
    EXPECT_EQ(zr::host::thread_manager(), nullptr);
    EXPECT_EQ(zr::host::log_manager(), nullptr);
    EXPECT_TRUE(zr::host::param_bool(8, true));
    EXPECT_EQ(zr::host::param_string(12, "info"), "info");
    EXPECT_EQ(zr::host::app_name(), "");
  }
  fake_host fake;
  // Declared after the fake, so it is destroyed first and the pointer is withdrawn while the fake
  // still exists.
  host_scope scope(&fake);
  EXPECT_EQ(zr::host::current(), &fake);
  EXPECT_EQ(zr::host::file_system(), &fake.files);
  EXPECT_FALSE(zr::host::param_bool(8, true));           // registered: the host's value
  EXPECT_TRUE(zr::host::param_bool(9, true));            // not registered: the fallback
  EXPECT_EQ(zr::host::param_string(12, "info"), "debug");
  EXPECT_EQ(zr::host::param_string(13, "info"), "info");
  EXPECT_EQ(zr::host::app_name(), "fake");
}

}  // namespace

}  // namespace runtime_test_host
