#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <functional>
#include <optional>

// Two rows in which the user types a new password and its confirmation. Done hands the
// password (or nothing, when both rows are empty) to the callback and leaves; differing texts
// keep the screen with an alert.
class PasswordRequest : public FVBaseTableViewController, public platform::TableViewDataSource {
    Q_OBJECT
public:
    using Callback = std::function<void(const std::optional<QString> &password)>;

    explicit PasswordRequest(Callback callback, QObject *parent = nullptr);

    platform::TextField *passField() const { return m_passField; }
    platform::TextField *cfmField() const { return m_cfmField; }
    void donePressed();

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void finish(const std::optional<QString> &password);

    Callback m_callback;
    QPointer<platform::TextField> m_passField;
    QPointer<platform::TextField> m_cfmField;
};
