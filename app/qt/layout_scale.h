// The wizard is laid out in pixels for the desktop's usual font size (a line
// of text 16 pixels high). With a larger font, or a caption that does not fit
// its control (a longer translation), the whole window grows by one factor,
// so every text stays whole and the proportions stay as designed.
#pragma once

#include <QSize>

class QWidget;

// The line height the pixel layout was made for.
inline constexpr int kDesignLineHeight = 16;

// The factor the layout below `root` must grow by, 1 when it fits: the font's
// line height against the design's, and every fixed caption against its
// control's width and height.
double layoutScale(const QWidget* root);

// Moves and resizes every widget placed below `root` by `factor`, and fonts
// set in pixels with them. Widgets that lay out their own children (lists,
// trees, edits) are resized, their insides left to them.
void scaleLayout(QWidget* root, double factor);

QSize scaledSize(QSize size, double factor);
