#include "FakeTitleService.h"

#include <QDate>

// The weekly release list: the catalogue's disc titles whose "releasedate" (the service's short
// form, "MM-dd-yyyy") falls between "datefrom" and "dateto" ("yyyy-MM-dd", both included), of
// the asked country and disc type (an empty one for any), at most "results" of them, with the
// list thumbnails of a search.

namespace filvano::test {

std::optional<FakeResponse> FakeTitleService::dispatchReleasesCommand(const QString &command, const RecordedRequest &request)
{
    if (command != QLatin1String("ListDiscTitlesByPeriod"))
        return std::nullopt;
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    const QDate from = QDate::fromString(param("datefrom"), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(param("dateto"), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid())
        return failed(QStringLiteral("Invalid period"));
    bool numeric = false;
    const int cap = param("results").toInt(&numeric);
    int taken = 0;
    return search(m_discTitles, QStringLiteral("Titles"), [&](const Node &title) {
        const QDate released = QDate::fromString(title.attribute(QStringLiteral("releasedate")), QStringLiteral("MM-dd-yyyy"));
        if (!released.isValid() || released < from || released > to)
            return false;
        if (!param("country").isEmpty() && title.attribute(QStringLiteral("country")) != param("country"))
            return false;
        if (!param("type").isEmpty() && title.attribute(QStringLiteral("type")) != param("type"))
            return false;
        if (numeric && taken >= cap)
            return false;
        ++taken;
        return true;
    });
}

} // namespace filvano::test
