// The picture of the wizard's left band, drawn in code so the program ships
// no image files.
#pragma once

#include <QPixmap>

// A 50 x 290 picture: a calm blue gradient with a zipper running down it.
QPixmap makeSidePicture();
