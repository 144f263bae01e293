// Dialog units to pixels: MulDiv's rounding and the platform's average character width.
#include <gtest/gtest.h>

#include "afx/dialog_units.h"

namespace {

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int number, numerator, denominator, expected;
    };
    const Case cases[] = {
        {433, 7, 4, 758},   // 757.75
        {50, 7, 4, 88},     // 87.5 rounds up
        {7, 6, 4, 11},      // 10.5
        {239, 13, 8, 388},  // 388.375
        {1, 1, 2, 1},       // 0.5
        {-1, 1, 2, -1},     // -0.5 rounds away from zero
        {-7, 6, 4, -11},     {7, -6, 4, -11}, {7, 6, -4, -11},
        {0, 13, 8, 0},       {5, 3, 0, -1},  // no denominator: the platform's error value
        {1 << 30, 8, 4, -1},                 // past the range of int: the platform's error value
    };
    for (const auto& c : cases)
        EXPECT_EQ(afx::MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(DialogUnits, AverageWidthIsHalfTheLettersOver26RoundedUp)
{
    EXPECT_EQ(afx::AverageCharWidth(353), 7);  // 6.79
    EXPECT_EQ(afx::AverageCharWidth(311), 6);  // 5.98
    EXPECT_EQ(afx::AverageCharWidth(285), 5);  // 5.48 rounds down
    EXPECT_EQ(afx::AverageCharWidth(286), 6);  // 5.5 rounds up
}

TEST(DialogUnits, RectangleConvertsEachSideByItsAxis)
{
    const afx::PixelRect r = afx::DialogToPixels({7, 165, 419, 45}, {7, 13});
    EXPECT_EQ(r, (afx::PixelRect{12, 268, 733, 73}));
}

}  // namespace
