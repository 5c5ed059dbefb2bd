/*
 * Tests the matrix stack at two levels: a Matrix4Stack handled directly, and the global functions
 * that apply each operation to the stack chosen by matrixMode. The global stacks are shared state,
 * so the fixture frees them around each test. Expected matrices are built with the mat4 functions
 * and compared bit for bit.
 */
#include "core/geometry/MatrixStack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // An exact comparison, with no tolerance: even 0 and -0 count as different.
    bool sameBytes (const Matrix4& a, const Matrix4& b)   { return std::memcmp (&a, &b, sizeof (Matrix4)) == 0; }

    /** Each test starts from the uninitialized interface. */
    struct MatrixModes : ::testing::Test
    {
        void SetUp() override    { matrixFreeAll(); }
        void TearDown() override { matrixFreeAll(); }
    };
}

TEST (Matrix4StackTest, GrowsByFiftyKeepingOrder)
{
    Matrix4Stack s;
    matrixStackInit (s);
    EXPECT_EQ (s.capacity, 30);
    EXPECT_EQ (s.top, nullptr);

    for (int i = 0; i < 30; ++i)
    {
        Matrix4 m;
        mat4Translation (&m, (float) i, 0, 0);
        matrixStackPush (s, m);
    }

    // The thirtieth push already enlarges the full stack from 30 to 80; it doesn't wait for the
    // next one.
    EXPECT_EQ (s.capacity, 80);
    EXPECT_EQ (s.count, 30);
    // Growing may move the items, so top has to point into the current array.
    EXPECT_EQ (s.top, &s.items[29]);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (s.items[(size_t) i].m[12], (float) i);

    matrixStackPop (s);
    EXPECT_EQ (s.top->m[12], 28.0f);

    // The last matrix stays: a stack in use always has a top.
    while (s.count > 1)
        matrixStackPop (s);
    matrixStackPop (s);
    EXPECT_EQ (s.count, 1);
    ASSERT_NE (s.top, nullptr);
    EXPECT_EQ (s.top->m[12], 0.0f);

    matrixStackRelease (s);
    EXPECT_EQ (s.capacity, 0);
    EXPECT_EQ (s.count, 0);
    EXPECT_EQ (s.top, nullptr);
}

TEST_F (MatrixModes, InitializationAndModeSwitching)
{
    Matrix4 id, out;
    mat4Identity (&id);

    matrixStacksInit();
    for (int mode : { 0x1700, 0x1701, 0x1702 })
    {
        // Cleared first, so a matrixGet that writes nothing can't pass as identity.
        std::memset (&out, 0, sizeof (out));
        matrixGet (mode, out);
        EXPECT_TRUE (sameBytes (out, id)) << mode;
    }

    // An unknown mode keeps the current stack (model-view) and leaves out untouched.
    matrixMode (0x1703);
    matrixTranslate (1, 2, 3);
    matrixGet (0x1700, out);
    EXPECT_EQ (out.m[12], 1.0f);
    Matrix4 untouched = id;
    untouched.m[1] = 9.0f;
    matrixGet (0x1703, untouched);
    EXPECT_EQ (untouched.m[1], 9.0f);

    // After freeing, matrixMode alone must bring the stacks back: the translation lands in 0x1701
    // and 0x1700 reads as identity.
    matrixFreeAll();
    matrixMode (0x1701);
    matrixTranslate (1, 2, 3);
    Matrix4 expected;
    mat4Translation (&expected, 1, 2, 3);
    matrixGet (0x1701, out);
    EXPECT_TRUE (sameBytes (out, expected));
    matrixGet (0x1700, out);
    EXPECT_TRUE (sameBytes (out, id));
}

TEST_F (MatrixModes, RotateNormalizesAxisAndUsesSinglePrecisionDegrees)
{
    matrixRotate (90, 0, 0, 2);   // before initialization: nothing happens, no crash
    matrixPop();
    matrixScale (2, 2, 2);

    matrixLoadIdentity();
    matrixRotate (90, 0, 0, 2);
    Matrix4 expected, out;
    const Vector3 axis { 0, 0, 1 };
    // The bytes are compared, so the degree factor must be this very float; a more precise one
    // could change the last bits. The axis (0, 0, 2) is expected as (0, 0, 1).
    mat4RotationAxisAngle (&expected, &axis, 90.0f * 0.017453f);
    matrixGet (0x1700, out);
    EXPECT_TRUE (sameBytes (out, expected));
}

TEST_F (MatrixModes, PushPopLoadAndMultiply)
{
    Matrix4 a, b, out, product;
    mat4Scaling (&a, 2, 3, 4);
    mat4Translation (&b, 1, 1, 1);

    matrixLoad (a);
    matrixPush();
    matrixMultiply (b);
    // Fixes the order: the current matrix is the left operand, the new one the right.
    mat4Multiply (&product, &a, &b);
    matrixGet (0x1700, out);
    EXPECT_TRUE (sameBytes (out, product));

    matrixPop();
    matrixGet (0x1700, out);
    EXPECT_TRUE (sameBytes (out, a));

    matrixPop();   // the only matrix stays
    matrixGet (0x1700, out);
    EXPECT_TRUE (sameBytes (out, a));
}
