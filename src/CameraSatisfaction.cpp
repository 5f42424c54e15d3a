// The camera's weighted satisfaction: ordering of properties and targets, evaluation with an early
// cut-off, the search entry point and the refresh of target boxes from the collision world.
#include "Camera.h"

#include "CollisionWorld.h"
#include "Property.h"
#include "Solver.h"
#include "Target.h"

#include "G3D/AABox.h"
#include "G3D/Quat.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <stdexcept>

namespace Orvane {

namespace {

// In-screen value below which a target counts as out of view: it is not rendered and its
// properties contribute nothing.
constexpr double kInViewThreshold = 0.15;

bool outOfView(const Target& target) {
    return double(target.inScreenValue) < kInViewThreshold;
}

// The limits every property must keep for its value to be measurable.
void checkMeasurable(const Property& property) {
    const std::string who = "Property \"" + property.name + "\"";
    if (property.numCtrlPoints < 1 || property.numCtrlPoints > kMaxCtrlPoints) {
        throw std::invalid_argument(who + " has no satisfaction function");
    }
    const int needed = property.kind == RELATIVE_POSITION_PROPERTY ? 2 : 1;
    if (property.targets.size() < needed || property.targets.size() > 2) {
        throw std::invalid_argument(who + " needs " + (needed == 2 ? "two targets" : "one or two targets") +
                                    ", has " + std::to_string(property.targets.size()));
    }
    for (const auto& target : property.targets) {
        if (!target) {
            throw std::invalid_argument(who + " refers to a missing target");
        }
    }
}

} // namespace

bool Camera::PropertyLT(const std::shared_ptr<Property>& a, const std::shared_ptr<Property>& b) {
    return a->weight / a->cost > b->weight / b->cost;
}

bool Camera::TargetLT(const std::shared_ptr<Target>& a, const std::shared_ptr<Target>& b) {
    return a->weight > b->weight;
}

void Camera::setProperties(G3D::Array<std::shared_ptr<Property>> list) {
    for (const auto& property : list) {
        if (!property) {
            throw std::invalid_argument("A property list holds an empty property");
        }
        checkMeasurable(*property);
    }
    properties = list;
    std::sort(properties.begin(), properties.end(), PropertyLT);
    targets.clear();

    G3D::Array<std::shared_ptr<Target>> unique;
    for (const auto& property : properties) {
        const float share = property->weight / float(property->targets.size());
        for (const auto& target : property->targets) {
            if (std::find(unique.begin(), unique.end(), target) == unique.end()) {
                unique.append(target);
                target->weight = 0.0f;
            }
            target->weight += share;
        }
    }
    std::sort(unique.begin(), unique.end(), TargetLT);
    for (const auto& target : unique) {
        targets.append(std::make_pair(target, target->weight));
    }

    totalWeight = 0.0f;
    for (const auto& property : properties) {
        totalWeight += property->weight;
    }
}

float Camera::evaluateSatisfaction(float threshold) {
    // remaining + sum bounds the satisfaction still reachable; once the threshold is at or above it
    // the view cannot win and is cut off. Every property's weight leaves remaining exactly once:
    // through its out-of-view targets' shares here, and the rest of it when the property is reached.
    float remaining = totalWeight;
    float sum = 0.0f;
    for (auto& entry : targets) {
        Target& target = *entry.first;
        const float s = target.inScreen(this);
        target.inScreenValue = s;
        if (double(s) < kInViewThreshold) {
            remaining -= entry.second;
            if (threshold >= remaining) {
                return -1.0f;
            }
        } else {
            target.render(this);
        }
    }
    for (const auto& entry : properties) {
        Property& property = *entry;
        if (threshold >= remaining + sum) {
            return -1.0f;
        }
        const int n = property.targets.size();
        int missing = 0;
        for (const auto& target : property.targets) {
            missing += outOfView(*target) ? 1 : 0;
        }
        if (missing > 0) {
            // The out-of-view targets' shares are already off; only the in-view shares are left.
            remaining -= float(n - missing) * (property.weight / float(n));
        } else {
            const float g = property.satisfaction(property.value(this));
            sum += g * property.weight;
            remaining -= property.weight;
        }
    }
    return sum;
}

float Camera::searchOptimal(float maxTime, float satThreshold) {
    // The solver refers to the camera as its evaluator through a weak pointer, which needs a shared
    // owner; shared_from_this throws std::bad_weak_ptr otherwise.
    std::shared_ptr<Camera> self = std::static_pointer_cast<Camera>(shared_from_this());
    if (!solver) {
        throw std::logic_error("Orvane::Camera::searchOptimal: no solver set");
    }
    solver->evaluator = self;
    const Candidate best = solver->searchOptimal(maxTime, satThreshold, totalWeight);
    applyParameters(best.bestPosition);
    return best.bestSatisfaction;
}

G3D::AABox Camera::updatePropertiesTargets() {
    if (!collisionWorld) {
        throw std::logic_error("Orvane::Camera::updatePropertiesTargets: no collision world set");
    }
    G3D::AABox all;
    for (auto& entry : targets) {
        Target& target = *entry.first;
        const std::shared_ptr<CollisionWorldObject> object = collisionWorld->getObject(target.name);
        if (!object || object->collisionObject == nullptr) {
            throw std::runtime_error("Orvane::Camera::updatePropertiesTargets: no collision object named \"" +
                                     target.name + "\"");
        }
        const btCollisionObject* body = object->collisionObject;
        const btTransform& transform = body->getWorldTransform();
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(transform, lo, hi);
        const G3D::AABox box(G3D::Vector3(lo.x(), lo.y(), lo.z()), G3D::Vector3(hi.x(), hi.y(), hi.z()));
        target.setBoundingVolume(box);

        btQuaternion q;
        transform.getBasis().getRotation(q);
        target.frame.rotation = G3D::Quat(q.x(), q.y(), q.z(), q.w()).toRotationMatrix();
        target.frame.translation = box.center();

        if (box.isEmpty()) {
            continue;
        }
        all = all.merge(box);
    }
    parametersRange.lookAtBounds = parametersRange.lookAtBounds.intersect(all);
    return all;
}

} // namespace Orvane
