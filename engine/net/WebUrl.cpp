#include "engine/net/WebUrl.h"

#include <cctype>

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool IsControlOrBlank(char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    for (char c : url) {
        if (IsControlOrBlank(c)) return false;
    }
    // The authority must name a host: "http://", "http:///x" and "http://?q" have none.
    std::string_view authority = url.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return !authority.empty() && authority.front() != ':';
}

std::string RedactUrl(std::string_view url) {
    std::string_view kept = url.substr(0, url.find_first_of("?#"));
    std::string out;
    out.reserve(kept.size());
    std::size_t authorityStart = 0;
    if (auto scheme = kept.find("://"); scheme != std::string_view::npos) {
        authorityStart = scheme + 3;
        std::size_t authorityEnd = kept.find('/', authorityStart);
        if (authorityEnd == std::string_view::npos) authorityEnd = kept.size();
        std::string_view authority = kept.substr(authorityStart, authorityEnd - authorityStart);
        out.append(kept.substr(0, authorityStart));
        if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        out.append(authority);
        kept.remove_prefix(authorityEnd);
    }
    out.append(kept);
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

}  // namespace engine
