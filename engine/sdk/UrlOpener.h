#pragma once
// The platform's URL opener: a web address from the game (a rating page, terms, a privacy
// policy) opened in the desktop's browser. Addresses come from data that a remote flag can
// replace, so only http and https addresses with a host and without control characters or
// blanks are opened; anything else is refused with one error line. The opener ("xdg-open") is
// started with an argument list, never through a shell, and is not waited for.
//
// Every accepted address is written to the SDK log (service "UrlOpener", the address as the
// action). The settings section "urlOpener" with "launch": false keeps it to the log, so tests
// and headless runs never start a browser. Main thread only.

#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
public:
    // True when the address was accepted (and the opener started, unless launching is off).
    static bool Open(std::string_view url);
    // Whether an address may be opened: http or https, a host, no control characters or blanks.
    static bool IsOpenable(std::string_view url);

    // The mail form, for a mail the program composes itself (never for an address from data):
    // "mailto:" + address + "?subject=" + subject + "&body=" + body, subject and body
    // percent-escaped, opened as Open does. The address must be a plain mail address (one "@",
    // letters, digits and ".-_+" only). Only the address is written to the SDK log: the body may
    // carry the player's identifiers.
    static bool OpenMail(std::string_view address, std::string_view subject, std::string_view body);
    // The link OpenMail opens; empty when the address is refused.
    static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);
};

}  // namespace engine
