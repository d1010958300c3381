#pragma once

#include "platform/views/Label.h"
#include "platform/views/Window.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <optional>

// The help text of a contribution screen over that screen, which shows through the slightly
// translucent background. A tap anywhere closes it.
class ContributionHelpViewController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit ContributionHelpViewController(QObject *parent = nullptr);

    const std::optional<QString> &text() const { return m_text; }
    // Set before the view loads; none leaves the main label empty.
    void setText(const std::optional<QString> &text) { m_text = text; }

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *tapToCloseLabel() const { return m_tapToCloseLabel; }

    void applicationThemeDidChange() override;
    void viewDidTap();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Label> m_tapToCloseLabel;
    std::optional<QString> m_text;
    QPointer<platform::Window> m_keysWindow;
};
