/*
 * Prepares text for messages without shared state: it cuts and escapes repeated input, words
 * exceptions, and recognises image library warnings by their text or logging category.
 */
#include "Messages.h"

#include <QList>
#include <QtGlobal>
#include <new>

#include "ControlCharacters.h"

QString EchoText(const QString& text) {
  // Counted in code points, so the cut never splits a surrogate pair. Escaping comes after the
  // cut, so the result can be longer than kEchoLength.
  const QList<uint> characters = text.toUcs4();
  if (characters.size() <= kEchoLength) return PrintableText(text);
  const QString kept = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), kEchoLength);
  return PrintableText(kept) + QStringLiteral("…");
}

QString FailureText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return QStringLiteral("out of memory: the input needs more memory than this process may use");
  const QString text = QString::fromUtf8(e.what());
  return text.isEmpty() ? QStringLiteral("the command failed for a reason that was not given") : text;
}

bool IsImageLibraryMessage(const QMessageLogContext& context, const QString& message) {
  // The category pointer may be null, hence the empty fallback.
  const QLatin1String category(context.category ? context.category : "");
  return message.startsWith(QLatin1String("libpng")) || message.startsWith(QLatin1String("libtiff")) ||
         message.contains(QLatin1String("TIFF")) || category.startsWith(QLatin1String("qt.imageformats")) ||
         category.startsWith(QLatin1String("qt.gui.imageio"));
}
