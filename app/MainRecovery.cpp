// Autosave and recovery in the main window: turning copies on, offering orphans, recovering one.
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "Autosave.h"
#include "BackgroundRecord.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "Viewport.h"

void TMainWindow::EnableAutosave() {
  fAutosave = std::make_unique<TAutosave>(*fEngine);
  fAutosave->SetOriginalPath(fDocumentPath);
  fAutosave->SetInterval(OptionsDialog->Options().AutosaveInterval);
  fAutosave->OnWritten = [this](bool ok, const QString& error) {
    // A copy that cannot be written is no reason to interrupt the work; the status bar says it.
    StatusText->setText(ok ? RestingStatusText() : QStringLiteral("Autosave failed: ") + error);
  };
}

void TMainWindow::DocumentReplaced(const QString& path) {
  fDocumentPath = path;
  fSaveProposal.clear();
  Viewport->DrawingReplaced();
  if (!fAutosave) return;
  fAutosave->RemoveCopy();
  fAutosave->SetOriginalPath(path);
}

namespace {
QString OriginalName(const TRecoveryCopy& copy) {
  return copy.OriginalPath.isEmpty() ? QStringLiteral("unsaved drawing") : QFileInfo(copy.OriginalPath).fileName();
}
}  // namespace

TMainWindow::TRecoveryAnswer TMainWindow::AskRecover(const TRecoveryCopy& copy) {
  const QString name = (copy.OriginalPath.isEmpty() ? QStringLiteral("an ") : QString()) + OriginalName(copy);
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Tessaro - Recovery"),
      QStringLiteral("Tessaro was stopped without closing and kept a recovery copy of %1, written on %2.\n\n"
                     "Recover it now, discard it, or decide later?")
          .arg(name, QLocale().toString(copy.Time.toLocalTime(), QLocale::LongFormat)),
      QMessageBox::NoButton, this);
  QPushButton* recover = box.addButton(QStringLiteral("Recover"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
  box.setDefaultButton(recover);
  box.exec();
  if (box.clickedButton() == recover) return TRecoveryAnswer::Recover;
  if (box.clickedButton() == discard) return TRecoveryAnswer::Discard;
  return TRecoveryAnswer::Later;
}

void TMainWindow::OfferRecovery() {
  for (const TRecoveryCopy& copy : TAutosave::Orphans()) {
    switch (AskRecover(copy)) {
      case TRecoveryAnswer::Recover:
        RecoverDocument(copy);
        return;
      case TRecoveryAnswer::Discard:
        TAutosave::Discard(copy);
        break;
      case TRecoveryAnswer::Later:
        break;
    }
  }
}

void TMainWindow::RecoverDocument(const TRecoveryCopy& copy) {
  OpenDocument(copy.DocumentFile);
  // A copy that is not a document at all was refused and reported by the open.
  if (fDocumentPath != copy.DocumentFile) return;
  TDocument& e = *fEngine;
  e.SetChanged();
  fDocumentPath = copy.OriginalPath;
  // The photo comes back as the copy recorded it; a copy without a record of one (written before
  // copies kept it) takes the photo last saved with the original.
  if (!QFileInfo::exists(BackgroundRecordPath(copy.DocumentFile)) && !copy.OriginalPath.isEmpty())
    RestoreDocumentBackground(copy.OriginalPath);
  if (fAutosave) fAutosave->Adopt(copy);
  setWindowTitle(QStringLiteral("Tessaro - %1 (recovered)").arg(OriginalName(copy)));
}
