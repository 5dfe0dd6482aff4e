// The file types of the editor's file dialogs.
#include "FileDialogs.h"

#include <QFileDialog>

// Builds the name filters of the open, background, export and save dialogs, and translates between
// a filter, its extension and a save format number. The lists are plain data, but their order
// counts: UseFilters preselects the first entry, and SaveFormatOfSuffix takes its number from a
// position in SaveFilters. FilterSuffix reads the extension back out of the filter text, so a
// string passed to it must keep its patterns in the last pair of parentheses.
QString AllPicturesFilter() {
  return QStringLiteral("All pictures (*.bmp *.png *.tif *.tiff *.jpg *.jpeg *.gif)");
}

QStringList OpenFilters() {
  // Open is for documents as much as for pictures: it starts with both, so neither is hidden.
  return {QStringLiteral("Documents and pictures (*.tsd *.gly *.bmp *.png *.tif *.tiff *.jpg *.jpeg *.gif)"),
          AllPicturesFilter(),
          QStringLiteral("Tessaro document (*.tsd)"),
          QStringLiteral("Hieroglyphic text (*.gly)"),
          QStringLiteral("Windows Bitmap Image (*.bmp)"),
          QStringLiteral("Portable Network Graphic (*.png)"),
          QStringLiteral("Tagged Image File Format (*.tif)"),
          QStringLiteral("JPEG File Interchange (*.jpg)"),
          QStringLiteral("Graphic Interchange Format (*.gif)")};
}

QStringList BackgroundFilters() {
  return {AllPicturesFilter(),
          QStringLiteral("Windows Bitmap File (*.bmp)"),
          QStringLiteral("Portable Network Graphic (*.png)"),
          QStringLiteral("Tagged Image File Format (*.tif)"),
          QStringLiteral("JPEG File Interchange (*.jpg)"),
          QStringLiteral("Graphic Interchange Format (*.gif)")};
}

QStringList ExportFilters() {
  return {QStringLiteral("Scalable Vector Graphic (*.svg)"),
          QStringLiteral("Encapsulated Postscript (*.eps)"),
          QStringLiteral("Portable Document File (*.pdf)"),
          QStringLiteral("Enhanced Windows Metafile (*.emf)"),
          QStringLiteral("Windows Metafile (*.wmf)"),
          QStringLiteral("Portable Network Graphic (*.png)"),
          QStringLiteral("Tagged Image File Format (*.tif *.tiff)"),
          QStringLiteral("JPEG File Interchange (*.jpg *.jpeg)"),
          QStringLiteral("Windows Bitmap File (*.bmp)"),
          QStringLiteral("Graphics Interchange Format (*.gif)")};
}

// Moving an entry changes the number SaveFormatOfSuffix gives for its extension. The fixed 9 and
// 10 in that function must keep matching the places of *.tif and *.jpg here.
QStringList SaveFilters() {
  return {QStringLiteral("Tessaro document (*.tsd)"),           QStringLiteral("Enhanced Windows Metafile (*.emf)"),
          QStringLiteral("Windows Metafile (*.wmf)"),           QStringLiteral("Encapsulated Postscript (*.eps)"),
          QStringLiteral("Scalable Vector Graphic (*.svg)"),    QStringLiteral("Portable Document File (*.pdf)"),
          QStringLiteral("Windows Bitmap File (*.bmp)"),        QStringLiteral("Portable Network Graphic (*.png)"),
          QStringLiteral("Tagged Image File Format (*.tif)"),   QStringLiteral("JPEG File Interchange (*.jpg)"),
          QStringLiteral("Graphics Interchange Format (*.gif)")};
}

QString FilterSuffix(const QString& filter) {
  // Takes what follows the last opening parenthesis, so a name may contain parentheses of its own.
  // "Tagged Image File Format (*.tif *.tiff)" gives "*.tif *.tiff", then "*.tif", then "tif".
  const QString patterns = filter.section(QLatin1Char('('), -1).section(QLatin1Char(')'), 0, 0);
  return patterns.section(QLatin1Char(' '), 0, 0).section(QStringLiteral("*."), 1);
}

int SaveFormatOfSuffix(const QString& suffix) {
  const QString ext = suffix.toLower();
  // The long spellings need their own lines because the list holds just *.tif and *.jpg. "PNG" is
  // lowered to "png", found at index 7 and returned as 8.
  if (ext == QLatin1String("tiff")) return 9;
  if (ext == QLatin1String("jpeg")) return 10;
  const QStringList filters = SaveFilters();
  for (qsizetype i = 0; i < filters.size(); ++i)
    if (FilterSuffix(filters[i]) == ext) return static_cast<int>(i) + 1;
  return 0;
}

void UseFilters(QFileDialog& dialog, const QStringList& filters) {
  dialog.setNameFilters(filters);
  // An empty list has no first entry to read, hence the test.
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.constFirst());
}
