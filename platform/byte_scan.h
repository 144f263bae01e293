// ASCII case folding and byte search over whole words, for the scans that dominate reading large
// profile files: case folding eight bytes at a time, and the search for either of two bytes
// sixteen bytes per step with SSE2 (word by word, then memchr, elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Sixteen bytes per step where the processor has SSE2 (every x86-64 does). Elsewhere short
// distances go word by word and past a few words two memchr passes take over, so a very long
// line costs two fast scans and a text of tiny lines no call overhead.
inline size_t FindEither(const char* data, size_t size, char a, char b)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int hit = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)));
        if (hit != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hit)));
    }
#endif
    constexpr size_t kWordSteps = 64;
    const std::uint64_t pa = static_cast<unsigned char>(a) * kByteOnes;
    const std::uint64_t pb = static_cast<unsigned char>(b) * kByteOnes;
    const size_t wordsFrom = i;
    for (; i + 8 <= size && i - wordsFrom < kWordSteps; i += 8) {
        const std::uint64_t x = Load8(data + i);
        const std::uint64_t hit = ZeroBytes(x ^ pa) | ZeroBytes(x ^ pb);
        if (hit != 0)
            return i + static_cast<size_t>(__builtin_ctzll(hit) / 8);
    }
    if (i - wordsFrom >= kWordSteps) {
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
