// Feeds any bytes to the library reader; every sign it keeps must open, and the library must
// save and read back unchanged.
#include <cstdint>
#include <cstdlib>

#include "SignLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSignLibrary library;
  library.Clear();
  TMemoryStream in(data, size);
  library.Load(in);
  for (std::int32_t i = 0; i < library.CategoryCount(); ++i)
    for (std::int32_t j = 1; j <= library.SignCount(i); ++j)  // names count from 1
      library.ReadSign(library.SignName(i, j));

  TMemoryStream first;
  library.Save(first);
  library.Clear();
  first.SetPosition(0);  // the library reader starts where the stream stands
  library.Load(first);
  TMemoryStream second;
  library.Save(second);
  if (!first.SameBytes(second)) std::abort();
  return 0;
}
