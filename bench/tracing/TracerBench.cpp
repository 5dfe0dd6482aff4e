// Tracing speed, peak memory and fidelity of tessaro-cli trace, both methods, against potrace on
// the same BMP pictures.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Draws synthetic inscriptions, runs the tracers on them as child processes, and reports time,
// peak memory or error. PicturePath draws each picture once and hands its path to the benchmarks;
// RunChild starts one program and waits for it. The speed benchmarks go through Measure, which
// reports the child's own wall time. The fidelity ones trace a picture, draw the result back to
// pixels and compare the two through Ink.
const char* const GlyphFont = "/usr/share/fonts/truetype/noto/NotoSansEgyptianHieroglyphs-Regular.ttf";

// An inscription as a scan shows it: rows of dark brown hieroglyphs on beige, with dark specks.
// Filled signs, or signs drawn as thin outlines two pixels wide, as in a facsimile drawing.
QImage Inscription(int w, int h, bool outlines) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(0xe6, 0xd5, 0xb0));
  const int id = QFontDatabase::addApplicationFont(GlyphFont);
  if (id < 0) {
    std::fprintf(stderr, "missing font %s (Debian fonts-noto-core)\n", GlyphFont);
    std::exit(1);
  }
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  // For a width of 2000 the cell is 142 pixels and the font 127. Columns step by 142 from 71 and
  // rows by 177, which gives 13 columns and 11 rows.
  const int cell = w / 14;
  font.setPixelSize(cell * 9 / 10);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(QColor(0x4a, 0x2c, 0x17));
  // The fixed seed makes the picture repeatable. Both styles take one number per cell, so the
  // filled and the outlined picture of one size carry the same signs and specks.
  QRandomGenerator rng(1234);
  for (int y = cell / 2; y + cell < h; y += cell + cell / 4)
    for (int x = cell / 2; x + cell < w; x += cell) {
      // bounded() excludes its limit, so the signs run from 0x13000 to 0x1342e. These lie above
      // 0xffff and take two UTF-16 units, hence fromUcs4.
      const char32_t sign = 0x13000 + rng.bounded(0x42f);
      const QString text = QString::fromUcs4(&sign, 1);
      if (!outlines) {
        p.drawText(QRect(x, y, cell, cell), Qt::AlignCenter, text);
        continue;
      }
      QPainterPath path;
      path.addText(0, 0, font, text);
      const QRectF box = path.boundingRect();
      p.save();
      // The path is built at the origin, where its box need not start at zero, so the box's own
      // left and top are taken off. With a cell of 142 and a box 100 wide starting at 5, the shift
      // is x + 16 and the ink starts at x + 21.
      p.translate(x + (cell - box.width()) / 2 - box.left(), y + (cell - box.height()) / 2 - box.top());
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(0x4a, 0x2c, 0x17), 2));
      p.drawPath(path);
      p.restore();
    }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x2a, 0x1a));
  // One speck per 4000 pixels: 1000 on a 2000 x 2000 picture, 3000 on a 4000 x 3000 one.
  for (int i = 0; i < w * h / 4000; ++i) {
    const double r = 0.5 + rng.generateDouble() * 1.5;
    p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), r, r);
  }
  return img;
}

struct TRun {
  double seconds = 0;
  double peakMB = 0;
  // Stays -1 when the child did not exit by itself, for example when a signal ended it, so a test
  // against 0 catches that too.
  int status = -1;
};

// Runs a program, silencing its output, and measures its wall time and peak resident memory.
TRun RunChild(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only standard output is silenced; error messages still show. The child leaves through _exit
    // on failure, so it neither runs the parent's exit handlers nor flushes its copied buffers.
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so the first argument must be a path to the program. It returns
    // only on failure, and 127 then reaches the caller as the status.
    execv(args[0], args.data());
    _exit(127);
  }
  TRun run;
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would give the largest of all
  // children so far. ru_maxrss is in KiB on Linux.
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string PicturePath(int w, int h, bool outlines = false) {
  // Kept for the whole process, so a picture is drawn on the first request for its size and style
  // and reused after that. A new process draws it again over the old file.
  static std::map<std::tuple<int, int, bool>, std::string> made;
  auto& path = made[{w, h, outlines}];
  if (path.empty()) {
    const QString dir = QDir::temp().filePath("tessaro-bench-tracer");
    QDir().mkpath(dir);
    path = QDir(dir)
               .filePath(QStringLiteral("inscription-%1x%2%3.bmp").arg(w).arg(h).arg(outlines ? "-lines" : ""))
               .toStdString();
    Inscription(w, h, outlines).save(QString::fromStdString(path), "BMP");
  }
  return path;
}

void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
  TRun last;
  for (auto _ : state) {
    last = RunChild(argv);
    if (last.status != 0) state.SkipWithError("the program failed");
    // Counts only because the benchmarks that call Measure are registered with UseManualTime.
    state.SetIterationTime(last.seconds);
  }
  state.counters["peak_MB"] = last.peakMB;
}

void BM_TessaroTrace(benchmark::State& state) {
  const std::string pic = PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  Measure(state, {TESSARO_CLI, "trace", pic, pic + ".tsd"});
}

void BM_PreciseTrace(benchmark::State& state) {
  const std::string pic = PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  // The output name differs from the classic method's, so the two documents do not overwrite each
  // other.
  Measure(state, {TESSARO_CLI, "trace", pic, pic + ".precise.tsd", "--method", "precise", "--threshold", "auto"});
}

void BM_Potrace(benchmark::State& state) {
  const std::string pic = PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  if (access("/usr/bin/potrace", X_OK) != 0) {
    state.SkipWithError("potrace is not installed (Debian package potrace)");
    return;
  }
  Measure(state, {"/usr/bin/potrace", pic, "-o", pic + ".eps"});
}

// Black where the intensity is at most half of full.
std::vector<bool> Ink(const QImage& picture) {
  // One pixel format for all, so that BMP, PNG and PGM pictures can be read by the same loop.
  const QImage img = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<bool> ink(static_cast<std::size_t>(img.width()) * static_cast<std::size_t>(img.height()));
  std::size_t i = 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    // The plain mean of the channels, rounded down: a sum of 383 gives 127 and is ink, 384 gives
    // 128 and is not. The signs' brown comes to 47 and the beige ground to 206.
    for (int x = 0; x < img.width(); ++x) ink[i++] = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3 <= 127;
  }
  return ink;
}

// The pixels of the traced picture, drawn back at the picture's size, that differ from the
// picture binarised at half intensity, as a percentage of its ink.
void Fidelity(benchmark::State& state, const std::vector<std::string>& traceOptions, bool potrace) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::string pic = PicturePath(w, h, true), drawn = pic + ".drawn.pgm";
  std::vector<std::vector<std::string>> steps;
  if (potrace) {
    if (access("/usr/bin/potrace", X_OK) != 0) {
      state.SkipWithError("potrace is not installed (Debian package potrace)");
      return;
    }
    // potrace's own renderer at the picture's size; gamma 1 so that a pixel's grey is its coverage.
    steps.push_back({"/usr/bin/potrace", pic, "-g", "--gamma", "1", "-o", drawn});
  } else {
    const std::string doc = pic + ".fidelity.tsd", png = pic + ".drawn.png";
    std::vector<std::string> trace{TESSARO_CLI, "trace", pic, doc};
    trace.insert(trace.end(), traceOptions.begin(), traceOptions.end());
    steps.push_back(trace);
    // Zoom 1, no offset and the picture's own size, because the comparison below goes pixel by
    // pixel.
    steps.push_back({TESSARO_CLI, "render", doc, png, "--zoom", "1", "--offset", "0,0", "--width",
                     std::to_string(w), "--height", std::to_string(h)});
  }
  double percent = 0;
  for (auto _ : state) {
    for (const auto& step : steps)
      if (RunChild(step).status != 0) {
        state.SkipWithError("a step failed");
        return;
      }
    const std::string out = potrace ? drawn : pic + ".drawn.png";
    const std::vector<bool> want = Ink(QImage(QString::fromStdString(pic)));
    const std::vector<bool> got = Ink(QImage(QString::fromStdString(out)));
    // A drawn-back file that could not be read gives an empty vector and also ends here.
    if (got.size() != want.size()) {
      state.SkipWithError("the drawn-back picture has another size");
      return;
    }
    std::size_t wrong = 0, ink = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      ink += want[i];
      // Counts ink that was lost and ink that was added alike, so the percentage can pass 100.
      // With 200 ink pixels, 6 lost and 4 added give 5 percent.
      wrong += want[i] != got[i];
    }
    // At least 1, so that a picture without ink does not divide by zero.
    percent = 100.0 * static_cast<double>(wrong) / static_cast<double>(std::max<std::size_t>(ink, 1));
  }
  state.counters["wrong_pct_of_ink"] = percent;
}

void BM_FidelityClassic(benchmark::State& state) { Fidelity(state, {}, false); }
void BM_FidelityPrecise(benchmark::State& state) { Fidelity(state, {"--method", "precise"}, false); }
void BM_FidelityPreciseAuto(benchmark::State& state) {
  Fidelity(state, {"--method", "precise", "--threshold", "auto"}, false);
}
void BM_FidelityPotrace(benchmark::State& state) { Fidelity(state, {}, true); }
}  // namespace

// The third argument picks the pictures of thin outlines (1) instead of filled signs (0).
BENCHMARK(BM_TessaroTrace)->Args({2000, 2000, 0})->Args({4000, 3000, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreciseTrace)->Args({2000, 2000, 1})->Args({4000, 3000, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Potrace runs on both kinds of picture, since the classic method above is timed on filled signs
// and the precise one on outlines.
BENCHMARK(BM_Potrace)->Args({2000, 2000, 0})->Args({4000, 3000, 0})->Args({2000, 2000, 1})->Args({4000, 3000, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// No third argument: Fidelity always takes the outlined pictures. The result is the counter; the
// time covers tracing, drawing back and comparing together.
BENCHMARK(BM_FidelityClassic)->Args({2000, 2000})->Args({4000, 3000})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityPrecise)->Args({2000, 2000})->Args({4000, 3000})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityPreciseAuto)->Args({2000, 2000})->Args({4000, 3000})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FidelityPotrace)->Args({2000, 2000})->Args({4000, 3000})->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Set before the application is constructed, and inherited by the child programs.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
