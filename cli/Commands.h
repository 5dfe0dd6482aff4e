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

struct TCliCommandRegistration {
  explicit TCliCommandRegistration(TCliCommand c) { CliCommands().push_back(c); }
};
