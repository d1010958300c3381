/*
 * Shows the form in which a user checks a title before contributing it. m_tableContent holds the
 * rows as read-only models: viewDidLoad() builds them from the item, and an edit reported by a
 * cell replaces the model of its row and refreshes the contribute button. Hidden rows stay in the
 * content but not in the table, so shownIndexPath() and contentPositionOf() translate between the
 * two counts. The item is written only when the contribute button is pressed, once editing was
 * asked to end and the rows have passed the check, just before the sender starts.
 */
#include "contribution-ui/ContributionConfirmationViewController.h"

#include "adding/AddingScreens.h"
#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionLookups.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/IndexPath.h"
#include "platform/views/LinkButton.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "settings/StringCustoms.h"
#include "settings/ThemeSettings.h"
#include "settings/ShellConfiguration.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/services/KeyboardHandler.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDebug>
#include <QMetaType>
#include <QVariantMap>
#include <utility>

namespace {

using ConfirmationField = GeneralDataFieldType::Base;
using TextRow = ContributionConfirmationTextRow;
using SwitchRow = ContributionConfirmationSwitchRow;

// The English text is itself the key of the translation. It is read as Latin-1, so a literal
// passed here must not hold characters outside that set.
QString confirmationText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

void showConfirmationAlert(CustomAlertController *alert)
{
    alert->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}

constexpr double confirmationGuidelinesHeight = 44;
// Put into the IMDb row when "Not in IMDB" is switched on. With "tt" and seven zeros it has the 9
// characters that the alert for a wrong id asks for.
const QString confirmationNoImdbId = QStringLiteral("tt0000000");

// The text-field cell reads its keyboard as the field's own kind.
struct ConfirmationTextFieldRow {
    // Only a reference: the adapter must not outlive the row. It is used as a temporary inside a
    // configure() call, while the caller holds the row.
    const TextRow &row;
    QString detailTitle() const { return row.detailTitle(); }
    std::optional<QString> displayTitle() const { return row.displayTitle(); }
    std::optional<QString> placeholderTitle() const { return row.placeholderTitle(); }
    bool isPlaceholderActive() const { return row.isPlaceholderActive(); }
    std::optional<QString> iconName() const { return row.iconName(); }
    platform::TextField::KeyboardType keyboardType() const { return row.textFieldKeyboardType(); }
};

QString confirmationTextOrEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// A cleared field becomes an absent value rather than an empty string, so the rows have one form
// for "nothing entered".
std::optional<QString> confirmationNonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Both themes' identifiers are needed because the cells are registered once, in viewDidLoad(),
// while cellForRowAtIndexPath() asks for the identifier of whichever theme is current at that
// time.
QStringList confirmationCellIdentifiers()
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    return {themes.identifierForKey(ThemeKey::CellIdentifier, ThemeKey::WhiteTheme),
            themes.identifierForKey(ThemeKey::CellIdentifier, ThemeKey::BlackTheme)};
}

} // namespace

ContributionConfirmationViewController::ContributionConfirmationViewController(QObject *parent) : FVBaseViewController(parent)
{
    // The callbacks let the sender read the controller's present state each time it asks, so the
    // item and the bar button may be set after construction. They hold a bare this, which is why
    // the sender belongs to the controller and must not be handed to a longer-lived owner.
    ContributionSender::Host host;
    host.item = [this] { return m_collectionItem; };
    host.isCancelled = [this] { return m_isCancelled; };
    host.sendingChanged = [this] { refreshContributeButton(); };
    host.anchorItem = [this] { return m_contributeBarButtonItem.data(); };
    host.popoverBackground = [this] { return screenThemeColor(ThemeKey::PopoverControllerBackgroundColor); };
    // Created here rather than in viewDidLoad(), because refreshContributeButton() and the sync
    // observers use m_sender without testing it.
    m_sender = std::make_unique<ContributionSender>(*this, std::move(host));
}

ContributionConfirmationViewController::~ContributionConfirmationViewController() = default;

QString ContributionConfirmationViewController::contributionGuidelinesURLString()
{
    // The three parts are joined without a separator, so the configured address has to end with
    // the one it needs. The middle part goes through the translations, so a language can lead to a
    // page of its own; if the lookup gives "1033", the address ends in "1033.aspx".
    return ShellConfiguration::value("FILVANO_CONTRIBUTION_GUIDELINES_URL", QStringLiteral("ContributionGuidelinesURL"))
           + platform::localized(QStringLiteral("1033")) + QStringLiteral(".aspx");
}

void ContributionConfirmationViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Grouped);
    // The table may ask for rows before viewDidLoad() has built them: m_tableContent is then
    // empty, and value(section) yields an empty list instead of failing.
    table->setDataSource(this);
    table->setDelegate(this);
    root->addSubview(table);
    setTableView(table);
    // The views get no frames here, since the size of the link is known only once it has its
    // title; viewDidLayoutSubviews() places them.
    m_contributeItemGuidelinesView = new platform::View;
    m_contributeItemGuidelinesButton = new platform::LinkButton;
    m_contributeItemGuidelinesButton->addAction(platform::Control::TouchUpInside,
                                                [this](platform::Control *sender) { contributeItemGuidelinesButtonDidPress(sender); });
    m_contributeItemGuidelinesView->addSubview(m_contributeItemGuidelinesButton);
    root->addSubview(m_contributeItemGuidelinesView);
    setView(root);
}

void ContributionConfirmationViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // The keyboard lifts the guidelines and shortens the table.
    const QRectF bounds = view()->bounds();
    // m_contentViewBottom is the height the keyboard handler last reported. With a view 667 high
    // and a keyboard of 260, bottom is 407: the guidelines take 363 to 407 and the table the 363
    // above them. With a height of 0 the table gets 667 - 44 = 623.
    const double bottom = qMax(0.0, bounds.height() - m_contentViewBottom);
    m_contributeItemGuidelinesView->setFrame(QRectF(0, bottom - confirmationGuidelinesHeight, bounds.width(), confirmationGuidelinesHeight));
    const QSizeF link = m_contributeItemGuidelinesButton->intrinsicContentSize();
    m_contributeItemGuidelinesButton->setFrame(
        QRectF((bounds.width() - link.width()) / 2, (confirmationGuidelinesHeight - link.height()) / 2, link.width(), link.height()));
    tableView()->setFrame(QRectF(0, 0, bounds.width(), qMax(0.0, bottom - confirmationGuidelinesHeight)));
}

void ContributionConfirmationViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The handler's callback goes through a guarded pointer, which turns null when the controller
    // is destroyed, so a late keyboard report does nothing.
    QPointer<ContributionConfirmationViewController> self(this);
    m_keyboardHandler = std::make_unique<KeyboardHandler>([self](double height, double) {
        if (!self)
            return;
        // Only the height is stored; the frames follow in the next layout pass, so repeated
        // reports don't each move the views on the spot.
        self->m_contentViewBottom = height;
        self->view()->setNeedsLayout();
    });
    platform::TableView *table = tableView();
    for (const QString &themed : confirmationCellIdentifiers()) {
        // The identifier is captured by value, because the factory runs long after this loop's
        // variable is gone.
        table->registerCell(themed, [themed] { return new ContributionConfirmationTextFieldWithButtonCell(themed); });
        // The IMDb cell is registered under the bare themed identifier, the switch and covers
        // cells under their nibName followed by it. cellForRowAtIndexPath() builds the same
        // strings and casts by them, so both places must change together.
        const QString switchIdentifier = ContributionConfirmationSwitchTableViewCell::nibName + themed;
        table->registerCell(switchIdentifier, [switchIdentifier] { return new ContributionConfirmationSwitchTableViewCell(switchIdentifier); });
        const QString coversIdentifier = ContributionCoversTableViewCell::nibName + themed;
        table->registerCell(coversIdentifier, [coversIdentifier] { return new ContributionCoversTableViewCell(coversIdentifier); });
    }
    table->registerCell(DetailsTableViewCell::reuseIdentifier, [] { return new DetailsTableViewCell; });
    table->registerCell(DetailsTextFieldTableViewCell::reuseIdentifier, [] { return new DetailsTextFieldTableViewCell; });

    // The sender learns from these notifications when a sync operation starts and stops, and it
    // reports a change of its own state back through the host's sendingChanged, which refreshes
    // the contribute button.
    ContributionScreenParts::observeSyncOperations(
        this, m_observers, [this](const platform::Notification &n) { m_sender->collectionItemSyncOperationDidStart(n); },
        [this](const platform::Notification &n) { m_sender->collectionItemSyncOperationDidStop(n); });

    platform::NavigationItem *item = navigationItem();
    item->setLeftBarButtonItem(new platform::BarButtonItem(confirmationText("Cancel"), platform::BarButtonItem::Style::Plain,
                                                           [this](platform::BarButtonItem *sender) { cancelButtonDidPress(sender); }, this));
    m_contributeBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("ContributeIcon")),
                                                            platform::BarButtonItem::Style::Plain,
                                                            [this](platform::BarButtonItem *sender) { contributeDataButtonDidPress(sender); }, this);
    auto *help = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")), platform::BarButtonItem::Style::Plain,
                                             [this](platform::BarButtonItem *sender) { contributeHelpButtonDidPress(sender); }, this);
    help->setTintColor(screenThemeColor(ThemeKey::MainTintColor));
    item->setRightBarButtonItems({m_contributeBarButtonItem.data(), help});
    // The phone's bar leaves no room for the whole title between Cancel and the two buttons.
    setTitle(platform::Device::isPad() ? confirmationText("Contribute Item to Service") : confirmationText("Contribute Item"));
    m_contributeItemGuidelinesButton->setTitleFont(NamedFonts::tableViewSmallFooterAndHeaderFont());
    // The help is opened as part of loading, so the user meets the explanation before the form;
    // the help button runs the same segue again.
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
    // The rows are built from the item only here. The item therefore has to be set before the view
    // loads, and a later change to it would not show in the form.
    m_tableContent = Content::setupTableContent(m_collectionItem, ContributionLookups::shared().getAllCountries());
    // Needs both the bar button made above and the finished rows; before this the button's state
    // says nothing about the data.
    refreshContributeButton();
    // Comes last because it also reloads the table, which now finds its rows.
    applicationThemeDidChange();
}

void ContributionConfirmationViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The handler is active only between appearing and disappearing, so a keyboard raised for
    // another screen does not move this layout.
    m_keyboardHandler->setIsActive(true);
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    // A negative section means that no row is selected. Otherwise the country row, selected on the
    // way to the chooser, loses its mark on return.
    if (selected.section() >= 0)
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void ContributionConfirmationViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    m_keyboardHandler->setIsActive(false);
}

void ContributionConfirmationViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can change before loadView() has made the views; viewDidLoad() calls this method
    // once they exist.
    if (!m_contributeItemGuidelinesButton)
        return;
    // The link colour falls back in steps: the theme's tint, then the view's own tint, then a
    // fixed blue. An invalid colour is therefore not passed on to the link.
    QColor link = screenThemeColor(ThemeKey::MainTintColor);
    if (!link.isValid())
        link = view()->tintColor();
    if (!link.isValid())
        link = QColor(0, 122, 255);
    m_contributeItemGuidelinesButton->setLinkTitle(confirmationText("Contribution Guidelines"), NamedFonts::tableViewFooterAndHeaderFont(), link);
    const QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    tableView()->setBackgroundColor(background);
    m_contributeItemGuidelinesView->setBackgroundColor(background);
    // The new link title may change the link's intrinsic size, from which its frame is computed,
    // so a layout pass is needed.
    view()->setNeedsLayout();
    // The cells' identifiers contain the theme, so the table has to fetch its cells anew to get
    // those of the new theme.
    tableView()->reloadData();
}

// ---- segues

void ContributionConfirmationViewController::performSegueWithIdentifier(const QString &identifier, QObject *sender)
{
    ContributionStoryboard::performSegue(*this, identifier, sender);
}

void ContributionConfirmationViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    if (segue->identifier() == ContributionStoryboard::helpSegue) {
        // The cast decides whether the text can be set: with a different destination the segue
        // still goes on, only without the text. The paragraphs are joined with a blank line
        // between them.
        if (auto *help = dynamic_cast<ContributionHelpViewController *>(segue->destinationViewController()))
            help->setText(QStringList{
                confirmationText("By contributing this title to the online service, you will make the title available to all users, where the title currently is a personal title in your collection only. Only retail titles should be contributed to the online service."),
                confirmationText("Your contribution must follow the contribution guidelines, which you should read before contributing, click the \"Contribution Guidelines\" button on this page to read these."),
                confirmationText("The contribution will be reviewed by our staff, and once processed, you will receive an e-mail with the result. In case your contribution was declined, the title will revert back to a personal title in your collection, and you can then correct the issues causing the decline and re-contribute it."),
                confirmationText("Be aware that if you on multiple occasions contribute against the guidelines, your account will be blocked for contributing until our support have ensured that you are aware of your mistakes, and will follow the guidelines on future contributions.")}
                              .join(QStringLiteral("\n\n")));
        return;
    }
    ContributionChooserViewController *chooser = ContributionScreenParts::chooserOfSegue(segue, this);
    if (!chooser)
        return;
    ContributionSelectRowModels countries;
    for (const QVariant &entry : ContributionLookups::shared().getAllCountries()) {
        const QVariantMap map = entry.toMap();
        const QVariant name = map.value(QStringLiteral("name"));
        const QVariant localized = map.value(QStringLiteral("name_localized"));
        // An entry needs a name, which becomes the stored value, and a localized text, which
        // becomes the title shown. An entry lacking either is left out of the chooser; a missing
        // icon is allowed.
        if (!name.isValid() || name.isNull() || localized.typeId() != QMetaType::QString)
            continue;
        const QVariant icon = map.value(QStringLiteral("icon_name"));
        countries.append(ContributionRowModel::make(localized.toString(), name,
                                                    icon.typeId() == QMetaType::QString ? std::optional<QString>(icon.toString()) : std::nullopt));
    }
    // The chooser opens with the row's current country marked. The comparison is by the
    // catalogue's "name" and not by the localized title, because the name is what the row keeps as
    // its value.
    const auto countryRow = Content::rowModel<QString>(m_tableContent, RowType::field(ConfirmationField::countryName));
    const std::optional<QString> country = countryRow ? countryRow->value() : std::nullopt;
    ContributionSelectRowModels chosen;
    for (const ContributionSelectRowModelPtr &row : countries) {
        const QVariant value = row->value();
        const std::optional<QString> text = value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
        if (text == country)
            chosen.append(row);
    }
    chooser->setItems(countries);
    // One country at most: the chooser's answer is read from the first chosen item only.
    chooser->setMultiselection(false);
    chooser->setShowIcons(true);
    chooser->setChoosedItems(chosen);
}

// ---- the table

int ContributionConfirmationViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // Null and hidden rows are not counted. The other methods that walk a section skip the same
    // rows; if one of them used a different rule, cells and models would no longer match.
    int shown = 0;
    for (const Content::Row &row : m_tableContent.value(section))
        shown += row && !row->isHidden() ? 1 : 0;
    return shown;
}

// Turns a content position into a table path by counting the visible rows before it. With the
// barcode confirmation hidden in front of the data confirmation, content row 1 becomes table row
// 0. The row itself is not tested, so for a hidden row this is the place it would take when shown,
// which setBarcodeConfirmationHidden() relies on.
platform::IndexPath ContributionConfirmationViewController::shownIndexPath(int section, int row) const
{
    int shown = 0;
    const QList<Content::Row> rows = m_tableContent.value(section);
    for (int index = 0; index < row && index < rows.size(); ++index)
        shown += rows.at(index) && !rows.at(index)->isHidden() ? 1 : 0;
    return platform::IndexPath(section, shown);
}

// The reverse of shownIndexPath(): finds the content row behind a cell. With the barcode
// confirmation hidden, the cell at section 1, row 0 gives {1, 1}. The result is {-1, -1} for a
// cell the table does not hold at the moment, and callers must test for it before they index the
// content.
std::pair<int, int> ContributionConfirmationViewController::contentPositionOf(platform::TableViewCell *cell) const
{
    const platform::IndexPath path = tableView()->indexPathForCell(cell);
    if (path.section() < 0 || path.section() >= m_tableContent.size())
        return {-1, -1};
    int shown = -1;
    const QList<Content::Row> &rows = m_tableContent.at(path.section());
    for (int index = 0; index < rows.size(); ++index) {
        if (!rows.at(index) || rows.at(index)->isHidden())
            continue;
        if (++shown == path.row())
            return {path.section(), index};
    }
    return {-1, -1};
}

platform::TableViewCell *ContributionConfirmationViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                      const platform::IndexPath &indexPath)
{
    Content::Row row;
    // Starts at -1 so that the first visible row counts as 0. In the condition below, ++shown
    // comes after the tests for null and hidden, so skipped rows do not advance the count.
    int shown = -1;
    for (const Content::Row &each : m_tableContent.value(indexPath.section()))
        if (each && !each->isHidden() && ++shown == indexPath.row()) {
            row = each;
            break;
        }
    const QString themed = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    const QString theme = ThemeSettings::shared().applicationTheme();
    // Without a row some type is still needed for the message at the end. The branches below test
    // the row as well, so this type does not select a cell.
    const RowType type = row ? row->rowType() : RowType::dataConfirmation();
    if (row && type.kind() == RowType::Kind::generalFieldType) {
        // Null when the row carries a Boolean. The dereference of fieldType() below holds because
        // the only way to make a row of this kind, field(), sets it.
        const auto text = std::dynamic_pointer_cast<const TextRow>(row);
        switch (type.fieldType()->base()) {
        case ConfirmationField::title:
        case ConfirmationField::barcode: {
            auto *cell = static_cast<DetailsTextFieldTableViewCell *>(
                tableView->dequeueReusableCell(DetailsTextFieldTableViewCell::reuseIdentifier, indexPath));
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            // Beside, as on the country and IMDb rows, so every value starts in one column.
            cell->setCaptionPlacement(DetailsTextFieldTableViewCell::CaptionPlacement::Beside);
            cell->setDelegate(this);
            if (text)
                cell->configure(ConfirmationTextFieldRow{*text});
            cell->setApplicationTheme(theme);
            return cell;
        }
        case ConfirmationField::countryName: {
            auto *cell = static_cast<DetailsTableViewCell *>(tableView->dequeueReusableCell(DetailsTableViewCell::reuseIdentifier, indexPath));
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
            cell->setEditingAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
            cell->configure(*row, DetailsTableViewCellOptions{});
            return cell;
        }
        case ConfirmationField::imdbId: {
            auto *cell = static_cast<ContributionConfirmationTextFieldWithButtonCell *>(tableView->dequeueReusableCell(themed, indexPath));
            cell->setDelegate(this);
            // The id can be edited unless "Not in IMDB" is switched on. The state is read from
            // that row's model and not from its cell, so it does not matter whether that cell
            // exists yet. A missing row or value counts as off.
            const auto noImdb = Content::rowModel<bool>(m_tableContent, RowType::field(ConfirmationField::isNoIMDBID));
            if (text)
                configureImdbCell(cell, *text, !(noImdb && noImdb->value().value_or(false)));
            cell->setApplicationTheme(theme);
            return cell;
        }
        case ConfirmationField::isNoIMDBID: {
            auto *cell = static_cast<ContributionConfirmationSwitchTableViewCell *>(
                tableView->dequeueReusableCell(ContributionConfirmationSwitchTableViewCell::nibName + themed, indexPath));
            cell->setDelegate(this);
            if (const auto switchRow = std::dynamic_pointer_cast<const SwitchRow>(row))
                cell->configure(*switchRow);
            return cell;
        }
        default:
            break;
        }
    } else if (row) {
        // Both confirmations use the covers cell, whose title and accept switch are set directly
        // rather than through a configure() call.
        platform::TableViewCell *dequeued = tableView->dequeueReusableCell(ContributionCoversTableViewCell::nibName + themed, indexPath);
        auto *cell = dynamic_cast<ContributionCoversTableViewCell *>(dequeued);
        const auto switchRow = std::dynamic_pointer_cast<const SwitchRow>(row);
        if (cell && switchRow) {
            cell->setDelegate(this);
            cell->titleLabel()->setText(switchRow->detailTitle());
            cell->acceptSwitch()->setOn(switchRow->value().value_or(false));
        }
        return dequeued;
    }
    // Reached for a path without a visible row and for a field type that the switch above has no
    // case for. qFatal() ends the program, so a new kind of field row needs its case before it is
    // added to the content.
    QString description;
    QDebug(&description).nospace() << this;
    qFatal("%s - tableView(_:cellForRowAt:): not supported field: %s.", qPrintable(description), qPrintable(type.debugDescription()));
    return nullptr;
}

std::optional<double> ContributionConfirmationViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                                     const platform::IndexPath &indexPath)
{
    int shown = -1;
    for (const Content::Row &row : m_tableContent.value(indexPath.section())) {
        // Here too the order of the tests matters: ++shown is evaluated only for a visible row. If
        // it came first, hidden rows would shift the heights onto the wrong rows.
        if (!row || row->isHidden() || ++shown != indexPath.row())
            continue;
        if (row->rowType().kind() == RowType::Kind::generalFieldType)
            return 44.0;
        // The confirmations wrap beside their switch.
        return ContributionCoversTableViewCell::heightForText(row->detailTitle(), tableView->bounds().width());
    }
    return std::nullopt;
}

void ContributionConfirmationViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    int shown = -1;
    for (const Content::Row &row : m_tableContent.value(indexPath.section()))
        if (row && !row->isHidden() && ++shown == indexPath.row()) {
            // Only the country row opens something. The other rows are edited in place through
            // their field or switch, so their selection ends the search without an action.
            if (row->rowType() == RowType::field(ConfirmationField::countryName))
                performSegueWithIdentifier(ContributionChooserViewController::segueIdentifier, this);
            return;
        }
}

void ContributionConfirmationViewController::configureImdbCell(ContributionConfirmationTextFieldWithButtonCell *cell, const TextRow &row,
                                                               bool enabled)
{
    cell->configure(row, ContributionConfirmationTextFieldWithButtonCellOptions{enabled});
}

// ---- row edits

void ContributionConfirmationViewController::replaceRow(int section, int row, const Content::Row &model)
{
    // A null model or a position outside the content is ignored, so callers may pass on the result
    // of make() or a {-1, -1} unchecked. Only the content changes; showing the new model in the
    // table is left to the caller.
    if (model && section >= 0 && section < m_tableContent.size() && row >= 0 && row < m_tableContent.at(section).size())
        m_tableContent[section][row] = model;
}

void ContributionConfirmationViewController::refreshContributeButton()
{
    // Has to run after each change of a row and each change of the sender's state, since the
    // button depends on both. The sender may report before viewDidLoad() has made the button,
    // hence the test.
    if (m_contributeBarButtonItem)
        m_contributeBarButtonItem->setEnabled(!m_sender->isSending() && Content::isDataValid(m_tableContent));
}

// Remembers the row as it was when editing began, for the Discard choice of the alerts. Keeping
// the pointer is enough: later edits put new models into the content and leave this one unchanged.
// A cell whose row is of another type leaves the earlier memory in place.
void ContributionConfirmationViewController::setEditingRowModel(platform::TableViewCell *cell, ConfirmationField fieldType)
{
    const auto [section, index] = contentPositionOf(cell);
    if (section < 0)
        return;
    const Content::Row row = m_tableContent.at(section).at(index);
    if (std::dynamic_pointer_cast<const TextRow>(row) && row->rowType() == RowType::field(fieldType))
        m_editingRowModel = row;
}

void ContributionConfirmationViewController::restoreEditingRowModel(platform::TableViewCell *cell, ConfirmationField fieldType)
{
    const auto editing = m_editingRowModel ? std::dynamic_pointer_cast<const TextRow>(*m_editingRowModel) : nullptr;
    const auto [section, index] = contentPositionOf(cell);
    // The remembered row may belong to another field, because there is a single memory for both.
    // It is put back only if its type is the one asked for and the cell is still in the table.
    if (!editing || editing->rowType() != RowType::field(fieldType) || section < 0)
        return;
    replaceRow(section, index, editing);
    // replaceRow() has changed only the content, so the visible cell must be filled again. The
    // IMDb field is enabled outright, as it was being edited a moment ago.
    if (auto *textCell = dynamic_cast<DetailsTextFieldTableViewCell *>(cell))
        textCell->configure(ConfirmationTextFieldRow{*editing});
    else if (auto *imdbCell = dynamic_cast<ContributionConfirmationTextFieldWithButtonCell *>(cell))
        configureImdbCell(imdbCell, *editing, true);
    // The confirmation row has to follow the restored barcode. If the user typed 123 over twelve
    // zeros, the row was hidden; restoring the zeros shows it again.
    if (fieldType == ConfirmationField::barcode)
        setBarcodeConfirmationHidden(confirmationTextOrEmpty(editing->value()) != Content::twelveZeros);
    refreshContributeButton();
}

void ContributionConfirmationViewController::showBarcodeConfirmationRow()
{
    setBarcodeConfirmationHidden(false);
}

void ContributionConfirmationViewController::hideBarcodeConfirmationRow()
{
    setBarcodeConfirmationHidden(true);
}

void ContributionConfirmationViewController::setBarcodeConfirmationHidden(bool hidden)
{
    const auto [section, index] = Content::position(m_tableContent, RowType::barcodeConfirmation());
    const auto row = section < 0 ? nullptr : std::dynamic_pointer_cast<const SwitchRow>(m_tableContent.at(section).at(index));
    // A call that changes nothing stops here. storeFieldText() calls this at each edit of the
    // barcode, and inserting or deleting the same table row twice would put the table out of step
    // with the content.
    if (!row || row->isHidden() == hidden)
        return;
    // Switched off each time it shows again.
    const platform::IndexPath path = shownIndexPath(section, index);
    // The content is changed before the table is told, so numberOfRowsInSection() already gives
    // the new count. The path stays right on both sides of the change, because it counts only the
    // rows in front of this one.
    replaceRow(section, index, SwitchRow::make(RowType::barcodeConfirmation(), false, std::nullopt, std::nullopt, hidden));
    if (hidden)
        tableView()->deleteRowsAtIndexPaths({path});
    else
        tableView()->insertRowsAtIndexPaths({path});
}

void ContributionConfirmationViewController::detailsTextFieldTableViewCellTextFieldDidBeginEditing(DetailsTextFieldTableViewCell *cell,
                                                                                                  platform::TextField *)
{
    // The title uses this kind of cell as well, but naming the barcode here means that a title row
    // is not remembered; its text is not checked when editing ends, so there is nothing to
    // restore.
    setEditingRowModel(cell, ConfirmationField::barcode);
}

void ContributionConfirmationViewController::detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell,
                                                                                                   platform::TextField *field)
{
    storeFieldText(cell, field->text());
}

// A typed text goes into its row at once; twelve zeros as the barcode ask for its confirmation.
void ContributionConfirmationViewController::storeFieldText(platform::TableViewCell *cell, const QString &typed)
{
    const auto [section, index] = contentPositionOf(cell);
    if (section < 0)
        return;
    const auto row = std::dynamic_pointer_cast<const TextRow>(m_tableContent.at(section).at(index));
    if (!row)
        return;
    // The typed text becomes both the value and the title shown. The cell is not filled again,
    // since its field already holds the text and the user is still typing in it.
    const std::optional<QString> text = confirmationNonEmpty(typed);
    replaceRow(section, index, TextRow::make(row->rowType(), text, text));
    // The whole text is compared at each edit: eleven zeros keep the confirmation hidden, the
    // twelfth shows it, and a thirteenth hides it again.
    if (row->rowType() == RowType::field(ConfirmationField::barcode))
        setBarcodeConfirmationHidden(confirmationTextOrEmpty(text) != Content::twelveZeros);
    refreshContributeButton();
}

bool ContributionConfirmationViewController::detailsTextFieldTableViewCellTextFieldShouldEndEditing(DetailsTextFieldTableViewCell *cell,
                                                                                                   platform::TextField *field)
{
    // Cancel sets this flag before it ends editing, so an invalid barcode does not hold the user
    // back with an alert.
    if (m_isCancelled)
        return true;
    const auto [section, index] = contentPositionOf(cell);
    // The title's cell asks the same question; only the barcode has a rule to meet here.
    if (section < 0 || m_tableContent.at(section).at(index)->rowType() != RowType::field(ConfirmationField::barcode))
        return true;
    const QString text = field->text();
    // An empty field may be left, so the user can go on to other rows and fill in the barcode
    // later.
    if (text.isEmpty() || Content::isValidBarcode(text))
        return true;
    // The alert is answered after this method has returned. By then the controller or the cell may
    // be gone, so both are held by guarded pointers and tested before use.
    QPointer<ContributionConfirmationViewController> self(this);
    QPointer<DetailsTextFieldTableViewCell> guardedCell(cell);
    showConfirmationAlert(CustomAlertController::makeWithTitle(
        QString(), confirmationText("The supplied barcode is invalid. If the title does not hold a barcode you may enter 12 zeros (000000000000)"),
        QList<AlertAction>{{confirmationText("Edit"), AlertAction::Style::Default,
                            [guardedCell](const AlertAction &) {
                                if (guardedCell)
                                    guardedCell->titleTextFiled()->becomeFirstResponder();
                            }},
                           {confirmationText("Discard"), AlertAction::Style::Cancel, [self, guardedCell](const AlertAction &) {
                                if (self && guardedCell)
                                    self->restoreEditingRowModel(guardedCell, ConfirmationField::barcode);
                            }}}));
    // Refused for now: the answer to the alert decides later whether the user goes on typing or
    // gets the earlier barcode back.
    return false;
}

void ContributionConfirmationViewController::confirmationTextFieldCellIMDBButtonDidTap(ContributionConfirmationTextFieldWithButtonCell *)
{
    QPointer<ContributionConfirmationViewController> self(this);
    // The browser hands a chosen id back through the callback, which puts it into the row. The
    // guarded pointer covers a controller that is gone by then.
    auto *browser = makeIMDbIdBrowser([self](const QString &imdbId) {
        if (self)
            self->imdbIdWasChosen(imdbId);
    });
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

void ContributionConfirmationViewController::confirmationTextFieldCell(ContributionConfirmationTextFieldWithButtonCell *cell,
                                                                       platform::TextField *field)
{
    storeFieldText(cell, field->text());
}

void ContributionConfirmationViewController::confirmationTextFieldCellTextFieldDidBeginEditing(ContributionConfirmationTextFieldWithButtonCell *cell)
{
    setEditingRowModel(cell, ConfirmationField::imdbId);
}

bool ContributionConfirmationViewController::confirmationTextFieldCellShouldEndEditing(ContributionConfirmationTextFieldWithButtonCell *cell,
                                                                                      platform::TextField *field)
{
    if (m_isCancelled)
        return true;
    const auto imdb = Content::rowModel<QString>(m_tableContent, RowType::field(ConfirmationField::imdbId));
    // The form is tested on the row's value, which storeFieldText() has kept equal to the field's
    // text at each edit. An empty field may be left, as with the barcode.
    if (field->text().isEmpty() || !imdb || !imdb->value() || StringCustoms::isIMDBID(*imdb->value()))
        return true;
    QPointer<ContributionConfirmationViewController> self(this);
    QPointer<ContributionConfirmationTextFieldWithButtonCell> guardedCell(cell);
    // The text speaks of 9 characters although 8 digits pass too; it is the service's wording.
    showConfirmationAlert(CustomAlertController::makeWithTitle(
        confirmationText("Wrong IMDB Id"),
        confirmationText("It should be 9 characters, starting with \"tt\", and last part should be numeric, such as \"tt0000000\""),
        QList<AlertAction>{{confirmationText("OK"), AlertAction::Style::Default,
                            [guardedCell](const AlertAction &) {
                                if (guardedCell)
                                    guardedCell->subtitleTextField()->becomeFirstResponder();
                            }},
                           {confirmationText("Discard"), AlertAction::Style::Cancel, [self, guardedCell](const AlertAction &) {
                                if (self && guardedCell)
                                    self->restoreEditingRowModel(guardedCell, ConfirmationField::imdbId);
                            }}}));
    return false;
}

void ContributionConfirmationViewController::confirmationSwitchCell(ContributionConfirmationSwitchTableViewCell *cell, platform::Switch *switchButton)
{
    const auto [section, index] = contentPositionOf(cell);
    if (section < 0)
        return;
    // A copy of the pointer, not a reference into the content: the old row is replaced below and
    // its type is still read afterwards.
    const Content::Row row = m_tableContent.at(section).at(index);
    if (!std::dynamic_pointer_cast<const SwitchRow>(row))
        return;
    const bool on = switchButton->isOn();
    replaceRow(section, index, SwitchRow::make(row->rowType(), on));
    // Drops the remembered row, so that a later Discard cannot bring back an id from before the
    // switch was turned.
    m_editingRowModel.reset();
    if (row->rowType() == RowType::field(ConfirmationField::isNoIMDBID)) {
        const auto [imdbSection, imdbIndex] = Content::position(m_tableContent, RowType::field(ConfirmationField::imdbId));
        auto *imdbCell = imdbSection < 0 ? nullptr
                                         : dynamic_cast<ContributionConfirmationTextFieldWithButtonCell *>(
                                               tableView()->cellForRowAtIndexPath(shownIndexPath(imdbSection, imdbIndex)));
        if (imdbCell) {
            // Switching on fills in the id with zeros, switching off empties the field. The value
            // typed before is not kept.
            const std::optional<QString> value = on ? std::optional<QString>(confirmationNoImdbId) : std::nullopt;
            const auto imdb = TextRow::make(RowType::field(ConfirmationField::imdbId), value, value);
            // The order matters: the row gets its new value, then the field loses the focus
            // without being asked, and only then is the cell filled and locked or unlocked to
            // match the switch.
            replaceRow(imdbSection, imdbIndex, imdb);
            // Not asked on the way out: the field is given up for the switch.
            imdbCell->subtitleTextField()->forceResignFirstResponder();
            configureImdbCell(imdbCell, *imdb, !on);
        }
    }
    refreshContributeButton();
}

void ContributionConfirmationViewController::contributionCoversTableViewCell(ContributionCoversTableViewCell *cell, platform::Switch *acceptSwitch)
{
    const auto [section, index] = contentPositionOf(cell);
    if (section < 0)
        return;
    const auto row = std::dynamic_pointer_cast<const SwitchRow>(m_tableContent.at(section).at(index));
    if (!row)
        return;
    const auto [first, firstIndex] = Content::position(m_tableContent, row->rowType());
    // make() would default to a visible row, so the hidden state is passed on. The switch already
    // shows its new position, and the table needs no reload.
    replaceRow(first, firstIndex, SwitchRow::make(row->rowType(), acceptSwitch->isOn(), std::nullopt, std::nullopt, row->isHidden()));
    refreshContributeButton();
}

void ContributionConfirmationViewController::contributionChooserViewController(ContributionChooserViewController *,
                                                                               const ContributionSelectRowModels &choosedItems)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    const auto [section, index] = Content::position(m_tableContent, RowType::field(ConfirmationField::countryName));
    if (section < 0)
        return;
    // An empty choice leaves all three absent, which clears the country. Otherwise the value is
    // the catalogue name that prepareForSegue() compares with, the title is the localized text
    // shown, and the icon goes with it.
    std::optional<QString> value, title, icon;
    if (!choosedItems.isEmpty() && choosedItems.first()) {
        const ContributionSelectRowModelPtr &chosen = choosedItems.first();
        if (chosen->value().typeId() == QMetaType::QString)
            value = chosen->value().toString();
        title = chosen->title();
        icon = chosen->iconName();
    }
    replaceRow(section, index, TextRow::make(RowType::field(ConfirmationField::countryName), value, title, icon));
    // The country cell is filled from its model only in cellForRowAtIndexPath(), so the table has
    // to fetch it again.
    tableView()->reloadData();
    refreshContributeButton();
}

void ContributionConfirmationViewController::imdbIdWasChosen(const QString &imdbId)
{
    const auto [section, index] = Content::position(m_tableContent, RowType::field(ConfirmationField::imdbId));
    // An empty id is ignored, so a browser that closes without a result leaves the row's present
    // value alone.
    if (imdbId.isEmpty() || section < 0)
        return;
    // The id came from the browser and not from typing, so the row's field does not show it yet;
    // the reload that follows puts it there.
    replaceRow(section, index, TextRow::make(RowType::field(ConfirmationField::imdbId), imdbId, imdbId));
    tableView()->reloadData();
    refreshContributeButton();
}

// ---- actions

void ContributionConfirmationViewController::contributeHelpButtonDidPress(QObject *)
{
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionConfirmationViewController::contributeItemGuidelinesButtonDidPress(QObject *)
{
    showContributionGuidelines();
}

void ContributionConfirmationViewController::showContributionGuidelines()
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(contributionGuidelinesURLString());
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

void ContributionConfirmationViewController::contributeDataButtonDidPress(QObject *)
{
    // Each press would upload and contribute again: one at a time.
    if (m_sender->isSending())
        return;
    // Editing is asked to end before the rows are judged. This passes false where Cancel passes
    // true: here the field's own check of its text still has its say.
    platform::TextField::endEditing(view(), false);
    // Tested again although the button is enabled only for complete data: the rows are about to be
    // written, and ending the edit may have changed something since the button was last refreshed.
    if (!Content::isDataValid(m_tableContent))
        return;
    // The rows go into the item before the sender starts, because the sender gets the item through
    // its host and does not know the rows.
    if (m_collectionItem)
        Content::writeRowsToCollectionItem(m_tableContent, *m_collectionItem);
    m_sender->start();
}

void ContributionConfirmationViewController::cancelButtonDidPress(QObject *)
{
    // Set before editing ends, because the questions whether a field may be left read this flag
    // and then agree without an alert. The sender sees the same flag through its host's
    // isCancelled.
    m_isCancelled = true;
    platform::TextField::endEditing(view(), true);
    if (platform::NavigationController *navigation = navigationController())
        navigation->dismiss(true);
}
