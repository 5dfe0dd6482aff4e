// Where the dialogs remember the user's choices between runs.
#pragma once

#include <QString>

class QSettings;
class TMainWindow;

// The choices are remembered nowhere until the program, or a test with a file of its own, says
// where: so a test's choices never leak into the user's settings or into another test.
// Opens the settings file (empty: the user's ~/.config/Tessaro/Tessaro.conf) and brings the
// window's dialogs back to the choices it holds.
void EnableSettings(TMainWindow& window, const QString& file = QString());
// Opens the settings file without bringing any dialog back: each dialog restores itself.
void UseSettingsFile(const QString& file = QString());
// Stops remembering; the dialogs keep their present state.
void ForgetSettings();
// The open settings, or null while nothing is remembered.
QSettings* RememberedSettings();
