// Word-at-a-time helpers for the byte scans that dominate reading large profile files:
// ASCII case folding and the search for either of two bytes, eight bytes per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

inline constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kByteHighBits = 0x8080808080808080ULL;

// Sets the 0x20 bit of every byte of `x` that is an ASCII capital letter.
inline std::uint64_t FoldCase8(std::uint64_t x)
{
    const std::uint64_t low7 = x & ~kByteHighBits;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kByteOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kByteOnes;
    const std::uint64_t capital = atLeastA & ~aboveZ & ~x & kByteHighBits;
    return x | (capital >> 2);
}

inline std::uint64_t Load8(const char* p)
{
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The high bit of each byte of `x` that is zero (exact for the lowest such byte).
inline std::uint64_t ZeroBytes(std::uint64_t x)
{
    return (x - kByteOnes) & ~x & kByteHighBits;
}

// The offset of the first byte in [data, data + size) equal to `a` or `b`, or `size`.
// Short distances go word by word; past a few words two memchr passes take over, so a very
// long line costs two fast scans and a text of tiny lines no call overhead.
inline size_t FindEither(const char* data, size_t size, char a, char b)
{
    constexpr size_t kWordSteps = 64;
    const std::uint64_t pa = static_cast<unsigned char>(a) * kByteOnes;
    const std::uint64_t pb = static_cast<unsigned char>(b) * kByteOnes;
    size_t i = 0;
    for (; i + 8 <= size && i < kWordSteps; i += 8) {
        const std::uint64_t x = Load8(data + i);
        const std::uint64_t hit = ZeroBytes(x ^ pa) | ZeroBytes(x ^ pb);
        if (hit != 0)
            return i + static_cast<size_t>(__builtin_ctzll(hit) / 8);
    }
    if (i >= kWordSteps) {
        const void* hitA = std::memchr(data + i, a, size - i);
        const size_t limit = hitA ? static_cast<size_t>(static_cast<const char*>(hitA) - data) : size;
        const void* hitB = std::memchr(data + i, b, limit - i);
        return hitB ? static_cast<size_t>(static_cast<const char*>(hitB) - data) : limit;
    }
    for (; i < size; ++i)
        if (data[i] == a || data[i] == b)
            return i;
    return size;
}

}  // namespace platform
