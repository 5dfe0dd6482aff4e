// The commands of the command-line tool. Each command's file registers itself.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <vector>

struct TCliCommand {
  const char* Name;
  const char* Usage;  // the arguments after the command's name
  int (*Run)(const QStringList& args, QTextStream& out, QTextStream& err);  // the exit code
};

std::vector<TCliCommand>& CliCommands();

class TVectorEngine;
// Loads a document file into the engine; when the file is not a document, says so on err and
// returns false. A file that cannot be read raises the loader's error.
bool OpenDocument(TVectorEngine& engine, const QString& file, QTextStream& err);

struct TCliCommandRegistration {
  explicit TCliCommandRegistration(TCliCommand c) { CliCommands().push_back(c); }
};
