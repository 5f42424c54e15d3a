// Reading a problem description into the camera. The order of the reads is part of the contract:
// a faulty problem reports the first fault in this order, and bounds read before it stay stored (a
// bound refused for its numbers is not).
#include "Camera.h"

#include "Property.h"
#include "TargetAABB.h"

#include "G3D/Any.h"
#include "G3D/AnyValues.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

namespace Orvane {

namespace {

using TargetsByName = std::unordered_map<std::string, std::shared_ptr<TargetAABB>>;

G3D::ParseError errorAt(const G3D::Any& value, const std::string& message) {
    const G3D::Any::Source& s = value.source();
    return G3D::ParseError(s.filename(), s.line, s.character, message);
}

// A property naming a target that "targets" does not define would have no target to measure.
std::shared_ptr<TargetAABB> findTarget(const TargetsByName& targets, const G3D::Any& nameValue,
                                       const std::string& property) {
    const std::string& name = nameValue.string();
    const auto found = targets.find(name);
    if (found == targets.end()) {
        throw errorAt(nameValue, "Property \"" + property + "\" names target \"" + name +
                                     "\", which is not a \"name\" under \"targets\"");
    }
    return found->second;
}

constexpr const char* kFiniteFloat =
    "; it must be a finite number within the range of a float (about 3.4e+38)";
constexpr const char* kNumberOrInfinity =
    "; it must be a number (inf, -inf or one beyond a float's range leaves that side unbounded)";

bool isFiniteFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// What a component may be: a finite float, or, where it bounds a side of a box or rectangle, also an
// infinite one, which leaves that side open.
enum class Allowed { FiniteFloat, NumberOrInfinity };

bool isAllowed(double value, Allowed allowed) {
    return allowed == Allowed::NumberOrInfinity ? !std::isnan(value) : isFiniteFloat(value);
}

// `owner` names the property or the camera, `what` the number within it ("weight", "ctrlX"[1],
// "posBounds"[1].y); `at` is where the number is written.
[[noreturn]] void refuseNumber(const G3D::Any& at, const std::string& owner, const std::string& what,
                               double value, Allowed allowed = Allowed::FiniteFloat) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    const std::string written = std::isnan(value) ? "nan" : text;
    throw errorAt(at, owner + " has " + what + " = " + written +
                          (allowed == Allowed::NumberOrInfinity ? kNumberOrInfinity : kFiniteFloat));
}

// A weight or control point as the property stores it: `key`, or entry `index` of `key` when index is
// not negative. An infinite or NaN one, or one beyond a float's range, would load and then make every
// satisfaction infinite or NaN.
float finiteNumber(const G3D::Any& value, const std::string& property, const char* key, int index = -1) {
    const double read = value.number();
    if (!isFiniteFloat(read)) {
        refuseNumber(value, "Property \"" + property + "\"",
                     "\"" + std::string(key) + "\"" + (index < 0 ? "" : "[" + std::to_string(index) + "]"),
                     read);
    }
    return float(read);
}

constexpr const char* kAxes[] = {"x", "y", "z"};

// Where component `axis` of a vector is written: the number itself, or the whole vector for a named
// constant such as Vector3::inf(), which writes none.
const G3D::Any& componentValue(const G3D::Any& vector, int axis) {
    if (vector.type() == G3D::Any::ARRAY) {
        return axis < vector.size() ? vector[axis] : vector;
    }
    return vector.containsKey(kAxes[axis]) ? vector[kAxes[axis]] : vector;
}

// The components of a bound or a framing corner as read. A NaN one bounds nothing: it admits no view,
// or makes a measure read 0 from every view without a word. An infinite roll or field of view has no
// view to give either; an infinite side of a box or of the framing rectangle only leaves it open.
void requireComponents(const G3D::Any& vector, const float* components, int count, const std::string& owner,
                       const std::string& what, Allowed allowed) {
    for (int axis = 0; axis < count; ++axis) {
        if (!isAllowed(components[axis], allowed)) {
            const G3D::Any& at = componentValue(vector, axis);
            refuseNumber(at, owner, what + "." + kAxes[axis],
                         at.type() == G3D::Any::NUMBER ? at.number() : double(components[axis]), allowed);
        }
    }
}

G3D::Vector2 checkedPair(const G3D::Any& value, const std::string& owner, const char* key, Allowed allowed) {
    const G3D::Vector2 pair = G3D::vector2FromAny(value);
    const float components[2] = {pair.x, pair.y};
    requireComponents(value, components, 2, owner, "\"" + std::string(key) + "\"", allowed);
    return pair;
}

// AABox::empty() writes no number: it admits no point, which the search reports when it finds no view.
G3D::AABox boundsBox(const G3D::Any& value, const std::string& owner, const char* key) {
    const G3D::AABox box = G3D::aaboxFromAny(value);
    if (value.name() == "AABox::empty") {
        return box;
    }
    for (int corner = 0; corner < value.size(); ++corner) {
        const G3D::Vector3& point = corner == 0 ? box.low() : box.high();
        const float components[3] = {point.x, point.y, point.z};
        requireComponents(value[corner], components, 3, owner,
                          "\"" + std::string(key) + "\"[" + std::to_string(corner) + "]",
                          Allowed::NumberOrInfinity);
    }
    return box;
}

// The index of `word` among `words`, or a fault naming the accepted words.
int wordIndex(const G3D::Any& typeValue, const std::string& property,
              std::initializer_list<const char*> words) {
    const std::string& word = typeValue.string();
    int index = 0;
    std::string accepted;
    for (const char* w : words) {
        if (word == w) {
            return index;
        }
        accepted += (index == 0                       ? "\""
                     : index + 1 == int(words.size()) ? " or \""
                                                      : ", \"") +
                    std::string(w) + "\"";
        ++index;
    }
    throw errorAt(typeValue,
                  "Property \"" + property + "\" has type \"" + word + "\"; it must be " + accepted);
}

std::shared_ptr<Property> makeProperty(const std::string& key, const G3D::Any& t) {
    if (t.nameEquals("inscreen")) {
        return std::make_shared<InScreenProperty>();
    }
    if (t.nameEquals("size")) {
        auto size = std::make_shared<SizeProperty>();
        size->measure = wordIndex(t["type"], key, {"AREA", "WIDTH", "HEIGHT"});
        return size;
    }
    if (t.nameEquals("occlusion")) {
        return std::make_shared<OcclusionProperty>();
    }
    if (t.nameEquals("framing")) {
        auto framing = std::make_shared<FramingProperty>();
        const std::string owner = "Property \"" + key + "\"";
        const G3D::Vector2 a = checkedPair(t["min"], owner, "min", Allowed::NumberOrInfinity);
        const G3D::Vector2 b = checkedPair(t["max"], owner, "max", Allowed::NumberOrInfinity);
        framing->frameRect = G3D::Rect2D(G3D::Vector2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                         G3D::Vector2(std::max(a.x, b.x), std::max(a.y, b.y)));
        return framing;
    }
    if (t.nameEquals("orientation")) {
        auto orientation = std::make_shared<OrientationProperty>();
        orientation->horizontal = t["type"].string() == "horizontal";
        return orientation;
    }
    if (t.nameEquals("rsl")) {
        auto rsl = std::make_shared<RelativePositionProperty>();
        rsl->mode =
            RelativePositionMode(wordIndex(t["type"], key, {"LEFT_OF", "RIGHT_OF", "ABOVE", "BELOW"}));
        return rsl;
    }
    throw errorAt(t, "Property \"" + key + "\" is of unknown kind \"" + t.name() +
                         "\"; it must be inscreen, size, occlusion, framing, orientation or rsl");
}

} // namespace

bool Camera::load(const G3D::Any& root) {
    const G3D::Any camera = root.get("camera", G3D::Any());
    const std::string owner = "The camera";
    parametersRange.positionBounds = boundsBox(camera["posBounds"], owner, "posBounds");
    parametersRange.lookAtBounds = boundsBox(camera["lookAtBounds"], owner, "lookAtBounds");
    parametersRange.rollBounds = checkedPair(camera["rollBounds"], owner, "rollBounds", Allowed::FiniteFloat);
    parametersRange.fovyBounds = checkedPair(camera["yFOVBounds"], owner, "yFOVBounds", Allowed::FiniteFloat);

    // The entry keys are labels only; a later entry with the same name replaces an earlier one.
    TargetsByName targetsByName;
    const G3D::Any targetList = root.get("targets", G3D::Any());
    for (const G3D::AnyEntry& entry : targetList.table()) {
        const std::string& name = entry.value["name"].string();
        targetsByName[name] = std::make_shared<TargetAABB>(name, nullptr);
    }

    const G3D::Any propertyList = root.get("properties", G3D::Any());
    G3D::Array<std::shared_ptr<Property>> list;
    for (const G3D::AnyEntry& entry : propertyList.table()) {
        const std::string& key = entry.key;
        const G3D::Any& t = entry.value;
        std::shared_ptr<Property> property = makeProperty(key, t);

        G3D::Array<std::shared_ptr<Target>> propertyTargets;
        propertyTargets.append(findTarget(targetsByName, t.get("target", G3D::Any(0)), key));
        const G3D::Any second = t.get("target2", G3D::Any(0));
        if (second != G3D::Any(0)) {
            propertyTargets.append(findTarget(targetsByName, second, key));
        } else {
            // Read here so that a missing "weight" is reported before a missing "sat".
            (void)t["weight"].number();
            if (property->kind == RELATIVE_POSITION_PROPERTY) {
                throw errorAt(t, "Property \"" + key + "\" of kind rsl needs a \"target2\"");
            }
        }
        property->targets = propertyTargets;
        property->name = key;

        const G3D::Any& sat = t["sat"];
        const G3D::Any& ctrlX = sat["ctrlX"];
        const int n = ctrlX.size();
        if (n < 1 || n > kMaxCtrlPoints) {
            throw errorAt(ctrlX, "Property \"" + key + "\" has " + std::to_string(n) +
                                     " control points in \"ctrlX\"; it must have 1 to " +
                                     std::to_string(kMaxCtrlPoints));
        }
        float x[kMaxCtrlPoints];
        float y[kMaxCtrlPoints];
        for (int i = 0; i < n; ++i) {
            x[i] = finiteNumber(ctrlX[i], key, "ctrlX", i);
            y[i] = finiteNumber(sat["ctrlY"][i], key, "ctrlY", i);
        }

        property->setSatFunc(finiteNumber(t["weight"], key, "weight"), x, y, n);
        list.append(property);
    }

    setProperties(list);
    return true;
}

} // namespace Orvane
