/*
 * Drives a settings table whose layout depends on whether the settings have arrived and whether
 * the page is enabled. Rows are named by strings, and content() turns the current state into
 * sections of those strings, which the table callbacks look up by index path. Switches, pushed
 * choosers and the password request write into m_settings, the one copy of the edits. Loading must
 * succeed before the Save button appears; saving turns m_settings into a document, uploads it off
 * the main thread and reports back on the main thread.
 */
#include "settings-ui/OnlineCollection.h"

#include "account-ui/AccountScreens.h"
#include "database/CatalogueGroups.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"
#include "settings-ui/SettingsToolsConfiguration.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QUrl>

namespace {

// These strings tie the screen together: they fill the sections of m_content, four of them key
// choices(), and a chooser carries one as its tag so that the answer finds its setting again.
const QString pageEnableRow = QStringLiteral("enable");
const QString pagePassRow = QStringLiteral("pass");
const QString pageSortByRow = QStringLiteral("sortby");
const QString pageSortDirRow = QStringLiteral("sortdir");
const QString pageGroupsRow = QStringLiteral("groups");
const QString pageShowCatsRow = QStringLiteral("showCats");
const QString pageTvEpisodesRow = QStringLiteral("tvEpisodes");
const QString pageTvOnDiscRow = QStringLiteral("tvOnDisc");

QString pageText(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}

} // namespace

// For each row, values and texts are parallel lists: the entry at one index in values is what is
// stored and sent, the entry at the same index in texts is what is shown. Both must stay equally
// long and in step. The texts within a row must also differ from each other once translated,
// because chooser() finds the index by text.
const QMap<QString, OnlineCollection::Choice> &OnlineCollection::choices()
{
    // Built on the first call and kept, so the texts stay in the language that was in force at
    // that moment.
    static const QMap<QString, Choice> table{
        {pageSortByRow,
         {{QStringLiteral("intCollectionNumber"), QStringLiteral("nvcTitle")},
          {pageText("Collection Number"), pageText("Title")},
          pageText("Sort by")}},
        {pageSortDirRow, {{QStringLiteral("ASC"), QStringLiteral("DESC")}, {pageText("Ascending"), pageText("Descending")}, pageText("Sort order")}},
        {pageTvEpisodesRow,
         {{QStringLiteral("DisplayAllEpisodes"), QStringLiteral("DisplayEpisodesInCollection")},
          {pageText("Display all episodes"), pageText("Display episodes in collection")},
          pageText("TV Series Episodes")}},
        {pageTvOnDiscRow,
         {{QStringLiteral("DisplayTVSeries"), QStringLiteral("DisplayDiscTitles")},
          {pageText("Display TV series"), pageText("Display disc titles")},
          pageText("TV Series on Disc")}},
    };
    return table;
}

OnlineCollection::OnlineCollection(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
    // Gives each choice row its first value until the service replies, for example
    // "intCollectionNumber" for the sort field. The pointer is used unchecked, so a key added to
    // choices() also needs a branch in valueForRow().
    for (auto it = choices().cbegin(); it != choices().cend(); ++it)
        *valueForRow(it.key()) = it->values.constFirst();
    // Read once for the lifetime of the screen: the "%1 of %2" text, the chooser and the uploaded
    // document all work from this same list.
    m_dbGroups = VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false);
    m_collectionURLStr = collectionURLString();
}

OnlineCollection::~OnlineCollection()
{
    // A switch in a cell goes with the table; one taken out of every cell is ours to delete.
    for (platform::Switch *control : {m_enableSwitch.data(), m_passSwitch.data(), m_catSwitch.data()})
        if (control && !control->superview())
            delete control;
}

QString OnlineCollection::collectionURLString()
{
    // The name is one path segment: a name with "/", "?" or "#" must not change the address.
    return SettingsToolsConfiguration::onlineCollectionBaseURLString() +
           QString::fromLatin1(QUrl::toPercentEncoding(AccountSettings::shared().username()));
}

// Hands out the field itself so that callers can read or overwrite it by row name. Rows without a
// list of choices, such as the switches and the groups, give null.
QString *OnlineCollection::valueForRow(const QString &row)
{
    if (row == pageSortByRow)
        return &m_settings.sortBy;
    if (row == pageSortDirRow)
        return &m_settings.sortDir;
    if (row == pageTvEpisodesRow)
        return &m_settings.tvEpisodes;
    if (row == pageTvOnDiscRow)
        return &m_settings.tvOnDisc;
    return nullptr;
}

QString OnlineCollection::valueForRow(const QString &row) const
{
    // Reuses the lookup above and only reads through the pointer; a row without a choice gives an
    // empty string.
    return const_cast<OnlineCollection *>(this)->valueForRow(row) ? *const_cast<OnlineCollection *>(this)->valueForRow(row)
                                                                  : QString();
}

const QList<QStringList> &OnlineCollection::content()
{
    // The layout is rebuilt only when its size no longer fits the state. Until the settings are
    // loaded it is the single enable row, whatever isEnabled says. Since m_content changes inside
    // this call, code that animates between layouts has to note the old size before changing the
    // state.
    if ((!m_settings.isEnabled && m_content.size() != 1) || !m_isSettingsLoaded)
        m_content = {{pageEnableRow}};
    // The sizes 1 and 4 are also relied on by settingsDidLoad() and enableSwitchChanged(), which
    // insert or delete sections 1 to 3. Adding a section here means changing those places too.
    if (m_isSettingsLoaded && m_settings.isEnabled && m_content.size() != 4)
        m_content = {{pageEnableRow}, {pagePassRow}, {pageSortByRow, pageSortDirRow}, {pageGroupsRow, pageShowCatsRow, pageTvEpisodesRow, pageTvOnDiscRow}};
    return m_content;
}

QString OnlineCollection::detailTextForRow(const QString &row) const
{
    if (row == pageGroupsRow) {
        const qsizetype chosen = m_settings.groups.size();
        // Tested before the comparison with the total: with no groups in the catalogue both counts
        // are 0, and the row must read "Don't show" rather than "All groups". With 2 chosen out of
        // 5 the text is "2 of 5".
        if (chosen == 0)
            return pageText("Don't show");
        if (chosen != m_dbGroups.size())
            return pageText("%1 of %2").arg(chosen).arg(m_dbGroups.size());
        return pageText("All groups");
    }
    const auto choice = choices().constFind(row);
    if (choice == choices().cend())
        return {};
    // A stored value missing from the list shows the first text, the same fallback
    // settingsDidLoad() applies to the value itself.
    const qsizetype index = choice->values.indexOf(valueForRow(row));
    return choice->texts.value(index < 0 ? 0 : index);
}

QByteArray OnlineCollection::xmlData() const
{
    return m_settings.xmlData(m_dbGroups);
}

void OnlineCollection::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    setTitle(pageText("Online Collection"));
    navigationItem()->setTitle(title());
    platform::TableView *table = tableView();
    table->setDataSource(this);
    table->setDelegate(this);

    const double width = view()->bounds().width();
    auto *header = new platform::View(QRectF(0, 0, width, 50));
    header->setBackgroundColor(Qt::transparent);
    auto *label = new platform::Label;
    label->setFrame(QRectF(20, 10, width - 40, 20));
    label->setTextAlignment(Qt::AlignCenter);
    label->setText(pageText("Your collection address is"));
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    label->setTextColor(Qt::darkGray);
    label->setBackgroundColor(Qt::transparent);
    label->setAutoresizingMask(platform::View::FlexibleLeftMargin | platform::View::FlexibleRightMargin |
                               platform::View::FlexibleWidth);
    header->addSubview(label);
    m_headerLabel = label;
    auto *button = new platform::Button(platform::Button::Type::Custom);
    button->setFrame(QRectF(20, 30, width - 40, 20));
    button->setBackgroundColor(Qt::transparent);
    button->setTitleFont(NamedFonts::tableViewFooterAndHeaderFont());
    button->setTitle(m_collectionURLStr);
    button->setAutoresizingMask(platform::View::FlexibleLeftMargin | platform::View::FlexibleRightMargin |
                                platform::View::FlexibleWidth);
    // The button may outlive this controller or fire late, so the action holds a guarded pointer
    // that becomes null on destruction instead of a bare this.
    QPointer<OnlineCollection> self(this);
    button->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->urlPressed();
    });
    header->addSubview(button);
    m_linkButton = button;
    table->setTableHeaderView(header);
    // Called last because it returns early while m_linkButton is null; only now can it colour the
    // link.
    applicationThemeDidChange();
}

void OnlineCollection::viewDidLayoutSubviews()
{
    FVBaseTableViewController::viewDidLayoutSubviews();
    // The header follows the table's width, known only once the view is laid out.
    platform::TableView *table = tableView();
    platform::View *header = table ? table->tableHeaderView() : nullptr;
    const double width = table ? table->bounds().width() : 0;
    // A width of 40 or less would leave nothing between the two 20-point margins. An unchanged
    // width is skipped, and since m_headerWidth starts at -1 the first usable width gets through.
    if (!header || !m_headerLabel || !m_linkButton || width <= 40 || width == m_headerWidth)
        return;
    // Recorded before the header is set again, so that a further layout pass at the same width
    // stops at the test above. A width of 320 gives both subviews 280.
    m_headerWidth = width;
    header->setFrame(QRectF(0, 0, width, 50));
    m_headerLabel->setFrame(QRectF(20, 10, width - 40, 20));
    m_linkButton->setFrame(QRectF(20, 30, width - 40, 20));
    // The header is handed to the table again after its frame changes, so that the table takes up
    // the new size.
    table->setTableHeaderView(header);
}

void OnlineCollection::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // After a failed load the flag is still false, so the next appearance tries again. After a
    // successful one, coming back from a chooser or the password request must not fetch again, as
    // the reply would overwrite unsaved edits.
    if (!m_isSettingsLoaded)
        loadSettings();
}

void OnlineCollection::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::onlineCollection);
}

void OnlineCollection::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // A theme change can come before viewDidLoad() has made the button; there is nothing to colour
    // yet.
    if (!m_linkButton)
        return;
    QColor colour = FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewButtonColor, applicationTheme());
    m_linkButton->setTitleColor(colour);
    colour.setAlphaF(0.5);
    m_linkButton->setTitleColor(colour, platform::Control::Highlighted);
    // Cells are given theme colours when they are made and are looked up by the theme's own
    // identifier, so the rows have to be asked for again.
    tableView()->reloadData();
}

void OnlineCollection::loadSettings()
{
    QPointer<OnlineCollection> self(this);
    // The reply may come after the screen is gone. An error is then still shown, while a
    // successful reply is dropped.
    ServiceCommands::getCollectionSettings([self](const QVariant &reply, const platform::Error &error) {
        if (self)
            self->settingsDidLoad(reply, error);
        else if (!error.isNull())
            ErrorAlert::showInAlertView(error);
    });
}

void OnlineCollection::settingsDidLoad(const QVariant &reply, const platform::Error &error)
{
    // Leaves m_isSettingsLoaded false, so the spinner stays and no Save button is added; default
    // values therefore cannot be saved over settings that were never read.
    if (!error.isNull()) {
        ErrorAlert::showInAlertView(error);
        return;
    }
    // Set before content() is next called, since content() keeps to one section as long as this is
    // false.
    m_isSettingsLoaded = true;
    m_settings = OnlineCollectionSettings::fromReply(reply.toMap());
    // A value the list lacks stands for its first entry, which a save then sends.
    for (auto it = choices().cbegin(); it != choices().cend(); ++it) {
        QString *value = valueForRow(it.key());
        if (!it->values.contains(*value))
            *value = it->values.constFirst();
    }
    QPointer<OnlineCollection> self(this);
    // Save is offered only from here on, once m_settings holds what the service sent.
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Save,
                                                                        [self](platform::BarButtonItem *) {
                                                                            if (self)
                                                                                self->savePressed();
                                                                        }));
    platform::TableView *table = tableView();
    // The table shows the one-section layout unless it never asked for one.
    if (m_content.size() != 1) {
        table->reloadData();
        return;
    }
    // This call switches m_content to four sections if the page is enabled, and the insertion
    // tells the table about the three new ones. Section 0 is reloaded in either case, to replace
    // the spinner with the switch.
    if (content().size() == 4)
        table->insertSections({1, 2, 3}, platform::TableView::RowAnimation::Fade);
    table->reloadSections({0}, platform::TableView::RowAnimation::Fade);
}

platform::Switch *OnlineCollection::makeSwitch(void (OnlineCollection::*handler)())
{
    // Rows are often made inside an animated update, which would grow the new switch from
    // nothing: it takes its own size at once.
    platform::Switch *control = nullptr;
    platform::View::performWithoutAnimation([&control] { control = new platform::Switch; });
    QPointer<OnlineCollection> self(this);
    control->addAction(platform::Control::ValueChanged, [self, handler](platform::Control *) {
        if (self)
            (self->*handler)();
    });
    return control;
}

void OnlineCollection::enableSwitchChanged()
{
    // The size is taken on both sides of the change because content() rebuilds the layout from
    // isEnabled. The table must be told of exactly the sections that came or went: 1 to 4 inserts
    // sections 1, 2 and 3, and 4 to 1 deletes them.
    const qsizetype before = content().size();
    m_settings.isEnabled = m_enableSwitch->isOn();
    const qsizetype after = content().size();
    if (before == 1 && after == 4)
        tableView()->insertSections({1, 2, 3}, platform::TableView::RowAnimation::Fade);
    else if (before == 4 && after == 1)
        tableView()->deleteSections({1, 2, 3}, platform::TableView::RowAnimation::Fade);
}

void OnlineCollection::passwordSwitchChanged()
{
    // Switching off drops the password at once. Switching on changes nothing in m_settings until
    // the request answers.
    if (!m_passSwitch->isOn()) {
        m_settings.password.reset();
        return;
    }
    QPointer<OnlineCollection> self(this);
    platform::ViewController *request = makePasswordRequest([self](const std::optional<QString> &password) {
        if (!self)
            return;
        self->m_settings.password = password;
        // No value means that no password was given, so the switch goes back to off to match
        // m_settings. The switch is checked as well, since it can be gone by then.
        if (!password && self->m_passSwitch)
            self->m_passSwitch->setOn(false, true);
    });
    // Without a navigation controller nothing takes over the new request, so it is deleted here;
    // didSelectRowAtIndexPath() does the same with its chooser.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(request, true);
    else
        delete request;
}

int OnlineCollection::numberOfSections(platform::TableView *)
{
    return int(content().size());
}

int OnlineCollection::numberOfRowsInSection(platform::TableView *, int section)
{
    // value() gives an empty list for a section outside the current layout, which counts as 0
    // rows.
    return int(content().value(section).size());
}

QString OnlineCollection::titleForFooterInSection(platform::TableView *, int section)
{
    return section == 0 ? pageText("The online collection is a website on our servers showing your collection to share with "
                              "family and friends.")
                        : QString();
}

platform::TableViewCell *OnlineCollection::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                 const platform::IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier, theme);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    }
    // A reused cell may last have been any kind of row, so accessory, selection style and detail
    // text are all reset before the row is filled.
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    // The switches live as long as the screen: take ours out first, so resetting the reused
    // cell does not delete it.
    if (platform::View *accessory = cell->accessoryView(); isSharedSwitch(accessory) && accessory->superview() == cell)
        accessory->removeFromSuperview();
    cell->setAccessoryView(nullptr);
    cell->detailTextLabel()->setText(QString());

    const QString row = content().value(indexPath.section()).value(indexPath.row());
    const auto switchRow = [cell](const QString &title, platform::Switch *control, bool on) {
        cell->textLabel()->setText(title);
        control->setOn(on);
        // A cell still on screen (fading out in an update) may hold it: it lets go first.
        if (auto *previous = dynamic_cast<platform::TableViewCell *>(control->superview()); previous && previous != cell) {
            // Detached first, then cleared: once the switch has left the old cell, clearing that
            // cell's accessory no longer deletes it.
            control->removeFromSuperview();
            previous->setAccessoryView(nullptr);
        }
        cell->setAccessoryView(control);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    };
    if (row == pageEnableRow) {
        if (!m_isSettingsLoaded) {
            cell->textLabel()->setText(pageText("Enable"));
            auto *spinner = new platform::ActivityIndicator;
            spinner->startAnimating();
            cell->setAccessoryView(spinner);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        } else {
            // Made on first use and then kept, so the same control moves between reused cells. The
            // guarded pointer becomes null if a table takes the switch with it, and a new one is
            // made here.
            if (!m_enableSwitch)
                m_enableSwitch = makeSwitch(&OnlineCollection::enableSwitchChanged);
            switchRow(pageText("Enable"), m_enableSwitch, m_settings.isEnabled);
        }
    } else if (row == pagePassRow) {
        if (!m_passSwitch)
            m_passSwitch = makeSwitch(&OnlineCollection::passwordSwitchChanged);
        switchRow(pageText("Password"), m_passSwitch, m_settings.password.has_value());
    } else if (row == pageShowCatsRow) {
        if (!m_catSwitch)
            m_catSwitch = makeSwitch(&OnlineCollection::catSwitchChanged);
        switchRow(pageText("Show categories"), m_catSwitch, m_settings.isShowCategories);
    } else {
        // Kept as untranslated literals and localized each time a cell is filled, unlike the texts
        // in choices().
        static const QMap<QString, const char *> titles{{pageSortByRow, "Sort by"},
                                                       {pageSortDirRow, "Sort direction"},
                                                       {pageGroupsRow, "Show groups"},
                                                       {pageTvEpisodesRow, "TV Series Episodes"},
                                                       {pageTvOnDiscRow, "TV Series on Disc"}};
        cell->textLabel()->setText(pageText(titles.value(row, "")));
        cell->detailTextLabel()->setText(detailTextForRow(row));
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    return cell;
}

bool OnlineCollection::isSharedSwitch(const platform::View *view) const
{
    // The null test comes first, because a null view would otherwise equal a switch that has not
    // been made yet.
    return view && (view == m_enableSwitch || view == m_passSwitch || view == m_catSwitch);
}

void OnlineCollection::catSwitchChanged()
{
    m_settings.isShowCategories = m_catSwitch->isOn();
}

void OnlineCollection::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString row = content().value(indexPath.section()).value(indexPath.row());
    Chooser *list = nullptr;
    if (row == pageGroupsRow) {
        QVariantList chosen;
        // Groups are matched by "name", the key kept in m_settings, while the list shows
        // "name_localized". Whole group maps are passed on, so chooser() can read "name" back from
        // them.
        for (const QVariant &group : std::as_const(m_dbGroups))
            if (m_settings.groups.contains(group.toMap().value(QStringLiteral("name")).toString()))
                chosen.append(group);
        list = new Chooser(m_dbGroups, QStringLiteral("name_localized"), QStringLiteral("icon_name"), chosen, QVariant(), false,
                           this, pageGroupsRow);
        list->setTitle(pageText("Groups"));
        list->setMultiselection(true);
        // Selecting no group is a real answer: it is the "Don't show" state.
        list->setAllowSelectNothing(true);
    } else if (const auto choice = choices().constFind(row); choice != choices().cend()) {
        QVariantList items;
        for (const QString &text : choice->texts)
            items.append(text);
        // The items are the shown texts, so the current selection is passed as text too, and the
        // row name goes along as the tag.
        list = new Chooser(items, QString(), QString(), {detailTextForRow(row)}, QVariant(), false, this, row);
        list->setTitle(choice->listTitle);
    } else {
        // The switch rows end here; their changes come through the switch actions.
        return;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
    list->setCanSelectAny(false);
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        delete list;
}

void OnlineCollection::chooser(Chooser *, const QVariantList &choosedItems, bool, const QVariant &tag)
{
    const QString row = tag.toString();
    if (row == pageGroupsRow) {
        // The list is rebuilt from the answer, so an empty answer clears all groups. For the
        // choice rows below, an empty answer keeps the old value.
        m_settings.groups.clear();
        for (const QVariant &item : choosedItems)
            m_settings.groups.append(item.toMap().value(QStringLiteral("name")).toString());
    } else if (const auto choice = choices().constFind(row); choice != choices().cend() && !choosedItems.isEmpty()) {
        // Goes from text back to value by position: picking "Title" for "sortby" finds index 1 and
        // stores "nvcTitle".
        const qsizetype index = choice->texts.indexOf(choosedItems.constLast().toString());
        if (index >= 0)
            *valueForRow(row) = choice->values.at(index);
    }
    tableView()->reloadData();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popToViewController(this, true);
}

void OnlineCollection::urlPressed()
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(m_collectionURLStr);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

void OnlineCollection::savePressed()
{
    // A second press while a save is running is ignored; saveDidFinish() clears the flag after
    // success and failure alike.
    if (m_isSaving)
        return;
    m_isSaving = true;
    ProgressView::showInView(view(), pageText("Saving..."));
    // The document is made before the work leaves this thread, so the background block never reads
    // m_settings and later edits don't affect the upload.
    const QByteArray document = xmlData();
    QPointer<OnlineCollection> self(this);
    platform::DispatchQueue::global().async([self, document] {
        platform::Error failure;
        const platform::Result<QString> uploaded = APIRequest::synchronousPostData(document, true);
        // Two steps in fixed order: the upload returns a string, and that string is what
        // setCollectionSettings() is given. If the upload fails, the second step is not tried.
        if (!uploaded.ok())
            failure = uploaded.error();
        else if (const platform::Result<QVariant> set = ServiceCommands::setCollectionSettings(uploaded.value()); !set.ok())
            failure = set.error();
        // The controller is only touched back on the main thread, and only if it still exists. The
        // error is shown even when the screen has been closed.
        platform::DispatchQueue::main().async([self, failure] {
            if (!failure.isNull())
                ErrorAlert::showInAlertView(failure);
            if (self)
                self->saveDidFinish(failure);
        });
    });
}

void OnlineCollection::saveDidFinish(const platform::Error &error)
{
    m_isSaving = false;
    ProgressView::removeFromView(view());
    // A failed save keeps the screen and the user's changes, to try again.
    if (!error.isNull())
        return;
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}
