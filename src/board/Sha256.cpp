// Sha256: the digest from the system's cryptography library, over a whole message held in
// memory.
#include "board/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

std::string Sha256::hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fails only when the library cannot allocate its context: nothing can be named then.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("the SHA-256 digest could not be computed");
    std::string text;
    text.reserve(2 * length);
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}
