// The commands of the command-line tool. Each command's file registers itself.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <exception>
#include <vector>

#include "Messages.h"

struct TCliCommand {
  const char* Name;
  const char* Usage;                                                        // the arguments after the command's name
  int (*Run)(const QStringList& args, QTextStream& out, QTextStream& err);  // the exit code
  // For --help, one line each: what the command does; or, for a command of several forms, each
  // form, a tab and what it does; then each option with its value, a tab and what it does.
  const char* Help;
};

std::vector<TCliCommand>& CliCommands();

class TDocument;
// Loads a document file into the engine; when the file is not a document, says so on err and
// returns false. A file that cannot be read raises the loader's error. A damaged document is
// loaded as far as it could be read, with a warning of what was lost, and sets damaged: the
// command then finishes its work but exits 1, so scripts notice.
bool OpenDocument(TDocument& engine, const QString& file, QTextStream& err, bool& damaged);

struct TLibraryLoadReport;
// Warns on err that the library is damaged, with how many of its signs could be read.
void WarnDamagedLibrary(const QString& path, const TLibraryLoadReport& report, QTextStream& err);

// Refuses an option the command does not know, in one line that points to --help; returns the
// exit code of bad usage, 2.
int UnknownOption(const char* command, const QString& option, QTextStream& err);


// Whether the two names lead to one existing file (same device and inode, links followed).
bool IsSameFile(const QString& a, const QString& b);
// Says so on err and returns true when output would overwrite one of the inputs.
bool OutputIsAnInput(const QStringList& inputs, const QString& output, QTextStream& err);

struct TCliCommandRegistration {
  explicit TCliCommandRegistration(TCliCommand c) { CliCommands().push_back(c); }
};
