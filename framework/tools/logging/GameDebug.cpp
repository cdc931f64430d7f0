#include "framework/tools/logging/GameDebug.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

std::string GameDebug::FormatLine(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(32 + tag.size() + message.size());
    line += "<WrenfoldApp><";
    line += tag;
    line += ">---[";
    line += FormatFloat(engine::Time::time());
    line += "]---";
    line += message;
    return line;
}

void GameDebug::WriteInfo(std::string_view tag, std::string_view message) {
    engine::Log::Write(engine::LogLevel::Info, FormatLine(tag, message));
}

void GameDebug::LogError(std::string_view tag, std::string_view message) {
    engine::Log::Write(engine::LogLevel::Error, FormatLine(tag, message));
}
