#include "app/CommandLine.h"

#include "base/Vendor.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

#include "stepkit/UiText.h"

namespace {

QString VersionText() {
    return QStringLiteral("Orvanel %1\n").arg(QLatin1String(kVersion));
}

} // namespace

CommandLine CommandLine::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Backs up photographs onto CD and DVD discs."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version and ends."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Writes settings, logs, staging folders and disc images into "
                                                    "<folder>."),
                                     QStringLiteral("folder"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(dataDir);

    CommandLine result;
    const auto refuse = [&](const QString& problem) {
        result.run_ = false;
        result.exitCode_ = 2;
        result.output_ = QStringLiteral("orvanel: %1\n").arg(problem) + parser.helpText();
        return result;
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        result.run_ = false;
        result.output_ = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.run_ = false;
        result.output_ = VersionText();
        return result;
    }
    if (parser.isSet(dataDir)) {
        const QString folder = parser.value(dataDir);
        if (folder.trimmed().isEmpty())
            return refuse(QStringLiteral("--data-dir needs a folder"));
        result.dataFolder_ = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    }
    return result;
}

AppPaths CommandLine::Paths(const std::string& executablePath) const {
    const AppPaths paths = AppPaths::ForExecutable(executablePath);
    if (dataFolder_.isEmpty())
        return paths;
    return AppPaths(paths.ProgramFolder(), paths.ResourceFolder(), RawPath(dataFolder_));
}
