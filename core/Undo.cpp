// Undo and redo by whole-document snapshots in the document stream format.
#include <new>

#include "VCore.h"

void TVectorEngine::TakeSnapshot(TStreamList& list, std::vector<std::uint64_t>& states) {
  auto snapshot = fSpareSnapshot ? std::move(fSpareSnapshot) : std::make_unique<TMemoryStream>();
  snapshot->Truncate();
  try {
    SaveToStream(*snapshot);
  } catch (const std::bad_alloc&) {
    return;  // a snapshot that could not be written whole would restore a damaged document
  }
  const bool full = static_cast<std::int64_t>(list.size()) >= Undo_Redo_Max;
  list.push_back(std::move(snapshot));
  states.push_back(fState);
  if (full) {
    // The state that falls off can never come back by undo or redo, and with it its clean mark.
    fSpareSnapshot = std::move(list.front());
    list.erase(list.begin());
    list.shrink_to_fit();
    states.erase(states.begin());
  }
}

void TVectorEngine::UpdateUndoList() {
  TakeSnapshot(UndoList, fUndoStates);
  // The command that asked for the snapshot is about to change the document.
  SetChanged();
}

void TVectorEngine::UpdateRedoList() { TakeSnapshot(RedoList, fRedoStates); }

void TVectorEngine::RestoreSnapshot(TStreamList& from, std::vector<std::uint64_t>& fromStates, TStreamList& to,
                                    std::vector<std::uint64_t>& toStates) {
  if (from.empty()) return;
  TakeSnapshot(to, toStates);
  DeleteAllObjects();
  LoadFromStream(*from.back());
  fState = fromStates.back();
  fSpareSnapshot = std::move(from.back());
  from.pop_back();
  from.shrink_to_fit();
  fromStates.pop_back();
}

void TVectorEngine::Undo() { RestoreSnapshot(UndoList, fUndoStates, RedoList, fRedoStates); }
void TVectorEngine::Redo() { RestoreSnapshot(RedoList, fRedoStates, UndoList, fUndoStates); }

void TVectorEngine::ClearUndoList() {
  fSpareSnapshot.reset();
  UndoList.clear();
  UndoList.shrink_to_fit();
  fUndoStates.clear();
}

void TVectorEngine::ClearRedoList() {
  fSpareSnapshot.reset();
  RedoList.clear();
  RedoList.shrink_to_fit();
  fRedoStates.clear();
}

void TVectorEngine::Set_Redo_Undo_Max(std::int32_t Value) {
  if (Value < Undo_Redo_Max) {
    ClearUndoList();
    ClearRedoList();
  }
  Undo_Redo_Max = Value;
}
