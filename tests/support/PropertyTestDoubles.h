#pragma once

// Targets and properties with set answers, for tests of the weighted evaluation and of seeding that
// must not depend on screen geometry.

#include "Property.h"
#include "Target.h"

#include <string>

namespace OrvaneTest {

// A target whose measures are whatever the test sets; counts how often it is rendered.
class StubTarget final : public Orvane::Target {
public:
    float inScreenResult = 1.0f;
    float framingResult = 0.0f;
    float occlusionResult = 0.0f;
    G3D::Rect2D lastFramingRect;
    int renders = 0;

    explicit StubTarget(const std::string& targetName) { init(targetName, nullptr); }

    void render(Orvane::Camera*) override { ++renders; }
    float inScreen(Orvane::Camera*) override { return inScreenResult; }
    float framing(Orvane::Camera*, const G3D::Rect2D& rect) override {
        lastFramingRect = rect;
        return framingResult;
    }
    float occlusion(Orvane::Camera*) override { return occlusionResult; }
};

// A property of any kind and cost whose measured value is fixed; counts its evaluations.
class FixedValueProperty final : public Orvane::Property {
public:
    float result = 0.0f;
    int evaluations = 0;

    FixedValueProperty(int propertyKind, float propertyCost) : Property(propertyKind, propertyCost) {}

    float value(Orvane::Camera*) override {
        ++evaluations;
        return result;
    }
};

} // namespace OrvaneTest
