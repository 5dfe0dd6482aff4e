// Autosave and recovery in the main window: turning copies on, offering orphans, recovering one.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Autosave.h"
#include "BackgroundRecord.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "RegularFile.h"
#include "Viewport.h"

void TMainWindow::ShowStatus(const QString& text, const QString& details) {
  StatusText->setText(text);
  StatusText->setToolTip(details);
}

void TMainWindow::EnableAutosave() {
  fAutosave = std::make_unique<TAutosave>(*fEngine);
  fAutosave->SetOriginalPath(fDocumentPath);
  fAutosave->SetInterval(OptionsDialog->Options().AutosaveInterval);
  // Said once, at the start: the folder is not looked at again while the editor runs.
  const TRecoveryFolder& folder = fAutosave->Folder();
  if (folder.State != TRecoveryFolder::Usable) ShowStatus(folder.Problem, folder.Details);
  fAutosave->OnWritten = [this](bool ok, const QString& error, const QString& reason) {
    // A copy that cannot be written is no reason to interrupt the work; the status bar says it,
    // short enough to be read whole, and the tooltip holds the file's path as well.
    if (ok)
      ShowStatus(RestingStatusText());
    else
      ShowStatus(QStringLiteral("Autosave failed: ") + reason, QStringLiteral("Autosave failed: ") + error);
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

// ", written on <date>", or nothing for a record that has no time.
QString WrittenOn(const TRecoveryCopy& copy) {
  if (!copy.Time.isValid()) return {};
  return QStringLiteral(", written on %1").arg(QLocale().toString(copy.Time.toLocalTime(), QLocale::LongFormat));
}

// The names passed over, for a tooltip: a folder may hold thousands.
QString IgnoredList(const QStringList& names) {
  constexpr int Shown = 20;
  QString list = names.mid(0, Shown).join(QStringLiteral(", "));
  if (names.size() > Shown) list += QStringLiteral(" and %1 more").arg(names.size() - Shown);
  return list;
}
}  // namespace

TMainWindow::TRecoveryAnswer TMainWindow::AskRecover(const TRecoveryCopy& copy) {
  const QString name = (copy.OriginalPath.isEmpty() ? QStringLiteral("an ") : QString()) + OriginalName(copy);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Tessaro - Recovery"),
                  QStringLiteral("Tessaro was stopped without closing and kept a recovery copy of %1%2.\n\n"
                                 "Recover it now, discard it, or decide later?")
                      .arg(name, WrittenOn(copy)),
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

TMainWindow::TRecoveryChoice TMainWindow::AskRecoverOne(const std::vector<TRecoveryCopy>& copies) {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Tessaro - Recovery"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* question = new QLabel(QStringLiteral("Tessaro was stopped without closing and kept %1 recovery copies. "
                                             "Recover one of them now, discard them all, or decide later?")
                                  .arg(copies.size()));
  question->setWordWrap(true);
  layout->addWidget(question);
  auto* list = new QListWidget;
  for (const TRecoveryCopy& copy : copies) {
    auto* item = new QListWidgetItem(OriginalName(copy) + WrittenOn(copy), list);
    if (!copy.OriginalPath.isEmpty()) item->setToolTip(QDir::toNativeSeparators(copy.OriginalPath));
  }
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox;
  QPushButton* recover = buttons->addButton(QStringLiteral("Recover"), QDialogButtonBox::AcceptRole);
  QPushButton* discard = buttons->addButton(QStringLiteral("Discard All"), QDialogButtonBox::DestructiveRole);
  QPushButton* later = buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
  recover->setDefault(true);
  layout->addWidget(buttons);
  TRecoveryChoice choice;
  connect(recover, &QPushButton::clicked, &dialog, [&] {
    choice = {TRecoveryAnswer::Recover, list->currentRow()};
    dialog.accept();
  });
  connect(list, &QListWidget::itemActivated, &dialog, [&] {
    choice = {TRecoveryAnswer::Recover, list->currentRow()};
    dialog.accept();
  });
  connect(discard, &QPushButton::clicked, &dialog, [&] {
    choice = {TRecoveryAnswer::Discard, -1};
    dialog.accept();
  });
  connect(later, &QPushButton::clicked, &dialog, &QDialog::reject);
  connect(list, &QListWidget::currentRowChanged, recover, [recover](int row) { recover->setEnabled(row >= 0); });
  dialog.resize(480, 360);
  dialog.exec();
  if (choice.Answer == TRecoveryAnswer::Recover && (choice.Index < 0 || choice.Index >= int(copies.size())))
    choice = {};
  return choice;
}

void TMainWindow::OfferRecovery() {
  const TRecoveryScan scan = TAutosave::Scan();
  if (!scan.Ignored.isEmpty()) {
    const QString count =
        scan.Ignored.size() == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(scan.Ignored.size());
    ShowStatus(QStringLiteral("The recovery folder holds %1 that Tessaro did not make; left alone.").arg(count),
               QStringLiteral("Left alone in %1, since they are not regular files that Tessaro made: %2")
                   .arg(QDir::toNativeSeparators(TAutosave::Directory()), IgnoredList(scan.Ignored)));
  }
  const std::vector<TRecoveryCopy>& copies = scan.Copies;
  if (copies.empty()) return;
  // One question, whatever the number of copies: the window holds one document, so one copy is
  // recovered and the rest wait for the next start.
  TRecoveryChoice choice;
  if (copies.size() == 1)
    choice = {AskRecover(copies.front()), 0};
  else
    choice = AskRecoverOne(copies);
  switch (choice.Answer) {
    case TRecoveryAnswer::Recover:
      RecoverDocument(copies[static_cast<std::size_t>(choice.Index)]);
      break;
    case TRecoveryAnswer::Discard: {
      bool discarded = true;
      for (const TRecoveryCopy& copy : copies) discarded = TAutosave::Discard(copy) && discarded;
      if (!discarded)
        ShowMessage(QStringLiteral("The recovery folder %1 may not be changed: its recovery copies were kept.")
                        .arg(QDir::toNativeSeparators(TAutosave::Directory())));
      break;
    }
    case TRecoveryAnswer::Later:
      break;
  }
}

void TMainWindow::RecoverDocument(const TRecoveryCopy& copy) {
  const QString original = copy.OriginalPath.isEmpty() ? QStringLiteral("an unsaved drawing") : OriginalName(copy);
  // The copy was looked at when it was offered, but may have been replaced since.
  const TRegularFile file = OpenRegularFile(copy.DocumentFile, TFollowLinks::No);
  if (!file.Ok()) {
    ShowMessage(QStringLiteral("The recovery copy of %1 cannot be opened: %2. It was left in the recovery folder.")
                    .arg(original, file.Reason));
    return;
  }
  try {
    OpenDocument(copy.DocumentFile);
  } catch (const std::exception& error) {
    ShowMessage(QStringLiteral("The recovery copy of %1 cannot be opened: %2. It was left in the recovery folder.")
                    .arg(original, QString::fromUtf8(error.what())));
    return;
  }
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
