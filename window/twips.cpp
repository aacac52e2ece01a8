/*
 * Converts twips to whole pixels through one scale that Fit can only raise.
 */
#include "twips.h"

#include <algorithm>
#include <cmath>

void TwipScale::Fit(QSize contentSize, QSize twipsSize) {
    // 120 pixels in 1500 twips need 0.08, which beats a current 1/15.
    pixelsPerTwip_ = std::max({pixelsPerTwip_, double(contentSize.width()) / twipsSize.width(),
                               double(contentSize.height()) / twipsSize.height()});
}

int TwipScale::Pixels(int twips) const { return int(std::lround(twips * pixelsPerTwip_)); }

QRect TwipScale::Rect(int left, int top, int width, int height) const {
    return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}
