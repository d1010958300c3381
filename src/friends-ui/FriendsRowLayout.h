#pragma once

#include <QRectF>
#include <QString>

class FVBaseTableViewCell;
class User;

namespace platform {
class ImageView;
class Label;
class View;
} // namespace platform

// The user part that the plain friends rows share: a masked avatar with the Facebook mark on its
// corner, the name and the detail line beside it.
namespace FriendsRowLayout {

void makeUserViews(platform::View *parent, platform::ImageView *&avatar, platform::ImageView *&facebookMark,
                   platform::Label *&mainLabel, platform::Label *&detailsLabel);
// `trailing` points on the right stay free for the row's own controls.
void layoutUserViews(const QRectF &bounds, double trailing, platform::ImageView *avatar, platform::ImageView *facebookMark,
                     platform::Label *mainLabel, platform::Label *detailsLabel);
void applyThemeColors(FVBaseTableViewCell *cell, const QString &theme, platform::ImageView *avatar, platform::Label *mainLabel,
                      platform::Label *detailsLabel);

// The user's name, detail line and Facebook mark; nothing for none.
void showUser(const User *user, platform::ImageView *facebookMark, platform::Label *mainLabel, platform::Label *detailsLabel);

} // namespace FriendsRowLayout
