// Reading a problem description into the camera. The order of the reads is part of the contract:
// a faulty problem reports the first fault in this order, and bounds read before it stay stored.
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

// A weight or control point as the property stores it: `key`, or entry `index` of `key` when index is
// not negative. An infinite or NaN one, or one beyond a float's range, would load and then make every
// satisfaction infinite or NaN.
float finiteNumber(const G3D::Any& value, const std::string& property, const char* key, int index = -1) {
    const double read = value.number();
    if (std::isfinite(read) && std::fabs(read) <= std::numeric_limits<float>::max()) {
        return float(read);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", read);
    const std::string written = std::isnan(read) ? "nan" : text;
    throw errorAt(value, "Property \"" + property + "\" has \"" + key + "\"" +
                             (index < 0 ? "" : "[" + std::to_string(index) + "]") + " = " + written +
                             "; it must be a finite number within the range of a float (about 3.4e+38)");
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
        const G3D::Vector2 a = G3D::vector2FromAny(t["min"]);
        const G3D::Vector2 b = G3D::vector2FromAny(t["max"]);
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
    parametersRange.positionBounds = G3D::aaboxFromAny(camera["posBounds"]);
    parametersRange.lookAtBounds = G3D::aaboxFromAny(camera["lookAtBounds"]);
    parametersRange.rollBounds = G3D::vector2FromAny(camera["rollBounds"]);
    parametersRange.fovyBounds = G3D::vector2FromAny(camera["yFOVBounds"]);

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
