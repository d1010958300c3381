#pragma once

#include "personal/PersonalDataEditorFieldModelsContainer.h"
#include "ui/controls/RatingView.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QVariant>


// The editor's rating row: the field title, red stars for a rating all titles share, or the
// placeholder ("(not set)", "(varies)") where there is none to show.
class DetailsRatingTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString reuseIdentifierPrefix = QStringLiteral("DetailsRatingTableViewCell");
    // "DetailsRatingTableViewCell" followed by the theme's cell identifier.
    static QString reuseIdentifierForTheme(const QString &theme);

    explicit DetailsRatingTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                        QWidget *parent = nullptr);

    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    RatingView *ratingView() const { return m_ratingView; }
    bool isPlaceholderActive() const { return m_isPlaceholderActive; }
    bool isDisplayTitleEmpty() const { return m_isDisplayTitleEmpty; }

    void configure(const PersonalDataEditorFieldModelsContainer<QVariant> &container);
    void setupThemeColors() override;
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::Label> m_titleLabel;
    QPointer<RatingView> m_ratingView;
    bool m_isPlaceholderActive = false;
    bool m_isDisplayTitleEmpty = true;
};
