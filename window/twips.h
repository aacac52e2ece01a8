#pragma once
// Twips (1/1440 inch) to pixels for the window's layout.
//
// The layout keeps the proportions of its twips; only the scale is chosen. At the classic
// 15 twips to a pixel the buttons are too narrow for their captions in today's default fonts,
// so the scale grows until every caption fits, and never drops below one pixel to 15 twips.

#include <QRect>
#include <QSize>

class TwipScale {
public:
    static constexpr double kMinimumPixelsPerTwip = 1.0 / 15.0;

    explicit TwipScale(double pixelsPerTwip = kMinimumPixelsPerTwip) : pixelsPerTwip_(pixelsPerTwip) {}

    // Widened so that contentSize (what a control needs in pixels) fits in TwipsSize.
    void Fit(QSize contentSize, QSize twipsSize);

    int Pixels(int twips) const;
    QRect Rect(int left, int top, int width, int height) const;

private:
    double pixelsPerTwip_;
};
