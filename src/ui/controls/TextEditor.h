#pragma once

#include "platform/views/TableView.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QVariant>
#include <functional>

// A full screen for one text value (the phone's way): a one-line field in a grouped table, or
// a multi-line text view that opens read-only with tappable links and becomes editable on the
// first tap. Done reports the text and leaves closing to the receiver; Cancel closes without
// a report, popping a pushed editor or dismissing a modal one.
class TextEditor : public FVBaseViewController,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(const QString &text)>;

    TextEditor(const QString &text, Completion completion, QObject *parent = nullptr);

    // Read when the view is built.
    bool isEditable() const { return m_isEditable; }
    void setIsEditable(bool editable) { m_isEditable = editable; }
    bool isMultiline() const { return m_isMultiline; }
    void setIsMultiline(bool multiline) { m_isMultiline = multiline; }
    bool isNumeric() const { return m_isNumeric; }
    void setIsNumeric(bool numeric) { m_isNumeric = numeric; }
    bool showCancelButton() const { return m_showCancelButton; }
    void setShowCancelButton(bool show) { m_showCancelButton = show; }
    bool modal() const { return m_modal; }
    void setModal(bool modal) { m_modal = modal; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }
    QString text() const { return m_text; }

    platform::TextView *textView() const { return m_textView; }
    platform::TextField *textField() const { return m_textField; }

    void donePressed();
    void cancelPressed();
    bool buttonsEnabled() const;
    void setButtonsEnabled(bool enabled);
    // A tap on the read-only text: a link opens, anywhere else editing starts.
    void textViewDidTap(const QPointF &point);

    void applicationThemeDidChange() override;

    int numberOfRowsInSection(platform::TableView *, int) override { return 1; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_text;
    Completion m_callbackBlock;
    bool m_isEditable = true;
    bool m_isMultiline = false;
    bool m_isNumeric = false;
    bool m_showCancelButton = false;
    bool m_modal = false;
    QString m_placeholder;
    QVariant m_tag;
    QPointer<platform::TextView> m_textView;
    QPointer<platform::TextField> m_textField;
    QPointer<platform::TableViewCell> m_fieldCell;
};
