// The Info box.
#include "AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "Application.h"

namespace {
// " for Linux 64 Bit" and the like: the system and word size the program runs on.
QString PlatformSuffix() {
  // Qt gives the kernel name in lower case, such as "linux", so only its first letter is raised;
  // an empty name is left alone because it has no character 0.
  QString system = QSysInfo::kernelType();
  if (!system.isEmpty()) system[0] = system[0].toUpper();
  // WordSize is the pointer size the program was built for, so a 32-bit build on a 64-bit system
  // reports 32.
  return QStringLiteral(" for %1 %2 Bit").arg(system).arg(QSysInfo::WordSize);
}
}  // namespace

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Info"));
  resize(373, 410);
  auto* icon = new QLabel;
  icon->setPixmap(ApplicationIcon().pixmap(90, 90));
  icon->setFixedSize(90, 90);
  auto* name = new QLabel(QStringLiteral("Tessaro"));
  QFont big = name->font();
  big.setPointSize(28);
  big.setBold(true);
  name->setFont(big);
  VersionLabel = new QLabel(QStringLiteral("Version " TESSARO_VERSION));
  // The suffix brings its own leading space, so it is joined on directly.
  VersionLabel->setText(VersionLabel->text() + PlatformSuffix());
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setDefault(true);
  // Giving the layout this dialog makes the labels and the button, created without a parent, its
  // children as they are added, and they are deleted with it.
  auto* top = new QVBoxLayout(this);
  top->addWidget(icon, 0, Qt::AlignHCenter);
  top->addWidget(name, 0, Qt::AlignHCenter);
  top->addWidget(VersionLabel, 0, Qt::AlignHCenter);
  top->addStretch();
  top->addWidget(close, 0, Qt::AlignHCenter);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
