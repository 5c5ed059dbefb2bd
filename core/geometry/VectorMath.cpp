/*
 * Does vector, matrix, quaternion and plane arithmetic, plus a few ray and box tests, as free
 * functions that keep no state between calls. Results go to a caller-supplied out pointer, which
 * is usually returned so that calls can be nested. Matrices are stored by columns and multiply
 * column vectors, so translation sits in the last column and the right-hand matrix of a product
 * acts first. The fill functions receive finished values, which lets out be one of the operands.
 * Going from a matrix to an axis and angle passes through a quaternion. Some functions return null
 * on unusable input.
 */
#include "core/geometry/VectorMath.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
    // The tolerance is absolute and both comparisons are strict, so a NaN on either side gives
    // false. The sums are made in double, where a small tolerance is not rounded away beside a
    // large a as it could be in float.
    inline bool withinEpsilon (float a, float b)
    {
        const double e = mathEpsilon;
        return (double) a + e > (double) b && (double) b > (double) a - e;
    }

    // Column-major index: row 0 of column 3 is m[0 + 4 * 3] = m[12], the x translation.
    inline float& at (Matrix4& m, int r, int c)              { return m.m[r + 4 * c]; }
    inline float at (const Matrix4& m, int r, int c)         { return m.m[r + 4 * c]; }

    Matrix4 zero4()
    {
        Matrix4 z;
        std::memset (z.m, 0, sizeof (z.m));
        return z;
    }

    Matrix3 zero3()
    {
        Matrix3 z;
        std::memset (z.m, 0, sizeof (z.m));
        return z;
    }
}

//==============================================================================
float squareOf (float x)                 { return x * x; }
// The factor is pi / 180 cut to six decimals: 180 degrees gives 3.14154 rather than 3.14159.
// Converting there and back with radiansToDegrees is therefore close but not exact.
float degreesToRadians (float degrees)   { return degrees * 0.017453f; }
float radiansToDegrees (float radians)   { return radians * 57.29578f; }
// When the comparison is false, b is returned. That covers equal values and also NaN in either
// argument, so the order of the arguments matters then: (NaN, 1) gives 1 and (1, NaN) gives NaN.
// maxOf behaves the same way.
float minOf (float a, float b)           { return a < b ? a : b; }
float maxOf (float a, float b)           { return a > b ? a : b; }
bool almostEqual (float a, float b)      { return withinEpsilon (a, b); }

//==============================================================================
Vector2* vec2Fill (Vector2* out, float x, float y)                      { out->x = x; out->y = y; return out; }
Vector2* vec2Add (Vector2* out, const Vector2* a, const Vector2* b)      { return vec2Fill (out, a->x + b->x, a->y + b->y); }
Vector2* vec2Subtract (Vector2* out, const Vector2* a, const Vector2* b) { return vec2Fill (out, a->x - b->x, a->y - b->y); }
float vec2Dot (const Vector2* a, const Vector2* b)                      { return a->x * b->x + a->y * b->y; }
float vec2LengthSq (const Vector2* v)                                   { return v->x * v->x + v->y * v->y; }
float vec2Length (const Vector2* v)                                     { return std::sqrt (vec2LengthSq (v)); }
Vector2* vec2Scale (Vector2* out, const Vector2* v, float s)            { return vec2Fill (out, v->x * s, v->y * s); }
// Multiplies by the reciprocal length without testing it. A zero vector has no direction and comes
// out as NaN, so callers must rule it out first; the same holds for vec3Normalize.
Vector2* vec2Normalize (Vector2* out, const Vector2* v)                 { return vec2Scale (out, v, 1.0f / vec2Length (v)); }
bool vec2AreEqual (const Vector2* a, const Vector2* b)                  { return withinEpsilon (a->x, b->x) && withinEpsilon (a->y, b->y); }

// Treats v as a point with an implied third coordinate of 1, which is why e[6] and e[7] are added
// unscaled. The bottom row of the matrix is not read, so there is no perspective divide.
Vector2* vec2Transform (Vector2* out, const Vector2* v, const Matrix3* m)
{
    const float* e = m->m;
    return vec2Fill (out, v->x * e[0] + v->y * e[3] + e[6], v->x * e[1] + v->y * e[4] + e[7]);
}

Vector2* vec2TransformCoord (Vector2*, const Vector2*, const Matrix3*)  { return nullptr; }

//==============================================================================
Vector3* vec3Fill (Vector3* out, float x, float y, float z)             { out->x = x; out->y = y; out->z = z; return out; }

Vector3* vec3Assign (Vector3* out, const Vector3* in)
{
    if (out != in)
        *out = *in;
    return out;
}

Vector3* vec3Zero (Vector3* out)                                        { return vec3Fill (out, 0.0f, 0.0f, 0.0f); }
Vector3* vec3Add (Vector3* out, const Vector3* a, const Vector3* b)      { return vec3Fill (out, a->x + b->x, a->y + b->y, a->z + b->z); }
Vector3* vec3Subtract (Vector3* out, const Vector3* a, const Vector3* b) { return vec3Fill (out, a->x - b->x, a->y - b->y, a->z - b->z); }
float vec3Dot (const Vector3* a, const Vector3* b)                      { return a->x * b->x + a->y * b->y + a->z * b->z; }
float vec3LengthSq (const Vector3* v)                                   { return v->x * v->x + v->y * v->y + v->z * v->z; }
float vec3Length (const Vector3* v)                                     { return std::sqrt (vec3LengthSq (v)); }
Vector3* vec3Scale (Vector3* out, const Vector3* v, float s)            { return vec3Fill (out, v->x * s, v->y * s, v->z * s); }
Vector3* vec3Normalize (Vector3* out, const Vector3* v)                 { return vec3Scale (out, v, 1.0f / vec3Length (v)); }

bool vec3AreEqual (const Vector3* a, const Vector3* b)
{
    return withinEpsilon (a->x, b->x) && withinEpsilon (a->y, b->y) && withinEpsilon (a->z, b->z);
}

Vector3* vec3Cross (Vector3* out, const Vector3* a, const Vector3* b)
{
    return vec3Fill (out, a->y * b->z - a->z * b->y,
                          a->z * b->x - a->x * b->z,
                          a->x * b->y - a->y * b->x);
}

// Transforms a point by the upper three rows, adding the translation e[12] to e[14]. The bottom
// row is ignored; use vec3TransformCoord when the matrix is a projection.
Vector3* vec3Transform (Vector3* out, const Vector3* v, const Matrix4* m)
{
    const float* e = m->m;
    return vec3Fill (out, v->x * e[0] + v->y * e[4] + v->z * e[8] + e[12],
                          v->x * e[1] + v->y * e[5] + v->z * e[9] + e[13],
                          v->x * e[2] + v->y * e[6] + v->z * e[10] + e[14]);
}

// For directions: leaving out e[12] to e[14] means that moving an object does not change its
// direction vectors. The result keeps whatever scale the matrix has and is not normalized.
Vector3* vec3TransformNormal (Vector3* out, const Vector3* v, const Matrix4* m)
{
    const float* e = m->m;
    return vec3Fill (out, v->x * e[0] + v->y * e[4] + v->z * e[8],
                          v->x * e[1] + v->y * e[5] + v->z * e[9],
                          v->x * e[2] + v->y * e[6] + v->z * e[10]);
}

// Runs the point through the full 4 x 4 product with w = 1, then divides by the resulting w. For
// rotation, scale and translation matrices w stays 1 and this matches vec3Transform; for a
// projection it gives normalized coordinates. A point whose w becomes 0 yields infinities or NaN.
Vector3* vec3TransformCoord (Vector3* out, const Vector3* v, const Matrix4* m)
{
    const Vector4 in { v->x, v->y, v->z, 1.0f };
    Vector4 r;
    vec4Transform (&r, &in, m);
    return vec3Fill (out, r.x / r.w, r.y / r.w, r.z / r.w);
}

// Undoes a rotation plus translation without inverting the matrix: the translation is subtracted
// first, then the transposed 3 x 3 part is applied. A transpose is an inverse only for a pure
// rotation, so the matrix must carry no scale or shear. With a quarter turn about z and
// translation (5, 0, 0), the point (5, 1, 0) becomes d = (0, 1, 0) and then (1, 0, 0).
Vector3* vec3InverseTransform (Vector3* out, const Vector3* v, const Matrix4* m)
{
    const float* e = m->m;
    const Vector3 d { v->x - e[12], v->y - e[13], v->z - e[14] };
    return vec3Fill (out, d.x * e[0] + d.y * e[1] + d.z * e[2],
                          d.x * e[4] + d.y * e[5] + d.z * e[6],
                          d.x * e[8] + d.y * e[9] + d.z * e[10]);
}

// The direction form of vec3InverseTransform: no translation is subtracted, and the same need for
// a scale-free rotation applies.
Vector3* vec3InverseTransformNormal (Vector3* out, const Vector3* v, const Matrix4* m)
{
    const float* e = m->m;
    const Vector3 d = *v;
    return vec3Fill (out, d.x * e[0] + d.y * e[1] + d.z * e[2],
                          d.x * e[4] + d.y * e[5] + d.z * e[6],
                          d.x * e[8] + d.y * e[9] + d.z * e[10]);
}

//==============================================================================
Vector4* vec4Fill (Vector4* out, float x, float y, float z, float w)    { out->x = x; out->y = y; out->z = z; out->w = w; return out; }
Vector4* vec4Assign (Vector4* out, const Vector4* in)                   { *out = *in; return out; }
Vector4* vec4Add (Vector4* out, const Vector4* a, const Vector4* b)     { return vec4Fill (out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w); }
Vector4* vec4Subtract (Vector4* out, const Vector4* a, const Vector4* b) { return vec4Fill (out, a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w); }
float vec4Dot (const Vector4* a, const Vector4* b)                      { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }
float vec4LengthSq (const Vector4* v)                                   { return vec4Dot (v, v); }
float vec4Length (const Vector4* v)                                     { return std::sqrt (vec4LengthSq (v)); }

Vector4* vec4Normalize (Vector4* out, const Vector4* v)
{
    const float k = 1.0f / vec4Length (v);
    return vec4Fill (out, v->x * k, v->y * k, v->z * k, v->w * k);
}

Vector4* vec4Scale (Vector4* out, const Vector4* v, float s)
{
    Vector4 n;
    vec4Normalize (&n, v);
    return vec4Fill (out, n.x * s, n.y * s, n.z * s, n.w * s);
}

bool vec4AreEqual (const Vector4* a, const Vector4* b)
{
    return withinEpsilon (a->x, b->x) && withinEpsilon (a->y, b->y)
        && withinEpsilon (a->z, b->z) && withinEpsilon (a->w, b->w);
}

Vector4* vec4Transform (Vector4* out, const Vector4* v, const Matrix4* m)
{
    const float* e = m->m;
    return vec4Fill (out, v->x * e[0] + v->y * e[4] + v->z * e[8]  + v->w * e[12],
                          v->x * e[1] + v->y * e[5] + v->z * e[9]  + v->w * e[13],
                          v->x * e[2] + v->y * e[6] + v->z * e[10] + v->w * e[14],
                          v->x * e[3] + v->y * e[7] + v->z * e[11] + v->w * e[15]);
}

// The strides count Vector4 elements, not bytes, because they are added to typed pointers; a
// stride of 1 means tightly packed. Transforming an array onto itself with equal strides works,
// since an element is read completely before it is written. A count of 0 or less does nothing.
Vector4* vec4TransformArray (Vector4* out, int outStride, const Vector4* in, int inStride,
                             const Matrix4* m, int count)
{
    for (int i = 0; i < count; ++i)
        vec4Transform (out + (long) i * outStride, in + (long) i * inStride, m);
    return out;
}

Vector4* vec4Lerp (Vector4* out, const Vector4*, const Vector4*, float)  { return out; }

//==============================================================================
Matrix3* mat3Fill (Matrix3* out, float m0, float m1, float m2, float m3, float m4,
                   float m5, float m6, float m7, float m8)
{
    const float v[9] = { m0, m1, m2, m3, m4, m5, m6, m7, m8 };
    std::memcpy (out->m, v, sizeof (v));
    return out;
}

Matrix3* mat3Assign (Matrix3* out, const Matrix3* in)    { *out = *in; return out; }

Matrix3* mat3Identity (Matrix3* out)
{
    *out = zero3();
    out->m[0] = out->m[4] = out->m[8] = 1.0f;
    return out;
}

// Compares bytes, not values: there is no tolerance, and an element of -0.0 makes the answer false
// although it equals 0. Use mat3AreEqual against an identity matrix for computed results.
bool mat3IsIdentity (const Matrix3* m)
{
    Matrix3 id;
    mat3Identity (&id);
    return std::memcmp (id.m, m->m, sizeof (id.m)) == 0;
}

Matrix3* mat3Transpose (Matrix3* out, const Matrix3* in)
{
    // The copy allows transposing in place; without it, elements would be overwritten before their
    // mirrored partners had been read.
    const Matrix3 s = *in;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[r + 3 * c] = s.m[c + 3 * r];
    return out;
}

float mat3Determinant (const Matrix3* m)
{
    const float* e = m->m;
    return e[0] * e[4] * e[8] + e[1] * e[5] * e[6] + e[2] * e[3] * e[7]
         - e[2] * e[4] * e[6] - e[0] * e[5] * e[7] - e[1] * e[3] * e[8];
}

// The transposed matrix of cofactors, which equals the inverse times the determinant. It needs no
// division, so it exists for singular matrices too.
Matrix3* mat3Adjugate (Matrix3* out, const Matrix3* in)
{
    const float* e = in->m;
    return mat3Fill (out, e[4] * e[8] - e[5] * e[7], e[2] * e[7] - e[1] * e[8], e[1] * e[5] - e[2] * e[4],
                          e[5] * e[6] - e[3] * e[8], e[0] * e[8] - e[2] * e[6], e[2] * e[3] - e[0] * e[5],
                          e[3] * e[7] - e[4] * e[6], e[1] * e[6] - e[0] * e[7], e[0] * e[4] - e[1] * e[3]);
}

// The caller supplies the determinant, normally from mat3Determinant on the same matrix; a
// different value just scales the result wrongly and is not detected. A determinant of exactly 0
// returns null and leaves out untouched. Near-zero values pass the test and give very large
// elements.
Matrix3* mat3Inverse (Matrix3* out, float determinant, const Matrix3* in)
{
    if (determinant == 0.0f)
        return nullptr;

    Matrix3 adj;
    mat3Adjugate (&adj, in);
    return mat3ScalarMultiply (out, &adj, 1.0f / determinant);
}

// Computes a times b, so transforming by the result applies b first. With a = translation by (5,
// 0) and b = scaling by 2, the point (1, 0) goes to (2, 0) and then (7, 0); the other order would
// give (12, 0). Both inputs are copied, so out may be a or b.
Matrix3* mat3Multiply (Matrix3* out, const Matrix3* a, const Matrix3* b)
{
    const Matrix3 x = *a, y = *b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[r + 3 * c] = x.m[r] * y.m[3 * c] + x.m[r + 3] * y.m[1 + 3 * c] + x.m[r + 6] * y.m[2 + 3 * c];
    return out;
}

Matrix3* mat3ScalarMultiply (Matrix3* out, const Matrix3* in, float s)
{
    for (int i = 0; i < 9; ++i)
        out->m[i] = in->m[i] * s;
    return out;
}

bool mat3AreEqual (const Matrix3* a, const Matrix3* b)
{
    // The same object counts as equal without looking at its elements, even when it holds NaN,
    // which the element test would reject.
    if (a == b)
        return true;
    for (int i = 0; i < 9; ++i)
        if (! withinEpsilon (a->m[i], b->m[i]))
            return false;
    return true;
}

Matrix3* mat3RotationX (Matrix3* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    return mat3Fill (out, 1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
}

Matrix3* mat3RotationY (Matrix3* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    return mat3Fill (out, c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
}

Matrix3* mat3RotationZ (Matrix3* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    return mat3Fill (out, c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The 2D rotation for use with vec2Transform: it sends (1, 0) to (cos, sin), which looks clockwise
// on a canvas whose y axis points down.
Matrix3* mat3Rotation (Matrix3* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    return mat3Fill (out, c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3* mat3Scaling (Matrix3* out, float x, float y)
{
    return mat3Fill (out, x, 0.0f, 0.0f, 0.0f, y, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3* mat3Translation (Matrix3* out, float x, float y)
{
    mat3Identity (out);
    out->m[6] = x;
    out->m[7] = y;
    return out;
}

// Rodrigues' formula, written out by columns. The axis must already have unit length, because its
// components enter squared and a longer axis would add scale; mat4RotationAxisAngle normalizes
// before calling this.
Matrix3* mat3RotationAxisAngle (Matrix3* out, const Vector3* axis, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians), t = 1.0f - c;
    const float x = axis->x, y = axis->y, z = axis->z;
    return mat3Fill (out, x * x * t + c,     x * y * t + z * s, x * z * t - y * s,
                          x * y * t - z * s, y * y * t + c,     y * z * t + x * s,
                          x * z * t + y * s, y * z * t - x * s, z * z * t + c);
}

Matrix3* mat3RotationQuaternion (Matrix3* out, const Quaternion* q)
{
    if (out == nullptr || q == nullptr)
        return nullptr;

    const float x = q->x, y = q->y, z = q->z, w = q->w;
    return mat3Fill (out, 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
                          2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x),
                          2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
}

// Keeps the upper-left 3 x 3 part. Indices 3, 7 and 11 are skipped because a column of the larger
// matrix has four elements; the translation is dropped with the last column.
Matrix3* mat3AssignMat4 (Matrix3* out, const Matrix4* m)
{
    const float* e = m->m;
    return mat3Fill (out, e[0], e[1], e[2], e[4], e[5], e[6], e[8], e[9], e[10]);
}

// Expects a pure rotation, since the quaternion step reads the half angle out of the diagonal and
// scale would distort it.
void mat3RotationToAxisAngle (Vector3* axis, float* angle, const Matrix3* m)
{
    Quaternion q;
    quatRotationMatrix (&q, m);
    quatToAxisAngle (&q, axis, angle);
}

//==============================================================================
Matrix4* mat4Identity (Matrix4* out)
{
    *out = zero4();
    out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
    return out;
}

Matrix4* mat4Translation (Matrix4* out, float x, float y, float z)
{
    mat4Identity (out);
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
    return out;
}

Matrix4* mat4RotationZ (Matrix4* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    *out = zero4();
    out->m[0] = c;  out->m[1] = s;
    out->m[4] = -s; out->m[5] = c;
    out->m[10] = 1.0f;
    out->m[15] = 1.0f;
    return out;
}

// Same order rule as mat3Multiply: b acts first. The copies allow out to be a or b, which chained
// calls such as m = m * n rely on.
Matrix4* mat4Multiply (Matrix4* out, const Matrix4* a, const Matrix4* b)
{
    const Matrix4 x = *a, y = *b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = x.m[r] * y.m[4 * c];
            for (int k = 1; k < 4; ++k)
                sum += x.m[r + 4 * k] * y.m[k + 4 * c];
            out->m[r + 4 * c] = sum;
        }
    return out;
}

// Maps the box to -1..1 on each axis, with nearZ and farZ as distances along -z. For left 0 and
// right 800, m[0] is 0.0025 and m[12] is -1, so x = 0 goes to -1 and x = 800 to 1. Swapping bottom
// and top flips y. Opposite bounds must differ, because their differences are divisors and are not
// checked.
Matrix4* mat4Orthographic (Matrix4* out, float left, float right, float bottom, float top,
                           float nearZ, float farZ)
{
    *out = zero4();
    out->m[0]  = 2.0f / (right - left);
    out->m[5]  = 2.0f / (top - bottom);
    out->m[10] = -2.0f / (farZ - nearZ);
    out->m[12] = -((right + left) / (right - left));
    out->m[13] = -((top + bottom) / (top - bottom));
    out->m[14] = -((farZ + nearZ) / (farZ - nearZ));
    out->m[15] = 1.0f;
    return out;
}

Matrix4* mat4Fill (Matrix4* out, float m0, float m1, float m2, float m3, float m4, float m5,
                   float m6, float m7, float m8, float m9, float m10, float m11, float m12,
                   float m13, float m14, float m15)
{
    const float v[16] = { m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15 };
    std::memcpy (out->m, v, sizeof (v));
    return out;
}

Matrix4* mat4Assign (Matrix4* out, const Matrix4* in)    { *out = *in; return out; }

bool mat4IsIdentity (const Matrix4* m)
{
    Matrix4 id;
    mat4Identity (&id);
    return std::memcmp (id.m, m->m, sizeof (id.m)) == 0;
}

Matrix4* mat4Transpose (Matrix4* out, const Matrix4* in)
{
    const Matrix4 s = *in;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[r + 4 * c] = s.m[c + 4 * r];
    return out;
}

namespace
{
    /** Gauss-Jordan elimination with full pivoting; a becomes its inverse. False on a zero pivot. */
    bool gaussJordan4 (Matrix4& a, Matrix4& b)
    {
        // used[c] marks columns that have already supplied a pivot. rowOf and columnOf remember
        // where the pivot of each step was found, so that the row swaps can be undone at the end.
        int used[4] = { 0, 0, 0, 0 };
        int rowOf[4] = {}, columnOf[4] = {};

        for (int step = 0; step < 4; ++step)
        {
            // Starting at 0 and comparing with >= means that a block holding just zeros still
            // yields a pivot position, whose zero is then caught below. On ties the last candidate
            // wins: for a diagonal of 2, 4, 1, 1 the pivots are 4, then 2, then the last 1.
            float largest = 0.0f;
            int pivotRow = 0, pivotColumn = 0;

            for (int r = 0; r < 4; ++r)
            {
                // Rows and columns share one set of marks because the swap below moves a pivot
                // onto the diagonal, so a finished column is also a finished row.
                if (used[r] == 1)
                    continue;

                for (int c = 0; c < 4; ++c)
                {
                    if (used[c] == 0 && std::fabs (at (a, r, c)) >= largest)
                    {
                        largest = std::fabs (at (a, r, c));
                        pivotRow = r;
                        pivotColumn = c;
                    }
                }
            }

            ++used[pivotColumn];

            // Brings the pivot onto the diagonal. A pivot found at row 2, column 0 swaps rows 2
            // and 0; b gets the same swap so that it keeps describing the same equations.
            if (pivotRow != pivotColumn)
            {
                for (int c = 0; c < 4; ++c)
                {
                    std::swap (at (a, pivotRow, c), at (a, pivotColumn, c));
                    std::swap (at (b, pivotRow, c), at (b, pivotColumn, c));
                }
            }

            rowOf[step] = pivotRow;
            columnOf[step] = pivotColumn;

            // No usable pivot is left, so the matrix is singular. By now a and b are partly
            // reduced and must not be used by the caller.
            if (at (a, pivotColumn, pivotColumn) == 0.0f)
                return false;

            const float inverse = 1.0f / at (a, pivotColumn, pivotColumn);
            // The inverse is built inside a itself. Putting 1 in the pivot's place before scaling
            // the row leaves 1 / pivot there, which is the entry a separate identity matrix would
            // have received.
            at (a, pivotColumn, pivotColumn) = 1.0f;

            for (int c = 0; c < 4; ++c)
            {
                at (a, pivotColumn, c) *= inverse;
                at (b, pivotColumn, c) *= inverse;
            }

            for (int r = 0; r < 4; ++r)
            {
                if (r == pivotColumn)
                    continue;

                // The factor has to be saved before its cell is cleared. The cell is set to 0 so
                // that the subtraction leaves -factor / pivot in it, again the inverse's entry
                // rather than the plain 0 of an ordinary elimination.
                const float factor = at (a, r, pivotColumn);
                at (a, r, pivotColumn) = 0.0f;

                for (int c = 0; c < 4; ++c)
                {
                    at (a, r, c) -= at (a, pivotColumn, c) * factor;
                    at (b, r, c) -= at (b, pivotColumn, c) * factor;
                }
            }
        }

        // Swapping rows of a matrix swaps columns of its inverse, so the recorded swaps are undone
        // on columns. They must run from the last step to the first, because later swaps were made
        // on top of earlier ones.
        for (int step = 3; step >= 0; --step)
            if (rowOf[step] != columnOf[step])
                for (int r = 0; r < 4; ++r)
                    std::swap (at (a, r, rowOf[step]), at (a, r, columnOf[step]));

        return true;
    }
}

Matrix4* mat4Inverse (Matrix4* out, const Matrix4* in)
{
    // Works on copies, so a singular input returns null with out unchanged, and out may be the
    // same matrix as in. The identity in b fills the right-hand side that the elimination expects;
    // the answer is taken from a.
    Matrix4 a = *in, b;
    mat4Identity (&b);

    if (! gaussJordan4 (a, b))
        return nullptr;

    *out = a;
    return out;
}

// Compares elements within the tolerance, unlike the exact byte test in mat4IsIdentity.
bool mat4AreEqual (const Matrix4* a, const Matrix4* b)
{
    for (int i = 0; i < 16; ++i)
        if (! withinEpsilon (a->m[i], b->m[i]))
            return false;
    return true;
}

float mat4Get (const Matrix4* m, int row, int column)             { return at (*m, row, column); }
void mat4Set (Matrix4* m, int row, int column, float value)       { at (*m, row, column) = value; }

void mat4Swap (Matrix4* m, int row1, int column1, int row2, int column2)
{
    std::swap (at (*m, row1, column1), at (*m, row2, column2));
}

Matrix4* mat4RotationX (Matrix4* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    *out = zero4();
    out->m[0] = 1.0f;
    out->m[5] = c;  out->m[6] = s;
    out->m[9] = -s; out->m[10] = c;
    out->m[15] = 1.0f;
    return out;
}

Matrix4* mat4RotationY (Matrix4* out, float radians)
{
    const float c = std::cos (radians), s = std::sin (radians);
    *out = zero4();
    out->m[0] = c; out->m[2] = -s;
    out->m[5] = 1.0f;
    out->m[8] = s; out->m[10] = c;
    out->m[15] = 1.0f;
    return out;
}

Matrix4* mat4RotationPitchYawRoll (Matrix4* out, float pitch, float yaw, float roll)
{
    // The angles are in radians. Products are formed in double and rounded to float once, when
    // they are stored.
    const double cp = std::cos ((double) pitch), sp = std::sin ((double) pitch);
    const double cy = std::cos ((double) yaw),   sy = std::sin ((double) yaw);
    const double cr = std::cos ((double) roll),  sr = std::sin ((double) roll);

    *out = zero4();
    out->m[0]  = (float) (cy * cr);
    out->m[4]  = (float) (cy * sr);
    out->m[8]  = (float) (-sy);
    out->m[1]  = (float) ((sy * sp) * cr - sr * cp);
    out->m[5]  = (float) ((sy * sp) * sr + cr * cp);
    out->m[9]  = (float) (sp * cy);
    out->m[2]  = (float) ((sy * cp) * cr + sr * sp);
    out->m[6]  = (float) ((sy * cp) * sr - cr * sp);
    out->m[10] = (float) (cp * cy);
    out->m[15] = 1.0f;
    return out;
}

// Normalizes the axis, so its length does not matter, but a zero axis gives NaN elements. The 3 x
// 3 result is then copied column by column into the larger matrix.
Matrix4* mat4RotationAxisAngle (Matrix4* out, const Vector3* axis, float radians)
{
    Vector3 n;
    vec3Normalize (&n, axis);
    Matrix3 r;
    mat3RotationAxisAngle (&r, &n, radians);

    *out = zero4();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            out->m[row + 4 * c] = r.m[row + 3 * c];
    out->m[15] = 1.0f;
    return out;
}

Matrix4* mat4RotationQuaternion (Matrix4* out, const Quaternion* q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = zero4();
    out->m[0]  = 1.0f - 2.0f * (y * y + z * z);
    out->m[1]  = 2.0f * (x * y + w * z);
    out->m[2]  = 2.0f * (x * z - w * y);
    out->m[4]  = 2.0f * (x * y - w * z);
    out->m[5]  = 1.0f - 2.0f * (x * x + z * z);
    out->m[6]  = 2.0f * (y * z + w * x);
    out->m[8]  = 2.0f * (x * z + w * y);
    out->m[9]  = 2.0f * (y * z - w * x);
    out->m[10] = 1.0f - 2.0f * (x * x + y * y);
    out->m[15] = 1.0f;
    return out;
}

// The combined matrix rotates first and then translates, the same as multiplying a translation by
// a rotation, without the cost of a full product.
Matrix4* mat4RotationTranslation (Matrix4* out, const Matrix3* rotation, const Vector3* translation)
{
    const Matrix3 r = *rotation;
    const Vector3 t = *translation;
    *out = zero4();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            out->m[row + 4 * c] = r.m[row + 3 * c];
    out->m[12] = t.x;
    out->m[13] = t.y;
    out->m[14] = t.z;
    out->m[15] = 1.0f;
    return out;
}

Matrix4* mat4Scaling (Matrix4* out, float x, float y, float z)
{
    *out = zero4();
    out->m[0] = x;
    out->m[5] = y;
    out->m[10] = z;
    out->m[15] = 1.0f;
    return out;
}

// The vertical angle is in degrees and aspect is width over height. With 90 degrees and aspect 2,
// cot is about 1, so m[5] is about 1 and m[0] about 0.5. With nearZ 1 and farZ 3, m[10] is -2 and
// m[14] is -3: z = -1 ends at -1 and z = -3 at 3 / 3 = 1 after the divide by w.
Matrix4* mat4PerspectiveProjection (Matrix4* out, float fovYDegrees, float aspect, float nearZ, float farZ)
{
    const float r = degreesToRadians (fovYDegrees / 2.0f);
    const float delta = farZ - nearZ;
    const double s = std::sin ((double) r);

    // These three values become divisors below. The test comes before out is written, so a null
    // result leaves the matrix as it was.
    if (delta == 0.0f || s == 0.0 || aspect == 0.0f)
        return nullptr;

    const double cot = std::cos ((double) r) / s;
    *out = zero4();
    out->m[0]  = (float) (cot / aspect);
    out->m[5]  = (float) cot;
    out->m[10] = -(farZ + nearZ) / delta;
    // Makes w equal to -z, which is what produces the perspective divide; m[15] must stay 0 for
    // this to hold.
    out->m[11] = -1.0f;
    out->m[14] = -2.0f * nearZ * farZ / delta;
    return out;
}

// Builds a right-handed view matrix: s points right, u up, and -f fills the third row so that the
// camera looks along -z. up need not be perpendicular to the view direction, because u is
// recomputed from s and f. It must not be parallel to that direction, nor may eye equal centre,
// since normalizing a zero vector gives NaN.
Matrix4* mat4LookAt (Matrix4* out, const Vector3* eye, const Vector3* centre, const Vector3* up)
{
    Vector3 f, u0, s, u;
    vec3Subtract (&f, centre, eye);
    vec3Normalize (&f, &f);
    vec3Normalize (&u0, up);
    vec3Cross (&s, &f, &u0);
    vec3Normalize (&s, &s);
    vec3Cross (&u, &s, &f);

    Matrix4 view = zero4();
    view.m[0] = s.x;  view.m[4] = s.y;  view.m[8]  = s.z;
    view.m[1] = u.x;  view.m[5] = u.y;  view.m[9]  = u.z;
    view.m[2] = -f.x; view.m[6] = -f.y; view.m[10] = -f.z;
    view.m[15] = 1.0f;

    Matrix4 move;
    mat4Translation (&move, -eye->x, -eye->y, -eye->z);
    // The move has to act first, bringing the eye to the origin before the axes are turned, so it
    // stands on the right.
    return mat4Multiply (out, &view, &move);
}

// Reads a clipping plane from a projection or view-projection matrix. A visible point satisfies -w
// <= x <= w, so w + x >= 0 and w - x >= 0 are planes made from the last row plus or minus another
// row. which counts left, right, bottom, top, near, far from 0: 3 picks rows[1] with sign -1, the
// top. The normals point into the visible volume. Numbers outside 0-5 just normalize what out
// already holds.
Plane* mat4ExtractPlane (Plane* out, const Matrix4* m, int which)
{
    const float* e = m->m;
    const float r3[4] = { e[3], e[7], e[11], e[15] };
    const float rows[3][4] = { { e[0], e[4], e[8], e[12] }, { e[1], e[5], e[9], e[13] }, { e[2], e[6], e[10], e[14] } };

    if (which >= 0 && which <= 5)
    {
        const float* row = rows[which / 2];
        const float sign = (which % 2 == 0) ? 1.0f : -1.0f;
        out->a = r3[0] + sign * row[0];
        out->b = r3[1] + sign * row[1];
        out->c = r3[2] + sign * row[2];
        out->d = r3[3] + sign * row[3];
    }

    return planeNormalize (out, out);
}

// The second column is where the matrix sends the y axis; normalizing removes the scale. The right
// and forward versions do the same with the first and third columns, so forward here means +z.
Vector3* mat4GetUpVec3 (Vector3* out, const Matrix4* m)
{
    const Vector3 v { m->m[4], m->m[5], m->m[6] };
    return vec3Normalize (out, &v);
}

Vector3* mat4GetRightVec3 (Vector3* out, const Matrix4* m)
{
    const Vector3 v { m->m[0], m->m[1], m->m[2] };
    return vec3Normalize (out, &v);
}

Vector3* mat4GetForwardVec3 (Vector3* out, const Matrix4* m)
{
    const Vector3 v { m->m[8], m->m[9], m->m[10] };
    return vec3Normalize (out, &v);
}

void mat4RotationToAxisAngle (Vector3* axis, float* angle, const Matrix4* m)
{
    Matrix3 r;
    mat3AssignMat4 (&r, m);
    mat3RotationToAxisAngle (axis, angle, &r);
}

//==============================================================================
Quaternion* quatFill (Quaternion* out, float x, float y, float z, float w) { out->x = x; out->y = y; out->z = z; out->w = w; return out; }
Quaternion* quatAssign (Quaternion* out, const Quaternion* in)           { *out = *in; return out; }
Quaternion* quatIdentity (Quaternion* out)                               { return quatFill (out, 0.0f, 0.0f, 0.0f, 1.0f); }
bool quatIsIdentity (const Quaternion* q)                                { return q->x == 0.0f && q->y == 0.0f && q->z == 0.0f && q->w == 1.0f; }
// For a unit quaternion this is already the inverse rotation; use quatInverse when the length may
// differ from 1.
Quaternion* quatConjugate (Quaternion* out, const Quaternion* q)         { return quatFill (out, -q->x, -q->y, -q->z, q->w); }
float quatDot (const Quaternion* a, const Quaternion* b)                 { return a->w * b->w + a->x * b->x + a->y * b->y + a->z * b->z; }
float quatLengthSq (const Quaternion* q)                                 { return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w; }
float quatLength (const Quaternion* q)                                   { return std::sqrt (quatLengthSq (q)); }
Quaternion* quatScale (Quaternion* out, const Quaternion* q, float s)    { return quatFill (out, q->x * s, q->y * s, q->z * s, q->w * s); }
Quaternion* quatNormalize (Quaternion* out, const Quaternion* q)         { return quatScale (out, q, 1.0f / quatLength (q)); }

Quaternion* quatAdd (Quaternion* out, const Quaternion* a, const Quaternion* b)
{
    return quatFill (out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
}

// Divides the conjugate by the squared length, so a non-unit input is handled: (0, 0, 0, 2) gives
// w = 2 / 4 = 0.5. A quaternion too short to invert gives all zeros, which is not a rotation, so
// callers that accept such input need to test for it.
Quaternion* quatInverse (Quaternion* out, const Quaternion* q)
{
    if (quatLength (q) <= mathEpsilon)
        return quatFill (out, 0.0f, 0.0f, 0.0f, 0.0f);

    Quaternion c;
    quatConjugate (&c, q);
    return quatScale (out, &c, 1.0f / quatLengthSq (q));
}

// The product rotates by b first and then by a, matching the matrix order. The copies let out be a
// or b.
Quaternion* quatMultiply (Quaternion* out, const Quaternion* a, const Quaternion* b)
{
    const Quaternion p = *a, q = *b;
    return quatFill (out, p.x * q.w + p.w * q.x + p.y * q.z - p.z * q.y,
                          p.y * q.w + p.w * q.y + p.z * q.x - p.x * q.z,
                          p.z * q.w + p.w * q.z + p.x * q.y - p.y * q.x,
                          p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

// The axis must have unit length for the result to be a unit quaternion. Angles are halved because
// rotating a vector applies the quaternion twice.
Quaternion* quatRotationAxisAngle (Quaternion* out, const Vector3* axis, float radians)
{
    const float s = std::sin (radians / 2.0f);
    return quatFill (out, axis->x * s, axis->y * s, axis->z * s, std::cos (radians / 2.0f));
}

// For a pure rotation, t equals 4 w squared, so S is 4 |w| and dividing the off-diagonal
// differences by S gives x, y and z. A quarter turn about z has m[1] = 1, m[3] = -1 and m[8] = 1:
// t = 2, S = 2.828, z = w = 0.7071.
Quaternion* quatRotationMatrix (Quaternion* out, const Matrix3* matrix)
{
    if (matrix == nullptr)
        return nullptr;

    const float* m = matrix->m;
    const float t = m[0] + m[4] + m[8] + 1.0f;
    auto twoRoot = [] (float v) { return (float) (2.0 * std::sqrt ((double) v)); };

    if (t > mathEpsilon)
    {
        const float S = twoRoot (t);
        return quatFill (out, (m[5] - m[7]) / S, (m[6] - m[2]) / S, (m[1] - m[3]) / S, S / 4.0f);
    }

    // Near a half turn w approaches 0 and cannot serve as a divisor. The component with the
    // largest diagonal element is found first instead, which keeps S well away from 0. A half turn
    // about x has the diagonal 1, -1, -1, so S = 4 and x = 1.
    if (m[0] > m[4] && m[0] > m[8])
    {
        const float S = twoRoot (1.0f + m[0] - m[4] - m[8]);
        return quatFill (out, S / 4.0f, (m[1] + m[3]) / S, (m[2] + m[6]) / S, (m[5] - m[7]) / S);
    }

    if (m[4] > m[8])
    {
        const float S = twoRoot (1.0f + m[4] - m[0] - m[8]);
        return quatFill (out, (m[1] + m[3]) / S, S / 4.0f, (m[5] + m[7]) / S, (m[6] - m[2]) / S);
    }

    const float S = twoRoot (1.0f + m[8] - m[0] - m[4]);
    return quatFill (out, (m[2] + m[6]) / S, (m[5] + m[7]) / S, S / 4.0f, (m[1] - m[3]) / S);
}

// Takes degrees, unlike quatRotationAxisAngle and the matrix rotations, which take radians. The
// closing normalization removes rounding drift.
Quaternion* quatRotationPitchYawRoll (Quaternion* out, float pitch, float yaw, float roll)
{
    const float p = degreesToRadians (pitch) / 2.0f;
    const float y = degreesToRadians (yaw) / 2.0f;
    const float r = degreesToRadians (roll) / 2.0f;
    const float cp = std::cos (p), sp = std::sin (p);
    const float cy = std::cos (y), sy = std::sin (y);
    const float cr = std::cos (r), sr = std::sin (r);

    Quaternion q;
    q.w = cr * cp * cy + sr * sp * sy;
    q.x = cr * cp * sy - sr * sp * cy;
    q.y = sr * cp * sy + cr * sp * cy;
    q.z = sr * cp * cy - cr * sp * sy;
    return quatNormalize (out, &q);
}

Quaternion* quatSlerp (Quaternion* out, const Quaternion* a, const Quaternion* b, float t)
{
    // Equal inputs have an angle of 0 between them, so the weights below would be 0 / 0.
    if (a->x == b->x && a->y == b->y && a->z == b->z && a->w == b->w)
        return quatAssign (out, a);

    // Both inputs must be unit quaternions, so that their dot product is the cosine of the angle
    // between them. The weights are sin((1 - t) theta) / sin(theta) for a and sin(t theta) /
    // sin(theta) for b; with c = 0 and t = 0.5 both are 0.7071. t = 0 gives a and t = 1 gives b.
    const float c = quatDot (a, b);
    const float theta = std::acos (c);
    const float s = std::sqrt (1.0f - c * c);

    Quaternion pa, pb;
    quatScale (&pb, b, std::sin (t * theta) / s);
    quatScale (&pa, a, std::sin ((1.0f - t) * theta) / s);
    return quatAdd (out, &pb, &pa);
}

// Needs a unit quaternion: w is then the cosine of half the angle, and the vector part has the
// sine as its length. For (0, 0, 0.7071, 0.7071), theta is 0.7854, the angle 1.5708 and the axis
// (0, 0, 1). With almost no vector part the axis is undefined, so angle 0 about z is reported.
void quatToAxisAngle (const Quaternion* q, Vector3* axis, float* angle)
{
    const float theta = std::acos (q->w);
    const Vector3 v { q->x, q->y, q->z };
    const float L = vec3Length (&v);
    const float twoPi = 6.2831853f;

    if (std::fabs (L) < mathEpsilon || (L > twoPi - mathEpsilon && L < twoPi + mathEpsilon))
    {
        *angle = 0.0f;
        vec3Fill (axis, 0.0f, 0.0f, 1.0f);
        return;
    }

    *angle = 2.0f * theta;
    vec3Scale (axis, &v, 1.0f / L);
    vec3Normalize (axis, axis);
}

// Gives the shortest rotation that turns from onto to. Their lengths do not matter, but neither
// may be zero.
Quaternion* quatRotationBetweenVec3 (Quaternion* out, const Vector3* from, const Vector3* to, const Vector3* fallbackAxis)
{
    Vector3 f, t;
    vec3Normalize (&f, from);
    vec3Normalize (&t, to);
    const float a = vec3Dot (&f, &t);

    if (a >= 1.0f)
        return quatIdentity (out);

    // For opposite directions the cross product vanishes and many axes would do, so one has to be
    // chosen. A long enough fallbackAxis is used as given: it should be perpendicular to from and
    // of unit length, or the result is not the half turn wanted.
    if (a < -0.999999f)
    {
        Vector3 axis;

        if (fallbackAxis != nullptr && vec3LengthSq (fallbackAxis) >= mathEpsilon)
        {
            axis = *fallbackAxis;
        }
        else
        {
            const Vector3 unitX { 1.0f, 0.0f, 0.0f }, unitY { 0.0f, 1.0f, 0.0f };
            vec3Cross (&axis, &unitX, from);
            // from lies along x, so its cross product with x is too short to normalize; y is then
            // certain to be usable.
            if (vec3LengthSq (&axis) < mathEpsilon)
                vec3Cross (&axis, &unitY, from);
            vec3Normalize (&axis, &axis);
        }

        // 1.570796 is half of the half turn, pi / 2, so the sine is about 1 and the cosine about
        // 0.
        const float s = std::sin (1.570796f);
        return quatFill (out, axis.x * s, axis.y * s, axis.z * s, std::cos (1.570796f));
    }

    // S is twice the cosine of the half angle, so S / 2 is w and the cross product over S has the
    // sine of the half angle as its length. From x to y: a = 0, S = 1.4142, c = (0, 0, 1), giving
    // (0, 0, 0.7071, 0.7071). No trigonometric call is needed.
    const float S = std::sqrt ((1.0f + a) * 2.0f);
    Vector3 c;
    vec3Cross (&c, &f, &t);
    Quaternion q { c.x / S, c.y / S, c.z / S, S / 2.0f };
    return quatNormalize (out, &q);
}

// Rotates v by a unit quaternion using two cross products, v + 2w (u x v) + 2 u x (u x v), instead
// of two quaternion products. For q = (0, 0, 0.7071, 0.7071) and v = (1, 0, 0), uv is (0, 0.7071,
// 0) and uuv is (-0.5, 0, 0), so the result is (0, 1, 0).
Vector3* quatMultiplyVec3 (Vector3* out, const Quaternion* q, const Vector3* v)
{
    const Vector3 u { q->x, q->y, q->z }, in = *v;
    Vector3 uv, uuv;
    vec3Cross (&uv, &u, &in);
    vec3Cross (&uuv, &u, &uv);
    const float w2 = 2.0f * q->w;
    return vec3Fill (out, in.x + uv.x * w2 + uuv.x * 2.0f,
                          in.y + uv.y * w2 + uuv.y * 2.0f,
                          in.z + uv.z * w2 + uuv.z * 2.0f);
}

Quaternion* quatExp (Quaternion* out, const Quaternion*)   { return out; }
Quaternion* quatLn (Quaternion* out, const Quaternion*)    { return out; }

//==============================================================================
float planeDot (const Plane* p, const Vector4* v)          { return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w; }
// With a unit normal this is the signed distance to the plane, positive on the side the normal
// points to.
float planeDotCoord (const Plane* p, const Vector3* v)     { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
float planeDotNormal (const Plane* p, const Vector3* v)    { return p->a * v->x + p->b * v->y + p->c * v->z; }

// d is chosen so that the point itself evaluates to 0: normal (0, 0, 1) through (0, 0, 5) gives d
// = -5, and a point at z = 7 then evaluates to 2. The normal is stored as passed, not normalized.
Plane* planeFromPointNormal (Plane* out, const Vector3* point, const Vector3* normal)
{
    const Vector3 n = *normal;
    const float d = -vec3Dot (&n, point);
    out->a = n.x; out->b = n.y; out->c = n.z; out->d = d;
    return out;
}

// The order of the points sets the side: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives the normal (0, 0,
// 1), and swapping two points reverses it. Points on one line have no normal and give NaN.
Plane* planeFromPoints (Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3)
{
    Vector3 e1, e2, n;
    vec3Subtract (&e1, p2, p1);
    vec3Subtract (&e2, p3, p1);
    vec3Cross (&n, &e1, &e2);
    vec3Normalize (&n, &n);
    return planeFromPointNormal (out, p1, &n);
}

// d is divided along with the normal, which keeps the plane in the same place. The copy allows out
// to be p, as mat4ExtractPlane does.
Plane* planeNormalize (Plane* out, const Plane* p)
{
    const Vector3 n { p->a, p->b, p->c };
    const float L = vec3Length (&n);
    const Plane q = *p;
    out->a = q.a / L; out->b = q.b / L; out->c = q.c / L; out->d = q.d / L;
    return out;
}

// Returns 0 in front, 1 behind and 2 on the plane. The band of 0.001 is a distance only when the
// plane is normalized.
int planeClassifyPoint (const Plane* p, const Vector3* point)
{
    const float t = planeDotCoord (p, point);
    if ((double) t > 0.001)  return 0;
    if ((double) t < -0.001) return 1;
    return 2;
}

Vector3* planeIntersectLine (Vector3*, const Plane*, const Vector3*, const Vector3*)   { return nullptr; }
Plane* planeScale (Plane*, const Plane*, float)                                       { return nullptr; }

//==============================================================================
bool ray2IntersectLineSegment (const Ray2* ray, const Vector2* p1, const Vector2* p2, Vector2* out)
{
    // The ray ends at start + direction, so the length of direction limits its reach. D is the
    // cross product of the two directions; near 0 they are treated as parallel, and overlapping
    // collinear lines count as no hit. out is written only on success.
    const Vector2 s = ray->start, dir = ray->direction;
    const float D = dir.x * (p2->y - p1->y) - dir.y * (p2->x - p1->x);

    if (D > -mathEpsilon && D < mathEpsilon)
        return false;

    // u is the position along the ray. From (0, 0) with direction (10, 0) against the segment (4,
    // -1) to (4, 1): D = 20, u = 8 / 20 = 0.4, and the hit is (4, 0). With direction (3, 0) the
    // same point lies beyond the ray's end at x = 3.
    const float u = ((s.y - p1->y) * (p2->x - p1->x) - (s.x - p1->x) * (p2->y - p1->y)) / D;
    const double x = s.x + dir.x * u, y = s.y + dir.y * u;
    const double e = mathEpsilon;
    const float ex = s.x + dir.x, ey = s.y + dir.y;

    auto between = [e] (double v, float a, float b)
    {
        const double lo = a < b ? a : b, hi = a < b ? b : a;
        return v >= lo - e && v <= hi + e;
    };

    // The point already lies on both infinite lines, so comparing it with the x and y ranges is
    // enough to place it within both pieces. The tolerance keeps hits at end points and on
    // axis-parallel lines, whose range has no width, from being lost to rounding.
    if (! (between (x, p1->x, p2->x) && between (x, s.x, ex) && between (y, p1->y, p2->y) && between (y, s.y, ey)))
        return false;

    out->x = (float) x;
    out->y = (float) y;
    return true;
}

// Tests the three edges and keeps the crossing nearest to the ray's start. A ray lying wholly
// inside the triangle crosses no edge and reports no hit. normal may be null, point may not.
bool ray2IntersectTriangle (const Ray2* ray, const Vector2* p1, const Vector2* p2, const Vector2* p3,
                            Vector2* point, Vector2* normal)
{
    const Vector2* edges[3][2] = { { p1, p2 }, { p2, p3 }, { p3, p1 } };
    bool hit = false;
    float nearest = 10000.0f;

    for (auto& e : edges)
    {
        Vector2 p;
        if (! ray2IntersectLineSegment (ray, e[0], e[1], &p))
            continue;

        hit = true;
        Vector2 d;
        vec2Subtract (&d, &p, &ray->start);
        const float distance = vec2Length (&d);

        if (distance < nearest)
        {
            nearest = distance;
            *point = p;
            // The normal belongs to the nearest edge, and its side follows the order of the
            // triangle's points, not the direction of the ray.
            if (normal != nullptr)
                lineNormal2 (e[0], e[1], normal);
        }
    }

    return hit;
}

bool ray2IntersectCircle (const Ray2*, const Vector2*, float, Vector2*)   { return false; }

// Turns the direction from p1 to p2 by a quarter turn, (dx, dy) to (-dy, dx): from (0, 0) to (2,
// 0) the normal is (0, 1). Swapping the points reverses it, and equal points give NaN.
Vector2* lineNormal2 (const Vector2* p1, const Vector2* p2, Vector2* out)
{
    const Vector2 n { -(p2->y - p1->y), p2->x - p1->x };
    return vec2Normalize (out, &n);
}

// The faces belong to the box. A box whose min exceeds its max on some axis contains no point, and
// a NaN coordinate is outside.
bool aabbContainsPoint (const Vector3* point, const Aabb* box)
{
    return point->x >= box->min.x && point->x <= box->max.x
        && point->y >= box->min.y && point->y <= box->max.y
        && point->z >= box->min.z && point->z <= box->max.z;
}

Aabb* aabbAssign (Aabb* out, const Aabb* in)            { *out = *in; return out; }
Aabb* aabbScale (Aabb*, const Aabb*, float)             { return nullptr; }
