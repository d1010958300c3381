#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"

#include <QPointer>

// A transparent block of explanation with an action button under it (an empty list's
// message). The owner sets the texts and the button's action; colours are set once.
class InfoView : public platform::View {
    Q_OBJECT
public:
    explicit InfoView(QWidget *parent = nullptr);

    platform::View *contentView() const { return m_contentView; }
    platform::Label *noticeLabel() const { return m_noticeLabel; }
    platform::Button *actionButton() const { return m_actionButton; }

    void layoutSubviews() override;

private:
    QPointer<platform::View> m_contentView;
    QPointer<platform::Label> m_noticeLabel;
    QPointer<platform::Button> m_actionButton;
};
