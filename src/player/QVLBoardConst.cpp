/*
 * Gives a mold its texture's size; without the texture only white is set.
 */
#include "player/QVLBoardConst.h"

#include "platform/scene/SKTexture.h"

QVLMold::QVLMold() {
    if (auto texture = SKTexture::imageNamed("QVLMold")) {
        setTexture(texture);
        setSize(texture->size());
    }
    setColor(UIColor::white());
}
