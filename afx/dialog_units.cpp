/*
 * Turns dialog units into pixels, in quarters of the base width across and eighths of the base
 * height down, with 64-bit products and rounding to nearest.
 */
#include "afx/dialog_units.h"

#include <cstdint>
#include <limits>

namespace afx {

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (product < 0 ? -product : product);
    const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    // Adding half the divisor to the magnitude rounds halves away from zero: -7 * 6 / 4 gives (42
    // + 2) / 4 = 11, so -11.
    const std::int64_t rounded = (magnitude + half) / divisor;
    const std::int64_t result = negative ? -rounded : rounded;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

int AverageCharWidth(int widthOfAllLetters)
{
    // Halves the per-letter width, rounding up: 338 / 26 = 13, and (13 + 1) / 2 = 7.
    return (widthOfAllLetters / 26 + 1) / 2;
}

PixelRect DialogToPixels(const DialogRect& r, DialogBaseUnits units)
{
    return {MulDiv(r.x, units.cx, 4), MulDiv(r.y, units.cy, 8), MulDiv(r.cx, units.cx, 4), MulDiv(r.cy, units.cy, 8)};
}

}  // namespace afx
