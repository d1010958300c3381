#pragma once

#include <QList>
#include <QString>

class QCommandLineParser;

// What `filvano --help` tells: the options, the URL argument and the environment variables that
// configure a run, one line each.
namespace AppCommandLine {

struct Variable {
    const char *name;
    const char *meaning;
};
const QList<Variable> &environmentVariables();

// Adds the help and version options, the URL argument and the description listing the variables.
void configure(QCommandLineParser &parser);
// "--help" answers without a display: prints the help and returns true when asked for it.
bool printHelpIfAsked(int argc, char **argv);

} // namespace AppCommandLine
