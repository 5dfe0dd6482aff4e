// The main window with the dialogs in place: the panel in the "Libraries" tab on the window's actions.
#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "DialogTestApp.h"
#include "DialogWiring.h"
#include "LibraryPanel.h"
#include "MainWindow.h"

namespace {

TEST(Wiring, PanelSitsInTheLibrariesTabAndDrivesTheWindowActions) {
  TestApp();
  QTemporaryDir noLibrary;
  TMainWindow window(noLibrary.path());
  const TDialogs dialogs = InstallDialogs(window);
  // Stays -1 when no tab has that title, so the assertion below ends the test before widget(tab)
  // is used.
  int tab = -1;
  for (int i = 0; i < window.SideTabs->count(); ++i)
    if (window.SideTabs->tabText(i) == QStringLiteral("Libraries")) tab = i;
  ASSERT_GE(tab, 0);
  EXPECT_TRUE(window.SideTabs->widget(tab)->isAncestorOf(dialogs.LibraryPanel));
  EXPECT_TRUE(static_cast<bool>(window.OpenPicture));

  TDocument& e = window.Engine();
  AddSquare(e, 0, 0, 10);
  AddSign(e, window.Library(), QStringLiteral("A1"), QStringLiteral("Men"));
  // The sign went straight into the window's library, so the panel is filled here before its
  // thumbnails are counted.
  dialogs.LibraryPanel->FillCategories();
  EXPECT_EQ(dialogs.LibraryPanel->Thumbnails.size(), 1u);
  // With the sign's own name in the search box the window's delete action must be enabled;
  // replacing the library must disable it again and empty the panel.
  dialogs.LibraryPanel->SearchEdit->setText(QStringLiteral("A1"));
  EXPECT_TRUE(window.DeleteSignAction->isEnabled());
  window.NewLibraryAction->trigger();
  EXPECT_EQ(window.Library().CategoryCount(), 0);
  EXPECT_FALSE(window.DeleteSignAction->isEnabled());
  EXPECT_TRUE(dialogs.LibraryPanel->Thumbnails.empty());
}

}  // namespace
