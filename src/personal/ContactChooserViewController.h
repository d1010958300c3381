#pragma once

#include "platform/devices/ContactsStore.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/BaseSearchBar.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>


// The themed list of the user's contacts that the lend and add-watched screens open from their
// contacts button, in place of the phone's contacts picker. A click on a row, or Return in the
// search field for the first row listed, picks; Cancel or Escape closes it with nothing picked.
// It reports once and never closes itself: the owner dismisses it.
class ContactChooserViewController : public FVBaseTableViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::SearchBarDelegate {
    Q_OBJECT
public:
    // None when the user cancelled.
    using Completion = std::function<void(const std::optional<platform::ContactName> &contact)>;

    ContactChooserViewController(QList<platform::ContactName> contacts, QString location, Completion completion,
                                 QObject *parent = nullptr);

    // The contacts the search leaves, in the order shown.
    QList<platform::ContactName> listedContacts() const { return m_listed; }
    BaseSearchBar *searchBar() const { return m_searchBar; }
    void cancel();

    // A full-screen themed stack holding the chooser, which Escape cancels.
    static platform::ViewController *makePresentable(ContactChooserViewController *chooser);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_listed.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForFooterInSection(platform::TableView *, int) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void searchBarTextDidChange(platform::SearchBar *, const QString &text) override;
    void searchBarSearchButtonClicked(platform::SearchBar *) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void finish(const std::optional<platform::ContactName> &contact);

    QList<platform::ContactName> m_contacts;
    QList<platform::ContactName> m_listed;
    QString m_location;
    Completion m_completion;
    QPointer<BaseSearchBar> m_searchBar;
};
