// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Failure.h"
#include "core/FileStore.h"
#include "core/Services.h"
#include "support/FaultServer.h"
#include "support/PreferenceFixture.h"
#include "support/TlsServer.h"
#include "transport/HttpNetwork.h"
#include "transport/frmHTTP.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace relay::test {

namespace {

using Peer = FaultServer::Peer;
using Strings = std::vector<std::string>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Answers with the request line and the body, except on the paths that name a fault.
void play(Peer& peer) {
    const std::string path = peer.path();
    if (path == "/garbage") peer.send("220 mail.test ESMTP\r\n");
    if (path == "/half") peer.send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
    if (path == "/stalled") peer.send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
    if (path == "/never" || path == "/stalled") peer.waitForClose();
    if (path == "/garbage" || path == "/half" || path == "/nothing") return;
    if (path == "/empty") peer.send(FaultServer::answer(200, ""));
    if (path == "/404") peer.send(FaultServer::answer(404, "not here"));
    if (path == "/moved") peer.send(FaultServer::answer(302, "moved", "Location: /there\r\n"));
    if (path == "/loop") peer.send(FaultServer::answer(302, "round", "Location: /loop\r\n"));
    if (path == "/endless") {
        peer.send("HTTP/1.0 200 OK\r\n\r\n");
        while (peer.send(std::string(100'000, 'x'))) {
        }
    }
    const std::size_t body = peer.request.find("\r\n\r\n") + 4;
    peer.send(FaultServer::answer(
        200, peer.request.substr(0, peer.request.find(" HTTP/")) + "|" + peer.request.substr(body)));
}

class FetcherTest : public ::testing::Test, protected PreferenceFixture {
  protected:
    FetcherTest() { listen("Test"); }

    void listen(const std::string& purpose) {
        fetcher.setConsumer(purpose, {[this, purpose](const FetchReply& reply) {
                                          ends.push_back(purpose + " " + std::to_string(reply.status) + " " +
                                                         reply.text.substr(0, 40));
                                          last = reply;
                                          if (onReply) onReply();
                                      },
                                      [this, purpose](const FetchReply& reply) {
                                          ends.push_back(purpose + " failed " + reply.problem);
                                      },
                                      [this, purpose] { ends.push_back(purpose + " cancelled"); }});
    }
    // Waits for the end of the request and checks that it is the only one.
    std::string ending() {
        EXPECT_TRUE(waitUntil([this] { return !fetcher.isRunning(); }));
        EXPECT_EQ(prompts.busyDepth, 0);
        const std::string end = ends.size() == 1 ? ends.front() : std::to_string(ends.size()) + " ends";
        ends.clear();
        return end;
    }
    std::string fetch(const std::string& url) {
        EXPECT_TRUE(fetcher.fetch("test", url));
        return ending();
    }

    FaultServer server{play};
    HttpNetwork network{Authorities{TEST_FOLDER "/certificates/authority.pem", {}, {}, {}}};
    const Services services{home.paths(), store, preference, log, prompts, clock, network};
    frmHTTP fetcher{services};
    Strings ends;
    FetchReply last;
    std::function<void()> onReply;
};

}  // namespace

TEST_F(FetcherTest, WatchdogInterval) {
    for (const auto& [timeOut, interval] :
         {std::pair<std::int16_t, int>{0, 0}, {1, 1000}, {62, 62000}, {63, 60000}, {32767, 60000}}) {
        preference.TimeOut = timeOut;
        EXPECT_EQ(fetcher.watchdogInterval(), interval) << timeOut;
    }
    preference.TimeOut = -1;
    EXPECT_EQ(fetch(server.url("/")), "Test failed Invalid property value");
}

TEST_F(FetcherTest, AReplyGoesToTheConsumerOfItsPurpose) {
    listen("News");
    EXPECT_TRUE(fetcher.fetch("NEWS", server.url("/n")));
    EXPECT_EQ(prompts.busyDepth, 1);
    EXPECT_EQ(ending(), "News 200 GET /n|");
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/p"), "a=1"));
    EXPECT_EQ(ending(), "Test 200 POST /p|a=1");
    EXPECT_EQ(fetch(server.url("/again")), "Test 200 GET /again|");
    fetcher.removeConsumer("news");
    EXPECT_TRUE(fetcher.fetch("News", server.url("/404")));
    EXPECT_EQ(ending(), "0 ends");
    EXPECT_EQ(logText(), "HTTP_Unknown_Data: 404\r\n");
}

TEST_F(FetcherTest, ARunningRequestWins) {
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/first")));
    EXPECT_FALSE(fetcher.fetch("Other", server.url("/second")));
    EXPECT_TRUE(fetcher.isRunning("TEST"));
    EXPECT_EQ(ending(), "Test 200 GET /first|");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(FetcherTest, AConsumerMayRequestTheNextPage) {
    onReply = [this] {
        if (ends.size() < 3) fetcher.fetch("Test", server.url("/next"));
    };
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/first")));
    EXPECT_TRUE(waitUntil([this] { return ends.size() == 3; }));
    EXPECT_THAT(ends, ElementsAre("Test 200 GET /first|", "Test 200 GET /next|", "Test 200 GET /next|"));
    EXPECT_FALSE(fetcher.isRunning());
}

TEST_F(FetcherTest, EveryFaultEndsOnceWithWhatArrived) {
    const std::string none = "Test 10100 ";
    const struct {
        const char* path;
        std::string end;
        const char* problem;  // a part of the words for the user
    } cases[] = {
        {"/there", "Test 200 GET /there|", ""},
        {"/moved", "Test 200 GET /there|", ""},
        {"/404", "Test 404 not here", ": The server answered with status 404"},
        {"/empty", "Test 200 ", ": The page is empty"},
        {"/half", "Test 200 half", ": Transferred a partial file"},
        {"/stalled", "Test 200 half", ": The time-out of 1 seconds passed"},
        {"/never", none, ": The time-out of 1 seconds passed"},
        {"/nothing", none, ": Server returned nothing"},
        {"/garbage", none, ": The server does not speak HTTP"},
        {"/loop", "Test 302 ", ": Number of redirects hit maximum"},
        {"/endless", "Test 200 " + std::string(40, 'x'), ": Only its first 16 MiB were read"},
    };
    preference.TimeOut = 1;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path);
        if (each.path == std::string_view("/endless")) preference.TimeOut = 0;
        EXPECT_EQ(fetch(server.url(each.path)), each.end);
        EXPECT_EQ(last.isPage(), each.end != none && each.path != std::string_view("/404"));
        const std::string problem = fetchProblem(last);
        EXPECT_THAT(problem, HasSubstr(each.problem));
        EXPECT_EQ(problem.empty(), std::string_view(each.problem).empty());
    }
    EXPECT_EQ(last.text.size(), HttpClient::kReplyLimit);
    EXPECT_EQ(fetch("http://127.0.0.1:1/"), none);
    EXPECT_EQ(fetchProblem(last), "http://127.0.0.1:1/: Couldn't connect to server");
    for (const char* const certificate : {"expired", "self-signed", "other-host"}) {
        const std::string folder = TEST_FOLDER "/certificates/";
        TlsServer secure(folder + certificate + ".pem", folder + "server.key",
                         [](std::string_view) { return FaultServer::answer(200); });
        EXPECT_EQ(fetch(secure.url("/")), none);
        EXPECT_THAT(fetchProblem(last), HasSubstr("certificate")) << certificate;
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(FetcherTest, ARequestThatCannotStartIsLogged) {
    const std::string scheme = "Only http:// and https:// addresses can be requested";
    const struct {
        const char *url, *problem, *logged;
    } cases[] = {
        {"", scheme.c_str(), ""},
        {"ftp://a.test/", scheme.c_str(), "ftp://a.test/"},
        {"/etc/passwd", scheme.c_str(), "/etc/passwd"},
        {"http://me:secret@a.test/", "The URL holds a user name or password", "http://***@a.test/"},
        {"http://a.test/\r\nX: y", "The URL holds a control character", "http://a.test/%0D%0AX: y"},
    };
    std::string expected;
    for (const auto& each : cases) {
        EXPECT_EQ(fetch(each.url), std::string("Test failed ") + each.problem) << each.url;
        expected +=
            std::string("frmHTTP_Connect1_Error: 0 - ") + each.problem + "\r\nURL: " + each.logged + "\r\n";
    }
    EXPECT_EQ(logText(), expected);
    // A blank in the URL is sent as an escape.
    EXPECT_EQ(fetch(" " + server.url("/a b") + " "), "Test 200 GET /a%20b|");
}

TEST_F(FetcherTest, ACancelledRequestEndsThereAndTheNextOneRuns) {
    fetcher.Disconnect();
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/never")));
    fetcher.Disconnect();
    EXPECT_TRUE(fetcher.isRunning());
    EXPECT_EQ(ending(), "Test cancelled");
    // The next request may come before the end of the cancelled one.
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/never")));
    fetcher.Disconnect();
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/next")));
    EXPECT_TRUE(waitUntil([this] { return !fetcher.isRunning(); }));
    EXPECT_THAT(ends, ElementsAre("Test cancelled", "Test 200 GET /next|"));
    ends.clear();

    EXPECT_TRUE(fetcher.Unload());
    EXPECT_TRUE(fetcher.fetch("Test", server.url("/never")));
    EXPECT_FALSE(fetcher.Unload());
    EXPECT_EQ(ending(), "Test cancelled");
    EXPECT_EQ(fetch(server.url("/again")), "Test 200 GET /again|");
}

TEST(DotAddressTest, TakesFourPlainNumbers) {
    for (const char* const good : {"127.0.0.1", " 0.0.0.0 ", "255.255.255.255"})
        EXPECT_TRUE(frmHTTP::IsDotAddress(good)) << good;
    for (const char* const bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.", "1..3.4", "010.0.0.1", "256.0.0.1",
                                  "+1.2.3.4", "1.2.3.4a", "1. 2.3.4", "a.test"})
        EXPECT_FALSE(frmHTTP::IsDotAddress(bad)) << bad;
}

}  // namespace relay::test
