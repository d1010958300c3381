#pragma once

#include "platform/views/TableViewCell.h"

// Themed table row: background and selected background from its theme when it is made.
// Rows are not re-coloured on a theme change; the screen's reload makes new ones.
// C++ runs only this class's setupThemeColors() from the constructor, so a subclass that
// colours its own views calls setupThemeColors() again at the end of its constructor.
class FVBaseTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:

    explicit FVBaseTableViewCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = {},
                                 const QString &applicationTheme = {}, QWidget *parent = nullptr);

    // The own theme when set, else the application's current theme.
    QString applicationTheme() const;
    // A different name is stored and the colours applied again.
    void setApplicationTheme(const QString &theme);

    virtual void setupThemeColors();
    // On the tablet the background goes back to the theme's; a phone row keeps what the screen set.
    void prepareForReuse() override;

private:
    QString m_theme;
};
