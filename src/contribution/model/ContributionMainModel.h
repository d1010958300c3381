#pragma once

#include "contribution/model/ContributionMainModelType.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>

// One row of a title's contribution table: its display text and the kind of data it is about.
// Rows are shared between the list that offers them and the screen that edits one.
class ContributionMainModel {
public:
    ContributionMainModel(QString title, ContributionMainModelType modelType)
        : m_title(std::move(title)), m_modelType(modelType)
    {
    }
    virtual ~ContributionMainModel() = default;

    const QString &title() const { return m_title; }
    ContributionMainModelType modelType() const { return m_modelType; }
    // The disc title's type name, which the region-code choices depend on; none otherwise.
    const std::optional<QString> &discItemType() const { return m_discItemType; }
    void setDiscItemType(std::optional<QString> type) { m_discItemType = std::move(type); }

private:
    QString m_title;
    ContributionMainModelType m_modelType;
    std::optional<QString> m_discItemType;
};

using ContributionMainModelPtr = std::shared_ptr<ContributionMainModel>;
