// QVLNumbersGallery: the driver of the toolkit gallery's numbers page
// (dev/assets/GalleryNumbers.json). It counts on the frame clock into the page's score label and
// a bitmap-font copy, lets the line sum slots pop and pulse in turn, and lays the shared scroll
// view over the page's list, whose rows are buttons that name the row last tapped.
//
// Nodes it reads (found from the scene root): "//galleryScore" (a QVLScoreLabel with its
// "mainLabel"), "//galleryBitmapAnchor", "//gallerySumsAnchor", "//galleryListArea" (a sprite whose
// position and size are the list's window), "//galleryList" (the rows "row1" ... "rowN", buttons)
// and "//galleryTapped" (a label). A missing node leaves its part of the page out.
//
// The scroll view is the process's shared one: the page hands it its list while the page is in
// the view, and a small watcher view hides it again as soon as the page leaves the view.
#pragma once

#include <memory>
#include <vector>

#include "OtherFiles/Scripts/Labels/QVLNumberNode.h"
#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "libs_oxmira/BmFont/BitmapFontLabel.h"

class QVLNumbersGallery : public SKNode {
public:
    std::string_view className() const override { return "QVLNumbersGallery"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLNumbersGallery" || SKNode::isKindOfClass(cls);
    }
    static void registerClasses();

    static constexpr double kTickSeconds = 0.5;
    static constexpr int kCountStep = 25;

    void advance(double dt) override;

private:
    void setUpPage();
    void showScrollView();
    void tick();

    bool pageReady_ = false;
    double sinceTick_ = 0;
    std::int64_t count_ = 0;
    int ticks_ = 0;
    std::weak_ptr<QVLScoreLabel> score_;
    std::shared_ptr<BitmapFontLabel> bitmap_;
    std::vector<std::shared_ptr<QVLNumberNode>> sums_;
    SKNodeWeak list_;
    std::weak_ptr<SKSpriteNode> area_;
    std::weak_ptr<SKLabelNode> tapped_;
};
