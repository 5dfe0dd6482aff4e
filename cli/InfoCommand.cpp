// `info FILE.tsd`: the header fields and the size of a document, and whether it is damaged.
#include <QFile>

#include "Commands.h"
#include "VCore.h"

namespace {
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
    out << "Author:   " << engine.GetAuthor() << "\n";
    out << "Remarks:  " << engine.GetRemarks() << "\n";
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
