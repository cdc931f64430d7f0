/*
 * Turns a sound's name into samples and samples into WAV bytes. The name's hash sets pitch, timbre
 * or melody, while words found in it choose the kind of effect or the music's key. Notes and noise
 * bursts are added into one buffer of doubles, growing it where needed, and only Finish limits and
 * rounds the sum to 16 bits. No state is kept between calls, so equal names give equal output.
 */
#include "tools/artgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The 32-bit FNV-1a hash: xor first, then multiply, with unsigned wrap-around. Reading unsigned
// chars gives the same hash whether plain char is signed or not.
std::uint32_t Fnv(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// A tiny deterministic noise source.
struct Noise {
    // Must not start at zero: shifts and xors would keep it zero and Next would return -1 forever.
    // Callers pass the hash with its lowest bit set for this reason.
    std::uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to a value strictly between -1 and 1.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A plain, case-sensitive substring test, so "win" is also found in "window".
bool Has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// Clamping first keeps loud overlaps from overflowing 16 bits: 0.5 becomes 15000, and 1.7 is held
// at 30000.
std::int16_t ToSample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 30000.0));
}

// One note: frequency f0 gliding to f1, with a fast attack and an exponential decay.
void Note(std::vector<double>& out, double start, double length, double f0, double f1, double volume, double square) {
    const int first = static_cast<int>(start * kSampleRate);
    const int count = static_cast<int>(length * kSampleRate);
    // Grows the buffer but never shortens it, so a short note can be added under a longer sound.
    if (out.size() < static_cast<std::size_t>(first + count)) out.resize(static_cast<std::size_t>(first + count), 0.0);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double f = f0 + (f1 - f0) * t;
        // Summing the phase step by step keeps the wave continuous while the frequency glides.
        phase += 2 * kPi * f / kSampleRate;
        const double sine = std::sin(phase);
        const double wave = sine * (1 - square) + (sine >= 0 ? 1.0 : -1.0) * square * 0.5;
        // The volume rises over 4 ms, about 88 samples, to avoid a click, and has decayed to about
        // 2 percent at the end.
        const double envelope = std::min(1.0, i / (0.004 * kSampleRate)) * std::exp(-4.0 * t);
        out[static_cast<std::size_t>(first + i)] += wave * envelope * volume;
    }
}

// Adds a decaying noise thump at the very start of the buffer; the factor 2.5 raises the level
// that the low-pass takes away.
void Burst(std::vector<double>& out, double length, double volume, std::uint32_t seed) {
    Noise noise{seed | 1u};
    const int count = static_cast<int>(length * kSampleRate);
    if (out.size() < static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count), 0.0);
    double low = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        low += (noise.Next() - low) * 0.15;  // a soft low-pass makes a thump rather than a hiss
        out[static_cast<std::size_t>(i)] += low * std::exp(-5.0 * t) * volume * 2.5;
    }
}

std::vector<std::int16_t> Finish(const std::vector<double>& mix) {
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix) samples.push_back(ToSample(v));
    return samples;
}

}  // namespace

// The first matching branch wins, so the order matters: a name holding both "bomb" and "coin" gets
// the thump. "sound_button1" gets one blip of 0.07 s, while "sound_icecube" matches no word and
// takes the last branch, whose length is 0.16 to 0.28 s by hash.
std::vector<std::int16_t> SynthesizeEffect(const std::string& name) {
    const std::uint32_t h = Fnv(name);
    const double base = 330.0 * std::pow(2.0, static_cast<double>(h % 24) / 12.0);  // two octaves of pitches
    // One of four shares of square wave, 0 to 0.45, taken from other hash bits than the length.
    const double square = static_cast<double>((h >> 8) % 4) * 0.15;
    std::vector<double> mix;
    if (Has(name, "bomb") || Has(name, "break") || Has(name, "explo") || Has(name, "hit") || Has(name, "wall") ||
        Has(name, "stamp")) {
        Burst(mix, 0.35, 0.5, h);
        Note(mix, 0.0, 0.3, base * 0.5, base * 0.25, 0.35, 0.0);
    } else if (Has(name, "coin") || Has(name, "diamond") || Has(name, "collect") || Has(name, "reward") ||
               Has(name, "getheart") || Has(name, "gem")) {
        Note(mix, 0.0, 0.12, base * 2, base * 2, 0.35, 0.1);
        // Starts before the first note ends and lies a fifth above it, so the two overlap into a
        // chime.
        Note(mix, 0.08, 0.2, base * 3, base * 3, 0.35, 0.1);
    } else if (Has(name, "win") || Has(name, "levelpass") || Has(name, "finish") || Has(name, "newlevel")) {
        const double steps[] = {1.0, 1.26, 1.5, 2.0};
        for (int i = 0; i < 4; ++i) Note(mix, i * 0.11, 0.3, base * steps[i], base * steps[i], 0.3, square);
    } else if (Has(name, "faild") || Has(name, "failed") || Has(name, "faile")) {
        Note(mix, 0.0, 0.25, base, base * 0.8, 0.35, square);
        Note(mix, 0.2, 0.35, base * 0.75, base * 0.5, 0.35, square);
    } else if (Has(name, "button") || Has(name, "show") || Has(name, "drop")) {
        Note(mix, 0.0, 0.07, base * 1.5, base * 1.2, 0.4, 0.3);
    } else if (Has(name, "gen") || Has(name, "fly") || Has(name, "rush") || Has(name, "rotate")) {
        Note(mix, 0.0, 0.3, base * 0.7, base * 1.8, 0.35, square);
    } else {
        // Eating and other small events: one short note with a little fall.
        Note(mix, 0.0, 0.16 + static_cast<double>((h >> 4) % 5) * 0.03, base, base * 0.85, 0.38, square);
    }
    return Finish(mix);
}

std::vector<std::int16_t> SynthesizeMusic(const std::string& name) {
    const std::uint32_t h = Fnv(name);
    // Only the key depends on the word; the room tunes share 220 Hz with the map's music and
    // differ through the hash alone.
    const double root = Has(name, "ingame") ? 261.63 : 220.0;
    // A major pentatonic tune of 16 beats over a bass line: 8 seconds at 120 beats per minute.
    const double scale[] = {1.0, 1.125, 1.25, 1.5, 1.6875, 2.0};
    const double beat = 0.5;
    std::vector<double> mix(static_cast<std::size_t>(16 * beat * kSampleRate), 0.0);
    Noise pick{h | 1u};
    for (int i = 0; i < 16; ++i) {
        // Scales the noise to 0 to 5: a value of 0.5 gives 4.5, so degree 4 and 1.6875 times the
        // root.
        const int degree = static_cast<int>((pick.Next() + 1.0) * 3.0) % 6;
        Note(mix, i * beat, beat * 0.9, root * scale[degree], root * scale[degree], 0.22, 0.1);
        if (i % 4 == 0) {
            // The bass alternates between the root an octave down and the fifth above that,
            // changing every four beats.
            const double bass = root / 2 * (i % 8 == 0 ? 1.0 : 1.5);
            Note(mix, i * beat, beat * 3.8, bass, bass, 0.2, 0.0);
        }
    }
    // Notes that ring past the end are cut, so the loop stays exactly 8 seconds long.
    mix.resize(static_cast<std::size_t>(16 * beat * kSampleRate));
    return Finish(mix);
}

// Writes a 44-byte header and then the samples, low byte first whatever the machine's own byte
// order. No samples gives a header alone.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // The format block: 16 bytes long, PCM, one channel, the sample rate, bytes per second, 2
    // bytes per frame and 16 bits per sample. The rate times 2 holds only for mono 16-bit data.
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<std::uint32_t>(sampleRate));
    put32(static_cast<std::uint32_t>(sampleRate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace artgen
