// `trace PICTURE OUT`: traces a picture and writes the polygons as one group of a new document.
#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "Commands.h"
#include "Document.h"
#include "PictureLoader.h"
#include "TracedGroup.h"
#include "Tracer.h"
#if __has_include("Exports.h")
#include "Exports.h"
// Defined only if the build can find the export header. It governs both which extensions are
// accepted and how the result is written, so the two conditional blocks in TraceCommand must
// agree.
#define TESSARO_HAS_EXPORTS 1
#endif

namespace {
// Turns a picture into polygons and stores them as a document or an export. TraceCommand collects
// the options in a settings object that both the picture loader and the tracer read, then inserts
// the trace into a new engine and writes that by the target's extension. Each stage must succeed
// before the next starts, and the target is written last, so a failed load or an empty trace
// leaves it alone. Wrong arguments return 2, later failures 1.
const char* const Usage =
    "PICTURE OUT.(tsd|svg|...) [--method classic|precise] [--threshold N|auto] [--reduction N] [--minimum N] "
    "[--denoise N] [--scale S] [--window X,Y,R,B] [--transparent]";

// Consulted only when an option comes last without a value, to tell a missing value from an
// unknown name. A new option with a value needs an entry here as well as a branch in TraceCommand;
// --transparent is absent because it takes none.
bool IsTraceOption(const QString& name) {
  for (const char* option : {"--method", "--threshold", "--reduction", "--minimum", "--denoise", "--scale", "--window"})
    if (name == QLatin1String(option)) return true;
  return false;
}

// An empty result means "not a whole number", which keeps bad text apart from a real 0. "1.5",
// "12px" and numbers beyond the range of int all come back empty.
std::optional<int> ToInt(const QString& s) {
  bool ok = false;
  const int v = s.toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// "inf" and "nan" parse successfully, so callers must still test the range.
std::optional<double> ToDouble(const QString& s) {
  bool ok = false;
  const double v = s.toDouble(&ok);  // C locale: a point is the decimal separator
  return ok ? std::optional<double>(v) : std::nullopt;
}

// Silences the standard error stream while it lives: libpng and libjpeg write their own
// messages straight to it, and the command says once, itself, what went wrong.
class TQuietStderr {
 public:
  TQuietStderr() {
    // Pushes out text already buffered while the stream still leads to its real target; later it
    // would vanish with the libraries' messages.
    fflush(stderr);
    fSaved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only if the original descriptor was saved, since otherwise it could not be
    // restored. Once dup2 has made its copy, the descriptor null is no longer needed and is
    // closed.
    if (fSaved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~TQuietStderr() {
    // Flushed before the restore, so that messages still in the buffer go to /dev/null and do not
    // appear afterwards.
    fflush(stderr);
    if (fSaved >= 0) {
      dup2(fSaved, STDERR_FILENO);
      close(fSaved);
    }
  }
  // A copy would hold the same saved descriptor, and the second destructor would restore from and
  // close a number already closed.
  TQuietStderr(const TQuietStderr&) = delete;
  TQuietStderr& operator=(const TQuietStderr&) = delete;

 private:
  int fSaved = -1;
};

int TraceCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  auto usage = [&] {
    err << "usage: tessaro-cli trace " << Usage << "\n";
    return 2;
  };
  if (args.size() < 2) return usage();
  const QString picture = args[0], target = args[1];
  TTraceSettings settings;
  // The tracing dialog's defaults.
  settings.SetThreshold(8);
  settings.SetReduction(2);
  settings.SetMinimumSize(1);
  settings.SetDenoise(1);
  settings.SetScale(1.0);
  settings.SetWindow(0, 0, INT_MAX, INT_MAX);
  TTracedGroupOptions options;
  // Options come as pairs of name and value, hence the step of 2. For the switch --transparent at
  // index 2, i drops to 1 and the step leads to 3, the next name.
  for (qsizetype i = 2; i < args.size(); i += 2) {
    const QString& name = args[i];
    if (!name.startsWith(QLatin1String("--"))) return usage();
    if (name == QLatin1String("--transparent")) {
      options.Transparent = true;
      --i;  // a switch without a value
      continue;
    }
    if (i + 1 >= args.size()) {
      if (!IsTraceOption(name)) return UnknownOption("trace", name, err);
      err << "error: " << name << " needs a value\n";
      return 2;
    }
    const QString& value = args[i + 1];
    // Values the tracer would silently replace by its defaults are refused, naming the range.
    auto refuse = [&](const char* range) {
      err << "error: " << name << " needs " << range << ", not \"" << value << "\"\n";
      return 2;
    };
    // Both readings are made up front and each branch picks the one it needs: "2.5" leaves whole
    // empty, so --minimum refuses it, while --reduction takes it from number.
    const std::optional<int> whole = ToInt(value);
    const std::optional<double> number = ToDouble(value);
    if (name == "--method") {
      if (value == "classic")
        settings.SetMethod(TTraceMethod::Classic);
      else if (value == "precise")
        settings.SetMethod(TTraceMethod::Precise);
      else
        return refuse("classic or precise");
    } else if (name == "--threshold") {
      if (value == "auto") {
        settings.SetAutomaticThreshold(true);
        // Skips the number check, which would refuse the word "auto"; the loop's step still moves
        // past the value.
        continue;
      }
      static const std::string range =
          "a whole number from " + std::to_string(MinThreshold) + " to " + std::to_string(MaxThreshold) + ", or auto";
      if (!whole || *whole < MinThreshold || *whole > MaxThreshold) return refuse(range.c_str());
      // Turns off an earlier "--threshold auto", so the last --threshold given wins.
      settings.SetAutomaticThreshold(false);
      settings.SetThreshold(*whole);
    } else if (name == "--reduction") {
      if (!number || !std::isfinite(*number) || *number < 0) return refuse("a number of 0 or more");
      settings.SetReduction(*number);
    } else if (name == "--minimum") {
      if (!whole || *whole < 1) return refuse("a whole number of 1 or more");
      settings.SetMinimumSize(*whole);
    } else if (name == "--denoise") {
      if (!whole || *whole < 0 || *whole > 4) return refuse("a whole number from 0 to 4");
      settings.SetDenoise(*whole);
    } else if (name == "--scale") {
      // The tracer scales only within these bounds and ignores any other factor.
      if (!number || !(*number > 0.1 && *number <= 10)) return refuse("a number above 0.1 and at most 10");
      // The condition above is written as a negated range because every comparison with NaN is
      // false: "nan" thus fails the range and is refused, as is infinity.
      settings.SetScale(*number);
    } else if (name == "--window") {
      const QStringList parts = value.split(',');
      std::optional<int> c[4];
      // Unless there are exactly four parts the loop does not run, so "1,2,3" leaves all of c
      // empty and is refused below. Corners are then sorted: 90,80,10,20 becomes the window
      // 10,20,90,80.
      for (int k = 0; k < 4 && parts.size() == 4; ++k) c[k] = ToInt(parts[k]);
      if (!c[0] || !c[1] || !c[2] || !c[3]) return refuse("four whole numbers, as X,Y,R,B");
      // As the dialog: a window without area is the whole picture; corners in any order.
      if (*c[0] != *c[2] && *c[1] != *c[3])
        settings.SetWindow(std::min(*c[0], *c[2]), std::min(*c[1], *c[3]), std::max(*c[0], *c[2]),
                           std::max(*c[1], *c[3]));
    } else {
      return UnknownOption("trace", name, err);
    }
  }
  // Lower case lets OUT.TSD count as a document too in the comparisons with "tsd" here and at the
  // end.
  const QString suffix = QFileInfo(target).suffix().toLower();
#ifdef TESSARO_HAS_EXPORTS
  if (suffix != "tsd" && !IsExportExtension(target)) {
    err << "error: Cannot write \"" << target << "\": unknown file type \"." << suffix << "\"\n";
    return 2;
  }
#else
  if (suffix != "tsd") {
    err << "error: Cannot write \"" << target << "\": this build writes .tsd documents only\n";
    return 2;
  }
#endif
  if (OutputIsAnInput({picture}, target, err)) return 1;
  TTracePicture source;
  try {
    // Lives only as long as the try block. When loading throws, its destructor runs before the
    // handler does, so the error message below reaches the restored stream.
    const TQuietStderr quiet;
    source = LoadTracePicture(picture, settings);
  } catch (const TTraceError& e) {
    err << "error: " << FailureText(e) << "\n";
    return 1;
  }
  TTraceResult trace = Trace(std::move(source), settings);
  if (!trace.GetError().isEmpty()) {
    err << "error: " << trace.GetError() << "\n";
    return 1;
  }
  // Summed in 64 bits, since the points of many polygons together may exceed the 32-bit range.
  std::int64_t points = 0;
  for (std::int32_t i = 0; i < trace.GetObjectCount(); ++i) points += trace.GetVertexCount(i);
  out << trace.GetObjectCount() << " polygons and " << points << " points\n";
  // The threshold counts tens of intensity, so the chosen cut is told in the same unit.
  if (trace.IsAutomaticThreshold())
    out << "automatic threshold " << QString::number(trace.GetCut() / 10.0, 'f', 1) << " (intensity cut "
        << trace.GetCut() << ")\n";
  // Puts the counts out before a message on err can follow them.
  out.flush();
  if (trace.GetObjectCount() == 0) {
    err << "error: nothing was traced, so \"" << target << "\" was not written\n";
    return 1;
  }
  try {
    TDocument engine;
    // Polygons alone are not enough: the insert fails if they are all paper, and then no file is
    // written.
    if (!InsertTrace(engine, trace, options)) {
      err << "error: nothing but paper was traced, so \"" << target << "\" was not written\n";
      return 1;
    }
    engine.SetZoom(1.0);  // as the dialog's insert, which shows the trace at 100 %
    // InsertTrace was the last to need the vectors, so their memory is released before the
    // document is written.
    trace.FreeVectorData();
#ifdef TESSARO_HAS_EXPORTS
    if (suffix != "tsd") {
      ExportByExtension(engine, target);
      return 0;
    }
#endif
    engine.SaveToFile(target);
  } catch (const std::exception& e) {
    err << "error: " << FailureText(e) << "\n";
    return 1;
  }
  return 0;
}

// Usage serves both this entry and the error message. The threshold range 1 to 23 and the defaults
// are repeated as plain text, so change them along with MinThreshold, MaxThreshold and the
// settings at the top of TraceCommand.
const TCliCommandRegistration registration(
    {"trace", Usage, TraceCommand,
     "Traces a picture (PNG, BMP, JPEG, GIF or TIFF) into filled polygons and writes them as one group of a new "
     "document, or exports them in the format that the extension of OUT names.\n"
     "--method classic|precise\tthe tracing method: classic outlines run on whole pixels, precise ones on fractions "
     "of a pixel (default classic)\n"
     "--threshold N|auto\tthe intensity that divides dark from light, in tens, a whole number from 1 to 23, or auto "
     "to choose it from the picture (default 8)\n"
     "--reduction N\thow far outlines are simplified, in thirds of a pixel, a number of 0 or more (default 2)\n"
     "--minimum N\tthe size of the smallest outline kept, in thirds of a pixel, a whole number of 1 or more "
     "(default 1)\n"
     "--denoise N\tthe noise filter, from 0 (none) to 4 (strongest) (default 1)\n"
     "--scale S\tscale the picture before tracing, a number above 0.1 and at most 10 (default 1)\n"
     "--window X,Y,R,B\ttrace only this rectangle of the picture, its left, top, right and bottom edges in pixels "
     "(default: the whole picture)\n"
     "--transparent\tno page rectangle under the ink, and holes are left empty, so that whatever lies under the "
     "trace shows through"});
}  // namespace
