// The file commands: New, Open, Save, the unsaved-changes question and the file dialogs.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSlider>

#include "Autosave.h"
#include "Exports.h"
#include "FileDialogs.h"
#include "GlyFile.h"
#include "HieroglyphicText.h"
#include "Messages.h"
#include "MainWindow.h"
#include "RegularFile.h"

QMessageBox::StandardButton TMainWindow::AskSaveChanges() {
  return QMessageBox::question(this, QStringLiteral("Tessaro"), QStringLiteral("Do you want to save your changes ?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

bool TMainWindow::ExecOpenDialog(QString& fileName) {
  QFileDialog dialog(this, QStringLiteral("Open a Tessaro document"));
  UseFilters(dialog, OpenFilters());
  dialog.setDefaultSuffix(QStringLiteral("tsd"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

bool TMainWindow::ExecSaveDialog(QString& fileName, int& filterIndex) {
  QFileDialog dialog(this, QStringLiteral("Save a Tessaro document"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = SaveFilters();
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QStringLiteral("tsd"));
  if (!SaveProposal().isEmpty()) dialog.selectFile(SaveProposal());
  // A name typed without extension takes the one of the chosen format.
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (filterIndex < 1) filterIndex = 1;
  return true;
}

QString TMainWindow::ExecBackgroundDialog() {
  QFileDialog dialog(this, QStringLiteral("Load a background picture"));
  UseFilters(dialog, BackgroundFilters());
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

void TMainWindow::ShowMessage(const QString& text) { QMessageBox::information(this, QStringLiteral("Tessaro"), text); }

TMainWindow::TAnswer TMainWindow::QuerySave() {
  if (!fEngine->IsModified()) return TAnswer::Go;
  switch (AskSaveChanges()) {
    case QMessageBox::Yes:
      // Cancelling the save dialog keeps the document and its history: nothing was saved. An
      // export is no save of the document either, so the document stays open then too.
      if (!SaveActionExecute() || fEngine->IsModified()) return TAnswer::Stop;
      fEngine->ClearUndoList();
      fEngine->ClearRedoList();
      return TAnswer::Saved;
    case QMessageBox::No:
      return TAnswer::Go;
    default:
      return TAnswer::Stop;
  }
}

void TMainWindow::NewActionExecute() {
  if (QuerySave() != TAnswer::Go) return;
  StartDocument({});
  SetCaption(QString());
}

void TMainWindow::StartDocument(TGroupList groups) {
  TDocument& e = *fEngine;
  e.DrawRenderEffects(false);
  e.DeleteAllObjects();
  e.ClearUndoList();
  e.ClearRedoList();
  for (auto& g : groups) e.Objects.push_back(std::move(g));
  e.SetClean();
  DocumentReplaced(QString());
  e.ClearBackground();
  BackgroundReplaced();
  ZoomPercentModel->setValue(10);
  fEngine->ViewOffsetX = 0;
  fEngine->ViewOffsetY = 0;
  e.SetOffset(0, 0);
  e.SetZoom(ZoomPercentModel->value() / 100.0);
  RepaintViewport();
  e.CreateRegions();
}

void TMainWindow::OpenActionExecute() {
  if (QuerySave() != TAnswer::Go) return;
  QString fileName;
  if (!ExecOpenDialog(fileName)) return;
  // The history goes only when a document replaces the open one; a picture is traced into it.
  OpenDocument(fileName);
}

void TMainWindow::EnableRecentFiles(const QString& settingsFile) { fRecentFiles.Store(settingsFile); }

void TMainWindow::OpenRecentFile(const QString& fileName) {
  // Checked before the unsaved-changes question, which would be asked for nothing.
  if (!QFileInfo::exists(fileName)) {
    fRecentFiles.Remove(fileName);
    ShowMessage(QStringLiteral("%1 no longer exists. It was taken off the list of recent documents.")
                    .arg(EchoText(QDir::toNativeSeparators(fileName))));
    return;
  }
  if (QuerySave() != TAnswer::Go) return;
  OpenDocument(fileName);
}

void TMainWindow::OpenDocument(const QString& fileName) {
  // A pipe would hold the window in open() until something writes into it, a device may never
  // end: only a regular file is read. A link the user named is followed.
  const TRegularFile file = OpenRegularFile(fileName, TFollowLinks::Yes);
  if (file.Status == TRegularFile::NotRegular) {
    ShowMessage(QStringLiteral("%1 is %2. It was not opened.").arg(QFileInfo(fileName).fileName(), file.Reason));
    return;
  }
  // Extensions are compared without regard to case: ".TSD" is a document too.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("tsd")) {
    TDocument& e = *fEngine;
    const QString name = EchoText(QFileInfo(fileName).fileName());
    TLoadReport report;
    // A FIFO, a device or a directory is refused before a byte is read; the open document stays.
    try {
      report = e.LoadFromFile(fileName);
    } catch (const std::exception& error) {
      ShowMessage(QStringLiteral("%1 was not opened. %2").arg(name, FailureText(error)));
      return;
    }
    if (report.Status == TLoadReport::NotADocument) {
      ShowMessage(QStringLiteral("%1 is not a Tessaro document. It was not opened.").arg(name));
      return;
    }
    MoveActionExecute();
    e.ClearUndoList();
    e.ClearRedoList();
    e.SetClean();
    DocumentReplaced(fileName);
    // The document's photo comes back with it, or the one of the document before goes.
    RestoreDocumentBackground(fileName);
    ZoomPercentModel->setValue(RoundToInt(e.GetZoom() * 100));
    // The bar limits the zoom to 10..100 %; the regions must be made at the zoom that is drawn.
    e.SetZoom(ZoomPercentModel->value() / 100.0);
    fEngine->ViewOffsetX = 0;
    fEngine->ViewOffsetY = 0;
    e.SetOffset(0, 0);
    RepaintViewport();
    e.CreateRegions();
    e.DrawRenderEffects(true);
    SetCaption(fileName);
    fRecentFiles.Add(fileName);
    // One message for what the user should know of the file: its damage, and pens drawn narrower.
    QStringList notes;
    if (report.Status == TLoadReport::Damaged) notes << DamageReport(name, report);
    if (const QString pens = ClampedPenText(e.ClampedPenCount()); !pens.isEmpty())
      notes << QStringLiteral("In %1, %2.").arg(name, pens);
    if (!notes.isEmpty()) ShowMessage(notes.join(QStringLiteral("\n\n")));
  } else if (ext == QLatin1String("gly")) {
    OpenGlyText(fileName);
  } else if (QStringList{QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                         QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff")}
                 .contains(ext)) {
    if (OpenPicture)
      OpenPicture(fileName);
    else
      ShowMessage(QStringLiteral("Tracing pictures is not available yet."));
  } else {
    ShowMessage(QStringLiteral("Tessaro cannot open files of this type: %1").arg(EchoText(QFileInfo(fileName).fileName())));
  }
}

void TMainWindow::OpenGlyText(const QString& fileName) {
  const QFileInfo file(fileName);
  TGlyText gly;
  QString reason;
  if (!ReadGlyFile(fileName, gly, reason)) {
    ShowMessage(QStringLiteral("%1 could not be read: %2").arg(file.fileName(), reason));
    return;
  }
  if (fLibrary.Names().Count() == 0) {
    ShowMessage(QStringLiteral("%1 needs a sign library to be laid out. Load one first.").arg(file.fileName()));
    return;
  }
  THieroglyphWriter writer(fLibrary);
  TTextLayout layout;
  TMdcError error;
  if (!writer.LayOut(gly.Text, gly.Options, layout, error)) {
    ShowMessage(QStringLiteral("The text of %1 could not be read: %2").arg(file.fileName(), error.Message));
    return;
  }
  TGroupList groups = writer.Groups(layout, -layout.Bounds.left(), -layout.Bounds.top());
  MoveActionExecute();
  StartDocument(std::move(groups));
  fSaveProposal = file.dir().filePath(file.completeBaseName() + QStringLiteral(".tsd"));
  fEngine->DrawRenderEffects(true);
  SetCaption(fileName);
  QStringList notes;
  if (gly.Truncated)
    notes << QStringLiteral("The file is longer than %1 MB; only its beginning was laid out.").arg(kMaxGlyBytes >> 20);
  if (!writer.Warnings().isEmpty()) {
    // A long list is cut: the message box must stay on the screen.
    const QStringList shown = writer.Warnings().mid(0, 12);
    notes << QStringLiteral("Codes that name no sign are drawn as boxes:\n") + shown.join(QLatin1Char('\n')) +
                 (writer.Warnings().size() > shown.size()
                      ? QStringLiteral("\n... and %1 more").arg(writer.Warnings().size() - shown.size())
                      : QString());
  }
  if (!notes.isEmpty()) ShowMessage(notes.join(QStringLiteral("\n\n")));
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.first().isLocalFile()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString fileName = urls.first().toLocalFile();
  // The question and the open run after the drop has ended, so the source is not kept waiting.
  QMetaObject::invokeMethod(
      this,
      [this, fileName] {
        if (QuerySave() == TAnswer::Go) OpenDocument(fileName);
      },
      Qt::QueuedConnection);
}

QString TMainWindow::DamageReport(const QString& name, const TLoadReport& report) {
  const QString read =
      report.GroupsStored > report.GroupsRead
          ? QStringLiteral("Only %1 of its %2 groups could be read.").arg(report.GroupsRead).arg(report.GroupsStored)
          : QStringLiteral("%1 groups could be read, but not the whole file.").arg(report.GroupsRead);
  return QStringLiteral("The document %1 is damaged. %2 Saving it will write only the %3 groups that were read.")
      .arg(name, read)
      .arg(report.GroupsRead);
}

bool TMainWindow::SaveActionExecute() {
  QString fileName;
  int filterIndex = 1;
  if (!ExecSaveDialog(fileName, filterIndex)) return false;
  // An extension the user typed decides the format; the chosen file type only supplies a
  // missing one, so that "fig.svg" never holds another format.
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.isEmpty()) {
    const QStringList filters = SaveFilters();
    if (filterIndex < 1 || filterIndex > filters.size()) filterIndex = 1;
    if (!fileName.endsWith(QLatin1Char('.'))) fileName += QLatin1Char('.');
    fileName += FilterSuffix(filters[filterIndex - 1]);
  } else {
    filterIndex = SaveFormatOfSuffix(suffix);
    if (filterIndex == 0) {
      ShowMessage(QStringLiteral("Tessaro cannot save files with the extension \".%1\". Nothing was saved. "
                                 "Known extensions: .tsd, .emf, .wmf, .eps, .svg, .pdf, .bmp, .png, .tif, .jpg, .gif.")
                      .arg(EchoText(suffix)));
      return false;
    }
  }
  SaveDocument(fileName, filterIndex);
  return true;
}

void TMainWindow::SaveDocument(const QString& fileName, int filterIndex) {
  TDocument& e = *fEngine;
  if (e.GetObjectCount() == 0) return;
  if (filterIndex == 1) {
    e.SaveToFile(fileName);
    SaveDocumentBackground(fileName);
    e.SetClean();
    DocumentReplaced(fileName);
    fRecentFiles.Add(fileName);
    RepaintViewport();
    SetCaption(fileName);
  } else {
    // An export is a picture of the document, not the document: its name stays.
    WriteExport(fileName, filterIndex);
  }
}

void TMainWindow::WriteExport(const QString& fileName, int filterIndex) {
  TDocument& e = *fEngine;
  switch (filterIndex) {
    case 2:
      SaveToEMF(e, fileName);
      break;
    case 3:
      SaveToWMF(e, fileName);
      break;
    case 4:
      SaveToEPS(e, fileName);
      break;
    case 5:
      SaveToSVG(e, fileName);
      break;
    case 6:
      SaveToPDF(e, fileName);
      ShowMessage(
          QStringLiteral("Texts in Arial, Times New Roman, Courier New and fonts of the same widths are written in the "
                         "PDF's standard fonts; texts in other fonts are drawn as their outlines."));
      break;
    default:
      SaveBitmaps(e, fileName);
      break;
  }
  RepaintViewport();
}

bool TMainWindow::ExecExportDialog(QString& fileName, int& filterIndex) {
  QFileDialog dialog(this, QStringLiteral("Export the drawing"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = ExportFilters();
  UseFilters(dialog, filters);
  dialog.setDefaultSuffix(FilterSuffix(filters.constFirst()));
  // Proposed beside the document, under its name.
  if (!fDocumentPath.isEmpty()) {
    const QFileInfo document(fDocumentPath);
    dialog.selectFile(document.dir().filePath(document.completeBaseName() + QStringLiteral(".svg")));
  }
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return true;
}

void TMainWindow::ExportActionExecute() {
  if (fEngine->GetObjectCount() == 0) {
    ShowMessage(QStringLiteral("The drawing is empty: there is nothing to export."));
    return;
  }
  QString fileName;
  int filterIndex = 0;
  if (!ExecExportDialog(fileName, filterIndex)) return;
  const QStringList filters = ExportFilters();
  // As in Save, a typed extension decides the type; the chosen type supplies a missing one.
  const QString suffix = QFileInfo(fileName).suffix();
  int format = 0;
  if (suffix.isEmpty()) {
    if (filterIndex < 0 || filterIndex >= filters.size()) filterIndex = 0;
    if (!fileName.endsWith(QLatin1Char('.'))) fileName += QLatin1Char('.');
    fileName += FilterSuffix(filters[filterIndex]);
    format = SaveFormatOfSuffix(FilterSuffix(filters[filterIndex]));
  } else {
    format = SaveFormatOfSuffix(suffix);
  }
  if (format < 2) {
    ShowMessage(QStringLiteral("Tessaro cannot export to files with the extension \".%1\". Nothing was written. "
                               "Known extensions: .svg, .eps, .pdf, .emf, .wmf, .png, .tif, .tiff, .jpg, .jpeg, "
                               ".bmp, .gif.")
                    .arg(EchoText(suffix)));
    return;
  }
  WriteExport(fileName, format);
}
