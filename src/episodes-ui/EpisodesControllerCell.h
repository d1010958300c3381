#pragma once

#include "episodes-ui/EpisodesTableContent.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>

// A row of the episodes list, for a season or an episode: title and detail lines, a 16-point
// status image, the action button (add, or watched / not watched) and the busy indicator, laid
// out from the right edge. The screen decides which button shows; greyed rows stand for what is
// not in the collection. Its own labels and image view stand in for the platform cell's.
class EpisodesControllerCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit EpisodesControllerCell(const QString &reuseIdentifier, const QString &applicationTheme = {},
                                    QWidget *parent = nullptr);

    platform::Label *textLabel() const { return m_textLabel; }
    platform::Label *detailTextLabel() const { return m_detailTextLabel; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::Button *actionButton() const { return m_actionButton; }
    platform::ActivityIndicator *activityView() const { return m_activityView; }

    // What an episode row shows at its right edge.
    enum class Accessory { none, busy, watched, notWatched, add };
    // A season or "All Seasons": its name and episode count, greyed without owned episodes.
    void showSeason(const EpisodesRow &row);
    // "<number>. <title>", when it aired and the disc icon, greyed unless owned. `action` is the
    // name the button's action carries (the property "episodeRowAction").
    void showEpisode(const EpisodeItem &episode, Accessory accessory, const QString &action);

    bool isGrayed() const { return m_isGrayed; }
    // The colours are applied again only when the value changes.
    void setIsGrayed(bool grayed);

    void setupThemeColors() override;

    // Points at the right edge that the table's section index covers: the row lays out as if
    // its content ended there.
    double trailingInset() const { return m_trailingInset; }
    void setTrailingInset(double inset);

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_textLabel;
    QPointer<platform::Label> m_detailTextLabel;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::Button> m_actionButton;
    QPointer<platform::ActivityIndicator> m_activityView;
    bool m_isGrayed = false;
    double m_trailingInset = 0;
};
