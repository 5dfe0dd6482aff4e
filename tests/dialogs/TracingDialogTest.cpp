// The tracing dialog: selection, parameters, a conversion on the worker thread, and the insert.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "DialogTestApp.h"
#include "Document.h"
#include "Settings.h"
#include "Tracer.h"
#include "TracingDialog.h"

namespace {

class TRecordingTracingDialog : public TTracingDialog {
 public:
  using TTracingDialog::TTracingDialog;
  QStringList Messages;
  void ShowMessage(const QString& text) override { Messages << text; }
};

class TracingDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // Two black squares on white, one of them with a white hole.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 5; y < 25; ++y)
      for (int x = 5; x < 25; ++x)
        picture.setPixel(x, y, (x >= 12 && x < 18 && y >= 12 && y < 18) ? 0xffffffffu : 0xff000000u);
    for (int y = 10; y < 30; ++y)
      for (int x = 35; x < 55; ++x) picture.setPixel(x, y, 0xff000000u);
    Picture = Dir.filePath(QStringLiteral("squares.png"));
    ASSERT_TRUE(picture.save(Picture));
    Dialog = std::make_unique<TRecordingTracingDialog>(*Engine);
    Dialog->SetZoomPercent = [this](int z) { Zoom = z; };
    Dialog->MoveActionExecute = [this] { ++MoveTools; };
    Dialog->BrushColor = [] { return TAlphaColor{0xff00ff00u}; };
    Dialog->FileName = Picture;
    Dialog->LoadPicture();
  }
  // Converts and waits for the timer to collect the result.
  void Convert() {
    Dialog->Convert();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog->IsConverting(); }, 20000));
  }
  // The same conversion run directly, for the counts the dialog must show.
  std::pair<int, int> DirectCounts() {
    TTraceSettings settings;
    settings.SetWindow(0, 0, 60, 40);
    const TTraceResult tracer = Trace(LoadTracePicture(Picture, settings), settings);
    int points = 0;
    for (int i = 0; i < tracer.GetObjectCount(); ++i) points += tracer.GetVertexCount(i);
    return {tracer.GetObjectCount(), points};
  }
  QTemporaryDir Dir;
  QString Picture;
  std::unique_ptr<TRecordingTracingDialog> Dialog;
  int Zoom = 0, MoveTools = 0;
};

TEST_F(TracingDialogTest, ActivationSelectsTheWholePictureAndDragsSelectAnyWay) {
  EXPECT_EQ(Dialog->SourcePicture.size(), QSize(60, 40));
  EXPECT_EQ(Dialog->SourceView->size(), QSize(60, 40));
  EXPECT_EQ(QRect(QPoint(Dialog->SelStartX, Dialog->SelStartY), QPoint(Dialog->SelEndX, Dialog->SelEndY)),
            QRect(QPoint(0, 0), QPoint(60, 40)));
  QTest::mousePress(Dialog->SourceView, Qt::LeftButton, {}, QPoint(50, 30));
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 15), QPointF(20, 15), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Dialog->SourceView, &move);
  EXPECT_EQ(Dialog->SelEndX, 20);
  QTest::mouseRelease(Dialog->SourceView, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(std::tuple(Dialog->SelStartX, Dialog->SelStartY, Dialog->SelEndX, Dialog->SelEndY),
            std::tuple(50, 30, 10, 5));
  QTest::mouseDClick(Dialog->SourceView, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(std::tuple(Dialog->SelStartX, Dialog->SelStartY, Dialog->SelEndX, Dialog->SelEndY),
            std::tuple(0, 0, 60, 40));
}

TEST_F(TracingDialogTest, ShowingLoadsThePictureAndHidingFreesIt) {
  Dialog->SelEndX = 7;
  Dialog->SourcePicture = QImage();
  Dialog->show();
  EXPECT_EQ(Dialog->SourcePicture.size(), QSize(60, 40));
  EXPECT_EQ(Dialog->SelEndX, 60);
  Dialog->hide();
  EXPECT_TRUE(Dialog->SourcePicture.isNull());
}

TEST_F(TracingDialogTest, ConvertReportsCountsThenInsertsOneGroup) {
  const auto [objects, points] = DirectCounts();
  ASSERT_EQ(objects, 4);  // the white ground, the two squares and the hole
  Dialog->Convert();
  EXPECT_FALSE(Dialog->ConvertButton->isEnabled());
  EXPECT_FALSE(Dialog->InsertButton->isEnabled());
  Dialog->Insert();  // ignored while the worker fills the result
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog->IsConverting(); }, 20000));
  EXPECT_TRUE(Dialog->ConvertButton->isEnabled());
  EXPECT_TRUE(Dialog->InsertButton->isEnabled());
  EXPECT_EQ(Dialog->ProgressBar->value(), 0);
  EXPECT_EQ(Dialog->StatusLabel->text(), QString::number(objects) + QStringLiteral(" polygons and ") +
                                             QString::number(points) + QStringLiteral(" points"));
  const double w = Dialog->Tracer->Result().GetImageWidth(), h = Dialog->Tracer->Result().GetImageHeight();
  EXPECT_EQ(Dialog->PreviewPicture.size(), QSize(60, 40));  // the picture's, so that the panes match
  EXPECT_EQ(Dialog->PreviewPicture.pixel(40, 20), 0xff000000u);
  EXPECT_EQ(Dialog->PreviewPicture.pixel(2, 2), 0xffffffffu);

  EXPECT_FALSE(Engine->IsModified());
  Dialog->Insert();
  ASSERT_EQ(Engine->GetObjectCount(), 1);
  EXPECT_TRUE(Engine->IsModified());
  EXPECT_EQ(Engine->UndoList.size(), 1u);  // the whole trace is one undo step
  const TGroup& group = *Engine->Objects[0];
  ASSERT_EQ(group.GetChunksCount(), 1 + objects);
  const TShape& background = *group.Objects[0];
  ASSERT_EQ(background.GetVertexCount(), 5);
  EXPECT_EQ(std::pair(background.Vertices[2].x, background.Vertices[2].y), std::pair(w, h));
  EXPECT_FALSE(Engine->IsEditable(0));
  EXPECT_EQ(Zoom, 100);
  EXPECT_EQ(MoveTools, 1);
  EXPECT_EQ(Dialog->result(), QDialog::Accepted);
  // The result was handed over: a second insert adds nothing.
  Dialog->Insert();
  EXPECT_EQ(Engine->GetObjectCount(), 1);
  Engine->Undo();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  EXPECT_FALSE(Engine->IsModified());
}

TEST_F(TracingDialogTest, ClickWithoutDragTracesTheWholePicture) {
  const auto [objects, points] = DirectCounts();
  QTest::mouseClick(Dialog->SourceView, Qt::LeftButton, {}, QPoint(30, 20));
  Convert();
  EXPECT_EQ(Dialog->Tracer->Result().GetObjectCount(), objects);
  // A window around the right square alone traces that square only.
  QTest::mousePress(Dialog->SourceView, Qt::LeftButton, {}, QPoint(59, 39));
  QTest::mouseRelease(Dialog->SourceView, Qt::LeftButton, {}, QPoint(31, 1));
  Convert();
  ASSERT_EQ(Dialog->Tracer->Result().GetObjectCount(), 2);  // the ground and the square
  int black = 0;
  for (int i = 0; i < 2; ++i) black += (Dialog->Tracer->Result().GetObjectColor(i) & 0xffffffu) == 0;
  EXPECT_EQ(black, 1);
}

TEST_F(TracingDialogTest, APictureThatFailsLeavesTheDialogUsable) {
  const QString broken = Dir.filePath(QStringLiteral("broken.png"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x89PNG\r\n\x1a\nnot a picture");
  file.close();
  Dialog->FileName = broken;
  Dialog->LoadPicture();
  EXPECT_EQ(Dialog->Messages.size(), 1);
  Dialog->LoadPicture();  // the same failure is not reported again on reactivation
  EXPECT_EQ(Dialog->Messages.size(), 1);
  Dialog->Convert();
  EXPECT_EQ(Dialog->Messages.size(), 2);
  EXPECT_FALSE(Dialog->IsConverting());
  EXPECT_TRUE(Dialog->ConvertButton->isEnabled());
  Dialog->Insert();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
}

// Whatever the editor's pen, a trace is fill only: an outline would frame it in every export.
TEST_F(TracingDialogTest, InsertedPolygonsHaveNoOutline) {
  Engine->SetPenWidth(3);
  Convert();
  Dialog->Insert();
  ASSERT_EQ(Engine->GetObjectCount(), 1);
  for (const auto& o : Engine->Objects[0]->Objects) EXPECT_EQ(o->Pen.Width, 0.0);
}

// The photo's pixels lie at origin + pixel × 0.5 in the world. A window dragged around the
// right square lands over that square, not at the origin, and the view is left as it was.
TEST_F(TracingDialogTest, BackgroundWindowLandsOverItsOwnPartOfThePhoto) {
  const QImage photo(Picture);
  const QPointF origin(100, -40);
  for (int method : {0, 1}) {
    Engine->DeleteAllObjects();
    Zoom = 0;
    Dialog->PrepareBackground(photo, origin, 0.5);
    EXPECT_TRUE(Dialog->TransparentBox->isChecked());
    Dialog->MethodBox->setCurrentIndex(method);
    EXPECT_EQ(Dialog->SourcePicture.size(), photo.size());
    QTest::mousePress(Dialog->SourceView, Qt::LeftButton, {}, QPoint(58, 38));
    QTest::mouseRelease(Dialog->SourceView, Qt::LeftButton, {}, QPoint(31, 2));
    Convert();
    Dialog->Insert();
    ASSERT_EQ(Engine->GetObjectCount(), 1) << method;
    EXPECT_EQ(Zoom, 0) << "the zoom is not touched";
    const TGroup& group = *Engine->Objects[0];
    ASSERT_EQ(group.GetChunksCount(), 1) << "the square alone, without a page rectangle";
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const TVertex& v : group.Objects[0]->Vertices) {
      l = std::min(l, v.x);
      t = std::min(t, v.y);
      r = std::max(r, v.x);
      b = std::max(b, v.y);
    }
    // The square covers pixels 35 to 54 and 10 to 29: world 117.5 to 127.5 and -35 to -25.
    const double tolerance = 0.5;  // one photo pixel
    EXPECT_NEAR(l, 117.5, tolerance) << method;
    EXPECT_NEAR(r, 127.5, tolerance) << method;
    EXPECT_NEAR(t, -35, tolerance) << method;
    EXPECT_NEAR(b, -25, tolerance) << method;
    // Insert closed the dialog: the next file is traced as a file again.
    EXPECT_FALSE(Dialog->TransparentBox->isChecked());
  }
}

// A photo of blank paper traced transparently leaves nothing to insert, and says so.
TEST_F(TracingDialogTest, BlankPhotoInsertsNoEmptyGroup) {
  QImage blank(40, 30, QImage::Format_RGB32);
  blank.fill(Qt::white);
  Dialog->PrepareBackground(blank, QPointF(), 1);
  Convert();
  Dialog->Insert();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  EXPECT_FALSE(Engine->IsModified());
  EXPECT_EQ(Dialog->Messages.size(), 1);
}

TEST_F(TracingDialogTest, SettingsComeBackFromTheirOwnFile) {
  const QString file = Dir.filePath(QStringLiteral("settings.ini"));
  UseSettingsFile(file);
  Dialog->RestoreSettings();
  Dialog->MethodBox->setCurrentIndex(1);
  Dialog->ThresholdBox->setEditText(QStringLiteral("13"));
  Dialog->ReductionBox->setCurrentIndex(5);
  Dialog->SmallestPolygonBox->setCurrentIndex(7);
  Dialog->DenoiseBox->setCurrentIndex(3);
  Dialog->TransparentBox->setChecked(true);
  // Tracing a photo turns the transparent background on without making it the files' choice.
  Dialog->PrepareBackground(QImage(Picture), QPointF(), 1);
  Dialog->reject();
  EXPECT_TRUE(Dialog->TransparentBox->isChecked()) << "the files' choice is back";
  Dialog->TransparentBox->setChecked(false);

  TRecordingTracingDialog again(*Engine);
  again.RestoreSettings();
  EXPECT_EQ(again.MethodBox->currentIndex(), 1);
  EXPECT_EQ(again.ThresholdValue(), 13);
  EXPECT_EQ(again.ReductionBox->currentText(), QStringLiteral("5"));
  EXPECT_EQ(again.SmallestPolygonBox->currentText(), QStringLiteral("7"));
  EXPECT_EQ(again.DenoiseBox->currentIndex(), 3);
  EXPECT_FALSE(again.TransparentBox->isChecked());

  // Damaged values leave the defaults.
  {
    QSettings damaged(file, QSettings::IniFormat);
    for (const char* key :
         {"Tracing/Method", "Tracing/Threshold", "Tracing/Reduction", "Tracing/Minimum", "Tracing/Denoise"})
      damaged.setValue(QLatin1String(key), QStringLiteral("\xff-99"));
  }
  TRecordingTracingDialog fresh(*Engine);
  UseSettingsFile(file);  // read afresh: the file was changed behind the open settings
  fresh.RestoreSettings();
  EXPECT_EQ(fresh.MethodBox->currentIndex(), 0);
  EXPECT_EQ(fresh.ThresholdValue(), 8);
  EXPECT_EQ(fresh.ReductionBox->currentText(), QStringLiteral("2"));
  EXPECT_EQ(fresh.DenoiseBox->currentIndex(), 1);
  ForgetSettings();
}

// The list offers exactly the tracer's range, and any value of it may be typed instead.
TEST_F(TracingDialogTest, ThresholdBoxTakesTheTracersRange) {
  EXPECT_EQ(Dialog->ThresholdBox->itemText(0).toInt(), MinThreshold);
  EXPECT_EQ(Dialog->ThresholdBox->itemText(Dialog->ThresholdBox->count() - 2).toInt(), MaxThreshold);
  struct TCase {
    const char* Typed;
    int Value;
  };
  for (const TCase c : {TCase{"0", 0}, TCase{"1", 1}, TCase{" 17 ", 17}, TCase{"23", 23}, TCase{"24", 0},
                        TCase{"auto", TTracingDialog::AutomaticThreshold}, TCase{"8.5", 0}, TCase{"", 0}}) {
    Dialog->ThresholdBox->setEditText(QLatin1String(c.Typed));
    EXPECT_EQ(Dialog->ThresholdValue(), c.Value) << c.Typed;
  }
  // A typed value out of range is refused by name, not traced with another threshold.
  Dialog->ThresholdBox->setEditText(QStringLiteral("24"));
  Dialog->Convert();
  EXPECT_FALSE(Dialog->IsConverting());
  ASSERT_EQ(Dialog->Messages.size(), 1);
  EXPECT_TRUE(Dialog->Messages[0].contains(QStringLiteral("from 1 to 23")));
  Dialog->ThresholdBox->setEditText(QStringLiteral("17"));
  Convert();
  EXPECT_EQ(Dialog->Tracer->Result().GetCut(), 170);
}

TEST_F(TracingDialogTest, PanesZoomAndScrollTogether) {
  Dialog->resize(400, 300);
  Dialog->show();
  Dialog->SetPaneZoom(16);
  EXPECT_EQ(Dialog->SourceView->size(), QSize(960, 640));
  QScrollBar* h1 = Dialog->SourceScroll->horizontalScrollBar();
  QScrollBar* v1 = Dialog->SourceScroll->verticalScrollBar();
  QScrollBar* h2 = Dialog->PreviewScroll->horizontalScrollBar();
  QScrollBar* v2 = Dialog->PreviewScroll->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v1->maximum() > 100 && h1->maximum() > 100; }, 20000));
  h1->setValue(70);
  v1->setValue(90);
  // The preview arrives at the place the source pane shows.
  Convert();
  EXPECT_EQ(Dialog->PreviewView->size(), QSize(960, 640));
  ASSERT_TRUE(QTest::qWaitFor([&] { return v2->maximum() > 100; }, 20000));
  EXPECT_EQ(std::pair(h1->value(), v1->value()), std::pair(70, 90));
  EXPECT_EQ(std::pair(h2->value(), v2->value()), std::pair(70, 90));
  for (auto [from, to] : {std::pair{h1, h2}, {h2, h1}, {v1, v2}, {v2, v1}}) {
    from->setValue(37);
    EXPECT_EQ(to->value(), 37);
  }
  // A drag on the zoomed source selects picture pixels.
  h1->setValue(0);
  v1->setValue(0);
  QTest::mousePress(Dialog->SourceView, Qt::LeftButton, {}, QPoint(160, 80));
  QTest::mouseRelease(Dialog->SourceView, Qt::LeftButton, {}, QPoint(320, 240));
  EXPECT_EQ(std::tuple(Dialog->SelStartX, Dialog->SelStartY, Dialog->SelEndX, Dialog->SelEndY),
            std::tuple(10, 5, 20, 15));
  // Ctrl+wheel over either pane zooms both, keeping the picture point in the middle in place.
  h1->setValue(200);
  const QSize view = Dialog->SourceScroll->viewport()->size();
  const double middle = (200 + view.width() / 2.0) / 16;
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Dialog->PreviewScroll->viewport(), &wheel);
  EXPECT_EQ(Dialog->PaneZoom(), 8);
  EXPECT_EQ(Dialog->SourceView->size(), QSize(480, 320));
  EXPECT_EQ(Dialog->PreviewView->size(), QSize(480, 320));
  EXPECT_NEAR((h1->value() + view.width() / 2.0) / 8, middle, 1);
  EXPECT_EQ(h2->value(), h1->value());
  Dialog->hide();
}

TEST_F(TracingDialogTest, ScalingIsReadInTheUserLocale) {
  for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::C)}) {
    QLocale::setDefault(locale);
    TTracingDialog dialog(*Engine);
    dialog.ScalingBox->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(dialog.ScalingValue(), 0.5) << dialog.ScalingBox->currentText().toStdString();
    dialog.ScalingBox->setItemText(0, QStringLiteral("half"));
    EXPECT_DOUBLE_EQ(dialog.ScalingValue(), 1.0);
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace
