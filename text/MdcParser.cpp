// The Manuel de Codage and Unicode hieroglyphic text: its grammar, read into quadrats.
#include "MdcParser.h"

#include "SignValues.h"

namespace {

constexpr int kMaxBrackets = 32;  // deeper than any quadrat can be drawn

enum class TTok {
  Sign,
  Colon,
  Star,
  Open,
  Close,
  Separator,
  LineEnd,
  Dots,
  CartoucheOpen,
  CartoucheClose,
  DamageBegin,
  DamageEnd,
  Bad,
  End
};

struct TToken {
  TTok Kind;
  qsizetype Position;
  qsizetype Length;
  QString Text;  // a sign's code; the character of a bad token
};

struct TFault {
  qsizetype Position;
  QString Message;
};

bool IsAsciiAlnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Format controls that have no place in the grammar, and variation selectors, are skipped.
bool IsIgnoredControl(char32_t c) {
  return (c >= 0x13432 && c <= 0x13436) || (c >= 0x13439 && c <= 0x1345F) || (c >= 0xFE00 && c <= 0xFE0F);
}

char32_t CodePointAt(const QString& s, qsizetype i, qsizetype& length) {
  const char16_t hi = s[i].unicode();
  if (QChar::isHighSurrogate(hi) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
    length = 2;
    return QChar::surrogateToUcs4(hi, s[i + 1].unicode());
  }
  length = 1;
  return hi;
}

std::vector<TToken> Tokens(const QString& s) {
  std::vector<TToken> out;
  qsizetype i = 0;
  while (i < s.size()) {
    qsizetype n = 1;
    const char32_t c = CodePointAt(s, i, n);
    const qsizetype at = i;
    auto simple = [&](TTok kind) { out.push_back({kind, at, n, QString()}); };
    if (IsAsciiAlnum(c)) {
      qsizetype end = i;
      while (end < s.size() && IsAsciiAlnum(s[end].unicode())) ++end;
      out.push_back({TTok::Sign, at, end - at, s.mid(at, end - at)});
      i = end;
      continue;
    }
    if (c >= 0x13000 && c <= 0x1342F) {
      // Each hieroglyph is its sign; its code is the sign's name.
      const QString name = BuiltInSignValues().NameOf(c);
      out.push_back({TTok::Sign, at, n,
                     name.isEmpty() ? QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper() : name});
    } else if (c == '.') {
      qsizetype end = i;
      while (end < s.size() && s[end] == QLatin1Char('.')) ++end;
      out.push_back({TTok::Dots, at, end - at, QString()});
      i = end;
      continue;
    } else if (c == '#' && i + 1 < s.size() && (s[i + 1] == QLatin1Char('b') || s[i + 1] == QLatin1Char('e'))) {
      out.push_back({s[i + 1] == QLatin1Char('b') ? TTok::DamageBegin : TTok::DamageEnd, at, 2, QString()});
      i += 2;
      continue;
    } else if (c == ':' || c == 0x13430) {
      simple(TTok::Colon);
    } else if (c == '*' || c == 0x13431) {
      simple(TTok::Star);
    } else if (c == '(' || c == 0x13437) {
      simple(TTok::Open);
    } else if (c == ')' || c == 0x13438) {
      simple(TTok::Close);
    } else if (c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000 || c == 0xA0) {
      simple(TTok::Separator);
    } else if (c == '!') {
      simple(TTok::LineEnd);
    } else if (c == '<') {
      simple(TTok::CartoucheOpen);
    } else if (c == '>') {
      simple(TTok::CartoucheClose);
    } else if (!IsIgnoredControl(c)) {
      out.push_back({TTok::Bad, at, n, s.mid(at, n)});
    }
    i += n;
  }
  out.push_back({TTok::End, s.size(), 0, QString()});
  return out;
}

class TParser {
 public:
  TParser(const QString& text, std::vector<TToken> tokens) : fText(text), fTokens(std::move(tokens)) {}

  TMdcText Run() {
    TMdcText out;
    int cartouche = -1;
    qsizetype cartoucheAt = 0, damageAt = 0;
    bool damaged = false, cartoucheHasQuadrat = false;
    for (;;) {
      const TToken& t = Peek();
      switch (t.Kind) {
        case TTok::End:
          if (cartouche >= 0) Fail(cartoucheAt, QStringLiteral("the cartouche opened at %1 is not closed"));
          if (damaged) Fail(damageAt, QStringLiteral("the damage begun at %1 is not ended with #e"));
          return out;
        case TTok::Separator:
          ++fAt;
          break;
        case TTok::LineEnd:
          if (cartouche >= 0)
            Fail(cartoucheAt, QStringLiteral("the cartouche opened at %1 is not closed before the line ends"));
          out.Items.push_back({TMdcItem::LineEnd, {}, 0, damaged, -1, t.Position});
          ++fAt;
          break;
        case TTok::Dots:
          for (qsizetype k = 0; k < t.Length / 2; ++k)
            out.Items.push_back({TMdcItem::Space, {}, 1.0, damaged, cartouche, t.Position + 2 * k});
          if (t.Length % 2)
            out.Items.push_back({TMdcItem::Space, {}, 0.5, damaged, cartouche, t.Position + t.Length - 1});
          ++fAt;
          break;
        case TTok::CartoucheOpen:
          if (cartouche >= 0) Fail(t.Position, QStringLiteral("a cartouche cannot hold another, at %1"));
          cartouche = out.Cartouches++;
          cartoucheAt = t.Position;
          cartoucheHasQuadrat = false;
          ++fAt;
          break;
        case TTok::CartoucheClose:
          if (cartouche < 0) Fail(t.Position, QStringLiteral("\">\" at %1 closes no cartouche"));
          if (!cartoucheHasQuadrat) Fail(t.Position, QStringLiteral("the cartouche closed at %1 holds no sign"));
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
        case TTok::Sign:
        case TTok::Open: {
          TMdcItem item{TMdcItem::Quadrat, Stack(0), 0, damaged, cartouche, t.Position};
          out.Items.push_back(std::move(item));
          cartoucheHasQuadrat = cartoucheHasQuadrat || cartouche >= 0;
          break;
        }
        case TTok::Colon:
        case TTok::Star:
          Fail(t.Position, QStringLiteral("a sign is missing before the joiner at %1"));
        case TTok::Close:
          Fail(t.Position, QStringLiteral("\")\" at %1 closes no bracket"));
        case TTok::Bad:
          Fail(t.Position, QStringLiteral("unexpected \"%2\" at %1").arg(QStringLiteral("%1"), t.Text));
      }
    }
  }

 private:
  const TToken& Peek() const { return fTokens[fAt]; }

  [[noreturn]] void Fail(qsizetype position, const QString& message) {
    throw TFault{position, message.arg(CharacterNumber(fText, position))};
  }

  // Stacks bind loosest: "p*t:N1" is (p*t):N1.
  TMdcGroup Stack(int depth) {
    TMdcGroup first = Row(depth);
    if (Peek().Kind != TTok::Colon) return first;
    TMdcGroup stack;
    stack.Kind = TMdcGroup::Stack;
    stack.Parts.push_back(std::move(first));
    while (Peek().Kind == TTok::Colon) {
      ++fAt;
      stack.Parts.push_back(Row(depth));
    }
    return stack;
  }

  TMdcGroup Row(int depth) {
    TMdcGroup first = Primary(depth);
    if (Peek().Kind != TTok::Star) return first;
    TMdcGroup row;
    row.Kind = TMdcGroup::Row;
    row.Parts.push_back(std::move(first));
    while (Peek().Kind == TTok::Star) {
      ++fAt;
      row.Parts.push_back(Primary(depth));
    }
    return row;
  }

  TMdcGroup Primary(int depth) {
    const TToken& t = Peek();
    if (t.Kind == TTok::Sign) {
      ++fAt;
      TMdcGroup sign;
      sign.Code = t.Text;
      sign.Position = t.Position;
      sign.Length = t.Length;
      return sign;
    }
    if (t.Kind == TTok::Open) {
      if (depth >= kMaxBrackets) Fail(t.Position, QStringLiteral("brackets are nested too deeply at %1"));
      const qsizetype open = t.Position;
      ++fAt;
      TMdcGroup inner = Stack(depth + 1);
      if (Peek().Kind != TTok::Close) Fail(open, QStringLiteral("the bracket opened at %1 is not closed"));
      ++fAt;
      return inner;
    }
    Fail(t.Position, QStringLiteral("a sign is missing at %1"));
  }

  const QString& fText;
  std::vector<TToken> fTokens;
  std::size_t fAt = 0;
};

void GroupText(const TMdcGroup& g, QString& out) {
  if (g.Kind == TMdcGroup::Sign) {
    out += g.Code;
    return;
  }
  out += QLatin1Char('(');
  for (std::size_t i = 0; i < g.Parts.size(); ++i) {
    if (i) out += g.Kind == TMdcGroup::Stack ? QLatin1Char(':') : QLatin1Char('*');
    GroupText(g.Parts[i], out);
  }
  out += QLatin1Char(')');
}

}  // namespace

qsizetype CharacterNumber(const QString& text, qsizetype index) {
  qsizetype n = 1;
  for (qsizetype i = 0; i < index && i < text.size(); ++i)
    if (!(QChar::isLowSurrogate(text[i].unicode()) && i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()))) ++n;
  return n + std::max<qsizetype>(0, index - text.size());
}

TMdcText ParseMdc(const QString& text, TMdcError& error) {
  error = TMdcError{};
  try {
    return TParser(text, Tokens(text)).Run();
  } catch (const TFault& f) {
    error.Position = f.Position;
    error.Message = f.Message;
    return {};
  }
}

QString MdcTreeText(const TMdcText& text) {
  QStringList parts;
  int cartouche = -1;
  for (const TMdcItem& item : text.Items) {
    if (item.Cartouche != cartouche) {
      if (cartouche >= 0) parts << QStringLiteral(">");
      if (item.Cartouche >= 0) parts << QStringLiteral("<");
      cartouche = item.Cartouche;
    }
    QString s = item.Damaged ? QStringLiteral("#") : QString();
    if (item.Kind == TMdcItem::Quadrat)
      GroupText(item.Group, s);
    else if (item.Kind == TMdcItem::Space)
      s += item.Width < 1 ? QStringLiteral(".") : QStringLiteral("..");
    else
      s += QLatin1Char('!');
    parts << s;
  }
  if (cartouche >= 0) parts << QStringLiteral(">");
  return parts.join(QLatin1Char(' '));
}
