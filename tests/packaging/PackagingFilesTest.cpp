#include "support/StandardDiscTools.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The version of the newest release in the AppStream metainfo (the first <release>), "" when there is none.
QString NewestMetainfoRelease(const QString& path) {
    QXmlStreamReader xml(ReadText(path));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("release"))
            return xml.attributes().value(QLatin1String("version")).toString();
    }
    return {};
}

// A field of the changelog's top entry as dpkg reads it, with dpkg-parsechangelog's exit status.
int ChangelogField(const char* field, std::string& value) {
    return StandardDiscTools::Run(
        "dpkg-parsechangelog -l " + StandardDiscTools::Quoted(ORVANEL_PACKAGING "/changelog") + " -S " + field, value);
}

} // namespace

// A new version needs a new changelog entry: the package's version comes from the build, and the changelog's
// top entry must be that same release.
TEST(PackagingFiles, ChangelogTopEntryIsTheProjectVersion) {
    std::string version;
    ASSERT_EQ(ChangelogField("Version", version), 0) << version;
    EXPECT_EQ(version, ORVANEL_VERSION "\n");
    std::string source;
    ASSERT_EQ(ChangelogField("Source", source), 0) << source;
    EXPECT_EQ(source, "orvanel\n");
}

// Software centres show the newest release of the metainfo as the version they offer.
TEST(PackagingFiles, MetainfoNewestReleaseIsTheProjectVersion) {
    EXPECT_EQ(NewestMetainfoRelease(QStringLiteral(ORVANEL_RESOURCES "/desktop/org.orvanel.Orvanel.metainfo.xml")),
              QStringLiteral(ORVANEL_VERSION));
}

// Every option `orvanel --help` names has its entry in the manual page's OPTIONS section (where a minus is
// written "\-").
TEST(PackagingFiles, ManualPageDocumentsEveryOptionOfTheHelp) {
    std::string help;
    ASSERT_EQ(StandardDiscTools::Run(StandardDiscTools::Quoted(ORVANEL_PROGRAM) + " --help", help), 0) << help;
    const QString page = ReadText(QStringLiteral(ORVANEL_PACKAGING "/orvanel.1"));
    const qsizetype start = page.indexOf(QLatin1String("\n.SH OPTIONS\n"));
    ASSERT_GE(start, 0) << "the manual page has no OPTIONS section";
    const QString section = page.mid(start, page.indexOf(QLatin1String("\n.SH "), start + 1) - start);

    std::set<QString> options;
    const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][a-z0-9-]*"));
    for (auto it = option.globalMatch(QString::fromStdString(help)); it.hasNext();)
        options.insert(it.next().captured());
    EXPECT_TRUE(options.count(QStringLiteral("--help"))) << help;
    for (const QString& name : options) {
        QString roff = name;
        roff.replace(QLatin1Char('-'), QLatin1String("\\-"));
        // The whole name: "--print" is not "--print-cover".
        const QRegularExpression entry(QRegularExpression::escape(roff) + QStringLiteral("(?![a-z0-9]|\\\\-)"));
        EXPECT_TRUE(section.contains(entry)) << name.toStdString() << " is not in the manual page's OPTIONS";
    }
}
