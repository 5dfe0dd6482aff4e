// The Manuel de Codage and Unicode hieroglyphic text: its grammar, read into quadrats.
#include "MdcParser.h"

#include <algorithm>

#include "SignValues.h"

namespace {

// The limit guards the recursion: each bracket takes Primary back to Absolute, and GroupText
// descends again through the same depth.
constexpr int kMaxBrackets = 32;     // deeper than any quadrat can be drawn
constexpr int kMaxNumber = 100000;   // numbers are capped here: no count in a text needs more

// Both spellings end in the same kinds: ":" and U+13430 are each a Colon, so TParser needs one
// grammar only. Anything unreadable becomes Bad, and it is the parser that reports it.
enum class TTok {
  Sign,
  Mark,
  Colon,
  Star,
  Ligature,      // &
  InsertAfter,   // &&&
  InsertBefore,  // ^^^
  Insert,        // a Unicode insertion control
  Overlay,       // ## (or # right after a sign), U+13436
  Absolute,      // **
  Open,
  Close,
  Separator,
  LineEnd,
  PageEnd,
  Dots,
  EnclosureOpen,
  EnclosureClose,
  DamageBegin,
  DamageEnd,
  RedOn,
  RedOff,
  RedToggle,
  TextSegment,
  LineNumber,
  Tab,
  Rule,
  BracketOpen,
  BracketClose,
  LineLacuna,
  // Modifiers of the sign before, kept together: IsModifier reads them as a range.
  Mirror,
  Rotate,
  Scale,
  RedSign,
  GreySign,
  WideSign,
  Shade,
  Offset,
  Bad,
  End
};

bool IsModifier(TTok kind) { return kind >= TTok::Mirror && kind <= TTok::Offset; }

// Position and Length count UTF-16 units of the source text, so a hieroglyph written as a
// surrogate pair has length 2. Text stays empty for a sign typed in MdC; its code is cut from the
// source by these two numbers.
struct TToken {
  TToken(TTok kind, qsizetype position, qsizetype length, QString text = {}, int a = 0, int b = 0, int c = 0)
      : Kind(kind), Position(position), Length(length), Text(std::move(text)), A(a), B(b), C(c) {}
  TTok Kind;
  qsizetype Position;
  qsizetype Length;
  QString Text;  // a sign's code; a text's letters; a bracket's characters; a bad character
  int A, B, C;   // numbers: see where each kind is made
  bool Unicode = false;     // made from a hieroglyph or a Unicode format control
  // A Unicode enclosure: the cap sign taken into it, if any (CapLength 0: none).
  qsizetype CapPosition = 0, CapLength = 0;
};

// Thrown by TParser::Fail and caught in ParseMdc, so a fault deep in a group ends the whole parse
// at once.
struct TFault {
  qsizetype Position;
  QString Message;
};

// ASCII only: an accented or other foreign letter must not become part of a sign's code, and ends
// up as Bad instead.
bool IsAsciiAlnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The gap between the two ranges, 13430 to 1345F, holds the format controls, which Next handles
// apart.
bool IsHieroglyph(char32_t c) { return (c >= 0x13000 && c <= 0x1342F) || (c >= 0x13460 && c <= 0x143FF); }

// Format controls that have no place in the grammar, and other variation selectors, are skipped.
bool IsIgnoredControl(char32_t c) { return (c >= 0x13456 && c <= 0x1345F) || (c >= 0xFE07 && c <= 0xFE0F); }

// The index must lie inside the text. A surrogate without its partner comes back as itself with
// length 1, so the caller still moves on by at least one unit.
char32_t CodePointAt(const QString& s, qsizetype i, qsizetype& length) {
  const char16_t hi = s[i].unicode();
  if (QChar::isHighSurrogate(hi) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
    length = 2;
    return QChar::surrogateToUcs4(hi, s[i + 1].unicode());
  }
  length = 1;
  return hi;
}

QString CodePointName(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// MdC's shading quarters are numbered 1 top-start, 2 top-end, 3 bottom-start, 4 bottom-end;
// Unicode's damage masks are 1 top-start, 2 bottom-start, 4 top-end, 8 bottom-end.
int QuartersOfUnicodeMask(int mask) {
  // Masks 2 and 4 change places, the others stay. Mask 3, the whole start side, gives 1 | 4 = 5,
  // which is quarters 1 and 3.
  return (mask & 1 ? 1 : 0) | (mask & 4 ? 2 : 0) | (mask & 2 ? 4 : 0) | (mask & 8 ? 8 : 0);
}

// The enclosure a cap sign stands for, by its name: -1 for none.
int EnclosureOfCap(const QString& name) {
  // The stem must be the whole name or be followed by a letter, so "O6" takes "O6A" but not "O60".
  // An empty name matches no stem.
  auto is = [&](const char* stem) {
    const QString s = QString::fromLatin1(stem);
    return name.startsWith(s) && (name.size() == s.size() || name[s.size()].isLetter());
  };
  if (is("V11")) return TMdcEnclosure::Cartouche;
  if (is("O33")) return TMdcEnclosure::Serekh;
  if (is("O6")) return TMdcEnclosure::Hwt;
  if (is("O36")) return TMdcEnclosure::Fortified;
  return -1;
}

// Cuts the text into tokens from left to right without ever failing. It keeps a reference to the
// text, which must outlive it, and one object serves for one Run, since the tokens are moved out
// at the end.
class TTokenizer {
 public:
  explicit TTokenizer(const QString& s) : s(s) {}

  std::vector<TToken> Run() {
    while (i < s.size()) Next();
    // TParser::Peek reads without a bounds check and relies on this last token being there, even
    // for an empty text.
    out.push_back({TTok::End, s.size(), 0, QString()});
    return std::move(out);
  }

 private:
  // Past the end this gives a null character, which is no digit and no letter, so look-ahead needs
  // no length test of its own.
  QChar At(qsizetype k) const { return k < s.size() ? s[k] : QChar(); }
  bool Is(qsizetype k, char c) const { return k < s.size() && s[k] == QLatin1Char(c); }

  // Reads a run of digits at k (with a leading "-" if allowed), capped; the end in k.
  bool Number(qsizetype& k, int& value, bool sign = false) const {
    bool negative = false;
    if (sign && Is(k, '-')) {
      negative = true;
      ++k;
    }
    // On failure k may already stand past the "-", while value is untouched. Callers therefore go
    // on from i, not from k, when a number fails.
    if (!IsDigit(At(k).unicode())) return false;
    long long v = 0;
    while (k < s.size() && IsDigit(s[k].unicode())) {
      // Capping at each digit keeps the product small however long the run is: "250000" reaches
      // 25000, then is cut to 100000. The remaining digits are still consumed.
      v = std::min<long long>(kMaxNumber, v * 10 + (s[k].unicode() - '0'));
      ++k;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
  }

  // The token starts at i, and i then moves past it. Text taken from the source at i has to be cut
  // before the call, as the arguments here are.
  void Push(TTok kind, qsizetype length, QString text = QString(), int a = 0, int b = 0, int c = 0) {
    out.push_back({kind, i, length, std::move(text), a, b, c});
    i += length;
  }

  // Decides whether a lone "#" is an overlay. A separator or a run of dots before it does not
  // count, so "A1 #" gives Bad.
  bool AfterSign() const {
    if (out.empty()) return false;
    const TTok kind = out.back().Kind;
    return kind == TTok::Sign || kind == TTok::Mark || kind == TTok::Close || IsModifier(kind);
  }

  // "+l", "+i", "+b", "+t": text up to the next such switch or "+s"; "\+" is a plus sign.
  void TextSegment() {
    const QChar style = s[i + 1];
    // Only i, b and t are asked for; Next calls this for l as well, and that falls through to
    // Latin.
    const int kind = style == QLatin1Char('i')   ? TMdcItem::Italic
                     : style == QLatin1Char('b') ? TMdcItem::Bold
                     : style == QLatin1Char('t') ? TMdcItem::Transliteration
                                                 : TMdcItem::Latin;
    qsizetype k = i + 2;
    QString text;
    while (k < s.size()) {
      // Tested before the switch below, so that "\+s" puts "+s" into the text rather than ending
      // it.
      if (s[k] == QLatin1Char('\\') && Is(k + 1, '+')) {
        text += QLatin1Char('+');
        k += 2;
        continue;
      }
      // A plus before any other character is plain text: "a+c" stays whole, while "a+i" ends after
      // the "a".
      if (s[k] == QLatin1Char('+') && k + 1 < s.size() && QStringLiteral("slibt").contains(s[k + 1])) break;
      text += s[k++];
    }
    // "+s" belongs to this segment and is swallowed. Any other switch is left in place, so that
    // Next starts a new segment with it.
    const qsizetype end = Is(k, '+') && Is(k + 1, 's') ? k + 2 : k;
    // Line breaks and runs of blanks inside the text become single spaces. A segment left empty by
    // this makes no token, but i still moves past it.
    text = text.simplified();
    if (!text.isEmpty()) out.push_back({TTok::TextSegment, i, end - i, text, kind});
    i = end;
  }

  // Reads one token, or skips something that leaves none. Each path moves i forward; Run would
  // loop for ever on one that did not. Longer spellings are tried before their own beginnings,
  // such as "&&&" before "&".
  void Next() {
    qsizetype n = 1;
    const char32_t c = CodePointAt(s, i, n);
    const qsizetype at = i;
    // The longest run of letters and digits is taken as one code, so "A1B1" is one sign, not two.
    if (IsAsciiAlnum(c)) {
      qsizetype end = i;
      while (end < s.size() && IsAsciiAlnum(s[end].unicode())) ++end;
      const QString run = s.mid(at, end - at);
      // "s2>", "1>", "h>": the end of an enclosure, not a sign.
      if (Is(end, '>') && EnclosureEnd(run)) {
        // In "s2>" the letter gives the serekh and the 2 the variant. In "h>" the variant is -1,
        // in "1>" the kind is. "A1>" does not come here: it is a sign, and then a plain ">".
        const int kind = QStringLiteral("sfh").contains(run[0]) ? KindLetter(run[0]) : -1;
        const int variant = IsDigit(run.back().unicode()) ? run.back().unicode() - '0' : -1;
        Push(TTok::EnclosureClose, end + 1 - at, QString(), kind, variant);
        return;
      }
      // Only the whole run counts as a point: "O33" remains a sign.
      if (run == QLatin1String("o") || run == QLatin1String("O")) {
        Push(TTok::Mark, 1, QString(), int(run == QLatin1String("o") ? TMdcMark::RedPoint : TMdcMark::BlackPoint));
        return;
      }
      Push(TTok::Sign, end - at);  // the code is read from the text when it is needed
      return;
    }
    if (IsHieroglyph(c)) {
      // Each hieroglyph is its sign; its code is the sign's name.
      const QString name = BuiltInSignValues().NameOf(c);
      Push(TTok::Sign, n, name.isEmpty() ? CodePointName(c) : name);
      // This mark, set on the token just pushed, is what lets ParseMdc try again with
      // FallbackTokens.
      out.back().Unicode = true;
      return;
    }
    if (c >= 0x13430 && c <= 0x13455) {
      Unicode(c, n);
      // Relies on each case of Unicode() leaving the token it made at the back of the list.
      out.back().Unicode = true;
      return;
    }
    if (c >= 0xFE00 && c <= 0xFE06) {
      // B is 1 for the first selector only. TParser::Modifiers uses it to tell "fill the cell"
      // from a turn when the sign before is a lost one; a turn written in MdC leaves B at 0.
      static const int angles[] = {90, 180, 270, 45, 135, 225, 315};
      Push(TTok::Rotate, n, QString(), angles[c - 0xFE00], c == 0xFE00 ? 1 : 0);
      out.back().Unicode = true;
      return;
    }
    switch (c) {
      case '.': {
        qsizetype end = i;
        while (end < s.size() && s[end] == QLatin1Char('.')) ++end;
        // The whole run is one token. What it is worth depends on where it stands: TParser::Run
        // splits it into spaces, Primary makes one blank of it.
        Push(TTok::Dots, end - at);
        return;
      }
      case '#':
        // These come before the overlay, even right after a sign: "A1#b" begins a damage. To
        // overlay a sign whose code starts with b, e or 1 to 4, "##" is needed.
        if (Is(i + 1, 'b')) return Push(TTok::DamageBegin, 2);
        if (Is(i + 1, 'e')) return Push(TTok::DamageEnd, 2);
        if (Is(i + 1, '#')) return Push(TTok::Overlay, 2);
        if (At(i + 1) >= QLatin1Char('1') && At(i + 1) <= QLatin1Char('4')) {
          qsizetype k = i + 1;
          // One bit for each quarter: "#13" gives 1 | 4 = 5. A digit written twice changes
          // nothing.
          int quarters = 0;
          while (At(k) >= QLatin1Char('1') && At(k) <= QLatin1Char('4')) quarters |= 1 << (s[k++].unicode() - '1');
          return Push(TTok::Shade, k - at, QString(), quarters);
        }
        if (AfterSign()) return Push(TTok::Overlay, 1);
        return Push(TTok::Bad, 1, QStringLiteral("#"));
      case ':':
        return Push(TTok::Colon, 1);
      case '*':
        return Is(i + 1, '*') ? Push(TTok::Absolute, 2) : Push(TTok::Star, 1);
      case '&':
        // "&]" closes a bracket only while a "[&" is open. Otherwise the "&" is a joiner, and the
        // "]" is read on its own next time.
        if (Is(i + 1, ']') && CloseBracket('&')) return;
        if (Is(i + 1, '&') && Is(i + 2, '&')) return Push(TTok::InsertAfter, 3);
        return Push(TTok::Ligature, 1);
      case '^':
        if (Is(i + 1, '^') && Is(i + 2, '^')) return Push(TTok::InsertBefore, 3);
        return Push(TTok::Mark, 1, QString(), int(TMdcMark::Omission));
      case '(':
        return Push(TTok::Open, 1);
      case ')':
        if (Is(i + 1, ']') && CloseBracket('(')) return;
        return Push(TTok::Close, 1);
      case '-':
      case '_':
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case 0x3000:
      case 0xA0:
        return Push(TTok::Separator, 1);
      case '=':  // a grammatical marker: nothing on the page
        // No token is made, so the sign after it starts a quadrat of its own: "A1=B1" gives two
        // quadrats, just as "A1-B1" does.
        ++i;
        return;
      case '!':
        if (Is(i + 1, '!')) return Push(TTok::PageEnd, 2);
        // The percentage needs its "%". In "!=50" only the "!" is taken here; the "=" is then
        // skipped and "50" is read as a sign.
        if (Is(i + 1, '=')) {
          qsizetype k = i + 2;
          int percent = 0;
          if (Number(k, percent) && Is(k, '%')) return Push(TTok::LineEnd, k + 1 - at, QString(), percent);
        }
        return Push(TTok::LineEnd, 1);
      case '<':
        return EnclosureOpen();
      case '>':
        return Push(TTok::EnclosureClose, 1, QString(), -1, -1);
      case '$':
        if (Is(i + 1, 'r')) return Push(TTok::RedOn, 2);
        if (Is(i + 1, 'b')) return Push(TTok::RedOff, 2);
        return Push(TTok::RedToggle, 1);
      case '?': {
        // Four readings, tried in this order: the end of a "[?" bracket, a lost line, a tab with
        // its number as in "?20", and a single lacuna.
        if (Is(i + 1, ']') && CloseBracket('?')) return;
        if (Is(i + 1, '?')) return Push(TTok::LineLacuna, 2);
        qsizetype k = i + 1;
        int position = 0;
        if (Number(k, position)) return Push(TTok::Tab, k - at, QString(), position);
        return Push(TTok::Mark, 1, QString(), int(TMdcMark::Lacuna));
      }
      case '|': {
        qsizetype k = i + 1;
        while (k < s.size() && s[k] != QLatin1Char('-') && !s[k].isSpace()) ++k;
        // The number ends at a hyphen or white space, so it may hold letters and punctuation, as
        // in "|12a".
        const QString text = s.mid(i + 1, k - i - 1);
        if (text.isEmpty()) return Push(TTok::Bad, 1, QStringLiteral("|"));
        return Push(TTok::LineNumber, k - at, text);
      }
      case '+':
        if (Is(i + 1, 'l') || Is(i + 1, 'i') || Is(i + 1, 'b') || Is(i + 1, 't')) return TextSegment();
        if (Is(i + 1, 's')) {  // back to hieroglyphs, where the text already is
          i += 2;
          return;
        }
        return Push(TTok::Bad, 1, QStringLiteral("+"));
      case '"': {
        if (Is(i + 1, ']') && CloseBracket('"')) return;
        // A note runs to the next quotation mark, across line ends too, and has no escape. Its
        // Text leaves the marks out, while its Length includes them.
        const qsizetype close = s.indexOf(QLatin1Char('"'), i + 1);
        if (close < 0) return Push(TTok::Bad, 1, QStringLiteral("\""));
        return Push(TTok::Mark, close + 1 - at, s.mid(i + 1, close - i - 1), int(TMdcMark::Note));
      }
      case '\'':
        if (Is(i + 1, ']') && CloseBracket('\'')) return;
        return Push(TTok::Bad, 1, QStringLiteral("'"));
      case ']':
        if (Is(i + 1, ']') && CloseBracket('[')) return;
        return Push(TTok::Bad, 1, QStringLiteral("]"));
      case '}':
        if (Is(i + 1, ']') && CloseBracket('{')) return;
        return Push(TTok::Bad, 1, QStringLiteral("}"));
      case '[':
        if (Is(i + 1, '[') || Is(i + 1, '{') || Is(i + 1, '"') || Is(i + 1, '\'') || Is(i + 1, '&') ||
            Is(i + 1, '(') || Is(i + 1, '?')) {
          // Counts the open brackets of each kind, so that a closing pair such as "?]" can be told
          // from "?" and "]" standing by themselves.
          ++fOpenBrackets[BracketIndex(s[i + 1].unicode())];
          return Push(TTok::BracketOpen, 2, s.mid(i, 2));
        }
        return Push(TTok::Bad, 1, QStringLiteral("["));
      case '{':
        return Brace();
      case '\\':
        return Modifier();
      default:
        break;
    }
    if (IsIgnoredControl(c)) {
      i += n;
      return;
    }
    // The full code point goes into the message, not half of a surrogate pair.
    Push(TTok::Bad, n, s.mid(at, n));
  }

  // The last index, 6, is for "?". A new kind of bracket needs its own index here and room for it
  // in fOpenBrackets.
  static int BracketIndex(char16_t c) {
    switch (c) {
      case '[': return 0;
      case '{': return 1;
      case '"': return 2;
      case '\'': return 3;
      case '&': return 4;
      case '(': return 5;
      default: return 6;
    }
  }

  // Closes an editorial bracket of the kind opened by "[" + open, if one is open.
  bool CloseBracket(char open) {
    // Brackets are counted by kind, not by order: "[[" and "[{" may close crosswise. When none is
    // open nothing is consumed, and the caller goes on to read the character in its other sense.
    int& count = fOpenBrackets[BracketIndex(static_cast<char16_t>(open))];
    if (count == 0) return false;
    --count;
    Push(TTok::BracketClose, 2, s.mid(i, 2));
    return true;
  }

  // The older spellings "<S", "<H", "<F" take no digit, and close with ">": "S1>" or "<F1" are
  // signs.
  static bool EnclosureEnd(const QString& run) {
    // Accepts a small letter, a digit from 0 to 3, or both in that order. "s2" and "1" pass; "12"
    // fails, as k stops at 1 with one character left. The run must not be empty, because its first
    // character is read.
    if (run.size() > 2) return false;
    qsizetype k = 0;
    if (QStringLiteral("sfh").contains(run[0])) ++k;
    if (k < run.size() && run[k] >= QLatin1Char('0') && run[k] <= QLatin1Char('3')) ++k;
    return k == run.size() && k > 0;
  }

  static int KindLetter(QChar c) {
    switch (c.toLower().unicode()) {
      case 's': return TMdcEnclosure::Serekh;
      case 'h': return TMdcEnclosure::Hwt;
      case 'f': return TMdcEnclosure::Fortified;
      default: return TMdcEnclosure::Cartouche;
    }
  }

  // "<", "<1", "<s", "<s2", "<S" …: a letter or digit counts only where no sign code follows.
  void EnclosureOpen() {
    // The whole run is looked at first, so that no sign loses its first letter: "<s2-" opens a
    // serekh of variant 2, but in "<F1" only the "<" is taken and F1 is read next as a sign.
    qsizetype end = i + 1;
    while (end < s.size() && IsAsciiAlnum(s[end].unicode())) ++end;
    const QString run = s.mid(i + 1, end - i - 1);
    if (run.size() == 1 && QStringLiteral("SHF").contains(run[0]))
      return Push(TTok::EnclosureOpen, 2, QString(), KindLetter(run[0]), -1);
    if (!run.isEmpty() && EnclosureEnd(run)) {
      // Without a letter it is a cartouche: "<1" is a cartouche of variant 1. Where no digit is
      // given the variant is -1.
      const int kind = QStringLiteral("sfh").contains(run[0]) ? KindLetter(run[0]) : TMdcEnclosure::Cartouche;
      const int variant = IsDigit(run.back().unicode()) ? run.back().unicode() - '0' : -1;
      return Push(TTok::EnclosureOpen, end - i, QString(), kind, variant);
    }
    Push(TTok::EnclosureOpen, 1, QString(), TMdcEnclosure::Cartouche, -1);
  }

  // "{{x,y,s}}" after a sign, "{l100,900}" and "{L100,900}" rules.
  void Brace() {
    const qsizetype at = i;
    qsizetype k = i + 1;
    int a = 0, b = 0, c = 100;
    if (Is(k, '{')) {
      ++k;
      // The calls must run from left to right, each leaving k on the character tested next.
      // "{{10,-20,80}}" gives offsets 10 and -20 and a scale of 80. If one step fails, k is
      // dropped and the brace is read from i again.
      if (Number(k, a, true) && Is(k, ',') && Number(++k, b, true) && Is(k, ',') && Number(++k, c) && Is(k, '}') &&
          Is(k + 1, '}'))
        return Push(TTok::Offset, k + 2 - at, QString(), a, b, std::clamp(c, 1, 1000));
    } else if (Is(k, 'l') || Is(k, 'L')) {
      const bool thick = Is(k, 'L');
      ++k;
      if (Number(k, a, true) && Is(k, ',') && Number(++k, b, true) && Is(k, '}')) {
        Push(TTok::Rule, k + 1 - at, QString(), a, b);
        // For a rule, C tells thick from thin.
        out.back().C = thick;
        return;
      }
    }
    if (Is(i + 1, ']') && CloseBracket('{')) return;
    Push(TTok::Bad, 1, QStringLiteral("{"));
  }

  void Modifier() {
    const qsizetype at = i;
    qsizetype k = i + 1;
    int value = 0;
    // Has to come before the test for "\r1" to "\r4", as both begin with r.
    if (s.mid(k, 3) == QLatin1String("red")) return Push(TTok::RedSign, 4);
    if (Is(k, 'R')) {
      ++k;
      // Brings negative and large angles into 0 to 359: -90 becomes 270, and 450 becomes 90. "\R"
      // without a number is Bad.
      if (Number(k, value, true)) return Push(TTok::Rotate, k - at, QString(), ((value % 360) + 360) % 360);
      return Push(TTok::Bad, 1, QStringLiteral("\\"));
    }
    // Quarter turns: "\r1" is 90 and "\r3" is 270, while "\r4" comes round to 0.
    if (Is(k, 'r') && At(k + 1) >= QLatin1Char('1') && At(k + 1) <= QLatin1Char('4'))
      return Push(TTok::Rotate, 3, QString(), (s[k + 1].unicode() - '0') * 90 % 360);
    // Held between 1 and 1000, so "\0" gives 1 and no sign gets a size of nothing.
    if (Number(k, value)) return Push(TTok::Scale, k - at, QString(), std::clamp(value, 1, 1000));
    if (Is(k, 'i')) return Push(TTok::GreySign, 2);
    if (Is(k, 'l')) return Push(TTok::WideSign, 2);
    // Only the backslash is consumed; whatever follows is read as usual.
    Push(TTok::Mirror, 1);
  }

  void Unicode(char32_t c, qsizetype n) {
    switch (c) {
      case 0x13430: return Push(TTok::Colon, n);
      case 0x13431: return Push(TTok::Star, n);
      case 0x13432: return Push(TTok::Insert, n, QString(), int(TInsertPlace::TopStart));
      case 0x13433: return Push(TTok::Insert, n, QString(), int(TInsertPlace::BottomStart));
      case 0x13434: return Push(TTok::Insert, n, QString(), int(TInsertPlace::TopEnd));
      case 0x13435: return Push(TTok::Insert, n, QString(), int(TInsertPlace::BottomEnd));
      case 0x13436: return Push(TTok::Overlay, n);
      case 0x13437: return Push(TTok::Open, n);
      case 0x13438: return Push(TTok::Close, n);
      case 0x13439: return Push(TTok::Insert, n, QString(), int(TInsertPlace::Middle));
      case 0x1343A: return Push(TTok::Insert, n, QString(), int(TInsertPlace::Top));
      case 0x1343B: return Push(TTok::Insert, n, QString(), int(TInsertPlace::Bottom));
      case 0x1343C:
      case 0x1343E: {
        // The cap sign just before names the enclosure; without one, its end is open.
        int kind = c == 0x1343E ? TMdcEnclosure::Fortified : TMdcEnclosure::Cartouche, start = 0;
        TToken cap{TTok::End, 0, 0, QString()};
        // Only a hieroglyph that touches the control is a cap; a typed "V11" or one with a space
        // after it stays a sign. The cap is taken off the list, or it would be parsed as a quadrat
        // before the enclosure.
        if (!out.empty() && out.back().Kind == TTok::Sign && out.back().Unicode &&
            out.back().Position + out.back().Length == i && EnclosureOfCap(out.back().Text) >= 0) {
          cap = out.back();
          out.pop_back();
          kind = EnclosureOfCap(cap.Text);
          start = -1;
        }
        Push(TTok::EnclosureOpen, n, QString(), kind, start);
        // The cap's place is kept for two uses: the error for an unclosed cartouche points at it,
        // and FallbackTokens turns it back into a sign. The token's own Length does not include
        // it.
        out.back().CapPosition = cap.Position;
        out.back().CapLength = cap.Length;
        return;
      }
      case 0x1343D:
      case 0x1343F: {
        // Push has moved i past the control, so i now stands on a possible cap. The end is 0,
        // open, unless one is found.
        Push(TTok::EnclosureClose, n, QString(), -1, 0);
        // The cap sign just after closes it.
        if (i < s.size()) {
          qsizetype m = 1;
          const char32_t next = CodePointAt(s, i, m);
          const QString name = IsHieroglyph(next) ? BuiltInSignValues().NameOf(next) : QString();
          if (EnclosureOfCap(name) >= 0) {
            TToken& close = out.back();
            close.CapPosition = i;
            close.CapLength = m;
            close.B = name.compare(QLatin1String("V11c"), Qt::CaseInsensitive) == 0 ? 1 : -1;
            // Unlike the opening token, the closing one covers its cap as well; FallbackTokens
            // subtracts it again.
            close.Length += m;
            i += m;
          }
        }
        return;
      }
      case 0x13440: return Push(TTok::Mirror, n);
      // For blanks and lost signs B and C are width and height in halves of a unit: 2, 2 is a full
      // square, and 1, 2 is half as wide as it is high.
      case 0x13441: return Push(TTok::Mark, n, QString(), int(TMdcMark::Blank), 2, 2);
      case 0x13442: return Push(TTok::Mark, n, QString(), int(TMdcMark::Blank), 1, 1);
      case 0x13443: return Push(TTok::Mark, n, QString(), int(TMdcMark::Lost), 2, 2);
      case 0x13444: return Push(TTok::Mark, n, QString(), int(TMdcMark::Lost), 1, 1);
      case 0x13445: return Push(TTok::Mark, n, QString(), int(TMdcMark::Lost), 1, 2);
      case 0x13446: return Push(TTok::Mark, n, QString(), int(TMdcMark::Lost), 2, 1);
      default:  // 13447 … 13455: damage
        // The distance from 13446 is the mask itself, 1 for 13447 up to 15 for 13455.
        return Push(TTok::Shade, n, QString(), QuartersOfUnicodeMask(int(c - 0x13446)));
    }
  }

  const QString& s;
  qsizetype i = 0;
  std::vector<TToken> out;
  int fOpenBrackets[7] = {};
};

// A recursive descent over the tokens. Run handles whatever stands between quadrats; a sign, mark
// or open bracket leads down through Absolute, Stack, Row, Ligature, Inserted and Overlaid to
// Primary, from the loosest joiner to the tightest. The text is held by reference and must outlive
// the parser.
class TParser {
 public:
  TParser(const QString& text, std::vector<TToken> tokens) : fText(text), fTokens(std::move(tokens)) {}

  TMdcText Run() {
    TMdcText out;
    int cartouche = -1;
    qsizetype cartoucheAt = 0, damageAt = 0;
    bool damaged = false, red = false, cartoucheHasQuadrat = false;
    // Stamps the state of the moment (damage, red, cartouche) on a new item. The pointer it
    // returns is good only until the next item is added, since the vector may move.
    auto item = [&](TMdcItem::TShapeKind kind, qsizetype position) {
      TMdcItem it;
      it.Kind = kind;
      it.Damaged = damaged;
      it.Cartouche = kind == TMdcItem::LineEnd || kind == TMdcItem::PageEnd ? -1 : cartouche;
      it.Position = position;
      it.Red = red;
      out.Items.push_back(std::move(it));
      return &out.Items.back();
    };
    for (;;) {
      const TToken& t = Peek();
      switch (t.Kind) {
        case TTok::End:
          // An open cartouche or damage is a fault at the end of the text; red left on is not.
          if (cartouche >= 0) Fail(cartoucheAt, QStringLiteral("the cartouche opened at %1 is not closed"));
          if (damaged) Fail(damageAt, QStringLiteral("the damage begun at %1 is not ended with #e"));
          return out;
        case TTok::Separator:
          ++fAt;
          break;
        case TTok::LineEnd:
        // Damage and red carry on over the line end, but a cartouche must be closed before it.
        case TTok::PageEnd:
          if (cartouche >= 0)
            Fail(cartoucheAt, QStringLiteral("the cartouche opened at %1 is not closed before the line ends"));
          item(t.Kind == TTok::LineEnd ? TMdcItem::LineEnd : TMdcItem::PageEnd, t.Position)->From = t.A;
          ++fAt;
          break;
        case TTok::Dots:
          // Two dots make a full space and an odd one left over a half: "....." gives 1, 1 and
          // 0.5. Dots after a joiner or inside brackets do not come here but go to Primary.
          for (qsizetype k = 0; k < t.Length / 2; ++k) item(TMdcItem::Space, t.Position + 2 * k)->Width = 1.0;
          if (t.Length % 2) item(TMdcItem::Space, t.Position + t.Length - 1)->Width = 0.5;
          ++fAt;
          break;
        case TTok::EnclosureOpen:
          if (cartouche >= 0) Fail(t.Position, QStringLiteral("a cartouche cannot hold another, at %1"));
          // Cartouches is raised together with Enclosures, so the number given to the items is
          // also the index of their enclosure.
          cartouche = out.Cartouches++;
          out.Enclosures.push_back({static_cast<TMdcEnclosure::TShapeKind>(t.A), t.B, -1});
          cartoucheAt = t.CapLength ? t.CapPosition : t.Position;
          cartoucheHasQuadrat = false;
          ++fAt;
          break;
        case TTok::EnclosureClose:
          if (cartouche < 0) Fail(t.Position, QStringLiteral("\">\" at %1 closes no cartouche"));
          // Only quadrats count as content: a cartouche holding nothing but spaces or text is a
          // fault.
          if (!cartoucheHasQuadrat) Fail(t.Position, QStringLiteral("the cartouche closed at %1 holds no sign"));
          // Enclosures cannot be nested, so the last one added is the one being closed.
          out.Enclosures.back().End = t.B;
          cartouche = -1;
          ++fAt;
          break;
        case TTok::DamageBegin:
          if (damaged) Fail(t.Position, QStringLiteral("#b at %1 begins a damage that has begun already"));
          damaged = true;
          damageAt = t.Position;
          ++fAt;
          break;
        case TTok::DamageEnd:
          if (!damaged) Fail(t.Position, QStringLiteral("#e at %1 ends no damage"));
          damaged = false;
          ++fAt;
          break;
        case TTok::RedOn:
        case TTok::RedOff:
        case TTok::RedToggle:
          red = t.Kind == TTok::RedOn || (t.Kind == TTok::RedToggle && !red);
          ++fAt;
          break;
        case TTok::TextSegment:
        case TTok::LineNumber: {
          TMdcItem* it = item(t.Kind == TTok::TextSegment ? TMdcItem::TextSegment : TMdcItem::LineNumber, t.Position);
          it->Text = t.Text;
          it->Style = static_cast<TMdcItem::TTextStyle>(t.A);
          ++fAt;
          break;
        }
        case TTok::Tab:
          item(TMdcItem::Tab, t.Position)->From = t.A;
          ++fAt;
          break;
        case TTok::Rule: {
          TMdcItem* it = item(TMdcItem::Rule, t.Position);
          // The ends may be given in either order: "{l900,100}" runs from 100 to 900.
          it->From = std::min(t.A, t.B);
          it->To = std::max(t.A, t.B);
          it->Thick = t.C != 0;
          ++fAt;
          break;
        }
        case TTok::BracketOpen:
        case TTok::BracketClose:
          item(TMdcItem::Bracket, t.Position)->Text = t.Text;
          ++fAt;
          break;
        case TTok::LineLacuna:
          item(TMdcItem::LineLacuna, t.Position);
          ++fAt;
          break;
        case TTok::Sign:
        case TTok::Mark:
        case TTok::Open: {
          const qsizetype at = t.Position;
          // The group is read completely before the item is added, so that a fault in it leaves no
          // half-made quadrat. Absolute moves fAt itself, which is why no step follows here.
          TMdcGroup group = Absolute(0);
          item(TMdcItem::Quadrat, at)->Group = std::move(group);
          cartoucheHasQuadrat = cartoucheHasQuadrat || cartouche >= 0;
          break;
        }
        case TTok::Colon:
        case TTok::Star:
        case TTok::Ligature:
        case TTok::InsertAfter:
        case TTok::InsertBefore:
        case TTok::Insert:
        case TTok::Overlay:
        case TTok::Absolute:
          // Fail does not return, so these cases cannot run into the next ones.
          Fail(t.Position, QStringLiteral("a sign is missing before the joiner at %1"));
        case TTok::Mirror:
        case TTok::Rotate:
        case TTok::Scale:
        case TTok::RedSign:
        case TTok::GreySign:
        case TTok::WideSign:
        case TTok::Shade:
        case TTok::Offset:
          Fail(t.Position, QStringLiteral("a sign is missing before the modifier at %1"));
        case TTok::Close:
          Fail(t.Position, QStringLiteral("\")\" at %1 closes no bracket"));
        case TTok::Bad:
          // Both places are filled in one pass, and %1 is replaced by itself, so that Fail can
          // still put the position there.
          Fail(t.Position, QStringLiteral("unexpected \"%2\" at %1").arg(QStringLiteral("%1"), t.Text));
      }
    }
  }

 private:
  // The reference stays good while fAt moves on, because the token list is not changed during
  // parsing. The End token is not stepped over, so fAt stays within the list.
  const TToken& Peek() const { return fTokens[fAt]; }

  [[noreturn]] void Fail(qsizetype position, const QString& message) {
    // The message must contain %1. It receives the number of the character, counted from 1, not
    // the index into the string.
    throw TFault{position, message.arg(CharacterNumber(fText, position))};
  }

  // "**" binds loosest: each part is placed by its own offset.
  TMdcGroup Absolute(int depth) { return Joined(depth, TTok::Absolute, TMdcGroup::Placement, &TParser::Stack); }

  // Stacks bind loosest: "p*t:N1" is (p*t):N1.
  TMdcGroup Stack(int depth) { return Joined(depth, TTok::Colon, TMdcGroup::Stack, &TParser::Row); }
  // Each level asks the next tighter one for its parts, so "a:b*c" becomes a stack of a and the
  // row b, c.
  TMdcGroup Row(int depth) { return Joined(depth, TTok::Star, TMdcGroup::Row, &TParser::Ligature); }
  TMdcGroup Ligature(int depth) { return Joined(depth, TTok::Ligature, TMdcGroup::Ligature, &TParser::Inserted); }

  // Reads one level of the grammar. Without a joiner the part is returned as it is, so a lone sign
  // is not wrapped six times over. Equal joiners stay flat: "a:b:c" is one stack of three parts.
  TMdcGroup Joined(int depth, TTok joiner, TMdcGroup::TShapeKind kind, TMdcGroup (TParser::*part)(int)) {
    TMdcGroup first = (this->*part)(depth);
    if (Peek().Kind != joiner) return first;
    TMdcGroup group;
    group.Kind = kind;
    group.Parts.push_back(std::move(first));
    while (Peek().Kind == joiner) {
      ++fAt;
      group.Parts.push_back((this->*part)(depth));
    }
    return group;
  }

  // Part 0 of an insertion is its core; each later part carries its own Place. A core that is an
  // insertion already takes the new part in, so "A&&&B&&&C" is one group of three.
  static TMdcGroup Insert(TMdcGroup core, TMdcGroup part, TInsertPlace place) {
    part.Place = place;
    if (core.Kind != TMdcGroup::Insertion) {
      TMdcGroup group;
      group.Kind = TMdcGroup::Insertion;
      group.Parts.push_back(std::move(core));
      core = std::move(group);
    }
    core.Parts.push_back(std::move(part));
    return core;
  }

  // A core sign and what is inserted into it: "A&&&B", "B^^^A", the Unicode insertions.
  TMdcGroup Inserted(int depth) {
    TMdcGroup group = Overlaid(depth);
    // "c^^^b^^^a" puts each group inside the next core: a nesting as deep as brackets are.
    int nested = depth;
    for (;;) {
      const TToken& t = Peek();
      if (t.Kind == TTok::InsertAfter || t.Kind == TTok::Insert) {
        // "&&&" has no place of its own and stands for the end side; the Unicode controls bring
        // theirs in A.
        const TInsertPlace place = t.Kind == TTok::Insert ? static_cast<TInsertPlace>(t.A) : TInsertPlace::EndSide;
        ++fAt;
        group = Insert(std::move(group), Overlaid(depth), place);
      } else if (t.Kind == TTok::InsertBefore) {
        // Only "^^^" needs counting, as "&&&" adds its parts side by side. The count starts from
        // the bracket depth, so both together stay within the limit.
        if (++nested > kMaxBrackets) Fail(t.Position, QStringLiteral("insertions are nested too deeply at %1"));
        ++fAt;
        // What has been read so far becomes the inserted part and the next sign the core: "B^^^A"
        // is A with B at its start side.
        group = Insert(Overlaid(depth), std::move(group), TInsertPlace::StartSide);
      } else {
        return group;
      }
    }
  }

  TMdcGroup Overlaid(int depth) { return Joined(depth, TTok::Overlay, TMdcGroup::Overlay, &TParser::Primary); }

  // Reads one sign, one mark or one bracketed group, followed by its modifiers. Anything else is a
  // fault, which is how a joiner with nothing after it is caught.
  TMdcGroup Primary(int depth) {
    const TToken& t = Peek();
    TMdcGroup g;
    if (t.Kind == TTok::Sign) {
      ++fAt;
      g.Code = t.Text.isEmpty() ? fText.mid(t.Position, t.Length) : t.Text;
      g.Position = t.Position;
      g.Length = t.Length;
    } else if (t.Kind == TTok::Mark || t.Kind == TTok::Dots) {
      ++fAt;
      g.Kind = TMdcGroup::Mark;
      g.MarkKind = t.Kind == TTok::Dots ? TMdcMark::Blank : static_cast<TMdcMark>(t.A);
      g.Code = t.Text;
      g.Position = t.Position;
      g.Length = t.Length;
      // Within a group two dots or more are one full blank, and a single dot is half of one in
      // both directions.
      if (t.Kind == TTok::Dots) g.MarkWidth = g.MarkHeight = t.Length >= 2 ? 1 : 0.5;
      if (t.B > 0) {
        g.MarkWidth = t.B / 2.0;
        g.MarkHeight = t.C / 2.0;
      }
    } else if (t.Kind == TTok::Open) {
      // Depth starts at 0, so 32 brackets may be open at once and the next one fails, before the
      // recursion can grow with the input.
      if (depth >= kMaxBrackets) Fail(t.Position, QStringLiteral("brackets are nested too deeply at %1"));
      const qsizetype open = t.Position;
      ++fAt;
      g = Absolute(depth + 1);
      // A separator ends the group inside, so "(A1-B1)" is reported as a bracket that is not
      // closed, at the place where it opened.
      if (Peek().Kind != TTok::Close) Fail(open, QStringLiteral("the bracket opened at %1 is not closed"));
      ++fAt;
    } else {
      Fail(t.Position, QStringLiteral("a sign is missing at %1"));
    }
    // Run after the closing bracket too, so in "(A1:B1)\50" the scale belongs to the whole stack.
    Modifiers(g);
    return g;
  }

  // Takes any number of modifiers in any order. Turns add up, shaded quarters are gathered and a
  // second mirror undoes the first, while of several scales or offsets the last one holds.
  void Modifiers(TMdcGroup& g) {
    for (;;) {
      const TToken& t = Peek();
      switch (t.Kind) {
        case TTok::Mirror:
          g.Mirrored = !g.Mirrored;
          break;
        case TTok::Rotate:
          // A variation selector on a lost sign makes it fill its cell rather than turn it.
          if (g.Kind == TMdcGroup::Mark && g.MarkKind == TMdcMark::Lost && t.B)
            g.FillsCell = true;
          else
            g.Rotation = (g.Rotation + t.A) % 360;
          break;
        case TTok::Scale:
          g.ScalePercent = t.A;
          break;
        case TTok::RedSign:
          g.Red = true;
          break;
        case TTok::GreySign:
          g.Grey = true;
          break;
        case TTok::WideSign:
          g.Wide = true;
          break;
        case TTok::Shade:
          g.ShadedQuarters |= t.A;
          break;
        case TTok::Offset:
          g.HasOffset = true;
          g.OffsetX = t.A;
          g.OffsetY = t.B;
          g.OffsetScale = t.C;
          break;
        default:
          return;
      }
      ++fAt;
    }
  }

  const QString& fText;
  std::vector<TToken> fTokens;
  std::size_t fAt = 0;
};

// A text whose hieroglyphs and controls do not parse: each hieroglyph its own quadrat, each
// control shown by its code, so that nothing of it is lost from the page.
std::vector<TToken> FallbackTokens(const QString& text, const std::vector<TToken>& tokens) {
  std::vector<TToken> out;
  out.reserve(tokens.size() * 3);
  // The empty separators on both sides keep each sign a quadrat by itself. An MdC joiner next to
  // one then finds no sign before it, and the second parse fails as well.
  auto separated = [&](TToken t) {
    out.push_back({TTok::Separator, t.Position, 0, QString()});
    out.push_back(std::move(t));
    // The move empties only the Text of t; its Position is a plain number and can still be read.
    out.push_back({TTok::Separator, t.Position, 0, QString()});
  };
  for (const TToken& t : tokens) {
    if (!t.Unicode) {
      out.push_back(t);
      continue;
    }
    if (t.Kind == TTok::Sign) {
      separated(t);
      continue;
    }
    // Makes a sign again of the cap that the tokenizer took into the enclosure's token.
    auto cap = [&] {
      qsizetype n = 1;
      separated({TTok::Sign, t.CapPosition, t.CapLength, BuiltInSignValues().NameOf(CodePointAt(text, t.CapPosition, n))});
    };
    // The cap is put back on the side where it stood, before an opening control and after a
    // closing one, which keeps the order of the text.
    if (t.CapLength && t.Kind == TTok::EnclosureOpen) cap();
    // A closing token's length includes its cap, which becomes a sign of its own here, so it is
    // taken off the mark.
    TToken mark{TTok::Mark, t.Position, t.Kind == TTok::EnclosureClose && t.CapLength ? t.Length - t.CapLength
                                                                                            : t.Length,
                QString()};
    qsizetype n = 1;
    mark.Text = CodePointName(CodePointAt(text, t.Position, n));
    mark.A = int(TMdcMark::Fallback);
    mark.Unicode = true;
    separated(mark);
    if (t.CapLength && t.Kind == TTok::EnclosureClose) cap();
  }
  return out;
}

void GroupText(const TMdcGroup& g, QString& out);

// Writes the modifiers in a fixed order, whatever order they were typed in, and leaves out those
// at their default.
void ModifierText(const TMdcGroup& g, QString& out) {
  if (g.Mirrored) out += QLatin1Char('\\');
  if (g.Rotation) out += QStringLiteral("\\R%1").arg(g.Rotation);
  if (g.ScalePercent != 100) out += QStringLiteral("\\%1").arg(g.ScalePercent);
  if (g.Red) out += QStringLiteral("\\red");
  if (g.Grey) out += QStringLiteral("\\i");
  if (g.Wide) out += QStringLiteral("\\l");
  if (g.ShadedQuarters) {
    out += QLatin1Char('#');
    // Turns the bits back into digits: 5 is written as "#13".
    for (int q = 0; q < 4; ++q)
      if (g.ShadedQuarters & (1 << q)) out += QChar(u'1' + q);
  }
  if (g.HasOffset) out += QStringLiteral("{{%1,%2,%3}}").arg(g.OffsetX).arg(g.OffsetY).arg(g.OffsetScale);
}

QString PlaceText(TInsertPlace p) {
  // Indexed by the value of TInsertPlace, so the order here must follow that enum.
  static const char* names[] = {"ts", "bs", "te", "be", "m", "t", "b", "s", "e"};
  return QString::fromLatin1(names[int(p)]);
}

// Puts brackets round each joined group, so that the binding shows: "a:b*c" is written
// "(a:(b*c))".
void GroupText(const TMdcGroup& g, QString& out) {
  switch (g.Kind) {
    case TMdcGroup::Sign:
      out += g.Code;
      break;
    case TMdcGroup::Mark:
      switch (g.MarkKind) {
        case TMdcMark::RedPoint: out += QLatin1Char('o'); break;
        case TMdcMark::BlackPoint: out += QLatin1Char('O'); break;
        case TMdcMark::Note: out += QLatin1Char('"') + g.Code + QLatin1Char('"'); break;
        case TMdcMark::Lacuna: out += QLatin1Char('?'); break;
        case TMdcMark::Omission: out += QLatin1Char('^'); break;
        case TMdcMark::Blank:
          out += g.MarkWidth < 1 ? QStringLiteral(".") : QStringLiteral("..");
          break;
        case TMdcMark::Lost:
          // Width and height as numbers: a lost sign one wide and half as high gives "%1x0.5",
          // with an "f" if it fills its cell.
          out += QLatin1Char('%') + QString::number(g.MarkWidth) + QLatin1Char('x') + QString::number(g.MarkHeight);
          if (g.FillsCell) out += QLatin1Char('f');
          break;
        case TMdcMark::Fallback: out += QStringLiteral("«%1»").arg(g.Code); break;
      }
      break;
    default: {
      out += QLatin1Char('(');
      for (std::size_t i = 0; i < g.Parts.size(); ++i) {
        if (i) {
          switch (g.Kind) {
            case TMdcGroup::Stack: out += QLatin1Char(':'); break;
            case TMdcGroup::Row: out += QLatin1Char('*'); break;
            case TMdcGroup::Ligature: out += QLatin1Char('&'); break;
            case TMdcGroup::Overlay: out += QStringLiteral("##"); break;
            case TMdcGroup::Placement: out += QStringLiteral("**"); break;
            // What is left is an insertion: the place of each inserted part is written in braces
            // before it.
            default: out += QLatin1Char('{') + PlaceText(g.Parts[i].Place) + QLatin1Char('}'); break;
          }
        }
        GroupText(g.Parts[i], out);
      }
      out += QLatin1Char(')');
    }
  }
  // Comes after the closing bracket, so the modifiers are seen to belong to the group and not to
  // its last part.
  ModifierText(g, out);
}

QString EndText(int variant) { return variant >= 0 ? QString::number(variant) : QString(); }

QString KindText(const TMdcEnclosure& e) {
  // Indexed by the enclosure's Kind; the order must follow that enum.
  static const char* letters[] = {"", "s", "h", "f"};
  return QString::fromLatin1(letters[e.Kind]);
}

}  // namespace

// Counts a surrogate pair as one character, starting from 1. For a sign that follows a single
// hieroglyph the index is 2 and the result is 2.
qsizetype CharacterNumber(const QString& text, qsizetype index) {
  qsizetype n = 1;
  for (qsizetype i = 0; i < index && i < text.size(); ++i)
    if (!(QChar::isLowSurrogate(text[i].unicode()) && i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()))) ++n;
  // An index beyond the end adds one for each unit past it; an index equal to the size gives the
  // number just after the last character.
  return n + std::max<qsizetype>(0, index - text.size());
}

// On success error is empty. On failure the text returned is empty and error holds the first
// fault. A text with Unicode hieroglyphs or controls gets a second try, and if that works the
// fault becomes a warning.
TMdcText ParseMdc(const QString& text, TMdcError& error) {
  error = TMdcError{};
  std::vector<TToken> tokens = TTokenizer(text).Run();
  const bool unicode = std::any_of(tokens.begin(), tokens.end(), [](const TToken& t) { return t.Unicode; });
  try {
    // With Unicode in the text the parser gets a copy, since FallbackTokens needs the tokens
    // again; otherwise they are moved.
    return TParser(text, unicode ? tokens : std::move(tokens)).Run();
  } catch (const TFault& f) {
    error.Position = f.Position;
    error.Message = f.Message;
  }
  if (unicode) {
    try {
      TMdcText out = TParser(text, FallbackTokens(text, tokens)).Run();
      // The warning takes over the first fault, so it has to be built before error is cleared.
      out.Warnings.push_back(
          {error.Position, error.Message + QStringLiteral("; the hieroglyphs are shown one by one")});
      error = TMdcError{};
      return out;
    } catch (const TFault&) {
      // The fault lies in the MdC around the hieroglyphs: the first one stands.
    }
  }
  return {};
}

// Writes the parsed text on one line, one piece for each item. Enclosures are not items: their
// opening and closing are found from the changes in the items' Cartouche number, so two that touch
// are still told apart.
QString MdcTreeText(const TMdcText& text) {
  QStringList parts;
  int cartouche = -1;
  auto close = [&] {
    const TMdcEnclosure e = cartouche < int(text.Enclosures.size()) ? text.Enclosures[cartouche] : TMdcEnclosure{};
    parts << (e.Kind == TMdcEnclosure::Cartouche && e.End < 0 ? QString() : KindText(e)) + EndText(e.End) +
                 QLatin1Char('>');
  };
  for (const TMdcItem& item : text.Items) {
    if (item.Cartouche != cartouche) {
      if (cartouche >= 0) close();
      if (item.Cartouche >= 0) {
        const TMdcEnclosure e =
            item.Cartouche < int(text.Enclosures.size()) ? text.Enclosures[item.Cartouche] : TMdcEnclosure{};
        parts << QLatin1Char('<') + KindText(e) + EndText(e.Start);
      }
      cartouche = item.Cartouche;
    }
    // Damage and red are written before each item they cover, not where they begin and end.
    QString s = item.Damaged ? QStringLiteral("#") : QString();
    if (item.Red) s += QLatin1Char('$');
    switch (item.Kind) {
      case TMdcItem::Quadrat:
        GroupText(item.Group, s);
        break;
      case TMdcItem::Space:
        s += item.Width < 1 ? QStringLiteral(".") : QStringLiteral("..");
        break;
      case TMdcItem::LineEnd:
        // From holds the percentage of a line end, and 0 means that none was given.
        s += item.From ? QStringLiteral("!=%1%").arg(item.From) : QStringLiteral("!");
        break;
      case TMdcItem::PageEnd:
        s += QStringLiteral("!!");
        break;
      case TMdcItem::TextSegment: {
        // Indexed by the item's Style; the order must follow that enum.
        static const char* styles[] = {"+l", "+i", "+b", "+t"};
        s += QString::fromLatin1(styles[item.Style]) + QLatin1Char('{') + item.Text + QLatin1Char('}');
        break;
      }
      case TMdcItem::LineNumber:
        s += QLatin1Char('|') + item.Text;
        break;
      case TMdcItem::Tab:
        s += QStringLiteral("?%1").arg(item.From);
        break;
      case TMdcItem::Rule:
        s += QStringLiteral("{%1%2,%3}").arg(item.Thick ? QLatin1Char('L') : QLatin1Char('l')).arg(item.From).arg(item.To);
        break;
      case TMdcItem::Bracket:
        s += item.Text;
        break;
      case TMdcItem::LineLacuna:
        s += QStringLiteral("??");
        break;
    }
    parts << s;
  }
  // A cartouche that reaches the last item has no later item to show its end.
  if (cartouche >= 0) close();
  return parts.join(QLatin1Char(' '));
}
