/*
 * Takes the game's identity and appends the development asset folder behind the folders already
 * listed.
 */
#include "dev/DevIdentity.h"

#include "app/GameIdentity.h"

AppIdentity devIdentity() {
    AppIdentity identity = gameIdentity();
    identity.assetFolders.push_back(QV_DEV_ASSETS);
    return identity;
}
