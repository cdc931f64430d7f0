#include "framework/tools/logging/SafeCall.h"

void SafeCall::Report(const std::string& message) {
    // C++ exceptions carry no stack trace, so the line holds the exception's message alone.
    GameDebug::LogError("SafeCall", message);
}
