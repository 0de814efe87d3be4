// OggVorbisWriter: the libvorbisenc encoding loop, header pages first, then audio pages.
#include "support/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

// Encoder quality from -0.1 to 1; high keeps the decoded test signals close to the input.
static constexpr float encoderQuality = 0.9f;
// Frames handed to the encoder per call.
static constexpr int encoderChunkFrames = 512;

// An ogg_page keeps its header and body in two separate buffers, so both are written in turn. A
// short write of either gives false, and a failed header write skips the body.
static bool writePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
               static_cast<std::size_t>(page.body_len);
}

bool OggVorbisWriter::write(const std::filesystem::path& path, const std::vector<float>& frames, int channels,
                            int sampleRate, bool append) {
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (file == nullptr) return false;

    vorbis_info info;
    vorbis_info_init(&info);
    // A refused combination of channels, rate and quality ends here, where only the info struct
    // and the file exist to be released. The file has already been created or truncated by then.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, encoderQuality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A chained file needs a different serial number for each logical stream.
    ogg_stream_init(&stream, append ? 2 : 1);

    bool ok = true;
    ogg_packet header, commentHeader, codeHeader;
    // Vorbis decoding needs these three packets in this order: identification, comments,
    // codebooks. The flush below forces them out at once, so the first audio packet starts on a
    // fresh page, as the Ogg mapping of Vorbis demands.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) ok = writePage(file, page) && ok;

    // The division drops an incomplete last frame: 7 floats in 2 channels give 3 frames.
    long total = static_cast<long>(frames.size()) / channels;
    long done = 0;
    bool ended = false;
    while (!ended) {
        // 1200 frames go in as 512, 512 and 176. The next pass gets 0, which takes the branch that
        // tells the encoder the input is over.
        long chunk = std::min<long>(encoderChunkFrames, total - done);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (long i = 0; i < chunk; ++i) {
                // The encoder wants one array per channel, so the interleaved input is split here.
                // With 2 channels, done 512 and i 3, channel 1 reads frames[1031].
                for (int c = 0; c < channels; ++c) buffer[c][i] = frames[(done + i) * channels + c];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        } else {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        }
        // One chunk may complete no block or several, so each stage is drained before more input
        // goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    // writePage stands first so that it still runs after an earlier failure. The
                    // loop ends only on the end-of-stream page, and ok remembers the failure.
                    ok = writePage(file, page) && ok;
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }

    // The block was set up from the dsp state and the dsp state from the info, so they are cleared
    // in reverse, with the info last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose writes out buffered data, so its failure counts too. It stands before ok so that the
    // file is closed in either case.
    return std::fclose(file) == 0 && ok;
}

std::vector<float> OggVorbisWriter::sines(int frameCount, int sampleRate,
                                          const std::vector<float>& amplitudes,
                                          const std::vector<float>& frequencies) {
    // The channel count comes from amplitudes alone, so frequencies needs at least as many
    // entries.
    std::size_t channels = amplitudes.size();
    std::vector<float> frames(static_cast<std::size_t>(frameCount) * channels);
    for (int i = 0; i < frameCount; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            // The leading 2.0 keeps the whole product in double. 441 Hz at 44100 Hz reaches a
            // quarter turn, the positive peak, at frame 25.
            double phase = 2.0 * std::numbers::pi * frequencies[c] * i / sampleRate;
            frames[i * channels + c] = static_cast<float>(amplitudes[c] * std::sin(phase));
        }
    }
    return frames;
}
