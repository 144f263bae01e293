// ASCII case folding, prefix comparison and byte search over whole words, for the scans that
// dominate reading large profile files: case folding eight bytes at a time, and the search for
// any of two or three bytes sixteen bytes per step with SSE2 (word by word elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// text.starts_with(prefix), eight bytes at a time without a call, for the short names a scan
// compares with the start of every line.
inline bool BeginsWith(std::string_view text, std::string_view prefix)
{
    const size_t n = prefix.size();
    if (text.size() < n)
        return false;
    if (n < 8)
        return text.substr(0, n) == prefix;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (Load8(text.data() + i) != Load8(prefix.data() + i))
            return false;
    return i == n || Load8(text.data() + n - 8) == Load8(prefix.data() + n - 8);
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

// The offset of the first byte in [data, data + size) equal to `a`, `b` or `c`, or `size`: as
// FindEither, for a scan that learns of a third byte on the way at no further pass.
inline size_t FindAny(const char* data, size_t size, char a, char b, char c)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int hit = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)), _mm_cmpeq_epi8(x, vc)));
        if (hit != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hit)));
    }
#endif
    const std::uint64_t pa = static_cast<unsigned char>(a) * kByteOnes;
    const std::uint64_t pb = static_cast<unsigned char>(b) * kByteOnes;
    const std::uint64_t pc = static_cast<unsigned char>(c) * kByteOnes;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t x = Load8(data + i);
        const std::uint64_t hit = ZeroBytes(x ^ pa) | ZeroBytes(x ^ pb) | ZeroBytes(x ^ pc);
        if (hit != 0)
            return i + static_cast<size_t>(__builtin_ctzll(hit) / 8);
    }
    for (; i < size; ++i)
        if (data[i] == a || data[i] == b || data[i] == c)
            return i;
    return size;
}

// The offset of the first byte in [data, data + size) that is not ASCII (0x80 or above), or
// `size`. Sixty-four bytes per step where the processor has SSE2, so that a file of text costs a
// few instructions per line; word by word elsewhere.
inline size_t AsciiRun(const char* data, size_t size)
{
    size_t i = 0;
#if defined(__SSE2__)
    const auto load = [data](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)); };
    for (; i + 64 <= size; i += 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(load(i), load(i + 16)), _mm_or_si128(load(i + 32), load(i + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; i + 16 <= size; i += 16)
        if (const int high = _mm_movemask_epi8(load(i)); high != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
#endif
    for (; i + 8 <= size; i += 8)
        if (const std::uint64_t high = Load8(data + i) & kByteHighBits; high != 0)
            return i + static_cast<size_t>(__builtin_ctzll(high) / 8);
    for (; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return i;
    return size;
}

}  // namespace platform
