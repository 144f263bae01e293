// Dialog units to pixels, as the platform converts them: x by a quarter of the dialog font's
// average character width, y by an eighth of its height, each rounded as MulDiv rounds.
#pragma once

#include "afx/dialog_template.h"

namespace afx {

// number * numerator / denominator, rounded half away from zero; -1 when the denominator is 0
// or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

struct DialogBaseUnits {
    int cx = 0;  // average character width of the dialog font, in pixels
    int cy = 0;  // its character height, in pixels
};

// The average width the platform takes for a font: the width of "A".."Z" and "a".."z" set
// side by side, divided by 26, halved and rounded up.
int AverageCharWidth(int widthOfAllLetters);

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect DialogToPixels(const DialogRect& r, DialogBaseUnits units);

}  // namespace afx
