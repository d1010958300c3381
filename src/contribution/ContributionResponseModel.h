#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <optional>

// The answer to contributed images of a record: the points the service awarded, its message,
// or the error that stopped the sending. Every field is set once, by the constructor.
class ContributionResponseModel {
public:
    ContributionResponseModel(std::optional<qint64> points, std::optional<QString> message,
                              std::optional<platform::Error> error);
    ContributionResponseModel() = delete;

    const std::optional<qint64> &points() const { return m_points; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<platform::Error> &error() const { return m_error; }

    // The text the user reads when the contribution is done; never empty. The error plays no
    // part: callers test it first.
    QString conclusiveMessage() const;

private:
    std::optional<qint64> m_points;
    std::optional<QString> m_message;
    std::optional<platform::Error> m_error;
};
