// GIF encoding through giflib (Qt writes no GIF).
#pragma once

#include <QImage>

class QIODevice;

// Writes the image as a GIF: an exact palette when it has at most 256 colours, else Qt's
// dithered 256-colour reduction. Returns false when the device refuses the bytes.
bool WriteGif(const QImage& image, QIODevice& device);
