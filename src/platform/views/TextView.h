#pragma once

#include "platform/views/View.h"

#include <QFont>
#include <functional>

class QPlainTextEdit;

namespace platform {

// Several lines of plain text, editable unless turned off. The did-change handler hears the
// user's edits, not text set through setText.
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

    // The Qt editor inside, for key input in tests.
    QPlainTextEdit *editor() const { return m_edit; }
    void layoutSubviews() override;

private:
    QPlainTextEdit *m_edit;
    QColor m_textColor = Qt::black;
    ChangeHandler m_didChange;
    bool m_settingText = false;
};

} // namespace platform
