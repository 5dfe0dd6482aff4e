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
#include "Tracer.h"
#include "TracingDialog.h"

namespace {

class TRecordingTracingForm : public TTracingDialog {
 public:
  using TTracingDialog::TTracingDialog;
  QStringList Messages;
  void ShowMessage(const QString& text) override { Messages << text; }
};

class TracingFormTest : public DialogTest {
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
    Form = std::make_unique<TRecordingTracingForm>(*Engine);
    Form->SetZoomPercent = [this](int z) { Zoom = z; };
    Form->MoveActionExecute = [this] { ++MoveTools; };
    Form->BrushColor = [] { return TAlphaColor{0xff00ff00u}; };
    Form->FileName = Picture;
    Form->FormActivate();
  }
  // Converts and waits for the timer to collect the result.
  void Convert() {
    Form->Button2Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Form->IsConverting(); }, 20000));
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
  std::unique_ptr<TRecordingTracingForm> Form;
  int Zoom = 0, MoveTools = 0;
};

TEST_F(TracingFormTest, ActivationSelectsTheWholePictureAndDragsSelectAnyWay) {
  EXPECT_EQ(Form->SourcePicture.size(), QSize(60, 40));
  EXPECT_EQ(Form->PaintBox1->size(), QSize(60, 40));
  EXPECT_EQ(QRect(QPoint(Form->SelStartX, Form->SelStartY), QPoint(Form->SelEndX, Form->SelEndY)),
            QRect(QPoint(0, 0), QPoint(60, 40)));
  QTest::mousePress(Form->PaintBox1, Qt::LeftButton, {}, QPoint(50, 30));
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 15), QPointF(20, 15), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Form->PaintBox1, &move);
  EXPECT_EQ(Form->SelEndX, 20);
  QTest::mouseRelease(Form->PaintBox1, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(std::tuple(Form->SelStartX, Form->SelStartY, Form->SelEndX, Form->SelEndY), std::tuple(50, 30, 10, 5));
  QTest::mouseDClick(Form->PaintBox1, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(std::tuple(Form->SelStartX, Form->SelStartY, Form->SelEndX, Form->SelEndY), std::tuple(0, 0, 60, 40));
}

TEST_F(TracingFormTest, ShowingLoadsThePictureAndHidingFreesIt) {
  Form->SelEndX = 7;
  Form->SourcePicture = QImage();
  Form->show();
  EXPECT_EQ(Form->SourcePicture.size(), QSize(60, 40));
  EXPECT_EQ(Form->SelEndX, 60);
  Form->hide();
  EXPECT_TRUE(Form->SourcePicture.isNull());
}

TEST_F(TracingFormTest, ConvertReportsCountsThenInsertsOneGroup) {
  const auto [objects, points] = DirectCounts();
  ASSERT_EQ(objects, 4);  // the white ground, the two squares and the hole
  Form->Button2Click();
  EXPECT_FALSE(Form->Button2->isEnabled());
  EXPECT_FALSE(Form->Button3->isEnabled());
  Form->Button3Click();  // ignored while the worker fills the result
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Form->IsConverting(); }, 20000));
  EXPECT_TRUE(Form->Button2->isEnabled());
  EXPECT_TRUE(Form->Button3->isEnabled());
  EXPECT_EQ(Form->ProgressBar1->value(), 0);
  EXPECT_EQ(Form->Label1->text(), QString::number(objects) + QStringLiteral(" polygons and ") +
                                      QString::number(points) + QStringLiteral(" points"));
  const double w = Form->Tracer->Result().GetImageWidth(), h = Form->Tracer->Result().GetImageHeight();
  EXPECT_EQ(Form->PreviewPicture.size(), QSize(60, 40));  // the picture's, so that the panes match
  EXPECT_EQ(Form->PreviewPicture.pixel(40, 20), 0xff000000u);
  EXPECT_EQ(Form->PreviewPicture.pixel(2, 2), 0xffffffffu);

  EXPECT_FALSE(Engine->IsModified());
  Form->Button3Click();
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
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  // The result was handed over: a second insert adds nothing.
  Form->Button3Click();
  EXPECT_EQ(Engine->GetObjectCount(), 1);
  Engine->Undo();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  EXPECT_FALSE(Engine->IsModified());
}

TEST_F(TracingFormTest, ClickWithoutDragTracesTheWholePicture) {
  const auto [objects, points] = DirectCounts();
  QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, QPoint(30, 20));
  Convert();
  EXPECT_EQ(Form->Tracer->Result().GetObjectCount(), objects);
  // A window around the right square alone traces that square only.
  QTest::mousePress(Form->PaintBox1, Qt::LeftButton, {}, QPoint(59, 39));
  QTest::mouseRelease(Form->PaintBox1, Qt::LeftButton, {}, QPoint(31, 1));
  Convert();
  ASSERT_EQ(Form->Tracer->Result().GetObjectCount(), 2);  // the ground and the square
  int black = 0;
  for (int i = 0; i < 2; ++i) black += (Form->Tracer->Result().GetObjectColor(i) & 0xffffffu) == 0;
  EXPECT_EQ(black, 1);
}

TEST_F(TracingFormTest, APictureThatFailsLeavesTheDialogUsable) {
  const QString broken = Dir.filePath(QStringLiteral("broken.png"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x89PNG\r\n\x1a\nnot a picture");
  file.close();
  Form->FileName = broken;
  Form->FormActivate();
  EXPECT_EQ(Form->Messages.size(), 1);
  Form->FormActivate();  // the same failure is not reported again on reactivation
  EXPECT_EQ(Form->Messages.size(), 1);
  Form->Button2Click();
  EXPECT_EQ(Form->Messages.size(), 2);
  EXPECT_FALSE(Form->IsConverting());
  EXPECT_TRUE(Form->Button2->isEnabled());
  Form->Button3Click();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
}

// Whatever the editor's pen, a trace is fill only: an outline would frame it in every export.
TEST_F(TracingFormTest, InsertedPolygonsHaveNoOutline) {
  Engine->SetPenWidth(3);
  Convert();
  Form->Button3Click();
  ASSERT_EQ(Engine->GetObjectCount(), 1);
  for (const auto& o : Engine->Objects[0]->Objects) EXPECT_EQ(o->Pen.Width, 0.0);
}

// The photo's pixels lie at origin + pixel × 0.5 in the world. A window dragged around the
// right square lands over that square, not at the origin, and the view is left as it was.
TEST_F(TracingFormTest, BackgroundWindowLandsOverItsOwnPartOfThePhoto) {
  const QImage photo(Picture);
  const QPointF origin(100, -40);
  for (int method : {0, 1}) {
    Engine->DeleteAllObjects();
    Zoom = 0;
    Form->PrepareBackground(photo, origin, 0.5);
    EXPECT_TRUE(Form->cb_Transparent->isChecked());
    Form->cb_Method->setCurrentIndex(method);
    EXPECT_EQ(Form->SourcePicture.size(), photo.size());
    QTest::mousePress(Form->PaintBox1, Qt::LeftButton, {}, QPoint(58, 38));
    QTest::mouseRelease(Form->PaintBox1, Qt::LeftButton, {}, QPoint(31, 2));
    Convert();
    Form->Button3Click();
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
    EXPECT_FALSE(Form->cb_Transparent->isChecked());
  }
}

// A photo of blank paper traced transparently leaves nothing to insert, and says so.
TEST_F(TracingFormTest, BlankPhotoInsertsNoEmptyGroup) {
  QImage blank(40, 30, QImage::Format_RGB32);
  blank.fill(Qt::white);
  Form->PrepareBackground(blank, QPointF(), 1);
  Convert();
  Form->Button3Click();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  EXPECT_FALSE(Engine->IsModified());
  EXPECT_EQ(Form->Messages.size(), 1);
}

TEST_F(TracingFormTest, SettingsComeBackFromTheirOwnFile) {
  const QString file = Dir.filePath(QStringLiteral("settings.ini"));
  Form->RememberSettings(file);
  Form->cb_Method->setCurrentIndex(1);
  Form->cb_Threshold->setEditText(QStringLiteral("13"));
  Form->cb_Reduction->setCurrentIndex(5);
  Form->cb_Minimum->setCurrentIndex(7);
  Form->cb_Denoise->setCurrentIndex(3);
  Form->cb_Transparent->setChecked(true);
  // Tracing a photo turns the transparent background on without making it the files' choice.
  Form->PrepareBackground(QImage(Picture), QPointF(), 1);
  Form->reject();
  EXPECT_TRUE(Form->cb_Transparent->isChecked()) << "the files' choice is back";
  Form->cb_Transparent->setChecked(false);

  TRecordingTracingForm again(*Engine);
  again.RememberSettings(file);
  EXPECT_EQ(again.cb_Method->currentIndex(), 1);
  EXPECT_EQ(again.ThresholdValue(), 13);
  EXPECT_EQ(again.cb_Reduction->currentText(), QStringLiteral("5"));
  EXPECT_EQ(again.cb_Minimum->currentText(), QStringLiteral("7"));
  EXPECT_EQ(again.cb_Denoise->currentIndex(), 3);
  EXPECT_FALSE(again.cb_Transparent->isChecked());

  // Damaged values leave the defaults.
  {
    QSettings damaged(file, QSettings::IniFormat);
    for (const char* key :
         {"Tracing/Method", "Tracing/Threshold", "Tracing/Reduction", "Tracing/Minimum", "Tracing/Denoise"})
      damaged.setValue(QLatin1String(key), QStringLiteral("\xff-99"));
  }
  TRecordingTracingForm fresh(*Engine);
  fresh.RememberSettings(file);
  EXPECT_EQ(fresh.cb_Method->currentIndex(), 0);
  EXPECT_EQ(fresh.ThresholdValue(), 8);
  EXPECT_EQ(fresh.cb_Reduction->currentText(), QStringLiteral("2"));
  EXPECT_EQ(fresh.cb_Denoise->currentIndex(), 1);
}

// The list offers exactly the tracer's range, and any value of it may be typed instead.
TEST_F(TracingFormTest, ThresholdBoxTakesTheTracersRange) {
  EXPECT_EQ(Form->cb_Threshold->itemText(0).toInt(), MinThreshold);
  EXPECT_EQ(Form->cb_Threshold->itemText(Form->cb_Threshold->count() - 2).toInt(), MaxThreshold);
  struct TCase {
    const char* Typed;
    int Value;
  };
  for (const TCase c : {TCase{"0", 0}, TCase{"1", 1}, TCase{" 17 ", 17}, TCase{"23", 23}, TCase{"24", 0},
                        TCase{"auto", TTracingDialog::AutomaticThreshold}, TCase{"8.5", 0}, TCase{"", 0}}) {
    Form->cb_Threshold->setEditText(QLatin1String(c.Typed));
    EXPECT_EQ(Form->ThresholdValue(), c.Value) << c.Typed;
  }
  // A typed value out of range is refused by name, not traced with another threshold.
  Form->cb_Threshold->setEditText(QStringLiteral("24"));
  Form->Button2Click();
  EXPECT_FALSE(Form->IsConverting());
  ASSERT_EQ(Form->Messages.size(), 1);
  EXPECT_TRUE(Form->Messages[0].contains(QStringLiteral("from 1 to 23")));
  Form->cb_Threshold->setEditText(QStringLiteral("17"));
  Convert();
  EXPECT_EQ(Form->Tracer->Result().GetCut(), 170);
}

TEST_F(TracingFormTest, PanesZoomAndScrollTogether) {
  Form->resize(400, 300);
  Form->show();
  Form->SetPaneZoom(16);
  EXPECT_EQ(Form->PaintBox1->size(), QSize(960, 640));
  QScrollBar* h1 = Form->ScrollBox1->horizontalScrollBar();
  QScrollBar* v1 = Form->ScrollBox1->verticalScrollBar();
  QScrollBar* h2 = Form->ScrollBox2->horizontalScrollBar();
  QScrollBar* v2 = Form->ScrollBox2->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v1->maximum() > 100 && h1->maximum() > 100; }, 20000));
  h1->setValue(70);
  v1->setValue(90);
  // The preview arrives at the place the source pane shows.
  Convert();
  EXPECT_EQ(Form->PaintBox2->size(), QSize(960, 640));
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
  QTest::mousePress(Form->PaintBox1, Qt::LeftButton, {}, QPoint(160, 80));
  QTest::mouseRelease(Form->PaintBox1, Qt::LeftButton, {}, QPoint(320, 240));
  EXPECT_EQ(std::tuple(Form->SelStartX, Form->SelStartY, Form->SelEndX, Form->SelEndY), std::tuple(10, 5, 20, 15));
  // Ctrl+wheel over either pane zooms both, keeping the picture point in the middle in place.
  h1->setValue(200);
  const QSize view = Form->ScrollBox1->viewport()->size();
  const double middle = (200 + view.width() / 2.0) / 16;
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Form->ScrollBox2->viewport(), &wheel);
  EXPECT_EQ(Form->PaneZoom(), 8);
  EXPECT_EQ(Form->PaintBox1->size(), QSize(480, 320));
  EXPECT_EQ(Form->PaintBox2->size(), QSize(480, 320));
  EXPECT_NEAR((h1->value() + view.width() / 2.0) / 8, middle, 1);
  EXPECT_EQ(h2->value(), h1->value());
  Form->hide();
}

TEST_F(TracingFormTest, ScalingIsReadInTheUserLocale) {
  for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::C)}) {
    QLocale::setDefault(locale);
    TTracingDialog form(*Engine);
    form.cb_Scaling->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(form.ScalingValue(), 0.5) << form.cb_Scaling->currentText().toStdString();
    form.cb_Scaling->setItemText(0, QStringLiteral("half"));
    EXPECT_DOUBLE_EQ(form.ScalingValue(), 1.0);
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace
