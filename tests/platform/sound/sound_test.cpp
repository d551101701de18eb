// Sound: the volume table, WAV and Ogg Vorbis decoding (the Ogg files encoded here with
// libvorbisenc), conversion to the device's stereo format, the mixer, and the play state machine
// on SDL's real audio path with the dummy driver.

#include "platform/sound/sound.h"
#include "platform/sound/sound_decode.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/speech_channel.h"
#include "tests/platform/child_process.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// libvorbisenc's setup keeps one block per encoder that vorbis_info_clear does not free; the
// encoder is only used here to make test files.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_encode_setup_init\n";
}

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void put_tag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A sample value in -1..1 for frame f and channel c.
double tone(size_t f, int c) {
    return 0.5 * std::sin(0.05 * double(f) + c);
}

// A RIFF WAVE file; `extra` chunks go before the data chunk, data_size overrides the length.
Bytes make_wav(int rate, int channels, int bits, uint16_t tag, size_t frames,
               const Bytes& extra = {}, int64_t data_size = -1) {
    Bytes data;
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            double v = tone(f, c);
            if (tag == 3 && bits == 32) {
                float x = float(v);
                uint32_t u;
                std::memcpy(&u, &x, 4);
                put32(data, u);
            } else if (tag == 3) {
                uint64_t u;
                std::memcpy(&u, &v, 8);
                put32(data, uint32_t(u));
                put32(data, uint32_t(u >> 32));
            } else {
                int64_t s = std::lround(v * 2147483647.0); // 32-bit, cut down below
                if (bits == 8) data.push_back(uint8_t((s >> 24) + 128));
                if (bits == 16) put16(data, uint32_t(s >> 16));
                if (bits == 24) {
                    data.push_back(uint8_t(s >> 8));
                    put16(data, uint32_t(s >> 16));
                }
                if (bits == 32) put32(data, uint32_t(s));
            }
        }
    Bytes fmt;
    bool extensible = tag == 0xFFFE;
    put16(fmt, tag);
    put16(fmt, uint32_t(channels));
    put32(fmt, uint32_t(rate));
    put32(fmt, uint32_t(rate * channels * bits / 8));
    put16(fmt, uint32_t(channels * bits / 8));
    put16(fmt, uint32_t(bits));
    if (extensible) {
        put16(fmt, 22);
        put16(fmt, uint32_t(bits));
        put32(fmt, 3);
        put16(fmt, 1); // sub-format: integer PCM, then the rest of its GUID
        const uint8_t rest[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), rest, rest + 14);
    }
    Bytes out;
    put_tag(out, "RIFF");
    put32(out, 0);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, uint32_t(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    out.insert(out.end(), extra.begin(), extra.end());
    put_tag(out, "data");
    put32(out, data_size < 0 ? uint32_t(data.size()) : uint32_t(data_size));
    out.insert(out.end(), data.begin(), data.end());
    uint32_t riff = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

// An Ogg Vorbis file of the tone, encoded with libvorbisenc; links of a chained file need serial
// numbers of their own.
Bytes make_ogg(int rate, int channels, size_t frames, int serial = 7) {
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.4f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    Bytes out;
    ogg_page page;
    auto write_page = [&]() {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    while (ogg_stream_flush(&stream, &page)) write_page();
    size_t done = 0;
    bool end = false;
    while (!end) {
        size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c) buffer[c][f] = float(tone(done + f, c));
        }
        vorbis_analysis_wrote(&dsp, int(n));
        done += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    write_page();
                    if (ogg_page_eos(&page)) end = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

TEST(Volume, AttenuationTable) {
    const int table[][2] = {{100, 0},    {150, 0},   {99, -9},   {75, -250},  {50, -603},
                            {10, -2000}, {2, -3398}, {1, -4000}, {0, -10000}, {-5, -10000}};
    for (const auto& t : table) EXPECT_EQ(volume_attenuation(t[0]), t[1]) << "volume " << t[0];
    EXPECT_FLOAT_EQ(volume_gain(100), 1.0f);
    EXPECT_NEAR(volume_gain(50), std::pow(10.0, -603 / 2000.0), 1e-6);
    EXPECT_NEAR(volume_gain(10), 0.1, 1e-6);
    EXPECT_EQ(volume_gain(0), 0.0f);
    EXPECT_EQ(volume_gain(-5), 0.0f);
}

TEST(WavDecode, FormatsGiveRateChannelsLengthAndSamples) {
    struct Case {
        const char* name;
        int rate, channels, bits;
        uint16_t tag;
        int tolerance; // in 16-bit steps: 8-bit files lose the low byte
    };
    const Case cases[] = {
        {"8-bit mono", 8000, 1, 8, 1, 256},
        {"16-bit stereo", 44100, 2, 16, 1, 1},
        {"24-bit stereo", 48000, 2, 24, 1, 1},
        {"32-bit mono", 22050, 1, 32, 1, 1},
        {"float stereo", 44100, 2, 32, 3, 1},
        {"double mono", 44100, 1, 64, 3, 1},
        {"extensible 16-bit", 32000, 2, 16, 0xFFFE, 1},
        {"six channels", 48000, 6, 16, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes wav = make_wav(c.rate, c.channels, c.bits, c.tag, 1000);
        Pcm pcm;
        ASSERT_TRUE(decode_sound(wav.data(), wav.size(), pcm));
        EXPECT_EQ(pcm.rate, c.rate);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.frames(), 1000u);
        for (size_t f : {size_t(0), size_t(17), size_t(999)})
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_NEAR(pcm.samples[f * size_t(c.channels) + size_t(ch)], tone(f, ch) * 32768.0,
                            c.tolerance);
    }
}

TEST(WavDecode, ChunksLengthsAndDamage) {
    // An odd-length chunk before the data is padded to an even length.
    Bytes odd;
    put_tag(odd, "LIST");
    put32(odd, 3);
    odd.insert(odd.end(), {'a', 'b', 'c', 0});
    Bytes wav = make_wav(44100, 2, 16, 1, 100, odd);
    Pcm pcm;
    ASSERT_TRUE(decode_wav(wav.data(), wav.size(), pcm));
    EXPECT_EQ(pcm.frames(), 100u);
    // A data length left unset by a recorder is read as far as the file goes.
    wav = make_wav(44100, 2, 16, 1, 100, {}, 0xFFFFFFFF);
    ASSERT_TRUE(decode_wav(wav.data(), wav.size(), pcm));
    EXPECT_EQ(pcm.frames(), 100u);
    // A half frame at the end is dropped.
    wav = make_wav(44100, 2, 16, 1, 100);
    wav.resize(wav.size() - 2);
    ASSERT_TRUE(decode_wav(wav.data(), wav.size(), pcm));
    EXPECT_EQ(pcm.frames(), 99u);

    Bytes good = make_wav(44100, 2, 16, 1, 10);
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        for (uint8_t v : bytes) b.at(at++) = v;
        return b;
    };
    const Bytes bad[] = {
        {},
        Bytes(good.begin(), good.begin() + 30), // cut inside the format chunk
        with(20, {2, 0}),                       // ADPCM
        with(22, {0, 0}),                       // no channels
        with(22, {9, 0}),                       // more channels than any layout
        with(32, {1, 0}),                       // block smaller than a frame
        with(34, {12, 0}),                      // 12-bit samples
        with(36, {'j', 'u', 'n', 'k'}),         // no data chunk
        with(8, {'A', 'V', 'I', ' '}),
    };
    for (const Bytes& b : bad) {
        EXPECT_FALSE(decode_sound(b.data(), b.size(), pcm));
        EXPECT_TRUE(pcm.samples.empty());
    }
}

// A data chunk without a whole frame is a valid sound of no samples, in every sample format.
TEST(WavDecode, EmptyDataGivesNoSamples) {
    struct Case {
        int bits;
        uint16_t tag;
    };
    for (Case c : {Case{16, 1}, Case{8, 1}, Case{24, 1}, Case{32, 3}}) {
        SCOPED_TRACE(c.bits);
        Bytes wav = make_wav(44100, 2, c.bits, c.tag, 0);
        Pcm pcm;
        ASSERT_TRUE(decode_sound(wav.data(), wav.size(), pcm));
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_TRUE(pcm.samples.empty());
    }
}

// At most 64,000,000 bytes of PCM are kept; the rest of a longer sound is dropped.
TEST(WavDecode, LongSoundsAreCut) {
    const size_t frames = 16000000 + 10;
    Bytes wav = make_wav(44100, 2, 16, 1, 0, {}, int64_t(frames * 4));
    wav.resize(wav.size() + frames * 4, 0x11);
    Pcm pcm;
    ASSERT_TRUE(decode_wav(wav.data(), wav.size(), pcm));
    EXPECT_EQ(pcm.samples.size() * 2, max_pcm_bytes);
    EXPECT_EQ(pcm.frames(), 16000000u);
}

// The cap holds for the converted sound too: a stream is cut to what fits at the device's rate.
TEST(Convert, CutToTheCapOnceConverted) {
    struct Case {
        int rate, channels;
        size_t frames;
        bool cut;
    };
    const Case cases[] = {
        {1000, 1, 500000, true},     // grows 88-fold: 176 MB converted
        {8000, 2, 3000000, true},    // 66 MB converted
        {22050, 1, 7999999, false},  // just under 64,000,000 bytes converted
        {48000, 6, 4800, false},     // shrinks
        {44100, 2, 16000000, false}, // exactly the cap, at the device's rate already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        Pcm pcm;
        pcm.rate = c.rate;
        pcm.channels = c.channels;
        pcm.samples.assign(c.frames * size_t(c.channels), 7);
        cut_to_stereo_cap(pcm, 44100);
        EXPECT_LE(stereo_bytes_at(pcm, 44100), max_pcm_bytes);
        if (!c.cut) {
            EXPECT_EQ(pcm.frames(), c.frames);
            continue;
        }
        EXPECT_LT(pcm.frames(), c.frames);
        // Not a frame more than fits.
        EXPECT_GT(uint64_t(converted_frames(pcm.frames() + 1, c.rate, 44100)) * 4, max_pcm_bytes);
    }
}

TEST(OggDecode, RoundTripKeepsLengthRateAndChannels) {
    struct Case {
        int rate, channels;
        size_t frames;
    };
    const Case cases[] = {{44100, 2, 44100}, {22050, 1, 12345}, {48000, 6, 4800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        Bytes ogg = make_ogg(c.rate, c.channels, c.frames);
        Pcm pcm;
        ASSERT_TRUE(decode_sound(ogg.data(), ogg.size(), pcm));
        EXPECT_EQ(pcm.rate, c.rate);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.frames(), c.frames);
        EXPECT_TRUE(pcm.vorbis_order);
        // Lossy, but the tone is still there: compare the signal's power.
        double power = 0, expected = 0;
        for (size_t f = 0; f < pcm.frames(); ++f) {
            double s = pcm.samples[f * size_t(c.channels)] / 32768.0;
            power += s * s;
            expected += tone(f, 0) * tone(f, 0);
        }
        EXPECT_NEAR(power / expected, 1.0, 0.1);
    }
}

TEST(OggDecode, DamagedStreams) {
    Bytes ogg = make_ogg(44100, 2, 20000);
    Pcm pcm;
    const Bytes bad[] = {
        {'O', 'g', 'g', 'S'},
        Bytes(ogg.begin(), ogg.begin() + 40), // cut inside the headers
        [&] {
            Bytes b = ogg;
            std::fill(b.begin() + 30, b.begin() + 60, 0x55); // identification header spoilt
            return b;
        }(),
    };
    for (const Bytes& b : bad) EXPECT_FALSE(decode_sound(b.data(), b.size(), pcm));
    // A stream cut in its audio keeps what was complete.
    Bytes cut(ogg.begin(), ogg.begin() + long(ogg.size() * 2 / 3));
    if (decode_sound(cut.data(), cut.size(), pcm)) {
        EXPECT_GT(pcm.frames(), 0u);
        EXPECT_LT(pcm.frames(), 20000u);
    }
}

// A chained file keeps its links while they share the first link's format and stops at the
// first link that changes it.
TEST(OggDecode, ChainedLinks) {
    struct Case {
        int second_rate, second_channels;
        size_t frames;
    };
    const Case cases[] = {
        {44100, 2, 3000 + 2000}, // same format: both links
        {22050, 2, 3000},        // other rate: the first link only
        {44100, 1, 3000},        // other channel count: the first link only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second_rate << " Hz, " << c.second_channels);
        Bytes ogg = make_ogg(44100, 2, 3000, 1);
        Bytes second = make_ogg(c.second_rate, c.second_channels, 2000, 2);
        ogg.insert(ogg.end(), second.begin(), second.end());
        Pcm pcm;
        ASSERT_TRUE(decode_sound(ogg.data(), ogg.size(), pcm));
        EXPECT_EQ(pcm.rate, 44100);
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.frames(), c.frames);
        EXPECT_EQ(pcm.samples.size(), c.frames * 2);
    }
}

// Handing the decoded sound over gives what converting a copy gives, leaves the input empty,
// and moves stereo at the device rate without copying it.
TEST(Convert, TakingOverMatchesConvertingACopy) {
    struct Case {
        int rate, channels;
        size_t samples;
        int device_rate;
    };
    const Case cases[] = {
        {44100, 2, 2000, 44100},                          // moved as it is
        {44100, 2, 2001, 44100},                          // a stray half frame is dropped
        {22050, 2, 2000, 44100},                          // resampled from its own samples
        {44100, 2, 2001, 48000}, {44100, 1, 1000, 44100}, // doubled
        {48000, 6, 600, 44100},                           // mixed down and resampled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, "
                                        << c.samples << " samples to " << c.device_rate);
        Pcm in;
        in.rate = c.rate;
        in.channels = c.channels;
        in.vorbis_order = true;
        for (size_t i = 0; i < c.samples; ++i)
            in.samples.push_back(int16_t(tone(i / size_t(c.channels), int(i % 2)) * 30000));
        Pcm copied, taken;
        ASSERT_TRUE(convert_to_stereo(in, c.device_rate, copied));
        const int16_t* before = in.samples.data();
        ASSERT_TRUE(convert_to_stereo(std::move(in), c.device_rate, taken));
        EXPECT_TRUE(in.samples.empty());
        EXPECT_EQ(taken.rate, c.device_rate);
        EXPECT_EQ(taken.channels, 2);
        EXPECT_EQ(taken.samples.size() % 2, 0u);
        EXPECT_EQ(taken.samples, copied.samples);
        if (c.channels == 2 && c.rate == c.device_rate) {
            EXPECT_EQ(taken.samples.data(), before);
        }
    }
}

TEST(Convert, StereoAtTheDeviceRate) {
    Pcm mono;
    mono.rate = 22050;
    mono.channels = 1;
    for (size_t f = 0; f < 22050; ++f) mono.samples.push_back(int16_t(tone(f, 0) * 32767));
    Pcm out;
    ASSERT_TRUE(convert_to_stereo(mono, 44100, out));
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.frames(), 44100u);
    for (size_t f = 1000; f < 1010; ++f) EXPECT_EQ(out.samples[2 * f], out.samples[2 * f + 1]);

    // Same rate: samples pass unchanged, mono doubled.
    ASSERT_TRUE(convert_to_stereo(mono, 22050, out));
    ASSERT_EQ(out.frames(), 22050u);
    EXPECT_EQ(out.samples[2 * 500], mono.samples[500]);
    EXPECT_EQ(out.samples[2 * 500 + 1], mono.samples[500]);

    // Five-one: a centre-only signal lands equally on both sides; a left-only one on the left.
    struct Surround {
        bool vorbis;
        int centre, left;
    };
    for (Surround s : {Surround{false, 2, 0}, Surround{true, 1, 0}}) {
        Pcm six;
        six.rate = 48000;
        six.channels = 6;
        six.vorbis_order = s.vorbis;
        six.samples.assign(6 * 10, 0);
        for (int f = 0; f < 5; ++f) six.samples[size_t(6 * f + s.centre)] = 20000;
        for (int f = 5; f < 10; ++f) six.samples[size_t(6 * f + s.left)] = 20000;
        ASSERT_TRUE(convert_to_stereo(six, 48000, out));
        EXPECT_EQ(out.samples[0], out.samples[1]);
        EXPECT_GT(out.samples[0], 0);
        EXPECT_GT(out.samples[10], 0);
        EXPECT_EQ(out.samples[11], 0);
    }
}

TEST(Mixer, GainLoopAndEnd) {
    Voice v;
    v.samples = {1000, -1000, 2000, -2000, 3000, -3000}; // three frames
    v.playing = true;
    std::vector<int32_t> acc(8, 0);
    mix_voice(v, acc.data(), 4);
    // Without loop: three frames, then silence; the voice stops and rewinds.
    EXPECT_EQ(acc, (std::vector<int32_t>{1000, -1000, 2000, -2000, 3000, -3000, 0, 0}));
    EXPECT_FALSE(v.playing);
    EXPECT_EQ(v.position, 0u);
    // Looping wraps around; the gain scales every sample.
    v.playing = v.loop = true;
    v.gain = volume_gain(10);
    acc.assign(8, 0);
    mix_voice(v, acc.data(), 4);
    EXPECT_EQ(acc, (std::vector<int32_t>{100, -100, 200, -200, 300, -300, 100, -100}));
    EXPECT_TRUE(v.playing);
    EXPECT_EQ(v.position, 1u);
    v.gain = volume_gain(0);
    acc.assign(8, 0);
    mix_voice(v, acc.data(), 4);
    EXPECT_EQ(acc, std::vector<int32_t>(8, 0));
}

// What the sound service held before streaming: the stream decoded whole and converted to
// stereo at the rate, cut where the cap cuts it.
std::vector<int16_t> whole_decode(const Bytes& ogg, int rate) {
    Pcm decoded, converted;
    EXPECT_TRUE(decode_sound(ogg.data(), ogg.size(), decoded));
    cut_to_stereo_cap(decoded, rate);
    EXPECT_TRUE(convert_to_stereo(std::move(decoded), rate, converted));
    return converted.samples;
}

// A streamed voice and the same sound decoded whole mix the very same samples through every
// play state: a loop boundary, a volume change, pause and resume, stop and play, the end of a
// sound without loop. Buffers of odd sizes show that a piece's edges change nothing.
TEST(Mixer, StreamedMatchesTheWholeDecode) {
    struct Case {
        int rate, channels;
        size_t frames;
        const char* what;
    };
    const Case cases[] = {
        {44100, 2, 20000, "stereo at the device rate, the music's own form"},
        {44100, 1, 9000, "mono"},
        {44100, 6, 7000, "five-one, mixed down"},
        {22050, 2, 9000, "resampled"},
        {48000, 1, 9000, "mono, resampled"},
    };
    const size_t buffers[] = {2048, 1, 777, 4096, 2048, 3001, 64};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes ogg = make_ogg(c.rate, c.channels, c.frames);
        Voice whole, streamed;
        whole.samples = whole_decode(ogg, 44100);
        streamed.stream = open_ogg_stream(ogg.data(), ogg.size(), 44100);
        ASSERT_TRUE(streamed.stream);
        const size_t total = whole.samples.size() / 2;
        ASSERT_GT(total, 0u);
        size_t turn = 0;
        // Mixes about `frames` frames into both, buffer by buffer, and compares them.
        auto mix_both = [&](size_t frames, const char* step) {
            for (size_t done = 0; done < frames; ++turn) {
                const size_t n = buffers[turn % std::size(buffers)];
                std::vector<int32_t> a(n * 2, 0), b(n * 2, 0);
                mix_voice(whole, a.data(), n);
                mix_voice(streamed, b.data(), n);
                ASSERT_EQ(a, b) << step << ", frame " << done;
                done += n;
            }
        };
        // Each step changes both voices as the sound service does.
        auto both = [&](const std::function<void(Voice&)>& change) {
            change(whole);
            change(streamed);
        };
        auto play = [](bool loop) {
            return [loop](Voice& v) {
                v.position = 0;
                v.loop = loop;
                v.paused = false;
                v.playing = true;
            };
        };
        both(play(true));
        mix_both(total + total / 2, "over the loop boundary");
        both([](Voice& v) { v.gain = volume_gain(50); });
        mix_both(5000, "at half volume");
        both([](Voice& v) { v.playing = false, v.paused = true; });
        mix_both(3000, "paused");
        both([](Voice& v) { v.playing = true, v.paused = false; });
        for (int volume = 90; volume >= 10; volume -= 10) {
            both([volume](Voice& v) { v.gain = volume_gain(volume); });
            mix_both(700, "fading out");
        }
        both([](Voice& v) { v.playing = v.paused = false, v.position = 0; });
        mix_both(2000, "stopped");
        both(play(true));
        mix_both(total / 3, "played again");
        both(play(false));
        mix_both(total + 5000, "to the end without loop");
        EXPECT_FALSE(whole.playing);
        EXPECT_FALSE(streamed.playing);
    }
}

// A stream ends where the whole decoding ends, also when it breaks off in its audio, and one
// that gives nothing more stops its voice instead of spinning.
TEST(Mixer, StreamEnds) {
    const Bytes ogg = make_ogg(44100, 2, 20000);
    const Bytes cut(ogg.begin(), ogg.begin() + long(ogg.size() * 2 / 3));
    for (const Bytes* bytes : {&ogg, &cut}) {
        OggStreamPtr stream = open_ogg_stream(bytes->data(), bytes->size(), 44100);
        Pcm decoded;
        // A stream cut before its last page may not open at all, whole or streamed.
        ASSERT_EQ(bool(stream), decode_sound(bytes->data(), bytes->size(), decoded));
        if (!stream) continue;
        const std::vector<int16_t> expected = whole_decode(*bytes, 44100);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int16_t> got(expected.size() + 200, 0);
            EXPECT_EQ(read_ogg_stream(*stream, got.data(), expected.size() / 2 + 100),
                      expected.size() / 2);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
            EXPECT_EQ(read_ogg_stream(*stream, got.data(), 100), 0u);
            rewind_ogg_stream(*stream);
            EXPECT_TRUE(ogg_stream_at_start(*stream));
        }
    }
    const Bytes junk(500, 0x42);
    EXPECT_FALSE(open_ogg_stream(junk.data(), junk.size(), 44100));
    EXPECT_FALSE(open_ogg_stream(nullptr, 0, 44100));
}

bool wait_for(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class SoundDevice : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(init_sound(), 0) << SDL_GetError(); }
    void TearDown() override { release_sound(); }
};

TEST_F(SoundDevice, StateMachine) {
    Bytes music = make_wav(44100, 2, 16, 1, 44100 * 5);
    ASSERT_NE(load_sound(0, music.data(), music.size()), 0);
    EXPECT_EQ(sound_status(0), sound_stopped);
    EXPECT_NE(play_sound(0, 1), 0);
    EXPECT_EQ(sound_status(0), sound_playing);
    pause_sound(0);
    EXPECT_EQ(sound_status(0), sound_paused);
    resume_sound(0);
    EXPECT_EQ(sound_status(0), sound_playing);
    set_sound_volume(0, 150);
    set_sound_volume(0, -5);
    EXPECT_EQ(sound_status(0), sound_playing); // silence is still playing
    stop_sound(0);
    EXPECT_EQ(sound_status(0), sound_stopped);
    pause_sound(0); // a stopped sound has nothing to pause
    EXPECT_EQ(sound_status(0), sound_stopped);
    resume_sound(0); // from the beginning
    EXPECT_EQ(sound_status(0), sound_playing);
    stop_sound(0);

    // A short sound without loop ends by itself; with loop it goes on past its end.
    Bytes blip = make_wav(44100, 1, 16, 1, 441);
    ASSERT_NE(load_sound(1, blip.data(), blip.size()), 0);
    EXPECT_NE(play_sound(1, 0), 0);
    EXPECT_TRUE(wait_for([] { return sound_status(1) == sound_stopped; }));
    EXPECT_NE(play_sound(1, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sound_status(1), sound_playing);
    // Pause and resume keep the loop flag.
    pause_sound(1);
    resume_sound(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sound_status(1), sound_playing);
    // Play again restarts and takes the new loop flag.
    EXPECT_NE(play_sound(1, 0), 0);
    EXPECT_TRUE(wait_for([] { return sound_status(1) == sound_stopped; }));
}

// A WAV larger than the cap once converted to the device's stereo at 44.1 kHz is refused (a
// 14 MB WAV at 1 kHz mono grew to 2.5 GB and ended the program), and the number stays empty.
TEST_F(SoundDevice, WavBeyondTheCapOnceConvertedIsRefused) {
    struct Case {
        const char* name;
        size_t frames; // at 1 kHz mono
        bool loads;
    };
    const Case cases[] = {
        {"fits: 15,999,965 frames converted", 362811, true},
        {"one frame more: 16,000,009 frames", 362812, false},
        {"14 MB", 7000000, false},
    };
    const Bytes blip = make_wav(44100, 2, 16, 1, 100);
    for (const Case& c : cases) {
        ASSERT_NE(load_sound(3, blip.data(), blip.size()), 0);
        Bytes wav = make_wav(1000, 1, 16, 1, c.frames);
        EXPECT_EQ(load_sound(3, wav.data(), wav.size()) != 0, c.loads) << c.name;
        EXPECT_EQ(play_sound(3, 0) != 0, c.loads) << c.name;
        EXPECT_EQ(sound_status(3), c.loads ? sound_playing : sound_stopped) << c.name;
        free_sound(3);
    }
}

TEST_F(SoundDevice, NumbersAndBadBytes) {
    EXPECT_EQ(play_sound(5, 0), 0);
    EXPECT_EQ(sound_status(5), sound_stopped);
    stop_sound(5);
    pause_sound(5);
    resume_sound(5);
    set_sound_volume(5, 50);
    free_sound(5);

    Bytes ogg = make_ogg(22050, 1, 22050);
    int id = load_sound(-1, ogg.data(), ogg.size());
    EXPECT_GT(id, 0);
    EXPECT_NE(play_sound(id, 1), 0);
    EXPECT_EQ(sound_status(id), sound_playing);
    // Loading over a number replaces the sound; bad bytes leave the number empty.
    const Bytes junk(500, 0x42);
    EXPECT_EQ(load_sound(id, junk.data(), junk.size()), 0);
    EXPECT_EQ(sound_status(id), sound_stopped);
    EXPECT_EQ(play_sound(id, 0), 0);
    EXPECT_EQ(load_sound(6, nullptr, 0), 0);
    EXPECT_EQ(load_sound(-7, ogg.data(), ogg.size()), 0);
    // A sound freed while it plays is gone at once.
    ASSERT_NE(load_sound(6, ogg.data(), ogg.size()), 0);
    EXPECT_NE(play_sound(6, 1), 0);
    free_sound(6);
    EXPECT_EQ(sound_status(6), sound_stopped);
}

// Ogg sounds are decoded beside the caller: a stream that does not decode is still refused at
// once, the caller's bytes may go away at once, and every operation sees the whole sound
// whether or not the decoding has finished.
TEST_F(SoundDevice, OggDecodedBesideTheCaller) {
    const Bytes ogg = make_ogg(44100, 2, 44100 * 3);
    const Bytes bad[] = {
        {'O', 'g', 'g', 'S'},
        Bytes(ogg.begin(), ogg.begin() + 40),
        [&] {
            Bytes b = ogg;
            std::fill(b.begin() + 30, b.begin() + 60, 0x55);
            return b;
        }(),
    };
    for (const Bytes& b : bad) {
        EXPECT_EQ(load_sound(2, b.data(), b.size()), 0);
        EXPECT_EQ(play_sound(2, 0), 0);
    }

    {
        Bytes held = ogg;
        ASSERT_NE(load_sound(2, held.data(), held.size()), 0);
        std::fill(held.begin(), held.end(), 0x42);
    }
    EXPECT_NE(play_sound(2, 1), 0);
    EXPECT_EQ(sound_status(2), sound_playing);

    // Numbers handed out while decodes run are all different.
    int first = load_sound(-1, ogg.data(), ogg.size());
    int second = load_sound(-1, ogg.data(), ogg.size());
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    // Freed or replaced before its decoding ends, the sound is gone.
    free_sound(first);
    EXPECT_EQ(sound_status(first), sound_stopped);
    EXPECT_EQ(play_sound(first, 0), 0);
    const Bytes junk(500, 0x42);
    EXPECT_EQ(load_sound(second, junk.data(), junk.size()), 0);
    EXPECT_EQ(play_sound(second, 0), 0);
    // Released with a decode still running (TearDown releases again).
    ASSERT_NE(load_sound(3, ogg.data(), ogg.size()), 0);
    release_sound();
    EXPECT_EQ(play_sound(3, 0), 0);
}

// When memory runs out a sound is refused (0) and its number left empty, instead of
// std::bad_alloc ending the program. The device is opened in the child, after the fork, so no
// audio thread of the parent holds a lock the child would need.
TEST(SoundMemory, LoadingReturnsZeroWhenMemoryRunsOut) {
    if (!memory_limit_possible) GTEST_SKIP() << "AddressSanitizer cannot run under a low limit";
    const Bytes blip = make_wav(44100, 2, 16, 1, 100);
    // 4 MB at 8 kHz mono, 44 MB once converted: within the cap, beyond the child's memory.
    const Bytes wav = make_wav(8000, 1, 16, 1, 2000000);
    int status = run_in_child([&] {
        if (init_sound() == 0) return 1;
        if (!limit_address_space(24 << 20)) return 2;
        if (load_sound(3, blip.data(), blip.size()) != 1) return 3;
        if (load_sound(3, wav.data(), wav.size()) != 0) return 4;
        if (sound_status(3) != sound_stopped || play_sound(3, 0) != 0) return 5;
        if (load_sound(-1, wav.data(), wav.size()) != 0) return 6;
        if (load_sound(4, blip.data(), blip.size()) != 1 || play_sound(4, 0) != 1) return 7;
        release_sound();
        return 0;
    });
    EXPECT_EQ(status, 0) << "the first failed step (-1: the child died)";
}

// True while SDL's audio thread of an open device runs in this process.
bool audio_thread_running() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) return true;
    }
    return false;
}

// Samples SDL's disk driver wrote since the device was last opened (it starts the file anew).
std::vector<int16_t> disk_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Sets an environment variable for the life of the object, restoring the value before.
struct ScopedEnv {
    std::string name, old;
    bool had;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) old = v;
        setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// SDL's disk driver writing into a file of the test's temporary folder for the object's life;
// the sound service is released and the file removed at its end.
struct DiskAudio {
    std::string file;
    ScopedEnv driver, disk;
    explicit DiskAudio(const char* name)
        : file(testing::TempDir() + name), driver("SDL_AUDIODRIVER", "disk"),
          disk("SDL_DISKAUDIOFILE", file) {}
    ~DiskAudio() {
        release_sound();
        std::filesystem::remove(file);
    }
};

// With no sound playing the device is closed, so no audio thread wakes for silence; a sound or
// phrase started then opens it again and is heard whole from its first sample; one playing,
// or a paused one resumed, keeps the device open until it ends.
TEST(SoundQuiet, ClosedWhileSilentAndSoundsStartWhole) {
    DiskAudio audio("quiet_disk_audio.raw");
    const std::string& file = audio.file;
    ASSERT_NE(init_sound(), 0) << SDL_GetError();
    const Bytes blip = make_wav(44100, 2, 16, 1, 4410);
    Pcm expected;
    ASSERT_TRUE(decode_sound(blip.data(), blip.size(), expected));
    const Bytes music = make_wav(44100, 2, 16, 1, 44100 * 5);
    ASSERT_NE(load_sound(1, blip.data(), blip.size()), 0);
    ASSERT_NE(load_sound(2, music.data(), music.size()), 0);

    EXPECT_TRUE(wait_for(audio_thread_running));
    quiet_sound_device();
    EXPECT_TRUE(wait_for([] { return !audio_thread_running(); }));

    // Quiet asked while the blip plays changes nothing: it plays to its end.
    ASSERT_NE(play_sound(1, 0), 0);
    EXPECT_TRUE(wait_for(audio_thread_running)); // the thread names itself once it runs
    quiet_sound_device();
    EXPECT_TRUE(wait_for([] { return sound_status(1) == sound_stopped; }));
    quiet_sound_device();
    EXPECT_TRUE(wait_for([] { return !audio_thread_running(); }));

    // Past any silence before it, the output holds the blip exactly and whole.
    std::vector<int16_t> out = disk_samples(file);
    size_t start = 0;
    while (start < out.size() && out[start] == 0) ++start;
    start -= start % 2;
    ASSERT_GE(out.size(), start + expected.samples.size());
    EXPECT_TRUE(std::equal(expected.samples.begin(), expected.samples.end(), out.begin() + start));
    for (size_t i = start + expected.samples.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "after the blip, sample " << i;

    // Paused music lets the device close; resumed, it opens it again and plays on.
    ASSERT_NE(play_sound(2, 1), 0);
    pause_sound(2);
    quiet_sound_device();
    EXPECT_TRUE(wait_for([] { return !audio_thread_running(); }));
    resume_sound(2);
    EXPECT_EQ(sound_status(2), sound_playing);
    EXPECT_TRUE(wait_for(audio_thread_running));
    quiet_sound_device();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(audio_thread_running());
    // A spoken phrase opens the closed device too, and holds it open until it has sounded.
    stop_sound(2);
    quiet_sound_device();
    EXPECT_TRUE(wait_for([] { return !audio_thread_running(); }));
    const std::vector<int16_t> phrase(22050, 3000);
    ASSERT_NE(play_speech_samples(phrase.data(), phrase.size(), 22050), 0);
    EXPECT_TRUE(wait_for(audio_thread_running));
    quiet_sound_device();
    EXPECT_EQ(speech_samples_playing(), 1);
    EXPECT_TRUE(wait_for([] { return speech_samples_playing() == 0; }));
    EXPECT_TRUE(audio_thread_running());
    quiet_sound_device();
    EXPECT_TRUE(wait_for([] { return !audio_thread_running(); }));
    // Released while a close may still run on its helper.
    play_sound(2, 1);
    stop_sound(2);
    quiet_sound_device();
    release_sound();
    EXPECT_FALSE(audio_thread_running());
    std::filesystem::remove(file);
}

// The music as the device plays it is the whole decode's, sample for sample: SDL's disk driver
// records what the streamed sound gives over a loop boundary, a pause, a volume change and the
// fade-out at the end. Every change takes effect between two device buffers, so the recording
// is a run of buffers, each silent or the next frames of the sound at one of the volumes set,
// in the order they were set.
TEST(SoundStreamed, DeviceOutputIsTheWholeDecode) {
    DiskAudio audio("streamed_disk_audio.raw");
    ASSERT_NE(init_sound(), 0) << SDL_GetError();
    const Bytes ogg = make_ogg(44100, 2, 44100 * 6 / 10);
    const std::vector<int16_t> whole = whole_decode(ogg, 44100);
    const size_t total = whole.size() / 2;
    ASSERT_NE(load_sound(0, ogg.data(), ogg.size()), 0);

    auto wait_ms = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    std::vector<int> volumes = {100};
    ASSERT_NE(play_sound(0, 1), 0);
    wait_ms(900); // past the end of the 0.6 s sound
    pause_sound(0);
    wait_ms(250);
    resume_sound(0);
    wait_ms(250);
    // The fade-out of the game's end, spread out here so each step reaches the device.
    for (int volume = 90; volume >= 10; volume -= 10) {
        set_sound_volume(0, volume);
        volumes.push_back(volume);
        wait_ms(120);
    }
    stop_sound(0);
    wait_ms(150);
    release_sound();

    const std::vector<int16_t> out = disk_samples(audio.file);
    constexpr size_t buffer = 2048; // frames of one device buffer
    ASSERT_EQ(out.size() % (buffer * 2), 0u);
    size_t played = 0, level = 0, silent = 0, silent_between = 0;
    for (size_t at = 0; at < out.size(); at += buffer * 2) {
        const auto begin = out.begin() + long(at), end = begin + long(buffer * 2);
        if (std::all_of(begin, end, [](int16_t v) { return v == 0; })) {
            if (played > 0) ++silent;
            continue;
        }
        silent_between += silent;
        silent = 0;
        // The next frames of the sound, at the volume of this step or a later one.
        bool matched = false;
        for (; level < volumes.size() && !matched; ++level) {
            const float gain = volume_gain(volumes[level]);
            matched = true;
            for (size_t i = 0; i < buffer * 2 && matched; ++i) {
                const int16_t v = whole[((played + i / 2) % total) * 2 + i % 2];
                matched = begin[long(i)] == (gain == 1.0f ? v : int16_t(std::lround(v * gain)));
            }
        }
        ASSERT_TRUE(matched) << "buffer at frame " << at / 2 << ", sound frame " << played;
        --level;
        played += buffer;
    }
    EXPECT_GT(played, total + buffer) << "the loop boundary was not reached";
    EXPECT_EQ(level, volumes.size() - 1) << "the fade-out did not reach the device";
    EXPECT_GT(silent_between, 0u) << "no pause was heard";
}

TEST(SoundWithoutDevice, LoadNeedsTheDevice) {
    Bytes wav = make_wav(44100, 2, 16, 1, 10);
    EXPECT_EQ(load_sound(0, wav.data(), wav.size()), 0);
    EXPECT_EQ(play_sound(0, 0), 0);
    release_sound(); // releasing twice is harmless
}

} // namespace
