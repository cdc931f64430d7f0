#pragma once
// The script of a headless simulator: one command a line, '#' starts a comment, words separated
// by blanks. The reader only splits; each tool runs its own commands and names the line of the
// first one that fails.

#include <optional>
#include <string>
#include <vector>

namespace simkit {

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
};

// The lines that hold a command, in order, with their line numbers (blank and comment-only
// lines are left out).
std::vector<ScriptLine> ReadScript(const std::string& text);

// "line N: why", the form every script error takes.
std::string LineError(const ScriptLine& line, const std::string& why);

// A whole number from `min`, or none.
std::optional<int> WholeNumber(const std::string& text, int min);

// Checks the argument count of `words`; false with the error "\"name\" takes N argument(s)".
bool TakesArguments(const std::vector<std::string>& words, std::size_t n, std::string& error);

}  // namespace simkit
