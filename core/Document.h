// The document: its groups, view parameters, selection, undo history and settings.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackgroundPicture.h"
#include "EngineHost.h"
#include "FileHeaders.h"
#include "Group.h"

using TStreamList = std::vector<std::unique_ptr<TMemoryStream>>;

// The document: its groups, view parameters, selection, undo history and settings.
class TDocument {
 public:
  explicit TDocument(TEngineHost* host = nullptr);
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;
  ~TDocument();

  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
  double Zoom = 0.1;
  double PerspectiveOffset = 1000;
  TGroupList Objects;
  TGroupList ClipBoard;
  std::unique_ptr<TShape> InsertObject;
  std::string Author;   // Windows-1252, at most 50 bytes
  std::string Remarks;  // Windows-1252, at most 100 bytes
  TFileHeader FileHeader;
  TScaleMode ScalingMode = TScaleMode::Fixed;
  TRotationMode RotationMode = TRotationMode::AllObjects;
  TStreamList UndoList;
  TStreamList RedoList;
  std::int32_t UndoLimit = 10;
  TRotationMode MirrorMode = TRotationMode::AllObjects;
  std::int32_t PasteOffset = 400;
  TRectF Region;
  std::int32_t WorldID = 0, LayerID = 0, ObjectID = 0, VertexID = 0;
  std::int32_t fTmpWorld = 0, fTmpGroup = 0, fTmpObject = 0, fTmpVertex = 0;
  bool AllowRenderEffects = false;
  TRotationAxis RotationAxis = TRotationAxis::XY;
  TRectF MarkRect;
  double Tolerance = 0;
  bool IgnoreFontExport = true;
  TBackgroundPicture Background;
  bool InsertPoint = true;
  bool RealtimeRegions = true;
  // The viewport's pixel offset: view pixel (x, y) shows world ((x + ViewOffsetX) / Zoom, ...).
  std::int32_t ViewOffsetX = 0;
  std::int32_t ViewOffsetY = 0;

  TEngineHost& Host() const { return *fHost; }
  // How the document's view maps its world: zoom, offsets and perspective.
  TViewTransform View() const {
    return {Zoom, static_cast<double>(OffsetX), static_cast<double>(OffsetY), PerspectiveOffset};
  }
  THitView HitView() const { return {View(), RealtimeRegions}; }
  void SetHost(TEngineHost* host);

  // Counts and view parameters.
  std::int32_t GetObjectCount() const { return static_cast<std::int32_t>(Objects.size()); }
  std::int32_t GetChunksCount() const;
  std::int32_t GetVertexCount() const;
  void SetZoom(double aZoom) { Zoom = aZoom; }
  double GetZoom() const { return Zoom; }
  void SetOffset(std::int32_t X, std::int32_t Y) {
    OffsetX = X;
    OffsetY = Y;
  }
  std::int32_t GetOffsetX() const { return OffsetX; }
  std::int32_t GetOffsetY() const { return OffsetY; }
  double GetPerspectiveOffset() const { return PerspectiveOffset; }
  std::int32_t GetWorldID() const { return WorldID; }
  std::int32_t GetLayerID() const { return LayerID; }
  std::int32_t GetObjectID() const { return ObjectID; }
  std::int32_t GetVertexID() const { return VertexID; }

  // Marking and editing.
  void ReleaseObjects();
  void UnMarkAllObjects();
  void MarkAllObjects();
  void InverseMarkedObjects();
  void MarkLayer(std::int32_t ID);
  bool IsMarked(std::int32_t ID) const;
  bool MarkedLayersExist() const;
  std::int32_t GetMarkedWorldsCount() const;
  void SetMarkRect(const TRectF& Rect) { MarkRect = Rect; }
  void MarkArea();
  std::int32_t Get2DActiveLayer() const;
  void SetEditable(std::int32_t ID);
  bool IsEditable(std::int32_t ID) const;
  void SetAllUneditable();

  // Stacking order, deletion and merging.
  void RaiseOneStep();
  void LowerOneStep();
  void RaiseToTop();
  void LowerToBottom();
  void DeleteSelectedObjects();
  void DeleteAllObjects();
  void DeleteEmptyLayers();
  void DocToOneLayer();

  // Pen width and size queries.
  void SetPenWidth(double Value);
  double GetMaxPenWidth() const;
  // How many objects have a pen width that drawing clamps (see DrawnPenWidth).
  std::int64_t ClampedPenCount() const;
  double GetObjectHeight(std::int32_t ID) const;
  double GetObjectWidth(std::int32_t ID) const;
  double GetObjectLineWidth(std::int32_t ID) const;
  bool ObjectHeightExists(std::int32_t ID) const;

  // Changed since the last open or save: the document's state differs from the clean mark.
  bool IsModified() const { return fState != fCleanState; }
  // Marks the present state as the saved one (after an open or a save of the document).
  void SetClean() { fCleanState = fState; }
  // A change that takes no undo step still makes the document differ from the saved one.
  void SetChanged() { fState = ++fLastState; }
  // The number of the document's present state: equal numbers mean an unchanged document.
  std::uint64_t GetState() const { return fState; }

  // Background and settings. A picture loaded here goes to the world point at the view's
  // top-left corner, one world unit per pixel, so it shows where the user is looking.
  void LoadBackground(const QString& aFile, const TBackgroundPicture::TDecodeCheck& check = {});
  void ClearBackground() { Background.Clear(); }
  void SetAuthor(const QString& Value);
  void SetRemarks(const QString& Value);
  QString GetAuthor() const;
  QString GetRemarks() const;
  void IgnoreNormalFonts(bool Value) { IgnoreFontExport = Value; }
  void SetInsertPoint(bool value) { InsertPoint = value; }
  void SetRealtimeRegions(bool Value) { RealtimeRegions = Value; }

  // Document stream and files.
  void SaveToStream(TMemoryStream& aStream);
  // The header with the document's texts, zoom and offsets put in, as a save stores it.
  const TFileHeader& HeaderToStore();
  TLoadReport LoadFromStream(TMemoryStream& aStream);
  // Takes the view and texts of the header read into FileHeader.
  void ApplyHeader();
  void SaveToFile(const QString& aFileName);
  // A file that is not a document leaves the open document as it was. The editor reads regular
  // files only; the command line also reads pipes and devices, front to back.
  TLoadReport LoadFromFile(const QString& aFileName, TInputKinds kinds = TInputKinds::RegularFiles);

  // Undo and redo.
  void UpdateUndoList();
  // One user action is one undo step: the document is copied when the action begins, and the
  // copy becomes the step when it ends, only if the document changed. Snapshots asked for
  // inside an action are part of its step. Steps nest; the outermost one counts.
  void BeginUndoStep();
  void EndUndoStep();
  void UpdateRedoList();
  void Undo();
  void Redo();
  bool CanUndo() const { return !UndoList.empty(); }
  bool CanRedo() const { return !RedoList.empty(); }
  void ClearUndoList();
  void ClearRedoList();
  void SetUndoLimit(std::int32_t Value);
  std::int32_t GetUndoLimit() const { return UndoLimit; }

  // Drawing: Render draws into the host's viewport canvas; the canvas form serves headless users.
  void Render();
  void Render(TCanvas& aCanvas);
  bool RenderEffects(std::int32_t x, std::int32_t y);
  void DrawRenderEffects(bool Value) { AllowRenderEffects = Value; }
  bool RenderEffectsAllowed() const { return AllowRenderEffects; }

  // Regions, hit tests and grabbing, in view pixels. CreateRegions reads every vertex, as after
  // any change of the drawing; CreateRegionsForView serves a view that only scrolled or zoomed
  // from the boxes kept at the last measure, and measures anew when the document changed since.
  void CreateRegions();
  void CreateRegionsForView();
  // Whether the regions were made for the present view and document: then a group's region and
  // margin tell whether any of it shows. The selected and open groups may have moved since.
  bool RegionsFitView() const;
  // Whether every vertex lay at depth zero when the regions were last made: then moving the
  // offsets moves the whole drawing by the same pixels.
  bool RegionsFlat() const { return fRegions.Flat; }
  void IsOn2DObject(std::int32_t x, std::int32_t y, std::int32_t& aWorldID, std::int32_t& aGroupID,
                    std::int32_t& aObjectID, std::int32_t& aVertexID) const;
  void Grab(double x, double y);
  // The group under view pixel (x, y) that a click takes, -1 for none; in edit mode also the
  // object and vertex hit inside the open group.
  std::int32_t PickGroup(std::int32_t x, std::int32_t y, std::int32_t& aObjectID, std::int32_t& aVertexID) const;

  // Transforms of the selection and the bounds they use.
  void Move(double x, double y);
  void Rotate(double aAngle, const TVertex& aOrg);
  TVertex GetRotationCenter() const;
  void Scale(double aFactorX, double aFactorY);
  TRect Get2DSelectedChunksBounds() const;
  void Mirror();
  void MirrorVertical();
  TRectF GetMarkedLayersBounds() const;
  TRectF GetBounds() const;

  // Vertex editing of the popup commands.
  void DeleteSelected2DVertex();
  void Subdivide(std::int32_t GroupID, std::int32_t ObjectID);
  void SplitLine(std::int32_t GroupID, std::int32_t ObjectID);
  void SimplifyMarkedLines(std::int32_t GroupID, std::int32_t ObjectID);
  void SimplifyInsertObject();

  // New objects and the style of the next one and of the selection.
  void SetInsertObjectKind(std::int32_t aValue);
  void AddInsertObjectVertex(double aX, double aY, double aZ);
  void ClearInsertObject();
  void AddInsertObject();
  void SetText(const QString& Value);
  // The object being inserted, its next point at view pixel (x, y), over a drawing already drawn.
  void RenderInsertion(TCanvas& aCanvas, std::int32_t x, std::int32_t y) const;
  void SetPenColor(TAlphaColor Value);
  void SetBrushColor(TAlphaColor Value);
  void SetFontName(const QString& Value);
  void SetFontSize(std::int32_t Value);
  void SetBold();
  void SetItalic();
  void SetUnderline();

 private:
  TRectF UnionOfGroupBounds(std::int32_t ID) const;
  void TakeSnapshot(TStreamList& list, std::vector<std::uint64_t>& states);
  void PushSnapshot(TStreamList& list, std::vector<std::uint64_t>& states, std::unique_ptr<TMemoryStream> snapshot,
                    std::uint64_t state);
  void RestoreSnapshot(TStreamList& from, std::vector<std::uint64_t>& fromStates, TStreamList& to,
                       std::vector<std::uint64_t>& toStates);
  void MakeRegions(bool measure);

  TEngineHost* fHost = nullptr;
  TEngineHost fNoHost;  // the host of a document that nobody shows
  // The storage of the last dropped or restored snapshot, reused by the next one: a document
  // copy is tens of megabytes, and fresh memory costs more to touch than to copy into.
  std::unique_ptr<TMemoryStream> fSpareSnapshot;
  // Every document state has a number; each snapshot keeps the number of the state it holds
  // (these lists run beside UndoList and RedoList), so undo and redo bring the numbers back and
  // the clean mark is reached again exactly when the saved state returns.
  std::uint64_t fState = 0, fCleanState = 0, fLastState = 0;
  std::vector<std::uint64_t> fUndoStates, fRedoStates;
  // The view, state and group count the regions were last made for.
  struct TRegionsMade {
    TViewTransform View;
    std::uint64_t State = 0;
    std::size_t Groups = 0;
    bool Made = false;
    bool Flat = false;
  } fRegions;
  // The open undo step: how many have begun, and the document and state it began with (no
  // copy when the copy could not be made).
  int fStepDepth = 0;
  std::unique_ptr<TMemoryStream> fStepBefore;
  std::uint64_t fStepState = 0;
};

// Holds an undo step open for as long as it lives, so every way out of a command closes it.
class TUndoStep {
 public:
  explicit TUndoStep(TDocument& engine) : fEngine(engine) { fEngine.BeginUndoStep(); }
  ~TUndoStep() { fEngine.EndUndoStep(); }
  TUndoStep(const TUndoStep&) = delete;
  TUndoStep& operator=(const TUndoStep&) = delete;

 private:
  TDocument& fEngine;
};

// Raised when a document file cannot be opened, read or written.
// The one warning about clamped pen widths, for a count of such objects; empty for none. It starts
// in lower case, to follow a "warning: " or to be capitalised.
QString ClampedPenText(std::int64_t count);

class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
