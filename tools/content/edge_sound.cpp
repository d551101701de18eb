// Two short notes a fifth apart, falling, each with a soft attack and a quick decay so the
// sound clicks nowhere; a square-ish timbre (odd harmonics) keeps it distinct from speech and
// from the music's instruments.
#include "tools/content/edge_sound.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;
constexpr double note_seconds = 0.055;
constexpr double gap_seconds = 0.01;
constexpr double notes[] = {988.0, 659.0}; // B5, then E5
constexpr double peak = 0.5;               // about -6 dBFS

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// One note: the first three odd harmonics under an envelope that rises in 3 ms and decays.
void add_note(std::vector<int16_t>& samples, double frequency, int rate) {
    const int count = int(note_seconds * rate);
    const int attack = rate * 3 / 1000;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double rise = i < attack ? double(i) / attack : 1.0;
        const double fall = std::exp(-t * 40.0) * (1.0 - double(i) / count);
        const double w = 2.0 * pi * frequency * t;
        const double wave = std::sin(w) + std::sin(3 * w) / 3.0 + std::sin(5 * w) / 5.0;
        samples.push_back(int16_t(std::lround(32767.0 * peak * rise * fall * wave / 1.2)));
    }
}

} // namespace

std::vector<uint8_t> make_edge_sound(int rate) {
    std::vector<int16_t> samples;
    for (double frequency : notes) {
        add_note(samples, frequency, rate);
        samples.insert(samples.end(), size_t(gap_seconds * rate), 0);
    }
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * 2));
    put16(out, 2);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    for (int16_t s : samples) put16(out, uint16_t(s));
    return out;
}
