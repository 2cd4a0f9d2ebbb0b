#pragma once

// What the command-line tools share: line-by-line output, ending with a reason, and the options of
// a serial line's slave address, parity and stop bits.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

/// Prints one line on standard output at once: the test or script reading it waits for whole lines.
inline void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

/// Prints "<application name>: <why>" on standard error and ends the program with `exitCode`.
[[noreturn]] inline void die(const QString &why, int exitCode)
{
    std::fputs(
        qPrintable(QCoreApplication::applicationName() + QStringLiteral(": ") + why + QLatin1Char('\n')),
        stderr);
    std::exit(exitCode);
}

/// --address, --parity and --stop-bits, with the same words and defaults in every tool.
struct SerialLineOptions
{
    QCommandLineOption address{QStringLiteral("address"),
                               QStringLiteral("Slave address, 1..247 (default 1)."), QStringLiteral("n"),
                               QStringLiteral("1")};
    QCommandLineOption parity{QStringLiteral("parity"), QStringLiteral("none, odd or even (default none)."),
                              QStringLiteral("parity"), QStringLiteral("none")};
    QCommandLineOption stopBits{QStringLiteral("stop-bits"), QStringLiteral("1 or 2 (default 1)."),
                                QStringLiteral("n"), QStringLiteral("1")};

    /// The slave address given; ends the program with `exitCode` unless it is 1..247.
    int slaveAddress(const QCommandLineParser &parser, int exitCode) const
    {
        bool ok = false;
        const int value = parser.value(address).toInt(&ok);
        if (!ok || value < 1 || value > 247)
            die(QStringLiteral("--address must be 1..247"), exitCode);
        return value;
    }

    /// 0 for none, 1 for odd, 2 for even; ends the program with `exitCode` on anything else.
    int parityIndex(const QCommandLineParser &parser, int exitCode) const
    {
        const QStringList parities{QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")};
        const int index = int(parities.indexOf(parser.value(parity)));
        if (index < 0)
            die(QStringLiteral("--parity must be none, odd or even"), exitCode);
        return index;
    }

    /// True for two stop bits; ends the program with `exitCode` unless 1 or 2 was given.
    bool twoStopBits(const QCommandLineParser &parser, int exitCode) const
    {
        const QString text = parser.value(stopBits);
        if (text != QLatin1String("1") && text != QLatin1String("2"))
            die(QStringLiteral("--stop-bits must be 1 or 2"), exitCode);
        return text == QLatin1String("2");
    }
};
