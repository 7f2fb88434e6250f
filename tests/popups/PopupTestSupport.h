// Shared set-up of the popup tests: a data folder of its own (user defaults), a quiet console, a
// recording audio engine and analytics, the rewarded-video stand-in under test control, and a
// scratch resource folder where a test writes the small popup and loop scenes it needs (searched
// before the game's assets). Time moves with advance(), one evaluation per frame; Answers records
// what a popup answers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "app/GameClasses.h"
#include "platform/app/AudioEngine.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/Analytics.h"
#include "player/QVLUserSetting.h"
#include "support/Scratch.h"
#include "support/ScratchWorld.h"
#include "support/Sounds.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPButton.h"

// Records what a popup answers when it finishes: how often, and the last value.
struct Answers {
    int calls = 0;
    Value last;
    QVLGameSupporterBaseNode::FinishAction action() {
        return [this](const Value& v) {
            ++calls;
            last = v;
        };
    }
};

class PopupTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-popups", "data"));
        std::filesystem::create_directories(dir_ / "res");
        searchResourcesFirst(dir_ / "res");
        registerGameClasses();
        audio_ = AudioEngine::start(AudioEngine::Output::Recording);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        MainQueue::main().clear();
        AdClientSettings::setRewardedFill(false);
        AdClientSettings::setRewardedPaysOverride(std::nullopt);
        AdClientSettings::setRewardedPresentFailsOverride(std::nullopt);
    }
    void TearDown() override {
        if (rewarded().isPresenting()) rewarded().closeVideo(false);
        AdClientSettings::setRewardedFill(std::nullopt);
        AdClientSettings::setRewardedPaysOverride(std::nullopt);
        AdClientSettings::setRewardedPresentFailsOverride(std::nullopt);
        MainQueue::main().clear();
        Analytics::clearRecorded();
        Analytics::setRecording(false);
        AudioEngine::shutdown();
        closeScratchWorld();
    }

    static ZPRewarded& rewarded() { return ZPRewarded::shared(); }

    // Writes a scene file into the scratch resource folder.
    void writeScene(const std::string& name, const nlohmann::json& scene) {
        writeFile(dir_ / "res" / (name + ".json"), scene.dump());
    }

    // A popup scene: "mainNode" with totalStep and the given steps (each a node object whose
    // name is filled in), a background and whatever extra children are given.
    static nlohmann::json popupScene(std::vector<nlohmann::json> steps,
                                     std::vector<nlohmann::json> extra = {}) {
        nlohmann::json children = nlohmann::json::array();
        children.push_back({{"class", "ZPButton"}, {"name", "bg"}, {"size", {100, 100}}, {"alpha", 0.5}});
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i]["name"] = "step" + std::to_string(i);
            children.push_back(steps[i]);
        }
        for (auto& e : extra) children.push_back(e);
        return {{"class", "SKScene"},
                {"children", {{{"class", "SKNode"}, {"name", "mainNode"},
                               {"userData", {{"totalStep", int(steps.size())}}},
                               {"children", children}}}}};
    }
    static nlohmann::json labelNode(const std::string& name, const std::string& text) {
        return {{"class", "SKLabelNode"}, {"name", name}, {"text", text}};
    }
    static nlohmann::json buttonNode(const std::string& name) {
        return {{"class", "ZPButton"}, {"name", name}, {"size", {40, 40}}};
    }
    // A step with lines, and a Next (or Finish) button inside it.
    static nlohmann::json stepNode(std::vector<std::string> lines, const std::string& button = "nextBtn") {
        nlohmann::json children = nlohmann::json::array();
        for (size_t i = 0; i < lines.size(); ++i)
            children.push_back(labelNode("contentLabel" + std::to_string(i), lines[i]));
        if (!button.empty()) children.push_back(buttonNode(button));
        return {{"class", "SKNode"}, {"children", children}};
    }

    // The effects played so far, in order.
    std::vector<std::string> effects() const { return effectsPlayed(*audio_); }

    // Taps a button as a finger would: its tap action.
    static void tap(const std::shared_ptr<ZPButton>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->action);
        button->action();
    }

    AudioEngine* audio_ = nullptr;
};
