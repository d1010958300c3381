/*
 * Takes a snapshot of the catalogue's counts and list settings and works out from it what the
 * collection screen should tell the user. The snapshot is reduced to a set of flags, and the
 * decision pairs those flags with a kind of display. The text methods then take such a set, but
 * read names and the search term from the same snapshot, so both should come from one object.
 */
#include "collection-ui/CollectionStateModificators.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "settings/ListViewSettings.h"

#include <QMetaType>

namespace {

QString stateText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// Checks the stored type first, since toString would also turn a number into text. Anything but a
// string, a missing value included, gives nullopt, while an empty string passes through.
std::optional<QString> textValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

} // namespace

CollectionState CollectionState::current()
{
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    CollectionState state;
    state.storedCount = database.counts().getCollectionItemsCount();
    state.shownCount = database.counts().getCollectionItemsQueueCount();
    state.contentFilters = database.collectionList().collectionContentFilters();
    state.contentGroups = database.collectionList().collectionContentGroups();
    state.parentalDeactivated = database.parental().parentalDeactivated();
    state.searchString = database.collectionList().searchString();
    state.selectedFilter = ListViewSettings::shared().selectedFilter();
    return state;
}

CollectionStateModificators CollectionState::modificators() const
{
    CollectionStateModificators set;
    // Presence alone counts here: an empty map or group list still sets its flag, whereas an empty
    // search string does not.
    if (contentFilters)
        set |= CollectionStateModificator::filtered;
    if (contentGroups)
        set |= CollectionStateModificator::grouped;
    if (!parentalDeactivated)
        set |= CollectionStateModificator::parentalControl;
    if (searchString && !searchString->isEmpty())
        set |= CollectionStateModificator::searchText;
    return set;
}

std::pair<CollectionStateModificators, CollectionStateDisplay> CollectionState::decision() const
{
    // Tested before the flags: with nothing stored, no restriction can be the cause, and the empty
    // set makes infoText choose its advice on adding titles.
    if (storedCount == 0)
        return {{}, CollectionStateDisplay::showInfo};
    const CollectionStateModificators set = modificators();
    if (!set)
        return {{}, CollectionStateDisplay::showNothing};
    // Must precede the group exception below, so that an empty list is explained even when several
    // groups are the only restriction.
    if (shownCount == 0)
        return {set, CollectionStateDisplay::showInfo};
    // Owned, rented and digital together is what most users keep chosen: no notice for it.
    if (set == CollectionStateModificator::grouped && contentGroups && contentGroups->size() > 1)
        return {{}, CollectionStateDisplay::showNothing};
    // With several groups and parental control on, the set is 2 + 4 = 6, not equal to grouped
    // alone, so the notice does show.
    return {set, CollectionStateDisplay::showNotice};
}

std::optional<QString> CollectionState::groupName() const
{
    if (!contentGroups || contentGroups->isEmpty())
        return std::nullopt;
    // The count alone decides: two or more groups share this one text, whichever they are.
    if (contentGroups->size() > 1)
        return stateText("Owned, Rented and Digital");
    return textValue(contentGroups->first().toMap().value(QStringLiteral("name_localized")));
}

std::optional<QString> CollectionState::filterName() const
{
    if (!selectedFilter.isEmpty()) {
        // Falls back to the placeholder only when the name key is absent. A name that is present
        // but not a string gives nullopt, not the placeholder or the quick filter text.
        const QString key = selectedFilter.contains(QStringLiteral("filterName")) ? QStringLiteral("filterName")
                                                                                  : QStringLiteral("filterPlaceholder");
        return textValue(selectedFilter.value(key));
    }
    if (contentFilters)
        return stateText("Quick filter");
    return std::nullopt;
}

QString CollectionState::noticeText(CollectionStateModificators set) const
{
    if (set & CollectionStateModificator::searchText)
        return stateText("Your collection is currently filtered with a search term, which causes not all titles to be "
                    "displayed. You can clear the filter in the upper search bar.");
    if (set & CollectionStateModificator::filtered)
        return stateText("Your collection is currently filtered, which causes not all titles to be displayed. You can "
                    "clear the filter from the upper right corner menu.");
    if (set & CollectionStateModificator::grouped) {
        // Without a usable group name this falls through to the parental control text, or to an
        // empty string if that flag is clear.
        if (const auto name = groupName())
            return platform::withArguments(stateText("You are currently displaying only titles in the group '%@'. You can "
                                                 "change the displayed group from the upper right corner menu."),
                                           {*name});
    }
    if (set & CollectionStateModificator::parentalControl)
        return stateText("You are currently displaying only titles allowed by parental control settings.");
    return {};
}

QString CollectionState::infoText(CollectionStateModificators set) const
{
    if (!set)
        return stateText("There are no titles loaded on this device. Please click synchronize in the left side menu if "
                    "titles are already in the user accounts collection, or add titles to the collection by pressing "
                    "the plus button in the lower left corner.");
    // Unlike the notice, this gathers the causes that apply, one per line. A filter named Drama
    // with parental control gives "\n- filter 'Drama'\n- 'Parental control'" before translation. A
    // filter or group without a name adds no line.
    QString causes;
    const auto line = [&causes](const QString &cause) { causes += QStringLiteral("\n- ") + cause; };
    const auto quoted = [](const char *label, const QString &value) -> QString {
        return stateText(label) + QStringLiteral(" '") + value + QLatin1Char('\'');
    };
    if (set & CollectionStateModificator::filtered) {
        if (const auto name = filterName())
            line(quoted("filter", *name));
    }
    if (set & CollectionStateModificator::grouped) {
        if (const auto name = groupName())
            line(quoted("group", *name));
    }
    // The set comes from the caller, so the optional is checked again before it is read.
    if ((set & CollectionStateModificator::searchText) && searchString)
        line(quoted("search term", *searchString));
    if (set & CollectionStateModificator::parentalControl)
        line(QLatin1Char('\'') + stateText("Parental control") + QLatin1Char('\''));
    return platform::withArguments(stateText("Your collection is currently filtered by: %@"), {causes});
}
