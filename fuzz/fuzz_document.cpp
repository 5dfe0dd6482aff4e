// Feeds any bytes to the document reader; what it keeps must save and read back unchanged.
#include <cstdint>
#include <cstdlib>

#include "VCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TVectorEngine engine;
  engine.DeleteAllObjects();
  TMemoryStream in(data, size);
  engine.LoadFromStream(in);

  TMemoryStream first;
  engine.SaveToStream(first);
  engine.DeleteAllObjects();
  engine.LoadFromStream(first);
  TMemoryStream second;
  engine.SaveToStream(second);
  if (!first.SameBytes(second)) std::abort();
  return 0;
}
