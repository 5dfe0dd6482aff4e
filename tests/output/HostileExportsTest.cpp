// Hostile documents through every export: the document stays byte for byte what it was, the
// unplaceable parts are left out as if they were not there, and real readers accept the files.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>

#include "Exports.h"
#include "SystemClipboard.h"
#include "TestSupport.h"

namespace {

// Runs a set of spoiled documents through a table of file and clipboard exports, each time on a
// freshly built document. Every run compares the saved bytes before and after; where the spoiling
// should leave no trace, it also compares the outputs with those of an unspoiled twin. The outputs
// are then written to files and handed to external tools, so these programs must be installed. A
// last test checks page sizes with and without an empty group against worked numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The small document with uneven coordinates at an uneven zoom and offset, where moving there
// and back is not exact, with one vertex mark, which is stored with the document.
void BuildBase(TDocument& e) {
  BuildSmallDocument(e);
  for (auto& g : e.Objects)
    for (auto& o : g->Objects)
      for (TVertex& v : o->Vertices) {
        v.x = v.x * 1.1 + 1.0 / 3;
        v.y = v.y * 1.1 + 0.7;
      }
  // Set after the vertices are changed, so the stored coordinates are the same whatever the zoom;
  // an export that converts them to view units and back would show up in the saved bytes.
  e.Zoom = 0.37;
  e.SetOffset(7, -3);
  e.Objects[0]->Objects[0]->Vertices[1].Marked = true;
}

void InsertVertex(TDocument& e, TVertex v) {
  auto& vs = e.Objects[0]->Objects[0]->Vertices;
  // The new vertex goes between two good ones, so leaving it out must join its neighbours again.
  // The list must already hold at least one vertex.
  vs.insert(vs.begin() + 1, v);
}

struct THostileDocument {
  // Also used as the test name suffix and in directory names, so it must be unique and made of
  // letters, digits or underscores.
  const char* Name;
  std::function<void(TDocument&)> Spoil;  // applied to the base document
  bool ExportsAsTheBase;                  // every output equals the untouched base's
};

const THostileDocument kDocuments[] = {
    {"NaN",
     [](TDocument& e) {
       InsertVertex(e, {kNaN, 20, 0, false, {}});
     },
     true},
    {"PlusInf",
     [](TDocument& e) {
       InsertVertex(e, {30, kInf, 0, false, {}});
     },
     true},
    {"MinusInf",
     [](TDocument& e) {
       InsertVertex(e, {-kInf, 5, 0, true, {}});
     },
     true},
    {"Depth",
     [](TDocument& e) {
       // All numbers are finite here, so a check for NaN and infinity alone would not leave this
       // vertex out.
       InsertVertex(e, {40, 40, -1000, false, {}});
     },
     true},
    {"EmptyGroups",
     [](TDocument& e) {
       AddGroup(e);
       // A marked empty group also takes part in the selection exports, next to group 0.
       AddGroup(e).Marked = true;
     },
     true},
    {"NoVertices",
     [](TDocument& e) {
       // Group 0 is the one selected later, so this empty object reaches the selection exports
       // too; the one in group 1 is met by the whole-document exports.
       AddObject(*e.Objects[0], TShapeKind::Polyline, {});
       AddObject(*e.Objects[1], TShapeKind::Polygon, {});
     },
     true},
    {"LongPolygon",
     [](TDocument& e) {
       std::vector<std::pair<double, double>> ring;
       // 40000 points on a circle of radius 50 exceed the 32767 that a WMF polygon can hold, while
       // the other formats must still take them.
       for (int i = 0; i < 40000; ++i)
         ring.emplace_back(200 + 50 * std::cos(i * 2 * M_PI / 40000), 60 + 50 * std::sin(i * 2 * M_PI / 40000));
       AddObject(AddGroup(e), TShapeKind::Polygon, std::move(ring)).Brush.Color = 0xff00a000u;
     },
     false},
};

// Names the document in test listings, in place of its bytes.
void PrintTo(const THostileDocument& d, std::ostream* os) { *os << d.Name; }

QByteArray SavedBytes(TDocument& e) {
  TMemoryStream s;
  e.SaveToStream(s);
  // The byte array copies the data, so the result outlives the local stream.
  return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
}

QByteArray ReadFile(const QString& name) {
  QFile f(name);
  // A file that is absent or cannot be opened reads as empty, which ExpectReaderAccepts relies on
  // when no converted file was made.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One export's outputs, by file suffix; a clipboard export yields several pictures.
using TOutputs = std::vector<std::pair<QString, QByteArray>>;
using TExport = std::function<TOutputs(TDocument&, const QString& dir)>;

TExport ToFile(void (*save)(TDocument&, const QString&), const char* suffix) {
  // The suffix is captured as a pointer, so it must outlive the export; the table passes string
  // literals.
  return [save, suffix](TDocument& e, const QString& dir) {
    const QString name = dir + QStringLiteral("/out.") + QLatin1String(suffix);
    save(e, name);
    return TOutputs{{QLatin1String(suffix), ReadFile(name)}};
  };
}

TExport ToClipboard(void (*put)(TDocument&)) {
  return [put](TDocument& e, const QString&) {
    // Cleared first, so that a picture left by the previous export cannot pass for the output of
    // this one.
    QGuiApplication::clipboard()->clear();
    put(e);
    TOutputs out;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return out;
    // The fixed order of types lets the test compare the outputs of two runs by index.
    for (auto [type, suffix] : {std::pair{"image/emf", "emf"}, {"image/svg+xml", "svg"}, {"image/png", "png"}})
      if (data->hasFormat(QLatin1String(type)))
        out.emplace_back(QLatin1String(suffix), data->data(QLatin1String(type)));
    return out;
  };
}

// The names matter: the test picks out "wmf" by its name and builds directory names from them,
// with spaces replaced.
const std::pair<const char*, TExport> kExports[] = {
    {"svg", ToFile(SaveToSVG, "svg")},
    {"eps", ToFile(SaveToEPS, "eps")},
    {"pdf", ToFile(SaveToPDF, "pdf")},
    {"emf", ToFile(SaveToEMF, "emf")},
    {"wmf", ToFile(SaveToWMF, "wmf")},
    {"bmp", ToFile(SaveBitmaps, "bmp")},
    {"png", ToFile(SaveBitmaps, "png")},
    {"tif", ToFile(SaveBitmaps, "tif")},
    {"jpg", ToFile(SaveBitmaps, "jpg")},
    {"gif", ToFile(SaveBitmaps, "gif")},
    {"clipboard metafile", ToClipboard(ExportEMF)},
    {"clipboard picture", ToClipboard(ExportPNG)},
    {"selection metafile", ToClipboard(ExportSelectedEMF)},
    {"selection picture", ToClipboard(ExportSelectedPNG)},
};

// Runs the format's real reader on the file; the converters' own output must hold no
// non-number either.
void ExpectReaderAccepts(const QString& file, const QString& suffix) {
  SCOPED_TRACE(file.toStdString());
  const QString converted = file + QStringLiteral(".svg"), picture = file + QStringLiteral(".png");
  TToolResult r;
  if (suffix == QLatin1String("svg")) {
    r = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    // Checked at once, because the next tool's result replaces this one; the other branches leave
    // their exit code to the common check below.
    EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    r = RunTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), picture, file});
  } else if (suffix == QLatin1String("eps")) {
    r = RunTool(QStringLiteral("gs"),
                {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=png16m"),
                 QStringLiteral("-sOutputFile=") + picture, file});
    // The printed text is searched as well, so an error message fails the test even if the exit
    // code is 0.
    EXPECT_FALSE(r.Output.contains("Error")) << r.Output.toStdString();
  } else if (suffix == QLatin1String("pdf")) {
    r = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
  } else if (suffix == QLatin1String("emf")) {
    r = RunTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), file, QStringLiteral("-o"), converted});
  } else if (suffix == QLatin1String("wmf")) {
    r = RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), converted, file});
  } else {
    r = RunTool(QStringLiteral("identify"), {file});
  }
  EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
  // A non-number written as such, in the file or in what the converters made of it.
  static const QRegularExpression nonNumber(QStringLiteral("(?<![A-Za-z])(nan|NaN|NAN|inf|Inf|INF)(?![A-Za-z])"));
  // The pattern wants no letter on either side, so "-inf" is caught but "info" is not. For formats
  // without a converter the second file does not exist and reads as empty.
  for (const QString& text : {file, converted}) {
    const bool isText = text.endsWith(QLatin1String(".svg")) || text.endsWith(QLatin1String(".eps")) ||
                        text.endsWith(QLatin1String(".pdf"));
    if (!isText) continue;
    EXPECT_FALSE(QString::fromLatin1(ReadFile(text)).contains(nonNumber)) << text.toStdString();
  }
}

class HostileExports : public ::testing::TestWithParam<THostileDocument> {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    // A fatal failure in SetUp keeps the test body from running without a directory.
    ASSERT_TRUE(dir.isValid());
  }
  QTemporaryDir dir;
};

TEST_P(HostileExports, LeaveTheDocumentAsItWasAndWriteOnlyWhatHasAPlace) {
  const THostileDocument& doc = GetParam();
  for (const auto& [name, run] : kExports) {
    SCOPED_TRACE(name);
    TDocument engine, base;
    BuildBase(engine);
    doc.Spoil(engine);
    BuildBase(base);
    engine.Objects[0]->Marked = base.Objects[0]->Marked = true;  // the selection exports take group 0
    // Taken after the spoiling and the marking, so that only what the export does can make a
    // difference.
    const QByteArray before = SavedBytes(engine);
    const QString out =
        dir.filePath(QString::fromLatin1(doc.Name) + QLatin1Char('_') + QString(name).replace(' ', '_'));
    ASSERT_TRUE(QDir().mkpath(out));

    // The long polygon is the only document not expected to match the base, and WMF is the only
    // format that must refuse it.
    const bool wmfRefuses = !doc.ExportsAsTheBase && QLatin1String(name) == QLatin1String("wmf");
    TOutputs outputs;
    if (wmfRefuses) {
      try {
        run(engine, out);
        ADD_FAILURE() << "a polygon beyond the WMF point count was written";
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "polygon 1 of group 3 has 40000 points; WMF holds at most 32767");
      }
      // The refusal must come before the file is created, so no partial file is left.
      EXPECT_FALSE(QFile::exists(out + QStringLiteral("/out.wmf")));
    } else {
      outputs = run(engine, out);
      EXPECT_FALSE(outputs.empty());
    }
    EXPECT_EQ(SavedBytes(engine), before) << "the export changed the document";
    // The marks set above must be gone after every export, even the one that throws.
    EXPECT_FALSE(engine.MarkedLayersExist());

    if (doc.ExportsAsTheBase) {
      // A directory of its own keeps the base's files from overwriting those of the spoiled
      // document.
      const QString baseOut = out + QStringLiteral("/base");
      ASSERT_TRUE(QDir().mkpath(baseOut));
      const TOutputs expected = run(base, baseOut);
      // Fatal, since the loop below indexes both lists with one counter.
      ASSERT_EQ(outputs.size(), expected.size());
      for (std::size_t i = 0; i < outputs.size(); ++i)
        EXPECT_TRUE(outputs[i].second == expected[i].second)
            << "the " << outputs[i].first.toStdString() << " output differs from the untouched document's";
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      // Clipboard pictures exist only in memory, so every output is written out for the tools; the
      // index keeps several from one export apart.
      const QString file = out + QStringLiteral("/check%1.").arg(i) + outputs[i].first;
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(outputs[i].second);
      f.close();
      ExpectReaderAccepts(file, outputs[i].first);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileExports, ::testing::ValuesIn(kDocuments),
                         [](const auto& info) { return std::string(info.param.Name); });

// The worked example: one line with pen width 2 placed at (4, 4)-(104, 54), plus an empty group.
// The page is 106 x 56 units of 1/96 inch, 79.5 x 42 points in PDF and EPS.
TEST(EmptyGroups, AddNothingToThePageNorToTheSelectionPicture) {
  EnsureGuiApplication();
  for (bool withEmpty : {false, true}) {
    SCOPED_TRACE(withEmpty);
    TDocument engine;
    AddObject(AddGroup(engine), TShapeKind::Polyline, {{4, 4}, {104, 54}}).Pen.Width = 2;
    if (withEmpty) AddGroup(engine);
    engine.Zoom = 1;
    const QByteArray eps = EPSText(engine);
    // 106 x 0.75 = 79.5 and 56 x 0.75 = 42; the integer box rounds 79.5 up to 80 so that it covers
    // the page.
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 80 42\r\n%%HiResBoundingBox: 0 0 79.500 42.000\r\n"))
        << eps.toStdString();
    // EPS counts y from the bottom: 56 - 4 = 52 and 56 - 54 = 2.
    EXPECT_TRUE(eps.contains("\r\n4.000 52.000 moveto\r\n104.000 2.000 lineto\r\n")) << eps.toStdString();
    EXPECT_TRUE(PDFText(engine).contains("/MediaBox [0 0 79.500 42.000]"));
    // The empty group is marked as well, so it would change the picture size if it were counted.
    for (auto& g : engine.Objects) g->Marked = true;
    EXPECT_EQ(RenderPicture(engine, true, true).size(), QSize(106, 56));
  }
}

}  // namespace
