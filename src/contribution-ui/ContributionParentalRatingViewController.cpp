/*
 * Runs the editor for a title's parental rating: a list of ratings to choose from, a free
 * description and, for some countries, a switch to the series scale. viewDidLoad decides which
 * sections exist, and their order in m_sections gives the table's section numbers that the table
 * methods look up. The scale switch leads to loadRatings, which replaces the list, and a tap on a
 * rating changes m_choosedItem, on which the contribute button depends. fillCollectionItem finally
 * writes the choice, the description and the flags into the title. The title and the model have to
 * be set before the view loads.
 */
#include "contribution-ui/ContributionParentalRatingViewController.h"

#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/UnplacedViews.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"

#include <QDebug>
#include <QVariant>

ContributionParentalRatingViewController::ContributionParentalRatingViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionParentalRatingViewController::~ContributionParentalRatingViewController()
{
    // The adult row is never offered, the scale row only for a series.
    platform::deleteUnplacedViews({m_serieParentalRatingSwitch, m_adultParentalRatingSwitch});
}

// Empty until viewDidLoad has made the description row.
QString ContributionParentalRatingViewController::parentalRatingDescription() const
{
    return m_descriptionRow ? m_descriptionRow->text() : QString();
}

void ContributionParentalRatingViewController::loadView()
{
    ContributionScreenParts::loadRootWithTable(this);
}

// Needs a model that supports the scale and a title whose country appears among the series
// ratings; with no country the answer is no. viewDidLoad uses it to add the switch row and
// fillCollectionItem to decide whether to write the flag, so the two follow the same rule.
bool ContributionParentalRatingViewController::offersSerieScale() const
{
    if (!contributionMainModel() || !contributionMainModel()->supportsSerieParentalRating() || !collectionItem())
        return false;
    const QString country = collectionItem()->parentalRatingCountry();
    return !country.isEmpty() && VOVovazuduZeridav::sharedManager().rateNamesForSerie(true).contains(country);
}

void ContributionParentalRatingViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    const auto makeSwitch = [this](bool on) {
        auto *control = new platform::Switch;
        // The state is set before the action is attached, so this first value cannot reach
        // switchValueChanged while the screen is still being built.
        control->setOn(on);
        control->addAction(platform::Control::ValueChanged, [this](platform::Control *sender) {
            switchValueChanged(static_cast<platform::Switch *>(sender));
        });
        return control;
    };
    m_serieParentalRatingSwitch = makeSwitch(m_serieParentalRating);
    m_adultParentalRatingSwitch = makeSwitch(m_adultParentalRating);
    m_descriptionRow = new ContributionDescriptionRow(
        view(), tableView(), {platform::localized(QStringLiteral("Parental Rating Description")), 0.5, true, false}, this);
    // The position in m_sections is the section number. With the scale offered, type is 0, values
    // 1 and description 2; without it, values is 0 and description 1.
    if (offersSerieScale())
        m_sections.append(SectionType::type);
    m_sections.append(SectionType::values);
    m_sections.append(SectionType::description);
    // The number depends on whether the type section was added, so it is looked up only after the
    // list is complete: 2 with the scale, 1 without.
    m_descriptionRow->setSection(int(m_sections.indexOf(SectionType::description)));
    // Has to follow the filling of m_sections, as the table is reloaded only when the values
    // section is present.
    loadRatings();
    applicationThemeDidChange();
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionParentalRatingViewController::loadRatings()
{
    const QString country = collectionItem() ? collectionItem()->parentalRatingCountry() : QString();
    // An empty country is passed as no value, so the row models can tell "no country" from a
    // country's name.
    m_items = ContributionMainModel::parentalRatingRowModels(country.isEmpty() ? std::nullopt : std::optional<QString>(country),
                                                             m_serieParentalRating);
    // The list changes length with the scale: the section is read again whole.
    if (m_sections.contains(SectionType::values))
        tableView()->reloadData();
}

void ContributionParentalRatingViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    // The row exists only from viewDidLoad on, so a theme change before that passes it by.
    // viewDidLoad calls this method again once the row is made.
    if (m_descriptionRow)
        m_descriptionRow->applyTheme(applicationTheme());
}

void ContributionParentalRatingViewController::updateContributeButtonState()
{
    // A chosen rating is enough; the description may stay empty.
    setContributeButtonEnabled(bool(m_choosedItem));
}

void ContributionParentalRatingViewController::switchValueChanged(platform::Switch *sender)
{
    // One handler serves both switches and tells them apart by pointer. The scale changes which
    // ratings are listed, so they are loaded again, while the adult flag is only kept for
    // fillCollectionItem.
    if (sender == m_serieParentalRatingSwitch) {
        m_serieParentalRating = sender->isOn();
        loadRatings();
    } else if (sender == m_adultParentalRatingSwitch) {
        m_adultParentalRating = sender->isOn();
    } else {
        // A sender that is neither switch is a programming error. It is written into a string
        // first because qFatal takes C text, and qFatal then ends the program.
        QString description;
        QDebug(&description) << sender;
        qFatal("Uncknown switch sender: %s", qPrintable(description));
    }
}

int ContributionParentalRatingViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // Only the ratings vary in number, with no rows when no list is available. The other sections
    // have a single row each.
    if (m_sections.value(section) == SectionType::values)
        return m_items ? int(m_items->size()) : 0;
    return 1;
}

platform::TableViewCell *ContributionParentalRatingViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                        const platform::IndexPath &indexPath)
{
    const SectionType section = m_sections.value(indexPath.section());
    // The identifier is derived from the section kind, so a reused cell already has the layout of
    // its kind.
    const QString identifier = ContributionScreenParts::reuseIdentifier(int(section));
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // Switch and description cells get their content once, when they are made, and can be returned
    // unchanged. Rating cells go on, because a reused one may still show another row's rating and
    // mark.
    if (cell && section != SectionType::values)
        return cell;
    if (!cell) {
        cell = ContributionScreenParts::makeValueCell(identifier);
        switch (section) {
        case SectionType::type:
            cell->textLabel()->setText(platform::localized(QStringLiteral("TV Series")));
            cell->setAccessoryView(m_serieParentalRatingSwitch);
            return cell;
        case SectionType::adult:
            cell->textLabel()->setText(platform::localized(QStringLiteral("Adult")));
            cell->setAccessoryView(m_adultParentalRatingSwitch);
            return cell;
        case SectionType::description:
            m_descriptionRow->configureCell(cell);
            return cell;
        case SectionType::values:
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
            break;
        }
    }
    // Reached by new and reused rating cells. The chosen item goes along so that the mark matches
    // the current choice, and a row past the end of the list gives a null item.
    ContributionScreenParts::showChoice(cell, m_items ? m_items->value(indexPath.row()) : nullptr, m_choosedItem);
    return cell;
}

void ContributionParentalRatingViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &indexPath)
{
    // Cells get their size only now; the text view follows it from here on.
    if (m_sections.value(indexPath.section()) == SectionType::description)
        m_descriptionRow->layoutInCell(cell);
}

std::optional<double> ContributionParentalRatingViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                                       const platform::IndexPath &indexPath)
{
    // The description row knows its own height, as it holds a text view; the other rows take the
    // standard one.
    if (m_sections.value(indexPath.section()) == SectionType::description)
        return m_descriptionRow->rowHeight();
    return ContributionDescriptionRow::standardRowHeight(tableView);
}

void ContributionParentalRatingViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                                      const platform::IndexPath &indexPath)
{
    // Taps on the switch and description rows choose nothing.
    if (m_sections.value(indexPath.section()) != SectionType::values || !m_items)
        return;
    const ContributionSelectRowModelPtr row = m_items->value(indexPath.row());
    if (!row)
        return;
    ContributionScreenParts::toggleChoice(tableView, indexPath, *m_items, row, m_choosedItem);
    // The button depends on m_choosedItem, so it is recomputed right after the choice may have
    // changed.
    updateContributeButtonState();
}

void ContributionParentalRatingViewController::fillCollectionItem()
{
    // The order of the keys matters: with the keys "a" and "b", the rating goes to "a" and the
    // description to "b". The model must be set, as it is used without a check.
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    const CollectionItemPtr &item = collectionItem();
    // With nothing chosen, an invalid QVariant is written in place of a rating.
    item->setDataValue(m_choosedItem ? m_choosedItem->value() : QVariant(), keys.first());
    item->setDataValue(parentalRatingDescription(), keys.last());
    if (offersSerieScale())
        item->setDataValue(qint64(m_serieParentalRating ? 1 : 0), QStringLiteral("serie_parental_rating"));
    // The screen offers no "Adult" row, so the flag goes out as off.
    if (contributionMainModel()->supportsAdultParentalRating())
        item->setDataValue(qint64(m_adultParentalRating ? 1 : 0), QStringLiteral("adult_parental_rating"));
}
