// Fixtures and helpers of the export tests.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

// Creates the application object, builds documents, splits exported bytes into lines, runs
// external programs and compares pictures. The helpers report problems as GoogleTest failures and
// still return a value, so a caller goes on after a failure and has to cope with an empty or
// partial result. BuildSmallDocument relies on AddGroup and AddObject, whose references stay valid
// while the document grows, because the lists hold pointers to the shapes and groups. The
// application must exist before fonts or painting are used.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  // Qt keeps references to argc and argv for as long as the application lives, so they must
  // outlast this call.
  static int argc = 1;
  static char name[] = "output_tests";
  static char* argv[] = {name, nullptr};
  // Left alive until the process ends; the check at the top finds it on later calls.
  new QGuiApplication(argc, argv);
}

TGroup& AddGroup(TDocument& engine) {
  engine.Objects.push_back(std::make_unique<TGroup>());
  return *engine.Objects.back();
}

TShape& AddObject(TGroup& group, TShapeKind kind, std::vector<std::pair<double, double>> points) {
  auto o = std::make_unique<TShape>();
  o->Kind = kind;
  for (auto [x, y] : points) o->Vertices.push_back(TVertex{x, y, 0, false, {}});
  // Has to follow the loop, since it counts the vertices just added.
  o->ObjCount = o->GetVertexCount();
  group.Objects.push_back(std::move(o));
  return *group.Objects.back();
}

// Appends two groups without clearing older ones. Zoom and offset are reset, so a test must set
// its own values after this call.
void BuildSmallDocument(TDocument& engine, const QString& text) {
  TShape& line = AddObject(AddGroup(engine), TShapeKind::Polyline, {{0, 0}, {100, 50}});
  line.Pen.Color = 0xffff0000u;
  line.Pen.Width = 2;
  TGroup& second = AddGroup(engine);
  TShape& poly = AddObject(second, TShapeKind::Polygon, {{20, 60}, {80, 60}, {50, 100}});
  poly.Brush.Color = 0xff0000ffu;
  poly.Pen.Color = 0xff008000u;
  poly.Pen.Width = 0.4;
  TShape& t = AddObject(second, TShapeKind::Text, {{10, 110}, {90, 130}});
  t.Text = text;
  t.Font.Name = QStringLiteral("Times New Roman");
  t.Font.Size = 12;
  engine.Zoom = 1;
  engine.OffsetX = engine.OffsetY = 0;
}

std::vector<std::string> SplitCrLf(const QByteArray& bytes) {
  std::vector<std::string> lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype end = bytes.indexOf("\r\n", start);
    if (end < 0) {
      // Text after the last CR LF is reported and dropped: "a\r\nb" gives only "a". Empty input
      // gives no lines and no failure.
      ADD_FAILURE() << "the last line has no CR LF";
      break;
    }
    const std::string line(bytes.constData() + start, static_cast<std::size_t>(end - start));
    EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare LF inside: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

TToolResult RunTool(const QString& program, const QStringList& args) {
  TToolResult r;
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    ADD_FAILURE() << "the reader \"" << program.toStdString() << "\" is not installed (scripts/deps installs it)";
    return r;
  }
  r.Found = true;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  // Two minutes at most. A program that cannot be started ends here too, with ExitCode still -1.
  if (!p.waitForFinished(120000)) {
    ADD_FAILURE() << program.toStdString() << " did not finish";
    p.kill();
    return r;
  }
  // A crashed program's exit code means nothing, so it becomes -1 and fails the callers' checks
  // for 0.
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Output = p.readAll();
  return r;
}

double InkMismatch(const QImage& a, const QImage& b) {
  EXPECT_NEAR(a.width(), b.width(), 3);
  EXPECT_NEAR(a.height(), b.height(), 3);
  const QImage ia = a.convertToFormat(QImage::Format_ARGB32), ib = b.convertToFormat(QImage::Format_ARGB32);
  auto ink = [](const QImage& img, int cx, int cy) {
    for (int y = cy * 4; y < std::min(img.height(), cy * 4 + 4); ++y)
      for (int x = cx * 4; x < std::min(img.width(), cx * 4 + 4); ++x) {
        const QRgb p = img.pixel(x, y);
        // Saturated colours count as ink too: pure blue has a grey value of 39, pure red 87. Light
        // tints of 200 and above do not.
        if (qAlpha(p) > 128 && qGray(p) < 200) return true;
      }
    return false;
  };
  // Rounded up so that a partial cell at the edge counts: 106 pixels need 27 cells. The larger
  // picture sets the grid, and cells outside the smaller one have no ink.
  const int cw = (std::max(ia.width(), ib.width()) + 3) / 4, ch = (std::max(ia.height(), ib.height()) + 3) / 4;
  std::vector<char> inkA(static_cast<std::size_t>(cw * ch)), inkB(inkA.size());
  for (int cy = 0; cy < ch; ++cy)
    for (int cx = 0; cx < cw; ++cx) {
      inkA[static_cast<std::size_t>(cy * cw + cx)] = ink(ia, cx, cy);
      inkB[static_cast<std::size_t>(cy * cw + cx)] = ink(ib, cx, cy);
    }
  // A cell disagrees when the other picture has no ink in it nor in a neighbouring cell.
  auto near = [&](const std::vector<char>& cells, int cx, int cy) {
    for (int y = std::max(0, cy - 1); y <= std::min(ch - 1, cy + 1); ++y)
      for (int x = std::max(0, cx - 1); x <= std::min(cw - 1, cx + 1); ++x)
        if (cells[static_cast<std::size_t>(y * cw + x)]) return true;
    return false;
  };
  int inked = 0, differ = 0;
  for (int cy = 0; cy < ch; ++cy)
    for (int cx = 0; cx < cw; ++cx) {
      const bool pa = inkA[static_cast<std::size_t>(cy * cw + cx)], pb = inkB[static_cast<std::size_t>(cy * cw + cx)];
      inked += pa || pb;
      // Ink in cell 5 of one picture and cell 6 of the other agrees. With cells 5 and 8, both
      // cells differ.
      differ += (pa && !near(inkB, cx, cy)) || (pb && !near(inkA, cx, cy));
    }
  // Two blank pictures count as a complete mismatch, so an export that draws nothing cannot pass.
  return inked == 0 ? 1.0 : static_cast<double>(differ) / inked;
}
