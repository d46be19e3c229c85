// SPDX-License-Identifier: GPL-3.0-or-later
#include "projects/OpenWebsite.h"
#include "projects/SiteDetails.h"
#include "support/FaultServer.h"
#include "support/SessionFixture.h"
#include "transport/frmHTTP.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace relay::test {

namespace {

using Peer = FaultServer::Peer;
using Strings = std::vector<std::string>;
using ::testing::HasSubstr;

const std::string kPage =
    "<title>Paper\r\nShop</title><META NAME=keywords CONTENT=\"paper, pens\">"
    "<meta name=description content=\"All you write with.\"><p>";

void play(Peer& peer) {
    if (peer.path() == "/never") peer.waitForClose();
    if (peer.path() == "/404") peer.send(FaultServer::answer(404, kPage));
    if (peer.path() == "/empty") peer.send(FaultServer::answer(200, ""));
    if (peer.path() == "/plain") peer.send(FaultServer::answer(200, "<p>Nothing to read.</p>"));
    if (peer.path() == "/long")
        peer.send(FaultServer::answer(200, "<title>Long</title>" + std::string(40'000, 'x') + "<p>"));
    peer.send(FaultServer::answer(200, kPage));
}

class SiteDetailsTest : public ::testing::Test, protected SessionFixture {
  protected:
    SiteDetailsTest() {
        QObject::connect(&details, &SiteDetails::ended, &details,
                         [this](bool filled, const std::string&) { ended = filled ? "filled" : "failed"; });
    }
    // Answers the question with the address and waits for the end.
    void get(const std::string& address) {
        ended.clear();
        prompts.shown.clear();
        prompts.statuses.clear();
        prompts.inputs = {address};
        details.askAndFetch();
        EXPECT_TRUE(waitUntil([this] { return !ended.empty(); }));
        EXPECT_EQ(prompts.busyDepth, 0);
    }
    Strings shownFields() const {
        return {fields.txtSiteTitle, fields.txtSiteKeywords, fields.txtSiteDescription};
    }

    FaultServer server{play};
    WebsiteFields fields;
    frmHTTP fetcher{services};
    SiteDetails details{fields, fetcher, services};
    std::string ended;
};

}  // namespace

TEST_F(SiteDetailsTest, TheThreeFieldsAreFilledFromThePage) {
    get(server.host() + "/");
    EXPECT_EQ(prompts.shown.front().title, "Get Site Details");
    EXPECT_EQ(shownFields(), (Strings{"Paper Shop", "paper, pens", "All you write with."}));
    EXPECT_EQ(prompts.statuses, (Strings{"Connecting to " + server.url("/") + " ...",
                                         "Retrieving data from web page ...", "", ""}));
    get(server.url("/plain"));
    EXPECT_EQ(shownFields(), (Strings{"", "", ""}));
}

TEST_F(SiteDetailsTest, AFailureLeavesTheFields) {
    const Strings before = {"old title", "old keywords", "old description"};
    const struct {
        std::string address;
        const char *end, *box, *status;  // parts of the last box and of the last status text
    } cases[] = {
        {server.url("/404"), "failed", "/404: The server answered with status 404", ""},
        {server.url("/empty"), "filled", "", "/empty: The page is empty"},
        {"http://127.0.0.1:1/", "failed", "Couldn't connect to server", ""},
        {"http://me:secret@a.test/", "failed", "http://***@a.test/: The URL holds a user name", ""},
        {"httpd.test", "failed", "Only http:// and https://", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.address);
        fields.txtSiteTitle = before[0];
        fields.txtSiteKeywords = before[1];
        fields.txtSiteDescription = before[2];
        get(each.address);
        EXPECT_EQ(ended, each.end);
        EXPECT_EQ(shownFields(), before);
        EXPECT_EQ(prompts.last().kind, *each.box == '\0' ? "input" : "message");
        EXPECT_THAT(prompts.last().text, HasSubstr(each.box));
        EXPECT_THAT(prompts.statuses.back(), HasSubstr(each.status));
    }
    get(server.url("/long"));
    EXPECT_THAT(prompts.last().text, HasSubstr("Overflow"));
    EXPECT_EQ(shownFields()[1], before[1]);
    EXPECT_THAT(prompts.statuses.back(), HasSubstr("/long: It could not be read to its end"));
}

TEST_F(SiteDetailsTest, ACancelledPageFillsNothing) {
    prompts.inputs = {"", std::nullopt, server.url("/never"), server.url("/")};
    for (int i = 0; i < 3; ++i) details.askAndFetch();
    EXPECT_TRUE(fetcher.isRunning());
    details.askAndFetch();
    EXPECT_EQ(prompts.last().kind, "beep");
    details.cancel();
    EXPECT_TRUE(waitUntil([this] { return !ended.empty(); }));
    EXPECT_EQ(ended, "failed");
    EXPECT_EQ(prompts.statuses.back(), "");
    EXPECT_EQ(shownFields(), (Strings{"", "", ""}));
}

TEST_F(SiteDetailsTest, AChosenUrlShowsTheTagsOfItsLocalFile) {
    OpenWebsite website(catalogue, services);
    const std::string file = home.write("page.html", "<html><head>" + kPage + "</head><body></body></html>");
    const std::string headless = home.write("plain.html", "<p>No head.</p>");
    for (const auto& [url, local] :
         {std::pair<const char*, std::string>{"a", file}, {"b", headless}, {"c", "/no/file"}}) {
        Row row;
        row.key = row.text = url;
        row.tag = local;
        website.fields.lsvSiteURLs.tryAdd(row);
    }
    const WebsiteFields& shown = website.fields;
    website.chooseURL(0);
    EXPECT_EQ(shown.txtURLFileLocation, file);
    EXPECT_EQ(shown.txtURLTitle, "Paper Shop");
    EXPECT_EQ(shown.lblURLTitle, "Title: (10 chars)");
    EXPECT_EQ(shown.lblURLKeyword, "Keywords: (11 chars)");
    EXPECT_EQ(shown.lblURLDescription, "Description: (19 chars)");
    for (const int row : {1, 2}) {
        website.chooseURL(0);
        website.chooseURL(row);
        EXPECT_EQ(shown.txtURLTitle + shown.txtURLKeyword + shown.txtURLDescription, "");
    }
    EXPECT_TRUE(prompts.shown.empty());
    website.getMetaTag("<title>caf\xC3\xA9 \xE9</title>");
    EXPECT_EQ(shown.lblURLTitle, "Title: (6 chars)");
}

}  // namespace relay::test
