#pragma once

#include "account/FacebookLoginKit.h"

#include <memory>

// Gives Facebook posts the session manager's login and the kit's feed dialog. Installing a kit
// here also plugs it into the session manager; null leaves Facebook unavailable.
namespace FacebookPostingSession {
void install(std::shared_ptr<FacebookLoginKit> kit);
}
