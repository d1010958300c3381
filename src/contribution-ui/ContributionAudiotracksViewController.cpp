#include "contribution-ui/ContributionAudiotracksViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "platform/views/StoryboardSegue.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

ContributionAudiotracksViewController::ContributionAudiotracksViewController(QObject *parent)
    : ContributionEditableListViewController(parent)
{
}

ContributionAudiotracksViewController::~ContributionAudiotracksViewController() = default;

void ContributionAudiotracksViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    if (segue->identifier() != ContributionAddAudiotrackViewController::segueIdentifier)
        return;
    auto *screen = dynamic_cast<ContributionAddAudiotrackViewController *>(segue->destinationViewController());
    if (!screen)
        return;
    screen->setDelegate(this);
    screen->setUpdatedAudiotrack(m_current);
    screen->fillFieldModelsFromUpdatedAudiotrack();
}

void ContributionAudiotracksViewController::addAudiotrackViewController(ContributionAddAudiotrackViewController *,
                                                                        const ContributionAudiotrackModelPtr &track)
{
    editorDidFinish([this, track] { m_models.append(track); });
}

void ContributionAudiotracksViewController::addAudiotrackViewControllerDidUpdate(ContributionAddAudiotrackViewController *)
{
    editorDidFinish();
}

void ContributionAudiotracksViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList tracks;
    for (const ContributionAudiotrackModelPtr &track : m_models) {
        QVariantMap entry{{QStringLiteral("language"), track->language()}, {QStringLiteral("type"), track->type()}};
        if (track->channels())
            entry.insert(QStringLiteral("channels"), *track->channels());
        tracks.append(entry);
    }
    collectionItem()->setDataValue(tracks, keys.first());
}
