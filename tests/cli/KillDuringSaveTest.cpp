// A save killed at any moment leaves the target whole: byte for byte the old file or the new
// one, and it reads without damage. A program that only saves is killed with SIGKILL at seeded
// random moments spread over the time one whole save takes.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "Document.h"
#include "SignLibrary.h"

namespace {
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Starts the probe and waits until it has built its drawing and is about to save.
bool StartSaving(QProcess& p, const QString& kind, int vertices, const QString& out) {
  p.start(TESSARO_SAVE_PROBE, {kind, QString::number(vertices), out});
  QByteArray said;
  while (!said.contains("saving\n"))
    if (!p.waitForReadyRead(60000))
      return false;
    else
      said += p.readAllStandardOutput();
  return true;
}

// Saves whole; returns the milliseconds the save itself took, or -1.
double Save(const QString& kind, int vertices, const QString& out) {
  QProcess p;
  if (!StartSaving(p, kind, vertices, out)) return -1;
  QElapsedTimer clock;
  clock.start();
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Whether the file reads as a whole document or library of that kind.
bool ReadsWhole(const QString& kind, const QString& path) {
  if (kind == "document") return TDocument().LoadFromFile(path).IsWhole();
  if (kind == "library") return TSignLibrary().LoadFromFile(path).IsWhole();
  return true;  // an export is judged by its bytes alone
}

struct TCase {
  const char* Kind;
  int OldVertices, NewVertices, Kills;
};

class KillDuringSave : public testing::TestWithParam<TCase> {};

TEST_P(KillDuringSave, TargetIsAlwaysTheOldOrTheNewFile) {
  const TCase c = GetParam();
  // The kills test the process, not the disk: memory-backed files keep the many large saves quick.
  const QString base = QFileInfo("/dev/shm").isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  QTemporaryDir dir(base + "/tessaro-kill-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  const QString oldFile = dir.filePath("old"), newFile = dir.filePath("new"), target = dir.filePath("target");
  ASSERT_GE(Save(c.Kind, c.OldVertices, oldFile), 0);
  const double saveMs = Save(c.Kind, c.NewVertices, newFile);
  ASSERT_GE(saveMs, 0);
  const QByteArray oldBytes = Bytes(oldFile), newBytes = Bytes(newFile);
  ASSERT_NE(oldBytes.size(), newBytes.size());
  // Both read whole, so a target equal to either does too.
  ASSERT_TRUE(ReadsWhole(c.Kind, oldFile));
  ASSERT_TRUE(ReadsWhole(c.Kind, newFile));

  std::mt19937 random(20261213);
  std::uniform_real_distribution<double> moment(0, saveMs * 1.1);
  int keptOld = 0, becameNew = 0, leftovers = 0;
  ASSERT_TRUE(QFile::copy(oldFile, target));
  for (int kill = 0; kill < c.Kills; ++kill) {
    QProcess p;
    ASSERT_TRUE(StartSaving(p, c.Kind, c.NewVertices, target));
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(moment(random) * 1000)));
    p.kill();  // SIGKILL
    ASSERT_TRUE(p.waitForFinished(60000));

    const QByteArray now = Bytes(target);
    ASSERT_TRUE(now == oldBytes || now == newBytes)
        << c.Kind << " kill " << kill << ": target has " << now.size() << " bytes, neither the old " << oldBytes.size()
        << " nor the new " << newBytes.size();
    if (now == oldBytes) {
      ++keptOld;
    } else {  // the next save goes over the old file again
      ++becameNew;
      ASSERT_TRUE(QFile::remove(target) && QFile::copy(oldFile, target));
    }
    // A killed save leaves its temporary file beside the target; nothing removes it.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
      if (name != "old" && name != "new" && name != "target") {
        ++leftovers;
        QFile::remove(dir.filePath(name));
      }
  }
  std::cout << c.Kind << ": save of " << c.NewVertices << " vertices takes " << saveMs << " ms; " << c.Kills
            << " kills kept the old file " << keptOld << " times, found the new one " << becameNew << " times, left "
            << leftovers << " temporary files\n";
}

INSTANTIATE_TEST_SUITE_P(Saves, KillDuringSave,
                         testing::Values(TCase{"document", 600000, 1000000, 50}, TCase{"library", 200000, 300000, 15},
                                         TCase{"svg", 200000, 300000, 15}),
                         [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Kind); });
}  // namespace
