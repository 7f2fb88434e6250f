// Shared set-up of the bitmap-font tests: the screen scale, the resource roots and the texture
// cache are put back after each test, and the console stays quiet.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKTexture.h"

class BmFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedProfile_ = DeviceProfile::current();
        savedRoots_ = Resources::roots();
        savedTextureScale_ = SKTexture::screenScale();
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override {
        DeviceProfile::current() = savedProfile_;
        Resources::setRoots(savedRoots_);
        SKTexture::setScreenScale(savedTextureScale_);
        SKTexture::clearCache();
        Console::setEchoToStdout(true);
    }
    // The main screen's scale for the font's file choice, the label's layout and the textures.
    static void setScreen(double scale, double nativeScale) {
        DeviceProfile::current().scale = scale;
        DeviceProfile::current().nativeScale = nativeScale;
        SKTexture::setScreenScale(scale);
        SKTexture::clearCache();
    }

private:
    DeviceProfile savedProfile_;
    std::vector<std::string> savedRoots_;
    double savedTextureScale_ = 1;
};
