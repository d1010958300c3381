/*
 * Feeds the details table from the screen's content map, which is read afresh in each callback
 * rather than copied here. One entry of that map lists the sections in order, and a section's name
 * is in turn the key of its rows in the same map. Cells, heights and taps must pick the same row
 * for an index path, so they share the section lookups and the long-text rule. A tap ends in the
 * screen's performRowAction, while the single cached completeness cell serves both showing and
 * measuring.
 */
#include "episodes-ui/EpisodeDetailsTable.h"

#include "episodes-ui/EpisodeDetails.h"
#include "episodes-ui/EpisodeDetailsActions.h"
#include "ui/cells/FVMovieDetailsTableViewCell.h"
#include "model/CompletenessInfo.h"
#include "model/EpisodeDetailsContent.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QHash>
#include <QPointer>
#include <functional>

namespace {

// Counted in QString units: a text of 300 is shown whole, one of 301 is cut to 300 and then gets
// the three dots.
constexpr int descriptionLength = 300;

// The cell selectors rows may name, and what each calls.
const QHash<QString, std::function<void(FVMovieDetailsTableViewCell &, const QVariant &, int)>> &cellSelectors()
{
    // Built once, on the first call. Each entry adapts a generic QVariant to what its setter
    // takes, so a row can name a setter as plain text; a new selector needs an entry here or it is
    // only logged.
    static const QHash<QString, std::function<void(FVMovieDetailsTableViewCell &, const QVariant &, int)>> table{
        {QStringLiteral("setRating:forSubcellWithIndex:"),
         [](FVMovieDetailsTableViewCell &cell, const QVariant &value, int index) { cell.setRating(value, index); }},
        {QStringLiteral("setIMDBId:forSubcellWithIndex:"),
         [](FVMovieDetailsTableViewCell &cell, const QVariant &value, int index) { cell.setIMDBId(value, index); }},
        {QStringLiteral("setDiscs:forSubcellWithIndex:"),
         [](FVMovieDetailsTableViewCell &cell, const QVariant &value, int index) { cell.setDiscs(value.toList(), index); }},
    };
    return table;
}

// These sections show one block of text taken from their last row. Cell, height and selection all
// ask here, so that they agree on which row that is.
bool isLongTextSection(const QString &name)
{
    return name == FVCollectionItemDetailsDescriptionSectionName || name == FVMovieDetailsTableViewCell::extraFeaturesSectionName;
}

} // namespace

EpisodeDetailsTable::EpisodeDetailsTable(EpisodeDetails &screen) : m_screen(screen) {}

// The QPointer turns null if the cell was destroyed elsewhere, so a cell that had a parent is not
// deleted twice.
EpisodeDetailsTable::~EpisodeDetailsTable()
{
    // Made for measuring and never shown, it has no parent to end it.
    if (m_detailsCompletenessTableViewCellCached && !m_detailsCompletenessTableViewCellCached->parent())
        delete m_detailsCompletenessTableViewCellCached.data();
}

// Takes the colour for the theme of this screen, so the table matches the screen it sits in.
QColor EpisodeDetailsTable::themeColor(const QString &key) const
{
    return FVThemeManager::sharedManager().colorForKey(key, m_screen.applicationTheme());
}

void EpisodeDetailsTable::performCellSelector(FVMovieDetailsTableViewCell *cell, const QString &selector, const QVariant &value, int subcell)
{
    const auto perform = cellSelectors().constFind(selector);
    // An unknown selector or a null cell leaves everything as it was apart from the log line, so
    // content naming an unsupported setter still gives a usable row.
    if (!cell || perform == cellSelectors().constEnd()) {
        platform::logf("%@ doesn't respond to selector %@",
                       cell ? QString::fromLatin1(cell->metaObject()->className()) : QStringLiteral("nil"), selector);
        return;
    }
    perform.value()(*cell, value, subcell);
}


QString EpisodeDetailsTable::sectionNameAt(int section) const
{
    // Each step falls back to a default value, so a section number out of range or a malformed
    // entry gives an empty name instead of failing.
    return m_screen.tableContent().value(FVCollectionItemDetailsSectionsOrderKey)
        .toList()
        .value(section)
        .toMap()
        .value(FVCollectionItemDetailsSectionNameKey)
        .toString();
}

QVariantList EpisodeDetailsTable::rowsOfSection(int section) const
{
    // Two lookups: number to name, then name to rows. A section that is listed but has no rows in
    // the map comes out as an empty list.
    return m_screen.tableContent().value(sectionNameAt(section)).toList();
}

int EpisodeDetailsTable::numberOfSections(platform::TableView *)
{
    return int(m_screen.tableContent().value(FVCollectionItemDetailsSectionsOrderKey).toList().size());
}

int EpisodeDetailsTable::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(rowsOfSection(section).size());
}

QString EpisodeDetailsTable::titleForHeaderInSection(platform::TableView *, int section)
{
    // Reads the same order entry as sectionNameAt, but the localized name: the plain one is a
    // lookup key and is not used for display.
    return m_screen.tableContent().value(FVCollectionItemDetailsSectionsOrderKey)
        .toList()
        .value(section)
        .toMap()
        .value(FVCollectionItemDetailsLocalizedSectionNameKey)
        .toString();
}

platform::TableViewCell *EpisodeDetailsTable::cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString section = sectionNameAt(indexPath.section());
    const QVariantList rows = rowsOfSection(indexPath.section());
    const QColor background = themeColor(ThemeKey::DetailsCellBackgroundColor);

    // With no rows an invalid variant is passed on, which becomes a default CompletenessInfo.
    if (section == FVCollectionItemDetailsCompletenessSectionName)
        return configureDetailsCompletenessTableViewCellWithCompletenessInfo(rows.isEmpty() ? QVariant() : rows.last());

    // Created anew with an empty identifier instead of dequeued, so layout 3 is set on a fresh
    // cell and not on one that other rows are reusing.
    if (isLongTextSection(section)) {
        const QVariantMap row = rows.isEmpty() ? QVariantMap() : rows.last().toMap();
        auto *cell = new FVMovieDetailsTableViewCell(QString(), 0);
        cell->setBackgroundColor(background);
        cell->setLayoutType(3, 0);
        cell->setIsSelectable(true, 0);
        cell->setIsGrayed(row.value(FVCollectionItemDetailsRowKeyIsGray).toBool(), 0);
        cell->detailLabels().value(0)->setText(QString());
        QString text = row.value(FVCollectionItemDetailsRowKeyTitleValue).toString();
        // The whole text opens in its own screen.
        if (text.size() > descriptionLength)
            text = text.left(descriptionLength) + QStringLiteral("...");
        cell->titleLabels().value(0)->setText(text);
        return cell;
    }

    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // The cast gives null both when nothing is waiting for reuse and when the cell is of another
    // type; either way a new one is made.
    auto *cell = dynamic_cast<FVMovieDetailsTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new FVMovieDetailsTableViewCell(identifier, 0);
        cell->setBackgroundColor(background);
    }
    const QVariantMap row = rows.value(indexPath.row()).toMap();
    // Detail, image and title are set even when the row lacks them, because a reused cell still
    // carries those of its previous row.
    cell->detailLabels().value(0)->setText(row.value(FVCollectionItemDetailsRowKeyDetailValue).toString());
    const QString imageName = row.value(FVCollectionItemDetailsRowKeyImageName).toString();
    cell->imageViews().value(0)->setImage(imageName.isEmpty() ? platform::Image() : platform::Image::named(imageName));
    QString title = row.value(FVCollectionItemDetailsRowKeyTitleValue).toString();
    if (row.contains(FVCollectionItemDetailsRowKeyLayoutType))
        cell->setLayoutType(row.value(FVCollectionItemDetailsRowKeyLayoutType).toUInt(), 0);
    // The presence of an action decides whether the row can be tapped; didSelectRowAtIndexPath
    // later asks the cell for this.
    cell->setIsSelectable(row.contains(FVCollectionItemDetailsRowKeyAction), 0);
    // Only a missing title key counts as empty, and only in the personal data section. A title
    // that is present but blank is shown blank, without the placeholder.
    const bool empty = section == FVCollectionItemDetailsPersonalDataSectionName && !row.contains(FVCollectionItemDetailsRowKeyTitleValue);
    cell->setIsEmpty(empty, 0);
    if (empty)
        title = platform::localized(QStringLiteral("(tap to add)"));
    cell->titleLabels().value(0)->setText(title);
    cell->setIsGrayed(row.value(FVCollectionItemDetailsRowKeyIsGray).toBool(), 0);
    const QString selector = row.value(FVCollectionItemDetailsRowKeyCustomCellSelector).toString();
    // Tests that the value's key is present, not that the value is set, so a null value still
    // reaches the setter. It runs after the general setup and so has the last word on the cell.
    if (!selector.isEmpty() && row.contains(FVCollectionItemDetailsRowKeyValueForCustomCellSelector))
        performCellSelector(cell, selector, row.value(FVCollectionItemDetailsRowKeyValueForCustomCellSelector), 0);
    return cell;
}

std::optional<double> EpisodeDetailsTable::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QString section = sectionNameAt(indexPath.section());
    const QVariantList rows = rowsOfSection(indexPath.section());
    if (section == FVCollectionItemDetailsCompletenessSectionName)
        return heightForDetailsCompletenessTableViewCellWithCompletenessInfo(rows.isEmpty() ? QVariant() : rows.last());
    // For an empty long-text section the index is -1, for which value() returns a default, giving
    // an empty map; last() requires a non-empty list.
    const QVariantMap row = isLongTextSection(section) ? rows.value(rows.size() - 1).toMap() : rows.value(indexPath.row()).toMap();
    return FVMovieDetailsTableViewCell::heightForDetailInfo(row, section, Toolbox::isIPad() ? 440 : 260);
}

void EpisodeDetailsTable::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString section = sectionNameAt(indexPath.section());
    if (section == FVCollectionItemDetailsCompletenessSectionName)
        return;
    const QVariantList rows = rowsOfSection(indexPath.section());
    // Must precede last() and at() below, which need the row to exist. With no rows, row 0 already
    // fails the test.
    if (indexPath.row() >= rows.size())
        return;
    const QVariantMap row = isLongTextSection(section) ? rows.last().toMap() : rows.at(indexPath.row()).toMap();
    auto *cell = dynamic_cast<FVMovieDetailsTableViewCell *>(tableView->cellForRowAtIndexPath(indexPath));
    // Null when the table has no details cell for the path, for instance one that is not on
    // screen.
    if (!cell || !cell->isSelectableOnIndex(0))
        return;
    const QString selector = row.value(FVCollectionItemDetailsRowKeyAction).toString();
    const QVariantMap info{{QStringLiteral("indexPath"), QVariant::fromValue(indexPath)},
                           {QStringLiteral("subcell"), 0},
                           {QStringLiteral("detailInfo"), row}};
    if (section != FVCollectionItemDetailsPersonalDataSectionName) {
        m_screen.performRowAction(selector, info);
        return;
    }
    // The answer may arrive after the screen is gone, so the callback holds a guarded pointer and
    // its own copies of the selector, info and path.
    QPointer<EpisodeDetails> guard(&m_screen);
    m_screen.actions().withLock(EpisodeDetailsActions::Lock::editing, 0.6, [guard, selector, info, indexPath](int answer) {
        if (!guard)
            return;
        // Only a cancel stops here, clearing the highlight of the tapped row. Answers 1 and 2 both
        // go on to the action.
        if (answer == 0) {
            guard->tableView()->deselectRowAtIndexPath(indexPath, false);
            return;
        }
        guard->performRowAction(selector, info);
    });
}

DetailsCompletenessTableViewCell *EpisodeDetailsTable::configureDetailsCompletenessTableViewCellWithCompletenessInfo(const QVariant &info)
{
    if (!m_detailsCompletenessTableViewCellCached) {
        // Pooled by the table under its own identifier rather than dropped, so this one cell
        // is kept for showing and measuring.
        m_detailsCompletenessTableViewCellCached = new DetailsCompletenessTableViewCell(QStringLiteral("EpisodeDetailsCompletenessCell"));
        m_detailsCompletenessTableViewCellCached->setDelegate(this);
    }
    if (platform::TableView *table = m_screen.tableView())
        (void)table->dequeueReusableCell(m_detailsCompletenessTableViewCellCached->reuseIdentifier());
    DetailsCompletenessTableViewCellOptions options;
    options.isShowMoreButtonHidden = m_isShowMoreButtonHidden;
    options.isAddMissingDataHidden = true;
    const CompletenessInfo completeness = info.value<CompletenessInfo>();
    // Either condition is enough: a record that is complete but still has improvable fields gets
    // canBeImproved. Only complete data with nothing left to improve counts as completed.
    options.completenesState = completeness.isImprovableFieldsExist() || !completeness.isDataCompleted()
        ? DetailsCellCompletenessState::canBeImproved
        : DetailsCellCompletenessState::completed;
    m_detailsCompletenessTableViewCellCached->configure(completeness, options);
    return m_detailsCompletenessTableViewCellCached;
}

double EpisodeDetailsTable::heightForDetailsCompletenessTableViewCellWithCompletenessInfo(const QVariant &info)
{
    // Filled before measuring, since the height depends on the content and on whether the "show
    // more" button is hidden. This is the same cell that is shown, so measuring also updates it.
    DetailsCompletenessTableViewCell *cell = configureDetailsCompletenessTableViewCellWithCompletenessInfo(info);
    platform::TableView *table = m_screen.tableView();
    // Without a table the width of the screen's own view stands in.
    return cell->fittingSize(table ? table->bounds().width() : m_screen.view()->bounds().width()).height();
}

void EpisodeDetailsTable::detailsCompletenessTableViewCellDidTapShowMoreButton(DetailsCompletenessTableViewCell *cell, platform::Button *)
{
    platform::TableView *table = m_screen.tableView();
    const platform::IndexPath path = table ? table->indexPathForCell(cell) : platform::IndexPath();
    // A cell that is not in the table has no row to reload, and the flag then stays unchanged.
    if (!path.isValid())
        return;
    // Set before the reload, which configures and measures the cell again from this flag. Nothing
    // here sets it back, so the button stays hidden as long as this object lives.
    m_isShowMoreButtonHidden = true;
    table->reloadRowsAtIndexPaths({path}, platform::TableView::RowAnimation::None);
}
