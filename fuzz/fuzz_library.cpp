// Feeds any bytes to the library reader; every sign it keeps must open, and the library must
// save and read back unchanged.
#include <cstdint>
#include <cstdlib>

#include "Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TDocument engine;
  engine.ClearLibrary();
  TMemoryStream in(data, size);
  engine.LoadLibraryFromStream(in);
  for (std::int32_t i = 0; i < engine.GetLibraryIndexCount(); ++i)
    for (std::int32_t j = 1; j <= engine.GetLibraryIndexCatCount(i); ++j)  // names count from 1
      engine.LoadLibraryThumbByName(engine.SignName(i, j));

  TMemoryStream first;
  engine.SaveLibraryToStream(first);
  engine.ClearLibrary();
  first.SetPosition(0);  // the library reader starts where the stream stands
  engine.LoadLibraryFromStream(first);
  TMemoryStream second;
  engine.SaveLibraryToStream(second);
  if (!first.SameBytes(second)) std::abort();
  return 0;
}
