// .gly files: hieroglyphic text in the Manuel de Codage with a few page properties, as the
// field's texts are kept.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "QuadratLayout.h"

struct TGlyText {
  QString Text;             // the MdC text, its lines joined by spaces
  TLayoutOptions Options;   // from the page direction and orientation lines
  bool Latin1 = false;      // the bytes were no UTF-8 and were read as Latin-1
  bool Truncated = false;   // the file was longer than the reader takes; Text holds its start
};

// The largest .gly file read whole; a longer one is read to this length and marked truncated.
constexpr qint64 kMaxGlyBytes = qint64{64} << 20;

// Reads the bytes of a .gly file. Lines that begin with "++" are properties ("++NAME VALUE +s"):
// the page direction RIGHT_TO_LEFT and the orientation VERTICAL set the layout; the others are
// passed over. Every other line is text.
TGlyText ReadGlyText(const QByteArray& bytes);

// Reads a .gly file, at most kMaxGlyBytes of it. False, with the system's reason, when it cannot
// be read.
bool ReadGlyFile(const QString& file, TGlyText& text, QString& reason);
// The same from an open device, such as standard input, to its end or the limit.
TGlyText ReadGly(QIODevice& device);
