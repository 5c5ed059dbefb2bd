#pragma once

/**
    Single-precision vector and matrix maths for the dab renderers and the matrix stack.

    Every operation writes into an output supplied by the caller and returns that output, or null
    (false) where it can fail; nothing allocates. Matrices are stored column by column: the element
    of row r and column c is m[r + 4c] (m[r + 3c] for a Matrix3); vectors are columns transformed
    as M x v; a product a x b applies b first. The outputs of the component-wise operations may be
    the same object as an input.
*/

/** Two floats. */
struct Vector2 { float x, y; };
/** Three floats. */
struct Vector3 { float x, y, z; };
/** Four floats. */
struct Vector4 { float x, y, z, w; };
/** A quaternion; w is the scalar part. */
struct Quaternion { float x, y, z, w; };
/** The points p with a p.x + b p.y + c p.z + d = 0. */
struct Plane { float a, b, c, d; };
/** A 3 x 3 matrix, column by column. */
struct Matrix3 { float m[9]; };
/** A 4 x 4 matrix, column by column; the translation is in m[12], m[13], m[14]. */
struct Matrix4 { float m[16]; };
/** An axis-aligned box. */
struct Aabb { Vector3 min, max; };
/** A 2-D ray; as a segment it runs from start to start + direction. */
struct Ray2 { Vector2 start, direction; };

/** The tolerance of the equality tests: 1/64. */
constexpr float mathEpsilon = 0.015625f;

//==============================================================================
/** x * x. */
float squareOf (float x);
/** x * 0.017453. */
float degreesToRadians (float degrees);
/** x * 57.29578. */
float radiansToDegrees (float radians);
/** The smaller of the two. */
float minOf (float a, float b);
/** The larger of the two. */
float maxOf (float a, float b);
/** True when a and b are within the tolerance of each other. */
bool almostEqual (float a, float b);

//==============================================================================
/** out = (x, y). */
Vector2* vec2Fill (Vector2* out, float x, float y);
/** out = a + b. */
Vector2* vec2Add (Vector2* out, const Vector2* a, const Vector2* b);
/** out = a - b. */
Vector2* vec2Subtract (Vector2* out, const Vector2* a, const Vector2* b);
/** The dot product. */
float vec2Dot (const Vector2* a, const Vector2* b);
/** The length. */
float vec2Length (const Vector2* v);
/** The squared length. */
float vec2LengthSq (const Vector2* v);
/** out = v * s. */
Vector2* vec2Scale (Vector2* out, const Vector2* v, float s);
/** out = v / |v| (no check for length 0). */
Vector2* vec2Normalize (Vector2* out, const Vector2* v);
/** True when both components are within the tolerance. */
bool vec2AreEqual (const Vector2* a, const Vector2* b);
/** out = (v.x m0 + v.y m3 + m6, v.x m1 + v.y m4 + m7). */
Vector2* vec2Transform (Vector2* out, const Vector2* v, const Matrix3* m);
/** Not provided: always returns null. */
Vector2* vec2TransformCoord (Vector2* out, const Vector2* v, const Matrix3* m);

//==============================================================================
/** out = (x, y, z). */
Vector3* vec3Fill (Vector3* out, float x, float y, float z);
/** out = in (nothing happens when they are the same object). */
Vector3* vec3Assign (Vector3* out, const Vector3* in);
/** out = (0, 0, 0). */
Vector3* vec3Zero (Vector3* out);
/** out = a + b. */
Vector3* vec3Add (Vector3* out, const Vector3* a, const Vector3* b);
/** out = a - b. */
Vector3* vec3Subtract (Vector3* out, const Vector3* a, const Vector3* b);
/** The dot product. */
float vec3Dot (const Vector3* a, const Vector3* b);
/** The length. */
float vec3Length (const Vector3* v);
/** The squared length. */
float vec3LengthSq (const Vector3* v);
/** out = v * s. */
Vector3* vec3Scale (Vector3* out, const Vector3* v, float s);
/** out = v / |v| (no check for length 0). */
Vector3* vec3Normalize (Vector3* out, const Vector3* v);
/** True when all components are within the tolerance. */
bool vec3AreEqual (const Vector3* a, const Vector3* b);
/** out = a x b. */
Vector3* vec3Cross (Vector3* out, const Vector3* a, const Vector3* b);
/** out = m x (v, 1) without the division by w. */
Vector3* vec3Transform (Vector3* out, const Vector3* v, const Matrix4* m);
/** out = m x (v, 0): the transform without translation. */
Vector3* vec3TransformNormal (Vector3* out, const Vector3* v, const Matrix4* m);
/** out = m x (v, 1) with x, y, z divided by w. */
Vector3* vec3TransformCoord (Vector3* out, const Vector3* v, const Matrix4* m);
/** The inverse of a rigid transform: the translation removed, then the transposed rotation. */
Vector3* vec3InverseTransform (Vector3* out, const Vector3* v, const Matrix4* m);
/** The transposed rotation applied to v. */
Vector3* vec3InverseTransformNormal (Vector3* out, const Vector3* v, const Matrix4* m);

//==============================================================================
/** out = (x, y, z, w). */
Vector4* vec4Fill (Vector4* out, float x, float y, float z, float w);
/** out = in. */
Vector4* vec4Assign (Vector4* out, const Vector4* in);
/** out = a + b. */
Vector4* vec4Add (Vector4* out, const Vector4* a, const Vector4* b);
/** out = a - b. */
Vector4* vec4Subtract (Vector4* out, const Vector4* a, const Vector4* b);
/** The dot product. */
float vec4Dot (const Vector4* a, const Vector4* b);
/** The length. */
float vec4Length (const Vector4* v);
/** The squared length. */
float vec4LengthSq (const Vector4* v);
/** out = v normalized, then times s: a vector of length s in the direction of v. */
Vector4* vec4Scale (Vector4* out, const Vector4* v, float s);
/** out = v / |v| (no check for length 0). */
Vector4* vec4Normalize (Vector4* out, const Vector4* v);
/** True when all components are within the tolerance. */
bool vec4AreEqual (const Vector4* a, const Vector4* b);
/** out = m x v. */
Vector4* vec4Transform (Vector4* out, const Vector4* v, const Matrix4* m);
/** vec4Transform of count vectors; strides are counted in vectors. */
Vector4* vec4TransformArray (Vector4* out, int outStride, const Vector4* in, int inStride,
                             const Matrix4* m, int count);
/** Not provided: returns out unchanged. */
Vector4* vec4Lerp (Vector4* out, const Vector4* a, const Vector4* b, float t);

//==============================================================================
/** out = the nine values, column by column. */
Matrix3* mat3Fill (Matrix3* out, float m0, float m1, float m2, float m3, float m4,
                   float m5, float m6, float m7, float m8);
/** out = in. */
Matrix3* mat3Assign (Matrix3* out, const Matrix3* in);
/** out = the identity. */
Matrix3* mat3Identity (Matrix3* out);
/** True when the bytes equal the identity's exactly (a negative zero fails). */
bool mat3IsIdentity (const Matrix3* m);
/** out = the transpose of in. */
Matrix3* mat3Transpose (Matrix3* out, const Matrix3* in);
/** The determinant. */
float mat3Determinant (const Matrix3* m);
/** out = the adjugate of in. */
Matrix3* mat3Adjugate (Matrix3* out, const Matrix3* in);
/** out = adjugate / determinant; null (out untouched) when the determinant given is 0. */
Matrix3* mat3Inverse (Matrix3* out, float determinant, const Matrix3* in);
/** out = a x b. */
Matrix3* mat3Multiply (Matrix3* out, const Matrix3* a, const Matrix3* b);
/** out = in with every element times s. */
Matrix3* mat3ScalarMultiply (Matrix3* out, const Matrix3* in, float s);
/** True for the same object, or when all elements are within the tolerance. */
bool mat3AreEqual (const Matrix3* a, const Matrix3* b);
/** Rotation about x. */
Matrix3* mat3RotationX (Matrix3* out, float radians);
/** Rotation about y. */
Matrix3* mat3RotationY (Matrix3* out, float radians);
/** Rotation about z, in the opposite sense to mat4RotationZ (m1 = -sin). */
Matrix3* mat3RotationZ (Matrix3* out, float radians);
/** The 2-D rotation (m1 = sin, m3 = -sin). */
Matrix3* mat3Rotation (Matrix3* out, float radians);
/** The 2-D scaling by (x, y). */
Matrix3* mat3Scaling (Matrix3* out, float x, float y);
/** The 2-D translation by (x, y), in m6 and m7. */
Matrix3* mat3Translation (Matrix3* out, float x, float y);
/** Rotation about an axis taken as passed (not normalized). */
Matrix3* mat3RotationAxisAngle (Matrix3* out, const Vector3* axis, float radians);
/** The rotation of a quaternion (the transpose of mat4RotationQuaternion's); null for null arguments. */
Matrix3* mat3RotationQuaternion (Matrix3* out, const Quaternion* q);
/** out = the upper-left 3 x 3 of m. */
Matrix3* mat3AssignMat4 (Matrix3* out, const Matrix4* m);
/** The axis and angle of a rotation matrix, through its quaternion. */
void mat3RotationToAxisAngle (Vector3* axis, float* angle, const Matrix3* m);

//==============================================================================
/** out = the identity. */
Matrix4* mat4Identity (Matrix4* out);
/** out = the translation by (x, y, z). */
Matrix4* mat4Translation (Matrix4* out, float x, float y, float z);
/** Rotation about z turning x toward y. */
Matrix4* mat4RotationZ (Matrix4* out, float radians);
/** out = a x b; out may be a or b. */
Matrix4* mat4Multiply (Matrix4* out, const Matrix4* a, const Matrix4* b);
/** The orthographic projection of the box; no check for equal bounds. */
Matrix4* mat4Orthographic (Matrix4* out, float left, float right, float bottom, float top,
                           float nearZ, float farZ);
/** out = the sixteen values, column by column. */
Matrix4* mat4Fill (Matrix4* out, float m0, float m1, float m2, float m3, float m4, float m5,
                   float m6, float m7, float m8, float m9, float m10, float m11, float m12,
                   float m13, float m14, float m15);
/** out = in. */
Matrix4* mat4Assign (Matrix4* out, const Matrix4* in);
/** True when the bytes equal the identity's exactly (a negative zero fails). */
bool mat4IsIdentity (const Matrix4* m);
/** out = the transpose of in. */
Matrix4* mat4Transpose (Matrix4* out, const Matrix4* in);
/** The inverse by Gauss-Jordan elimination with full pivoting; null (out untouched) when singular. */
Matrix4* mat4Inverse (Matrix4* out, const Matrix4* in);
/** True when all elements are within the tolerance. */
bool mat4AreEqual (const Matrix4* a, const Matrix4* b);
/** The element of row r and column c. */
float mat4Get (const Matrix4* m, int row, int column);
/** Sets the element of row r and column c. */
void mat4Set (Matrix4* m, int row, int column, float value);
/** Exchanges two elements. */
void mat4Swap (Matrix4* m, int row1, int column1, int row2, int column2);
/** Rotation about x. */
Matrix4* mat4RotationX (Matrix4* out, float radians);
/** Rotation about y. */
Matrix4* mat4RotationY (Matrix4* out, float radians);
/** The rotation from pitch, yaw and roll in radians (trigonometry in double). */
Matrix4* mat4RotationPitchYawRoll (Matrix4* out, float pitch, float yaw, float roll);
/** Rotation about an axis, normalized first. */
Matrix4* mat4RotationAxisAngle (Matrix4* out, const Vector3* axis, float radians);
/** The rotation of a quaternion. */
Matrix4* mat4RotationQuaternion (Matrix4* out, const Quaternion* q);
/** A rotation (upper-left 3 x 3) followed by a translation. */
Matrix4* mat4RotationTranslation (Matrix4* out, const Matrix3* rotation, const Vector3* translation);
/** The scaling by (x, y, z). */
Matrix4* mat4Scaling (Matrix4* out, float x, float y, float z);
/** A perspective projection; fovY in degrees; null when far = near, the angle is 0 or aspect is 0. */
Matrix4* mat4PerspectiveProjection (Matrix4* out, float fovYDegrees, float aspect, float nearZ, float farZ);
/** A view matrix looking from eye toward centre. */
Matrix4* mat4LookAt (Matrix4* out, const Vector3* eye, const Vector3* centre, const Vector3* up);
/** Frustum plane 0 left, 1 right, 2 bottom, 3 top, 4 near, 5 far, normalized; other values normalize the plane as it is. */
Plane* mat4ExtractPlane (Plane* out, const Matrix4* m, int which);
/** The normalized second column (m4, m5, m6). */
Vector3* mat4GetUpVec3 (Vector3* out, const Matrix4* m);
/** The normalized first column (m0, m1, m2). */
Vector3* mat4GetRightVec3 (Vector3* out, const Matrix4* m);
/** The normalized third column (m8, m9, m10). */
Vector3* mat4GetForwardVec3 (Vector3* out, const Matrix4* m);
/** The axis and angle of the upper-left rotation. */
void mat4RotationToAxisAngle (Vector3* axis, float* angle, const Matrix4* m);

//==============================================================================
/** out = (x, y, z, w). */
Quaternion* quatFill (Quaternion* out, float x, float y, float z, float w);
/** out = in. */
Quaternion* quatAssign (Quaternion* out, const Quaternion* in);
/** out = (0, 0, 0, 1). */
Quaternion* quatIdentity (Quaternion* out);
/** True when exactly (0, 0, 0, 1). */
bool quatIsIdentity (const Quaternion* q);
/** out = (-x, -y, -z, w). */
Quaternion* quatConjugate (Quaternion* out, const Quaternion* q);
/** The four-component dot product. */
float quatDot (const Quaternion* a, const Quaternion* b);
/** The length. */
float quatLength (const Quaternion* q);
/** The squared length. */
float quatLengthSq (const Quaternion* q);
/** out = q / |q| (no check for length 0). */
Quaternion* quatNormalize (Quaternion* out, const Quaternion* q);
/** out = q * s, component-wise. */
Quaternion* quatScale (Quaternion* out, const Quaternion* q, float s);
/** out = a + b, component-wise. */
Quaternion* quatAdd (Quaternion* out, const Quaternion* a, const Quaternion* b);
/** out = the conjugate / |q|^2; the zero quaternion when |q| is at most the tolerance. */
Quaternion* quatInverse (Quaternion* out, const Quaternion* q);
/** The Hamilton product a b. */
Quaternion* quatMultiply (Quaternion* out, const Quaternion* a, const Quaternion* b);
/** (axis sin(angle / 2), cos(angle / 2)); the axis is not normalized. */
Quaternion* quatRotationAxisAngle (Quaternion* out, const Vector3* axis, float radians);
/** The quaternion of a rotation matrix; null when m is null. */
Quaternion* quatRotationMatrix (Quaternion* out, const Matrix3* m);
/** The rotation from pitch, yaw and roll in degrees, normalized. */
Quaternion* quatRotationPitchYawRoll (Quaternion* out, float pitch, float yaw, float roll);
/** Spherical interpolation from a (t = 0) to b (t = 1). */
Quaternion* quatSlerp (Quaternion* out, const Quaternion* a, const Quaternion* b, float t);
/** The axis and angle of a unit quaternion; angle 0 about (0, 0, 1) for no rotation. */
void quatToAxisAngle (const Quaternion* q, Vector3* axis, float* angle);
/** The shortest rotation turning from into to; a half turn about fallback (or a perpendicular) when they are opposite. */
Quaternion* quatRotationBetweenVec3 (Quaternion* out, const Vector3* from, const Vector3* to, const Vector3* fallbackAxis);
/** out = v rotated by q. */
Vector3* quatMultiplyVec3 (Vector3* out, const Quaternion* q, const Vector3* v);
/** Not provided: returns out unchanged. */
Quaternion* quatExp (Quaternion* out, const Quaternion* q);
/** Not provided: returns out unchanged. */
Quaternion* quatLn (Quaternion* out, const Quaternion* q);

//==============================================================================
/** a x + b y + c z + d w. */
float planeDot (const Plane* p, const Vector4* v);
/** a x + b y + c z + d: the signed distance of a point for a normalized plane. */
float planeDotCoord (const Plane* p, const Vector3* v);
/** a x + b y + c z. */
float planeDotNormal (const Plane* p, const Vector3* v);
/** The plane through the point with the given normal. */
Plane* planeFromPointNormal (Plane* out, const Vector3* point, const Vector3* normal);
/** The plane through three points, with a normalized normal. */
Plane* planeFromPoints (Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3);
/** All four values divided by the length of (a, b, c). */
Plane* planeNormalize (Plane* out, const Plane* p);
/** 0 in front (beyond 0.001), 1 behind (below -0.001), 2 on the plane. */
int planeClassifyPoint (const Plane* p, const Vector3* point);
/** Not provided: always returns null. */
Vector3* planeIntersectLine (Vector3* out, const Plane* p, const Vector3* lineStart, const Vector3* lineEnd);
/** Not provided: always returns null. */
Plane* planeScale (Plane* out, const Plane* p, float s);

//==============================================================================
/** Crosses the ray (as the segment start to start + direction) with the segment p1-p2. */
bool ray2IntersectLineSegment (const Ray2* ray, const Vector2* p1, const Vector2* p2, Vector2* out);
/** The nearest crossing of the ray with a triangle's edges, and that edge's normal when normal is given. */
bool ray2IntersectTriangle (const Ray2* ray, const Vector2* p1, const Vector2* p2, const Vector2* p3,
                            Vector2* point, Vector2* normal);
/** Not provided: always false. */
bool ray2IntersectCircle (const Ray2* ray, const Vector2* centre, float radius, Vector2* out);
/** The normalized left perpendicular (-e.y, e.x) of e = p2 - p1. */
Vector2* lineNormal2 (const Vector2* p1, const Vector2* p2, Vector2* out);
/** True when min <= point <= max on every axis. */
bool aabbContainsPoint (const Vector3* point, const Aabb* box);
/** out = in. */
Aabb* aabbAssign (Aabb* out, const Aabb* in);
/** Not provided: always returns null. */
Aabb* aabbScale (Aabb* out, const Aabb* in, float s);
