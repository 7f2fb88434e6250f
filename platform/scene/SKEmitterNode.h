// SKEmitterNode: a particle emitter loaded from a particle file of ours (JSON, see
// docs/particle-format.md), found by name with or without ".sks". Particles live in the target
// node's coordinates when one is set (so they stay put when the emitter moves, and are clipped by
// the target's crop), else in the emitter's. The simulation advances with the node's accumulated
// speed and stops while paused. Every random draw goes through the process random source.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"

class SKEmitterNode : public SKNode {
public:
    SKEmitterNode() : SKNode(DrawKind::Emitter) {}
    // None when the file is missing or unreadable (one console line says why).
    static std::shared_ptr<SKEmitterNode> fileNamed(std::string_view name);

    std::string_view className() const override { return "SKEmitterNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKEmitterNode" || SKNode::isKindOfClass(cls);
    }

    // ---- Emission.
    CGFloat particleBirthRate = 0;      // particles per second
    int numParticlesToEmit = 0;         // 0: endless
    CGFloat particleLifetime = 1, particleLifetimeRange = 0;
    CGVector particlePositionRange;     // dx, dy: uniform box around the emitter
    CGFloat particleSpeed = 0, particleSpeedRange = 0;
    CGFloat emissionAngle = 0, emissionAngleRange = 0;  // radians
    CGFloat xAcceleration = 0, yAcceleration = 0;
    float particleZPosition = 0;
    // ---- Look.
    CGFloat particleAlpha = 1, particleAlphaRange = 0, particleAlphaSpeed = 0;
    CGFloat particleScale = 1, particleScaleRange = 0, particleScaleSpeed = 0;
    CGFloat particleRotation = 0, particleRotationRange = 0, particleRotationSpeed = 0;
    UIColor particleColor = UIColor::white();
    CGFloat particleColorBlendFactor = 0, particleColorBlendFactorRange = 0,
            particleColorBlendFactorSpeed = 0;
    // Optional colour keyframes over the particle's life (0...1); overrides particleColor.
    struct ColorKey {
        double time;
        UIColor color;
    };
    std::vector<ColorKey> particleColorSequence;
    SKTexturePtr particleTexture;
    CGSize particleSize;                // zero: the texture's size
    SKBlendMode particleBlendMode = SKBlendMode::Alpha;
    int maxParticles = 0;               // 0: no limit

    SKNodeWeak targetNode;

    // Reads a particle file into this emitter's settings (particles are kept); false, with one
    // console line, when the file is missing or damaged.
    bool loadFile(std::string_view name);
    // Applies the keys of a particle-file object over the current settings; a value of the wrong
    // type keeps the setting and logs one line naming `where`.
    void applySettings(const nlohmann::json& settings, std::string_view where);

    void resetSimulation();
    void advanceSimulationTime(double seconds);

    struct Particle {
        CGPoint position;        // in the target's coordinates (or the emitter's)
        CGVector velocity;
        double age = 0, lifetime = 1;
        CGFloat alpha = 1, alphaSpeed = 0;
        CGFloat scale = 1, scaleSpeed = 0;
        CGFloat rotation = 0, rotationSpeed = 0;
        CGFloat blend = 0, blendSpeed = 0;
        UIColor color = UIColor::white();
    };
    const std::vector<Particle>& particles() const { return particles_; }
    int emittedCount() const { return emitted_; }

    void advance(double dt) override;
    std::shared_ptr<SKEmitterNode> copy() const;  // same settings, no particles

private:
    std::vector<Particle> particles_;
    double birthDebt_ = 0;
    int emitted_ = 0;
};
