// `library list|add|extract|remove|sheet|find LIB.tsl ...`: inspect, search and change a sign library.
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <functional>

#include "Commands.h"
#include "ControlCharacters.h"
#include "Document.h"
#include "FileWrite.h"
#include "SignLibrary.h"
#include "SignValues.h"
#include "Win1252.h"

namespace {
const char* const kUsage =
    "list LIB.tsl [CATEGORY] | add LIB.tsl DOC.tsd NAME CATEGORY | extract LIB.tsl NAME OUT.tsd | "
    "remove LIB.tsl NAME | sheet LIB.tsl CATEGORY OUT.png | find LIB.tsl QUERY [--limit N]";
// The largest --limit: the most signs a list can count.
constexpr int kMaxLimit = 2147483647;

// Loads a library; says so when the file is no library, and warns when it is damaged. A command
// that reads a damaged library still does its work with the intact signs, then exits 1.
bool LoadLibrary(TSignLibrary& library, const QString& path, QTextStream& err) {
  QString reason;
  const TLibraryLoadReport report = library.LoadFromFile(path, TInputKinds::AlsoStreams, &reason);
  if (!reason.isEmpty()) {
    err << "error: Cannot read \"" << EchoText(path) << "\": " << reason << "\n";
    return false;
  }
  if (report.Status == TLibraryLoadReport::NotALibrary) {
    err << "error: \"" << EchoText(path) << "\" is not a Tessaro library\n";
    return false;
  }
  if (report.Status == TLibraryLoadReport::Damaged) WarnDamagedLibrary(path, report, err);
  return true;
}

// The exit code of a command that read the library and did its work.
int Done(const TSignLibrary& library) { return library.LoadReport().IsWhole() ? 0 : 1; }

// A library to be changed must have read whole: saving it would drop the signs that could not
// be read.
bool LoadLibraryToChange(TSignLibrary& library, const QString& path, QTextStream& err) {
  if (!LoadLibrary(library, path, err)) return false;
  if (library.LoadReport().IsWhole()) return true;
  err << "error: \"" << EchoText(path) << "\" was not changed: saving a damaged library would keep only the "
      << library.LoadReport().SignsRead << " signs that could be read\n";
  return false;
}

// Refuses an output whose extension does not fit what the command writes.
bool HasExtension(const QString& path, const char* extension, QTextStream& err) {
  if (QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0) return true;
  err << "error: \"" << path << "\" must be named *." << extension << "\n";
  return false;
}

bool Save(TSignLibrary& library, const QString& path, QTextStream& err) {
  try {
    library.SaveToFile(path);
    return true;
  } catch (const std::exception& x) {
    err << "error: " << FailureText(x) << "\n";
    return false;
  }
}

// The wrong number of arguments: the command's forms, in one line.
int Usage(QTextStream& err) {
  err << "usage: tessaro-cli library " << kUsage << "\n";
  return 2;
}

int List(const QStringList& a, QTextStream& out, QTextStream& err) {
  if (a.size() < 1 || a.size() > 2) return Usage(err);
  TSignLibrary library;
  if (!LoadLibrary(library, a[0], err)) return 1;
  if (a.size() == 1) {
    for (std::int32_t c = 0; c < library.CategoryCount(); ++c)
      out << PrintableText(library.CategoryName(c)) << "\t" << library.SignCount(c) << "\n";
    return Done(library);
  }
  for (std::int32_t c = 0; c < library.CategoryCount(); ++c) {
    if (library.CategoryName(c) != a[1]) continue;
    for (std::int32_t i = 1; i <= library.SignCount(c); ++i) out << PrintableText(library.SignName(c, i)) << "\n";
    return Done(library);
  }
  err << "error: no category \"" << EchoText(a[1]) << "\"\n";
  return 1;
}

// Names and categories are 8-bit header text of limited length; refuse what would not survive.
bool StoresExactly(const QString& text, std::size_t capacity, const char* what, QTextStream& err) {
  const std::string bytes = ToWin1252(text);
  if (HasControlCharacters(text)) {
    err << "error: the " << what << " \"" << EchoText(text)
        << "\" holds control characters (such as TAB, newline or ESC), which a " << what << " cannot hold\n";
    return false;
  }
  if (text.isEmpty() || bytes.size() > capacity || FromWin1252(bytes) != text) {
    err << "error: the " << what << " \"" << EchoText(text) << "\" must be 1 to " << capacity << " Windows-1252 characters\n";
    return false;
  }
  return true;
}

int Add(const QStringList& a, QTextStream&, QTextStream& err) {
  if (a.size() != 4) return Usage(err);
  const QString &lib = a[0], &doc = a[1], &name = a[2], &category = a[3];
  if (!StoresExactly(name, 50, "name", err) || !StoresExactly(category, 100, "category", err)) return 1;
  TDocument e;
  TSignLibrary library;
  // A library that does not exist yet is created.
  if (OutputIsAnInput({doc}, lib, err)) return 1;
  if (QFileInfo::exists(lib) && !LoadLibraryToChange(library, lib, err)) return 1;
  if (library.IndexOf(name) >= 0) {
    err << "error: the library already holds a sign named \"" << EchoText(name) << "\"\n";
    return 1;
  }
  bool damaged = false;
  try {
    if (!OpenDocument(e, doc, err, damaged)) return 1;
  } catch (const std::exception& x) {
    err << "error: " << FailureText(x) << "\n";
    return 1;
  }
  e.DocToOneLayer();
  e.SetAuthor(name);
  e.SetRemarks(category);
  library.Add(e);
  return Save(library, lib, err) && !damaged ? 0 : 1;
}

// The item index of a sign, or -1 after saying that there is none of that name.
std::int32_t SignIndex(const TSignLibrary& library, const QString& name, QTextStream& err) {
  const std::int32_t i = library.IndexOf(name);
  if (i < 0) err << "error: no sign named \"" << EchoText(name) << "\"\n";
  return i;
}

int Extract(const QStringList& a, QTextStream&, QTextStream& err) {
  if (a.size() != 3) return Usage(err);
  if (!HasExtension(a[2], "tsd", err) || OutputIsAnInput({a[0]}, a[2], err)) return 1;
  TSignLibrary library;
  if (!LoadLibrary(library, a[0], err)) return 1;
  const std::int32_t i = SignIndex(library, a[1], err);
  if (i < 0) return 1;
  try {
    WriteFileAtomically(a[2], *library.SignStream(i), TLinkAtTarget::WriteThrough);
  } catch (const std::exception& x) {
    err << "error: " << FailureText(x) << "\n";
    return 1;
  }
  return Done(library);
}

int Remove(const QStringList& a, QTextStream&, QTextStream& err) {
  if (a.size() != 2) return Usage(err);
  TSignLibrary library;
  if (!LoadLibraryToChange(library, a[0], err)) return 1;
  const std::int32_t i = SignIndex(library, a[1], err);
  if (i < 0) return 1;
  library.Remove(i);
  return Save(library, a[0], err) ? 0 : 1;
}

// A contact sheet: the category's thumbnails in rows of ten, one pixel apart, names included.
int Sheet(const QStringList& a, QTextStream&, QTextStream& err) {
  if (a.size() != 3) return Usage(err);
  if (!HasExtension(a[2], "png", err) || OutputIsAnInput({a[0]}, a[2], err)) return 1;
  TSignLibrary library;
  if (!LoadLibrary(library, a[0], err)) return 1;
  std::int32_t cat = 0;
  while (cat < library.CategoryCount() && library.CategoryName(cat) != a[1]) ++cat;
  if (cat == library.CategoryCount() || library.SignCount(cat) == 0) {
    err << "error: no category \"" << EchoText(a[1]) << "\" with signs\n";
    return 1;
  }
  constexpr int kColumns = 10, kCell = 91;
  // The painter draws no further than 32767 pixels, so the rows stop there; that is also a cap
  // on memory (about 120 MB) whatever the library holds.
  constexpr int kMaxRows = (32767 - 1) / kCell, kMaxSigns = kMaxRows * kColumns;
  const int count = library.SignCount(cat);
  if (count > kMaxSigns) {
    err << "error: the category \"" << EchoText(a[1]) << "\" holds " << count << " signs; a sheet shows at most "
        << kMaxSigns << "\n";
    return 1;
  }
  const int columns = std::min(count, kColumns), rows = (count + kColumns - 1) / kColumns;
  QImage sheet(columns * kCell + 1, rows * kCell + 1, QImage::Format_RGB32);
  if (sheet.isNull()) {
    err << "error: out of memory for a sheet of " << count << " signs\n";
    return 1;
  }
  sheet.fill(QColor(0xc0, 0xc0, 0xc0));
  QPainter p(&sheet);
  QImage thumb;
  for (int i = 0; i < count; ++i) {
    library.DrawThumbnail(thumb, library.SignName(cat, i + 1));
    p.drawImage(1 + (i % kColumns) * kCell, 1 + (i / kColumns) * kCell, thumb);
  }
  p.end();
  try {
    WriteFileAtomically(
        a[2], [&](QIODevice& d) { return sheet.save(&d, "PNG"); }, TLinkAtTarget::WriteThrough);
  } catch (const std::exception& x) {
    err << "error: " << FailureText(x) << "\n";
    return 1;
  }
  return Done(library);
}

// Signs by name, sound or meaning, best first: one line each, the name and its values.
int Find(const QStringList& a, QTextStream& out, QTextStream& err) {
  QStringList rest;
  int limit = -1;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i] != QLatin1String("--limit")) {
      rest << a[i];
      continue;
    }
    bool ok = false;
    const double value = i + 1 < a.size() ? a[++i].toDouble(&ok) : 0;
    if (!ok || !std::isfinite(value) || value < 1 || value > kMaxLimit || value != std::floor(value)) {
      err << "error: --limit needs a finite whole number from 1 to " << kMaxLimit << "\n";
      return 2;
    }
    limit = static_cast<int>(value);
  }
  if (rest.size() != 2) return Usage(err);
  TSignLibrary library;
  if (!LoadLibrary(library, rest[0], err)) return 1;
  const std::vector<TFoundSign> found = TSignFinder(BuiltInSignValues(), library.Names().Items()).Find(rest[1], limit);
  if (found.empty()) {
    err << "error: no sign matches \"" << EchoText(rest[1]) << "\"\n";
    return 1;
  }
  for (const TFoundSign& f : found) out << PrintableText(f.Name) << "\t" << f.Values << "\n";
  return Done(library);
}

int LibraryCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  using TSub = std::function<int(const QStringList&, QTextStream&, QTextStream&)>;
  const std::pair<const char*, TSub> subs[] = {{"list", List},     {"add", Add},     {"extract", Extract},
                                               {"remove", Remove}, {"sheet", Sheet}, {"find", Find}};
  if (!args.isEmpty())
    for (const auto& [name, run] : subs)
      if (args[0] == QLatin1String(name)) {
        // Only find has an option; a name or query never starts with "--".
        for (qsizetype i = 1; i < args.size(); ++i)
          if (args[i].startsWith(QLatin1String("--")) &&
              !(args[i] == QLatin1String("--limit") && args[0] == QLatin1String("find")))
            return UnknownOption("library", args[i], err);
        return run(args.mid(1), out, err);
      }
  return Usage(err);
}

const TCliCommandRegistration registration(
    {"library", kUsage, LibraryCommand,
     "list LIB.tsl [CATEGORY]\tPrints the categories of the library, each with its number of signs, or the "
     "signs of one category.\n"
     "add LIB.tsl DOC.tsd NAME CATEGORY\tStores the drawing of a document as the sign NAME in CATEGORY; the "
     "library is made when it does not exist.\n"
     "extract LIB.tsl NAME OUT.tsd\tWrites the sign NAME as a document.\n"
     "remove LIB.tsl NAME\tDeletes the sign NAME from the library.\n"
     "sheet LIB.tsl CATEGORY OUT.png\tDraws the signs of a category side by side, with their names, in a PNG "
     "picture.\n"
     "find LIB.tsl QUERY [--limit N]\tPrints the signs whose name, sound or meaning match QUERY, the best first, "
     "each with its values.\n"
     "--limit N\tfind: print at most N signs, N a whole number from 1 to 2147483647 (default: all that match)"});
}  // namespace
