// The background photo's commands: loading, clearing, tracing it, and keeping it with the document.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QSlider>

#include "BackgroundRecord.h"
#include "MainWindow.h"
#include "PictureLoader.h"

namespace {
// A photo larger than the decoders' own ceiling is read when the memory for it is there: the
// picture, its converted copy and its halved copies.
void AllowPhoto(QSize size) {
  try {
    AllowDecoding(size, static_cast<std::int64_t>(size.width()) * size.height() * 4 * 3);
  } catch (const TTraceError& error) {
    throw TFileError(error.what());
  }
}
}  // namespace

void TMainWindow::LoadBackgroundExecute() {
  const QString file = ExecBackgroundDialog();
  if (file.isEmpty()) return;
  TDocument& e = *fEngine;
  try {
    e.LoadBackground(file, AllowPhoto);
  } catch (const TFileError& error) {
    ShowMessage(QStringLiteral("The picture %1 cannot be used as background: %2")
                    .arg(QDir::toNativeSeparators(file), QString::fromStdString(error.what())));
    return;
  }
  // The photo is kept with the document, so the document has a change to save.
  e.SetChanged();
  BackgroundReplaced();
}

void TMainWindow::ClearBackgroundExecute() {
  TDocument& e = *fEngine;
  if (e.Background.IsEmpty()) return;
  e.ClearBackground();
  e.SetChanged();
  BackgroundReplaced();
}

void TMainWindow::TraceBackgroundExecute() {
  const TBackgroundPicture& background = fEngine->Background;
  if (background.IsEmpty()) {
    ShowMessage(QStringLiteral("There is no background picture to trace. Load one first."));
    return;
  }
  if (!TracePicture) {
    ShowMessage(QStringLiteral("Tracing pictures is not available yet."));
    return;
  }
  // The picture is traced as it is placed: what the trace inserts lies on the photo's pixels.
  TracePicture(background.Picture(), background.Origin(), background.WorldPerPixel());
}

void TMainWindow::RestoreDocumentBackground(const QString& path) {
  const TBackgroundRestore restore = RestoreBackground(fEngine->Background, path, AllowPhoto);
  BackgroundReplaced();
  const QString record = QDir::toNativeSeparators(BackgroundRecordPath(path));
  const QString picture = QDir::toNativeSeparators(restore.Picture);
  switch (restore.Status) {
    case TBackgroundRestore::NoRecord:
    case TBackgroundRestore::Restored:
      break;
    case TBackgroundRestore::Missing:
      ShowMessage(
          QStringLiteral("The background picture %1 was not found. The document was opened without it.").arg(picture));
      return;
    case TBackgroundRestore::Unreadable:
      ShowMessage(QStringLiteral("The background picture %1 cannot be read (%2). The document was opened without it.")
                      .arg(picture, restore.Reason));
      return;
    case TBackgroundRestore::Damaged:
      ShowMessage(QStringLiteral("The background record %1 is damaged. The document was opened without its "
                                 "background picture.")
                      .arg(record));
      return;
  }
  if (restore.PartlyRead)
    ShowMessage(QStringLiteral("The background record %1 is damaged. The picture was placed as far as it could be "
                               "read.")
                    .arg(record));
}

void TMainWindow::SaveDocumentBackground(const QString& path) {
  try {
    SaveBackgroundRecord(fEngine->Background, path);
  } catch (const TFileError& error) {
    // The document itself is saved; only the photo's place would be lost on reopening.
    ShowMessage(QStringLiteral("The document was saved, but the place of its background picture could not be "
                               "kept in %1: %2")
                    .arg(QDir::toNativeSeparators(BackgroundRecordPath(path)), QString::fromStdString(error.what())));
  }
}

void TMainWindow::BackgroundReplaced() {
  const TBackgroundPicture& background = fEngine->Background;
  TraceBackgroundAction->setEnabled(!background.IsEmpty());
  {
    // Shown again whenever a picture comes or goes, so a new photo is never hidden by an old choice.
    const QSignalBlocker quiet(ShowBackgroundAction);
    ShowBackgroundAction->setChecked(true);
  }
  fEngine->Background.SetVisible(true);
  BackgroundOpacitySlider->setValue(qRound(background.Opacity() * 100));
  RepaintViewport();
}
