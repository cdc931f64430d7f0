#pragma once
// The stage file's text form: one compact JSON object whose keys are StageData's field names in
// file order. The reader matches keys by name, ignores keys it does not know and leaves absent
// keys at their defaults; it refuses a text that is not JSON, a value of the wrong kind, an
// integer that does not fit 32 bits and a dictionary that lists one key twice. The writer
// emits every stored field, in order, with no white space.

#include <string>
#include <string_view>

class StageData;

namespace StageJson {

// Reads `text` into `out`. False when the text is not a stage of this shape; `out` is then left
// as it was and *error names the field and the reason.
bool Read(std::string_view text, StageData& out, std::string* error = nullptr);

// The stage's text.
std::string Write(const StageData& stage);

}  // namespace StageJson
