// ImageDecodeFuzzer: decodeImage on arbitrary bytes gives an empty image or a whole one.
#include <cstdint>

#include "FuzzCheck.h"
#include "frame/ImageData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageData image = decodeImage(data, size);
    if (image.empty()) {
        FUZZ_CHECK(image.width == 0 && image.height == 0);
        return 0;
    }
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    // Every byte of the promised width x height x 4 is there (AddressSanitizer watches).
    unsigned sum = 0;
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 4;
    for (std::size_t i = 0; i < bytes; ++i) sum += image.pixels[i];
    delete[] image.pixels;
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
