// Texts of messages that repeat what they were given, and the words for a failure: shared by the
// command line and the editor, so both say the same thing the same way.
#pragma once

#include <QString>
#include <exception>

// The most of an input that a message repeats, in characters; the rest is cut off with "…".
constexpr int kEchoLength = 80;

// Input repeated in a message: cut at kEchoLength characters with "…", and every control, format
// (bidirectional overrides among them) or line-breaking character, and the backslash, written
// as \xNN or \u{NNNN}, so what a file or a user typed never drives a terminal or reorders a line.
QString EchoText(const QString& text);

// The one-line reason for a failure: running out of memory is said in words, not as the name
// of the exception type.
QString FailureText(const std::exception& e);

class QMessageLogContext;
// Whether a Qt message comes from an image library (libpng, libtiff, Qt's image readers): their
// warnings about a picture are noise beside the one message that says what failed.
bool IsImageLibraryMessage(const QMessageLogContext& context, const QString& message);
