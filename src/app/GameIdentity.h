// The names the game goes by on this platform: the window title "Quorvel", the command "quorvel",
// the folder "quorvel" below each XDG base directory (and the install's data folder
// <prefix>/share/quorvel), the environment variables QUORVEL_ASSETS and QUORVEL_REMOTE_CONFIG. Told
// to the platform (AppIdentity::set) at start-up, before anything else.
#pragma once

#include "platform/foundation/AppIdentity.h"

AppIdentity gameIdentity();
