#include "twips.h"

#include <algorithm>
#include <cmath>

void TwipScale::fit(QSize contentSize, QSize twipsSize) {
    pixelsPerTwip_ = std::max({pixelsPerTwip_, double(contentSize.width()) / twipsSize.width(),
                               double(contentSize.height()) / twipsSize.height()});
}

int TwipScale::pixels(int twips) const { return int(std::lround(twips * pixelsPerTwip_)); }

QRect TwipScale::rect(int left, int top, int width, int height) const {
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}
