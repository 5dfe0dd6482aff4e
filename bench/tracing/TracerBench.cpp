// Tracing speed and peak memory of tessaro-cli trace against potrace on the same BMP pictures.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const GlyphFont = "/usr/share/fonts/truetype/noto/NotoSansEgyptianHieroglyphs-Regular.ttf";

// An inscription as a scan shows it: rows of dark brown hieroglyphs on beige, with dark specks.
QImage Inscription(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(0xe6, 0xd5, 0xb0));
  const int id = QFontDatabase::addApplicationFont(GlyphFont);
  if (id < 0) {
    std::fprintf(stderr, "missing font %s (Debian fonts-noto-core)\n", GlyphFont);
    std::exit(1);
  }
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  const int cell = w / 14;
  font.setPixelSize(cell * 9 / 10);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(QColor(0x4a, 0x2c, 0x17));
  QRandomGenerator rng(1234);
  for (int y = cell / 2; y + cell < h; y += cell + cell / 4)
    for (int x = cell / 2; x + cell < w; x += cell) {
      const char32_t sign = 0x13000 + rng.bounded(0x42f);
      p.drawText(QRect(x, y, cell, cell), Qt::AlignCenter, QString::fromUcs4(&sign, 1));
    }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x2a, 0x1a));
  for (int i = 0; i < w * h / 4000; ++i) {
    const double r = 0.5 + rng.generateDouble() * 1.5;
    p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), r, r);
  }
  return img;
}

struct TRun {
  double seconds = 0;
  double peakMB = 0;
  int status = -1;
};

// Runs a program, silencing its output, and measures its wall time and peak resident memory.
TRun RunChild(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  TRun run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string PicturePath(int w, int h) {
  static std::map<std::pair<int, int>, std::string> made;
  auto& path = made[{w, h}];
  if (path.empty()) {
    const QString dir = QDir::temp().filePath("tessaro-bench-tracer");
    QDir().mkpath(dir);
    path = QDir(dir).filePath(QStringLiteral("inscription-%1x%2.bmp").arg(w).arg(h)).toStdString();
    Inscription(w, h).save(QString::fromStdString(path), "BMP");
  }
  return path;
}

void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
  TRun last;
  for (auto _ : state) {
    last = RunChild(argv);
    if (last.status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(last.seconds);
  }
  state.counters["peak_MB"] = last.peakMB;
}

void BM_TessaroTrace(benchmark::State& state) {
  const std::string pic = PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Measure(state, {TESSARO_CLI, "trace", pic, pic + ".tsd"});
}

void BM_Potrace(benchmark::State& state) {
  const std::string pic = PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (access("/usr/bin/potrace", X_OK) != 0) {
    state.SkipWithError("potrace is not installed (Debian package potrace)");
    return;
  }
  Measure(state, {"/usr/bin/potrace", pic, "-o", pic + ".eps"});
}
}  // namespace

BENCHMARK(BM_TessaroTrace)->Args({2000, 2000})->Args({4000, 3000})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Potrace)->Args({2000, 2000})->Args({4000, 3000})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
