#pragma once

// Everything of our G3D layer in one include.
#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "G3D/Camera.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Log.h"
#include "G3D/Matrix3.h"
#include "G3D/Plane.h"
#include "G3D/Projection.h"
#include "G3D/Quat.h"
#include "G3D/Rect2D.h"
#include "G3D/Sphere.h"
#include "G3D/Table.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/debugPrint.h"
