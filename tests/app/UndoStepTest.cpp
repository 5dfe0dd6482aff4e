// One command, one undo step: every command that changes the document can be undone and redone
// exactly, without reaching back past the edit before it, and a command that changes nothing
// leaves no step behind.
#include <QComboBox>
#include <QtTest>
#include <functional>

#include "LineWizard.h"
#include "ScaleDialog.h"
#include "TestWindow.h"
#include "Tools.h"

namespace {
QByteArray Stream(TDocument& e) {
  TMemoryStream s;
  e.SaveToStream(s);
  return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
}

// The groups of the fixture, in stacking order.
enum : std::int32_t { Square = 0, Line = 1, Text = 2, Inserted = 3 };

struct TCommandCase {
  const char* Name;
  std::function<void(TTestMainWindow&, TDocument&)> Prepare;  // marks what the command acts on
  std::function<void(TTestMainWindow&)> Run;
};

void Mark(TDocument& e, std::initializer_list<std::int32_t> groups) {
  e.UnMarkAllObjects();
  for (std::int32_t g : groups) e.Objects[static_cast<std::size_t>(g)]->Marked = true;
}
auto Marks(std::initializer_list<std::int32_t> groups) {
  return [groups = std::vector<std::int32_t>(groups)](TTestMainWindow&, TDocument& e) {
    e.UnMarkAllObjects();
    for (std::int32_t g : groups) e.Objects[static_cast<std::size_t>(g)]->Marked = true;
  };
}
auto Action(QAction* TMainWindow::*action) {
  return [action](TTestMainWindow& w) { Trigger(w, w.*action); };
}
// The line group open for vertex editing, as its popup menu finds it, with two inner neighbours marked.
void EditLine(TTestMainWindow& w, TDocument& e) {
  e.UnMarkAllObjects();
  e.SetEditable(Line);
  TShape& line = *e.Objects[Line]->Objects[0];
  line.Marked = true;
  line.Vertices[2].Marked = true;
  line.Vertices[3].Marked = true;
  w.PopupHit.Group = Line;
  w.PopupHit.Object = 0;
}
auto VertexItem(const char* text) {
  return [text](TTestMainWindow& w) {
    QAction* item = FindItem(w.VertexMenu, QString::fromLatin1(text));
    QVERIFY2(item, text);
    item->trigger();
  };
}
auto Choose(QComboBox* TMainWindow::*box, const char* text) {
  return [box, text](TTestMainWindow& w) {
    const int index = (w.*box)->findText(QString::fromLatin1(text));
    QVERIFY2(index >= 0, text);
    (w.*box)->setCurrentIndex(index);
  };
}

const std::vector<TCommandCase>& Commands() {
  static const std::vector<TCommandCase> cases = {
      {"delete", Marks({Square}), Action(&TMainWindow::DeleteAction)},
      {"cut", Marks({Square}), Action(&TMainWindow::CutToClipboardAction)},
      {"paste",
       [](TTestMainWindow& w, TDocument& e) {
         Mark(e, {Square});
         Trigger(w, w.CopyToClipboardAction);
       },
       Action(&TMainWindow::PasteFromClipboardAction)},
      {"to front", Marks({Line}), Action(&TMainWindow::RaiseToTopAction)},
      {"to bottom", Marks({Line}), Action(&TMainWindow::LowerToBottomAction)},
      {"one up", Marks({Line}), Action(&TMainWindow::OneUpAction)},
      {"one down", Marks({Line}), Action(&TMainWindow::OneDownAction)},
      {"bold", Marks({Text}), Action(&TMainWindow::SetBoldAction)},
      {"italic", Marks({Text}), Action(&TMainWindow::SetItalicAction)},
      {"underline", Marks({Text}), Action(&TMainWindow::SetUnderlineAction)},
      {"mirror", Marks({Square, Line}), Action(&TMainWindow::MirrorAction)},
      {"mirror vertically", Marks({Square, Line}), Action(&TMainWindow::MirrorVAction)},
      {"scale to a listed size", Marks({Square}),
       [](TTestMainWindow& w) {
         QAction* item = FindItem(w.ScaleMenu, QStringLiteral("36 pt"));
         QVERIFY(item);
         item->trigger();
       }},
      {"scale individually", Marks({Square}), [](TTestMainWindow& w) { w.ScaleDialog->OnRescale(33); }},
      {"create group", Marks({Square, Line}), Action(&TMainWindow::CreateGroupAction)},
      {"simplify line", EditLine, VertexItem("Simplify line")},
      {"insert points", EditLine, VertexItem("Insert points")},
      {"split line", EditLine, VertexItem("Split line")},
      {"delete points", EditLine, VertexItem("Delete points")},
      {"pen colour", Marks({Line}), Choose(&TMainWindow::PenColorBox, "red")},
      {"brush colour", Marks({Square}), Choose(&TMainWindow::BrushColorBox, "blue")},
      {"pen width", Marks({Line}), [](TTestMainWindow& w) { w.PenWidthSlider->setValue(37); }},
      {"font", Marks({Text}), Choose(&TMainWindow::FontFamilyBox, "Tessaro test font")},
      {"font size", Marks({Text}), Choose(&TMainWindow::FontSizeBox, "36")},
      {"damaged area", Marks({}), Action(&TMainWindow::HatchAction)},
      {"line wizard", Marks({}), [](TTestMainWindow& w) { w.LineWizardDialog->InsertLines(); }},
      {"drag with the move tool", Marks({}),
       [](TTestMainWindow& w) { Drag(w.Viewport, QPoint(20, 20), QPoint(45, 32), 3); }},
  };
  return cases;
}
}  // namespace

class UndoStepTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;

  // A square, a polyline with collinear points, a text, and last a square inserted as an edit
  // with its own undo step: an Undo that goes one step too far takes that insertion away.
  void MakeDocument() {
    AddSquare(*e, 10, 10, 20);
    e->SetInsertObjectKind(0);
    for (const auto& [x, y] : {std::pair{50, 10}, {60, 12}, {70, 14}, {80, 16}, {90, 40}, {95, 60}})
      e->AddInsertObjectVertex(x, y, 0);
    e->AddInsertObject();
    e->ClearInsertObject();
    e->SetInsertObjectKind(2);
    e->AddInsertObjectVertex(10, 80, 0);
    e->AddInsertObjectVertex(120, 110, 0);
    e->SetText(QStringLiteral("Amun"));
    e->AddInsertObject();
    e->ClearInsertObject();
    e->UpdateUndoList();
    AddSquare(*e, 150, 10, 30);
  }

 private slots:
  void init() {
    w = ShowTestWindow();
    e = &w->Engine();
    // A family name that no other entry has, so that choosing it is a change.
    w->FontFamilyBox->addItem(QStringLiteral("Tessaro test font"));
    MakeDocument();
    e->CreateRegions();
  }
  void cleanup() {
    w->Answer = QMessageBox::No;
    w.reset();
  }

  void UndoGivesBackTheStateBeforeAndRedoTheStateAfter_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < Commands().size(); ++i) QTest::newRow(Commands()[i].Name) << static_cast<int>(i);
  }
  void UndoGivesBackTheStateBeforeAndRedoTheStateAfter() {
    QFETCH(int, index);
    const TCommandCase& c = Commands()[static_cast<std::size_t>(index)];
    c.Prepare(*w, *e);
    const QByteArray before = Stream(*e);
    const std::size_t steps = e->UndoList.size();
    c.Run(*w);
    const QByteArray after = Stream(*e);
    QVERIFY2(after != before, "the command changed nothing, so the case proves nothing");
    QCOMPARE(e->UndoList.size(), steps + 1);
    QVERIFY(e->IsModified());
    Trigger(*w, w->UndoAction);
    QVERIFY(Stream(*e) == before);
    Trigger(*w, w->RedoAction);
    QVERIFY(Stream(*e) == after);
    // And the edit before the command is still one Undo further back.
    Trigger(*w, w->UndoAction);
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->GetObjectCount(), 3);
  }

  // With nothing to act on, a command leaves neither a step nor a changed document.
  void CommandThatChangesNothingLeavesNoStep_data() {
    QTest::addColumn<int>("index");
    for (const char* name : {"pen colour", "brush colour", "pen width", "font size", "scale to a listed size"})
      for (std::size_t i = 0; i < Commands().size(); ++i)
        if (qstrcmp(Commands()[i].Name, name) == 0) QTest::newRow(name) << static_cast<int>(i);
  }
  void CommandThatChangesNothingLeavesNoStep() {
    QFETCH(int, index);
    e->UnMarkAllObjects();
    e->ClearUndoList();
    e->SetClean();
    const QByteArray before = Stream(*e);
    Commands()[static_cast<std::size_t>(index)].Run(*w);
    QVERIFY(Stream(*e) == before);
    QVERIFY(!e->CanUndo());
    QVERIFY(!e->IsModified());
  }

  // A click selects and moves nothing: no step, no changed document. Showing the group's pen
  // width, which lies between the width control's tenths, does not give the group a new one.
  void AClickLeavesNoStep() {
    e->Objects[0]->Objects[0]->Pen.Width = 0.25;
    e->ClearUndoList();
    e->SetClean();
    const QByteArray before = Stream(*e);
    Press(w->Viewport, QPoint(20, 20));
    Release(w->Viewport, QPoint(20, 20));
    QVERIFY(e->IsMarked(0));
    QVERIFY(Stream(*e) == before);
    QVERIFY(!e->CanUndo());
    QVERIFY(!e->IsModified());
    QCOMPARE(w->PenWidthFromLabel(), w->PenWidth());  // the control shows the width it holds
  }

  // Snapshots that the parts of one action ask for make one step between them.
  void StepsNestIntoTheOutermost() {
    const QByteArray before = Stream(*e);
    const std::size_t steps = e->UndoList.size();
    {
      const TUndoStep outer(*e);
      e->UpdateUndoList();
      AddSquare(*e, 200, 200, 10);
      {
        const TUndoStep inner(*e);
        e->MarkAllObjects();
        e->Move(5, 5);
      }
      e->UpdateUndoList();
      AddSquare(*e, 300, 200, 10);
    }
    QCOMPARE(e->UndoList.size(), steps + 1);
    Trigger(*w, w->UndoAction);
    QVERIFY(Stream(*e) == before);
  }

  // The step at capacity drops the oldest, as a snapshot does; an empty step drops nothing.
  void AnEmptyStepKeepsAFullHistory() {
    e->ClearUndoList();
    for (int i = 0; i < e->GetUndoLimit(); ++i) {
      e->UpdateUndoList();
      AddSquare(*e, 10 * i, 300, 5);
    }
    const QByteArray oldest(reinterpret_cast<const char*>(e->UndoList.front()->Data()),
                            static_cast<qsizetype>(e->UndoList.front()->Size()));
    { const TUndoStep nothing(*e); }
    QCOMPARE(static_cast<int>(e->UndoList.size()), e->GetUndoLimit());
    QVERIFY(QByteArray(reinterpret_cast<const char*>(e->UndoList.front()->Data()),
                       static_cast<qsizetype>(e->UndoList.front()->Size())) == oldest);
  }
};

QTEST_MAIN(UndoStepTest)
#include "UndoStepTest.moc"
