// The document core: drawing objects, groups and the one document engine.
#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundPicture.h"
#include "ByteStream.h"
#include "EngineHost.h"
#include "Records.h"
#include "Types.h"

class TVectorEngine;

// What reading a document stream found: a whole document, a damaged one of which the first
// GroupsRead of GroupsStored groups were kept, or bytes that are not a document at all.
struct TLoadReport {
  enum TStatus { Whole, Damaged, NotADocument };
  TStatus Status = NotADocument;
  std::int32_t GroupsRead = 0;
  std::int32_t GroupsStored = 0;
  bool IsWhole() const { return Status == Whole; }
};

// What reading a library found: every sign whole, damage of which SignsRead intact signs were
// kept (SignsStored is the header's count), or bytes that are not a library.
struct TLibraryLoadReport {
  enum TStatus { Whole, Damaged, NotALibrary };
  TStatus Status = NotALibrary;
  std::int32_t SignsRead = 0;
  std::int32_t SignsStored = 0;
  bool IsWhole() const { return Status == Whole; }
};

// The single engine; set by its constructor and cleared by its destructor.
TVectorEngine* VectorEngine();

// Point buffers shared by all objects, filled by one mapping and read right after it.
extern std::vector<TPointF> ViewPoints;
extern std::vector<TPoint> RoundViewPoints;
// The band hulls of one object during one hit test.
extern std::vector<TPointF> HullY;
extern std::vector<TPointF> HullX;

#pragma pack(push, 1)
struct TFileHeader {
  std::uint8_t Contents[12] = {};
  std::int32_t FileVersion = 0;
  std::uint8_t Author[51] = {};
  std::uint8_t Remarks[101] = {};
  std::int32_t ObjCount = 0;
  std::uint8_t Padding[4] = {};
  double Zoom = 0;
  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
};
#pragma pack(pop)
static_assert(sizeof(TFileHeader) == 192 && offsetof(TFileHeader, FileVersion) == 12 &&
              offsetof(TFileHeader, Author) == 16 && offsetof(TFileHeader, Remarks) == 67 &&
              offsetof(TFileHeader, ObjCount) == 168 && offsetof(TFileHeader, Zoom) == 176 &&
              offsetof(TFileHeader, OffsetX) == 184 && offsetof(TFileHeader, OffsetY) == 188);

// Reads a whole file into a stream to be read once from its start; false, with the system's
// reason, when the file cannot be opened (opened is then false) or read.
bool ReadFileToStream(const QString& aFileName, TMemoryStream& s, bool& opened, QString& reason);

// Whether a header read from a stream is a document's: the magic text and version 1.
bool IsDocumentHeader(const TFileHeader& header);

struct TLayersHeader {
  std::int32_t FileVersion = 0;
  std::int32_t ObjCount = 0;
};
static_assert(sizeof(TLayersHeader) == 8);

// One polyline, polygon or text box.
class TObject2D {
 public:
  TObject2D() = default;
  explicit TObject2D(const TObject2D& Chunk);  // the copy of Create(Chunk)
  TObject2D& operator=(const TObject2D&) = delete;
  ~TObject2D() = default;

  // Ordered to leave no padding: a document of many small objects is mostly these.
  std::vector<TVertex> Vertices;
  TKind Kind = TKind::nl;
  bool Marked = false;
  bool Editable = false;
  bool DrawMarker = true;
  std::int32_t TextLength = 0;
  TPen Pen;
  TBrush Brush;
  TFont Font;
  std::int32_t ObjCount = 0;
  std::int32_t Status = 0;
  TRectF Region;
  std::int64_t ChunkSize = 0;
  QString Text;
  QString PDFFont;

  std::int32_t GetVertexCount() const { return static_cast<std::int32_t>(Vertices.size()); }
  TRectF GetBounds() const;
  TRectF GetClearBounds() const;
  static TRectF BoundsRectOfPoints(const std::vector<TPointF>& Points);

  void Mark() { Marked = true; }
  void SetMark() { Marked = !Marked; }
  void UnMark();
  bool IsMarked() const { return Marked; }
  void Release() { Status = 0; }
  void SetPenWidth(double Value) { Pen.Width = Value; }
  double GetMaxPenWidth() const { return Pen.Width; }
  static double Average(double ax, double ay);

  TPointF GetMaxDimension() const;
  TPointF GetMinDimension() const;
  TVertex CenterOfPoints() const;
  TVertex GetCenter() const;
  TPointF CenterOfPointsF() const;

  void WorldSpaceToViewSpace() const;
  void WorldSpaceToPureViewSpace() const;
  void WorldSpaceToViewSpaceLib() const;
  void WorldSpaceToRoundViewSpace(const std::vector<TVertex>& ExtArray) const;

  void SaveToStream(TMemoryStream& AStream) const;
  void LoadFromStream(TMemoryStream& AStream, std::int32_t OffsetX = 0, std::int32_t OffsetY = 0);
  std::size_t StreamSize() const;  // bytes that SaveToStream writes

  // Drawing: into the viewport canvas of the engine's host, or into the given canvas.
  void Render();
  void Render(TCanvas& aCanvas);
  void PaintMarker(TCanvas& aCanvas) const;
  void RenderLibSign(TCanvas& aCanvas);

  // Regions and hit tests, in view pixels.
  void CreateRegion();
  void CreateRealtimeHull() const;
  static bool PtInRgn(const std::vector<TPointF>& TestPolygon, TPointF P);
  bool IsOnObject(std::int32_t x, std::int32_t y) const;
  std::int32_t IsOnVertex(std::int32_t x, std::int32_t y) const;
  bool grab(double x, double y);

  // Transforms, in world units.
  void MoveAll(double x, double y);
  void Move(double x, double y);
  void RotateAll(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAchses Achsis);
  void Rotate(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAchses Achsis);
  void ScaleAll(double factorX, double factorY, std::int32_t OrigX, std::int32_t OrigY);
  void Scale(double factorX, double factorY, std::int32_t OrigX, std::int32_t OrigY);
  void Mirror(double Offset);
  void MirrorV(double Offset);
  void TransformPoints(const TXForm& XForm);

  // Vertex editing and simplification.
  void DeleteVertex();
  void Subdivide();
  void DeleteVerticesFrom(std::int32_t ID);
  void DeleteVerticesTo(std::int32_t ID);
  void SimplifyInsertPoints(double Tol);
};

// An ordered list of objects that the document treats as one unit.
class TLayers {
 public:
  TLayers() = default;
  TLayers(const TLayers&) = delete;
  TLayers& operator=(const TLayers&) = delete;
  ~TLayers() = default;

  std::vector<std::unique_ptr<TObject2D>> Objects;
  TLayersHeader LayersHeader;
  bool Editable = false;
  bool Marked = false;
  bool Modified = false;
  TRectF Region;

  void Add(const TObject2D& Obj);
  void CreateNewChunk(const TObject2D& Chunk);
  TObject2D* GetChunk(std::int32_t Index) const { return Objects.at(static_cast<std::size_t>(Index)).get(); }
  std::int32_t GetSignChunkListLength() const { return GetChunksCount(); }
  std::int32_t GetChunksCount() const { return static_cast<std::int32_t>(Objects.size()); }
  std::int32_t GetVertexCount() const;
  void DeleteSelectedSignChunks();

  void Mark() { Marked = true; }
  void UnMark() { Marked = false; }
  void MarkAllChunks();
  void UnMarkAllChunks();
  void InverseMarkedChunks();
  void ReleaseChunks();
  void MarkInArea(const TRectF& Rec);
  void SetEditable(bool Value);

  void SetBack();
  void SetFront();
  void SetFirst();
  void SetLast();

  void SetPenColor(TAlphaColor Color);
  void SetEditablePenColor(TAlphaColor Color);
  void SetBrushColor(TAlphaColor Color);
  void SetEditableBrushColor(TAlphaColor Color);
  void SetFontName(const QString& Name);
  void SetFontSize(std::int32_t Size);
  void SetBold();
  void SetItalic();
  void SetUnderline();
  void SetPenWidth(double Value);

  double GetMaxPenWidth() const;
  TRectF GetBounds() const;
  TRectF GetClearBounds() const;

  void SaveToStream(TMemoryStream& AStream);
  void LoadFromStream(TMemoryStream& AStream, std::int32_t OffsetX = 0, std::int32_t OffsetY = 0);
  std::size_t StreamSize() const;  // bytes that SaveToStream writes

  // Drawing.
  void Render();
  void Render(TCanvas& aCanvas);
  void RenderLibSign(TCanvas& aCanvas);

  // Regions, hit tests and grabbing, in view pixels.
  void CreateRegions();
  void IsOnObject(std::int32_t x, std::int32_t y);
  void IsOnObject(std::int32_t x, std::int32_t y, std::int32_t& Body, std::int32_t& Vertex) const;
  bool Grab(double x, double y);

  // Transforms and the dimension queries they use (world units).
  void MoveAll(double x, double y);
  void Move(double x, double y);
  void RotateAll(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAchses Achsis);
  void Rotate(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAchses Achsis);
  void ScaleAll(double FactorX, double FactorY, std::int32_t OrigX, std::int32_t OrigY);
  void Scale(double FactorX, double FactorY, std::int32_t OrigX, std::int32_t OrigY);
  void MirrorGlobally(float Offset);
  void MirrorChunksGlobally(float Offset);
  void MirrorGloballyV(float Offset);
  void MirrorChunksGloballyV(float Offset);
  void MirrorAll();
  void Mirror();
  void MirrorVAll();
  void MirrorV();
  TPointF GetMaxSignDimension() const;
  TPointF GetMinSignDimension() const;
  TPointF GetMaxSelChunkDimension() const;
  TPointF GetMinSelChunkDimension() const;
  TVertex GetCenter() const;

  // Vertex editing.
  void DeleteSelectedVertex();
  void Subdivide(std::int32_t ID);
  void SplitLine(std::int32_t ID);
  void SimplifyLines(std::int32_t ObjID);
};

// The true box of a group's vertices in world units; null for a group without any.
QRectF WorldExtent(const TLayers& group);

using TLayersList = std::vector<std::unique_ptr<TLayers>>;
using TStreamList = std::vector<std::unique_ptr<TMemoryStream>>;

// The 24-byte header of a sign-library file.
struct TLibraryHeader {
  std::uint8_t Contents[12] = {};
  std::int32_t FileVersion = 0;
  std::int32_t ThemeCount = 0;
  std::int32_t ObjectCount = 0;
};
static_assert(sizeof(TLibraryHeader) == 24 && offsetof(TLibraryHeader, FileVersion) == 12 &&
              offsetof(TLibraryHeader, ObjectCount) == 20);

// One category of the library: its name and the names of its signs in the order added.
struct TLibraryIndex {
  QStringList Identifiers;
  QString Cat;
};
using TLibraryCatalog = std::vector<TLibraryIndex>;

// A case-sensitive string list with a hashed lookup; with duplicates the first one is found.
class THashedStringList {
 public:
  qsizetype Count() const { return fItems.size(); }
  const QString& operator[](qsizetype i) const { return fItems[i]; }
  const QStringList& Items() const { return fItems; }
  void Add(const QString& s) {
    if (!fIndex.contains(s)) fIndex.insert(s, fItems.size());
    fItems.append(s);
  }
  void Delete(qsizetype i) {
    fItems.removeAt(i);
    fItems.squeeze();
    fIndex.clear();
    for (qsizetype k = fItems.size(); k-- > 0;) fIndex.insert(fItems[k], k);
  }
  void Clear() {
    fItems.clear();
    fIndex.clear();
  }
  qsizetype IndexOf(const QString& s) const { return fIndex.value(s, -1); }

 private:
  QStringList fItems;
  QHash<QString, qsizetype> fIndex;
};

// The document: its groups, view parameters, selection, undo history and settings.
class TVectorEngine {
 public:
  explicit TVectorEngine(TEngineHost* host = nullptr);
  TVectorEngine(const TVectorEngine&) = delete;
  TVectorEngine& operator=(const TVectorEngine&) = delete;
  ~TVectorEngine();

  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
  double Zoom = 0.1;
  double PerspectiveOffset = 1000;
  TLayersList Objects;
  TLayersList ClipBoard;
  TLayersList LibObjects;
  TFileHeader LibHeader;  // the header of the sign in LibObjects
  std::unique_ptr<TObject2D> InsertObject;
  std::string Author;   // Windows-1252, at most 50 bytes
  std::string Remarks;  // Windows-1252, at most 100 bytes
  TFileHeader FileHeader;
  TScaleMode ScalingMode = TScaleMode::Fixed;
  TRotationMode RotationMode = TRotationMode::AllObjects;
  TStreamList UndoList;
  TStreamList RedoList;
  std::int32_t Undo_Redo_Max = 10;
  TRotationMode MirrorMode = TRotationMode::AllObjects;
  std::int32_t PasteOffset = 400;
  TStreamList OLibrary;
  TLibraryCatalog LibraryIndex;
  THashedStringList Signs;
  TLibraryHeader LibraryHeader;
  bool LibraryModified = false;
  // How the loaded library was read; saving a damaged one writes only the signs that were kept.
  TLibraryLoadReport LibraryLoad{TLibraryLoadReport::Whole};
  TRectF Region;
  std::int32_t WorldID = 0, LayerID = 0, ObjectID = 0, VertexID = 0;
  std::int32_t fTmpWorld = 0, fTmpGroup = 0, fTmpObject = 0, fTmpVertex = 0;
  bool AllowRenderEffects = false;
  double libZoom = 0;
  TRotationAchses RotationAchsis = TRotationAchses::xy_Achsis;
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
  void SetToFront();
  void SetToBack();
  void SetFirst();
  void SetLast();
  void DeleteSelectedObjects();
  void DeleteAllObjects();
  void DeleteEmptyLayers();
  void DocToOneLayer();

  // Pen width and size queries.
  void SetPenWidth(double Value);
  double GetMaxPenWidth() const;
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
  TLoadReport LoadFromStream(TMemoryStream& aStream);
  void SaveToFile(const QString& aFileName);
  // A file that is not a document leaves the open document as it was.
  TLoadReport LoadFromFile(const QString& aFileName);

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
  void Set_Redo_Undo_Max(std::int32_t Value);
  std::int32_t Get_Redo_Undo_Max() const { return Undo_Redo_Max; }

  // Sign library (defined in tessaro_library): file, catalogue, thumbnails, insertion.
  void SaveLibraryToStream(TMemoryStream& aStream);
  void SaveLibraryToFile(const QString& aFile);
  TLibraryLoadReport LoadLibraryFromStream(TMemoryStream& aStream);
  TLibraryLoadReport LoadLibraryFromFile(const QString& aFile);
  static QString GetLibraryItemAuthor(TMemoryStream& aStream);
  static QString GetLibraryItemRemarks(TMemoryStream& aStream);
  std::int32_t GetLibraryIndexCount() const;
  QString GetLibraryIndexItem(std::int32_t ID) const;
  std::int32_t GetLibraryIndexCatCount(std::int32_t ID) const;
  QString GetLibraryItemByID(std::int32_t Cat, std::int32_t ID) const;
  TMemoryStream* GetLibraryItembyID(std::int32_t ID) const;
  std::int32_t GetLibraryItemIndex(const QString& aName) const;
  void AddLibraryIndexItem(const QString& ValueCat, const QString& ValueName);
  void ClearLibraryIndex();
  void ClearLibrary();
  void LibraryAddItem();
  void LibraryDeleteItem(std::int32_t ID);
  void LoadLibraryThumbByName(const QString& aName);
  void LibSignFromStream(TMemoryStream& aStream);
  double GetThumbSignBounds_Width() const;
  double GetThumbSignBounds_Height() const;
  void DrawLibPic(QImage& Bmp, const QString& Value);
  void DrawPreview(QImage& Bmp, double Width, double Height, const QString& Value);
  void AddFromLibraryThumbByName(const QString& aName);

  // Drawing: Render draws into the host's viewport canvas; the canvas form serves headless users.
  void Render();
  void Render(TCanvas& aCanvas);
  bool RenderEffects(std::int32_t x, std::int32_t y);
  void DrawRenderEffects(bool Value) { AllowRenderEffects = Value; }
  bool RenderEffectsAllowed() const { return AllowRenderEffects; }

  // Regions, hit tests and grabbing, in view pixels.
  void CreateRegions();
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
  void RenderInsertions(std::int32_t x, std::int32_t y);
  void RenderInsertions(TCanvas& aCanvas, std::int32_t x, std::int32_t y);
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
  void ApplyHeader();

  TEngineHost* fHost;
  // The storage of the last dropped or restored snapshot, reused by the next one: a document
  // copy is tens of megabytes, and fresh memory costs more to touch than to copy into.
  std::unique_ptr<TMemoryStream> fSpareSnapshot;
  // Every document state has a number; each snapshot keeps the number of the state it holds
  // (these lists run beside UndoList and RedoList), so undo and redo bring the numbers back and
  // the clean mark is reached again exactly when the saved state returns.
  std::uint64_t fState = 0, fCleanState = 0, fLastState = 0;
  std::vector<std::uint64_t> fUndoStates, fRedoStates;
  // The open undo step: how many have begun, and the document and state it began with (no
  // copy when the copy could not be made).
  int fStepDepth = 0;
  std::unique_ptr<TMemoryStream> fStepBefore;
  std::uint64_t fStepState = 0;
};

// Holds an undo step open for as long as it lives, so every way out of a command closes it.
class TUndoStep {
 public:
  explicit TUndoStep(TVectorEngine& engine) : fEngine(engine) { fEngine.BeginUndoStep(); }
  ~TUndoStep() { fEngine.EndUndoStep(); }
  TUndoStep(const TUndoStep&) = delete;
  TUndoStep& operator=(const TUndoStep&) = delete;

 private:
  TVectorEngine& fEngine;
};

// Raised when a document file cannot be opened, read or written.
class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
