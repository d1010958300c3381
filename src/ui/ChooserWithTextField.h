#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/FVBaseTableViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// A choice screen with a one-line text field above an optional section of fixed values. Done and
// the return key deliver the field's text; tapping a fixed value puts it into the field and
// delivers it. It never closes itself.
class ChooserWithTextField : public FVBaseTableViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::TextFieldDelegate {
    Q_OBJECT
public:
    // The text and the "not specified" flag, which is always false here.
    using Callback = std::function<void(const QString &text, bool notSpecified)>;

    explicit ChooserWithTextField(Callback callback, QObject *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // Shown only when not empty when the view loads.
    QStringList fixedValues() const { return m_fixedValues; }
    void setFixedValues(const QStringList &values) { m_fixedValues = values; }
    QString fixedValuesTitle() const { return m_fixedValuesTitle; }
    void setFixedValuesTitle(const QString &title) { m_fixedValuesTitle = title; }
    platform::TextField *textField() const { return m_textField; }

    void donePressed();
    void chooseFixedValue(int index);

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    platform::IndexPath willSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;

private:
    void makeTextField();

    Callback m_callback;
    QString m_text;
    QString m_placeholder;
    QStringList m_fixedValues;
    QString m_fixedValuesTitle;
    bool m_showsFixedValues = false;
    QPointer<platform::TextField> m_textField;
};
