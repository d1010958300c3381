#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>
#include <optional>

class EpisodeItem;
class ContributionTVEpisodesTableViewCell;

class ContributionTVEpisodesTableViewCellDelegate {
public:
    virtual ~ContributionTVEpisodesTableViewCellDelegate() = default;
    virtual void checkButtonDidTap(ContributionTVEpisodesTableViewCell *cell) = 0;
};

// What an episode row shows of its episode.
namespace ContributionTVEpisodesTableViewCellConfigurator {
// "3. Fog", or the localized "Unnamed Episode" after the number; an episode without a number is 0.
QString numberedTitle(const EpisodeItem &episode);
// "Aired" and the medium date of "country_first_aired" when present, else of "first_aired".
std::optional<QString> firstAiredText(const EpisodeItem &episode);
} // namespace ContributionTVEpisodesTableViewCellConfigurator

// An episode of the episodes editor: its numbered title, when it first aired and a check button.
class ContributionTVEpisodesTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString nibName = QStringLiteral("ContributionTVEpisodesTableViewCell");
    static constexpr double height = 56;

    explicit ContributionTVEpisodesTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                                 QWidget *parent = nullptr);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *subtitleLabel() const { return m_subtitleLabel; }
    platform::Button *checkButton() const { return m_checkButton; }
    ContributionTVEpisodesTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContributionTVEpisodesTableViewCellDelegate *delegate) { m_delegate = delegate; }

    // Keeps the check button clear of the table's section index.
    void setTrailingInset(double inset);
    void configure(const EpisodeItem &configurator);
    void checkButtonDidTap();
    void setupThemeColors() override;
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Label> m_subtitleLabel;
    QPointer<platform::Button> m_checkButton;
    ContributionTVEpisodesTableViewCellDelegate *m_delegate = nullptr;
    double m_trailingInset = 0;
};
