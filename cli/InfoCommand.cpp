// `info FILE.tsd`: the header fields and the size of a document, and whether it is damaged.
#include <QFile>

#include "Commands.h"
#include "ControlCharacters.h"
#include "Document.h"
#include "DocumentStream.h"
#include "Win1252.h"

namespace {
// A header text as readable text: a foreign file's bytes may hold anything.
QString Readable(const std::uint8_t* field, std::size_t capacity) {
  // The first byte of the field is the text's length and may claim up to 255. The cap keeps the
  // read inside the field: a length of 200 in a field of 50 yields 50 characters.
  const std::size_t n = std::min<std::size_t>(field[0], capacity);
  return PrintableText(FromWin1252(reinterpret_cast<const char*>(field + 1), n));
}

int InfoCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  for (const QString& a : args)
    if (a.startsWith(QLatin1String("--"))) return UnknownOption("info", a, err);
  if (args.size() != 1) {
    err << "usage: tessaro-cli info FILE.tsd\n";
    return 2;
  }
  TDocument engine;
  const TDocumentFileRead found = ReadDocumentFile(args[0], TInputKinds::AlsoStreams, engine.FileHeader, engine.Objects);
  if (!found.Opened || !found.Read) {
    err << "error: Cannot " << (found.Opened ? "read" : "open") << " \"" << EchoText(args[0]) << "\": " << found.Reason
        << "\n";
    return 1;
  }
  // The header's view and texts are shown even from a file that is not a document.
  const bool headerRead = found.HeaderRead;
  if (headerRead) engine.ApplyHeader();
  const TLoadReport& report = found.Report;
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

const TCliCommandRegistration registration(
    {"info", "FILE.tsd", InfoCommand,
     "Prints the author, remarks, zoom and offsets of a document's header and counts its groups, objects and "
     "vertices; exits with 1 when the document is damaged or is none."});
}  // namespace
