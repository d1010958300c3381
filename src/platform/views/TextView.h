#pragma once

#include "platform/views/View.h"

#include <QFont>
#include <QList>
#include <QUrl>
#include <functional>

class QPlainTextEdit;

namespace platform {

// Several lines of plain text, editable unless turned off. The did-change handler hears the
// user's edits, not text set through setText. With link detection on, http and https
// addresses in the text are underlined, and a tap on one while the view is read-only opens
// it through the desktop.
class TextView : public View {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(TextView *)>;

    explicit TextView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    bool isEditable() const;
    void setEditable(bool editable);
    // Shown greyed while the text is empty.
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    void setDidChange(ChangeHandler handler) { m_didChange = std::move(handler); }
    // Heard when editing begins (a click or becomeFirstResponder) and when it ends.
    void setDidBeginEditing(ChangeHandler handler) { m_didBeginEditing = std::move(handler); }
    void setDidEndEditing(ChangeHandler handler) { m_didEndEditing = std::move(handler); }
    bool isFirstResponder() const { return m_editing; }
    bool becomeFirstResponder();
    void resignFirstResponder();
    // While editing, the caret sits at the start of the selection; none otherwise.
    bool hasSelectedRange() const { return m_editing; }
    // The caret at the start of the selection, in the view's bounds.
    QRectF caretRect() const;
    // The height the whole text needs at the given width (the height asked is ignored).
    QSizeF sizeThatFits(const QSizeF &size) const override;

    bool detectsLinks() const { return m_detectsLinks; }
    void setDetectsLinks(bool detects);
    // The link under a point of the view's bounds; empty when none.
    QUrl linkAt(const QPointF &point) const;
    // Opens the link under the point when the view is read-only; false when there is none.
    bool activateLinkAt(const QPointF &point);
    // Where links go; the desktop's browser unless a test installs its own.
    using LinkOpener = std::function<void(const QUrl &)>;
    static void setLinkOpener(LinkOpener opener);

    void touchesEnded(const Touch &touch) override;

    // The Qt editor inside, for key input in tests.
    QPlainTextEdit *editor() const { return m_edit; }
    void layoutSubviews() override;

private:
    void markLinks();
    void beginEditingIfFocused();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPlainTextEdit *m_edit;
    bool m_detectsLinks = false;
    QColor m_textColor = Qt::black;
    ChangeHandler m_didChange;
    ChangeHandler m_didBeginEditing;
    ChangeHandler m_didEndEditing;
    bool m_editing = false;
    bool m_settingText = false;
};

} // namespace platform
