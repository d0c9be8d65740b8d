#pragma once
// The verbs of folian-cli.  Each verb lives in its own source file
// (cmd_<verb>.cpp) and is listed once in Commands.cpp.
#include <QStringList>
#include <vector>

namespace folian::cli {

struct Command {
    const char* name;
    const char* synopsis;   // one line: the arguments
    const char* summary;    // one line: what it does
    const char* details;    // further lines of help (may be "")
    int (*run)(const QStringList& args); // args after the verb; returns the exit code
};

// Every verb, in the order --help lists them.
const std::vector<Command>& commands();

} // namespace folian::cli
