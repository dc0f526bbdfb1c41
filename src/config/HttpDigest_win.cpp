/*
 * Turns a device's WWW-Authenticate values into one chosen challenge, and that challenge into an
 * Authorization value, with MD5 and random bytes from Windows CNG. ParseHttpChallenges walks each
 * header value with ParseOne, which moves a shared index from one challenge to the next.
 * MakeDigestAuthorization then hashes the credentials, method and address through Md5Hex. Failures
 * of the random source, or of the hashes that go into the response, come back as an empty string.
 */
#include "config/HttpDigest.h"

#include <windows.h>

#include <bcrypt.h>

#include <cctype>
#include <cstdio>

namespace {

// The loop stops at the shorter text, so the last test demands that both end together: "md5" does
// not equal "md5-sess".
bool EqualNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Commas count as blanks because they separate parameters as well as whole challenges in one
// header value.
void SkipSpace(const std::string& s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ','))
        ++i;
}

// One challenge of value from i: its scheme and auth-params, up to the next
// scheme (a token not followed by "=") or the end.
HTTP_CHALLENGE ParseOne(const std::string& value, std::size_t& i) {
    HTTP_CHALLENGE c;
    SkipSpace(value, i);
    const std::size_t start = i;
    while (i < value.size() && value[i] != ' ' && value[i] != '\t' && value[i] != ',')
        ++i;
    const std::string scheme = value.substr(start, i - start);
    // An unknown scheme still has its parameters read, so that the index reaches the challenge
    // after it.
    bool known = true;
    if (EqualNoCase(scheme, "digest"))
        c.nScheme = HTTP_AUTH_DIGEST;
    else if (EqualNoCase(scheme, "basic"))
        c.nScheme = HTTP_AUTH_BASIC;
    else
        known = false;
    for (;;) {
        SkipSpace(value, i);
        const std::size_t nameStart = i;
        while (i < value.size() && value[i] != '=' && value[i] != ' ' && value[i] != ',')
            ++i;
        // A token without "=" starts the next challenge. In Basic realm="a", Digest nonce="b" the
        // word Digest ends at a blank, so the index goes back to its D and the next call reads it
        // as the scheme.
        if (i >= value.size() || value[i] != '=') {
            i = nameStart; // the next challenge's scheme
            break;
        }
        const std::string name = value.substr(nameStart, i - nameStart);
        ++i;
        std::string v;
        if (i < value.size() && value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                v += value[i];
            }
            // Steps over the closing quote, which is absent when the header ends inside the value.
            if (i < value.size())
                ++i;
        } else {
            while (i < value.size() && value[i] != ',' && value[i] != ' ')
                v += value[i++];
        }
        if (EqualNoCase(name, "realm"))
            c.strRealm = v;
        else if (EqualNoCase(name, "nonce"))
            c.strNonce = v;
        else if (EqualNoCase(name, "opaque"))
            c.strOpaque = v;
        else if (EqualNoCase(name, "algorithm"))
            c.strAlgorithm = v;
        else if (EqualNoCase(name, "stale"))
            c.bStale = EqualNoCase(v, "true");
        else if (EqualNoCase(name, "qop")) {
            // qop is a list: "auth,auth-int" is cut into "auth" and "auth-int", and only an exact
            // "auth" sets the flag.
            std::size_t j = 0;
            while (j < v.size()) {
                while (j < v.size() && (v[j] == ' ' || v[j] == ','))
                    ++j;
                std::size_t k = j;
                while (k < v.size() && v[k] != ' ' && v[k] != ',')
                    ++k;
                if (EqualNoCase(v.substr(j, k - j), "auth"))
                    c.bQopAuth = true;
                j = k;
            }
        }
    }
    if (!known)
        c.nScheme = HTTP_AUTH_UNKNOWN;
    // A Digest whose algorithm cannot be computed here is made unknown, which lets a Basic
    // challenge beside it be chosen.
    if (c.nScheme == HTTP_AUTH_DIGEST &&
        !(c.strAlgorithm.empty() || EqualNoCase(c.strAlgorithm, "md5") ||
          EqualNoCase(c.strAlgorithm, "md5-sess")))
        c.nScheme = HTTP_AUTH_UNKNOWN;
    return c;
}

bool RandomHex(std::string& out, std::size_t bytes) {
    std::string raw(bytes, '\0');
    // The null algorithm handle is valid only together with the flag for the system's preferred
    // generator.
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(raw.data()), ULONG(bytes),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return false;
    out.clear();
    // Two digits and the terminating NUL.
    char hex[3];
    for (const unsigned char b : raw) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        out += hex;
    }
    return true;
}

// value as a quoted-string.
std::string Quoted(const std::string& value) {
    std::string q = "\"";
    for (const char c : value) {
        // Quotes and backslashes get a backslash in front, the reverse of what ParseOne undoes.
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

} // namespace

HTTP_CHALLENGE ParseHttpChallenges(const std::vector<std::string>& headerValues) {
    HTTP_CHALLENGE best;
    for (const std::string& value : headerValues) {
        std::size_t i = 0;
        while (i < value.size()) {
            const std::size_t before = i;
            HTTP_CHALLENGE c = ParseOne(value, i);
            // Basic only fills an empty place while Digest replaces whatever was found, so the
            // order of the headers does not matter between the two; of several usable Digests the
            // last one stays.
            if (c.nScheme == HTTP_AUTH_DIGEST ||
                (c.nScheme == HTTP_AUTH_BASIC && best.nScheme == HTTP_AUTH_UNKNOWN))
                best = c;
            // A call that consumed nothing ends the loop, which would otherwise never finish.
            if (i == before)
                break;
            SkipSpace(value, i);
        }
    }
    return best;
}

std::string MakeBasicAuthorization(const std::string& user, const std::string& password) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string in = user + ":" + password;
    std::string out = "Basic ";
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Three bytes form one 24-bit number, read as four 6-bit indexes. "use" is 0x757365,
        // giving 29, 23, 13 and 37, hence "dXNl".
        const unsigned n = (unsigned char)in[i] << 16 |
                           (i + 1 < in.size() ? (unsigned char)in[i + 1] << 8 : 0) |
                           (i + 2 < in.size() ? (unsigned char)in[i + 2] : 0);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        // Missing input bytes become padding: one byte left over ends in "==", two in "=".
        out += i + 1 < in.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? digits[n & 63] : '=';
    }
    return out;
}

std::string MakeDigestAuthorization(const HTTP_CHALLENGE& challenge, const std::string& user,
                                    const std::string& password, const std::string& method,
                                    const std::string& uri, const std::string& cnonceGiven,
                                    unsigned nonceCount) {
    std::string cnonce = cnonceGiven;
    if (cnonce.empty() && !RandomHex(cnonce, 16))
        return {};
    char nc[9];
    // The count is sent as exactly eight hex digits, 1 as 00000001, and the same text goes into
    // the hash.
    std::snprintf(nc, sizeof nc, "%08x", nonceCount);
    std::string ha1 = Md5Hex(user + ":" + challenge.strRealm + ":" + password);
    const bool sess = EqualNoCase(challenge.strAlgorithm, "md5-sess");
    // The session variant hashes the first result again with both nonces, so it needs cnonce
    // settled beforehand.
    if (sess)
        ha1 = Md5Hex(ha1 + ":" + challenge.strNonce + ":" + cnonce);
    const std::string ha2 = Md5Hex(method + ":" + uri);
    // An empty hash means that the system could not compute it; no header is formed from it.
    if (ha1.empty() || ha2.empty())
        return {};
    // With qop the count, cnonce and the word auth enter the hash; without it the shorter older
    // form applies.
    const std::string response =
        challenge.bQopAuth
            ? Md5Hex(ha1 + ":" + challenge.strNonce + ":" + nc + ":" + cnonce + ":auth:" + ha2)
            : Md5Hex(ha1 + ":" + challenge.strNonce + ":" + ha2);
    std::string header = "Digest username=" + Quoted(user) +
                         ", realm=" + Quoted(challenge.strRealm) +
                         ", nonce=" + Quoted(challenge.strNonce) + ", uri=" + Quoted(uri) +
                         ", response=" + Quoted(response);
    if (!challenge.strAlgorithm.empty())
        header += ", algorithm=" + challenge.strAlgorithm;
    if (!challenge.strOpaque.empty())
        header += ", opaque=" + Quoted(challenge.strOpaque);
    // These must be the very strings hashed into the response, since the device recomputes it from
    // them.
    if (challenge.bQopAuth)
        header += std::string(", qop=auth, nc=") + nc + ", cnonce=" + Quoted(cnonce);
    return header;
}

// The result is filled only after create, hash and finish have all succeeded, so a failure at any
// of them leaves it empty. The hash object is destroyed before its provider is closed.
std::string Md5Hex(const std::string& data) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0)
        return {};
    std::string result;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[16];
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        if (BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                           ULONG(data.size()), 0) == 0 &&
            BCryptFinishHash(hash, digest, sizeof digest, 0) == 0) {
            char hex[3];
            for (const unsigned char b : digest) {
                std::snprintf(hex, sizeof hex, "%02x", b);
                result += hex;
            }
        }
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    return result;
}
