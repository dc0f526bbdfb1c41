// Our own answer to a device's authentication challenge.
#include "config/HttpDigest.h"

#include <gtest/gtest.h>

namespace {

// These tests check the HTTP authentication code against fixed strings, with no device or network.
// They cover the MD5 hex digest, the parsing of challenge headers into one HTTP_CHALLENGE, and the
// authorization headers built for Digest and Basic. The Digest test runs the whole path, from a
// parsed challenge to the finished header.
TEST(HttpDigest, Md5OfTheSystem) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

// The worked example of RFC 2617, section 3.5.
TEST(HttpDigest, AnswerOfTheRfcExample) {
    const HTTP_CHALLENGE c =
        ParseHttpChallenges({"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                             "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                             "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""});
    ASSERT_EQ(c.nScheme, HTTP_AUTH_DIGEST);
    EXPECT_TRUE(c.bQopAuth);
    EXPECT_FALSE(c.bStale);
    // The client nonce and the count are passed in, so the response hash is the same on each run.
    // The count 1 appears as eight digits, nc=00000001.
    const std::string header = MakeDigestAuthorization(c, "Mufasa", "Circle Of Life", "GET",
                                                       "/dir/index.html", "0a4f113b", 1);
    EXPECT_EQ(header, "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
                      "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
                      "response=\"6629fae49393a05397450978507c4ef1\", "
                      "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", qop=auth, nc=00000001, "
                      "cnonce=\"0a4f113b\"");
}

TEST(HttpDigest, ChallengesOfDevices) {
    struct Case {
        std::vector<std::string> headers;
        HttpAuthScheme scheme;
        const char* realm;
        bool stale;
    } cases[] = {
        {{"Basic realm=\"IP Buffer\""}, HTTP_AUTH_BASIC, "IP Buffer", false},
        // Digest wins over Basic, in one header or in two.
        {{"Basic realm=\"a\"", "Digest realm=\"b\", nonce=\"n\", qop=auth"},
         HTTP_AUTH_DIGEST,
         "b",
         false},
        {{"Basic realm=\"a\", Digest realm=\"b\", nonce=\"n\""}, HTTP_AUTH_DIGEST, "b", false},
        {{"digest REALM=\"x \\\"y\\\"\", nonce=n, stale=TRUE, algorithm=MD5"},
         HTTP_AUTH_DIGEST,
         "x \"y\"",
         true},
        // An algorithm we cannot answer is no usable challenge.
        {{"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256"}, HTTP_AUTH_UNKNOWN, "", false},
        {{"Negotiate"}, HTTP_AUTH_UNKNOWN, "", false},
        {{}, HTTP_AUTH_UNKNOWN, "", false},
    };
    for (const Case& c : cases) {
        const HTTP_CHALLENGE parsed = ParseHttpChallenges(c.headers);
        EXPECT_EQ(parsed.nScheme, c.scheme) << (c.headers.empty() ? "" : c.headers[0]);
        // An unusable challenge is judged by its scheme alone; the realm and stale values in those
        // rows are not compared.
        if (c.scheme != HTTP_AUTH_UNKNOWN) {
            EXPECT_EQ(parsed.strRealm, c.realm);
            EXPECT_EQ(parsed.bStale, c.stale);
        }
    }
}

TEST(HttpDigest, BasicCredentials) {
    // The three results cover each Base64 padding: 19 bytes leave one over and end in "==", the 5
    // bytes of "root:" end in "=", and the 3 bytes of "a:b" need none. An empty password still
    // keeps its colon.
    EXPECT_EQ(MakeBasicAuthorization("Aladdin", "open sesame"),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(MakeBasicAuthorization("root", ""), "Basic cm9vdDo=");
    EXPECT_EQ(MakeBasicAuthorization("a", "b"), "Basic YTpi");
}

} // namespace
