#pragma once

#include <QString>
#include <functional>

// One button of an alert: its title, its kind and what a tap does (after the alert closed).
struct AlertAction {
    enum class Style { Default = 0, Cancel = 1, Destructive = 2 };
    using Handler = std::function<void(const AlertAction &)>;

    QString title;
    Style style = Style::Default;
    Handler handler;
};
