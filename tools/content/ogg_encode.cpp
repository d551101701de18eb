// Encoding with libvorbisenc and libogg, pages collected in memory.
#include "tools/content/ogg_encode.h"

#include "tools/content/recipe.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// A constant serial, rather than a random one, keeps the output the same from run to run.
constexpr int stream_serial = 0x51554C4C;
// The number of frames handed to the encoder in each pass of the loop below.
constexpr long block_frames = 1024;

// A page's bytes in the file are its header followed by its body.
void append_page(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> encode_ogg_vorbis(const AudioLoop& loop, float quality,
                                       const std::string& title) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Two channels at the loop's rate. On failure, only info has been set up, so only info is
    // cleared.
    if (vorbis_encode_init_vbr(&info, 2, loop.rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw ContentError("the Vorbis encoder does not accept this rate or quality");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "ARTIST", "duskwend game studio");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, stream_serial);

    std::vector<uint8_t> out;
    ogg_packet header, header_comment, header_code;
    // The three header packets must come first. Flushing puts them on their own pages ahead of any
    // audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    // The frame count comes from the left channel, and the right channel is read at the same
    // indices.
    const long total = long(loop.left.size());
    long done = 0;
    bool finished = false;
    while (!finished) {
        // frames drops to 0 once all input is written. That pass tells the encoder the stream has
        // ended.
        const long frames = std::min(block_frames, total - done);
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(frames));
            std::copy(loop.left.begin() + done, loop.left.begin() + done + frames, buffer[0]);
            std::copy(loop.right.begin() + done, loop.right.begin() + done + frames, buffer[1]);
            vorbis_analysis_wrote(&dsp, int(frames));
            done += frames;
        } else {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        }
        // Drains every complete block, turns it into packets, and writes every full page as it
        // appears.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append_page(out, page);
                    // The end-of-stream page ends the loop after this pass.
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // If no end-of-stream page has come out yet, flushing writes the pages still held and
        // stops the loop.
        if (frames <= 0 && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);
            finished = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (out.empty()) throw ContentError("the Vorbis encoder produced nothing");
    return out;
}
