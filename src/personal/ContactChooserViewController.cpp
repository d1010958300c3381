/*
 * Lists contacts by name, narrows them as the user types and hands a single answer to the
 * completion. The constructor settles m_contacts once; m_listed is the part the search leaves, and
 * the rows, the footer and both ways of picking read it, so a change to it has to be followed by
 * reloadData. A row click, Return, the Cancel button and Escape all end in finish(), which empties
 * the completion before calling it.
 */
#include "personal/ContactChooserViewController.h"

#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDir>
#include <algorithm>
#include <utility>

namespace {

// The identifier carries no theme, so a recycled cell may have been coloured under another one;
// cellForRowAtIndexPath therefore sets colours on each request.
const QString contactCellIdentifier = QStringLiteral("ContactCell");

// Escape on the chooser's stack is its Cancel.
class ContactChooserNavigationController : public FVBaseNavigationController {
public:
    explicit ContactChooserNavigationController(ContactChooserViewController *chooser) : FVBaseNavigationController(chooser), m_chooser(chooser) {}
    bool cancelByKey() override
    {
        // The chooser may be gone before the stack that showed it; then there is nothing to cancel
        // and the call answers false.
        if (!m_chooser)
            return false;
        m_chooser->cancel();
        return true;
    }

private:
    // QPointer turns null when the chooser is destroyed, which is what the check in cancelByKey
    // relies on.
    QPointer<ContactChooserViewController> m_chooser;
};

} // namespace

ContactChooserViewController::ContactChooserViewController(QList<platform::ContactName> contacts, QString location,
                                                           Completion completion, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Plain, parent), m_location(std::move(location)),
      m_completion(std::move(completion))
{
    // Contacts without a display name would give blank rows and an empty name as the answer. The
    // list was taken by value, so the caller's own is untouched.
    contacts.removeIf([](const platform::ContactName &contact) { return contact.displayName().isEmpty(); });
    // Names that collate as equal keep the order they came in. Sorting once here is enough,
    // because the search copies matches in this order.
    std::stable_sort(contacts.begin(), contacts.end(), [](const platform::ContactName &a, const platform::ContactName &b) {
        return platform::Collation::compare(a.displayName(), b.displayName()) < 0;
    });
    m_contacts = std::move(contacts);
    // Before any search text is entered the whole list is shown.
    m_listed = m_contacts;
}

platform::ViewController *ContactChooserViewController::makePresentable(ContactChooserViewController *chooser)
{
    auto *navigation = new ContactChooserNavigationController(chooser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    return navigation;
}

void ContactChooserViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Contacts")));
    // The button's callback may run after the chooser is destroyed, so it captures a guarded
    // pointer instead of this.
    QPointer<ContactChooserViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Cancel, [self](platform::BarButtonItem *) {
        if (self)
            self->cancel();
    }));
    platform::TableView *table = tableView();
    table->setRowHeight(44);
    m_searchBar = new BaseSearchBar;
    m_searchBar->setFrame(QRectF(0, 0, table->bounds().width(), platform::SearchBar::height));
    m_searchBar->setPlaceholder(platform::localized(QStringLiteral("Search")));
    m_searchBar->setDelegate(this);
    table->setTableHeaderView(m_searchBar);
    // Runs last because the earlier call from the base returned early, with no search bar to
    // colour yet.
    applicationThemeDidChange();
}

void ContactChooserViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    // Keys go to the search at once: typing narrows the list, Return picks.
    if (m_searchBar)
        m_searchBar->textField()->becomeFirstResponder();
}

void ContactChooserViewController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // The base applies the theme before viewDidLoad has made the rows' parts.
    if (!m_searchBar)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_searchBar->setBackgroundColor(themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor));
    SearchBarCustoms::applyTheme(m_searchBar);
    m_searchBar->textField()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    // Row colours are set while cells are handed out, so the rows pick up a new theme only through
    // a reload.
    tableView()->reloadData();
}

platform::TableViewCell *ContactChooserViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                            const platform::IndexPath &indexPath)
{
    // The table asks for rows as soon as it is made, before viewDidLoad could register them.
    platform::TableViewCell *cell = tableView->dequeueReusableCell(contactCellIdentifier);
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, contactCellIdentifier);
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    // value() gives a default contact for a row outside the list, where at() would assert; such a
    // row gets that contact's display name.
    cell->textLabel()->setText(m_listed.value(indexPath.row()).displayName());
    return cell;
}

// The footer stands in for an empty table. With rows listed it is empty; with contacts present but
// none matching it speaks of the search; with no contacts at all it names the folder, written with
// the system's own separators.
QString ContactChooserViewController::titleForFooterInSection(platform::TableView *, int)
{
    if (!m_listed.isEmpty())
        return {};
    if (!m_contacts.isEmpty())
        return platform::localized(QStringLiteral("No contact matches the search."));
    return platform::localized(QStringLiteral("No contacts. The cards of the vCard files in %1 are listed here."))
        .arg(QDir::toNativeSeparators(m_location));
}

void ContactChooserViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    // at() requires a valid index, so a click on a row that the current list no longer has is
    // ignored.
    if (indexPath.row() >= 0 && indexPath.row() < m_listed.size())
        finish(m_listed.at(indexPath.row()));
}

void ContactChooserViewController::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    // Outer spaces do not count: " ann " becomes "ann" and finds both "Ann" and "Joanna". Blank
    // text becomes an empty string, which every name contains, so clearing the field brings the
    // full list back.
    const QString wanted = text.trimmed();
    m_listed.clear();
    // Filters from m_contacts and not from the previous result, otherwise deleting a letter could
    // not bring rows back.
    for (const platform::ContactName &contact : std::as_const(m_contacts))
        if (contact.displayName().contains(wanted, Qt::CaseInsensitive))
            m_listed.append(contact);
    tableView()->reloadData();
}

void ContactChooserViewController::searchBarSearchButtonClicked(platform::SearchBar *)
{
    // With no match Return does nothing: the chooser stays open and the completion is kept for a
    // later pick.
    if (!m_listed.isEmpty())
        finish(m_listed.first());
}

void ContactChooserViewController::cancel()
{
    finish(std::nullopt);
}

void ContactChooserViewController::finish(const std::optional<platform::ContactName> &contact)
{
    // One answer: a second click while the chooser slides away changes nothing.
    Completion completion = std::exchange(m_completion, {});
    // The keyboard focus is given up before the completion runs, since the owner may dismiss the
    // chooser from inside it.
    if (m_searchBar)
        m_searchBar->textField()->resignFirstResponder();
    // Called through the local copy and as the last step, so no member is touched if the owner
    // destroys the chooser in the callback. The function is empty on a second call, hence the
    // test.
    if (completion)
        completion(contact);
}
