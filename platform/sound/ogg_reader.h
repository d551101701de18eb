// Reading Ogg Vorbis from bytes in memory with libvorbisfile, a piece at a time: the one reader
// behind both the whole decoding and the streamed music. Internal to the sound service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vorbis/vorbisfile.h>

// Where libvorbisfile reads: bytes in memory and the position in them.
struct OggMemory {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// One open stream over bytes the caller keeps alive and unchanged while it is open.
class OggReader {
  public:
    OggReader() = default;
    ~OggReader();
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // True when the bytes are Ogg Vorbis of 1 to 8 channels at 1000 Hz or more, the reader
    // then standing at the first sample; false (closed) for anything else.
    bool open(const uint8_t* bytes, size_t size);
    // Interleaved samples of at most `frames` whole frames into out; the frames read, 0 at the
    // end: the end of the data, a rest that cannot be read (failed() is then true) or a link in
    // another format. Gaps in the data are skipped.
    size_t read(int16_t* out, size_t frames);
    // True once a read met data that cannot be decoded.
    bool failed() const { return failed_; }
    // The stream's length in frames as its pages tell it, or -1 when they do not.
    int64_t stated_frames();
    int rate() const { return rate_; }
    int channels() const { return channels_; }

  private:
    OggMemory memory_;
    OggVorbis_File file_{};
    bool open_ = false;
    bool ended_ = false;
    bool failed_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int first_link_ = -1;
};
