/*
 * Holds one choice: the title shown, the value written into the record and an optional icon name.
 * There are no setters, and make returns a shared pointer to const, so lists can share a row
 * without one of them changing it for another.
 */
#pragma once

#include "contribution/model/ContributionSelectRowModelProtocol.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

// A choosable row of the contribution choosers and choice lists.
class ContributionRowModel : public ContributionSelectRowModelProtocol {
public:
    // Two constructors, not a defaulted optional: gcc 12 warns on moving a defaulted empty optional.
    ContributionRowModel(QString title, QVariant value) : m_title(std::move(title)), m_value(std::move(value)) {}
    ContributionRowModel(QString title, QVariant value, std::optional<QString> iconName)
        : m_title(std::move(title)), m_value(std::move(value)), m_iconName(std::move(iconName))
    {
    }

    // Leaving out the icon passes an empty optional to the three-argument constructor.
    static ContributionSelectRowModelPtr make(QString title, QVariant value, std::optional<QString> iconName = std::nullopt)
    {
        return std::make_shared<const ContributionRowModel>(std::move(title), std::move(value), std::move(iconName));
    }

    QString title() const override { return m_title; }
    QVariant value() const override { return m_value; }
    std::optional<QString> iconName() const override { return m_iconName; }

private:
    QString m_title;
    // A variant lets one class carry a text such as a genre's name or a number such as a rating's
    // lowest level.
    QVariant m_value;
    std::optional<QString> m_iconName;
};

using ContributionSelectRowModels = QList<ContributionSelectRowModelPtr>;
