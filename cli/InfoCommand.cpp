// `info FILE.tsd`: the header fields and the size of a document, and whether it is damaged.
#include <QFile>

#include "Commands.h"
#include "VCore.h"
#include "Win1252.h"

namespace {
// A header text as readable text: a foreign file's bytes may hold anything, so control codes,
// undefined bytes and the backslash itself are written as \xNN escapes.
QString Readable(const std::uint8_t* field, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(field[0], capacity);
  QString out;
  for (std::size_t i = 0; i < n; ++i) {
    const char byte = static_cast<char>(field[1 + i]);
    const QString c = FromWin1252(&byte, 1);
    if (byte != '\\' && c[0].isPrint())
      out += c;
    else
      out += QStringLiteral("\\x") + QString::number(field[1 + i], 16).rightJustified(2, QLatin1Char('0')).toUpper();
  }
  return out;
}

int InfoCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() != 1) {
    err << "usage: tessaro-cli info FILE.tsd\n";
    return 2;
  }
  QFile f(args[0]);
  if (!f.open(QIODevice::ReadOnly)) {
    err << "error: cannot open \"" << args[0] << "\": " << f.errorString() << "\n";
    return 1;
  }
  const QByteArray bytes = f.readAll();
  TVectorEngine engine;
  TMemoryStream s(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const TLoadReport report = engine.LoadFromStream(s);
  const bool headerRead = s.Size() >= sizeof(TFileHeader);
  const bool magic = headerRead && IsDocumentHeader(engine.FileHeader);

  if (headerRead) {
    out << "Author:   " << Readable(engine.FileHeader.Author, 50) << "\n";
    out << "Remarks:  " << Readable(engine.FileHeader.Remarks, 100) << "\n";
    out << "Zoom:     " << engine.Zoom << "\n";
    out << "Offsets:  " << engine.OffsetX << ", " << engine.OffsetY << "\n";
  }
  out << "Groups:   " << engine.GetObjectCount() << "\n";
  out << "Objects:  " << engine.GetChunksCount() << "\n";
  out << "Vertices: " << engine.GetVertexCount() << "\n";
  out.flush();
  if (!headerRead) {
    err << "damaged: the file is too short to hold a document header\n";
    return 1;
  }
  if (!magic) {
    err << "damaged: not a Tessaro document (wrong magic text or version)\n";
    return 1;
  }
  if (!report.IsWhole()) {
    err << "damaged: the file is damaged; the figures above are what could be read\n";
    return 1;
  }
  return 0;
}

const TCliCommandRegistration registration({"info", "FILE.tsd", InfoCommand});
}  // namespace
