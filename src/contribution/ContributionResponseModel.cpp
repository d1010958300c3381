/*
 * Keeps the outcome of a contribution and composes the closing text from the service's message, if
 * there is one, followed by a localized thank-you.
 */
#include "contribution/ContributionResponseModel.h"

#include "platform/foundation/Localization.h"

ContributionResponseModel::ContributionResponseModel(std::optional<qint64> points, std::optional<QString> message,
                                                     std::optional<platform::Error> error)
    : m_points(points), m_message(std::move(message)), m_error(std::move(error))
{
}

QString ContributionResponseModel::conclusiveMessage() const
{
    QString text;
    if (m_message)
        text += *m_message + QStringLiteral("\n\n");
    // Absent, zero and negative points all lead to the text without a count.
    if (m_points && *m_points > 0) {
        // The number is put in after the lookup, so a translation must keep "%i" for the points to
        // show.
        text += platform::localized(QStringLiteral("Contribution finished, thank you for supporting our online service. "
                                                   "You have received %i contribution points for this contribution."))
                    .replace(QStringLiteral("%i"), QString::number(*m_points));
    } else {
        text += platform::localized(QStringLiteral("Contribution finished, thank you for supporting our online service."));
    }
    return text;
}
