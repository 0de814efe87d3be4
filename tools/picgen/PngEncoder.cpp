// PngEncoder: the PNG container, row filters and the zlib stream.
#include "picgen/PngEncoder.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

// Turns raw pixel rows into a complete PNG in memory, and can save the result to disk. encode
// writes the signature and then the IHDR, IDAT and IEND chunks in that order through putChunk,
// which adds length and checksum. The IDAT data passes through two stages first: filterImage
// predicts bytes from their neighbours so that they compress better, and deflateBytes packs the
// result into one zlib stream. The functions share no state and pass byte vectors along.
// Multi-byte numbers go out most significant byte first, as PNG requires.
static void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

static void putChunk(std::vector<std::uint8_t>& out, const char type[4],
                     const std::vector<std::uint8_t>& data) {
    // The length field counts the data alone, without the type or the checksum, so IEND writes 0
    // here.
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the four type bytes and the data but not the length, which is why
    // typeStart is taken after the length has been written.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeStart, static_cast<uInt>(4 + data.size()));
    putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. With a =
// 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. The tie order
// a, b, c is part of the PNG format: a decoder repeats it, so reordering the tests would corrupt
// pictures.
static int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Filters one row of `bytesPerPixel`-byte pixels with filter `type` (0 none, 1 sub, 2 up,
// 3 average, 4 Paeth).
static void filterRow(int type, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                      std::size_t bytesPerPixel, std::uint8_t* out) {
    for (std::size_t i = 0; i < length; ++i) {
        // Going back a whole pixel compares a byte with the same channel of its neighbour.
        // Neighbours beyond the left edge or above the first row count as 0, as a decoder assumes
        // too.
        int a = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
        int b = previous ? previous[i] : 0;
        int c = (previous && i >= bytesPerPixel) ? previous[i - bytesPerPixel] : 0;
        int predictor = 0;
        switch (type) {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                // The sum is taken in int, so 255 + 255 gives 510 and not a wrapped byte.
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = paeth(a, b, c);
                break;
            default:
                predictor = 0;
                break;
        }
        // The difference wraps modulo 256, so 3 - 5 is stored as 254; a decoder adds the predictor
        // back with the same wrap.
        out[i] = static_cast<std::uint8_t>(row[i] - predictor);
    }
}

// The usual heuristic: the filter whose output, read as signed bytes, has the smallest sum
// of magnitudes. Ties go to the lower filter number, so the choice is fixed.
static std::vector<std::uint8_t> filterImage(const std::uint8_t* pixels, int width, int height,
                                             int channels) {
    const std::size_t bytesPerPixel = static_cast<std::size_t>(channels);
    std::size_t stride = static_cast<std::size_t>(width) * bytesPerPixel;
    std::vector<std::uint8_t> filtered;
    // One extra byte per row holds the filter number.
    filtered.reserve((stride + 1) * height);
    std::vector<std::uint8_t> candidate(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + y * stride;
        // Prediction uses the unfiltered row above, since that is what a decoder has rebuilt by
        // then.
        const std::uint8_t* previous = y > 0 ? row - stride : nullptr;
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type <= 4; ++type) {
            filterRow(type, row, previous, stride, bytesPerPixel, candidate.data());
            long cost = 0;
            // A byte of 254 stands for -2 and costs 2.
            for (std::uint8_t v : candidate) cost += v < 128 ? v : 256 - v;
            // The strict comparison keeps the earlier filter on a tie; -1 marks that no filter has
            // been tried yet.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best = candidate;
            }
        }
        filtered.push_back(static_cast<std::uint8_t>(bestType));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    return filtered;
}

static std::vector<std::uint8_t> deflateBytes(const std::vector<std::uint8_t>& input) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, because the bound depends on its settings. It
    // covers the worst case, which lets a single deflate call with Z_FINISH write the whole
    // stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(input.size())));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<std::uint8_t> PngEncoder::encode(const std::uint8_t* pixels, int width, int height,
                                             int channels) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> out(signature, signature + 8);

    std::vector<std::uint8_t> header;
    putBigEndian32(header, static_cast<std::uint32_t>(width));
    putBigEndian32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);                                          // bits per channel
    header.push_back(channels == 1 ? 0 : channels == 3 ? 2 : 6);  // colour type: grey, RGB, RGBA
    header.push_back(0);                                          // deflate
    header.push_back(0);                                          // adaptive filtering
    header.push_back(0);                                          // not interlaced
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", deflateBytes(filterImage(pixels, width, height, channels)));
    putChunk(out, "IEND", {});
    return out;
}

bool PngEncoder::write(const std::string& path, int width, int height,
                       const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> bytes = encode(rgba.data(), width, height, 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only now.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
