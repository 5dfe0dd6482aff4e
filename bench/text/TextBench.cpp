// Speed of hieroglyphic text: the live preview while typing into a long line, and writing a
// long text (parse, resolve, lay out, build the groups) as `write` does, with its peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>

#include "HieroglyphicText.h"
#include "SignLibrary.h"

namespace {

const TSignLibrary& DefaultLibrary() {
  static TSignLibrary* library = [] {
    auto* l = new TSignLibrary;
    l->LoadFromFile(TESSARO_DEFAULT_LIBRARY);
    if (l->Names().Count() == 0) throw std::runtime_error("run the default_library target first");
    return l;
  }();
  return *library;
}

// A stretch of the dialect: quadrats, groups, modifiers, insertions, zones, brackets and text.
const QString kStretch = QStringLiteral(
    "nfr-Hr_ra:n-A1\\80-G43&&&X1-p*t:N1#34-$rn$b-[[mn]]-+lsic+s-A1\\-N5\\R90-D&d-<-ra-mn-xpr->-");

// The same by Gardiner names only: no phonetic code to look up.
const QString kGardinerStretch = QStringLiteral(
    "F35-D2_N5:N35-A1\\80-G43&&&X1-Q3*X1:N1#34-$rN35$b-[[Y5]]-+lsic+s-A1\\-N5\\R90-D46&D46-<-N5-Y5-L1->-");

// A text of at least the given number of signs.
QString TextOfSigns(int signs, const QString& stretch = kStretch) {
  THieroglyphWriter writer(DefaultLibrary());
  TTextLayout layout;
  TMdcError error;
  writer.LayOut(stretch, {}, layout, error);
  const int per = std::max<int>(1, static_cast<int>(layout.Signs.size()));
  QString text;
  for (int i = 0; i < (signs + per - 1) / per; ++i) text += stretch;
  return text;
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// One keystroke in the library panel's MdC line: a writer, the layout, the groups, the preview.
// Argument 1: the text names its signs by Gardiner numbers only.
void LivePreviewKeystroke(benchmark::State& state) {
  QString text = TextOfSigns(static_cast<int>(state.range(0)), state.range(1) ? kGardinerStretch : kStretch);
  std::size_t signs = 0;
  int key = 0;
  for (auto _ : state) {
    text += (key++ % 2) ? QStringLiteral("N35") : QStringLiteral("-");
    THieroglyphWriter writer(DefaultLibrary());
    TTextLayout layout;
    TMdcError error;
    if (!writer.LayOut(text, {}, layout, error)) state.SkipWithError(error.Message.toStdString().c_str());
    const QImage preview = DrawGroupsPreview(writer.Groups(layout), QSize(480, 60));
    benchmark::DoNotOptimize(preview.constBits());
    signs = layout.Signs.size();
  }
  state.SetLabel(std::to_string(signs) + " signs");
}
BENCHMARK(LivePreviewKeystroke)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

// The write command's work on a long text, without the file.
void WriteLongText(benchmark::State& state) {
  const QString text = TextOfSigns(static_cast<int>(state.range(0)));
  std::size_t signs = 0, groups = 0;
  for (auto _ : state) {
    THieroglyphWriter writer(DefaultLibrary());
    TTextLayout layout;
    TMdcError error;
    if (!writer.LayOut(text, {}, layout, error)) state.SkipWithError(error.Message.toStdString().c_str());
    const TGroupList list = writer.Groups(layout);
    signs = layout.Signs.size();
    groups = list.size();
  }
  state.SetLabel(std::to_string(signs) + " signs, " + std::to_string(groups) + " groups, peak " +
                 std::to_string(PeakMegabytes()) + " MB");
}
BENCHMARK(WriteLongText)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Parse and layout alone, with made-up sizes: the time must grow in step with the text.
void ParseAndLayOut(benchmark::State& state) {
  QString text;
  for (int i = 0; i < state.range(0) / 20; ++i) text += kStretch;
  std::size_t signs = 0;
  for (auto _ : state) {
    TMdcError error;
    const TMdcText parsed = ParseMdc(text, error);
    const TTextLayout layout =
        LayOutText(parsed, [](const QString&) { return QSizeF(300, 400); }, 450, {});
    signs = layout.Signs.size();
  }
  state.SetLabel(std::to_string(signs) + " signs");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseAndLayOut)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
