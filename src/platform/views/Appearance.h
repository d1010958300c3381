#pragma once

#include "platform/views/Image.h"

#include <QColor>
#include <QObject>

namespace platform {

// The looks that bars and controls take unless their owner gives them its own. An invalid
// colour or a null image leaves the control's built-in default.
struct AppearanceValues {
    QColor windowTintColor;
    QColor navigationBarTintColor;
    QColor navigationBarTitleColor;
    Image navigationBarBackgroundImage;
    Image navigationBarShadowImage;
    Image toolbarBackgroundImage;
    Image toolbarShadowImage;
    QColor searchBarTintColor;
    QColor searchFieldTextColor;
    QColor searchBarButtonTitleColor;
    QColor switchOnTintColor;
    QColor alertTintColor;
    QColor segmentedTitleColor;
    QColor segmentedSelectedTitleColor;
    QColor segmentedHighlightedTitleColor;
    QColor segmentedSelectedSegmentTintColor;
};

// One registry for the whole process. Bars and controls read it when they are made and again
// on `changed`, so a new look reaches the ones already on screen as well; what an owner set on
// a control itself always wins. Main thread only.
class Appearance : public QObject {
    Q_OBJECT
public:
    static Appearance &shared();

    const AppearanceValues &values() const { return m_values; }
    void setValues(const AppearanceValues &values);
    // Tests: back to the built-in looks.
    void reset() { setValues({}); }

Q_SIGNALS:
    void changed();

private:
    Appearance() = default;
    AppearanceValues m_values;
};

} // namespace platform
