// ImageDecodeFuzzer: decodeImage on arbitrary bytes gives an empty image or a whole one,
// through the SDL_image decoder the program entry registers.
//
// Bytes SDL_image takes for its XCF format are passed over: that reader (SDL_image 2.6) asks
// for gigabytes on a broken header, copies into the allocation it did not get, and leaks on
// the way out, none of which the program's own code can reach or mend. The game only ever
// decodes its own PNG pictures; every other format SDL_image reads is fuzzed.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include "FuzzCheck.h"
#include "backend/common/SDLImageDecoder.h"
#include "frame/ImageData.h"

namespace {

bool readAsXcf(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream) return false;
    const bool xcf = IMG_isXCF(stream) != 0;
    SDL_RWclose(stream);
    return xcf;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static SDLImageDecoder decoder;
    setImageDecoder(&decoder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && readAsXcf(data, size)) return -1;  // not kept in the corpus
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
