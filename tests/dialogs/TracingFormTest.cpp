// The tracing dialog: selection, parameters, a conversion on the worker thread, and the insert.
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "DialogTestApp.h"
#include "TracingUnit.h"
#include "ULTRA.h"

namespace {

class TRecordingTracingForm : public TTracingForm {
 public:
  using TTracingForm::TTracingForm;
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
    TULTRA tracer;
    tracer.SetWindow(0, 0, 60, 40);
    tracer.LoadBitmap(Picture);
    tracer.start();
    tracer.wait();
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

TEST_F(TracingFormTest, ConvertReportsStagesAndCountsThenInsertsOneGroup) {
  const auto [objects, points] = DirectCounts();
  ASSERT_EQ(objects, 4);  // the white ground, the two squares and the hole
  QSignalSpy progress(Form->ProgressBar1, &QProgressBar::valueChanged);
  Form->Button2Click();
  EXPECT_FALSE(Form->Button2->isEnabled());
  EXPECT_FALSE(Form->Button3->isEnabled());
  Form->Button3Click();  // ignored while the worker fills the result
  EXPECT_EQ(Engine->GetObjectCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Form->IsConverting(); }, 20000));
  EXPECT_TRUE(Form->Button2->isEnabled());
  EXPECT_TRUE(Form->Button3->isEnabled());
  EXPECT_EQ(Form->ProgressBar1->value(), 0);
  QList<int> stages;
  for (const auto& args : progress) stages << args.at(0).toInt();
  EXPECT_TRUE(stages.contains(5)) << stages.size();
  EXPECT_EQ(Form->Label1->text(), QString::number(objects) + QStringLiteral(" polygons and ") +
                                      QString::number(points) + QStringLiteral(" points"));
  const double w = Form->Tracer->GetImageWidth(), h = Form->Tracer->GetImageHeight();
  EXPECT_EQ(Form->PreviewPicture.size(), QSize(int(w), int(h)));
  EXPECT_EQ(Form->PreviewPicture.pixel(40, 20), 0xff000000u);
  EXPECT_EQ(Form->PreviewPicture.pixel(2, 2), 0xffffffffu);

  EXPECT_FALSE(Engine->IsModified());
  Form->Button3Click();
  ASSERT_EQ(Engine->GetObjectCount(), 1);
  EXPECT_TRUE(Engine->IsModified());
  EXPECT_EQ(Engine->UndoList.size(), 1u);  // the whole trace is one undo step
  const TLayers& group = *Engine->Objects[0];
  ASSERT_EQ(group.GetChunksCount(), 1 + objects);
  const TObject2D& background = *group.Objects[0];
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
  EXPECT_EQ(Form->Tracer->GetObjectCount(), objects);
  // A window around the right square alone traces that square only.
  QTest::mousePress(Form->PaintBox1, Qt::LeftButton, {}, QPoint(59, 39));
  QTest::mouseRelease(Form->PaintBox1, Qt::LeftButton, {}, QPoint(31, 1));
  Convert();
  ASSERT_EQ(Form->Tracer->GetObjectCount(), 2);  // the ground and the square
  int black = 0;
  for (int i = 0; i < 2; ++i) black += (Form->Tracer->GetObjectColor(i) & 0xffffffu) == 0;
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

TEST_F(TracingFormTest, ScalingIsReadInTheUserLocale) {
  for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::C)}) {
    QLocale::setDefault(locale);
    TTracingForm form(*Engine);
    form.cb_Scaling->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(form.ScalingValue(), 0.5) << form.cb_Scaling->currentText().toStdString();
    form.cb_Scaling->setItemText(0, QStringLiteral("half"));
    EXPECT_DOUBLE_EQ(form.ScalingValue(), 1.0);
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace
