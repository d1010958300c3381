#pragma once

#include "platform/views/TableView.h"
#include "ui/controls/FVHeaderView.h"

#include <QHash>
#include <QPointer>
#include <QString>

// A table that keeps one themed header per section title. A header made under another theme
// (its identifier differs) is replaced on the next request.
class FVMoviesTableView : public platform::TableView {
    Q_OBJECT
public:
    explicit FVMoviesTableView(Style style = Style::Plain, QWidget *parent = nullptr);
    ~FVMoviesTableView() override;

    // Null for no title.
    FVHeaderView *headerViewForSectionTitle(const QString &title);
    void clearSectionCache();
    const QHash<QString, QPointer<FVHeaderView>> &headerViewCach() const { return m_headerViewCach; }

private:
    QHash<QString, QPointer<FVHeaderView>> m_headerViewCach;
};
