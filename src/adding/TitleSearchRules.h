#pragma once

#include "adding/ResultMarks.h"
#include "model/CollectionItem.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// What the title search sends and how it reads its result rows: pure rules, no screen.
namespace TitleSearchRules {

// The kind searched, in the order of the kind control's segments.
enum class SearchKind { discTitle = 0, movie = 1, tvSeries = 2 };
// Any index outside the three segments reads as disc title.
SearchKind searchKindForSegment(int segment);

// Disc type numbers: 1 DVD, 2 HD DVD, 3 Blu-ray, 4 4K Ultra HD; 0 for an unknown segment.
int discTypeForSegment(int segment);
// The service's text of a disc type number; empty outside 1 to 4.
QString discTypeText(int discType);

struct Request {
    QString command;
    QVariantMap params;
    QString resultKey;
};
// The one request of a search. A disc search with an unknown disc type gives none (and writes
// "Uncknown disc type: %lu"). `country` is the chosen country entry, empty for any.
std::optional<Request> makeRequest(SearchKind kind, const QString &text, int discType, const QVariantMap &country);

// Row marks kept in the records' userInfo.
inline const QString &isCheckedKey = ResultMarks::isChecked;
inline const QString &isInDatabaseKey = ResultMarks::isInDatabase;
inline const QString &sameImdbKey = ResultMarks::isSecondEdition;
inline const QString onlyOnDiscKey = QStringLiteral("_only_on_disc_item");

bool userInfoFlag(const CollectionItemPtr &item, const QString &key);
bool isOnlyOnDisc(const CollectionItemPtr &item);
// Stored disc titles never; stored movies and series only when held only through a disc title;
// others when the record may be added on its own.
bool isCheckable(const CollectionItemPtr &item);
// Counted by the add button: not stored, or stored only through a disc title.
bool isCountable(const CollectionItemPtr &item);

// The name of the check-mark image, and whether it is the unchecked mark tinted in the warning
// colour (a second edition).
struct Mark {
    QString imageName;
    bool warningTint = false;
};
Mark markForItem(const CollectionItemPtr &item);
platform::Image markImage(const CollectionItemPtr &item);
inline QColor warningColor() { return ResultMarks::warningColor(); }

// The three texts of a result row.
struct RowTexts {
    QString main;
    QString detail1;
    QString detail2;
};
RowTexts rowTexts(const CollectionItemPtr &item);

} // namespace TitleSearchRules
