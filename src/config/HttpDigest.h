#pragma once
// The client side of HTTP authentication where the HTTP library does not do
// it itself (WinINet's Digest fails under Wine and cannot be tested there):
// reading a device's challenge and forming the Authorization header for it.
// Platform file: HttpDigest_<os>.cpp (the system's MD5 and random source).
#include "config/HttpRequest.h"

#include <string>
#include <vector>

// One challenge of a WWW-Authenticate header.
struct HTTP_CHALLENGE {
    HttpAuthScheme nScheme = HTTP_AUTH_UNKNOWN;
    std::string strRealm;
    std::string strNonce;
    std::string strOpaque;
    std::string strAlgorithm; // "" or "MD5": MD5; "MD5-sess"
    bool bQopAuth = false;    // the device offers qop "auth"
    bool bStale = false;      // the nonce expired; the credentials were right
};

// The strongest challenge among the WWW-Authenticate header values (Digest
// over Basic); nScheme unknown when none is usable (Digest with an algorithm
// other than MD5 or MD5-sess).
HTTP_CHALLENGE ParseHttpChallenges(const std::vector<std::string>& headerValues);

// "Basic dXNlcjpwYXNz".
std::string MakeBasicAuthorization(const std::string& user, const std::string& password);

// The Digest answer to challenge for method and uri (the request target as
// sent, "/path?query"). cnonce: the client's nonce; "" draws a fresh one.
std::string MakeDigestAuthorization(const HTTP_CHALLENGE& challenge, const std::string& user,
                                    const std::string& password, const std::string& method,
                                    const std::string& uri, const std::string& cnonce = "",
                                    unsigned nonceCount = 1);

// MD5 of data as 32 lower-case hex digits; "" when the system cannot hash.
std::string Md5Hex(const std::string& data);
