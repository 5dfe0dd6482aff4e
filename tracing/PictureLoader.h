// Reading a picture for tracing, refused before decoding when it would not fit in memory.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

// A picture that cannot be traced: unreadable, damaged, or too large for this machine.
class TTraceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes of memory that can be had now without swapping.
std::int64_t AvailableMemory();

// Decodes the picture. bytesNeeded tells, from the picture's size, how much memory tracing it
// will take; a picture that needs more than is available is refused with a TTraceError
// before it is decoded, as is a file that cannot be decoded.
QImage ReadTracePicture(const QString& fileName, const std::function<std::int64_t(QSize)>& bytesNeeded);
