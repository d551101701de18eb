// Raw LZMA1 through liblzma. The stream carries no size of its own, so the reader stops once the
// picture size given beside it has been produced.
#include "uninstaller/lzma_codec.hpp"

#include <cstdlib>
#include <lzma.h>

namespace {

const size_t properties_size = 5;

} // namespace

bool unpack_lzma(std::string_view packed, size_t unpacked_size, std::string& out) {
    out.clear();
    if (packed.size() < properties_size) return false;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    const auto* props = reinterpret_cast<const uint8_t*>(packed.data());
    if (lzma_properties_decode(&filters[0], nullptr, props, properties_size) != LZMA_OK) {
        return false;
    }
    // Back-references never reach further than the output produced, so a dictionary larger than
    // the picture is never needed; capping it keeps a forged header from reserving gigabytes.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    size_t enough = unpacked_size < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : unpacked_size;
    if (options->dict_size > enough) options->dict_size = static_cast<uint32_t>(enough);

    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_decoder(&stream, filters);
    std::free(filters[0].options);
    if (ret != LZMA_OK) return false;

    // The output grows as it is produced, so damaged data that stops early never costs the
    // full picture size in memory.
    stream.next_in = props + properties_size;
    stream.avail_in = packed.size() - properties_size;
    uint8_t chunk[65536];
    while (out.size() < unpacked_size) {
        size_t want = unpacked_size - out.size();
        stream.next_out = chunk;
        stream.avail_out = want < sizeof chunk ? want : sizeof chunk;
        size_t asked = stream.avail_out;
        ret = lzma_code(&stream, LZMA_FINISH);
        out.append(reinterpret_cast<const char*>(chunk), asked - stream.avail_out);
        if (ret != LZMA_OK) break;
    }
    bool complete = out.size() == unpacked_size;
    lzma_end(&stream);
    if (!complete) out.clear();
    return complete;
}

bool pack_lzma(std::string_view data, std::string& out) {
    out.clear();
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) return false;
    // The reader sizes its dictionary by the picture, so none larger than the data is written.
    if (options.dict_size > data.size()) {
        options.dict_size = data.size() < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN
                                                             : static_cast<uint32_t>(data.size());
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t props[properties_size];
    if (lzma_properties_encode(&filters[0], props) != LZMA_OK) return false;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) return false;

    out.assign(reinterpret_cast<const char*>(props), properties_size);
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    uint8_t chunk[65536];
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        ret = lzma_code(&stream, LZMA_FINISH);
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream.avail_out);
    }
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}
