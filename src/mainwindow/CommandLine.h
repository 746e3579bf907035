#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/WriteLog.h"

namespace nimbrel {

// What the command line asks for. A run with --screenshot or --key is a
// script's run: it connects, does its job without asking anything and exits.
struct CommandLine {
    bool connect = false;
    bool listProfiles = false;
    QString profile;               // empty: the stored current profile
    QString screenshot;            // the file to save the picture to
    int waitMs = 10000;            // the longest wait for a quiet picture
    QStringList keys;              // handset button names, in the order given
    std::optional<int> timeoutMs;  // the longest a script's whole run may take
    LogLevel logLevel = LogLevel::Full;
    QString grabFile;  // a picture of the whole window (demonstrations)
    int grabDelayMs = 3000;

    bool scripted() const { return !screenshot.isEmpty() || !keys.isEmpty(); }
};

// The outcome of reading the arguments: run the program, or exit at once
// with `exitCode` after printing `out` (standard output) and `err`
// (standard error). Exit codes: 0 for --help and --version, 2 for a bad
// option (the message, then the usage).
struct CommandLineResult {
    bool run = false;
    int exitCode = 0;
    QString out;
    QString err;
    CommandLine options;
};

// Reads `arguments` (the program's name first). The version printed is
// QCoreApplication::applicationVersion().
CommandLineResult parseCommandLine(const QStringList& arguments);

// The index of the profile called `name` among `names`, compared without
// regard to case; nullopt when there is none.
std::optional<int> findProfileByName(const QStringList& names, const QString& name);

// The key value that the handset button called `name` (compared without
// regard to case) sends in the handset layout `selectorIndex` (2 is
// "TF7100HD"); nullopt for a name no button has.
std::optional<quint32> handsetKeyByName(const QString& name, int selectorIndex);

// Every handset button name, in the handset table's order.
QStringList handsetKeyNames();

}  // namespace nimbrel
