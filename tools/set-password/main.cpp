// Sets or changes one of the two access passwords of this installation:
//   pelmarovisto-passwd --factory|--maintenance [--data-dir DIR]
// The new password is read from standard input: typed twice, without echo, at a terminal; one line
// otherwise. Only its salted hash is stored, in the per-user data location of the program (or DIR).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "core/accesspasswords.h"

namespace {

// One line from standard input, without its line end; echo is off while a terminal types it.
bool readLine(const char *prompt, bool terminal, std::string *line)
{
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool got = bool(std::getline(std::cin, *line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (got && !line->empty() && line->back() == '\r')
        line->pop_back();
    return got;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program's data location follows from its name.
    QCoreApplication::setApplicationName("Pelmarovisto");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Sets an access password of Pelmarovisto from standard input.\n"
        "Factory password: five lower-case letters. Maintenance password: six digits.");
    parser.addHelpOption();
    const QCommandLineOption factory("factory", "Set the factory configuration password.");
    const QCommandLineOption maintenance("maintenance", "Set the maintenance page password.");
    const QCommandLineOption dataDir("data-dir",
                                     "Keep the password file in DIR instead of the user's data "
                                     "location of the program.",
                                     "DIR");
    parser.addOptions({factory, maintenance, dataDir});
    parser.process(app);

    if (parser.isSet(factory) == parser.isSet(maintenance) || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "Give exactly one of --factory and --maintenance.\n");
        return 2;
    }
    const AccessKind kind = parser.isSet(factory) ? AccessKind::Factory : AccessKind::Maintenance;
    const QString location = parser.isSet(dataDir)
                                 ? QDir(parser.value(dataDir)).absolutePath()
                                 : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir().mkpath(location)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(location));
        return 1;
    }

    const bool terminal = isatty(STDIN_FILENO);
    std::string first, second;
    if (!readLine("New password: ", terminal, &first)) {
        std::fprintf(stderr, "No password given.\n");
        return 1;
    }
    const QString password = QString::fromStdString(first);
    if (!isValidAccessPassword(kind, password)) {
        std::fprintf(stderr, "The %s password must be %s.\n",
                     kind == AccessKind::Factory ? "factory" : "maintenance",
                     kind == AccessKind::Factory ? "five lower-case letters (a-z)" : "six digits (0-9)");
        return 1;
    }
    if (terminal && (!readLine("Again: ", terminal, &second) || second != first)) {
        std::fprintf(stderr, "The two entries differ; nothing was changed.\n");
        return 1;
    }
    const QString file = accessPasswordPathIn(location);
    if (!setAccessPassword(file, kind, password)) {
        std::fprintf(stderr, "Cannot write %s; nothing was changed.\n", qPrintable(file));
        return 1;
    }
    std::fprintf(stderr, "The %s password is set (%s).\n",
                 kind == AccessKind::Factory ? "factory" : "maintenance", qPrintable(file));
    return 0;
}
