#pragma once

#include "platform/views/View.h"

class QKeyEvent;

namespace platform {

class Button;
class SearchBar;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar *) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar *) {}
    virtual void searchBarTextDidEndEditing(SearchBar *) {}
    virtual void searchBarTextDidChange(SearchBar *, const QString &) {}
    virtual void searchBarSearchButtonClicked(SearchBar *) {}
    virtual void searchBarCancelButtonClicked(SearchBar *) {}
};

// A search field with an optional "Cancel" button beside it. Its tint, the field's text colour
// and Cancel's title colour come from the appearance registry unless set on the parts.
class SearchBar : public View {
    Q_OBJECT
public:
    static constexpr double height = 44;

    explicit SearchBar(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);
    SearchBarDelegate *delegate() const { return m_delegate; }
    void setDelegate(SearchBarDelegate *delegate) { m_delegate = delegate; }

    TextField *textField() const { return m_field; }
    Button *cancelButton() const { return m_cancel; }
    void layoutSubviews() override;

protected:
    QColor appearanceTintColor() const override;
    // Escape from the field presses Cancel while it shows: the field itself lets the key pass.
    void keyPressEvent(QKeyEvent *event) override;

private:
    class FieldDelegate;
    void applyAppearance();
    TextField *m_field;
    Button *m_cancel;
    bool m_showsCancel = false;
    SearchBarDelegate *m_delegate = nullptr;
    FieldDelegate *m_fieldDelegate;
};

} // namespace platform
