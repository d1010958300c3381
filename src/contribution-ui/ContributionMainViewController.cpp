/*
 * Runs the screen that lists what can be added to a title and opens the editor for the chosen
 * kind. The rows are generated from the title in viewDidLoad, so the title has to be set before
 * the view loads. A tap goes through openRow, which remembers the row's model, makes the checks of
 * its kind and ends in performRowSegue; prepareForSegue then gives the title and that model to the
 * editor. A description may first need a download, which runs on a background queue and comes back
 * to the main queue to go on. When a sync operation on the title stops, the title is read again
 * from the database and the rows are rebuilt.
 */
#include "contribution-ui/ContributionMainViewController.h"

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionTableContent.h"
#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "service/RecordService.h"
#include "settings/ErrorAlert.h"
#include "settings/ThemeSettings.h"
#include "settings/UserDefaultsManager.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFont>
#include <QFontMetricsF>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>
#include <cmath>

namespace {

// The bytes are read as Latin-1, so the literals passed in should stay plain ASCII: a UTF-8
// character of several bytes would come out as several wrong ones.
QString entryText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

// Kept as raw characters and localized only when prepareForSegue fills the help screen, so no
// lookup happens during static initialization.
const char *const entryHelpText =
    "Adding data to profiles serves as a direct contribution to the data in our online service, which means that your "
    "data addition will affect all users having the same profile in their collection.\n\nContributing to our online "
    "service is an privilege available only to the users who contribute correct data according to guidelines. "
    "Contributing incorrect information will lead to warnings, and ultimately inability to contribute to the "
    "service.\n\nIf you are unsure if the data you are adding is correct, for the quality sake of our service, please "
    "avoid adding it. Thank you for supporting our service, and for your concern for data quality.";

constexpr double noDataLabelMargin = 20;

} // namespace

ContributionMainViewController::ContributionMainViewController(QObject *parent) : FVBaseViewController(parent) {}

ContributionMainViewController::~ContributionMainViewController() = default;

platform::ViewController *ContributionMainViewController::makeNavigationController()
{
    return new FVBaseNavigationController(new ContributionMainViewController);
}

// Builds the views by hand: the table fills the container and the container fills the root, and
// both stretch in width and height to follow a resize. The label gets no frame here;
// viewDidLayoutSubviews sets it once the real bounds are known.
void ContributionMainViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_contributeItemPropertiesContainerView = new platform::View(root->bounds(), root);
    m_contributeItemPropertiesContainerView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    auto *table = new platform::TableView(platform::TableView::Style::Grouped);
    table->setFrame(m_contributeItemPropertiesContainerView->bounds());
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_contributeItemPropertiesContainerView->addSubview(table);
    setTableView(table);
    m_noDataToContributeLabel = new platform::Label(root);
    m_noDataToContributeLabel->setNumberOfLines(0);
    m_noDataToContributeLabel->setTextAlignment(Qt::AlignCenter);
    setView(root);
}

void ContributionMainViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The start handler has an empty body, so only the end of an operation changes this screen.
    ContributionScreenParts::observeSyncOperations(
        this, m_observers, [this](const platform::Notification &n) { collectionItemSyncOperationDidStart(n); },
        [this](const platform::Notification &n) { collectionItemSyncOperationDidStop(n); });
    m_noDataToContributeLabel->setFont(NamedFonts::tableViewTitleFont());
    m_noDataToContributeLabel->setText(entryText("This profile does not have any data that can be added."));
    m_cancelButton = new platform::BarButtonItem(entryText("Cancel"), platform::BarButtonItem::Style::Plain,
                                                 [this](platform::BarButtonItem *) { cancelButtonDidPress(); }, this);
    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    auto *help = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")), platform::BarButtonItem::Style::Plain,
                                             [this](platform::BarButtonItem *) { contributeHelpButtonDidPress(); }, this);
    help->setTintColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, applicationTheme()));
    navigationItem()->setRightBarButtonItem(help);
    setTitle(entryText("Add Missing Data"));
    // Without a title an empty list is stored rather than nothing, so from here on the optional
    // holds a value and the screen shows the label instead of the table.
    m_tableContent = m_collectionItem ? generateContributionTableContent(*m_collectionItem) : QList<ContributionMainModelPtr>();
    updateNoDataState();
    // This ends in reloadData, so the rows built just above are drawn without a separate reload.
    // It needs the label, container and table from loadView.
    applicationThemeDidChange();
    // Help opens on each load of the view, not only when its button is pressed.
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionMainViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // The margin applies to the left and right only. In bounds 320 wide the label starts at 20 and
    // is 280 wide, over the full height, so the text stays clear of the edges.
    const QRectF area = view()->bounds();
    m_noDataToContributeLabel->setFrame(area.adjusted(noDataLabelMargin, 0, -noDataLabelMargin, 0));
}

void ContributionMainViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The chosen row stays selected while its editor is open and is cleared here on the way back.
    // The path is invalid when nothing was selected, as on the first appearance.
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void ContributionMainViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    AnalyticsHelper::GeneralEvent::screenPresented(AnalyticsHelper::Screen::contribution).send();
}

void ContributionMainViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor, theme);
    view()->setBackgroundColor(background);
    m_contributeItemPropertiesContainerView->setBackgroundColor(background);
    tableView()->setBackgroundColor(background);
    m_noDataToContributeLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    tableView()->reloadData();
}

// A list not yet made and an empty one count the same. The table and the label are set to opposite
// states, so exactly one of them is visible.
void ContributionMainViewController::updateNoDataState()
{
    const bool empty = !m_tableContent || m_tableContent->isEmpty();
    tableView()->setHidden(empty);
    m_noDataToContributeLabel->setHidden(!empty);
}

int ContributionMainViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return m_tableContent ? int(m_tableContent->size()) : 0;
}

QString ContributionMainViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    // The instruction belongs to the first section; for another section the empty string also
    // makes heightForHeaderInSection return no height.
    if (section != 0)
        return {};
    return entryText("Please select the type of data you would like to add. Data options not listed is already specified on "
                "the profile, or cannot be added using this client. If existing data on the title is incorrect, please "
                "use the 'Report Incorrect Data' function.");
}

platform::TableViewCell *ContributionMainViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    // The reuse identifier comes from the theme. Colours are set only when a cell is made, so a
    // theme with a different identifier gets new cells instead of ones coloured for the previous
    // theme.
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type, and a new one is made in either case.
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        const FVThemeManager &themes = FVThemeManager::sharedManager();
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    // value() returns a null pointer for a row past the end, which shows as an empty title instead
    // of failing.
    const ContributionMainModelPtr row = m_tableContent ? m_tableContent->value(indexPath.row()) : nullptr;
    // Set for new and reused cells alike, or a reused cell would keep the title of its former row.
    cell->textLabel()->setText(row ? row->title() : QString());
    return cell;
}

std::optional<double> ContributionMainViewController::heightForHeaderInSection(platform::TableView *tableView, int section)
{
    const QString header = titleForHeaderInSection(tableView, section);
    if (header.isEmpty())
        return std::nullopt;
    // As the table draws a grouped header: 13-pixel capitals, 16 points in from each side.
    QFont font;
    font.setPixelSize(13);
    // The 32 is twice the 16-point side inset: a table 320 wide leaves 288 for the text. Before
    // layout the width may be 0, which would give -32, so 1 is the lower limit.
    const double width = qMax(1.0, tableView->bounds().width() - 32);
    // The box is 10000 high so that only the width limits the text and it wraps as often as it
    // needs. Measuring the capitals matters because they are wider and may take more lines than
    // the mixed-case text.
    const QRectF text = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 10000), int(Qt::AlignLeft | Qt::TextWordWrap),
                                                         header.toUpper());
    // Rounding up keeps the last line from being cut: a text 95.2 high becomes 96, and with the 24
    // of spacing the header is 120.
    return std::ceil(text.height()) + 24;
}

void ContributionMainViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    openRow(indexPath.row());
}

// Clears the selection for choices that open no other screen. After a choice that does open one,
// viewWillAppear clears it on return.
void ContributionMainViewController::deselectSelectedRow()
{
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, true);
}

void ContributionMainViewController::showAlert(const QString &message)
{
    CustomAlertController::makeWithTitle(QString(), message)
        ->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}

// Stores the model before any check, because performRowSegue and prepareForSegue read it from the
// member. Inside the switch, break means the editor may open, while return means the choice ends
// here with an alert shown and the selection cleared.
void ContributionMainViewController::openRow(int row)
{
    // This method is public, so the index is checked here: with three rows, 0 to 2 pass, while -1
    // and 3 do nothing.
    if (!m_tableContent || row < 0 || row >= m_tableContent->size())
        return;
    m_selectedContributionMainModel = m_tableContent->at(row);
    switch (m_selectedContributionMainModel->modelType()) {
    case ContributionMainModelType::covers:
        // The setting is read at each tap, so switching it on takes effect without rebuilding the
        // rows.
        if (!UserDefaultsManager::sharedManager().defs().value(QStringLiteral("SyncUpdateProfiles")).toBool()) {
            showAlert(entryText("Cover contributions will go through moderation, and are therefore not directly applied to the "
                           "profiles. You must enable \"Update Profiles\" in settings to contribute covers, as you "
                           "otherwise will not receive the contributed cover update on approval."));
            deselectSelectedRow();
            return;
        }
        break;
    case ContributionMainModelType::childMovieItems:
        // Both refusals rest on fields of a disc. A title of another type skips them and goes
        // straight to the editor.
        if (auto *disc = dynamic_cast<DiscItem *>(m_collectionItem.get())) {
            const QString imdbId = disc->imdbId();
            QString refusal;
            // An id of all zeros counts as no movie. "tt0000012" is refused here, while
            // "tt0000000" or an empty id goes on to the series check. When a title has both
            // connections, the movie text is the one shown.
            if (!imdbId.isEmpty() && imdbId != QLatin1String("tt0000000"))
                refusal = entryText("This profile is holds a movie id, and is through that connected to a single movie. The "
                               "option to assign movies cannot be used on a title already connected to a single movie. If "
                               "you believe this assignment is incorrect, please use the report incorrect data function "
                               "to report it to our staff.");
            else if (!disc->tvSerieId().isEmpty())
                refusal = entryText("This title is currently connected to a TV Series. You cannot add movies to a title "
                               "connected to a TV Series. If you believe the connection to the TV Series is incorrect, "
                               "please use the report incorrect data function to report this to our staff.");
            if (!refusal.isEmpty()) {
                showAlert(refusal);
                deselectSelectedRow();
                return;
            }
        }
        break;
    case ContributionMainModelType::descriptionDiscItem: {
        // The rows are generated only from an existing title, which is why the pointer is used
        // here without a check.
        const qint64 size = m_collectionItem->backCoverSize();
        // 3 is the full size, the same number downloadFullBackCover asks for, so the editor can
        // open at once. A negative size means there is no cover and the choice is refused. The
        // remaining values, such as 0 or 1, lead to the download question.
        if (size == 3)
            break;
        if (size < 0) {
            showAlert(entryText("The description must match the rear cover of the title. Since no rear cover is available on "
                           "the title, and such is required by our staff for review, you cannot add a description."));
            deselectSelectedRow();
            return;
        }
        // The alert's action runs later and the screen may be gone by then. The guarded pointer
        // turns null in that case and the action does nothing.
        QPointer<ContributionMainViewController> self(this);
        CustomAlertController::makeWithTitle(
            QString(),
            entryText("The full-size back cover (190 kb) will be downloaded to be able to type the description from the back "
                 "cover."),
            QList<AlertAction>{{entryText("Cancel"), AlertAction::Style::Cancel, {}},
                               {entryText("OK"), AlertAction::Style::Default,
                                [self](const AlertAction &) {
                                    if (self)
                                        self->downloadFullBackCover();
                                }}})
            ->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
        // Runs as soon as the alert has been requested, before it is answered. The selected model
        // stays in its member, so the download can still open the right editor after the highlight
        // is gone.
        deselectSelectedRow();
        return;
    }
    // The other kinds need no check.
    default:
        break;
    }
    performRowSegue();
}

void ContributionMainViewController::performRowSegue()
{
    // When no segue is performed, no return from an editor would clear the row, so it is
    // deselected here.
    if (!ContributionStoryboard::performSegue(*this, m_selectedContributionMainModel->segueIdentifier(), this))
        deselectSelectedRow();
}

// Shows progress, loads the cover on the global queue, then returns to the main queue to remove
// the progress view and either report the error or open the editor.
void ContributionMainViewController::downloadFullBackCover()
{
    ProgressView::showInView(view());
    // The task holds its own pointer to the title, so the title stays alive through the load even
    // if the screen closes.
    const CollectionItemPtr item = m_collectionItem;
    // The background task tests this weak pointer and leaves the guarded screen pointer alone;
    // that one is used only on the main queue, where the screen lives.
    const std::weak_ptr<int> alive = m_lifetime;
    QPointer<ContributionMainViewController> self(this);
    platform::DispatchQueue::global().async([item, alive, self] {
        // This only stops a load that has not begun. If the screen closes during the load, the
        // load runs to its end and the main-queue part finds a null pointer.
        if (alive.expired())
            return;
        const platform::Status loaded = item->loadDataFromServer({{RecordService::loadBackCoverKey, qint64(3)}});
        // Views may be touched only on the main queue, so everything after the load is sent there
        // with a copy of the status.
        platform::DispatchQueue::main().async([loaded, self] {
            if (self)
                ProgressView::removeFromView(self->view());
            // The progress view is removed before this test, so it goes away on failure as well as
            // on success.
            if (!loaded.ok()) {
                ErrorAlert::showErrorAlert(loaded.error());
                return;
            }
            // Goes straight to the editor instead of through openRow, which would test the cover
            // size again.
            if (self)
                self->performRowSegue();
        });
    });
}

void ContributionMainViewController::performSegueWithIdentifier(const QString &identifier, QObject *sender)
{
    ContributionStoryboard::performSegue(*this, identifier, sender);
}

void ContributionMainViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    platform::ViewController *destination = segue->destinationViewController();
    // The help screen takes only a text, so it is handled first and returns before the title and
    // model are handed out.
    if (segue->identifier() == ContributionStoryboard::helpSegue) {
        if (auto *help = dynamic_cast<ContributionHelpViewController *>(destination))
            help->setText(entryText(entryHelpText));
        return;
    }
    // Both values must be set before the editor's view loads: the parental rating screen, for one,
    // reads them in its viewDidLoad to choose its sections. A destination of another type is left
    // as it is.
    if (auto *screen = dynamic_cast<BaseContributionViewController *>(destination)) {
        screen->setCollectionItem(m_collectionItem);
        screen->setContributionMainModel(m_selectedContributionMainModel);
    }
}

void ContributionMainViewController::contributeHelpButtonDidPress()
{
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionMainViewController::cancelButtonDidPress()
{
    // Inside a navigation controller that controller is the one presented, so it is dismissed with
    // everything in it; otherwise the screen dismisses itself. The cast gives both branches of the
    // conditional one common type.
    platform::ViewController *presented = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    presented->dismiss(true);
}

void ContributionMainViewController::collectionItemSyncOperationDidStop(const platform::Notification &notification)
{
    // Notifications about other titles are dropped first, before any database work.
    if (!BaseContributionViewController::notificationConcernsItem(notification, m_collectionItem))
        return;
    const QVariant type = notification.userInfo.value(QStringLiteral("operationType"));
    // A notification without a type is accepted. With one, only 0, 9 and 11 go on, so 5 is
    // ignored. A value that does not convert to a number reads as 0 and is accepted too.
    if (type.isValid()) {
        const qint64 value = type.toLongLong();
        if (value != 0 && value != 9 && value != 11)
            return;
    }
    if (m_collectionItem) {
        // The reload comes before the rows are generated, since they are derived from the title's
        // current values. A failure is only logged, and the rows are then built from what the
        // title holds in memory.
        const platform::Status reloaded = m_collectionItem->loadFromDatabase();
        if (!reloaded.ok())
            platform::logLine(QStringLiteral("Can't reload the title after a contribution: %1").arg(reloaded.error().localizedDescription()));
    }
    m_tableContent = m_collectionItem ? generateContributionTableContent(*m_collectionItem) : QList<ContributionMainModelPtr>();
    // Visibility is settled after the new list is in place: if the last missing piece was just
    // added, the table gives way to the label.
    updateNoDataState();
    tableView()->reloadData();
}
