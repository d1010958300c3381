/*
 * Puts a table's controller, data source and delegate and the text field's delegate into one
 * object, so all choices work on the same members. The section list sets how many sections the
 * table shows, and the typed text stays in the field instead of being copied here. The inline
 * setters for the lists and the flag only store their value: set them before the table loads its
 * rows, or reload it afterwards.
 */
#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// Asks for one text: typed into a field, picked from fixed values, or (when offered) "Not
// Specified". Reports through one callback and never closes itself.
class ChooserWithTextField : public FVBaseTableViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::TextFieldDelegate {
    Q_OBJECT
public:
    // `text` is null when nothing was typed or "Not Specified" was picked.
    using Callback = std::function<void(const QString &text, bool notSpecified)>;
    static const QString rTextField;
    static const QString rValues;
    static const QString rNotSpecified;

    // Whether "Not Specified" is offered is decided here: the class has a getter for it but no
    // setter.
    explicit ChooserWithTextField(Callback callback, bool notSpecifiedEnabled = false, QObject *parent = nullptr);
    ~ChooserWithTextField() override;

    // Replaces the earlier callback, so there is one receiver at a time.
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    bool notSpecifiedEnabled() const { return m_notSpecifiedEnabled; }
    bool notSpecifiedSelected() const { return m_notSpecifiedSelected; }
    // Changes the flag alone; the callback is not called from here.
    void setNotSpecifiedSelected(bool selected) { m_notSpecifiedSelected = selected; }
    QStringList fixedValues() const { return m_fixedValues; }
    void setFixedValues(const QStringList &values) { m_fixedValues = values; }
    QString fixedValuesTitle() const { return m_fixedValuesTitle; }
    void setFixedValuesTitle(const QString &title);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // Reads the live field through a guarded pointer, so the field must exist when this or
    // setText() is called.
    QString text() const { return m_textField->text(); }
    void setText(const QString &text) { m_textField->setText(text); }
    QStringList sections() const { return m_sections; }
    void setSections(const QStringList &sections) { m_sections = sections; }
    platform::TextField *textField() const { return m_textField; }

    void donePressed();
    // As a tap on the fixed value at `index` does.
    void chooseFixedValue(int index);

    // An empty section list gives a table with no sections. The cast is there because the list's
    // size type can be wider than int.
    int numberOfSections(platform::TableView *) override { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;
    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void report();

    Callback m_callback;
    bool m_notSpecifiedEnabled;
    bool m_notSpecifiedSelected = false;
    QStringList m_fixedValues;
    QString m_fixedValuesTitle;
    QString m_placeholder;
    QStringList m_sections;
    // Does not own the field: QPointer turns null by itself when the field is destroyed elsewhere.
    QPointer<platform::TextField> m_textField;
};
