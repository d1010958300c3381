/*
 * Turns a tap on a details row into the action for its field. openRow looks at which kind of field
 * type the row carries: a general field goes straight to openGeneralRow, which opens what the row
 * names, while a personal field first passes the editing lock, and editPersonalField then picks
 * the editor. Both helpers take the row's rectangle from the host and hand it to the calls that
 * accept one. The work itself is done by the openers, the editors and the host's functions; no
 * state changes here.
 */
#include "details/DetailsRowActions.h"

#include "details/DetailsOpeners.h"
#include "details/DetailsPersonalEditors.h"
#include "model/GeneralDataFieldType.h"
#include "model/PersonalDataFieldType.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "settings/Toolbox.h"
#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/services/LockForEditing.h"

#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Base = GeneralDataFieldType::Base;
using Personal = PersonalDataFieldType::Case;

bool isOneOf(Base base, std::initializer_list<Base> bases)
{
    return std::find(bases.begin(), bases.end(), base) != bases.end();
}

// Gives an empty string for data of another type, with no conversion: a number 5 yields "", not
// "5". Callers test for a string first, so that a row without one opens nothing.
QString dataText(const DetailsSectionRow &row)
{
    const QVariant data = row.data();
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

} // namespace

// The openers and editors are held by reference and the screen by plain pointer, so all three must
// outlive this object. The host's functions are called without a test for being set, and an empty
// std::function throws when called.
DetailsRowActions::DetailsRowActions(platform::ViewController *screen, DetailsOpeners &openers, DetailsPersonalEditors &editors,
                                     Host host)
    : m_screen(screen), m_openers(openers), m_editors(editors), m_host(std::move(host))
{
}

DetailsRowActions::~DetailsRowActions() = default;

// ---- rows

void DetailsRowActions::openRow(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)
{
    // The general type is tested first and wins if a row has both; a row with neither does
    // nothing.
    if (row->generalDataFieldType()) {
        openGeneralRow(row, indexPath);
        return;
    }
    if (row->personalDataFieldType()) {
        // The lock answers through a callback, by which time this object may be deleted; the
        // QPointer then reads null. The row and index path are captured by copy, since references
        // to openRow's parameters would dangle once it has returned.
        QPointer<DetailsRowActions> guard(this);
        LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
            m_screen,
            [guard, row, indexPath](int result) {
                // Every answer except Cancelled leads on to the editor.
                if (guard && result != LockForEditing::Cancelled)
                    guard->editPersonalField(row, indexPath);
            },
            Toolbox::isIPad() ? 0 : 0.6);
    }
}

void DetailsRowActions::openGeneralRow(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)
{
    // Dereferenced without a test, so call this only for a row that has a general type, as openRow
    // does.
    const GeneralDataFieldType field = *row->generalDataFieldType();
    const QRectF rect = m_host.itemRect(indexPath);
    const Base base = field.base();
    switch (base) {
    case Base::connectedEpisodes:
        m_openers.openEpisodes();
        return;
    case Base::connectedTVSeries:
        m_openers.openConnectedTVSerie();
        return;
    case Base::connectedMovieItem:
        m_openers.openConnectedMovieItem();
        return;
    case Base::connectedDiscTitles:
        // Disc titles and child movie items share one opener; the mode, 0 or 1, tells them apart.
        m_openers.openConnectedTitlesWithMode(0);
        return;
    case Base::connectedChildMovieItems:
        m_openers.openConnectedTitlesWithMode(1);
        return;
    case Base::director:
    case Base::person:
        if (row->data().typeId() == QMetaType::QString)
            m_openers.openPerson(dataText(*row));
        return;
    case Base::countryWebsite:
        if (row->data().typeId() == QMetaType::QString)
            m_openers.openWebSite(dataText(*row));
        return;
    case Base::imdbId:
        if (row->data().typeId() == QMetaType::QString)
            m_host.openIMDB(dataText(*row));
        return;
    case Base::extraFeatures:
    case Base::description: {
        const QString title = m_host.sectionTitle(indexPath.section());
        // The text wins, then the placeholder, then an empty string: no text with placeholder
        // "None" opens "None". Text that is present but empty still counts as text.
        m_openers.openDescriptionOrExtraFutures(title, row->text().value_or(row->placeholder().value_or(QString())));
        return;
    }
    case Base::settingsCountryName:
        m_editors.changeCountry(rect);
        return;
    case Base::settingsLanguage:
        m_editors.changeLanguage(rect);
        return;
    default:
        break;
    }
    // Among remote fields only the one named "imdb" opens something; another name falls through to
    // the list below, which doesn't contain remote, and the tap ends there.
    if (base == Base::remote && field.name() == QLatin1String("imdb")) {
        if (row->data().typeId() == QMetaType::QString)
            m_host.openIMDB(dataText(*row));
        return;
    }
    // These rows lead nowhere except to their own full text, and only when the cell had to cut it
    // short.
    if (isOneOf(base, {Base::discItemTypes, Base::digitalCopies, Base::regionCodes, Base::highDynamicRanges, Base::genres,
                       Base::productionCompanies, Base::tagline, Base::parentalRating, Base::studios,
                       Base::countryParentalRating})) {
        // The cast gives null both for a missing cell and for one of another class, so a single
        // test covers the two.
        const auto *cell = dynamic_cast<DetailsRowCellBase *>(m_host.collectionView()->cellForItemAtIndexPath(indexPath));
        if (cell && cell->isTextTruncated() && row->text())
            m_host.openTruncatedText(*row->text(), rect);
    }
}

void DetailsRowActions::editPersonalField(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)
{
    const PersonalDataFieldType field = *row->personalDataFieldType();
    const QRectF rect = m_host.itemRect(indexPath);
    const QString value = row->text().value_or(QString());
    // Reads the shown record's own value, used as the placeholder beside the row's text. It is
    // empty when there is no record or the value isn't a string.
    const auto itemText = [this](const QString &key) {
        const CollectionItemPtr item = m_host.item();
        const QVariant data = item ? item->value(key) : QVariant();
        return data.typeId() == QMetaType::QString ? data.toString() : QString();
    };
    switch (field.value()) {
    case Personal::group:
        m_host.changeGroup(rect);
        return;
    case Personal::collectionNumber:
        // The two flags are isNumeric and isMultiline: the number is numeric on one line, notes
        // and tags are multi-line text, and the titles are neither.
        m_host.changeStringValue(value, field.title(), {}, field.dataKey(), true, false, rect);
        return;
    case Personal::rating:
        m_host.rate(rect);
        return;
    case Personal::notes:
    case Personal::tags:
        m_host.changeStringValue(value, field.title(), {}, field.dataKey(), false, true, rect);
        return;
    case Personal::title:
        m_host.changeStringValue(value, field.title(), itemText(QStringLiteral("title")), field.dataKey(), false, false, rect);
        return;
    case Personal::sortTitle:
        m_host.changeStringValue(value, field.title(), itemText(QStringLiteral("sort_title")), field.dataKey(), false, false, rect);
        return;
    case Personal::location:
    case Personal::type:
    case Personal::condition:
        m_editors.changeComboboxValue(field.dataKey(), rect);
        return;
    case Personal::categories:
        m_editors.changeCategories(rect);
        return;
    case Personal::invisibleToFriends:
    case Personal::excludeFromOnlineCollection:
        m_editors.changeBoolValue(field.dataKey(), field.title(), rect);
        return;
    case Personal::lent:
        // Takes the index path where the other editors take the rectangle.
        m_editors.changeLentAtRow(indexPath);
        return;
    case Personal::purchased:
    case Personal::estimatedValue:
        m_host.changePurchaseData(rect);
        return;
    default:
        // The purchase and value details are edited through the purchased row.
        return;
    }
}
