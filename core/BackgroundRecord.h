// The record of a document's background photo, kept in a small text file beside the document
// ("stela.tsd" keeps it in "stela.tsd.background"), so that the document file itself stays as
// it is and reopening the document brings its photo back in place.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>

class TBackgroundPicture;

// The record file of the document at documentPath.
QString BackgroundRecordPath(const QString& documentPath);

// The record's text for the picture of background, as it is seen from the document's folder:
// the picture's path relative to it (and absolute, for a document moved without its photo),
// its world placement and its opacity.
QByteArray BackgroundRecordText(const TBackgroundPicture& background, const QString& documentPath);

// Writes the record beside the document through the atomic writer, or, when background holds
// no picture from a file, removes a record left from before so that the photo does not come
// back. Raises TFileError when the record cannot be written.
void SaveBackgroundRecord(const TBackgroundPicture& background, const QString& documentPath);

struct TBackgroundRestore {
  enum TStatus {
    NoRecord,    // the document has no record: the background is empty
    Restored,    // the photo is back in place
    Missing,     // the photo named by the record is found nowhere: the background is empty
    Unreadable,  // the photo is there but cannot be read: the background is empty
    Damaged,     // the record is not one: the background is empty
  };
  TStatus Status = NoRecord;
  // Some lines of the record could not be read; the rest was used.
  bool PartlyRead = false;
  QString Picture;  // the photo the record names, as the user knows it
  QString Reason;   // why an existing photo cannot be read
};

// Reads the record beside the document and loads the photo it names into background (cleared
// first). Any bytes may be there: the read is bounded and values that make no sense are left
// out, keeping the defaults. decodeCheck is the picture's TDecodeCheck.
TBackgroundRestore RestoreBackground(TBackgroundPicture& background, const QString& documentPath,
                                     const std::function<void(QSize)>& decodeCheck = {});
