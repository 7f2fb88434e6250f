#include "app/GameIdentity.h"

AppIdentity gameIdentity() {
    AppIdentity identity;
    identity.title = "Quorvel";
    identity.command = "quorvel";
    identity.folder = "quorvel";
    identity.environmentPrefix = "QUORVEL";
    // The assets lie where the binary finds them, beside it or in the install's data folder.
    return identity;
}
