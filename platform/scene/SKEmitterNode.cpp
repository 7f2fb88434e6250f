/*
 * Fills an emitter's settings from a JSON particle file and simulates its particles step by step.
 * Loading goes from a name to file text to a kept parse, and applySettings then lays the keys it
 * finds over the settings already there. Each advance first ages and moves the living particles,
 * then turns the birth rate into whole births through a fractional debt carried from step to step.
 * The particle list, that debt and the emitted count are the shared state of the simulation; a
 * copy takes the settings and starts without them.
 */
#include "platform/scene/SKEmitterNode.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"

using Json = nlohmann::json;

namespace {

// Particle files give angles in degrees while the fields hold radians: 90 in a file becomes about
// 1.571.
constexpr double kDegrees = M_PI / 180.0;
// The longest step advanceSimulationTime takes at once.
constexpr double kSimulationStep = 1.0 / 60.0;
// The most a particle file may ask for, and the most births one step gives whatever its length:
// beyond these an effect would only exhaust memory.
constexpr double kMaxBirthRate = 10000;
constexpr double kMaxBirthsPerStep = 10000;

// value ± range / 2, uniform.
CGFloat spread(CGFloat value, CGFloat range) {
    // Draws even when the range is 0, so the number of random draws a particle takes does not
    // depend on its settings. A value of 10 with a range of 4 gives 8 to 12.
    return value + range * (static_cast<CGFloat>(Random::unitClosed()) - 0.5);
}

float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

// The keys must be non-empty and in rising order of time: front() and back() are read unchecked,
// and the search takes the first key at or after t. applySettings sorts them; code that fills the
// public vector itself has to do the same. Outside the keys' span the end colours hold.
UIColor colorAt(const std::vector<SKEmitterNode::ColorKey>& keys, double t) {
    if (t <= keys.front().time) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        const double span = b.time - a.time;
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25. Two keys at one time make a hard
        // switch: at that time the first one's colour shows, and just after it the blend starts
        // from the second.
        const double f = span > 0 ? (t - a.time) / span : 1;
        return UIColor(lerp(a.color.red, b.color.red, f), lerp(a.color.green, b.color.green, f),
                       lerp(a.color.blue, b.color.blue, f), lerp(a.color.alpha, b.color.alpha, f));
    }
    return keys.back().color;
}

// Effects are made over and over from the same few files: the parse of each file's text is
// kept, and used again while the file reads the same.
std::shared_ptr<const Json> parsedParticleFile(const std::string& file, std::string text) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const Json> json;
    };
    static std::map<std::string, Parsed, std::less<>> parsed;
    // The text is compared as well as the name, so a file whose contents changed is parsed again.
    if (auto it = parsed.find(file); it != parsed.end() && it->second.text == text) return it->second.json;
    // Damaged text gives a discarded value instead of an exception. It is kept like any other
    // parse, and loadFile tests for it.
    auto json = std::make_shared<const Json>(Json::parse(text, nullptr, /*allow_exceptions=*/false));
    // Bounds the memory held. Dropping every entry does no harm to a caller still using a parse,
    // since it holds its own shared pointer.
    if (parsed.size() >= 64) parsed.clear();
    parsed[file] = Parsed{std::move(text), json};
    return json;
}

}  // namespace

// Starts from a new emitter, so a key the file leaves out keeps the member's default value.
std::shared_ptr<SKEmitterNode> SKEmitterNode::fileNamed(std::string_view name) {
    auto e = SKNode::make<SKEmitterNode>();
    if (!e->loadFile(name)) return nullptr;
    return e;
}

bool SKEmitterNode::loadFile(std::string_view name) {
    // Turns an exception from reading or applying the file into a console line and false. Settings
    // applied before the exception stay applied.
    try {
        auto file = SceneLoader::fileNameFor(name);  // "X.sks" and "X" both read "X.json"
        if (!file) return false;
        auto text = Resources::readText(*file);
        if (!text) {
            Console::line("SKEmitterNode: no particle file \"" + *file + "\" in the resource folders");
            return false;
        }
        // Held in a local for the whole call, because j refers into it and the cache may let go of
        // its own pointer.
        const auto parsed = parsedParticleFile(*file, std::move(*text));
        const Json& j = *parsed;
        if (j.is_discarded() || !j.is_object()) {
            Console::line("SKEmitterNode: " + *file + " is not a JSON object; not loaded");
            return false;
        }
        applySettings(j, *file);
        return true;
    } catch (const std::exception& e) {
        Console::line("SKEmitterNode: loading \"" + std::string(name) + "\" failed (" + e.what() + ")");
        return false;
    }
}

// Each key is optional and is applied on its own: a key that is absent or gives no usable value
// leaves its setting as it was, so several objects can be laid over one another.
void SKEmitterNode::applySettings(const Json& j, std::string_view where) {
    if (!j.is_object()) return;
    SceneReader in(j, std::string(where), "", "", 0);
    auto num = [&](const char* key, CGFloat& field, double factor = 1) {
        if (auto v = in.number(key)) field = *v * factor;
    };
    if (in.has("texture")) {
        // An explicit null takes the texture away, unlike a missing key, which keeps the current
        // one.
        if (j["texture"].is_null()) particleTexture = nullptr;
        else if (auto name = in.resourceName("texture")) particleTexture = SKTexture::imageNamed(*name);
    }
    if (auto v = in.number("birthRate")) {
        // A rate over the limit is refused, not cut down to it, so the earlier rate stays. A
        // negative rate gets through and makes advance give no births.
        if (*v <= kMaxBirthRate) particleBirthRate = *v;
        else in.bad("birthRate", "is above " + std::to_string(int(kMaxBirthRate)) + " particles per second");
    }
    // A negative count becomes 0, which means endless.
    if (auto v = in.integer("numParticlesToEmit")) numParticlesToEmit = std::max(0, *v);
    num("lifetime", particleLifetime);
    num("lifetimeRange", particleLifetimeRange);
    if (auto v = in.point("positionRange")) particlePositionRange = CGVector(v->x, v->y);
    num("speed", particleSpeed);
    num("speedRange", particleSpeedRange);
    num("emissionAngle", emissionAngle, kDegrees);
    num("emissionAngleRange", emissionAngleRange, kDegrees);
    num("xAcceleration", xAcceleration);
    num("yAcceleration", yAcceleration);
    num("alpha", particleAlpha);
    num("alphaRange", particleAlphaRange);
    num("alphaSpeed", particleAlphaSpeed);
    num("scale", particleScale);
    num("scaleRange", particleScaleRange);
    num("scaleSpeed", particleScaleSpeed);
    num("rotation", particleRotation, kDegrees);
    num("rotationRange", particleRotationRange, kDegrees);
    num("rotationSpeed", particleRotationSpeed, kDegrees);
    if (auto v = in.color("color")) particleColor = *v;
    num("colorBlendFactor", particleColorBlendFactor);
    num("colorBlendFactorRange", particleColorBlendFactorRange);
    num("colorBlendFactorSpeed", particleColorBlendFactorSpeed);
    if (in.has("colorSequence")) {
        const Json& seq = j["colorSequence"];
        // The keys are gathered aside and replace the old sequence only when each of them is
        // valid; one bad key leaves the old sequence whole. An empty array is valid and brings
        // particleColor back into use.
        std::vector<ColorKey> keys;
        bool ok = seq.is_array();
        if (ok) {
            for (const auto& k : seq) {
                SceneReader key(k, std::string(where) + ": \"colorSequence\"", "", "", 0);
                auto t = k.is_object() ? key.number("t") : std::nullopt;
                auto c = k.is_object() ? key.color("color") : std::nullopt;
                if (!t || !c) {
                    ok = false;
                    break;
                }
                keys.push_back({std::clamp(*t, 0.0, 1.0), *c});
            }
        }
        if (ok) {
            // The stable sort keeps keys of equal time in file order, which decides the direction
            // of a hard colour switch in colorAt.
            std::stable_sort(keys.begin(), keys.end(),
                             [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
            particleColorSequence = std::move(keys);
        } else {
            in.bad("colorSequence", "must be an array of {\"t\": 0...1, \"color\": colour}");
        }
    }
    // The order must match the names passed to choice below, whose result indexes this array.
    static const SKBlendMode modes[] = {SKBlendMode::Alpha, SKBlendMode::Add, SKBlendMode::Multiply,
                                        SKBlendMode::Replace};
    if (auto i = in.choice("blendMode", {"alpha", "add", "multiply", "replace"})) particleBlendMode = modes[*i];
    if (auto v = in.integer("maxParticles")) maxParticles = std::max(0, *v);
    if (auto v = in.size("particleSize")) particleSize = *v;
    if (auto v = in.number("particleZPosition")) particleZPosition = static_cast<float>(*v);
}

// Clearing the emitted count lets an emitter with a finite numParticlesToEmit, already used up,
// emit again. The settings stay.
void SKEmitterNode::resetSimulation() {
    particles_.clear();
    birthDebt_ = 0;
    emitted_ = 0;
}

void SKEmitterNode::advanceSimulationTime(double seconds) {
    // A span of 0.04 s runs as two full steps and one of about 0.0067 s. The small threshold keeps
    // a rounding remainder from costing one more step.
    while (seconds > 1e-12) {
        const double step = std::min(seconds, kSimulationStep);
        advance(step);
        seconds -= step;
    }
}

void SKEmitterNode::advance(double dt) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;

    // Living particles first, so a particle born in this step starts at age 0.
    size_t kept = 0;
    // Survivors are packed towards the front in place. The write index cannot pass the particle
    // being read, so nothing unread is overwritten, and the survivors keep their order.
    for (auto& p : particles_) {
        p.age += dt;
        // A particle of lifetime 0 leaves here too, so the division by lifetime further down has a
        // positive divisor.
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so the new velocity moves the particle: from rest, an
        // acceleration of -10 over 0.5 s gives a velocity of -5 and a move of -2.5.
        p.velocity.dx += xAcceleration * dt;
        p.velocity.dy += yAcceleration * dt;
        p.position.x += p.velocity.dx * dt;
        p.position.y += p.velocity.dy * dt;
        p.alpha = std::clamp(p.alpha + p.alphaSpeed * dt, 0.0, 1.0);
        p.scale = std::max(0.0, p.scale + p.scaleSpeed * dt);
        p.rotation += p.rotationSpeed * dt;
        p.blend = std::clamp(p.blend + p.blendSpeed * dt, 0.0, 1.0);
        if (!particleColorSequence.empty()) p.color = colorAt(particleColorSequence, p.age / p.lifetime);
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    // A finished emitter stops here, after its living particles have moved on, and gathers no
    // further debt.
    if (numParticlesToEmit > 0 && emitted_ >= numParticlesToEmit) return;
    // A NaN or negative rate owes nothing; the debt never exceeds one step's most.
    if (const double owed = static_cast<double>(particleBirthRate) * dt; owed > 0)
        birthDebt_ = std::min(birthDebt_ + owed, kMaxBirthsPerStep);
    // At 90 births a second and steps of 1/60 s each step owes 1.5: the first gives one birth and
    // carries 0.5, the second gives two.
    int births = static_cast<int>(std::floor(birthDebt_));
    birthDebt_ -= births;
    if (numParticlesToEmit > 0) births = std::min(births, numParticlesToEmit - emitted_);
    if (births <= 0) return;

    // Particles live in the target's coordinates, so they stay where they were born when the
    // emitter moves on.
    CGPoint origin;
    // Without a living target the origin stays at zero, the emitter's own position in its own
    // coordinates. Only the origin is converted; the ranges, angles and speeds below are used as
    // they are.
    if (auto target = targetNode.lock(); target && target.get() != this)
        origin = convertPointTo(CGPoint(), target.get());

    for (int i = 0; i < births; ++i) {
        // A full emitter drops the birth; it does not count towards numParticlesToEmit.
        if (maxParticles > 0 && particles_.size() >= static_cast<size_t>(maxParticles)) continue;
        // Draw order is fixed (nine draws a particle) so seeded runs repeat exactly.
        Particle p;
        // A range wide enough to reach below zero gives a lifetime of 0: such a particle counts as
        // emitted and goes at the next step.
        p.lifetime = std::max(0.0, spread(particleLifetime, particleLifetimeRange));
        p.position.x = spread(origin.x, particlePositionRange.dx);
        p.position.y = spread(origin.y, particlePositionRange.dy);
        const CGFloat speed = spread(particleSpeed, particleSpeedRange);
        const CGFloat angle = spread(emissionAngle, emissionAngleRange);
        p.velocity = CGVector(speed * std::cos(angle), speed * std::sin(angle));
        p.alpha = std::clamp(spread(particleAlpha, particleAlphaRange), 0.0, 1.0);
        p.alphaSpeed = particleAlphaSpeed;
        p.scale = std::max(0.0, spread(particleScale, particleScaleRange));
        p.scaleSpeed = particleScaleSpeed;
        p.rotation = spread(particleRotation, particleRotationRange);
        p.rotationSpeed = particleRotationSpeed;
        p.blend = std::clamp(spread(particleColorBlendFactor, particleColorBlendFactorRange), 0.0, 1.0);
        p.blendSpeed = particleColorBlendFactorSpeed;
        p.color = particleColorSequence.empty() ? particleColor : colorAt(particleColorSequence, 0);
        particles_.push_back(p);
        ++emitted_;
    }
}

// Settings are carried over member by member, so a new setting has to be added here as well.
// Children and running actions are not carried over.
std::shared_ptr<SKEmitterNode> SKEmitterNode::copy() const {
    auto e = SKNode::make<SKEmitterNode>();
    e->setName(name());
    e->setPosition(position());
    e->setZPosition(zPosition());
    e->setZRotation(zRotation());
    e->setXScale(xScale());
    e->setYScale(yScale());
    e->setAlpha(alpha());
    e->setSpeed(speed());
    e->setHidden(isHidden());
    e->setPaused(isPaused());
    e->setUserInteractionEnabled(isUserInteractionEnabled());
    if (auto ud = userDataIfAny()) e->setUserData(ud->copy());

    e->particleBirthRate = particleBirthRate;
    e->numParticlesToEmit = numParticlesToEmit;
    e->particleLifetime = particleLifetime;
    e->particleLifetimeRange = particleLifetimeRange;
    e->particlePositionRange = particlePositionRange;
    e->particleSpeed = particleSpeed;
    e->particleSpeedRange = particleSpeedRange;
    e->emissionAngle = emissionAngle;
    e->emissionAngleRange = emissionAngleRange;
    e->xAcceleration = xAcceleration;
    e->yAcceleration = yAcceleration;
    e->particleZPosition = particleZPosition;
    e->particleAlpha = particleAlpha;
    e->particleAlphaRange = particleAlphaRange;
    e->particleAlphaSpeed = particleAlphaSpeed;
    e->particleScale = particleScale;
    e->particleScaleRange = particleScaleRange;
    e->particleScaleSpeed = particleScaleSpeed;
    e->particleRotation = particleRotation;
    e->particleRotationRange = particleRotationRange;
    e->particleRotationSpeed = particleRotationSpeed;
    e->particleColor = particleColor;
    e->particleColorBlendFactor = particleColorBlendFactor;
    e->particleColorBlendFactorRange = particleColorBlendFactorRange;
    e->particleColorBlendFactorSpeed = particleColorBlendFactorSpeed;
    e->particleColorSequence = particleColorSequence;
    // Both emitters use the same texture object, whereas the colour sequence above is a separate
    // vector.
    e->particleTexture = particleTexture;
    e->particleSize = particleSize;
    e->particleBlendMode = particleBlendMode;
    e->maxParticles = maxParticles;
    // A weak reference, so the copy shares the target without keeping it alive.
    e->targetNode = targetNode;
    return e;
}
