// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Failure.h"
#include "transport/RequestUrl.h"

#include <gtest/gtest.h>

namespace relay::test {

TEST(RequestUrlTest, EncodesBlanksAndTheHighBytesOfThePath) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://host/a b?c= d", "http://host/a%20b?c=%20d"},
        {"  HTTPS://host/ ", "HTTPS://host/"},
        {"http://host/caf\xE9/%C3\xA9?a=@&b=%41\xE9#x?c", "http://host/caf%e9/%C3%a9?a=@&b=%41\xE9"},
        {"http://b\xC3\xBC.example?\xE9/\xE9", "http://b\xC3\xBC.example?\xE9/\xE9"},
        {"http://host?mail=me@example.com", "http://host?mail=me@example.com"},
    };
    for (const auto& [url, wire] : cases) EXPECT_EQ(wireUrl(url), wire);
}

TEST(RequestUrlTest, RefusesUnsafeUrls) {
    for (const std::string url :
         {"", "host/path", "ftp://host/", "file:///etc/passwd", "gopher://host/", "http:/host",
          "http://host/\r\nX: 1", "http://host/\x01", "http://host/\x7f", "http://user:secret@host/",
          "http://user@host", "http:///user:secret@host/", "https://a@b@host/?q"})
        EXPECT_THROW(wireUrl(url), Failure) << url;
    EXPECT_THROW(wireUrl(std::string("http://host/\0x", 14)), Failure);
}

TEST(RequestUrlTest, IsLoggedOnOneLineWithoutCredentials) {
    EXPECT_EQ(loggableUrl("http://me:secret@host/\r\nforged?a@b"), "http://***@host/%0D%0Aforged?a@b");
    EXPECT_EQ(loggableUrl("me:secret@host"), "***@host");
    EXPECT_EQ(loggableUrl("http://host/caf\xE9"), "http://host/caf\xE9");
}

}  // namespace relay::test
