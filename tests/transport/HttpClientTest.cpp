// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Failure.h"
#include "core/FileStore.h"
#include "support/FaultServer.h"
#include "support/TestHome.h"
#include "support/TlsServer.h"
#include "transport/HttpClient.h"
#include "transport/HttpNetwork.h"
#include "transport/HttpTransfer.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netdb.h>
#include <new>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

// Stands in for a name server: "stalled.test" is answered when the gate opens, "unknown.test" never.
struct NameServer final {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int asked = 0;
    int answered = 0;
};

NameServer& nameServer() {
    static NameServer server;
    return server;
}

}  // namespace

// Takes the place of the C library's function in this program.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    const std::string_view name = node == nullptr ? "" : node;
    if (name == "unknown.test") return EAI_NONAME;
    if (name == "stalled.test") {
        std::unique_lock guard(nameServer().lock);
        ++nameServer().asked;
        nameServer().changed.notify_all();
        nameServer().changed.wait(guard, [] { return nameServer().open; });
        ++nameServer().answered;
        nameServer().changed.notify_all();
        return EAI_NONAME;
    }
    using Function = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto genuine = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return genuine(node, service, hints, result);
}

// The memory that the network thread is refused, counted while it is.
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
    // Waits for the one Done that is due, and sees that no other follows.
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
    // Another client's request goes all the way: what the network had to say before has been said.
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

TEST_F(HttpClientTest, SendsExactlyTheHeadersOfItsContract) {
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
    client.Post("", response);
    ending();
    EXPECT_EQ(fetch(server.url("")).text, "ok");
    EXPECT_EQ(fetch(server.url("/a/../b/./c")).text, "ok");

    const std::string target = "/add?url=a%20b&\xE9=%20";
    const std::string type = "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 6U);
    EXPECT_EQ(requests[0], requestText(server, "GET " + target));
    EXPECT_EQ(requests[1], requestText(server, "POST " + target, "Content-Length: 10\r\n" + type + form));
    EXPECT_TRUE(requests[2] ==
                requestText(server, "POST " + target, "Content-Length: 2000000\r\n" + type + large));
    EXPECT_EQ(requests[3], requestText(server, "POST " + target, "Content-Length: 0\r\n" + type));
    EXPECT_EQ(requests[4], requestText(server, "GET /"));
    EXPECT_EQ(requests[5], requestText(server, "GET /a/../b/./c"));
    EXPECT_EQ(server.connections(), 6);
}

TEST_F(HttpClientTest, EndsEveryReplyWithItsStatusAndTheTextThatCame) {
    const auto flood = [](std::string start, std::string line) {
        return [start, line](Peer& peer) {
            peer.send(start);
            while (peer.send(line)) {
            }
        };
    };
    const auto bytes = [](std::string text) { return [text](Peer& peer) { peer.send(text); }; };
    const auto abrupt = [](std::string text) {
        return [text](Peer& peer) {
            peer.send(text);
            peer.reset();
        };
    };
    const std::string head = "HTTP/1.0 200 OK\r\n";
    // The status line and the empty line count among the lines.
    const auto lines = [&](std::size_t count) {
        std::string text = head;
        while (--count > 1) text += "a:\r\n";
        return bytes(text + "\r\nok");
    };
    struct Case final {
        const char* name;
        FaultServer::Script script;
        std::int32_t code;
        std::string text;
    };
    const Case cases[] = {
        {"with a length", bytes(FaultServer::answer(404, "gone")), 404, "gone"},
        {"to the end of the connection", bytes(head + "\r\nall of it"), 200, "all of it"},
        {"no body", bytes("HTTP/1.1 204 No Content\r\n\r\n"), 204, ""},
        {"600", bytes(FaultServer::answer(600)), 600, "ok"},
        {"999", bytes(FaultServer::answer(999)), 999, "ok"},
        {"in chunks", bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"), 200,
         "ok"},
        {"kept open",
         [&](Peer& peer) {
             peer.send(FaultServer::answer(200));
             peer.waitForClose();
         },
         200, "ok"},
        {"after an interim answer", bytes("HTTP/1.1 100 Continue\r\n\r\n" + FaultServer::answer(200)), 200,
         "ok"},
        {"shorter than its length", bytes(head + "Content-Length: 100\r\n\r\nhalf"), 200, "half"},
        {"longer than its length", bytes(head + "Content-Length: 4\r\n\r\nhalf of it"), 200, "half"},
        {"negative length", bytes(head + "Content-Length: -5\r\n\r\nhalf"), 200, ""},
        {"broken chunks", bytes(head + "Transfer-Encoding: chunked\r\n\r\n4\r\nhalf\r\nzz\r\n"), 200, "half"},
        {"half, then a reset", abrupt(head + "Content-Length: 100\r\n\r\nhalf"), 200, "half"},
        {"cut in the headers", bytes(head + "Content-Le"), 200, ""},
        {"header flood", flood(head, "X-Flood: " + std::string(1000, 'x') + "\r\n"), 200, ""},
        {"most header lines", lines(HttpTransfer::kHeaderLines), 200, "ok"},
        {"too many header lines", lines(HttpTransfer::kHeaderLines + 1), 200, ""},
        {"endless header", flood(head, std::string(1000, 'x')), 200, ""},
        {"cut in the status line", bytes("HTTP/1.0 20"), HttpClient::kNoStatus, ""},
        {"interim answer only", bytes("HTTP/1.1 100 Continue\r\n\r\n"), HttpClient::kNoStatus, ""},
        {"nothing", bytes(""), HttpClient::kNoStatus, ""},
        {"reset at once", abrupt(""), HttpClient::kNoStatus, ""},
        {"no status line", bytes("<html>page</html>"), HttpClient::kNoStatus, ""},
        {"garbage", flood("\x01\x02\xff", "\x01\n"), HttpClient::kNoStatus, ""},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        FaultServer server(one.script);
        const Ending end = fetch(server.url("/"));
        EXPECT_EQ(end.code, one.code);
        EXPECT_EQ(end.text, one.text);
    }
}

TEST_F(HttpClientTest, EndsAnEndlessReplyAtTheBound) {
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

TEST_F(HttpClientTest, EndsWithoutStatusWhereNoServerAnswers) {
    std::string dead;
    {
        FaultServer gone([](Peer&) {});
        dead = gone.url("/");
    }
    FaultServer plain([](Peer& peer) { peer.send("no TLS here"); });
    for (const std::string& url : {dead, "https://" + plain.host() + "/", std::string("http://unknown.test/"),
                                   std::string("http://:80/"), std::string("http://[::bad/")}) {
        EXPECT_EQ(fetch(url).code, HttpClient::kNoStatus) << url;
        EXPECT_EQ(response, "");
    }
}

TEST_F(HttpClientTest, FollowsRedirectsAsABrowserDoes) {
    struct Case final {
        int status;
        bool staysPost;
    };
    for (const Case one :
         {Case{301, false}, Case{302, false}, Case{303, false}, Case{307, true}, Case{308, true}}) {
        SCOPED_TRACE(one.status);
        FaultServer server([&](Peer& peer) {
            peer.send(peer.path() == "/form"
                          ? FaultServer::answer(one.status, "moved", "Location: thanks\r\n")
                          : FaultServer::answer(200, "thank you"));
        });
        client.setURL(server.url("/form"));
        client.Post("a=1", response);
        EXPECT_EQ(ending().text, "thank you");
        const std::string form =
            "Content-Length: 3\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\na=1";
        EXPECT_EQ(server.requests().back(), one.staysPost ? requestText(server, "POST /thanks", form)
                                                          : requestText(server, "GET /thanks"));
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
    // How a POST to the server of this certificate ends.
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

TEST_F(TlsTest, OnlyAServerThatAnAuthorityVouchesForGetsTheRequest) {
    const TestHome home;
    home.write("certificates/aabdaf6b.0", readFile(file("authority.pem")));  // the hash of its name
    const std::tuple<Authorities, std::string, bool> cases[] = {
        {named(file("authority.pem")), "good.pem", true},
        {named({}, home.path("certificates")), "good.pem", true},
        {named(file("self-signed.pem"), home.path("none") + ":" + home.path("certificates")), "good.pem",
         true},
        {named(file("self-signed.pem"), home.path("certificates")), "self-signed.pem", true},
        {named(home.path("none"), home.path("certificates")), "good.pem", true},
        {named(file("self-signed.pem")), "good.pem", false},
        {named(file("authority.pem")), "expired.pem", false},
        {named(file("authority.pem")), "other-host.pem", false},
        {named(file("authority.pem")), "self-signed.pem", false}};
    for (const auto& [authorities, certificate, good] : cases) {
        SCOPED_TRACE(authorities.file + authorities.folder + " " + certificate);
        HttpNetwork network(authorities);
        EXPECT_EQ(post(certificate, network), good ? 200 : HttpClient::kNoStatus);
        EXPECT_EQ(requests, good ? 1 : 0);
    }
}

TEST_F(TlsTest, TheBundleIsReadOnceAndAMissingOneIsTold) {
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

TEST_F(HttpClientTest, ARequestFailsForWantOfMemoryAndTheNextIsServed) {
    FaultServer server([](Peer& peer) { peer.send(FaultServer::answer(200, std::string(1000, 'x'))); });
    refusesMemory = true;
    get(server.url("/"));
    // The text of the reply, then the notice that it has ended, which is tried again.
    EXPECT_TRUE(waitUntil([] { return refusals >= 3; }));
    refusesMemory = false;
    ending();
    EXPECT_STREQ(client.LocalFailure(), "Out of memory");
    EXPECT_EQ(fetch(server.url("/")).code, 200);
    EXPECT_EQ(client.LocalFailure(), nullptr);
}

TEST_F(HttpClientTest, RefusesToStartWithoutTouchingTheWire) {
    FaultServer server([](Peer& peer) { peer.waitForClose(); });
    client.setURL(server.url("/\r\nX-Forged: 1"));
    EXPECT_THROW(client.Get(response), Failure);
    EXPECT_EQ(client.State(), 0);
    EXPECT_THROW(client.setBlocking(true), Failure);
    get(server.url("/"));
    EXPECT_TRUE(client.Busy());
    EXPECT_THROW(client.Get(response), Failure);
    client.Abort();
    ending();
    EXPECT_LE(server.connections(), 1);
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
        {"http://stalled.test/",
         [&] {
             const std::lock_guard guard(nameServer().lock);
             return nameServer().asked > 0;
         },
         HttpClient::kNoStatus, ""},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.url);
        seen = server.requests().size();
        get(stage.url);
        EXPECT_TRUE(waitUntil(stage.reached));
        client.Abort();
        EXPECT_EQ(client.State(), 0);
        const Ending end = ending();
        EXPECT_EQ(end.code, stage.code);
        EXPECT_EQ(end.text, stage.text);
    }
    // The look-up that was left behind ends when the name server answers.
    NameServer& names = nameServer();
    std::unique_lock guard(names.lock);
    names.open = true;
    names.changed.notify_all();
    names.changed.wait(guard, [&] { return names.answered == names.asked; });
}

TEST_F(HttpClientTest, ANewRequestSilencesTheAbortedOne) {
    FaultServer server([](Peer& peer) {
        if (peer.path() == "/stall") peer.waitForClose();
        peer.send(FaultServer::answer(200, peer.path()));
    });
    for (int round = 0; round < 20; ++round) {
        get(server.url("/stall"));
        client.Abort();
        EXPECT_EQ(fetch(server.url("/next")).text, "/next");
    }
    // A start that fails silences it too.
    const int before = done;
    get(server.url("/stall"));
    client.Abort();
    client.setURL("ftp://127.0.0.1/");
    EXPECT_THROW(client.Get(response), Failure);
    turnOnce();
    EXPECT_EQ(done, before);
}

TEST_F(HttpClientTest, MayBeDeletedWhileRunningAndInsideItsSignals) {
    FaultServer server([](Peer& peer) {
        peer.send(FaultServer::answer(200));
        if (peer.path() == "/stall") peer.waitForClose();
    });
    for (const int way : {0, 1, 2}) {
        auto doomed = std::make_unique<HttpClient>(network);
        const auto kill = [&] { doomed.reset(); };
        if (way == 1) QObject::connect(doomed.get(), &HttpClient::Progress, &client, kill);
        if (way == 2) QObject::connect(doomed.get(), &HttpClient::Done, &client, kill);
        std::string text;
        doomed->setURL(server.url(way == 0 ? "/stall" : "/"));
        doomed->Get(text);
        if (way == 0) doomed.reset();
        EXPECT_TRUE(waitUntil([&] { return !doomed; }));
        turnOnce();
    }
}

TEST_F(HttpClientTest, TheNetworkEndsWithRequestsUnderWay) {
    FaultServer server([](Peer& peer) { peer.waitForClose(); });
    HttpNetwork shortLived;
    std::string text;
    std::optional<HttpClient> other(std::in_place, shortLived);
    other->setURL(server.url("/"));
    other->Get(text);
    EXPECT_TRUE(waitUntil([&] { return !server.requests().empty(); }));
    other.reset();
}

// Handlers that let events run are called inside each other: the stack must not grow with the number of
// requests, and a handler that waits for another's end must get it, however deep it stands.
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
                // A handler so slow that there is always news to be had.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                QCoreApplication::processEvents();
                if (waits && now < kClients) {
                    EXPECT_TRUE(waitUntil([&] { return ended > now; }));
                }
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
