#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// One row of a contribution choice list as the choosers read it. The chosen row is recognised
// by its title.
class ContributionSelectRowModelProtocol {
public:
    virtual ~ContributionSelectRowModelProtocol() = default;

    virtual QString title() const = 0;
    // What is written into the record when the row is chosen: a text or a number.
    virtual QVariant value() const = 0;
    // The name of an icon image shown beside the title; none shows no icon.
    virtual std::optional<QString> iconName() const = 0;
};

using ContributionSelectRowModelPtr = std::shared_ptr<const ContributionSelectRowModelProtocol>;
