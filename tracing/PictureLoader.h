// Reading a picture for tracing, refused before decoding when it would not fit in memory.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>

// A picture that cannot be traced: unreadable, damaged, or too large for this machine.
class TTraceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes of memory that can be had now without swapping, nor beyond the process's limits
// (RLIMIT_AS, RLIMIT_DATA, the control group's memory.max). limitedBy, when given, names
// what set the figure.
std::int64_t AvailableMemory(std::string* limitedBy = nullptr);

// What the control group still lets this process take: memory.max (version 2) or
// memory.limit_in_bytes (version 1) less what the group already uses, or -1 without a limit.
// groups is the process's /proc/self/cgroup and root where the hierarchy is mounted. The
// group's own directory is tried first, then the mount's root, which is the group in a
// container. limitName gets the name of the limit that binds.
std::int64_t ControlGroupRoom(std::istream& groups, const std::string& root, std::string& limitName);

#include "TraceBitmap.h"

// A decoded picture: either an image, or (for plain 24- and 32-bit BMP files, which are read a
// band of rows at a time without a full-colour copy) the intensity of every pixel.
struct TTracePicture {
  QImage Image;
  TTraceBitmap Intensities;
};

// Tells, from the picture's size and whether it is read as intensities, how much memory
// tracing it will take.
using TMemoryEstimate = std::function<std::int64_t(QSize size, bool intensities)>;

// Lets Qt's decoders read a picture of the given size, where the work needs `need` bytes in all:
// refused with a TTraceError naming the shortfall when that memory is not to be had, and
// otherwise the decoders' own ceiling is raised to the decoded picture's size.
void AllowDecoding(QSize size, std::int64_t need);

// Decodes the picture. A picture that needs more memory than is available is refused with a
// TTraceError before it is decoded, as is a file that cannot be decoded.
TTracePicture ReadTracePicture(const QString& fileName, const TMemoryEstimate& bytesNeeded);
