// Each row of the filter editor on a generated catalogue of 10,000 disc titles (and their
// connected movies and series): the list operation as a tap on the row runs it, and the row's
// description as every cell and automatic name makes it, both on the main thread. Prints the
// median and slowest of repeated runs per row. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_FilterTemplateLists [count]
#include "database/CatalogueProcessSettings.h"
#include "filters/FilterTemplate.h"
#include "filters/FiltersChooser.h"
#include "generator/CatalogueGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double median;
    double worst;
};

Figures time(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// A value list of the row's stored form, made from its own list.
QVariantList sampleObjects(const QVariantMap &entry, const QVariant &list)
{
    const QString cls = entry.value(FilterTemplate::classKey).toString();
    const QVariantList values = list.toList();
    if (cls == FilterTemplate::rangeClass && !values.isEmpty())
        return {QVariantMap{{QStringLiteral("from"), values.first()}, {QStringLiteral("to"), values.last()}}};
    if (cls == FilterTemplate::dateClass)
        return {QVariantMap{{QStringLiteral("from"), qint64(0)}, {QStringLiteral("to"), qint64(86400 * 365)}}};
    if (!values.isEmpty())
        return values.mid(0, 3);
    return {QStringLiteral("sample")};
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    std::printf("catalogue: %d disc titles (+%d connected)\n", count, (count + 2) / 3);

    FiltersChooser editor(std::nullopt, true, {});
    const QVariantList entries = editor.filterTemplate();
    const int runs = 15;
    double slowestList = 0;
    double slowestDescription = 0;
    std::printf("%-20s %-34s %12s %12s %14s %14s\n", "row", "selector", "list med", "list worst", "descr med",
                "descr worst");
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        QVariant list;
        const Figures listTime = time(runs, [&] { list = FilterTemplate::valueList(entry); });
        const QVariantList objects = sampleObjects(entry, list);
        const Figures descriptionTime =
            time(runs, [&] { (void)editor.filterDescriptionForTemplate(entry, objects, true); });
        slowestList = std::max(slowestList, listTime.worst);
        slowestDescription = std::max(slowestDescription, descriptionTime.worst);
        std::printf("%-20s %-34s %9.3f ms %9.3f ms %11.4f ms %11.4f ms\n",
                    qPrintable(entry.value(FilterTemplate::typeKey).toString()),
                    qPrintable(entry.value(FilterTemplate::selectorKey).toString()), listTime.median, listTime.worst,
                    descriptionTime.median, descriptionTime.worst);
    }
    std::printf("slowest list %.3f ms (target 50 ms), slowest description %.4f ms (target 1 ms)\n", slowestList,
                slowestDescription);
    return 0;
}
