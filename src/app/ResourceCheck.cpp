/*
 * Checks that an installed program finds its resources and engine plugins. run() points the data
 * root at a temporary folder, passes one Report through the checks, then closes that root and
 * turns the Report's failed flag into the exit code. A failed check does not stop the later ones,
 * so one run can list several problems.
 */
#include "app/ResourceCheck.h"

#include "app/ApplicationIcon.h"
#include "database/CatalogueCheck.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/devices/ChartEngine.h"
#include "platform/devices/MediaEngine.h"
#include "platform/devices/WebPageEngine.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Image.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace ResourceCheck {

namespace {

class Report {
public:
    // `problem` empty: found; else what is wrong.
    void line(const char *what, const QString &found, const QString &problem = {})
    {
        // One problem marks the whole report as failed, and no later line clears it.
        if (!problem.isEmpty())
            m_failed = true;
        std::printf("%-8s %-20s %s\n", problem.isEmpty() ? "ok" : "MISSING", what,
                    qPrintable(problem.isEmpty() ? found : problem));
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

void checkCatalogueTemplate(Report &report)
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("movies.sqlite"));
    // Ends before the manager is opened, as there is no template to copy.
    if (path.isEmpty()) {
        report.line("template catalogue", {}, QStringLiteral("movies.sqlite is not in the resources"));
        return;
    }
    // Opened as a first start opens it: copied into the (throw-away) data root.
    VOVovazuduZeridav::sharedManager();
    const platform::Status status = CatalogueCheck::check();
    // The status is already taken, so the shared manager can go before run() closes the data root
    // it was opened in.
    VOVovazuduZeridav::resetSharedManager();
    report.line("template catalogue", path, status ? QString() : path + QStringLiteral(": ") + status.error().toString());
}

void checkStringTable(Report &report)
{
    // Names the English table directly, whatever language is in use.
    const QString path = platform::Bundle::resourceDirectory() + QStringLiteral("/strings/en/Localizable.strings");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.line("string table", {}, path + QStringLiteral(": ") + file.errorString());
        return;
    }
    // Unreadable, unparsable and empty tables are reported as different problems; a good one with
    // 250 entries ends in "(250 strings)".
    const auto table = platform::parseStringsTable(QString::fromUtf8(file.readAll()));
    if (!table.ok())
        report.line("string table", {}, path + QStringLiteral(": ") + table.error().toString());
    else if (table.value().isEmpty())
        report.line("string table", {}, path + QStringLiteral(" holds no strings"));
    else
        report.line("string table", QStringLiteral("%1 (%2 strings)").arg(path).arg(table.value().size()));
}

void checkImage(Report &report, const char *what, const QString &name)
{
    // Being present is not enough: the image is also loaded by name, so a file that cannot be
    // drawn is told apart from an absent one.
    const QString path = platform::Bundle::pathForResource(name, QStringLiteral("svg"));
    if (path.isEmpty())
        report.line(what, {}, name + QStringLiteral(".svg is not in the resources"));
    else if (platform::Image::named(name).isNull())
        report.line(what, {}, path + QStringLiteral(" cannot be drawn"));
    else
        report.line(what, path);
}

} // namespace

int run()
{
    // Declared first, so it is destroyed last and its folder is removed only after the other
    // locals of run() are gone.
    QTemporaryDir dataRoot;
    if (!dataRoot.isValid()) {
        std::fprintf(stderr, "No temporary data root: %s\n", qPrintable(dataRoot.errorString()));
        return 1;
    }
    // Must come before the checks: the catalogue check copies the template into whatever data root
    // is set.
    platform::Paths::setDataRoot(dataRoot.path());

    Report report;
    const QString resources = platform::Bundle::resourceDirectory();
    report.line("resource folder", resources,
                QFileInfo(resources).isDir() ? QString() : QStringLiteral("none found (set FILVANO_RESOURCES)"));
    const QString info = platform::Bundle::pathForResource(QStringLiteral("Info"), QStringLiteral("plist"));
    // Judged by a value read from the bundle information and not by the path, so an Info.plist
    // without an identifier fails too.
    report.line("bundle information", info,
                platform::BundleInfo::value(QStringLiteral("CFBundleIdentifier")).toString().isEmpty()
                    ? QStringLiteral("Info.plist with its identifier is not in the resources")
                    : QString());
    checkCatalogueTemplate(report);
    checkStringTable(report);
    checkImage(report, "image", QStringLiteral("logo"));
    checkImage(report, "application icon", ApplicationIcon::resourceName);
    // A missing plugin has logged where it was looked for.
    report.line("web engine plugin", QStringLiteral("loaded"), platform::webEngineBackend() ? QString() : QStringLiteral("not loaded"));
    report.line("media plugin", QStringLiteral("loaded"), platform::mediaEngine() ? QString() : QStringLiteral("not loaded"));
    report.line("charts plugin", QStringLiteral("loaded"), platform::chartEngine() ? QString() : QStringLiteral("not loaded"));

    // Written out now, while the throw-away root still exists; nothing may write there later.
    platform::SettingsStore::resetStandard();
    // Comes after the settings are written out and before dataRoot removes the folder on return.
    platform::Paths::closeDataRoot();
    std::printf("resources: %s\n", qPrintable(resources));
    return report.failed() ? 1 : 0;
}

} // namespace ResourceCheck
