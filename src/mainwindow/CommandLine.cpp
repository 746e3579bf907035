/*
 * Turns the program's arguments into a CommandLineResult: either text to print with an exit code,
 * or options to run with. parseCommandLine first removes Qt's toolkit options and lets
 * QCommandLineParser check the rest. It then tests values and combinations in a fixed order, and
 * the first failure returns exit code 2 with the help text. Key names are gathered again in
 * command-line order and each is looked up in the handset button table. The lookups of profiles
 * and handset keys by name ignore case.
 */
#include "mainwindow/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "canvas/Screenshot.h"
#include "handset/HandsetTable.h"

namespace nimbrel {

namespace {

// The help's texts are for the user and translated; the options' names and
// the error messages for scripts are not.
const char* const kDescription = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Nimbrel, the remote control for a video recorder on the home network.\n"
    "\n"
    "Without options it opens its window. For scripts: --screenshot and --key\n"
    "connect with the chosen profile, do their job without a window and exit:\n"
    "0 done, 1 no connection profile, 2 a bad option or name,\n"
    "3 the connection failed or no picture came (the reason on standard error),\n"
    "4 the picture could not be written.\n"
    "The log goes to standard output; with --list-profiles, --version and --help\n"
    "standard output holds their data alone and the log goes to standard error.");

// The error goes to standard error as the message, a blank line and the full help, e.g. "nimbrel:
// --wait needs --screenshot" followed by the usage.
CommandLineResult badOption(const QString& message, const QString& usage) {
    CommandLineResult result;
    result.exitCode = 2;
    result.err = QStringLiteral("nimbrel: %1\n\n%2").arg(message, usage);
    return result;
}

// Qt's own options (`-platform`, `-style`, `-reverse`, ...), in either dash
// form. The application takes them off the command line when it is made, but
// ours is read before it exists: they are set aside here, so that they work
// as they did rather than being refused as unknown.
QStringList withoutToolkitOptions(const QStringList& arguments) {
    // Options whose value may follow as the next argument; written as "-style=fusion", the value
    // stays inside the same argument.
    static const QStringList withValue{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("title"),           QStringLiteral("name"),
        QStringLiteral("style"),           QStringLiteral("stylesheet")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                   QStringLiteral("sync"),    QStringLiteral("qmljsdebugger")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program name at index 0, plain words and a lone "-" always pass through.
        if (i == 0 || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            kept << argument;
            continue;
        }
        // After "--" nothing is an option: it and all later arguments are kept unchanged, so "--
        // -style" reaches the parser as words.
        if (argument == QLatin1String("--")) {
            kept << arguments.mid(i);
            break;
        }
        // One or two leading dashes are stripped, so "-platform" and "--platform" match alike. The
        // name is the text before '='; left(-1) gives all of it when there is none.
        const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = option.indexOf(u'=');
        const QString name = option.left(equals);
        if (withValue.contains(name)) {
            // "-platform offscreen" drops both arguments. With no following argument, the raised
            // index simply ends the loop.
            if (equals < 0) ++i;  // its value is the next argument
        } else if (!flags.contains(name)) {
            // Anything not a known toolkit option, our own options included, goes on to the
            // parser.
            kept << argument;
        }
    }
    return kept;
}

// The key names as the command line gives them, values of --key and the
// words after them alike: `--key 1 2 --key 3` is 1, 2, 3. The parser keeps
// the two kinds apart, so the arguments are walked again here; it has
// accepted them, so every option is one of `options` and has its value.
QStringList keysInOrder(const QStringList& arguments, const QList<QCommandLineOption>& options) {
    // An option takes a value exactly when it has a value name: "profile" does, "connect" does
    // not.
    const auto takesValue = [&](const QString& name) {
        return std::any_of(options.cbegin(), options.cend(), [&](const QCommandLineOption& o) {
            return !o.valueName().isEmpty() && o.names().contains(name);
        });
    };
    QStringList keys;
    bool optionsEnded = false;
    // Starts at 1 to pass over the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A word here is a key name; the parser has already refused stray words when --key is
        // absent.
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            keys << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else {
            const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            const qsizetype equals = option.indexOf(u'=');
            const QString name = option.left(equals);  // all of it without '='
            // A flag such as --connect has no value to step over.
            if (!takesValue(name)) continue;
            // The value comes after '=' or is the next argument, which ++i consumes. In "--profile
            // den 2" the word "den" is skipped and "2" is kept; "--key=menu" gives "menu".
            const QString value = equals >= 0 ? option.mid(equals + 1) : arguments.value(++i);
            // Values of the other options, such as a profile or file name, are stepped over and
            // never become keys.
            if (name == QLatin1String("key")) keys << value;
        }
    }
    return keys;
}

}  // namespace

CommandLineResult parseCommandLine(const QStringList& given) {
    // Both the parser and keysInOrder see the stripped list, so a toolkit option is neither an
    // error nor a key name.
    const QStringList arguments = withoutToolkitOptions(given);
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("CommandLine", kDescription));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("CommandLine", "Show this help and exit."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Show the version and exit."));
    const QCommandLineOption profile(
        QStringLiteral("profile"),
        QCoreApplication::translate("CommandLine",
                                    "Use the connection profile called <name> (any case)."),
        QStringLiteral("name"));
    const QCommandLineOption listProfiles(
        QStringLiteral("list-profiles"),
        QCoreApplication::translate("CommandLine",
                                    "Print the connection profiles' names, one a line, and exit."));
    const QCommandLineOption connect(
        QStringLiteral("connect"),
        QCoreApplication::translate("CommandLine", "Connect with the current profile at start."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QCoreApplication::translate(
            "CommandLine",
            "Connect, wait for the receiver's picture and until it has been quiet "
            "for 500 ms, save it to <file> (.jpg, .jpeg, .bmp or .png) and exit."),
        QStringLiteral("file"));
    const QCommandLineOption wait(
        QStringLiteral("wait"),
        QCoreApplication::translate(
            "CommandLine",
            "With --screenshot: the longest wait, from the connection, for the "
            "receiver's picture (none: exit 3, no file) and for it to become quiet "
            "(it is taken then as it is) (default 10000)."),
        QStringLiteral("ms"));
    const QCommandLineOption key(
        QStringLiteral("key"),
        QCoreApplication::translate(
            "CommandLine",
            "Connect and send the handset keys named (any case, e.g. --key menu ok "
            "2), press and release 300 ms apart, then exit, or take the "
            "screenshot after them."),
        QStringLiteral("name"));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        QCoreApplication::translate(
            "CommandLine",
            "With --screenshot or --key: the longest the whole run may take, "
            "switching the receiver on and connecting included; then exit 3."),
        QStringLiteral("ms"));
    const QCommandLineOption log(
        QStringLiteral("log"),
        QCoreApplication::translate(
            "CommandLine",
            "How much to log: full (the default, every line), summary (one line a "
            "second counts the picture's blocks and keep-alives) or off."),
        QStringLiteral("level"));
    const QCommandLineOption grab(
        QStringLiteral("grab"),
        QCoreApplication::translate(
            "CommandLine", "Save a picture of the window to <file> once connected, then quit."),
        QStringLiteral("file"));
    const QCommandLineOption grabDelay(
        QStringLiteral("grab-delay"),
        QCoreApplication::translate(
            "CommandLine", "Milliseconds between connection and --grab's picture (default 3000)."),
        QStringLiteral("ms"));
    const QList<QCommandLineOption> options = {help,    version,    profile, listProfiles,
                                               connect, screenshot, wait,    key,
                                               timeout, log,        grab,    grabDelay};
    parser.addOptions(options);
    parser.addPositionalArgument(
        QStringLiteral("[name...]"),
        QCoreApplication::translate("CommandLine", "More key names for --key."));

    // The help text is taken before parsing so that every error can append it.
    const QString usage = parser.helpText();
    // The parser fails on an unknown option or on an option lacking its value; its own message is
    // passed on.
    if (!parser.parse(arguments)) return badOption(parser.errorText(), usage);

    CommandLineResult result;
    // Help and version are answered before any other check, so "--help --wait x" prints the help
    // with exit code 0.
    if (parser.isSet(help)) {
        result.out = usage;
        return result;
    }
    if (parser.isSet(version)) {
        result.out = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                   QCoreApplication::applicationVersion());
        return result;
    }

    // Tested with isSet: an empty value (what an unset shell variable gives)
    // is a mistake, never the option's absence.
    const std::pair<const QCommandLineOption*, const char*> needValues[] = {
        {&profile, "the name"}, {&screenshot, "the file name"}, {&grab, "the file name"}};
    // names().constLast() is the long name, giving e.g. "--screenshot: the file name is empty".
    for (const auto& [option, what] : needValues) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty())
            return badOption(QStringLiteral("--%1: %2 is empty")
                                 .arg(option->names().constLast(), QLatin1String(what)),
                             usage);
    }

    CommandLine& o = result.options;
    // --grab implies connecting, since its picture is taken once connected.
    o.connect = parser.isSet(connect) || parser.isSet(grab);
    o.listProfiles = parser.isSet(listProfiles);
    o.profile = parser.value(profile);
    o.screenshot = parser.value(screenshot);
    o.grabFile = parser.value(grab);
    // "--key menu ok 2": the names after the first come as positional
    // arguments; without --key a stray word is a mistake.
    const QStringList rest = parser.positionalArguments();
    // Positional words serve only as further key names.
    if (!rest.isEmpty() && !parser.isSet(key))
        return badOption(QStringLiteral("Unexpected argument: %1").arg(rest.first()), usage);
    // Taken from the argument list, not from parser.values, so that values of --key and the words
    // after them keep their relative order.
    o.keys = keysInOrder(arguments, options);

    // An unset option leaves the target at its default. A value that is not a whole number, or is
    // negative, fails: "250" stores 250, and "-5" or "soon" return false.
    const auto milliseconds = [&](const QCommandLineOption& option, int& target) {
        if (!parser.isSet(option)) return true;
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < 0) return false;
        target = value;
        return true;
    };
    if (!milliseconds(wait, o.waitMs))
        return badOption(QStringLiteral("--wait: not a number of milliseconds"), usage);
    if (!milliseconds(grabDelay, o.grabDelayMs))
        return badOption(QStringLiteral("--grab-delay: not a number of milliseconds"), usage);
    // Parsed into a local and stored only when given, so o.timeoutMs otherwise keeps its default.
    int timeoutMs = 0;
    if (!milliseconds(timeout, timeoutMs))
        return badOption(QStringLiteral("--timeout: not a number of milliseconds"), usage);
    if (parser.isSet(timeout)) o.timeoutMs = timeoutMs;
    // Asked only after o.screenshot and o.keys have been filled in above.
    if (parser.isSet(timeout) && !o.scripted())
        return badOption(QStringLiteral("--timeout needs --screenshot or --key"), usage);
    if (parser.isSet(log)) {
        const std::optional<LogLevel> level = logLevelNamed(parser.value(log));
        if (!level)
            return badOption(
                QStringLiteral("--log: '%1' is not full, summary or off").arg(parser.value(log)),
                usage);
        o.logLevel = *level;
    }
    // The order of these checks decides which single message a line with several mistakes gets.
    if (parser.isSet(wait) && !parser.isSet(screenshot))
        return badOption(QStringLiteral("--wait needs --screenshot"), usage);
    if (parser.isSet(screenshot) && screenshotFormat(o.screenshot).isEmpty())
        return badOption(QStringLiteral("--screenshot: %1 is not a .jpg, .jpeg, .bmp or .png file")
                             .arg(o.screenshot),
                         usage);
    for (const QString& name : o.keys) {
        // Only whether the name exists matters here; layout index 0 is passed and the key value is
        // not used.
        if (!handsetKeyByName(name, 0))
            return badOption(QStringLiteral("--key: no handset button is called '%1'; the "
                                            "buttons are: %2")
                                 .arg(name, handsetKeyNames().join(QStringLiteral(", "))),
                             usage);
    }
    // run is set only once every check has passed; help and version return with run left false.
    result.run = true;
    return result;
}

// The first match wins, so of two profiles whose names differ only in case, the one with the lower
// index is found.
std::optional<int> findProfileByName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return std::nullopt;
}

std::optional<quint32> handsetKeyByName(const QString& name, int selectorIndex) {
    // The column the picture of that layout sends, as a click on it would.
    const HandsetLayout* layout = handsetLayout(selectorIndex);
    // An index with no layout falls back to column A.
    const bool columnB = layout != nullptr && layout->columnB;
    for (const HandsetButton& button : kHandsetButtons) {
        // The first button in table order whose name matches wins.
        if (QString::fromLatin1(button.name).compare(name, Qt::CaseInsensitive) == 0)
            return columnB ? button.keyB : button.keyA;
    }
    return std::nullopt;
}

// A name that two layouts give to buttons of their own ("Format") is one
// name to the user, as handsetKeyByName takes it.
QStringList handsetKeyNames() {
    QStringList names;
    for (const HandsetButton& button : kHandsetButtons) {
        const QString name = QString::fromLatin1(button.name);
        // The first spelling in table order is kept; later names that differ only in case are
        // dropped.
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    }
    return names;
}

}  // namespace nimbrel
