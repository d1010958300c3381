#pragma once

#include "personal/PersonalDateFormatter.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/FVCustomDatePicker.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>


// Records that a title is lent: the borrower's name, typed or picked from the contacts, and the
// due date on a date wheel. Done hands {"_lent_to", "_lent_due"} to the owner, which closes the
// screen. The name and the date live in the screen, so a rebuilt row shows them again.
class FVLentToViewController : public FVBaseTableViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::TextFieldDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void(const QVariantMap &result)>;

    explicit FVLentToViewController(Callback callback, QObject *parent = nullptr);

    QString name() const { return m_name; }
    QDateTime dueDate() const { return m_dueDate; }
    platform::TextField *nameTextField() const { return m_nameTextField; }
    FVCustomDatePicker *datePicker() const { return m_datePicker; }
    const QList<QStringList> &sections() const { return m_sections; }

    void lentPressed();
    void addressBookPressed();
    void datePickerValueChanged();

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setName(const QString &name);

    QList<QStringList> m_sections;
    PersonalDateFormatter m_dateFrmt{PersonalDateFormatter::Style::Long};
    Callback m_callback;
    QString m_name;
    QDateTime m_dueDate;
    QPointer<platform::TextField> m_nameTextField;
    QPointer<FVCustomDatePicker> m_datePicker;
};
