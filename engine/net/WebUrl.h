#pragma once
// Checks and log forms of web addresses.
//
// The engine only ever talks HTTP or HTTPS. IsWebUrl is the one test of that, shared by the web
// requests and by anything that opens an address taken from data. RedactUrl gives the form of an
// address that may appear in a log line: user information, query and fragment are dropped, since
// those are where tokens and passwords travel.

#include <string>
#include <string_view>

namespace engine {

// True for an absolute http:// or https:// address (scheme in any case) with a host and without
// control characters or blanks.
bool IsWebUrl(std::string_view url);

// The address without "user:password@", without "?query" and without "#fragment"; control
// characters become '?'.
std::string RedactUrl(std::string_view url);

}  // namespace engine
