// The Manuel de Codage and Unicode hieroglyphic text: its grammar, read into quadrats.
#pragma once

#include <QString>
#include <vector>

// Where an inserted group goes in its core sign: the four corners, the middle, the middle of the
// top or bottom edge, or whichever corner of the start or end side leaves more room.
enum class TInsertPlace { TopStart, BottomStart, TopEnd, BottomEnd, Middle, Top, Bottom, StartSide, EndSide };

// Things drawn in a quadrat's place that are not signs of the library.
enum class TMdcMark {
  RedPoint,     // o
  BlackPoint,   // O
  Note,         // "text": Code holds the text
  Lacuna,       // ?: a hatched box of one quadrat
  Omission,     // ^
  Blank,        // . .. and the Unicode blanks: nothing drawn, room taken (Size)
  Lost,         // a lost sign: a shaded box (Size; FillsCell with FE00)
  Fallback,     // a format control that could not be read, shown by its code
};

// A quadrat's content: one sign, or parts stacked top to bottom (":") or set side by side ("*").
struct TMdcGroup {
  enum TShapeKind { Sign, Stack, Row, Ligature, Insertion, Overlay, Placement, Mark };
  TShapeKind Kind = Sign;
  QString Code;            // a sign: as typed (a Gardiner name or a phonetic code)
  QString Name;            // a sign: the library's sign, once resolved
  qsizetype Position = 0;  // a sign: where its code begins in the text (UTF-16 index)
  qsizetype Length = 0;    // a sign: the code's length in the text
  // Insertion: Parts[0] is the core, each later part goes in at its Place. Ligature: parts side
  // by side without gaps. Overlay: parts over one another. Placement: parts at their Offset.
  std::vector<TMdcGroup> Parts;

  TInsertPlace Place = TInsertPlace::Middle;  // an inserted part: where it goes
  TMdcMark MarkKind = TMdcMark::Blank;        // a mark: what it is
  double MarkWidth = 1, MarkHeight = 1;       // a blank or lost sign: its size in quadrats
  bool FillsCell = false;                     // a lost sign that fills the whole cell

  // Modifiers of a sign (some of a group too).
  bool Mirrored = false;
  int Rotation = 0;       // degrees clockwise, 0 … 359
  int ScalePercent = 100;
  bool Red = false;
  bool Grey = false;        // an ignored sign
  bool Wide = false;        // may be wider than a quadrat
  int ShadedQuarters = 0;   // 1 top-start, 2 top-end, 4 bottom-start, 8 bottom-end
  bool HasOffset = false;   // {{x,y,s}} was given
  int OffsetX = 0, OffsetY = 0, OffsetScale = 100;  // thousandths of the quadrat height; percent
};

// One element of a line: a quadrat, a space, a line or page end, or one of the things written
// between quadrats.
struct TMdcItem {
  enum TShapeKind { Quadrat, Space, LineEnd, PageEnd, TextSegment, LineNumber, Tab, Rule, Bracket, LineLacuna };
  enum TTextStyle { Latin, Italic, Bold, Transliteration };
  TShapeKind Kind = Quadrat;
  TMdcGroup Group;
  double Width = 0;      // a space: 0.5 or 1 quadrat
  bool Damaged = false;  // between #b and #e
  int Cartouche = -1;    // the index of the enclosure holding it, or -1
  qsizetype Position = 0;
  bool Red = false;      // between $r and $b
  QString Text;          // a text segment or line number; a bracket's two characters ("[[", "]]", …)
  TTextStyle Style = Latin;
  int From = 0, To = 0;  // a tab (From) or rule, in glyph units (200 to a quadrat); a line end's extra space in percent
  bool Thick = false;    // a rule
};

// An enclosure's shape and the look of its two ends (-1: the usual one, 0 open, 1 plain, 2 tied).
struct TMdcEnclosure {
  enum TShapeKind { Cartouche, Serekh, Hwt, Fortified };
  TShapeKind Kind = Cartouche;
  int Start = -1, End = -1;
};

struct TMdcError {
  qsizetype Position = -1;  // UTF-16 index of the fault; -1: none
  QString Message;          // says the place as a 1-based character count
  bool IsError() const { return Position >= 0; }
};

struct TMdcText {
  std::vector<TMdcItem> Items;
  int Cartouches = 0;
  std::vector<TMdcEnclosure> Enclosures;  // one per cartouche index
  // Faults read around rather than stopped at: a Unicode sequence that does not parse is kept as
  // its signs and controls, side by side.
  std::vector<TMdcError> Warnings;
};

// Reads MdC (and Unicode hieroglyphs, whose format controls map onto the grammar). Takes any
// text: bracket nesting deeper than a quadrat can show is an error, not a deeper recursion.
TMdcText ParseMdc(const QString& text, TMdcError& error);

// The 1-based character number (code points, not UTF-16 units) of a UTF-16 index.
qsizetype CharacterNumber(const QString& text, qsizetype index);

// A parsed text written back in a canonical form: quadrats between spaces, groups in brackets
// ("(a:b)", "(a*b)", "(a&b)", "(a##b)", "(a**b)", insertions as "(core{te}part)"), modifiers
// after their sign ("\\", "\\R90", "\\80", "\\red", "\\i", "\\l", "#12", "{{x,y,s}}"), "#"
// before damaged and "$" before red items, enclosures as "<" or "<s0" … "s2>" / ">", ".",
// "..", "!", "!=150%", "!!", text as "+i{…}", line numbers "|…", "?800", "{l100,900}", brackets
// by their two characters, marks "o" "O" "\"…\"" "?" "??" "^", lost signs "%1x1" (with "f" when
// they fill the cell), and unread controls as their code in angle quotes "«U+13436»".
QString MdcTreeText(const TMdcText& text);
