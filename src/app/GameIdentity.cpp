#include "app/GameIdentity.h"

AppIdentity gameIdentity() {
    AppIdentity identity;
    identity.title = "Quorvel";
    identity.command = "quorvel";
    identity.folder = "quorvel";
    identity.environmentPrefix = "QUORVEL";
    // What the build makes (sounds, bitmap fonts) comes before the checked-in assets.
    identity.assetFolders = {QV_GENERATED_ASSETS, QV_SOURCE_ASSETS};
    return identity;
}
