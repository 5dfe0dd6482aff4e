// `info FILE.tsd`: the header fields and the size of a document, and whether it is damaged.
#include <QFile>

#include "Commands.h"
#include "ControlCharacters.h"
#include "VCore.h"
#include "Win1252.h"

namespace {
// A header text as readable text: a foreign file's bytes may hold anything.
QString Readable(const std::uint8_t* field, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(field[0], capacity);
  return PrintableText(FromWin1252(reinterpret_cast<const char*>(field + 1), n));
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
  // Read straight into the stream: a second copy of the file would double the memory it costs.
  TMemoryStream s;
  s.Resize(static_cast<std::size_t>(std::max<qint64>(f.size(), 0)));
  const qint64 got = f.read(reinterpret_cast<char*>(s.Data()), static_cast<qint64>(s.Size()));
  if (got < 0) {
    err << "error: cannot read \"" << args[0] << "\": " << f.errorString() << "\n";
    return 1;
  }
  s.Resize(static_cast<std::size_t>(got));
  TVectorEngine engine;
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
