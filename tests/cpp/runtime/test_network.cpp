#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/base_time.hpp"
#include "runtime/icmp.hpp"
#include "runtime/log_manager.hpp"
#include "runtime/network_manager.hpp"
#include "runtime/syslog_sender.hpp"
#include "runtime_test_util.hpp"

namespace runtime_test_network {

namespace {

using zr::logs::level_type;
using zr::logs::module_type;
using zr::net::socket_desc;
using zr::net::socket_info;

// A UDP listener on 127.0.0.1 with an ephemeral port; reads time out by themselves.
class udp_listener {
 public:
  udp_listener() {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    timeval timeout{0, 300000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Room for every datagram a test sends while its reader is held up on a loaded machine (the
    // kernel caps the size at its own maximum).
    const int room = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  }
  ~udp_listener() { ::close(fd); }
  std::vector<std::string> receive_all() {
    std::vector<std::string> out;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      out.emplace_back(buffer, static_cast<size_t>(n));
    }
    return out;
  }
  int fd = -1;
  uint16_t port = 0;
};

// Runs `body` in a forked child that is killed after five seconds; the child's exit status
// is the body's result, so a hang or a fatal signal shows as a signal here.
template <class F>
int in_child(F body) {
  std::fflush(stdout);
  pid_t child = ::fork();
  if (child == 0) {
    ::alarm(5);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

class Network : public rt_test::root_fixture {
 protected:
  zr::net::i_network_manager& net() { return *root->network_manager(); }
  void print(level_type level, const char* text) {
    log().print_log(level, module_type::core, 0, "fn", 1, [&]() -> const char* { return text; });
  }
};

TEST_F(Network, SyslogDatagramsCarryPriorityTagAndWholeText) {
  udp_listener listener;
  rt_test::stdout_capture capture;
  ASSERT_TRUE(log().set_syslog_server("127.0.0.1", listener.port));
  log().enable_syslog_output(true);
  zr::net::socket_info status;
  EXPECT_TRUE(log().get_syslog_availability(&status));
  EXPECT_EQ(status.port, listener.port);
  EXPECT_EQ(status.host, "127.0.0.1");

  log().set_syslog_output_level(level_type::trace);
  print(level_type::warning, "short warning");
  print(level_type::trace, "trace is never sent");
  const std::string long_text(1900, 'z');
  print(level_type::info, long_text.c_str());
  auto datagrams = listener.receive_all();
  ASSERT_GE(datagrams.size(), 2u);

  char pid_text[32];
  std::snprintf(pid_text, sizeof pid_text, "[pid:%5d]_", static_cast<int>(::getpid()));
  const std::string tag = std::string("[korvsolver^]") + pid_text;
  EXPECT_EQ(datagrams[0].rfind("<12>" + tag + "[", 0), 0u) << datagrams[0];
  EXPECT_NE(datagrams[0].find("{WARNG}|[core] short warning"), std::string::npos) << datagrams[0];

  std::string joined;
  size_t parts = 0;
  for (size_t i = 1; i < datagrams.size(); ++i) {
    EXPECT_LE(datagrams[i].size(), zr::logs::syslog_sender::c_max_datagram);
    ASSERT_EQ(datagrams[i].rfind("<14>", 0), 0u);
    joined += datagrams[i].substr(4);
    ++parts;
  }
  EXPECT_EQ(parts, 3u);
  EXPECT_EQ(joined.rfind(tag, 0), 0u);
  EXPECT_NE(joined.find("{INFOR}|[core] " + long_text), std::string::npos);
  EXPECT_EQ(joined.find("trace is never sent"), std::string::npos);

  log().close_network();
  EXPECT_FALSE(log().get_syslog_availability(nullptr));
}

// Lines of several threads at once all reach the server: only a line logged from inside the syslog
// path itself stays out of it, not one of another thread that finds the path busy.
TEST_F(Network, SyslogTakesTheLinesOfEveryThread) {
  udp_listener listener;
  rt_test::stdout_capture capture;
  ASSERT_TRUE(log().set_syslog_server("127.0.0.1", listener.port));
  log().enable_syslog_output(true);
  // Few enough datagrams that the default receive buffer holds them all even when the reader
  // starts last; each thread's lines still meet the others' sends.
  constexpr int threads = 4, lines = 60;
  std::vector<std::string> got;
  std::thread reader([&] {
    for (int quiet = 0; quiet < 3 && got.size() < threads * lines;) {
      auto more = listener.receive_all();
      quiet = more.empty() ? quiet + 1 : 0;
      got.insert(got.end(), more.begin(), more.end());
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < lines; ++i) print(level_type::info, "line from a writer");
    });
  for (auto& w : writers) w.join();
  reader.join();
  EXPECT_EQ(got.size(), static_cast<size_t>(threads * lines));
  log().close_network();
}

TEST_F(Network, SyslogLevelParameterAndServerErrors) {
  rt_test::stdout_capture capture;
  params().set_string(zr::core_ids::log_syslog_output_level, "error");
  EXPECT_TRUE(log().set_syslog_server("127.0.0.1", -1));
  EXPECT_EQ(log().get_syslog_output_level(), level_type::info);
  params().set_string(zr::core_ids::log_syslog_output_level, "debug");
  EXPECT_TRUE(log().set_syslog_server("127.0.0.1", 0));
  EXPECT_EQ(log().get_syslog_output_level(), level_type::debug);
  zr::net::socket_info status;
  log().get_syslog_availability(&status);
  EXPECT_EQ(status.port, 514);

  EXPECT_FALSE(log().set_syslog_server("", 514));
  EXPECT_TRUE(rt_test::contains(capture.lines(), "Syslog sender cannot be initialized: host empty."));
  // A server that cannot be opened after an open one: the old socket is closed and the sender
  // says it is closed, so the output is not switched on for it.
  ASSERT_TRUE(log().get_syslog_availability(nullptr));
  EXPECT_FALSE(log().set_syslog_server("::1", 514));  // no IPv4 address
  EXPECT_TRUE(rt_test::contains(capture.lines(), "Syslog sender cannot open socket."));
  EXPECT_FALSE(log().get_syslog_availability(&status));
  EXPECT_EQ(status.socket, -1);
}

TEST_F(Network, SocketOperations) {
  rt_test::stdout_capture capture;
  socket_info none;
  EXPECT_TRUE(net().close_socket(none));

  socket_info bad("127.0.0.1", socket_info::c_no_port, socket_desc().default_udp());
  bad.socket = 3;
  EXPECT_FALSE(net().send_data(bad, std::string("x")));
  EXPECT_TRUE(rt_test::contains(capture.lines(), "Sending: socket data is invalid:"));

  udp_listener listener;
  socket_info udp("127.0.0.1", listener.port, socket_desc().default_udp());
  ASSERT_TRUE(net().open_socket(udp));
  EXPECT_GE(udp.socket, 0);
  EXPECT_TRUE(net().send_data(udp, std::string("hello udp")));
  auto got = listener.receive_all();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "hello udp");
  EXPECT_TRUE(net().close_socket(udp));
  EXPECT_EQ(udp.socket, -1);

  // Nobody listens on a port just released by a bound-then-closed socket.
  uint16_t closed_port = 0;
  {
    udp_listener probe;
    int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length);
    closed_port = ntohs(address.sin_port);
    ::close(tcp);
  }
  socket_info tcp("127.0.0.1", closed_port, socket_desc().default_tcp());
  EXPECT_FALSE(net().open_socket(tcp));
  EXPECT_EQ(tcp.socket, -1);
  EXPECT_TRUE(rt_test::contains(capture.lines(), "Network socket connection failed with error:"));

  socket_info passive("", 0, socket_desc().default_udp());
  ASSERT_TRUE(dynamic_cast<zr::net::network_manager&>(net()).get_address_info(passive));
  EXPECT_EQ(passive.address.get_ip_str(), "0.0.0.0");

  // A silent socket: wait_socket times out with 0 after about the given time.
  socket_info quiet("127.0.0.1", listener.port, socket_desc().default_udp());
  ASSERT_TRUE(net().open_socket(quiet));
  auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(net().wait_socket(listener.fd, 200, true, false), 0);
  auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(waited, std::chrono::milliseconds(190));
  EXPECT_TRUE(net().close_socket(quiet));
  EXPECT_EQ(net().wait_socket(-1, 10, true, false), -1);  // no socket: a failed wait

  root->network_manager()->clear();
  socket_info after("127.0.0.1", 514, socket_desc().default_udp());
  EXPECT_FALSE(net().open_socket(after));
}

// A send on a TCP socket whose peer has gone fails with an error line; it must not end the
// process with a broken-pipe signal.
// Reads go on only for an IPv4 header that says more fragments follow: a UDP payload whose byte 6
// happens to hold that bit is one whole datagram, not the start of a longer one.
TEST_F(Network, ReceiveTakesOneDatagramThatIsNoFragment) {
  udp_listener listener;
  socket_info to("127.0.0.1", listener.port, socket_desc().default_udp());
  ASSERT_TRUE(net().open_socket(to));
  std::string first(40, 'a');
  first[6] = static_cast<char>(0x20);
  ASSERT_TRUE(net().send_data(to, first));
  ASSERT_TRUE(net().send_data(to, std::string("next")));
  socket_info from("127.0.0.1", listener.port, socket_desc().default_udp());
  from.socket = listener.fd;
  std::vector<uint8_t> out;
  ASSERT_TRUE(net().receive_data(from, out, [](int) { return true; }));
  EXPECT_EQ(std::string(out.begin(), out.end()), first);
  ASSERT_TRUE(net().receive_data(from, out, [](int) { return true; }));
  EXPECT_EQ(std::string(out.begin(), out.end()), "next");
  from.socket = -1;  // the listener closes its own socket
  EXPECT_TRUE(net().close_socket(to));
}

TEST_F(Network, SendToAClosedTcpPeerFailsWithoutEndingTheProcess) {
  int listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &length);
  ASSERT_EQ(::listen(listen_fd, 1), 0);
  const uint16_t port = ntohs(address.sin_port);
  const int status = in_child([&] {
    rt_test::stdout_capture capture;
    socket_info tcp("127.0.0.1", port, socket_desc().default_tcp());
    if (!net().open_socket(tcp)) return 2;
    int peer = ::accept(listen_fd, nullptr, nullptr);
    ::close(peer);
    bool sent = true;
    for (int i = 0; i < 20 && sent; ++i) {
      sent = net().send_data(tcp, std::string("data after the peer left"));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    net().close_socket(tcp);
    if (sent) return 3;
    return rt_test::contains(capture.lines(), "Network sending failed with error:") ? 0 : 4;
  });
  ::close(listen_fd);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A line the socket layer logs while close_network holds the syslog path (here: sending the
// records still waiting fails) goes to console and file only; it must not wait for that path.
TEST_F(Network, ErrorLineWhileClosingTheSyslogPathDoesNotWaitForIt) {
  udp_listener listener;
  ASSERT_TRUE(log().set_syslog_server("127.0.0.1", listener.port));
  log().enable_syslog_output(true);
  log().close_network();  // sender closed: the next lines wait in the syslog buffer
  print(level_type::warning, "waits for the sender");
  ASSERT_TRUE(log().set_syslog_server("127.0.0.1", listener.port));
  zr::net::socket_info status;
  ASSERT_TRUE(log().get_syslog_availability(&status));
  const int child = in_child([&] {
    rt_test::stdout_capture capture;
    ::close(status.socket);  // the waiting record's send fails inside close_network
    log().close_network();
    return rt_test::contains(capture.lines(), "Network sending failed with error:") ? 0 : 4;
  });
  ASSERT_TRUE(WIFEXITED(child)) << "child ended by signal " << (WIFSIGNALED(child) ? WTERMSIG(child) : 0);
  EXPECT_EQ(WEXITSTATUS(child), 0);
}

TEST(SocketTypes, TextsAndAddresses) {
  EXPECT_EQ(socket_desc().default_udp().to_string(), "family=2(inet_v4), type=2(datagram), protocol=17(UDP)");
  socket_desc odd{99, 9, 99};
  EXPECT_EQ(odd.to_string(), "family=99(*), type=9(-), protocol=99(#)");
  EXPECT_TRUE(socket_desc().default_icmp().is_icmp_mode());
  EXPECT_TRUE(socket_desc().default_tcp().is_tcp_mode());

  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(8080);
  v6.sin6_addr = in6addr_loopback;
  zr::net::socket_address_type address;
  EXPECT_FALSE(address.is_valid());
  address.set(&v6, sizeof v6);
  EXPECT_TRUE(address.is_valid());
  EXPECT_EQ(address.get_ip_str(), "0000:0000:0000:0000:0000:0000:0000:0001");
  EXPECT_EQ(address.get_port(), 8080);
  zr::net::socket_address_type copy;
  copy = address;
  EXPECT_TRUE(copy.compare_address(address));

  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_addr.s_addr = htonl(0x7F000001);
  zr::net::socket_address_type four;
  four.set(&v4, sizeof v4);
  EXPECT_EQ(four.get_ip_str(), "127.0.0.1");
  EXPECT_FALSE(four.compare_address(address));
}

TEST(Icmp, RequestChecksumVerifiesAndRepliesAreCompared) {
  zr::net::ping_packet::fill_payload_data();
  zr::net::ping_packet packet;
  packet.fill_const(1234);
  packet.fill_var(7);
  EXPECT_EQ(packet.payload[0], '0');
  EXPECT_EQ(packet.payload[46], '^');
  EXPECT_EQ(packet.payload[47], 0);
  EXPECT_EQ(zr::net::ping_checksum(&packet, sizeof packet), 0);
  const uint8_t odd[3] = {1, 2, 3};
  EXPECT_EQ(zr::net::ping_checksum(odd, 3), static_cast<uint16_t>(~(0x0201 + 3)));

  uint8_t bytes[zr::net::recv_ping_packet::c_size] = {};
  zr::net::recv_ping_packet reply;
  EXPECT_FALSE(reply.set_all(bytes, 83));
  zr::net::ping_packet answer = packet;
  answer.header.type = 0;
  std::memcpy(bytes + 20, &answer, sizeof answer);
  ASSERT_TRUE(reply.set_all(bytes, sizeof bytes));
  EXPECT_TRUE(reply.compare(packet));
  answer.header.sequence = 8;
  std::memcpy(bytes + 20, &answer, sizeof answer);
  reply.set_all(bytes, sizeof bytes);
  EXPECT_FALSE(reply.compare(packet));
}

TEST_F(Network, PingLoopbackOrFailsCleanlyWithoutPermission) {
  rt_test::stdout_capture capture;
  int probe = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  const bool raw_allowed = probe >= 0;
  if (probe >= 0) ::close(probe);
  if (!raw_allowed) {
    EXPECT_FALSE(net().ping("127.0.0.1", true, 1, 0));
    EXPECT_TRUE(rt_test::contains(capture.lines(), "Network socket creation failed with error:"));
    return;
  }
  EXPECT_TRUE(net().ping("127.0.0.1", true, 0, 0));
  EXPECT_TRUE(net().ping("127.0.0.1", true, 2, 10));
}

}  // namespace

}  // namespace runtime_test_network
