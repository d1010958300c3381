#pragma once

#include "platform/views/Label.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <optional>

// The person screen: what a person is credited with. Reached from the persons browser, pushed
// on phones and as the detail column on tablets. Until its content is built it shows the
// person's name.
class PersonDetails : public FVBaseViewController {
    Q_OBJECT
public:
    static inline const QString segueIdentifier = QStringLiteral("PersonDetailsViewControllerSegueIdentifier");

    explicit PersonDetails(QObject *parent = nullptr);

    std::optional<QString> personName() const { return m_personName; }
    // A different name is stored and, once the view is loaded, shown at once; before that it
    // waits for the view.
    void setPersonName(const std::optional<QString> &name);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void loadPersonContent();

    std::optional<QString> m_personName;
    QPointer<platform::Label> m_nameLabel;
};
