// The program's own icon: built into it, drawn at every size, shown by its windows and the Info
// box, and named after the desktop entry that menus show it under.
#include <QLabel>
#include <QSettings>
#include <QtTest>

#include "AboutDialog.h"
#include "Application.h"

class IconTest : public QObject {
  Q_OBJECT
 private slots:
  void DrawsAtEverySize() {
    for (int size : {16, 24, 32, 48, 90, 256}) {
      const QImage image = ApplicationIcon().pixmap(size, size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      // The tile fills the middle and leaves the rounded corners clear.
      QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
      QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
  }

  void WindowsAndTheInfoBoxShowIt() {
    const QImage expected = ApplicationIcon().pixmap(90, 90).toImage();
    QCOMPARE(QApplication::windowIcon().pixmap(90, 90).toImage(), expected);
    TAboutDialog info;
    QImage shown;
    for (QLabel* label : info.findChildren<QLabel*>())
      if (!label->pixmap().isNull()) shown = label->pixmap().toImage();
    QCOMPARE(shown, expected);
  }

  void CarriesTheDesktopEntrysName() {
    const QString id = QGuiApplication::desktopFileName();
    QSettings entry(QStringLiteral(TESSARO_PACKAGING_DIR "/") + id + QStringLiteral(".desktop"), QSettings::IniFormat);
    QCOMPARE(entry.status(), QSettings::NoError);
    QCOMPARE(entry.value(QStringLiteral("Desktop Entry/Icon")).toString(), id);
  }
};

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  IconTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "IconTest.moc"
