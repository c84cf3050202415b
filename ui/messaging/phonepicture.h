#pragma once
// The logo editor's telephone: a small mobile telephone, whole in 134 x 91 pixels, whose light
// green display (it holds (55, 45)) takes the preview, centred on x 67 between y 20 and 68.
#include <QImage>

constexpr int PhonePictureWidth = 134;
constexpr int PhonePictureHeight = 91;

QImage EditorPhonePicture();
