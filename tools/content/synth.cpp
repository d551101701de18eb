// Synthesizer voices: a soft detuned pad from a band-limited wavetable, an FM bell, a plucked
// harp from decaying harmonics, a round bass and a noise shaker; a stereo reverb of parallel
// comb filters and series all-pass filters; everything computed from fixed numbers.
#include "tools/content/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using std::numbers::pi;
// Each table holds 2^12 = 4096 points of one cycle. Changing table_bits changes table_size and the
// resolution of every voice together.
constexpr int table_bits = 12;
constexpr int table_size = 1 << table_bits;

// One cycle of a waveform, read with a phase in cycles and linear interpolation.
struct Wavetable {
    // The extra sample at index table_size is computed like the others and closes the cycle, so
    // at() can read samples[i + 1] when i = table_size − 1 without wrapping.
    std::array<float, table_size + 1> samples{};
    float at(double phase) const {
        // Only the fractional part of the phase is used, so phases that grow without bound (step ×
        // i) stay valid. floor also maps negative phases into 0..1: −0.25 becomes 0.75, which is
        // position 3072.
        const double position = (phase - std::floor(phase)) * table_size;
        const int i = int(position);
        const float t = float(position - i);
        return samples[i] + (samples[i + 1] - samples[i]) * t;
    }
};

// Sums sines of harmonics 1..harmonics, weighting harmonic n by 1/n^rolloff, then scales the
// result to a peak of 1. With one harmonic this is a pure sine. With rolloff 1.6 the 2nd harmonic
// sits at about 0.33 of the fundamental.
Wavetable make_table(int harmonics, double rolloff) {
    Wavetable table;
    double peak = 0;
    for (int i = 0; i <= table_size; ++i) {
        double v = 0;
        for (int n = 1; n <= harmonics; ++n)
            v += std::sin(2 * pi * n * i / table_size) / std::pow(n, rolloff);
        table.samples[i] = float(v);
        peak = std::max(peak, std::fabs(v));
    }
    // The division by peak gives every table a largest magnitude of exactly 1, whatever the
    // harmonic mix.
    for (float& s : table.samples) s = float(s / peak);
    return table;
}

// The table is built on the first call and shared by every voice after that.
const Wavetable& sine_table() {
    static const Wavetable table = make_table(1, 1);
    return table;
}

const Wavetable& pad_table() {
    static const Wavetable table = make_table(14, 1.6);
    return table;
}

// An equal-tempered pitch number: 69 gives 440 Hz, and each step is a semitone, so 57 gives 220 Hz
// and 81 gives 880 Hz.
double frequency(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// Adds a mono voice into the circular stereo loop at start with constant-power panning.
struct Mixer {
    AudioLoop& loop;
    void add(const std::vector<float>& voice, long start, double pan, double volume) {
        // Maps pan −1..1 to an angle of 0..π/2. Since cos² + sin² = 1 the power stays constant:
        // pan 0 gives each side 0.707 × volume, and pan −1 puts everything on the left.
        const double angle = (pan + 1) * pi / 4;
        const float gl = float(std::cos(angle) * volume), gr = float(std::sin(angle) * volume);
        const long size = long(loop.left.size());
        // Wraps start into 0..size−1, negative starts included: start −3 with size 100 gives 97. A
        // voice longer than the loop keeps wrapping and adds onto itself.
        long at = ((start % size) + size) % size;
        for (float s : voice) {
            loop.left[at] += s * gl;
            loop.right[at] += s * gr;
            if (++at == size) at = 0;
        }
    }
};

std::vector<float> pad_voice(double f, double seconds, int rate, double detune_cents,
                             double phase) {
    // Times are in seconds. The voice lasts the held time plus the release.
    const double attack = 0.9, release = 1.6;
    const long count = long((seconds + release) * rate);
    std::vector<float> out(count);
    // The detune is in cents: 7 cents multiplies the frequency by 2^(7/1200), about 1.004.
    const double step = f * std::pow(2.0, detune_cents / 1200) / rate;
    const Wavetable& table = pad_table();
    const Wavetable& sine = sine_table();
    const long held = long(seconds * rate);
    // The per-sample factor of an exponential fall with time constant release/4 = 0.4 s. By the
    // end of the 1.6 s release the level is about e^−4 ≈ 0.018.
    const double fade = std::exp(-1.0 / (release / 4 * rate));
    double tail = 1.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double env = std::min(1.0, t / attack);
        // Smoothstep, 3e² − 2e³, makes the attack begin and end without a corner.
        env = env * env * (3 - 2 * env);
        if (i > held) env *= (tail *= fade);
        // A slow swell keeps long chords alive.
        const double swell = 1.0 + 0.08 * sine.at(0.23 * t + phase);
        // The phase argument offsets the waveform itself, so the three pad voices of one note do
        // not start in step.
        out[i] = float(table.at(phase + step * i) * env * swell);
    }
    return out;
}

std::vector<float> bell_voice(double f, double seconds, int rate) {
    // A note rings for at least 0.4 s plus 1.8 s whatever its length, so short notes still ring
    // out.
    const double ring = std::max(seconds, 0.4) + 1.8;
    const long count = long(ring * rate);
    std::vector<float> out(count);
    const Wavetable& sine = sine_table();
    // All three rates are in cycles per sample. The modulator runs at 2× and the sparkle at 7× the
    // note.
    const double carrier = f / rate, modulator = 2.0 * f / rate, sparkle = 7.0 * f / rate;
    // Exponential decays advance by one multiplication a sample.
    const double index_step = std::exp(-1.0 / (0.3 * rate)),
                 level_step = std::exp(-1.0 / (0.9 * rate)),
                 sparkle_step = std::exp(-1.0 / (0.08 * rate));
    double index_decay = 1, level = 1, sparkle_decay = 1;
    const long fade_from = long((ring - 0.3) * rate);
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // The modulation index falls from 1.85 toward 0.25, so the bell starts bright and settles
        // toward a nearly pure tone.
        const double index = 1.6 * index_decay + 0.25;
        double env = std::min(1.0, t / 0.004) * level;
        // For the last 0.3 s the level falls linearly to zero at the final sample, so the voice
        // ends without a click.
        if (i > fade_from) env *= double(count - i) / double(count - fade_from);
        const double m =
            sine.at(modulator * i) * index + 0.12 * sparkle_decay * sine.at(sparkle * i);
        // m is a phase shift in radians; dividing it by 2π turns it into cycles for the table.
        out[i] = float(sine.at(carrier * i + m / (2 * pi)) * env);
        index_decay *= index_step;
        level *= level_step;
        sparkle_decay *= sparkle_step;
    }
    return out;
}

// A pluck ignores the note's length and always lasts 2.6 s.
std::vector<float> pluck_voice(double f, int rate) {
    const double ring = 2.6;
    const long count = long(ring * rate);
    std::vector<float> out(count);
    const Wavetable& sine = sine_table();
    for (int n = 1; n <= 8; ++n) {
        // The stiffness factor grows with n²: the 8th harmonic is 2.56 % sharp.
        const double fn = f * n * (1 + 0.0004 * n * n); // a touch of string stiffness
        // fn rises with n, so once one harmonic passes 0.45 × rate, all the higher ones would too.
        if (fn > rate * 0.45) break;
        // Harmonic n has amplitude 1/n^1.3 and decay time 1.4/(1 + 0.7n): 0.82 s for the
        // fundamental and 0.21 s for the 8th, so the sound dulls as it rings.
        const double amplitude = 1.0 / std::pow(n, 1.3), decay = 1.4 / (1 + 0.7 * n);
        const double step = fn / rate, decay_step = std::exp(-1.0 / (decay * rate));
        double level = amplitude;
        // The loop stops once a harmonic falls below 1e-5, which skips work that would add nothing
        // audible.
        for (long i = 0; i < count && level > 1e-5; ++i) {
            out[i] += float(sine.at(step * i) * level);
            level *= decay_step;
        }
    }
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // Applies a 3 ms attack, and a linear fade over the last 0.2 s to zero at the end.
        out[i] *= float(std::min(1.0, t / 0.003) * (t > ring - 0.2 ? (ring - t) / 0.2 : 1.0));
    }
    return out;
}

std::vector<float> bass_voice(double f, double seconds, int rate) {
    const double release = 0.15;
    const long count = long((seconds + release) * rate);
    std::vector<float> out(count);
    const Wavetable& sine = sine_table();
    // punch decays with a 0.25 s time constant, lifting the start of the note from 0.7 to 1.0 of
    // full level.
    const double step = f / rate, punch_step = std::exp(-1.0 / (0.25 * rate));
    double punch = 1;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double env = std::min(1.0, t / 0.012) * (0.7 + 0.3 * punch);
        punch *= punch_step;
        // After the held time, the level falls linearly to zero over the 0.15 s release.
        if (t > seconds) env *= 1 - (t - seconds) / release;
        const double p = step * i;
        // The harmonic weights 1 + 0.28 + 0.08 add up to 1.36, so dividing by it keeps the peak
        // within 1.
        out[i] = float((sine.at(p) + 0.28 * sine.at(2 * p) + 0.08 * sine.at(3 * p)) * env / 1.36);
    }
    return out;
}

// The seed is passed by reference, so each hit continues one sequence. render_score starts that
// sequence from a fixed value, so renders repeat exactly.
std::vector<float> shaker_voice(int rate, uint32_t& seed) {
    const long count = long(0.12 * rate);
    std::vector<float> out(count);
    float previous = 0;
    for (long i = 0; i < count; ++i) {
        // A linear congruential step; unsigned wraparound makes it modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // The bits are read as a signed number and scaled to −1..1.
        const float noise = float(int32_t(seed) / 2147483648.0);
        const double t = double(i) / rate;
        // The hit lasts 120 ms: a 4 ms attack, then a decay with a 35 ms time constant.
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.035);
        out[i] = float((noise - previous) * 0.5 * env); // differencing keeps only the hiss
        previous = noise;
    }
    return out;
}

// A Schroeder-Moorer reverb: eight damped combs in parallel, then four all-pass filters.
struct Reverb {
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        // The one-pole low-pass state that damps the comb's feedback.
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t at = 0;
    };
    std::vector<Comb> combs;
    std::vector<AllPass> passes;
    // spread is added to every delay length, so the rooms differ: render_score uses 0 for the left
    // room and 23 for the right, which decorrelates the two sides.
    Reverb(int rate, int spread) {
        const int comb_lengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        const int pass_lengths[4] = {556, 441, 341, 225};
        for (int n : comb_lengths)
            combs.push_back({std::vector<float>(size_t((n + spread) * rate / 44100.0)), 0, 0});
        for (int n : pass_lengths)
            passes.push_back({std::vector<float>(size_t((n + spread) * rate / 44100.0)), 0});
    }
    float process(float input) {
        const float feedback = 0.84f, damping = 0.25f;
        float sum = 0;
        for (Comb& c : combs) {
            const float out = c.line[c.at];
            // A one-pole low-pass in the feedback loop. It keeps a quarter of the previous value,
            // so each repeat is duller than the one before.
            c.store = out * (1 - damping) + c.store * damping;
            c.line[c.at] = input + c.store * feedback;
            if (++c.at == c.line.size()) c.at = 0;
            sum += out;
        }
        for (AllPass& a : passes) {
            const float delayed = a.line[a.at];
            // An all-pass with gain 0.5: it smears the echoes in time without colouring their
            // spectrum.
            const float out = delayed - sum;
            a.line[a.at] = sum + delayed * 0.5f;
            if (++a.at == a.line.size()) a.at = 0;
            sum = out;
        }
        return sum;
    }
};

} // namespace

AudioLoop render_score(const Score& score, int rate) {
    AudioLoop loop;
    loop.rate = rate;
    // At tempo 120 a beat lasts 0.5 s.
    const double seconds_per_beat = 60.0 / score.tempo;
    // For 16 beats at tempo 120 and 44100 Hz the loop holds 352800 samples. At least one sample is
    // kept, so Mixer's modulo never divides by zero.
    const long size = std::max(1L, std::lround(score.total_beats * seconds_per_beat * rate));
    loop.left.assign(size, 0);
    loop.right.assign(size, 0);
    Mixer mixer{loop};
    uint32_t seed = 0x5EED1234u;
    int voice_number = 0;
    for (const NoteEvent& note : score.notes) {
        // note.instrument must be a valid index into score.instruments.
        const Instrument& instrument = score.instruments[note.instrument];
        const long start = std::lround(note.start * seconds_per_beat * rate);
        const double seconds = note.length * seconds_per_beat;
        // A negative pitch gives f = 0.
        const double f = note.pitch >= 0 ? frequency(note.pitch) : 0;
        // Counts every note, of any sound, and is used to vary the starting phase of the pad
        // between notes.
        ++voice_number;
        switch (instrument.sound) {
        case Sound::Pad:
            // Three slightly detuned voices spread across the stereo field make the pad wide.
            for (int k = -1; k <= 1; ++k)
                mixer.add(pad_voice(f, seconds, rate, k * 7.0, 0.13 * voice_number + 0.31 * k),
                          start, std::clamp(instrument.pan + 0.45 * k, -1.0, 1.0),
                          instrument.volume / 3);
            break;
        case Sound::Bell:
            mixer.add(bell_voice(f, seconds, rate), start, instrument.pan, instrument.volume);
            break;
        case Sound::Pluck:
            mixer.add(pluck_voice(f, rate), start, instrument.pan, instrument.volume);
            break;
        case Sound::Bass:
            mixer.add(bass_voice(f, seconds, rate), start, instrument.pan, instrument.volume);
            break;
        case Sound::Shaker:
            mixer.add(shaker_voice(rate, seed), start, instrument.pan, instrument.volume);
            break;
        }
    }
    // The reverb runs once over the loop to fill its lines, then again to produce the output,
    // so the tail from the loop's end is already sounding at its start.
    Reverb left_room(rate, 0), right_room(rate, 23);
    std::vector<float> wet_left(size), wet_right(size);
    for (int pass = 0; pass < 2; ++pass)
        for (long i = 0; i < size; ++i) {
            // The reverb is fed a mono mix at 6 % level.
            const float input = (loop.left[i] + loop.right[i]) * 0.5f * 0.06f;
            wet_left[i] = left_room.process(input);
            wet_right[i] = right_room.process(input);
        }
    // The peak starts just above zero, so a silent loop does not divide by zero.
    float peak = 1e-6f;
    for (long i = 0; i < size; ++i) {
        loop.left[i] = loop.left[i] * 0.8f + wet_left[i];
        loop.right[i] = loop.right[i] * 0.8f + wet_right[i];
        peak = std::max({peak, std::fabs(loop.left[i]), std::fabs(loop.right[i])});
    }
    // A peak of 0.89 is about −1 dBFS (10^(−1/20) ≈ 0.891).
    const float gain = 0.89f / peak;
    for (long i = 0; i < size; ++i) {
        loop.left[i] *= gain;
        loop.right[i] *= gain;
    }
    return loop;
}
