// SHA-256 of bytes handed over piece by piece: what tells whether a file still holds the bytes
// recorded earlier where its inode cannot tell (a file kept as a copy, whose inode is new).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest of everything updated so far, as 64 lowercase hexadecimal digits. The object
    // starts afresh afterwards.
    std::string HexDigest();

private:
    void Compress(const unsigned char* block);

    std::array<std::uint32_t, 8> m_state{};
    std::array<unsigned char, 64> m_block{};  // the algorithm's block, filled before each compression
    std::size_t m_filled = 0;
    std::uint64_t m_length = 0;  // bytes updated so far
};

// The digest of `bytes` at once.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
