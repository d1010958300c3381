#pragma once

#include "ui/cells/DetailsCellOptions.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QString>
#include <optional>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A row of the editing and contribution tables, as the details table cell fills itself from it.
class DetailsTableViewCellConfigurator {
public:
    virtual ~DetailsTableViewCellConfigurator() = default;
    virtual QString detailTitle() const = 0;
    virtual std::optional<QString> displayTitle() const = 0;
    virtual std::optional<QString> placeholderTitle() const = 0;
    virtual bool isPlaceholderActive() const = 0;
    virtual std::optional<QString> iconName() const = 0;
    // For the text-field twin of the other screens; this cell does not read it.
    virtual int keyboardType() const { return 0; }
};

// The table twin of the details row: a caption, a value (or its placeholder, greyed) and an
// icon that can fall back to the generic one. Dequeued under "DetailsTableViewCellID".
class DetailsTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("DetailsTableViewCellID");
    // The caption's column left of the value; the text-field cell beside it in a form keeps it.
    static constexpr double captionInset = 15;
    static constexpr double captionWidth = 105;
    static constexpr double captionGap = 8;
    static constexpr double height = 44;

    explicit DetailsTableViewCell(const QString &reuseIdentifier = DetailsTableViewCell::reuseIdentifier,
                                  const QString &applicationTheme = {}, QWidget *parent = nullptr);

    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *iconImageView() const { return m_iconImageView; }
    bool isPlaceholderActive() const { return m_isPlaceholderActive; }
    bool isDisplayTitleEmpty() const { return m_isDisplayTitleEmpty; }

    void configure(const DetailsTableViewCellConfigurator &configurator, const DetailsTableViewCellOptions &options);
    void setupThemeColors() override;
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_detailLabel;
    platform::Label *m_titleLabel;
    platform::ImageView *m_iconImageView;
    bool m_isPlaceholderActive = false;
    bool m_isDisplayTitleEmpty = true;
};
