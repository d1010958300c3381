#pragma once

#include "personal/PersonalDateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/FVCustomDatePicker.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>


// Adds one watched event: who (by default "Me", typed or from the contacts), how, notes and the
// day (today or earlier). A second event with the same name on the same day is refused. Done
// hands the entry to the owner and goes back by itself.
class FVAddWatchedViewController : public FVBaseViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::TextFieldDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void(const QVariantMap &entry)>;
    // The events already there, asked again at each Done so that added ones count too.
    using Events = std::function<QVariantList()>;

    FVAddWatchedViewController(Events events, Callback callback, QObject *parent = nullptr);

    platform::TextField *nameTextField() const { return m_nameTextField; }
    platform::TextField *notesTextField() const { return m_notesTextField; }
    FVCustomDatePicker *datePicker() const { return m_datePicker; }
    std::optional<QString> howValue() const { return m_howValue; }
    bool isKeyboardOnScreen() const { return m_isKeyboardOnScreen; }
    // The choices the how row offers: the usual ways and those in use, without the current one.
    QStringList howChoices() const;

    void donePressed();
    void addressBookPressed();
    void datePickerValueChanged();
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QString rowIdentifier(const platform::IndexPath &indexPath) const;
    platform::IndexPath indexPathOf(const QString &row) const;

    QList<QStringList> m_sections;
    PersonalDateFormatter m_dateFrmt{PersonalDateFormatter::Style::Long};
    Events m_events;
    Callback m_callback;
    bool m_isKeyboardOnScreen = false;
    double m_keyboardInset = 0;
    QString m_name;
    QString m_notes;
    QDateTime m_date;
    QPointer<platform::TextField> m_nameTextField;
    QPointer<platform::TextField> m_notesTextField;
    QPointer<FVCustomDatePicker> m_datePicker;
    std::optional<QString> m_howValue;
    QList<platform::NotificationToken> m_observers;
};
