#pragma once
// Small synthesised sounds: every sound name gets a short effect whose pitch, length and timbre
// follow from the name (words like "bomb", "coin" or "win" pick the kind of effect, a hash of the
// name varies it), and the two pieces of music get a looping tune. Output is 16-bit mono PCM WAV
// at 22 050 Hz; the same name always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 22050;

std::vector<std::int16_t> SynthesizeEffect(const std::string& name);
std::vector<std::int16_t> SynthesizeMusic(const std::string& name);
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate = kSampleRate);

}  // namespace artgen
