/*
 * Ties a notification observation to the lifetime of a C++ object: observe registers the block and
 * gives the resulting token to a new owner, whose destructor resets it.
 */
#include "service/NotificationToken.h"

// Keeps a plain pointer, so the centre must outlive any use of notificationCenter().
NotificationToken::NotificationToken(platform::NotificationCenter &notificationCenter,
                                     platform::NotificationToken token)
    : m_center(&notificationCenter), m_token(std::move(token))
{
}

NotificationToken::~NotificationToken()
{
    m_token.reset();
}

std::unique_ptr<NotificationToken> NotificationToken::observe(platform::NotificationCenter &center,
                                                              const QString &name,
                                                              platform::NotificationCenter::Callback block,
                                                              const void *sender,
                                                              platform::DispatchQueue *queue)
{
    return std::make_unique<NotificationToken>(center, center.addObserver(name, sender, std::move(block), queue));
}
