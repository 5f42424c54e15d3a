#include "G3D/AnyValues.h"

#include <cmath>
#include <string>

namespace G3D {

namespace {

// A component of a vector written as an array or as a table with the component's key. A table
// without the key reports the key error without naming the key.
float component(const Any& any, int index, const char* key) {
    if (any.type() == Any::ARRAY) {
        return float(any[index].number());
    }
    const Any* value = any.table().find(key);
    if (!value) {
        throw Any::KeyNotFound(any.source(), key, "Key not found in operator[] lookup.");
    }
    return float(value->number());
}

} // namespace

Vector2 vector2FromAny(const Any& any) {
    any.verifyName("Vector2", "Point2");
    any.verifySize(2);
    return Vector2(component(any, 0, "x"), component(any, 1, "y"));
}

Vector3 vector3FromAny(const Any& any) {
    const std::string& name = any.name();
    if (name == "Vector3::zero" || name == "Point3::zero") {
        return Vector3::zero();
    }
    if (name == "Vector3::inf" || name == "Point3::inf") {
        return Vector3(INFINITY, INFINITY, INFINITY);
    }
    if (name == "Vector3::nan" || name == "Point3::nan") {
        return Vector3::nan();
    }
    any.verifyName("Vector3", "Point3");
    any.verifySize(3);
    return Vector3(component(any, 0, "x"), component(any, 1, "y"), component(any, 2, "z"));
}

AABox aaboxFromAny(const Any& any) {
    if (any.name() == "AABox::empty") {
        return AABox();
    }
    any.verifyName("AABox");
    const int n = any.size();
    // The kit's own wording, misspelling included.
    any.verify(n == 1 || n == 2, "AABox must recieve exactly 1 or two arguments.");
    const Vector3 low = vector3FromAny(any[0]);
    return AABox(low, n == 2 ? vector3FromAny(any[1]) : low);
}

} // namespace G3D
