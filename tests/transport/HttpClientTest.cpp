// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Failure.h"
#include "core/FileStore.h"
#include "support/CaseTable.h"
#include "support/FaultServer.h"
#include "support/TestHome.h"
#include "support/TlsServer.h"
#include "transport/HttpClient.h"
#include "transport/HttpNetwork.h"
#include "transport/HttpTransfer.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <new>
#include <optional>
#include <pthread.h>
#include <thread>

// A name server: "stalled.test" resolves when it answers, "unknown.test" never.
static std::atomic<bool> nameServerAnswers = false;
static std::atomic<int> lookUpsBegun = 0;
static std::atomic<int> lookUpsEnded = 0;

// Replaces the C library's function in this program.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    const std::string_view name = node == nullptr ? "" : node;
    if (name == "unknown.test") return EAI_NONAME;
    if (name == "stalled.test") {
        ++lookUpsBegun;
        nameServerAnswers.wait(false);
        ++lookUpsEnded;
        return EAI_NONAME;
    }
    using Function = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto genuine = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return genuine(node, service, hints, result);
}

// While true, the network thread gets no memory; the refusals are counted.
static std::atomic<bool> refusesMemory = false;
static std::atomic<int> refusals = 0;

void* operator new(std::size_t size) {
    if (refusesMemory) {
        char name[16] = {};
        ::pthread_getname_np(::pthread_self(), name, sizeof name);
        if (std::string_view(name) == "network") {
            ++refusals;
            throw std::bad_alloc();
        }
    }
    void* const memory = std::malloc(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace relay::test {

namespace {

using Peer = FaultServer::Peer;

struct Ending final {
    std::int32_t code = 0;
    std::string text;
};

class HttpClientTest : public ::testing::Test {
  protected:
    HttpClientTest() {
        QObject::connect(&client, &HttpClient::Done, &client, [this] { ++done; });
        QObject::connect(&client, &HttpClient::Progress, &client, [this](qint32 bytes) { progress = bytes; });
        client.setFollowUp(true);
    }

    void get(const std::string& url) {
        client.setURL(url);
        client.Get(response);
    }
    // Waits for the one Done that is due and checks that no other follows.
    Ending ending() {
        const int before = done;
        EXPECT_TRUE(waitUntil([&] { return done > before; }));
        turnOnce();
        EXPECT_EQ(done, before + 1);
        EXPECT_EQ(client.State(), 0);
        return {client.ResponseCode(), response};
    }
    Ending fetch(const std::string& url) {
        get(url);
        return ending();
    }
    // Runs a whole request of another client: all earlier reports of the network have then been delivered.
    void turnOnce() {
        FaultServer other([](Peer& peer) { peer.send(FaultServer::answer(200)); });
        HttpClient second(network);
        bool ended = false;
        QObject::connect(&second, &HttpClient::Done, &second, [&] { ended = true; });
        std::string ignored;
        second.setURL(other.url("/"));
        second.Get(ignored);
        EXPECT_TRUE(waitUntil([&] { return ended; }));
    }

    HttpNetwork network;
    std::string response;
    HttpClient client{network};
    int done = 0;
    qint32 progress = 0;
};

std::string requestText(const FaultServer& server, std::string_view line, std::string_view rest = "\r\n") {
    return std::string(line) + " HTTP/1.0\r\nHost: " + server.host() +
           "\r\nUser-Agent: Dart Communications PowerTCP\r\n" + std::string(rest);
}

TEST_F(HttpClientTest, SendsExactlyTheseHeaders) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:1");
    FaultServer server([](Peer& peer) { peer.send(FaultServer::answer(200)); });
    EXPECT_EQ(fetch(server.url("/add?url=a b&\xE9=%20#part")).code, 200);
    const std::string form = "a=1&b=caf\xE9";
    client.Post(form, response);
    ending();
    const std::string large(2'000'000, 'x');
    client.Post(large, response);
    ending();
    EXPECT_EQ(fetch(server.url("/a/../b/./c")).text, "ok");

    const std::string target = "/add?url=a%20b&\xE9=%20";
    const std::string type = "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0], requestText(server, "GET " + target));
    EXPECT_EQ(requests[1], requestText(server, "POST " + target, "Content-Length: 10\r\n" + type + form));
    EXPECT_TRUE(requests[2] ==
                requestText(server, "POST " + target, "Content-Length: 2000000\r\n" + type + large));
    EXPECT_EQ(requests[3], requestText(server, "GET /a/../b/./c"));
    EXPECT_EQ(server.connections(), 4);
}

TEST_F(HttpClientTest, AsksTheProxyThatIsSetAndNoOther) {
    FaultServer proxy([](Peer& peer) { peer.send(FaultServer::answer(200, "through")); });
    FaultServer server([](Peer& peer) { peer.send(FaultServer::answer(200, "direct")); });
    const std::string line = "GET http://far.test/a?b HTTP/1.0\r\nHost: far.test\r\n";
    const std::string agent = "User-Agent: Dart Communications PowerTCP\r\n\r\n";
    for (const HttpProxy& named : {HttpProxy{proxy.host(), "ada", ""}, HttpProxy{proxy.host(), "", "sesame"},
                                   HttpProxy{proxy.host(), "ada", "sesame"}}) {
        client.setProxy(named);
        EXPECT_EQ(fetch("http://far.test/a?b").text, "through");
    }
    EXPECT_EQ(client.Length(), 7);
    client.setProxy({});
    EXPECT_EQ(fetch(server.url("/")).text, "direct");
    const std::vector<std::string> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0], line + agent);
    EXPECT_EQ(requests[1], line + agent);
    EXPECT_EQ(requests[2], line + "Proxy-Authorization: Basic YWRhOnNlc2FtZQ==\r\n" + agent);
    EXPECT_EQ(server.requests().at(0).find("Proxy"), std::string::npos);
}

TEST_F(HttpClientTest, EndsEveryReplyWithItsStatusAndTheTextThatCame) {
    // What the server sends, and what it does then: "close", "wait" until the client goes, "reset", or what
    // it then sends without end.
    const auto ended = [this](const std::vector<std::string>& in) {
        FaultServer server([&in](Peer& peer) {
            peer.send(in[0]);
            if (in[1] == "wait") peer.waitForClose();
            if (in[1] == "reset") peer.reset();
            while (in[1].starts_with("X") && peer.send(in[1])) {
            }
        });
        const Ending end = fetch(server.url("/"));
        return std::to_string(end.code) + " " + end.text;
    };
    // The status line and the empty line count among the lines.
    const auto withLines = [&](const std::vector<std::string>& in) {
        std::string text = "HTTP/1.0 200 OK\r\n";
        for (std::size_t line = 2; line < HttpTransfer::kHeaderLines + std::stoul(in[0]); ++line)
            text += "a:\r\n";
        return ended({text + "\r\nok", "close"});
    };
    playCases(TEST_FOLDER "/cases/replies.txt", {{"reply", ended}, {"header lines", withLines}});
}

TEST_F(HttpClientTest, EndsAnEndlessReplyAtTheLimit) {
    FaultServer server([](Peer& peer) {
        peer.send("HTTP/1.0 200 OK\r\n\r\n");
        while (peer.send(std::string(100'000, 'x'))) {
        }
    });
    for (const bool keep : {true, false}) {
        client.setKeepReply(keep);
        const Ending end = fetch(server.url("/"));
        EXPECT_EQ(end.code, 200);
        EXPECT_EQ(end.text.size(), keep ? HttpClient::kReplyLimit : 0);
        EXPECT_EQ(progress, static_cast<qint32>(HttpClient::kReplyLimit));
    }
}

TEST_F(HttpClientTest, EndsWithTheRedirectItCannotFollow) {
    FaultServer other([](Peer& peer) { peer.send(FaultServer::answer(200)); });
    for (const std::string target :
         {"/again", "file:///etc/hostname", "ftp://127.0.0.1/", "http://user:secret@OTHER/",
          "http://user@OTHER/", "http://unknown.test/", "http://127.0.0.1/\x01", "https://"}) {
        SCOPED_TRACE(target);
        std::string location = target;
        if (const std::size_t host = target.find("OTHER"); host != std::string::npos)
            location.replace(host, 5, other.host());
        FaultServer server([&](Peer& peer) {
            peer.send(FaultServer::answer(302, "moved", "Location: " + location + "\r\n"));
        });
        EXPECT_EQ(fetch(server.url("/")).code, 302);
        EXPECT_EQ(server.connections(), target == "/again" ? 11 : 1);
    }
    EXPECT_EQ(other.connections(), 0);
    FaultServer server(
        [&](Peer& peer) { peer.send(FaultServer::answer(302, "moved", "Location: /again\r\n")); });
    client.setFollowUp(false);
    EXPECT_EQ(fetch(server.url("/")).text, "moved");
    EXPECT_EQ(server.connections(), 1);
}

class TlsTest : public ::testing::Test {
  protected:
    // The status of a POST to a server with this certificate.
    std::int32_t post(const std::string& certificate, HttpNetwork& network, const std::string& path = "/") {
        TlsServer server(file(certificate), file("server.key"), answer);
        HttpClient client(network);
        bool done = false;
        QObject::connect(&client, &HttpClient::Done, &client, [&] { done = true; });
        client.setFollowUp(true);
        client.setURL(server.url(path));
        std::string response;
        client.Post("secret=1", response);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        requests = server.requests();
        return client.ResponseCode();
    }
    static std::string file(const std::string& name) { return TEST_FOLDER "/certificates/" + name; }
    // As if SSL_CERT_FILE and SSL_CERT_DIR were set.
    static Authorities named(const std::string& bundle, const std::string& folder = {}) {
        return Authorities::fromEnvironment([&](const char* asked) {
            return std::optional(asked == std::string_view("SSL_CERT_FILE") ? bundle : folder);
        });
    }

    TlsServer::Answer answer = [](std::string_view) { return FaultServer::answer(200); };
    int requests = 0;
};

TEST_F(TlsTest, OnlyAServerWithATrustedCertificateGetsTheRequest) {
    const TestHome home;
    home.write("certificates/aabdaf6b.0", readFile(file("authority.pem")));  // hash of its name
    const std::tuple<Authorities, std::string, bool> cases[] = {
        {named(file("authority.pem")), "good.pem", true},
        {named({}, home.path("certificates")), "good.pem", true},
        {named(file("self-signed.pem"), home.path("none") + ":" + home.path("certificates")), "good.pem",
         true},
        {named(file("self-signed.pem"), home.path("certificates")), "self-signed.pem", true},
        {named(home.path("none"), home.path("certificates")), "good.pem", true},
        {named(file("self-signed.pem")), "good.pem", false},
        {named(file("authority.pem")), "other-host.pem", false},
        {named(file("authority.pem")), "self-signed.pem", false}};
    for (const auto& [authorities, certificate, good] : cases) {
        SCOPED_TRACE(authorities.file + authorities.folder + " " + certificate);
        HttpNetwork network(authorities);
        EXPECT_EQ(post(certificate, network), good ? 200 : HttpClient::kNoStatus);
        EXPECT_EQ(requests, good ? 1 : 0);
    }
}

TEST_F(TlsTest, TheBundleIsReadOnceAndAMissingOneIsReported) {
    const TestHome home;
    const std::string bundle = home.write("bundle.pem", readFile(file("authority.pem")));
    HttpNetwork network(named(bundle));
    EXPECT_EQ(post("good.pem", network), 200);
    home.write("bundle.pem", "no certificate");
    EXPECT_EQ(post("good.pem", network), 200);
    std::filesystem::remove(bundle);
    EXPECT_THROW(post("good.pem", network), Failure);
}

TEST_F(TlsTest, ARedirectStaysWithTls) {
    FaultServer plain([](Peer& peer) { peer.send(FaultServer::answer(200)); });
    answer = [&](std::string_view path) {
        if (path == "/inside") return FaultServer::answer(307, "moved", "Location: /thanks\r\n");
        if (path == "/outside")
            return FaultServer::answer(307, "moved", "Location: " + plain.url("/") + "\r\n");
        return FaultServer::answer(200);
    };
    HttpNetwork network(named(file("authority.pem")));
    EXPECT_EQ(post("good.pem", network, "/inside"), 200);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(post("good.pem", network, "/outside"), 307);
    EXPECT_EQ(plain.connections(), 0);
}

TEST_F(HttpClientTest, ARequestFailsWithoutMemoryAndTheNextIsServed) {
    FaultServer server([](Peer& peer) { peer.send(FaultServer::answer(200, std::string(1000, 'x'))); });
    refusesMemory = true;
    get(server.url("/"));
    // The text of the reply, then the notice of its end, which is retried.
    EXPECT_TRUE(waitUntil([] { return refusals >= 3; }));
    refusesMemory = false;
    ending();
    EXPECT_STREQ(client.LocalFailure(), "Out of memory");
    EXPECT_EQ(fetch(server.url("/")).code, 200);
    EXPECT_EQ(client.LocalFailure(), nullptr);
}

TEST_F(HttpClientTest, AbortEndsAtEveryStageWithOneDone) {
    FaultServer server([](Peer& peer) {
        if (peer.path() == "/half") peer.send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
        if (peer.path() == "/whole") peer.send(FaultServer::answer(200));
        peer.waitForClose();
    });
    struct Stage final {
        std::string url;
        std::function<bool()> reached;
        std::int32_t code;
        std::string text;
    };
    std::size_t seen = 0;
    const Stage stages[] = {
        {server.url("/"), [] { return true; }, HttpClient::kNoStatus, ""},
        {server.url("/"), [&] { return server.requests().size() > seen; }, HttpClient::kNoStatus, ""},
        {server.url("/half"), [&] { return progress == 4; }, 200, "half"},
        {"http://stalled.test/", [] { return lookUpsBegun > 0; }, HttpClient::kNoStatus, ""},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.url);
        seen = server.requests().size();
        get(stage.url);
        EXPECT_THROW(client.Get(response), Failure);
        EXPECT_TRUE(waitUntil(stage.reached));
        client.Abort();
        EXPECT_EQ(client.State(), 0);
        const Ending end = ending();
        EXPECT_EQ(end.code, stage.code);
        EXPECT_EQ(end.text, stage.text);
    }
    // The abandoned look-up ends when the name server answers.
    nameServerAnswers = true;
    nameServerAnswers.notify_all();
    EXPECT_TRUE(waitUntil([] { return lookUpsEnded == lookUpsBegun; }));
}

TEST_F(HttpClientTest, TheNetworkEndsWhileRequestsRun) {
    FaultServer server([](Peer& peer) { peer.waitForClose(); });
    HttpNetwork shortLived;
    std::string text;
    std::optional<HttpClient> other(std::in_place, shortLived);
    other->setURL(server.url("/"));
    other->Get(text);
    EXPECT_TRUE(waitUntil([&] { return !server.requests().empty(); }));
    other.reset();
}

// Handlers that run the event loop nest: the stack must not grow with the number of requests, and a handler
// that waits for another request's end must get it at any depth.
TEST_F(HttpClientTest, NestedHandlersStayShallowAndAlive) {
    FaultServer server([](Peer& peer) { peer.send(FaultServer::answer(200)); });
    constexpr int kClients = 24;
    constexpr int kRequests = 300;
    for (const bool waits : {false, true}) {
        int ended = 0;
        int depth = 0;
        int deepest = 0;
        std::vector<std::unique_ptr<HttpClient>> clients;
        std::vector<std::string> texts(kClients);
        for (std::string& text : texts) {
            HttpClient& one = *clients.emplace_back(std::make_unique<HttpClient>(network));
            one.setURL(server.url("/"));
            QObject::connect(&one, &HttpClient::Done, &client, [&] {
                const int now = ++ended;
                deepest = std::max(deepest, ++depth);
                if (now + kClients <= kRequests) one.Get(text);
                // Slow enough that there is always something to report.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                QCoreApplication::processEvents();
                EXPECT_TRUE(!waits || now >= kClients || waitUntil([&] { return ended > now; }));
                --depth;
            });
            one.Get(text);
        }
        EXPECT_TRUE(waitUntil([&] { return ended == kRequests && depth == 0; }));
        EXPECT_LT(deepest, 100);
        EXPECT_GE(deepest, waits ? kClients : 1);
    }
}

}  // namespace

}  // namespace relay::test
