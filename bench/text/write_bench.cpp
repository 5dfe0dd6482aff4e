// `tessaro-cli write` on a 40,000-sign text read from standard input, written as a document: the
// whole program's wall time, and its peak resident memory as a counter (peak_MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Our own running text: words, stacks, a cartouche, codes of the table and extended signs; 40,000
// signs in lines of about 400.
QByteArray FortyThousandSigns() {
  const char* words[] = {"i-mn:n", "ra", "nfr-f", "Htp-di-sw", "<-ra-mn-xpr->", "A347", "N33A", "sA", "Hz", "X1:Z1"};
  const int signs[] = {3, 1, 2, 3, 3, 1, 1, 1, 1, 2};
  QByteArray text;
  int count = 0;
  for (int i = 0; count < 40000; ++i) {
    const int w = (i * 7 + i / 10) % 10;
    if (count + signs[w] > 40000) {
      text += "-A1";
      ++count;
      continue;
    }
    if (!text.isEmpty()) text += (i % 130 == 129) ? "-!-" : "-";
    text += words[w];
    count += signs[w];
  }
  return text;
}

void BM_WriteFortyThousandSigns(benchmark::State& state) {
  QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("text.txt"));
  {
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the text");
    f.write(FortyThousandSigns());
  }
  const QByteArray out = dir.filePath(QStringLiteral("out.tsd")).toLocal8Bit();
  long peak = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = open(input.toLocal8Bit().constData(), O_RDONLY);
      const int null = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(null, 1);
      execl(TESSARO_CLI, TESSARO_CLI, "write", "-", out.constData(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    peak = std::max(peak, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_WriteFortyThousandSigns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
