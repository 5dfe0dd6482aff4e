// Editing the points of an open group: the selecting tools act on its vertices instead of on
// whole groups while one group is open (edit mode).
#pragma once

#include "Records.h"

class TDocument;

// Marks the vertices of the open group that lie inside the band (view pixels), and the objects
// they belong to, so that a drag or "Delete points" acts on exactly those. Groups that are not
// open are left alone: the band is for the points being edited.
void MarkVerticesInBand(TDocument& e, const TRectF& band);
