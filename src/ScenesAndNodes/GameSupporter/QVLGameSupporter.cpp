/*
 * Shows tutorial popups one at a time on a layer above the screen and hands each result back to
 * whoever asked. showInStack creates the layer when needed and passes the request to
 * presentSupporter, which shows it or queues it. presentNow builds the popup, records it as shown
 * and raises the leaves; popupDidEnd runs the resume action, puts the leaves back and starts the
 * next request.
 */
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"

#include <utility>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporterKinds.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter_AskForContinue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"

namespace {

// Points at string literals, so the views returned by sceneFileName and analyticsEvent stay valid
// for the whole run.
struct KindInfo {
    const char* popupClass;
    const char* sceneFile;
    const char* event;
};

// The enum value is the row index and is not range-checked, so the rows must keep the enum's order
// and a new kind needs its row in the matching place.
const KindInfo& infoFor(QVLGameSupporterType type) {
    static const KindInfo table[] = {
        {"QVLGameSupporter_Gameplay1", "QVLGameSupporter_Gameplay1.sks", "gs_tutorial_step_1"},
        {"QVLGameSupporter_Gameplay2", "QVLGameSupporter_Gameplay2.sks", "gs_tutorial_step_2"},
        {"QVLGameSupporter_Gameplay_Congra", "QVLGameSupporter_Gameplay_Congra.sks", "gs_tutorial_finish"},
        {"QVLGameSupporter_RainbowBlock", "QVLGameSupporter_RainbowBlock.sks", "gs_tutorial_step_rainbow"},
        {"QVLGameSupporter_RainbowBlock_Video", "QVLGameSupporter_RainbowBlock_Video.sks",
         "gs_tutorial_step_rainbow_video"},
        {"QVLGameSupporter_SpeedUp", "QVLGameSupporter_SpeedUp.sks", "gs_tutorial_step_speedup"},
        {"QVLGameSupporter_SpeedUp_Congra", "QVLGameSupporter_SpeedUp_Congra.sks",
         "gs_tutorial_step_speedup_congra"},
        {"QVLGameSupporter_AskForContinue", "QVLGameSupporter_AskForContinue.sks",
         "gs_tutorial_step_askforcontinue"},
    };
    return table[static_cast<int>(type)];
}

}  // namespace

// Hidden until presentNow shows the first popup.
QVLGameSupporter::QVLGameSupporter() { setHidden(true); }

void QVLGameSupporter::registerClasses() {
    // The static initialiser runs once, so repeated calls register nothing twice.
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLGameSupporter", "SKNode", [] { return SKNode::make<QVLGameSupporter>(); });
        ClassRegistry::registerNonArchivable("QVLGameSupporter");
        ClassRegistry::registerClass("QVLGameSupporterBaseNode", "SKNode",
                                     [] { return SKNode::make<QVLGameSupporterBaseNode>(); });
        ClassRegistry::registerNonArchivable("QVLGameSupporterBaseNode");
        for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
            const auto type = static_cast<QVLGameSupporterType>(i);
            // Creating one of these classes by name yields a plain base node; the specific popup
            // types are built in makePopup.
            ClassRegistry::registerClass(infoFor(type).popupClass, "QVLGameSupporterBaseNode",
                                         [] { return SKNode::make<QVLGameSupporterBaseNode>(); });
            ClassRegistry::registerNonArchivable(infoFor(type).popupClass);
        }
        return true;
    }();
    (void)registered;
}

std::string_view QVLGameSupporter::sceneFileName(QVLGameSupporterType type) { return infoFor(type).sceneFile; }
std::string_view QVLGameSupporter::analyticsEvent(QVLGameSupporterType type) { return infoFor(type).event; }

// A new kind needs a case here as well as a table row: the file name is looked up before the
// switch, and a value without a case gets a plain base node.
std::shared_ptr<QVLGameSupporterBaseNode> QVLGameSupporter::makePopup(QVLGameSupporterType type) {
    const std::string_view file = sceneFileName(type);
    switch (type) {
        case QVLGameSupporterType::gameplay_1: return QVLGameSupporterBaseNode::make<QVLGameSupporter_Gameplay1>(file);
        case QVLGameSupporterType::gameplay_2: return QVLGameSupporterBaseNode::make<QVLGameSupporter_Gameplay2>(file);
        case QVLGameSupporterType::gameplay_congra:
            return QVLGameSupporterBaseNode::make<QVLGameSupporter_Gameplay_Congra>(file);
        case QVLGameSupporterType::rainbow: return QVLGameSupporterBaseNode::make<QVLGameSupporter_RainbowBlock>(file);
        case QVLGameSupporterType::rainbow_video:
            return QVLGameSupporterBaseNode::make<QVLGameSupporter_RainbowBlock_Video>(file);
        case QVLGameSupporterType::speedup: return QVLGameSupporterBaseNode::make<QVLGameSupporter_SpeedUp>(file);
        case QVLGameSupporterType::speedup_congra:
            return QVLGameSupporterBaseNode::make<QVLGameSupporter_SpeedUp_Congra>(file);
        case QVLGameSupporterType::askforcontinue:
            return QVLGameSupporterBaseNode::make<QVLGameSupporter_AskForContinue>(file);
    }
    return QVLGameSupporterBaseNode::make<QVLGameSupporterBaseNode>(file);
}

bool QVLGameSupporter::isSupporterShown(QVLGameSupporterType type) {
    return UserDefaults::standard().boolean(gameSupporterDidShowKey(type));
}

// Saved at once through synchronize, under the same key isSupporterShown reads.
void QVLGameSupporter::markSupporterShown(QVLGameSupporterType type, bool value) {
    UserDefaults& store = UserDefaults::standard();
    store.set(gameSupporterDidShowKey(type), Value(value));
    store.synchronize();
}

// ---- Requests -------------------------------------------------------------------------------

void QVLGameSupporter::presentSupporter(QVLGameSupporterType type, ResumeAction resume) {
    // A request made from inside a resume action also waits, so popupDidEnd can restore the leaves
    // before the next popup touches them. Whether the kind was shown before is not checked here; a
    // caller that wants it once asks isSupporterShown first.
    if (showing_ || resuming_ || !waiting_.empty()) {
        waiting_.push_back({type, std::move(resume)});
        return;
    }
    presentNow(type, std::move(resume));
}

void QVLGameSupporter::presentNow(QVLGameSupporterType type, ResumeAction resume) {
    setHidden(false);
    resumeAction = std::move(resume);
    // popupDidEnd leaves the finished popup in mainNode, so it is removed here when the next one
    // arrives.
    if (mainNode) {
        mainNode->removeFromParent();
        mainNode = nullptr;
    }
    if (type != QVLGameSupporterType::speedup_congra) QVLSoundManager::playSound(QVLSoundType::ding);
    Analytics::logEvent(analyticsEvent(type));

    auto popup = makePopup(type);
    if (type == QVLGameSupporterType::gameplay_congra) {
        // This kind gets two sounds: the ding above straight away, and the winning sound after the
        // delay.
        popup->run(SKAction::sequence({SKAction::wait(kCongraSoundDelay), SKAction::run([] {
                                           QVLSoundManager::playSound(QVLSoundType::winGame);
                                       })}));
    }
    mainNode = popup;
    addChild(popup);
    popup->setPosition({0, 0});
    // Recorded on showing, not on closing, so a popup cut short by quitting still counts as shown.
    markSupporterShown(type, true);

    leavesRemembered_ = false;
    if (auto leaves = leavesNode.lock()) {
        // The depth is remembered even when the popup has no background and the leaves are not
        // raised. The previous popup's change has been undone by now, so this is not a raised
        // value.
        leavesZBefore_ = leaves->zPosition();
        leavesRemembered_ = true;
        if (popup->background) leaves->setZPosition(zPosition() + static_cast<float>(kLeavesAboveLayer));
    }
    // Set before showSupporter: if the popup ended within that call, setting it afterwards would
    // leave the flag on and every later request waiting.
    showing_ = true;
    std::weak_ptr<SKNode> weakLayer = weak_from_this();
    popup->showSupporter([weakLayer](const Value& result) {
        // The popup is a child of the layer, so a strong pointer here would form a cycle. The
        // locked pointer also keeps the layer alive through popupDidEnd, even if the resume action
        // lets go of it.
        if (auto layer = std::static_pointer_cast<QVLGameSupporter>(weakLayer.lock())) layer->popupDidEnd(result);
    });
}

void QVLGameSupporter::popupDidEnd(const Value& result) {
    showing_ = false;
    resuming_ = true;
    // Runs from a copy, so assigning resumeAction during the call cannot destroy the function
    // being executed. An empty action is allowed.
    const ResumeAction resume = resumeAction;
    if (resume) resume(result);
    resuming_ = false;
    // Comes after the resume action, so a depth that action gives the leaves is overwritten.
    if (leavesRemembered_) {
        if (auto leaves = leavesNode.lock()) leaves->setZPosition(leavesZBefore_);
        leavesRemembered_ = false;
    }
    if (!showing_ && !waiting_.empty()) {
        // Taken off the queue before it is shown, so a popup that ends at once cannot serve the
        // same request twice. With B and C waiting behind A, A's end shows B and leaves C queued.
        Request next = std::move(waiting_.front());
        waiting_.pop_front();
        presentNow(next.type, std::move(next.resume));
    }
}

// ---- The screen stack's side ----------------------------------------------------------------

void QVLGameSupporter::showInStack(SKNode& stack, std::shared_ptr<QVLGameSupporter>& layer,
                                   const std::shared_ptr<SKNode>& leaves, double shadowZ,
                                   QVLGameSupporterType type, ResumeAction completion) {
    // The layer is kept in the caller's pointer and reused, so shadowZ counts only on the call
    // that creates it.
    if (!layer) {
        layer = SKNode::make<QVLGameSupporter>();
        stack.addChild(layer);
        layer->setPosition({0, 0});
        layer->setZPosition(static_cast<float>(shadowZ + kLayerZAboveShadow));
    }
    // A null leaves keeps the node from an earlier call.
    if (leaves) layer->leavesNode = leaves;
    std::weak_ptr<SKNode> weakStack = stack.weak_from_this();
    // The completion is skipped if the stack is gone by the time the popup ends, so it can rely on
    // the stack being alive.
    layer->presentSupporter(type, [weakStack, completion = std::move(completion)](const Value& result) {
        if (weakStack.lock() && completion) completion(result);
    });
}
