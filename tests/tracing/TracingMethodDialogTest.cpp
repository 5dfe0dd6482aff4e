// The tracing dialog's method and automatic threshold: the switch, Convert, and Insert as one
// undo step, for precise outlines.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "DialogTestApp.h"
#include "Tracer.h"
#include "TracingDialog.h"

namespace {
class TQuietTracingDialog : public TTracingDialog {
 public:
  using TTracingDialog::TTracingDialog;
  QStringList Messages;
  void ShowMessage(const QString& text) override { Messages << text; }
};

class TracingMethodDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // A grey ring on light grey: intensities 60 and 190, which the fixed threshold 8 (cut 80)
    // and the automatic cut both separate; the ring's hole needs a white outline after the ink.
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(QColor(190, 190, 190));
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) {
        const double r = std::hypot(x + 0.5 - 25, y + 0.5 - 20);
        if (r >= 8 && r <= 14) picture.setPixel(x, y, qRgb(60, 60, 60));
      }
    Picture = Dir.filePath(QStringLiteral("ring.png"));
    ASSERT_TRUE(picture.save(Picture));
    Dialog = std::make_unique<TQuietTracingDialog>(*Engine);
    Dialog->FileName = Picture;
    Dialog->LoadPicture();
  }
  void Convert() {
    Dialog->Convert();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog->IsConverting(); }, 60000));
  }
  QTemporaryDir Dir;
  QString Picture;
  std::unique_ptr<TQuietTracingDialog> Dialog;
};

// Qt's decoders refuse pictures above 128 MB decoded, so a large scan showed as "cannot be read"
// though the tracer itself would take it; the dialog lets the decoder have what memory allows.
TEST_F(TracingMethodDialogTest, ShowsAScanLargerThanTheDecodersCeiling) {
  const QString path = Dir.filePath(QStringLiteral("scan.png"));
  {
    QImage scan(6000, 6000, QImage::Format_RGB32);  // 144 MB decoded
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(path));
  }
  QImageReader::setAllocationLimit(128);  // Qt's own: an earlier trace in this process raised it
  Dialog->FileName = path;
  Dialog->LoadPicture();
  EXPECT_TRUE(Dialog->Messages.isEmpty()) << Dialog->Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Dialog->SourcePicture.size(), QSize(6000, 6000));
}

TEST_F(TracingMethodDialogTest, ClassicStaysTheDefaultAndPreciseIsAChoice) {
  EXPECT_EQ(Dialog->MethodBox->currentIndex(), 0);
  EXPECT_EQ(Dialog->MethodBox->currentText(), QStringLiteral("Classic"));
  EXPECT_EQ(Dialog->ThresholdBox->currentText(), QStringLiteral("8"));
  EXPECT_EQ(Dialog->ThresholdBox->itemText(Dialog->ThresholdBox->count() - 1), QStringLiteral("Auto"));
  Convert();
  ASSERT_TRUE(Dialog->Tracer);
  EXPECT_EQ(Dialog->Tracer->Result().GetMethod(), TTraceMethod::Classic);
  EXPECT_EQ(Dialog->Tracer->Result().GetCut(), 80);

  Dialog->MethodBox->setCurrentIndex(1);
  EXPECT_FALSE(Dialog->DenoiseBox->isEnabled());  // precise outlines run no noise filter
  Convert();
  EXPECT_EQ(Dialog->Tracer->Result().GetMethod(), TTraceMethod::Precise);
  EXPECT_EQ(Dialog->Tracer->Result().GetImageWidth(), 50);
  EXPECT_TRUE(Dialog->Messages.isEmpty());
  Dialog->MethodBox->setCurrentIndex(0);
  EXPECT_TRUE(Dialog->DenoiseBox->isEnabled());
}

TEST_F(TracingMethodDialogTest, PreciseWithAutoConvertsAndInsertsOneUndoStep) {
  Dialog->MethodBox->setCurrentIndex(1);
  Dialog->ThresholdBox->setCurrentIndex(Dialog->ThresholdBox->findText(QStringLiteral("Auto")));
  Convert();
  const TTraceResult& t = Dialog->Tracer->Result();
  ASSERT_TRUE(t.IsAutomaticThreshold());
  // The automatic cut lies between the two intensities, and the status shows it in the box's unit.
  EXPECT_GE(t.GetCut(), 60);
  EXPECT_LT(t.GetCut(), 190);
  ASSERT_EQ(t.GetObjectCount(), 2);  // the ring and its hole
  int points = 0;
  for (int i = 0; i < t.GetObjectCount(); ++i) points += t.GetVertexCount(i);
  EXPECT_EQ(Dialog->StatusLabel->text(), QStringLiteral("2 polygons and %1 points, automatic threshold %2")
                                             .arg(points)
                                             .arg(QLocale().toString(t.GetCut() / 10.0, 'f', 1)));
  // The preview: ink on the ring, paper in its hole and around it, at the picture's place.
  EXPECT_EQ(Dialog->PreviewPicture.size(), QSize(50, 40));
  EXPECT_EQ(Dialog->PreviewPicture.pixel(25, 9), 0xff000000u);
  EXPECT_EQ(Dialog->PreviewPicture.pixel(25, 20), 0xffffffffu);
  EXPECT_EQ(Dialog->PreviewPicture.pixel(2, 2), 0xffffffffu);

  std::vector<std::vector<QPointF>> traced;
  for (int i = 0; i < t.GetObjectCount(); ++i) {
    traced.emplace_back();
    for (int v = 0; v < t.GetVertexCount(i); ++v) traced.back().push_back(t.GetVertex(i, v));
  }
  const std::vector<TAlphaColor> colors{t.GetObjectColor(0), t.GetObjectColor(1)};
  EXPECT_EQ(colors, (std::vector<TAlphaColor>{0xff000000u, 0xffffffffu}));

  Dialog->Insert();
  ASSERT_EQ(Engine->GetObjectCount(), 1);
  EXPECT_EQ(Engine->UndoList.size(), 1u);
  const TGroup& group = *Engine->Objects[0];
  ASSERT_EQ(group.GetChunksCount(), 3);
  const TShape& background = *group.Objects[0];
  EXPECT_EQ(background.Brush.Color, 0xffffffffu);  // the paper, not the first outline's ink
  EXPECT_EQ(std::pair(background.Vertices[2].x, background.Vertices[2].y), std::pair(50.0, 40.0));
  for (std::size_t i = 0; i < traced.size(); ++i) {
    const TShape& o = *group.Objects[i + 1];
    EXPECT_EQ(o.Brush.Color, colors[i]);
    ASSERT_EQ(o.Vertices.size(), traced[i].size());
    for (std::size_t v = 0; v < traced[i].size(); ++v)
      EXPECT_EQ(QPointF(o.Vertices[v].x, o.Vertices[v].y), traced[i][v]);  // fractions kept
  }
  Engine->Undo();
  EXPECT_EQ(Engine->GetObjectCount(), 0);
}
}  // namespace
