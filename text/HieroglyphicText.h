// Hieroglyphic text made into drawing: codes resolved to the library's signs, each laid-out sign
// made its own group, with the cartouches and damaged stretches as groups of their own.
#pragma once

#include <functional>

#include <QHash>
#include <QImage>
#include <memory>

#include "Document.h"
#include "MdcParser.h"
#include "QuadratLayout.h"
#include "SignLibrary.h"
#include "SignValues.h"

// The brush of damaged stretches: the colour the damaged-area tool fills with.
constexpr TAlphaColor kDamagedAreaColor = 0xFFD3D3D3u;
// Rubrics, and signs marked as ignored.
constexpr TAlphaColor kRedInk = 0xFFCC0000u;
constexpr TAlphaColor kGreyInk = 0xFF909090u;

// Gives every sign of the text its library name: a sign's name as it stands, a phonetic code
// (numbers too) by its sign in the codes table or the best-ranked sign with that value, a
// Gardiner name in another case. A code that names no sign keeps an empty name, so that the
// layout shows it as a placeholder; the result holds one warning per such code, in the order of
// the text, with the place where it first stands.
QStringList ResolveSigns(TMdcText& text, const QString& source, const TSignFinder& finder);

// Writes text with the signs of a loaded library.
class THieroglyphWriter {
 public:
  // The library whose signs are used; it must outlive the writer.
  explicit THieroglyphWriter(const TSignLibrary& library, const TSignValues& data = BuiltInSignValues());

  // The height of a quadrat: that of A1, the standard full-height sign.
  double QuadratHeight();
  const TSignFinder& Finder() const { return fFinder; }

  // Parses, resolves and lays out the text; false with the error of a text that does not parse.
  // Codes that name no sign do not stop it: Warnings() names them. A quadrat is quadratHeight
  // tall, the signs and gaps scaled to match; 0 keeps the library's own size.
  bool LayOut(const QString& text, const TLayoutOptions& options, TTextLayout& layout, TMdcError& error,
              double quadratHeight = 0);
  // The warnings of the last LayOut: one per code that names no sign.
  const QStringList& Warnings() const { return fWarnings; }
  // The laid-out text as groups, in drawing order: the damaged stretches under the signs, one
  // group per sign, then the cartouches. Moved by (dx, dy) in world units.
  // Text segments, brackets, notes, marks, enclosures and the boxes of signs the library lacks
  // are outlines.
  TGroupList Groups(const TTextLayout& layout, double dx = 0, double dy = 0);
  // The same groups, in the same order, handed to take one at a time as each is made: a long
  // text can be written out without holding its whole drawing.
  void ForEachGroup(const TTextLayout& layout, double dx, double dy,
                    const std::function<void(std::unique_ptr<TGroup>)>& take);
  // The largest rectangle a sign's drawing leaves empty at a place, in fractions of its box.
  QRectF Room(const QString& name, TInsertPlace place);

 private:
  struct TSignShape {
    std::vector<std::unique_ptr<TShape>> Objects;
    QRectF Bounds;
  };
  const TSignShape& Shape(const QString& name);
  std::unique_ptr<TGroup> SignGroup(const TPlacedSign& placed, double dx, double dy);

  const TSignLibrary& fLibrary;
  TSignFinder fFinder;
  QHash<QString, std::shared_ptr<TSignShape>> fShapes;
  QHash<QString, std::vector<bool>> fDrawnCells;  // per sign: which cells of a grid over its box hold drawing
  QStringList fWarnings;
  double fTolerance = 0.5;  // how far the cached outlines were simplified, in library units
};

// A picture of groups, fitted into an image of the given size with a margin: the live preview.
QImage DrawGroupsPreview(const TGroupList& groups, QSize size);
