// Undo and redo by whole-document snapshots in the document stream format.
#include <new>

#include "VCore.h"

void TVectorEngine::TakeSnapshot(TStreamList& list) {
  auto snapshot = fSpareSnapshot ? std::move(fSpareSnapshot) : std::make_unique<TMemoryStream>();
  snapshot->Truncate();
  try {
    SaveToStream(*snapshot);
  } catch (const std::bad_alloc&) {
    return;  // a snapshot that could not be written whole would restore a damaged document
  }
  const bool full = static_cast<std::int64_t>(list.size()) >= Undo_Redo_Max;
  list.push_back(std::move(snapshot));
  if (full) {
    fSpareSnapshot = std::move(list.front());
    list.erase(list.begin());
    list.shrink_to_fit();
  }
}

void TVectorEngine::UpdateUndoList() { TakeSnapshot(UndoList); }
void TVectorEngine::UpdateRedoList() { TakeSnapshot(RedoList); }

void TVectorEngine::RestoreSnapshot(TStreamList& from, TStreamList& to) {
  if (from.empty()) return;
  TakeSnapshot(to);
  DeleteAllObjects();
  LoadFromStream(*from.back());
  fSpareSnapshot = std::move(from.back());
  from.pop_back();
  from.shrink_to_fit();
}

void TVectorEngine::Undo() { RestoreSnapshot(UndoList, RedoList); }
void TVectorEngine::Redo() { RestoreSnapshot(RedoList, UndoList); }

void TVectorEngine::ClearUndoList() {
  fSpareSnapshot.reset();
  UndoList.clear();
  UndoList.shrink_to_fit();
}

void TVectorEngine::ClearRedoList() {
  fSpareSnapshot.reset();
  RedoList.clear();
  RedoList.shrink_to_fit();
}

void TVectorEngine::Set_Redo_Undo_Max(std::int32_t Value) {
  if (Value < Undo_Redo_Max) {
    ClearUndoList();
    ClearRedoList();
  }
  Undo_Redo_Max = Value;
}
