#pragma once

#include "G3D/AABox.h"
#include "G3D/Any.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"

namespace G3D {

// Readers of the value forms that problem files write. Each fails with a ParseError at the value's
// position (see Any) when the value does not have the form; numbers are stored as floats.

// Vector2(a, b) or Point2(a, b), or the same names with a table {x = a, y = b}.
Vector2 vector2FromAny(const Any& any);

// Vector3(x, y, z) or Point3(x, y, z), or the same names with a table {x = .., y = .., z = ..};
// Vector3::zero(), Vector3::inf(), Vector3::nan() (also with Point3) for (0, 0, 0) and infinity or
// NaN in every component.
Vector3 vector3FromAny(const Any& any);

// AABox(p) (low = high = p), AABox(p, q) (low p, high q, kept as written, not sorted), or
// AABox::empty() for the empty box.
AABox aaboxFromAny(const Any& any);

} // namespace G3D
