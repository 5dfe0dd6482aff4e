// A main window whose questions and menus the widget tests answer and watch, and pointer helpers.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Autosave.h"
#include "MainWindow.h"
#include "Viewport.h"

class TTestMainWindow : public TMainWindow {
 public:
  TTestMainWindow() : TMainWindow(QStringLiteral(TESSARO_APP_DIR)) {}

  QMessageBox::StandardButton Answer = QMessageBox::Cancel;
  int Questions = 0;
  QString SaveName;
  int SaveFilter = 1;
  QString OpenName;
  QStringList Messages;
  QMenu* LastPopup = nullptr;
  TRecoveryAnswer RecoveryAnswer = TRecoveryAnswer::Later;
  QStringList RecoveryOffers;  // the original paths of the copies offered

  QMessageBox::StandardButton AskSaveChanges() override {
    ++Questions;
    return Answer;
  }
  bool ExecSaveDialog(QString& fileName, int& filterIndex) override {
    fileName = SaveName;
    filterIndex = SaveFilter;
    return !SaveName.isEmpty();
  }
  bool ExecOpenDialog(QString& fileName) override {
    fileName = OpenName;
    return !OpenName.isEmpty();
  }
  void ShowMessage(const QString& text) override { Messages.append(text); }
  void ShowPopup(QMenu* menu, const QPoint&) override { LastPopup = menu; }
  TRecoveryAnswer AskRecover(const TRecoveryCopy& copy) override {
    RecoveryOffers.append(copy.OriginalPath);
    return RecoveryAnswer;
  }
  // The question for several copies: how often it was asked, with how many, and the answer.
  TRecoveryChoice RecoveryChoice;
  QList<int> RecoveryLists;  // the number of copies in each list asked
  TRecoveryChoice AskRecoverOne(const std::vector<TRecoveryCopy>& copies) override {
    RecoveryLists.append(static_cast<int>(copies.size()));
    return RecoveryChoice;
  }
};

// Real pointer events on the viewport, with the buttons held during moves.
inline void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonPress, p, b, b);
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
inline void MoveTo(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
  Send(w, QEvent::MouseMove, p, Qt::NoButton, held);
}
// A left-button drag from a to b in the given number of steps.
inline void Drag(QWidget* w, QPoint a, QPoint b, int steps = 1) {
  MoveTo(w, a);
  Press(w, a);
  for (int i = 1; i <= steps; ++i) MoveTo(w, a + (b - a) * i / steps, Qt::LeftButton);
  Release(w, b);
}

// Runs a command the way the user reaches it: its enabling is brought up to date first, as the
// idle-time update does before any click.
inline void Trigger(TMainWindow& w, QAction* a) {
  w.UpdateActions();
  a->trigger();
}

inline QAction* FindItem(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* inner = FindItem(a->menu(), text)) return inner;
  }
  return nullptr;
}

// A new test window (of the test's own kind) shown at a zoom, as the widget tests start.
template <class TWindow = TTestMainWindow>
std::unique_ptr<TWindow> ShowTestWindow(int zoomPercent = 100) {
  auto w = std::make_unique<TWindow>();
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) qFatal("the test window was never shown");
  w->ZoomPercentModel->setValue(zoomPercent);
  return w;
}

// A filled square group at world (x, y) with side s, its regions made at the current zoom.
inline void AddSquare(TDocument& e, double x, double y, double s) {
  e.SetInsertObjectKind(1);
  e.AddInsertObjectVertex(x, y, 0);
  e.AddInsertObjectVertex(x + s, y, 0);
  e.AddInsertObjectVertex(x + s, y + s, 0);
  e.AddInsertObjectVertex(x, y + s, 0);
  e.AddInsertObject();
  e.ClearInsertObject();
  e.CreateRegions();
}

// The largest difference of any channel at each pixel of two pictures of one size (RGB32), row
// by row; empty for pictures of different sizes.
inline std::vector<int> ChannelDifferences(const QImage& a, const QImage& b) {
  std::vector<int> differences;
  if (a.size() != b.size()) return differences;
  differences.reserve(static_cast<std::size_t>(a.width()) * a.height());
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      differences.push_back(std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                      std::abs(qBlue(pa[x]) - qBlue(pb[x]))}));
  }
  return differences;
}

// A main window of 900 x 700 shown at zoom 50 % (a pointer pixel is two world units), with its
// document and viewport: what the viewport tests drive.
struct TShownWindow {
  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;
  TViewport* v = nullptr;
  // False when the window did not come up.
  bool ShowWindow() {
    w = std::make_unique<TTestMainWindow>();
    w->resize(900, 700);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) return false;
    w->ZoomPercentModel->setValue(50);
    e = &w->Engine();
    v = w->Viewport;
    return true;
  }
};
