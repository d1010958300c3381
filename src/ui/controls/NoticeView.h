#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"

#include <QPointer>

// The coloured notice banner at the edge of a list, with a close button whose action the
// owning screen connects. The owner asks how tall it must be and re-colours it on theme
// changes; the banner does neither by itself.
class NoticeView : public platform::View {
    Q_OBJECT
public:
    explicit NoticeView(QWidget *parent = nullptr);

    platform::View *contentView() const { return m_contentView; }
    platform::Label *noticeLabel() const { return m_noticeLabel; }
    platform::Button *closeButton() const { return m_closeButton; }

    void setNoticeTextWithText(const QString &text);
    // The smallest height the whole banner, or its label alone, needs at the present width.
    double calculatedNoticeViewHeight() const;
    double calculatedNoticeLabelHeight() const;
    void setupThemeColors();

    void layoutSubviews() override;

private:
    double labelWidth() const;

    QPointer<platform::View> m_contentView;
    QPointer<platform::Label> m_noticeLabel;
    QPointer<platform::Button> m_closeButton;
};
