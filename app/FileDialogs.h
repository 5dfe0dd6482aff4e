// The file types the editor's file dialogs offer, and how a dialog is given them.
#pragma once

#include <QStringList>

class QFileDialog;

// Every picture the editor reads, under one entry: the one a picture dialog starts with.
QString AllPicturesFilter();
// Open: all pictures, documents, then each picture type.
QStringList OpenFilters();
// Load background picture: all pictures, then each type.
QStringList BackgroundFilters();
// Export: the vector formats, then the raster ones.
QStringList ExportFilters();
// The save format (index 1 to 11 of the save dialog's types) that writes files with this
// extension, in any case; 0 for none.
int SaveFormatOfSuffix(const QString& suffix);
// The extension a file of this filter gets when its name has none: the first of its patterns.
QString FilterSuffix(const QString& filter);
// Gives the dialog the filters and starts it with the first one.
void UseFilters(QFileDialog& dialog, const QStringList& filters);
// The save dialog's types, filter indexes 1 to 11 in this order.
QStringList SaveFilters();
