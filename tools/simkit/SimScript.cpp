/*
 * Splits a script into numbered word lists and offers the checks that commands run on them. Line
 * numbers count blank and comment lines too, so an error points at the line in the user's file.
 */
#include "tools/simkit/SimScript.h"

#include <sstream>

#include "framework/tools/text/DotNet.h"

namespace simkit {

std::vector<ScriptLine> ReadScript(const std::string& text) {
    std::vector<ScriptLine> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut is made even inside a word: "run 5#x" leaves "run" and "5".
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        ScriptLine parsed;
        parsed.number = number;
        for (std::string word; in >> word;) parsed.words.push_back(word);
        if (!parsed.words.empty()) out.push_back(std::move(parsed));
    }
    return out;
}

std::string LineError(const ScriptLine& line, const std::string& why) {
    return "line " + std::to_string(line.number) + ": " + why;
}

std::optional<int> WholeNumber(const std::string& text, int min) {
    const auto n = ParseInt(text);
    if (!n || *n < min) return std::nullopt;
    return n;
}

// The command name is words[0], hence n + 1; `words` must not be empty.
bool TakesArguments(const std::vector<std::string>& words, std::size_t n, std::string& error) {
    if (words.size() == n + 1) return true;
    error = "\"" + words[0] + "\" takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    return false;
}

}  // namespace simkit
