// The names the game goes by on this platform and where its built-in assets lie: the window title
// "Quorvel", the command "quorvel", the folder "quorvel" below each XDG base directory, the
// environment variables QUORVEL_ASSETS and QUORVEL_REMOTE_CONFIG, and the build's generated and
// source asset folders. Told to the platform (AppIdentity::set) at start-up, before anything else.
#pragma once

#include "platform/foundation/AppIdentity.h"

AppIdentity gameIdentity();
