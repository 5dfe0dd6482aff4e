// Undo and redo by whole-document snapshots in the document stream format.
#include <new>

#include "Document.h"

void TDocument::TakeSnapshot(TStreamList& list, std::vector<std::uint64_t>& states) {
  auto snapshot = fSpareSnapshot ? std::move(fSpareSnapshot) : std::make_unique<TMemoryStream>();
  snapshot->Truncate();
  try {
    SaveToStream(*snapshot);
  } catch (const std::bad_alloc&) {
    return;  // a snapshot that could not be written whole would restore a damaged document
  }
  PushSnapshot(list, states, std::move(snapshot), fState);
}

void TDocument::PushSnapshot(TStreamList& list, std::vector<std::uint64_t>& states,
                             std::unique_ptr<TMemoryStream> snapshot, std::uint64_t state) {
  const bool full = static_cast<std::int64_t>(list.size()) >= UndoLimit;
  list.push_back(std::move(snapshot));
  states.push_back(state);
  if (full) {
    // The state that falls off can never come back by undo or redo, and with it its clean mark.
    fSpareSnapshot = std::move(list.front());
    list.erase(list.begin());
    list.shrink_to_fit();
    states.erase(states.begin());
  }
}

void TDocument::UpdateUndoList() {
  // Inside an action the step it began with already holds the document from before it.
  if (fStepDepth == 0) TakeSnapshot(UndoList, fUndoStates);
  // The command that asked for the snapshot is about to change the document.
  SetChanged();
}

void TDocument::BeginUndoStep() {
  if (fStepDepth++ > 0) return;
  fStepState = fState;
  fStepBefore = fSpareSnapshot ? std::move(fSpareSnapshot) : std::make_unique<TMemoryStream>();
  fStepBefore->Truncate();
  try {
    SaveToStream(*fStepBefore);
  } catch (const std::bad_alloc&) {
    fStepBefore.reset();  // the action still runs, but cannot be undone
  }
}

void TDocument::EndUndoStep() {
  if (fStepDepth == 0 || --fStepDepth > 0) return;
  std::unique_ptr<TMemoryStream> before = std::move(fStepBefore);
  // Closed on every way out of a command, so nothing may escape from here.
  try {
    bool same = false;
    try {
      TMemoryStream after;
      SaveToStream(after);
      same = before && after.SameBytes(*before);
    } catch (const std::bad_alloc&) {
      // Whether it changed is unknown: keep the step, which at worst undoes nothing.
    }
    if (same) {
      // Nothing changed: no step, and the document is as clean as it was.
      fState = fStepState;
      fSpareSnapshot = std::move(before);
      return;
    }
    if (before) PushSnapshot(UndoList, fUndoStates, std::move(before), fStepState);
  } catch (...) {
  }
  if (fState == fStepState) SetChanged();
  Host().DocumentChanged();
}

void TDocument::UpdateRedoList() { TakeSnapshot(RedoList, fRedoStates); }

void TDocument::RestoreSnapshot(TStreamList& from, std::vector<std::uint64_t>& fromStates, TStreamList& to,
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

void TDocument::Undo() { RestoreSnapshot(UndoList, fUndoStates, RedoList, fRedoStates); }
void TDocument::Redo() { RestoreSnapshot(RedoList, fRedoStates, UndoList, fUndoStates); }

void TDocument::ClearUndoList() {
  fSpareSnapshot.reset();
  UndoList.clear();
  UndoList.shrink_to_fit();
  fUndoStates.clear();
}

void TDocument::ClearRedoList() {
  fSpareSnapshot.reset();
  RedoList.clear();
  RedoList.shrink_to_fit();
  fRedoStates.clear();
}

void TDocument::SetUndoLimit(std::int32_t Value) {
  if (Value < UndoLimit) {
    ClearUndoList();
    ClearRedoList();
  }
  UndoLimit = Value;
}
