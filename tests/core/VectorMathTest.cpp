/*
 * Checks the matrix, quaternion, vector, plane and ray functions against worked values and against
 * each other. Results are written through the first pointer in the matrix functions, which also
 * return that pointer so calls can be nested; several functions return null when no result exists.
 * The 4 x 4 form keeps its translation in elements 12 to 14, and a product applies its right
 * factor first. Tests compare with a tolerance where rounding is expected and byte for byte where
 * two routes must agree exactly.
 */
#include "core/geometry/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    Matrix4 identity4()             { Matrix4 m; mat4Identity (&m); return m; }

    void expectMatrixNear (const Matrix4& a, const Matrix4& b, float tolerance, const char* what)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR (a.m[i], b.m[i], tolerance) << what << " element " << i;
    }

    // Builds translation * rotation * scaling, so a point is scaled first and moved last. The
    // uneven scales 2, 0.5 and 3 mean that the inverse is not simply the transpose, which gives
    // the inverse test something real to solve. The last product reads and writes out, so it
    // relies on multiplication working in place.
    Matrix4 sampleMatrix()
    {
        Matrix4 t, r, s, out;
        mat4Translation (&t, 3.0f, -2.0f, 5.0f);
        const Vector3 axis { 1.0f, 2.0f, 0.5f };
        mat4RotationAxisAngle (&r, &axis, 0.7f);
        mat4Scaling (&s, 2.0f, 0.5f, 3.0f);
        mat4Multiply (&out, &t, &r);
        return *mat4Multiply (&out, &out, &s);
    }
}

TEST (Matrix4Live, DabModelAndProjection)
{
    // Orthographic projection of an 800 x 600 target.
    Matrix4 o;
    mat4Orthographic (&o, 0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    // For the range 0 to 800 the x scale is 2 / 800 = 0.0025, and for 0 to 600 the y scale is 2 /
    // 600 = 0.00333. The offsets are -(800 + 0) / 800 = -1 and likewise for y, so pixel 0 lands on
    // -1 and the far edge on 1.
    EXPECT_EQ (o.m[0], 0.0025f);
    EXPECT_EQ (o.m[5], 0.0033333334f);
    EXPECT_EQ (o.m[10], -1.0f);
    EXPECT_EQ (o.m[12], -1.0f);
    EXPECT_EQ (o.m[13], -1.0f);
    EXPECT_EQ (o.m[14], 0.0f);
    // -0.0 and 0.0 compare equal, so the line above cannot tell them apart; only the sign bit
    // does. It matters wherever matrices are compared by bytes.
    EXPECT_TRUE (std::signbit (o.m[14])) << "m14 is a negative zero";
    EXPECT_EQ (o.m[15], 1.0f);
    for (int i : { 1, 2, 3, 4, 6, 7, 8, 9, 11 })
        EXPECT_EQ (o.m[i], 0.0f) << i;

    // Rotation about z turns x toward y; the translation sits in m12..m14.
    Matrix4 rz;
    mat4RotationZ (&rz, 1.5707964f);
    const Vector4 x { 1.0f, 0.0f, 0.0f, 1.0f };
    Vector4 v;
    vec4Transform (&v, &x, &rz);
    // The float nearest to a quarter turn has a cosine slightly off zero, about 4e-8, hence the
    // tolerance.
    EXPECT_NEAR (v.x, 0.0f, 1e-7f);
    EXPECT_NEAR (v.y, 1.0f, 1e-7f);
    EXPECT_EQ (v.w, 1.0f);

    // Model matrix: translate, rotate, translate back; a product applies its right factor first.
    Matrix4 t1, t2, model;
    mat4Translation (&t1, 10.0f, 20.0f, 0.0f);
    mat4Translation (&t2, -5.0f, 0.0f, 0.0f);
    mat4Identity (&model);
    mat4Multiply (&model, &model, &t1);
    mat4Multiply (&model, &model, &rz);
    mat4Multiply (&model, &model, &t2);
    const Vector3 origin { 0.0f, 0.0f, 0.0f };
    Vector3 p;
    vec3Transform (&p, &origin, &model);
    EXPECT_NEAR (p.x, 10.0f, 1e-5f);   // (-5, 0) turned a quarter is (0, -5), then moved by (10, 20)
    EXPECT_NEAR (p.y, 15.0f, 1e-5f);
}

TEST (Matrix4Live, MultiplyInPlaceMatchesSeparateOutput)
{
    const Matrix4 a = sampleMatrix();
    Matrix4 b;
    mat4RotationX (&b, 0.3f);
    // A translation is added so that the last column takes part in the products as well.
    b.m[12] = 7.0f;

    Matrix4 separate;
    mat4Multiply (&separate, &a, &b);

    Matrix4 intoA = a, intoB = b;
    // The output overlaps the left factor here, the right factor next, and both in the square
    // below. Writing elements straight into the output would destroy inputs that later elements
    // still need. The byte comparison also rules out any difference in rounding.
    mat4Multiply (&intoA, &intoA, &b);
    mat4Multiply (&intoB, &a, &intoB);
    EXPECT_EQ (std::memcmp (&separate, &intoA, sizeof (Matrix4)), 0);
    EXPECT_EQ (std::memcmp (&separate, &intoB, sizeof (Matrix4)), 0);

    Matrix4 square = a, expected;
    mat4Multiply (&expected, &a, &a);
    mat4Multiply (&square, &square, &square);
    EXPECT_EQ (std::memcmp (&expected, &square, sizeof (Matrix4)), 0);
}

TEST (Matrix4, InverseAndSingular)
{
    const Matrix4 m = sampleMatrix();
    Matrix4 inv, product;
    ASSERT_NE (mat4Inverse (&inv, &m), nullptr);
    mat4Multiply (&product, &m, &inv);
    expectMatrixNear (product, identity4(), 1e-5f, "m x inverse");

    // A permutation needs the row swaps undone as column swaps.
    Matrix4 perm;
    // The first diagonal element is 0, so elimination cannot start without swapping rows. The
    // inverse of a permutation is its transpose, made of zeros and ones alone, so the result has
    // to match exactly.
    mat4Fill (&perm, 0, 0, 1, 0,  1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 0, 1);
    Matrix4 permInv, permT;
    ASSERT_NE (mat4Inverse (&permInv, &perm), nullptr);
    mat4Transpose (&permT, &perm);
    expectMatrixNear (permInv, permT, 0.0f, "permutation inverse");

    // Singular: null, out untouched.
    Matrix4 singular = m;
    // Column 2 becomes twice column 0. Dependent columns make the determinant 0, so there is no
    // inverse.
    for (int r = 0; r < 4; ++r)
        mat4Set (&singular, r, 2, mat4Get (&singular, r, 0) * 2.0f);
    Matrix4 out = identity4();
    // A marker value that would be lost if the failing call wrote to its output.
    out.m[3] = 42.0f;
    EXPECT_EQ (mat4Inverse (&out, &singular), nullptr);
    EXPECT_EQ (out.m[3], 42.0f);

    Matrix4 zero {};
    EXPECT_EQ (mat4Inverse (&out, &zero), nullptr);
}

TEST (Matrix3, InverseDeterminantAndIdentityBytes)
{
    Matrix3 m;
    mat3Fill (&m, 2, 1, 0,  0, 3, 1,  1, 0, 4);
    // 2 * (3 * 4 - 1 * 0) - 1 * (0 * 4 - 1 * 1) = 24 + 1 = 25.
    const float det = mat3Determinant (&m);
    EXPECT_FLOAT_EQ (det, 25.0f);

    Matrix3 inv, product, id;
    // The caller supplies the determinant, so it has to belong to this matrix. Passing 0 gives
    // null and leaves the output alone, as checked below.
    ASSERT_NE (mat3Inverse (&inv, det, &m), nullptr);
    mat3Multiply (&product, &m, &inv);
    mat3Identity (&id);
    EXPECT_TRUE (mat3AreEqual (&product, &id));

    Matrix3 untouched = id;
    EXPECT_EQ (mat3Inverse (&untouched, 0.0f, &m), nullptr);
    EXPECT_TRUE (mat3IsIdentity (&untouched));

    // Byte comparison: a negative zero is not the identity.
    Matrix3 negZero = id;
    // Numerically equal is not enough for the identity checks. After arithmetic, the tolerant
    // mat3AreEqual is the comparison that still accepts such a matrix.
    negZero.m[1] = -0.0f;
    EXPECT_FALSE (mat3IsIdentity (&negZero));
    Matrix4 negZero4 = identity4();
    negZero4.m[7] = -0.0f;
    EXPECT_FALSE (mat4IsIdentity (&negZero4));
    const Matrix4 id4 = identity4();
    EXPECT_TRUE (mat4IsIdentity (&id4));

    // Tolerance of 1/64 on both sides.
    Matrix3 near = id;
    // 1 / 64 is 0.015625, so a difference of 0.015 passes, while 0.016 and 0.0157 fail.
    near.m[0] = 1.0f + 0.015f;
    EXPECT_TRUE (mat3AreEqual (&near, &id));
    near.m[0] = 1.0f + 0.016f;
    EXPECT_FALSE (mat3AreEqual (&near, &id));
    EXPECT_TRUE (almostEqual (1.0f, 1.0f - 0.015f));
    EXPECT_FALSE (almostEqual (1.0f, 1.0f - 0.0157f));
}

TEST (Matrix3, RotationSensesAndTransforms)
{
    const float a = 0.5f, c = std::cos (a), s = std::sin (a);
    Matrix3 z, r2;
    mat3RotationZ (&z, a);
    mat3Rotation (&r2, a);
    // The two rotation builders turn in opposite senses: element 1 is -sin in one and +sin in the
    // other. Swapping one for the other reverses the turn.
    EXPECT_EQ (z.m[1], -s);
    EXPECT_EQ (r2.m[1], s);
    EXPECT_EQ (r2.m[3], -s);
    EXPECT_EQ (z.m[0], c);

    Matrix3 t;
    mat3Translation (&t, 4.0f, -3.0f);
    const Vector2 p { 1.0f, 2.0f };
    Vector2 q;
    vec2Transform (&q, &p, &t);
    EXPECT_EQ (q.x, 5.0f);
    EXPECT_EQ (q.y, -1.0f);
    EXPECT_EQ (vec2TransformCoord (&q, &p, &t), nullptr);

    Matrix3 adj, m;
    // A matrix times its adjugate is its determinant times the identity. Here that is 1 * (0 - 24)
    // - 2 * (0 - 20) + 3 * (0 - 5) = 1.
    mat3Fill (&m, 1, 2, 3, 0, 1, 4, 5, 6, 0);
    mat3Adjugate (&adj, &m);
    Matrix3 product, scaled, id;
    mat3Multiply (&product, &m, &adj);
    mat3Identity (&id);
    mat3ScalarMultiply (&scaled, &id, mat3Determinant (&m));
    EXPECT_TRUE (mat3AreEqual (&product, &scaled));

    Matrix3 tr;
    mat3Transpose (&tr, &m);
    EXPECT_EQ (tr.m[1], m.m[3]);
    // In place, each mirrored pair must be exchanged and not copied one way, or half the elements
    // would be lost. Transposing twice has to restore the exact bytes.
    mat3Transpose (&tr, &tr);
    EXPECT_EQ (std::memcmp (&tr, &m, sizeof (m)), 0);
}

TEST (Quaternion, RoundTripsAndSpecialCases)
{
    // Matrix from quaternion, back through the 3 x 3 part of the 4 x 4 form.
    const Vector3 axis { 0.0f, 0.6f, 0.8f };
    Quaternion q;
    // The axis has unit length, 0.36 + 0.64 = 1, and the angle is in radians.
    quatRotationAxisAngle (&q, &axis, 1.2f);
    Matrix4 m;
    mat4RotationQuaternion (&m, &q);
    Matrix4 viaAxis;
    mat4RotationAxisAngle (&viaAxis, &axis, 1.2f);
    expectMatrixNear (m, viaAxis, 1e-5f, "quaternion vs axis-angle");

    Vector3 back;
    float angle = 0.0f;
    mat4RotationToAxisAngle (&back, &angle, &m);
    EXPECT_NEAR (angle, 1.2f, 1e-4f);
    EXPECT_NEAR (back.y, 0.6f, 1e-4f);
    EXPECT_NEAR (back.z, 0.8f, 1e-4f);

    // The 3 x 3 form is the transpose of the 4 x 4 form.
    Matrix3 m3, m3from4;
    mat3RotationQuaternion (&m3, &q);
    mat3AssignMat4 (&m3from4, &m);
    Matrix3 t;
    mat3Transpose (&t, &m3);
    // Because the two forms are transposes, taking one for the other applies the opposite
    // rotation.
    EXPECT_TRUE (mat3AreEqual (&t, &m3from4));
    // A null output or a null input is answered with null instead of being dereferenced.
    EXPECT_EQ (mat3RotationQuaternion (nullptr, &q), nullptr);
    EXPECT_EQ (quatRotationMatrix (&q, nullptr), nullptr);

    // Rotating a vector agrees with the matrix.
    const Vector3 v { 1.0f, 2.0f, 3.0f };
    Vector3 byQ, byM;
    quatMultiplyVec3 (&byQ, &q, &v);
    vec3TransformNormal (&byM, &v, &m);
    EXPECT_TRUE (vec3AreEqual (&byQ, &byM));

    // Identity to axis-angle; inverse of unit and zero quaternions.
    Quaternion id;
    quatIdentity (&id);
    EXPECT_TRUE (quatIsIdentity (&id));
    // The identity turns about no axis in particular, so the z axis with angle 0 is returned,
    // which is still a usable unit axis.
    quatToAxisAngle (&id, &back, &angle);
    EXPECT_EQ (angle, 0.0f);
    EXPECT_EQ (back.z, 1.0f);

    Quaternion inv, conj;
    // For a unit quaternion the inverse equals the conjugate.
    quatInverse (&inv, &q);
    quatConjugate (&conj, &q);
    EXPECT_NEAR (inv.x, conj.x, 1e-6f);
    EXPECT_NEAR (inv.w, conj.w, 1e-6f);
    const Quaternion zero { 0, 0, 0, 0 };
    // A zero quaternion has no inverse. Dividing by its squared length would give NaN, so the
    // result is zero instead.
    quatInverse (&inv, &zero);
    EXPECT_EQ (quatLengthSq (&inv), 0.0f);

    // A non-unit quaternion times its inverse is the identity.
    Quaternion big, bigInv, product;
    // The inverse divides the conjugate by the squared length: for 3q that is 3 * conjugate / 9,
    // and the product has w = 3 * 1 / 3 = 1. A plain conjugate would give 9.
    quatScale (&big, &q, 3.0f);
    quatInverse (&bigInv, &big);
    quatMultiply (&product, &big, &bigInv);
    EXPECT_NEAR (product.w, 1.0f, 1e-5f);
    EXPECT_NEAR (product.x, 0.0f, 1e-5f);

    // Yaw alone turns about x (in degrees).
    Quaternion yaw;
    // Angles here are in degrees, while quatRotationAxisAngle takes radians. The parts hold the
    // half angle: sin 45 and cos 45 degrees are both 0.7071.
    quatRotationPitchYawRoll (&yaw, 0.0f, 90.0f, 0.0f);
    EXPECT_NEAR (yaw.x, 0.7071f, 1e-4f);
    EXPECT_NEAR (yaw.w, 0.7071f, 1e-4f);
    EXPECT_EQ (yaw.y, 0.0f);

    // Slerp ends and equal inputs.
    Quaternion s;
    quatSlerp (&s, &id, &q, 1.0f);
    EXPECT_NEAR (s.x, q.x, 1e-5f);
    EXPECT_NEAR (s.w, q.w, 1e-5f);
    // Between equal rotations the angle is 0, and the usual slerp weights would divide by its
    // sine. The input has to come back bit for bit.
    quatSlerp (&s, &q, &q, 0.3f);
    EXPECT_EQ (std::memcmp (&s, &q, sizeof (q)), 0);
}

TEST (Quaternion, RotationBetweenVectors)
{
    const Vector3 x { 1, 0, 0 }, minusX { -1, 0, 0 }, y { 0, 1, 0 }, zero { 0, 0, 0 };
    Quaternion q;

    // Equal and opposite vectors both have a zero cross product, which gives no axis to turn
    // about, so each needs its own handling: no turn for the first, a half turn about a chosen
    // axis for the second.
    quatRotationBetweenVec3 (&q, &x, &x, &zero);
    EXPECT_TRUE (quatIsIdentity (&q));

    // Opposite vectors with no usable fallback: half turn about (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    quatRotationBetweenVec3 (&q, &x, &minusX, &zero);
    EXPECT_NEAR (q.z, -1.0f, 1e-6f);
    EXPECT_NEAR (q.x, 0.0f, 1e-6f);
    EXPECT_NEAR (q.w, 0.0f, 1e-6f);

    // With a fallback axis it is used.
    const Vector3 fallback { 0, 1, 0 };
    quatRotationBetweenVec3 (&q, &x, &minusX, &fallback);
    EXPECT_NEAR (q.y, 1.0f, 1e-6f);

    quatRotationBetweenVec3 (&q, &x, &y, &zero);
    Vector3 turned;
    // The rotation is judged by what it does to x, so the test does not depend on which sign the
    // quaternion has.
    quatMultiplyVec3 (&turned, &q, &x);
    EXPECT_TRUE (vec3AreEqual (&turned, &y));
}

TEST (VectorMath, VectorsPlanesRaysAndBoxes)
{
    Vector4 v { 3, 0, 4, 0 }, scaled;
    // (3, 0, 4) has length 5, so each component is multiplied by 10 / 5 = 2. vec3Scale below
    // multiplies by 10 itself and gives 30.
    vec4Scale (&scaled, &v, 10.0f);   // length 10 along v, unlike the 2- and 3-component scales
    EXPECT_FLOAT_EQ (scaled.x, 6.0f);
    EXPECT_FLOAT_EQ (scaled.z, 8.0f);
    Vector3 v3 { 3, 0, 4 }, s3;
    vec3Scale (&s3, &v3, 10.0f);
    EXPECT_EQ (s3.x, 30.0f);
    Vector4 unchanged { 1, 2, 3, 4 };
    EXPECT_EQ (vec4Lerp (&unchanged, &v, &v, 0.5f), &unchanged);
    EXPECT_EQ (unchanged.w, 4.0f);

    Vector3 a { 1, 0, 0 }, b { 0, 1, 0 }, c;
    vec3Cross (&c, &a, &b);
    EXPECT_EQ (c.z, 1.0f);
    // All inputs must be read before the first write, or later components would use the new a.
    vec3Cross (&a, &a, &b);   // output aliasing an input
    EXPECT_EQ (a.z, 1.0f);

    // Transforms against an inverse rigid transform.
    const Matrix4 rigid = [] { Matrix4 r, t, m; mat4RotationY (&r, 0.4f); mat4Translation (&t, 1, 2, 3); return *mat4Multiply (&m, &t, &r); }();
    const Vector3 p { 5, -1, 2 };
    Vector3 moved, back;
    vec3Transform (&moved, &p, &rigid);
    // Undoes the move and then the rotation without computing a full inverse; the matrix here has
    // no scale.
    vec3InverseTransform (&back, &moved, &rigid);
    EXPECT_TRUE (vec3AreEqual (&back, &p));
    Matrix4 persp;
    ASSERT_NE (mat4PerspectiveProjection (&persp, 60.0f, 1.5f, 1.0f, 100.0f), nullptr);
    // Element 11 puts -z into w, so the later division by w makes distant points smaller.
    EXPECT_EQ (persp.m[11], -1.0f);
    EXPECT_EQ (persp.m[15], 0.0f);
    // Equal near and far planes, a zero aspect ratio and a zero field of view would each lead to a
    // division by zero, so null is returned.
    EXPECT_EQ (mat4PerspectiveProjection (&persp, 60.0f, 1.5f, 5.0f, 5.0f), nullptr);
    EXPECT_EQ (mat4PerspectiveProjection (&persp, 60.0f, 0.0f, 1.0f, 5.0f), nullptr);
    EXPECT_EQ (mat4PerspectiveProjection (&persp, 0.0f, 1.0f, 1.0f, 5.0f), nullptr);
    const Vector3 onAxis { 0, 0, -10 };
    Vector3 projected;
    vec3TransformCoord (&projected, &onAxis, &persp);
    EXPECT_NEAR (projected.x, 0.0f, 1e-6f);

    // Look-at from (0, 0, 5) to the origin maps the origin to (0, 0, -5).
    Matrix4 view;
    const Vector3 eye { 0, 0, 5 }, centre { 0, 0, 0 }, up { 0, 1, 0 };
    mat4LookAt (&view, &eye, &centre, &up);
    Vector3 o;
    vec3Transform (&o, &centre, &view);
    EXPECT_NEAR (o.z, -5.0f, 1e-6f);

    // Planes.
    Plane pl;
    const Vector3 p1 { 0, 0, 0 }, p2 { 1, 0, 0 }, p3 { 0, 1, 0 };
    // The normal is (p2 - p1) x (p3 - p1) = (0, 0, 1). Swapping two of the points would flip it,
    // and front and back with it.
    planeFromPoints (&pl, &p1, &p2, &p3);
    EXPECT_EQ (pl.c, 1.0f);
    const Vector3 close { 3, 3, 0.0005f }, above { 0, 0, 0.01f }, below { 0, 0, -0.01f };
    // The result is 2 for on the plane, 0 for in front and 1 for behind. A distance of 0.0005
    // still counts as on the plane, and 0.01 does not.
    EXPECT_EQ (planeClassifyPoint (&pl, &close), 2);
    EXPECT_EQ (planeClassifyPoint (&pl, &above), 0);
    EXPECT_EQ (planeClassifyPoint (&pl, &below), 1);
    Matrix4 ortho;
    mat4Orthographic (&ortho, -1, 1, -1, 1, -1, 1);
    Plane left;
    mat4ExtractPlane (&left, &ortho, 0);
    const Vector3 inside { 0, 0, 0 }, outside { -2, 0, 0 };
    // Plane 0 is the left side, x + 1 = 0 up to scale, and faces inward: x = 0 gives a positive
    // value and x = -2 a negative one.
    EXPECT_GT (planeDotCoord (&left, &inside), 0.0f);
    EXPECT_LT (planeDotCoord (&left, &outside), 0.0f);

    // Rays against segments and triangles.
    const Ray2 ray { { 0, 0 }, { 10, 0 } };
    const Vector2 s1 { 5, -1 }, s2 { 5, 1 }, far1 { 20, -1 }, far2 { 20, 1 }, par1 { 0, 1 }, par2 { 10, 1 };
    Vector2 hit { -1, -1 };
    // The ray has a finite length: it meets the segment at x = 5, but the one at x = 20 lies past
    // its reach.
    EXPECT_TRUE (ray2IntersectLineSegment (&ray, &s1, &s2, &hit));
    EXPECT_FLOAT_EQ (hit.x, 5.0f);
    EXPECT_FALSE (ray2IntersectLineSegment (&ray, &far1, &far2, &hit));   // beyond the ray's end
    EXPECT_FALSE (ray2IntersectLineSegment (&ray, &par1, &par2, &hit));   // parallel

    const Vector2 t1 { 3, -2 }, t2 { 3, 2 }, t3 { 8, 0 };
    Vector2 normal;
    // The ray enters the triangle at x = 3 and leaves at x = 8; the entry is the hit reported,
    // with the normal of the edge it crosses.
    EXPECT_TRUE (ray2IntersectTriangle (&ray, &t1, &t2, &t3, &hit, &normal));
    EXPECT_FLOAT_EQ (hit.x, 3.0f);
    EXPECT_FLOAT_EQ (normal.x, -1.0f);   // left normal of the edge (3, -2) -> (3, 2)
    EXPECT_FALSE (ray2IntersectCircle (&ray, &t1, 5.0f, &hit));

    const Aabb box { { 0, 0, 0 }, { 1, 1, 1 } };
    const Vector3 surface { 1, 0.5f, 0 }, out { 1.01f, 0.5f, 0 };
    // A point exactly on a face counts as inside, and 0.01 beyond it is already outside.
    EXPECT_TRUE (aabbContainsPoint (&surface, &box));
    EXPECT_FALSE (aabbContainsPoint (&out, &box));
}
