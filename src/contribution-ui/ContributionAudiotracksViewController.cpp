/*
 * Connects the generic editable list to the audio track editor and turns the finished list into
 * the value to contribute. The editor reports back through the two delegate methods: a new track
 * is appended, while a changed one needs no list change because the editor works on the shared
 * object itself.
 */
#include "contribution-ui/ContributionAudiotracksViewController.h"

#include "contribution-ui/ContributionScreenParts.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

void ContributionAudiotracksViewController::prepareEditor(ContributionAddAudiotrackViewController *editor)
{
    editor->setDelegate(this);
    // The track goes in before the fields are filled from it.
    editor->setUpdatedAudiotrack(m_current);
    editor->fillFieldModelsFromUpdatedAudiotrack();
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
        // A track without channels gets no "channels" key at all, not an empty one.
        if (track->channels())
            entry.insert(QStringLiteral("channels"), *track->channels());
        tracks.append(entry);
    }
    collectionItem()->setDataValue(tracks, keys.first());
}
