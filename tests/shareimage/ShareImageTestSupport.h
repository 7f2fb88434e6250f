// Shared by the share-picture tests: a scratch world with a resource folder of its own in front
// ("res", with "res/layouts"), where tests put small pictures and layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/Bundle.h"
#include "platform/scene/SKTexture.h"
#include "support/ScratchWorld.h"

// A w x h picture of one colour (straight alpha).
inline UIImage solidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, double scale = 1) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    return UIImage(w, h, std::move(px), scale);
}

class ShareImageWorld : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("shareimage"));
        res_ = dir_ / "res";
        std::filesystem::create_directories(res_ / "layouts");
        searchResourcesFirst(res_);
        registerGameClasses();
        SKTexture::clearCache();
        Bundle::main().reload();
    }
    void TearDown() override {
        closeScratchWorld();
        SKTexture::clearCache();
        Bundle::main().reload();
    }

    // A picture file "<name>.png" in the test's resource folder.
    void addPicture(const std::string& name, const UIImage& image) {
        ASSERT_TRUE(image.writePNG((res_ / (name + ".png")).string()));
    }
    void addLayout(const std::string& name, const std::string& json) {
        writeFile(res_ / "layouts" / (name + ".json"), json);
    }

    std::filesystem::path res_;
};
