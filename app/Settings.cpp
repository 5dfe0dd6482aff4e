// The settings file that the dialogs remember their choices in.
#include "Settings.h"

#include <QSettings>
#include <memory>

#include "MainWindow.h"
#include "OptionsDialog.h"
#include "TextDialog.h"

namespace {
std::unique_ptr<QSettings>& Store() {
  static std::unique_ptr<QSettings> settings;
  return settings;
}
}  // namespace

void UseSettingsFile(const QString& file) {
  // Named in full, as the recent documents are: the application has no organisation name.
  Store() = file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Tessaro"), QStringLiteral("Tessaro"))
                           : std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void EnableSettings(TMainWindow& window, const QString& file) {
  UseSettingsFile(file);
  window.OptionsDialog->RestoreSettings();
  window.TextDialog->RestoreSettings();
}

void ForgetSettings() { Store().reset(); }

QSettings* RememberedSettings() { return Store().get(); }
