/*
 * Runs a two-section table in which the user picks a source for the description and types the
 * text. Loading the view creates the shared description row, fixes the section order and fetches
 * the source rows. The table callbacks then look up each section in m_sections and either serve a
 * source row or hand over to the description row. Edits and source choices both end in
 * updateContributeButtonState, which allows contributing only when both parts are there.
 * fillCollectionItem finally writes the two values to the collection item.
 */
#include "contribution-ui/ContributionDescriptionMovieItemViewController.h"

#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "settings/ThemeSettings.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"

#include <QPointer>
#include <QVariant>

ContributionDescriptionMovieItemViewController::ContributionDescriptionMovieItemViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionDescriptionMovieItemViewController::~ContributionDescriptionMovieItemViewController() = default;

QString ContributionDescriptionMovieItemViewController::descriptionText() const
{
    // The row is created in viewDidLoad; before that the description counts as empty.
    return m_descriptionRow ? m_descriptionRow->text() : QString();
}

void ContributionDescriptionMovieItemViewController::loadView()
{
    ContributionScreenParts::loadRootWithTable(this);
}

void ContributionDescriptionMovieItemViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    // The row needs the view and the table, so it is made only after the base class has loaded.
    // The options set a cap of a quarter of the visible height, keep the caret in view and skip
    // the extra height update after the keyboard moves.
    m_descriptionRow = new ContributionDescriptionRow(
        view(), tableView(), {platform::localized(QStringLiteral("Description")), 0.25, true, false}, this);
    // The row looks up its cell by section position, while this passes the enum value. Both are 1
    // only because description stands second in m_sections; a change of order there must be
    // matched here.
    m_descriptionRow->setSection(int(SectionType::description));
    // The row stores the new text before it calls this handler, so descriptionText() already
    // returns the edited text when the button is updated.
    m_descriptionRow->setTextDidChange([this](const QString &) { updateContributeButtonState(); });
    m_sections = {SectionType::values, SectionType::description};
    // With another kind of model m_items stays unset: the source section then has no rows, no
    // source can be chosen and the button stays disabled.
    if (dynamic_cast<ContributionMovieItemMainModel *>(contributionMainModel().get())) {
        m_items = ContributionMovieItemMainModel::descriptionSourceRowModels();
        tableView()->reloadData();
    }
    applicationThemeDidChange();
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionDescriptionMovieItemViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    if (m_descriptionRow)
        m_descriptionRow->applyTheme(applicationTheme());
}

void ContributionDescriptionMovieItemViewController::updateContributeButtonState()
{
    // Text alone is not enough, a source must be chosen too. The text is not trimmed, so a single
    // space counts as a description.
    setContributeButtonEnabled(!descriptionText().isEmpty() && m_choosedItem);
}

int ContributionDescriptionMovieItemViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    if (m_sections.value(section) == SectionType::values)
        return m_items ? int(m_items->size()) : 0;
    return 1;
}

platform::TableViewCell *ContributionDescriptionMovieItemViewController::cellForRowAtIndexPath(
    platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const SectionType section = m_sections.value(indexPath.section());
    const QString identifier = ContributionScreenParts::reuseIdentifier(int(section));
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // A reused description cell already holds the text view and its placeholder, so it goes back
    // untouched and must not reach showChoice below.
    if (cell && section == SectionType::description)
        return cell;
    if (!cell) {
        cell = ContributionScreenParts::makeValueCell(identifier);
        if (section == SectionType::description) {
            m_descriptionRow->configureCell(cell);
            return cell;
        }
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    }
    // QList::value returns a null row for an index outside the list, so showChoice gets null both
    // then and when there are no items.
    ContributionScreenParts::showChoice(cell, m_items ? m_items->value(indexPath.row()) : nullptr, m_choosedItem);
    return cell;
}

void ContributionDescriptionMovieItemViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &indexPath)
{
    // Cells get their size only now; the text view follows it from here on.
    if (m_sections.value(indexPath.section()) == SectionType::description)
        m_descriptionRow->layoutInCell(cell);
}

std::optional<double> ContributionDescriptionMovieItemViewController::heightForRowAtIndexPath(
    platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (m_sections.value(indexPath.section()) == SectionType::description)
        return m_descriptionRow->rowHeight();
    return ContributionDescriptionRow::standardRowHeight(tableView);
}

void ContributionDescriptionMovieItemViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                                           const platform::IndexPath &indexPath)
{
    if (m_sections.value(indexPath.section()) != SectionType::values || !m_items)
        return;
    const ContributionSelectRowModelPtr row = m_items->value(indexPath.row());
    // Only rows whose value is a string can be chosen; a tap on any other row changes nothing.
    if (!row || row->value().typeId() != QMetaType::QString)
        return;
    const QString value = row->value().toString();
    QString refusal;
    // The comparison is exact and case-sensitive, so these strings must stay equal to the values
    // in the model's source rows.
    if (value == QLatin1String("IMDB"))
        refusal = QStringLiteral("Descriptions from IMDB is copyrighted by IMDB and may not be contributed to the service");
    else if (value == QLatin1String("MovieDB"))
        refusal = QStringLiteral(
            "Descriptions from The Movie DB is copyrighted by The Movie DB and may not be contributed to the service");
    // A refused source leaves m_choosedItem as it was, so an earlier choice and the button state
    // survive. The row stays selected until OK is pressed, and the guarded pointer covers a table
    // destroyed while the alert is open.
    if (!refusal.isEmpty()) {
        QPointer<platform::TableView> table(tableView);
        CustomAlertController::makeWithTitle(
            QStringLiteral("Filvano"), platform::localized(refusal),
            QList<AlertAction>{{platform::localized(QStringLiteral("OK")), AlertAction::Style::Default,
                                [table, indexPath](const AlertAction &) {
                                    if (table)
                                        table->deselectRowAtIndexPath(indexPath, true);
                                }}})
            ->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
        return;
    }
    ContributionScreenParts::toggleChoice(tableView, indexPath, *m_items, row, m_choosedItem);
    // The button depends on m_choosedItem, so it is updated after the choice has been handled.
    updateContributeButtonState();
}

void ContributionDescriptionMovieItemViewController::fillCollectionItem()
{
    // The order of the keys matters: the first receives the text and the last the source. With a
    // single key the source would overwrite the text. If nothing is chosen, an invalid QVariant is
    // written as the source.
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    collectionItem()->setDataValue(descriptionText(), keys.first());
    collectionItem()->setDataValue(m_choosedItem ? m_choosedItem->value() : QVariant(), keys.last());
}
