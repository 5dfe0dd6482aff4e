// The file commands: New, Open, Save, the unsaved-changes question and the file dialogs.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSlider>

#include "AppState.h"
#include "Autosave.h"
#include "Exports.h"
#include "MainUnit.h"

namespace {
const QStringList kOpenFilters = {
    QStringLiteral("Tessaro document (*.tsd)"),         QStringLiteral("Windows Bitmap Image (*.bmp)"),
    QStringLiteral("Portable Network Graphic (*.png)"), QStringLiteral("Tagged Image File Format (*.tif)"),
    QStringLiteral("JPEG File Interchange (*.jpg)"),    QStringLiteral("Graphic Interchange Format (*.gif)")};

// Filter indexes 1 to 11 of the save dialog, in this order.
const QStringList kSaveFilters = {
    QStringLiteral("Tessaro document (*.tsd)"),           QStringLiteral("Enhanced Windows Metafile (*.emf)"),
    QStringLiteral("Windows Metafile (*.wmf)"),           QStringLiteral("Encapsulated Postscript (*.eps)"),
    QStringLiteral("Scalable Vector Graphic (*.svg)"),    QStringLiteral("Portable Document File (*.pdf)"),
    QStringLiteral("Windows Bitmap File (*.bmp)"),        QStringLiteral("Portable Network Graphic (*.png)"),
    QStringLiteral("Tagged Image File Format (*.tif)"),   QStringLiteral("JPEG File Interchange (*.jpg)"),
    QStringLiteral("Graphics Interchange Format (*.gif)")};

const QStringList kBackgroundFilters = {
    QStringLiteral("Windows Bitmap File (*.bmp)"), QStringLiteral("Portable Network Graphic (*.png)"),
    QStringLiteral("Tagged Image File Format (*.tif)"), QStringLiteral("JPEG File Interchange (*.jpg)"),
    QStringLiteral("Graphic Interchange Format (*.gif)")};

QString FilterSuffix(const QString& filter) { return filter.section(QStringLiteral("*."), 1).chopped(1); }

// The save format (filter index 1 to 11) that writes files with this extension, 0 for none.
int FormatOfSuffix(const QString& suffix) {
  const QString ext = suffix.toLower();
  if (ext == QLatin1String("tiff")) return 9;
  if (ext == QLatin1String("jpeg")) return 10;
  for (qsizetype i = 0; i < kSaveFilters.size(); ++i)
    if (FilterSuffix(kSaveFilters[i]) == ext) return static_cast<int>(i) + 1;
  return 0;
}
}  // namespace

QMessageBox::StandardButton TMainform::AskSaveChanges() {
  return QMessageBox::question(this, QStringLiteral("Tessaro"), QStringLiteral("Do you want to save your changes ?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

bool TMainform::ExecOpenDialog(QString& fileName) {
  QFileDialog dialog(this, QStringLiteral("Open a Tessaro document"));
  dialog.setNameFilters(kOpenFilters);
  dialog.setDefaultSuffix(QStringLiteral("tsd"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

bool TMainform::ExecSaveDialog(QString& fileName, int& filterIndex) {
  QFileDialog dialog(this, QStringLiteral("Save a Tessaro document"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(kSaveFilters);
  dialog.setDefaultSuffix(QStringLiteral("tsd"));
  if (!fDocumentPath.isEmpty()) dialog.selectFile(fDocumentPath);
  // A name typed without extension takes the one of the chosen format.
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  filterIndex = static_cast<int>(kSaveFilters.indexOf(dialog.selectedNameFilter())) + 1;
  if (filterIndex < 1) filterIndex = 1;
  return true;
}

QString TMainform::ExecBackgroundDialog() {
  return QFileDialog::getOpenFileName(this, QStringLiteral("Load a background picture"), QString(),
                                      kBackgroundFilters.join(QStringLiteral(";;")));
}

void TMainform::ShowMessage(const QString& text) { QMessageBox::information(this, QStringLiteral("Tessaro"), text); }

TMainform::TAnswer TMainform::QuerySave() {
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

void TMainform::NewActionExecute() {
  if (QuerySave() != TAnswer::Go) return;
  TVectorEngine& e = *fEngine;
  e.DrawRenderEffects(false);
  e.DeleteAllObjects();
  e.ClearUndoList();
  e.ClearRedoList();
  e.SetClean();
  DocumentReplaced(QString());
  e.ClearBackground();
  BackgroundReplaced();
  TrackBar1->setValue(10);
  fEngine->ViewOffsetX = 0;
  fEngine->ViewOffsetY = 0;
  e.SetOffset(0, 0);
  e.SetZoom(TrackBar1->value() / 100.0);
  RepaintViewport();
  e.CreateRegions();
  SetCaption(QString());
}

void TMainform::OpenActionExecute() {
  if (QuerySave() != TAnswer::Go) return;
  QString fileName;
  if (!ExecOpenDialog(fileName)) return;
  // The history goes only when a document replaces the open one; a picture is traced into it.
  OpenDocument(fileName);
}

void TMainform::EnableRecentFiles(const QString& settingsFile) { fRecentFiles.Store(settingsFile); }

void TMainform::OpenRecentFile(const QString& fileName) {
  // Checked before the unsaved-changes question, which would be asked for nothing.
  if (!QFileInfo::exists(fileName)) {
    fRecentFiles.Remove(fileName);
    ShowMessage(QStringLiteral("%1 no longer exists. It was taken off the list of recent documents.")
                    .arg(QDir::toNativeSeparators(fileName)));
    return;
  }
  if (QuerySave() != TAnswer::Go) return;
  OpenDocument(fileName);
}

void TMainform::OpenDocument(const QString& fileName) {
  // Extensions are compared without regard to case: ".TSD" is a document too.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("tsd")) {
    TVectorEngine& e = *fEngine;
    const TLoadReport report = e.LoadFromFile(fileName);
    const QString name = QFileInfo(fileName).fileName();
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
    TrackBar1->setValue(RoundToInt(e.GetZoom() * 100));
    // The bar limits the zoom to 10..100 %; the regions must be made at the zoom that is drawn.
    e.SetZoom(TrackBar1->value() / 100.0);
    fEngine->ViewOffsetX = 0;
    fEngine->ViewOffsetY = 0;
    e.SetOffset(0, 0);
    RepaintViewport();
    e.CreateRegions();
    e.DrawRenderEffects(true);
    SetCaption(fileName);
    fRecentFiles.Add(fileName);
    if (report.Status == TLoadReport::Damaged) ShowMessage(DamageReport(name, report));
  } else if (QStringList{QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("gif"),
                         QStringLiteral("tif")}
                 .contains(ext)) {
    if (OpenPicture)
      OpenPicture(fileName);
    else
      ShowMessage(QStringLiteral("Tracing pictures is not available yet."));
  } else {
    ShowMessage(QStringLiteral("Tessaro cannot open files of this type: %1").arg(QFileInfo(fileName).fileName()));
  }
}

QString TMainform::DamageReport(const QString& name, const TLoadReport& report) {
  const QString read =
      report.GroupsStored > report.GroupsRead
          ? QStringLiteral("Only %1 of its %2 groups could be read.").arg(report.GroupsRead).arg(report.GroupsStored)
          : QStringLiteral("%1 groups could be read, but not the whole file.").arg(report.GroupsRead);
  return QStringLiteral("The document %1 is damaged. %2 Saving it will write only the %3 groups that were read.")
      .arg(name, read)
      .arg(report.GroupsRead);
}

bool TMainform::SaveActionExecute() {
  QString fileName;
  int filterIndex = 1;
  if (!ExecSaveDialog(fileName, filterIndex)) return false;
  // An extension the user typed decides the format; the chosen file type only supplies a
  // missing one, so that "fig.svg" never holds another format.
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.isEmpty()) {
    if (filterIndex < 1 || filterIndex > kSaveFilters.size()) filterIndex = 1;
    if (!fileName.endsWith(QLatin1Char('.'))) fileName += QLatin1Char('.');
    fileName += FilterSuffix(kSaveFilters[filterIndex - 1]);
  } else {
    filterIndex = FormatOfSuffix(suffix);
    if (filterIndex == 0) {
      ShowMessage(QStringLiteral("Tessaro cannot save files with the extension \".%1\". Nothing was saved. "
                                 "Known extensions: .tsd, .emf, .wmf, .eps, .svg, .pdf, .bmp, .png, .tif, .jpg, .gif.")
                      .arg(suffix));
      return false;
    }
  }
  SaveDocument(fileName, filterIndex);
  return true;
}

void TMainform::SaveDocument(const QString& fileName, int filterIndex) {
  TVectorEngine& e = *fEngine;
  if (e.GetObjectCount() == 0) return;
  switch (filterIndex) {
    case 1:
      e.SaveToFile(fileName);
      SaveDocumentBackground(fileName);
      e.SetClean();
      DocumentReplaced(fileName);
      fRecentFiles.Add(fileName);
      break;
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
      ShowMessage(QStringLiteral("All external fonts are automatically converted to Times New Roman."));
      break;
    default:
      SaveBitmaps(e, fileName);
      break;
  }
  RepaintViewport();
  SetCaption(fileName);
}
