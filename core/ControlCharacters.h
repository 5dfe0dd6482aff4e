// Control characters in names and header texts: refused on input, escaped on a terminal.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Whether the text holds a control character (TAB, newline, ESC, the C1 codes): such a name
// would break tab-separated listings or drive a terminal.
inline bool HasControlCharacters(const QString& text) {
  for (char32_t c : text.toUcs4())
    if (QChar::category(c) == QChar::Other_Control) return true;
  return false;
}

// The text with every character that is not printable (controls, format characters such as the
// bidirectional overrides, line and paragraph separators), and the backslash itself, written as
// a \xNN (or \u{N}) escape, so stored bytes never reach a terminal as commands.
inline QString PrintableText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (char32_t c : text.toUcs4()) {
    const auto category = QChar::category(c);
    if (c != U'\\' && QChar::isPrint(c) && category != QChar::Separator_Line && category != QChar::Separator_Paragraph)
      out += QString::fromUcs4(&c, 1);
    else if (c <= 0xFF)
      out += QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    else
      out += QStringLiteral("\\u{") + QString::number(c, 16).toUpper() + QLatin1Char('}');
  }
  return out;
}
