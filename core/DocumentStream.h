// Document streams read into and written from a given header and group list, so that signs can
// pass through without touching the engine's own document, and a cheap check of whole streams.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Document.h"

// Reads a document stream from position 0: its header into header (unchanged when the stream is
// too short to hold one) and its groups appended to groups. Damage keeps what was read.
TLoadReport ReadDocumentStream(TMemoryStream& s, TFileHeader& header, TGroupList& groups);

// Writes header and groups from position 0. The header's magic text, version and group count
// are set as every writer sets them, and its two texts are cut to their fields and zero-filled.
void WriteDocumentStream(TMemoryStream& s, TFileHeader& header, TGroupList& groups);

// Whether the bytes are exactly one document stream that the reader would read whole. Walks the
// records without allocating anything.
bool IsWholeDocumentStream(const std::uint8_t* data, std::size_t size);
