/*
 * Tests the local service peer over real sockets on loopback addresses. The fixture adds account
 * 4711, starts the peer and gives the client crypt the service public key and a new session key.
 * Post codes a request the way the client does: encode, compress, encrypt, and base64 when asked.
 * It then sends the result as raw HTTP, and DecodeAnswer reverses those steps under the same
 * session key. The tests cover registration confirmation, rejected log-on data, faults set per
 * address, the notice and echo pages, and the stand-alone program run as a child process.
 */
#include "tools/servicepeer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/encodingconverter.h"
#include "protocol/huffman8bit.h"
#include "protocol/kvcrypt8bit.h"
#include "protocol/servicepublickey.h"

namespace {

// One raw HTTP exchange with the peer; "" when the connection is refused.
std::string Exchange(const std::string& address, int port, const std::string& request, bool* refused = nullptr) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
  // A refused connect sets the flag and gives an empty reply; any other connect failure also gives
  // an empty reply.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (refused) *refused = true;
    ::close(fd);
    return {};
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buf[4096];
  // Reads until the peer closes the connection, which is how an HTTP/1.0 reply ends.
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return reply;
}

// Whether a socket of its own (without address reuse) can be bound to the address and port.
bool CanBind(const std::string& address, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
  // Without SO_REUSEADDR the bind fails while another socket holds the address and port, so false
  // means the port is still taken.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return bound;
}

// Codes a request as the client does and posts it; returns the decoded answer.
class PeerTest : public testing::Test {
protected:
  void SetUp() override {
    // Account 4711 with confirmation code ABC123, which the confirmation and log-on tests address.
    peer.Store().AddAccount(TPeerAccount{4711, "max@example.de", "geheim", "ABC123", false});
    peer.Start();
    crypt.Exponent = LINT(ServicePublicExponent);
    crypt.Modulus = LINT(ServicePublicModulus);
    // Each test keeps one session key, and DecodeAnswer decrypts with it, so the peer must answer
    // under the key the request came with.
    crypt.GenerateSessionKey();
  }

  std::string Post(const std::string& address, TCSDataString& request, bool base64) {
    request.Encode();
    std::string data = THuffman8Bit::Compress(request.CodedText), sealed;
    crypt.Encrypt(data, sealed);
    std::string label = "kv-cs, kv-compress-v2, kv-encrypt-v2";
    // Base64 wraps the already encrypted bytes and is named last in Content-Encoding.
    if (base64) {
      EncodingConverter::Base64Encode(sealed, data);
      sealed = data;
      label += ", base64";
    }
    return Exchange(address, peer.Port(),
                    "POST /KvServer/KvServer.dll/Kv HTTP/1.0\r\nContent-Type: text/plain\r\nContent-Encoding: " +
                        label + "\r\nContent-Length: " + std::to_string(sealed.size()) + "\r\n\r\n" + sealed);
  }

  TCSDataString DecodeAnswer(const std::string& reply) {
    const std::size_t head = reply.find("\r\n\r\n");
    EXPECT_NE(head, std::string::npos);
    std::string body = reply.substr(head + 4);
    // Only the header part is searched for base64, so bytes in the body cannot switch the
    // decoding.
    const bool base64 = reply.substr(0, head).find("base64") != std::string::npos;
    // Every answer must name the three codings, with or without base64.
    EXPECT_NE(reply.find("Content-Encoding: kv-cs, kv-compress-v2, kv-encrypt-v2"), std::string::npos);
    if (base64) {
      std::string raw;
      EncodingConverter::Base64Decode(body, raw);
      body = raw;
    }
    std::string plain;
    crypt.Decrypt(body, plain);
    TCSDataString answer;
    answer.DecodeFrom(THuffman8Bit::Decompress(plain));
    return answer;
  }

  static TCSDataString ConfirmRequest(const std::string& code) {
    TCSDataString r;
    r.Type = "RQST";
    r.Name = "CONFIRM_REGISTRATION";
    r.Ver = "1.00";
    r.ProgVer = "1.06.03";
    r.AddParam(TCSParam("customer_id", 4711));
    r.AddParam(TCSParam("conf_code", code.c_str()));
    r.AddParam(TCSParam("my_version", "1.06.03"));
    return r;
  }

  // Two loopback addresses share one port; port 0 lets the peer choose a free one, which is read
  // back through Port().
  TServicePeer peer{TServicePeer::Options{{"127.0.0.1", "127.0.0.2"}, 0}};
  TKvCrypt8Bit crypt;
};

}  // namespace

TEST_F(PeerTest, AnswersConfirmRegistrationUnderTheRequestsSessionKey) {
  // A wrong code gives rslt 1 both with and without base64.
  for (bool base64 : {true, false}) {
    TCSDataString wrong = ConfirmRequest("XXX");
    EXPECT_EQ(DecodeAnswer(Post("127.0.0.1", wrong, base64)).GetParam("rslt").AsInteger(), 1);
  }
  peer.SetLatestVersion("1.07.00");
  TCSDataString right = ConfirmRequest("ABC123");
  TCSDataString answer = DecodeAnswer(Post("127.0.0.2", right, true));
  EXPECT_EQ(answer.GetParam("rslt").AsInteger(), 0);
  EXPECT_EQ(answer.GetParam("latest_version").AsString(), "1.07.00");
  peer.Store().WithLock([](TPeerStore& s) { EXPECT_TRUE(s.FindById(4711)->confirmed); });

  // Two wrong tries and one right one: the third recorded request is the one sent from 127.0.0.2.
  const auto requests = peer.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].address, "127.0.0.2");
  EXPECT_EQ(requests[2].command, "CONFIRM_REGISTRATION");
  ASSERT_EQ(requests[2].params.size(), 3u);
  // Parameters are recorded in request order, so conf_code is the second.
  EXPECT_EQ(requests[2].params[1], (std::pair<std::string, std::string>{"conf_code", "ABC123"}));
}

TEST_F(PeerTest, RejectsWrongLogOnDataWithResult11) {
  TCSDataString r = ConfirmRequest("ABC123");
  r.Name = "GET_SMS_CREDITS";
  r.AddParam(TCSParam("email_address", "max@example.de"));
  r.AddParam(TCSParam("password", "falsch"));
  EXPECT_EQ(DecodeAnswer(Post("127.0.0.1", r, false)).GetParam("rslt").AsInteger(), 11);
}

TEST_F(PeerTest, FaultsPerAddress) {
  peer.SetFault("127.0.0.1", TPeerFault::Refuse);
  bool refused = false;
  // With Refuse the connection itself fails, yet the address still holds its port.
  Exchange("127.0.0.1", peer.Port(), "GET / HTTP/1.0\r\n\r\n", &refused);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(CanBind("127.0.0.1", peer.Port())) << "a refusing address keeps its port";
  peer.SetFault("127.0.0.1", TPeerFault::Http404);
  // rfind at position 0 checks that the reply begins with the 404 status line.
  EXPECT_EQ(Exchange("127.0.0.1", peer.Port(), "GET / HTTP/1.0\r\n\r\n").rfind("HTTP/1.0 404", 0), 0u);
  peer.SetFault("127.0.0.2", TPeerFault::ServerList, "a.invalid,*b.invalid");
  TCSDataString r = ConfirmRequest("ABC123");
  TCSDataString answer = DecodeAnswer(Post("127.0.0.2", r, true));
  // The ServerList fault answers with result 6 and passes the given list on as server_list.
  EXPECT_EQ(answer.GetParam("rslt").AsInteger(), 6);
  EXPECT_EQ(answer.GetParam("server_list").AsString(), "a.invalid,*b.invalid");
  peer.SetFault("127.0.0.2", TPeerFault::CutBody);
  const std::string cut = Post("127.0.0.2", r, true);
  // 16 is the length of "Content-Length: "; under CutBody fewer body bytes arrive than the header
  // announces.
  const std::size_t announced = std::stoul(cut.substr(cut.find("Content-Length: ") + 16));
  EXPECT_LT(cut.size() - cut.find("\r\n\r\n") - 4, announced);
}

TEST_F(PeerTest, ServesTheNoticeAndTheEchoTest) {
  // The notice text contains a byte above 0x7F, and the reply must carry it unchanged.
  peer.SetNotice(true, "Wartung \xFC" "ber Nacht");
  const std::string notice = Exchange(
      "127.0.0.1", peer.Port(), "GET http://127.0.0.1/quorvel/messages/service_interruption[de].txt HTTP/1.0\r\n\r\n");
  EXPECT_NE(notice.find("\r\n\r\nWartung \xFC" "ber Nacht"), std::string::npos);
  peer.SetNotice(false);
  EXPECT_EQ(Exchange("127.0.0.1", peer.Port(), "GET /quorvel/messages/service_interruption[de].txt HTTP/1.0\r\n\r\n")
                .rfind("HTTP/1.0 404", 0),
            0u);
  // The echo test page on the second address answers 200 OK.
  EXPECT_NE(Exchange("127.0.0.2", peer.Port(), "GET /KvServer/KvServer.dll/ECHO?test HTTP/1.0\r\n\r\n").find("200 OK"),
            std::string::npos);
}

TEST_F(PeerTest, TheStandAloneProgramAnswersConfirmRegistration) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  // The child points its standard output at the pipe and runs the peer program; exit code 127
  // reports a failed exec.
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::execl(QV_PEER_PROGRAM, QV_PEER_PROGRAM, "--port", "0", "--address", "127.0.0.5", "--account",
            "max@example.de:geheim:4711:ABC123", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  int port = 0;
  // With --port 0 the program picks a free port and names it in its first output line.
  ASSERT_EQ(std::fscanf(lines, "quorvel-peer listening on port %d", &port), 1);
  TCSDataString request = ConfirmRequest("ABC123");
  request.Encode();
  std::string sealed;
  // The request is sent without base64 and without a Content-Type header.
  crypt.Encrypt(THuffman8Bit::Compress(request.CodedText), sealed);
  const std::string reply = Exchange("127.0.0.5", port,
                                     "POST /KvServer/KvServer.dll/Kv HTTP/1.0\r\nContent-Encoding: kv-cs, "
                                     "kv-compress-v2, kv-encrypt-v2\r\nContent-Length: " +
                                         std::to_string(sealed.size()) + "\r\n\r\n" + sealed);
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::fclose(lines);
  EXPECT_EQ(DecodeAnswer(reply).GetParam("rslt").AsInteger(), 0);
  // After SIGTERM the program must have exited with status 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
