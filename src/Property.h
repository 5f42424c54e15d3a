// Weighted wishes about the picture: each property measures one number from its targets' screen
// data and maps it through a piecewise-linear satisfaction function.
#pragma once

#include "G3D/Array.h"
#include "G3D/Rect2D.h"

#include <memory>
#include <string>

namespace Orvane {

class Camera;
class Target;

// Largest number of control points of a satisfaction function.
constexpr int kMaxCtrlPoints = 10;

// Property kinds, as stored in Property::kind.
enum PropertyKind {
    SIZE_PROPERTY = 0,
    OCCLUSION_PROPERTY = 1,
    INSCREEN_PROPERTY = 2,
    FRAMING_PROPERTY = 3,
    ORIENTATION_PROPERTY = 4,
    RELATIVE_POSITION_PROPERTY = 5
};

// Abstract base of the six kinds. There is no virtual destructor: a property is always owned by a
// shared pointer created with its concrete type, which deletes it as that type.
class Property {
public:
    float weight = 0.0f;
    // The property's key in the problem's "properties" table.
    std::string name;
    int kind;
    // Fixed evaluation cost of the kind; the camera evaluates properties by descending weight / cost.
    float cost;
    // Control points (ctrlX[i], ctrlY[i]) of the satisfaction function, numCtrlPoints of them in use.
    float ctrlX[kMaxCtrlPoints] = {};
    float ctrlY[kMaxCtrlPoints] = {};
    int numCtrlPoints = 0;
    // One or two targets; a second one makes a size measure a ratio and is the reference of a
    // relative position.
    G3D::Array<std::shared_ptr<Target>> targets;

    // The measured value for the camera's current view (targets rendered for it).
    virtual float value(Camera* camera) = 0;

    // Sets the weight and copies n control points. Throws std::invalid_argument when n is outside
    // 1..kMaxCtrlPoints, leaving the property unchanged.
    virtual void setSatFunc(float weight, const float* x, const float* y, int n);

    // The satisfaction of value f: constant ctrlY[0] below ctrlX[0] (and for a single point), constant
    // ctrlY[n - 1] at or beyond ctrlX[n - 1] (and for NaN), linear between neighbouring points.
    float satisfaction(float f) const;

protected:
    Property(int propertyKind, float propertyCost) : kind(propertyKind), cost(propertyCost) {}
    ~Property() = default;

    // The last control abscissa: the largest value a measure is held at.
    float lastAbscissa() const { return ctrlX[numCtrlPoints - 1]; }
    // min(lastAbscissa(), m) that lets NaN and minus infinity through unchanged.
    float holdAtLastAbscissa(float m) const;
};

// Apparent size of the first target: its clipped screen area, or the width or height of its screen
// rectangle (normalised screen units); with a second target, the ratio of the two measures.
class SizeProperty final : public Property {
public:
    enum Measure { AREA = 0, WIDTH = 1, HEIGHT = 2 };

    // 0 for "AREA", 1 for "WIDTH", any other value measures the height ("HEIGHT" is 2).
    int measure = AREA;

    SizeProperty() : Property(SIZE_PROPERTY, 1.0f) {}
    float value(Camera* camera) override;
};

// Fraction of the first target hidden from the camera, 0 to 1 (nine rays into the collision world).
class OcclusionProperty final : public Property {
public:
    OcclusionProperty() : Property(OCCLUSION_PROPERTY, 20.0f) {}
    float value(Camera* camera) override;
};

// Fraction of the first target inside the view frustum, 0 to 1.
class InScreenProperty final : public Property {
public:
    InScreenProperty() : Property(INSCREEN_PROPERTY, 3.0f) {}
    float value(Camera* camera) override;
};

// Fraction of the first target's visible screen area inside frameRect.
class FramingProperty final : public Property {
public:
    // Rectangle in normalised screen space; empty (NaN) until the problem sets it.
    G3D::Rect2D frameRect;

    FramingProperty() : Property(FRAMING_PROPERTY, 2.0f) {}
    float value(Camera* camera) override;
};

// Angle in degrees between the direction from the first target to the camera and one of the target's
// local axes: its Y axis, or (horizontal) its Z axis measured around Y.
class OrientationProperty final : public Property {
public:
    bool horizontal = false;

    OrientationProperty() : Property(ORIENTATION_PROPERTY, 1.5f) {}
    float value(Camera* camera) override;
};

enum RelativePositionMode { LEFT_OF = 0, RIGHT_OF = 1, ABOVE = 2, BELOW = 3 };

// Share of the first target's visible silhouette beyond an edge of the second target's screen
// rectangle: left of its left edge, right of its right edge, above its top or below its bottom.
class RelativePositionProperty final : public Property {
public:
    RelativePositionMode mode = LEFT_OF;

    RelativePositionProperty() : Property(RELATIVE_POSITION_PROPERTY, 3.0f) {}
    float value(Camera* camera) override;

    // The screen rectangle that mode cuts out of the unit square at the edge of reference; a mode
    // outside the four words behaves as ABOVE.
    static G3D::Rect2D regionBeyond(RelativePositionMode mode, const G3D::Rect2D& reference);
};

} // namespace Orvane
