// Where the programs find their data files, such as the default sign library.
#pragma once

#include <QString>

// The path of `name` in the first folder that holds it: `programFolder` itself (the build tree),
// then `programFolder`/../share/tessaro (an installed tree); empty when neither holds it.
QString FindDataFile(const QString& programFolder, const QString& name);

// The same from the running program's folder.
QString FindDataFile(const QString& name);
