#pragma once

#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>


// One watched event: who, how and when on the first line, the notes (up to five lines) below.
class ItemEditorWatchedTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString reuseIdentifierSuffix = QStringLiteral("ItemEditorWatchedTableViewCellIdentifier");

    explicit ItemEditorWatchedTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                            QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *detailLabel() const { return m_detailLabel; }

    void setupThemeColors() override;
    void prepareForReuse() override;
    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_detailLabel;
};
