// Property-driven seeding of the particle swarm: part of the swarm starts at camera positions where the
// problem's size and orientation properties are likely satisfied, the rest stays random.
#include "PSOSolver.h"

#include "Camera.h"
#include "Property.h"
#include "Target.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane {

namespace {

constexpr float kPi = 3.1415927f;
// Tries per particle requested: an interval whose line lies low, or whose positions fall outside the
// bounds, gives up after that many.
constexpr int kTriesPerParticle = 4;

// A share of the swarm as a particle count. A share that is NaN or infinite (a total seeding weight or a
// function area of 0) places nothing; a finite one beyond the swarm (a random fraction far below 0) asks for
// the whole swarm, where converting it to an int was undefined and came out as no particle.
int shareToCount(float share, int swarm) {
    if (!std::isfinite(share) || share <= 0.0f) {
        return 0;
    }
    return share >= float(swarm) ? swarm : int(share);
}

bool isSeeded(const Property& property) {
    return property.kind == SIZE_PROPERTY || property.kind == ORIENTATION_PROPERTY;
}

bool contains(const G3D::AABox& box, const G3D::Vector3& p) {
    const G3D::Vector3& lo = box.low();
    const G3D::Vector3& hi = box.high();
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

// A seeded particle starts at rest at its new position, which is also its best so far.
void place(Candidate& c, const G3D::Vector3& position) {
    for (int k = 0; k < 3; ++k) {
        c.position[k] = position[k];
        c.bestPosition[k] = position[k];
    }
}

// Rejection sampling under an interval's line: draws a point of [from, to] x [min(y0, y1), max(y0, y1)]
// (the abscissa first) and keeps its abscissa in x when the point lies on or under the line through
// (x1, y1) with the given slope, so that abscissas where the line is higher are drawn more often.
bool drawUnderLine(MTRand& rng, float from, float to, float x1, float y0, float y1, float slope, float& x) {
    const double u1 = rng();
    const double u2 = rng();
    const float yR = float(std::fabs(y1 - y0) * u2 + std::min(y0, y1));
    x = float((to - from) * u1 + from);
    return (x - x1) * slope + y1 >= yR;
}

// Moves the swarm's particles from `start` on to sampled positions: up to kTriesPerParticle * n tries,
// each of which `propose` rejects (false) or turns into a position, kept when it lies inside the
// bounds. The swarm's end also stops a sampler: a random fraction below 0 asks for more than the
// swarm. Returns how many particles were placed.
template <class Propose>
int placeSampled(G3D::Array<Candidate>& candidates, int n, int start, const G3D::AABox& bounds,
                 Propose propose) {
    int placed = 0;
    const int end = int(candidates.size());
    // Counted wide: four tries each for a swarm of more than 2^29 particles lie beyond an int.
    const long long maxTries = static_cast<long long>(kTriesPerParticle) * n;
    for (long long tries = 0; tries < maxTries && placed < n && start < end; ++tries) {
        G3D::Vector3 position;
        if (!propose(position)) {
            continue;
        }
        if (contains(bounds, position)) {
            place(candidates[start], position);
            ++start;
            ++placed;
        }
    }
    return placed;
}

} // namespace

void PSOSolver::initializeCandidates() {
    Solver::initializeCandidates();
    if (double(randomFraction) > 0.99) {
        return;
    }
    const G3D::Array<std::shared_ptr<Property>> properties = liveEvaluator()->getProperties();
    double seedingWeight = 0.0;
    for (const auto& property : properties) {
        if (isSeeded(*property)) {
            seedingWeight += property->weight;
        }
    }
    const float n = float(numCandidates);
    candidatesPerWeight = (n - randomFraction * n) / float(seedingWeight);
    int start = 0;
    for (const auto& property : properties) {
        if (isSeeded(*property)) {
            const int count = shareToCount(candidatesPerWeight * property->weight, numCandidates);
            start += assignCandidatesToProperty(count, start, property);
        }
    }
}

int PSOSolver::assignCandidatesToProperty(int n, int start, std::shared_ptr<Property> property) {
    const int intervals = property->numCtrlPoints - 1;
    if (intervals <= 0) {
        return 0;
    }
    const float* x = property->ctrlX;
    const float* y = property->ctrlY;
    float areas[kMaxCtrlPoints];
    float totalArea = 0.0f;
    for (int k = 0; k < intervals; ++k) {
        areas[k] = std::fabs(x[k + 1] - x[k]) * (y[k] + y[k + 1]) * 0.5f;
        totalArea += areas[k];
    }
    const G3D::Sphere sphere = property->targets[0]->boundingSphere;
    int placed = 0;
    for (int k = 0; k < intervals; ++k) {
        const int count = shareToCount(areas[k] * float(n) / totalArea, numCandidates);
        const int c = assignCandidatesToInterval(count, start, property, G3D::Vector2(x[k], y[k]),
                                                 G3D::Vector2(x[k + 1], y[k + 1]), sphere);
        start += c;
        placed += c;
    }
    return placed;
}

int PSOSolver::assignCandidatesToInterval(int n, int start, std::shared_ptr<Property> property,
                                          G3D::Vector2 p0, G3D::Vector2 p1, const G3D::Sphere& sphere) {
    if (n == 0) {
        return 0;
    }
    switch (property->kind) {
    case ORIENTATION_PROPERTY:
        return assignOrientationCandidatesToInterval(n, start, property, p0, p1, sphere);
    case SIZE_PROPERTY:
        return assignSizeCandidatesToInterval(n, start, property, p0, p1, sphere);
    default:
        return 0;
    }
}

int PSOSolver::assignSizeCandidatesToInterval(int n, int start, std::shared_ptr<Property> property,
                                              G3D::Vector2 p0, G3D::Vector2 p1, const G3D::Sphere& sphere) {
    const auto* size = dynamic_cast<const SizeProperty*>(property.get());
    if (size == nullptr) {
        return 0;
    }
    float s0 = p0.x, y0 = p0.y;
    float s1 = p1.x, y1 = p1.y;
    const float r = sphere.radius;
    if (double(s0) < 0.0001) {
        s0 = 0.0001f;
    }
    const G3D::Vector2 fovyBounds = liveEvaluator()->getFOVYBounds();
    const float fovy = (fovyBounds.x + fovyBounds.y) * 0.5f;
    const float aspect = liveEvaluator()->getAspectRatio();

    // The angle of view along the measured extent: a height fills the vertical field of view, a
    // width the horizontal one; an area is taken as a disc seen through the mean of the two.
    float alpha;
    switch (size->measure) {
    case SizeProperty::HEIGHT:
        alpha = fovy;
        break;
    case SizeProperty::WIDTH:
        alpha = aspect * fovy;
        break;
    default:
        alpha = (fovy + aspect * fovy) * 0.5f;
        s0 = float(double(std::sqrt(s0)) / 3.1415926535898);
        s1 = float(double(std::sqrt(s1)) / 3.1415926535898);
        break;
    }
    const float f = float(0.3 / double(std::tan(alpha * 0.5f * kPi / 180.0f)));

    // Camera distances at which the target shows the two sizes.
    const float d0 = r / s0 * f;
    float d1 = r / s1 * f;
    if (d0 < r) {
        return 0;
    }
    const float slope = (y0 - y1) / (d0 - d1);
    if (d1 < r) {
        // The near end would put the camera inside the target: cut the interval at its sphere.
        y1 = y1 + (r - d1) * slope;
        d1 = r;
    }
    if (n <= 0) {
        return 0;
    }
    const G3D::AABox bounds = liveEvaluator()->getPositionBounds();
    const G3D::Vector3 c = sphere.center;
    // Distances where satisfaction is higher are drawn more often.
    return placeSampled(candidates, n, start, bounds, [&](G3D::Vector3& position) {
        float dR;
        if (!drawUnderLine(rng, d1, d0, d1, y0, y1, slope, dR)) {
            return false;
        }
        const float theta = float(rng() * 180.0) * kPi / 180.0f;
        const float phi = float(rng() * 360.0) * kPi / 180.0f;
        const double distance = dR;
        position = G3D::Vector3(c.x + float(-distance * std::sin(double(theta)) * std::sin(double(phi))),
                                c.y + float(distance * std::cos(double(theta))),
                                c.z + float(-distance * std::sin(double(theta)) * std::cos(double(phi))));
        return true;
    });
}

int PSOSolver::assignOrientationCandidatesToInterval(int n, int start, std::shared_ptr<Property> property,
                                                     G3D::Vector2 p0, G3D::Vector2 p1,
                                                     const G3D::Sphere& sphere) {
    const auto* orientation = dynamic_cast<const OrientationProperty*>(property.get());
    if (orientation == nullptr) {
        return 0;
    }
    const float a0 = p0.x, y0 = p0.y;
    const float a1 = p1.x, y1 = p1.y;
    const G3D::CoordinateFrame& frame = property->targets[0]->frame;
    const G3D::Vector3 t = frame.translation;
    const G3D::AABox bounds = liveEvaluator()->getPositionBounds();
    // Distances and heights are drawn within the bounds' finite stand-in: an unbounded side would put
    // every particle at infinity.
    const G3D::AABox drawn = liveEvaluator()->getSampledRange().positionBounds;

    float dmin, dmax;
    if (contains(drawn, t)) {
        dmin = sphere.radius;
        dmax = std::max((t - drawn.low()).length(), (t - drawn.high()).length());
    } else {
        dmin = std::numeric_limits<float>::max();
        dmax = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const float d = (t - drawn.corner(i)).length();
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
        }
    }
    if (n <= 0) {
        return 0;
    }
    const float slope = (y0 - y1) / (a0 - a1);
    const float lowY = drawn.low().y, highY = drawn.high().y;
    return placeSampled(candidates, n, start, bounds, [&](G3D::Vector3& position) {
        float aR;
        if (!drawUnderLine(rng, a0, a1, a1, y0, y1, slope, aR)) {
            return false;
        }
        const float D = float(rng() * (dmax - dmin) + dmin);
        const float theta = aR * kPi / 180.0f;
        if (!orientation->horizontal) {
            // Polar angle from the target's local Y axis, the axis the property measures.
            const float phi = float(2.0 * rng() * 3.1415926535898);
            const G3D::Vector3 offset(D * std::sin(theta) * std::cos(phi), D * std::cos(theta),
                                      D * std::sin(theta) * std::sin(phi));
            position = frame.pointToWorldSpace(offset);
        } else {
            // Angle around the local Y axis from local Z; the height is free within the bounds.
            const double u4 = rng();
            const G3D::Vector3 offset(D * std::sin(theta), 0.0f, D * std::cos(theta));
            const G3D::Vector3 onPlane = frame.pointToWorldSpace(offset);
            position = G3D::Vector3(onPlane.x, float(lowY + u4 * (highY - lowY)), onPlane.z);
        }
        return true;
    });
}

} // namespace Orvane
