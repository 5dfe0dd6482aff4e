// The Manuel de Codage and Unicode hieroglyphic text: its grammar, read into quadrats.
#pragma once

#include <QString>
#include <vector>

// A quadrat's content: one sign, or parts stacked top to bottom (":") or set side by side ("*").
struct TMdcGroup {
  enum TShapeKind { Sign, Stack, Row };
  TShapeKind Kind = Sign;
  QString Code;            // a sign: as typed (a Gardiner name or a phonetic code)
  QString Name;            // a sign: the library's sign, once resolved
  qsizetype Position = 0;  // a sign: where its code begins in the text (UTF-16 index)
  qsizetype Length = 0;    // a sign: the code's length in the text
  std::vector<TMdcGroup> Parts;
};

// One element of a line: a quadrat, a space, or the end of a line ("!").
struct TMdcItem {
  enum TShapeKind { Quadrat, Space, LineEnd };
  TShapeKind Kind = Quadrat;
  TMdcGroup Group;
  double Width = 0;      // a space: 0.5 or 1 quadrat
  bool Damaged = false;  // between #b and #e
  int Cartouche = -1;    // the index of the cartouche holding it, or -1
  qsizetype Position = 0;
};

struct TMdcText {
  std::vector<TMdcItem> Items;
  int Cartouches = 0;
};

struct TMdcError {
  qsizetype Position = -1;  // UTF-16 index of the fault; -1: none
  QString Message;          // says the place as a 1-based character count
  bool IsError() const { return Position >= 0; }
};

// Reads MdC (and Unicode hieroglyphs, whose format controls map onto the grammar). Takes any
// text: bracket nesting deeper than a quadrat can show is an error, not a deeper recursion.
TMdcText ParseMdc(const QString& text, TMdcError& error);

// The 1-based character number (code points, not UTF-16 units) of a UTF-16 index.
qsizetype CharacterNumber(const QString& text, qsizetype index);

// A parsed text written back in a canonical form: quadrats between spaces, stacks and rows in
// brackets, "#" before damaged quadrats, "<" and ">" around cartouches, "." and "..", "!".
QString MdcTreeText(const TMdcText& text);
